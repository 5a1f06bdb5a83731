// List templates (.sty, .tty) are saved by the list windows and copied between
// schools. Any file must load, and a template written back must load as written.
#include <QFile>
#include <cstdint>

#include "documents/list_template.h"
#include "fuzz/fuzz_support.h"
#include "platform/codepage.h"

using namespace tawlex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = fuzz::temp_path(QStringLiteral("list.sty"));
    fuzz::write_file(path, bytes);

    auto loaded = read_list_template(path);
    if (!loaded.ok()) fuzz::fail("a readable template failed to load", loaded.error());

    // Save what was read and read it again: title (trimmed) and entries come back as
    // they were; what the code page cannot hold is refused, never written as '?'. A
    // title or entry with a line break inside cannot come from a file, so none is
    // written here.
    const QString copy = fuzz::temp_path(QStringLiteral("copy.sty"));
    QFile::remove(copy);
    if (!write_list_template(copy, loaded->title, loaded->entries)) {
        if (codepage::outside_1256(loaded->title + loaded->entries.join(QString())).isEmpty())
            fuzz::fail("write_list_template failed");
        if (QFile::exists(copy)) fuzz::fail("a refused template was written");
        return 0;
    }
    auto again = read_list_template(copy);
    if (!again.ok()) fuzz::fail("a written template failed to load", again.error());
    if (fuzz::ambiguous_encoding(fuzz::read_file(copy))) return 0;
    const QString title = fuzz::through_1256(loaded->title.trimmed());
    QStringList entries;
    for (const QString& e : loaded->entries) entries << fuzz::through_1256(e);
    if (again->title != title || again->entries != entries) {
        fuzz::fail("template does not read back as written",
                   again->title + " | " + title + " | " + QString::number(again->entries.size()) +
                       " vs " + QString::number(entries.size()));
    }

    QFile::remove(path);
    if (read_list_template(path).ok()) fuzz::fail("a missing template loaded");
    return 0;
}

/*
 * Reads and writes list templates as Windows-1256 text through the code page helpers; the first
 * line holds the title and every later line is an entry.
 */
#include "documents/list_template.h"

#include "platform/bidi_text.h"
#include "platform/codepage.h"

namespace tawlex {

bool write_list_template(const QString& path, const QString& title, const QStringList& entries) {
    QStringList lines{title.trimmed()};
    lines << entries;
    return codepage::write_text_file(path, lines);
}

// The extension test ignores case, so "list.STY" is kept as it is and "list" becomes "list.sty".
QString list_template_path(const QString& chosen, const QString& extension) {
    if (chosen.endsWith(extension, Qt::CaseInsensitive)) return chosen;
    return chosen + extension;
}

Result<ListTemplate> read_list_template(const QString& path) {
    bool ok = false;
    const QString text = codepage::read_text_file(path, &ok);
    if (!ok)
        return Result<ListTemplate>::fail(
            QStringLiteral("تعذر فتح الملف %1").arg(isolate_path(path)));
    // An empty file yields an empty title and no entries rather than a failure.
    QStringList lines = codepage::split_lines(text);
    ListTemplate t;
    if (!lines.isEmpty()) t.title = lines.takeFirst();
    t.entries = lines;
    return t;
}

}  // namespace tawlex

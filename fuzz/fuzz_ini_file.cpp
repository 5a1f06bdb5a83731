// Profile files (tevos.dll, report.ini) come from older installations and from hand
// edits. Any content must read without harm, and a key written into it must read back
// as written; a write that Windows-1256 cannot hold, or into a file that is no text, is
// refused and leaves the file as it was, never with '?' in place of a character.
#include <fuzzer/FuzzedDataProvider.h>

#include <QFile>
#include <QStringList>

#include "fuzz/fuzz_support.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"

using namespace tawlex;

namespace {

QString take_text(FuzzedDataProvider& in) {
    return QString::fromUtf8(QByteArray::fromStdString(in.ConsumeRandomLengthString(64)));
}

// A section or key name the program could use: one line, no brackets or '=', no outer
// blanks, every character in the code page.
bool usable_name(const QString& name) {
    if (name.isEmpty() || name != name.trimmed()) return false;
    for (QChar c : name) {
        if (c == u'=' || c == u'[' || c == u']' || c == u'\r' || c == u'\n') return false;
    }
    return fuzz::through_1256(name) == name;
}

QString expected_value(const QString& value) {
    QString v = value;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    v = fuzz::through_1256(v).trimmed();
    if (v.size() >= 2 &&
        ((v.startsWith(u'"') && v.endsWith(u'"')) || (v.startsWith(u'\'') && v.endsWith(u'\'')))) {
        v = v.mid(1, v.size() - 2);
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const QString section = take_text(in);
    const QString key = take_text(in);
    const QString value = take_text(in);
    const bool exists = in.ConsumeBool();
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray content = QByteArray::fromStdString(rest);

    const QString file = fuzz::temp_path(QStringLiteral("profile.ini"));
    QFile::remove(file);
    if (exists) fuzz::write_file(file, content);

    // Reading anything is harmless and keeps to the profile reader's limits.
    if (read_ini_key(file, section, key).size() > 254) fuzz::fail("read_ini_key over 254");
    if (read_ini_section(file, section).size() > 255) fuzz::fail("read_ini_section over 255");

    const QByteArray before = fuzz::read_file(file);
    if (!write_ini_key(file, section, key, value)) {
        const QString held = codepage::read_text_file(file) + section + key + value;
        // Refused rightly: a character the code page lacks, or a file that is no text
        // (zero characters) and would be mangled by a write.
        const bool no_text = codepage::read_text_file(file).contains(QChar(0));
        if (codepage::outside_1256(held).isEmpty() && !no_text) fuzz::fail("write_ini_key failed");
        if (fuzz::read_file(file) != before) fuzz::fail("a refused write changed the file");
        return 0;
    }
    if (!usable_name(section) || !usable_name(key)) return 0;

    const QString back = read_ini_key_whole(file, section, key);
    const QString expected = expected_value(value);
    if (back != expected && !fuzz::ambiguous_encoding(fuzz::read_file(file))) {
        fuzz::fail(
            "written key does not read back",
            QStringLiteral("[%1] %2: wrote «%3» read «%4»").arg(section, key, expected, back));
    }
    return 0;
}

#include "ini_file.h"

#include "bidi_text.h"
#include "codepage.h"

#include <QDir>
#include <QStringList>

namespace tawlex {
namespace {

constexpr int kMaxValue = 254;     // what the profile reader copies at most
constexpr int kSectionBuffer = 255;

bool is_section_line(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.contains(QLatin1Char(']'))) {
        return false;
    }
    if (name) *name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    return true;
}

bool split_key_line(const QString& line, QString* key, QString* value) {
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    *key = line.left(eq).trimmed();
    if (value) *value = line.mid(eq + 1).trimmed();
    return !key->isEmpty();
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index range [begin, end) of the section's body lines, or begin = -1.
void find_section(const QStringList& lines, const QString& section, int* header, int* end) {
    *header = -1;
    *end = int(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (!is_section_line(lines[i], &name)) continue;
        if (*header >= 0) {
            *end = i;
            return;
        }
        if (same(name, section)) *header = i;
    }
}

QStringList read_lines(const QString& file) {
    return codepage::split_lines(codepage::read_text_file(file));
}

}  // namespace

QString read_ini_key(const QString& file, const QString& section, const QString& key) {
    return read_ini_key_whole(file, section, key).left(kMaxValue);
}

QString read_ini_key_whole(const QString& file, const QString& section, const QString& key) {
    const QStringList lines = read_lines(file);
    int header, end;
    find_section(lines, section, &header, &end);
    if (header < 0) return {};
    for (int i = header + 1; i < end; ++i) {
        QString k, v;
        if (split_key_line(lines[i], &k, &v) && same(k, key)) {
            // A value in matching quotes is read without them, as the profile reader does.
            if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) ||
                                  (v.startsWith('\'') && v.endsWith('\'')))) {
                v = v.mid(1, v.size() - 2);
            }
            return v;
        }
    }
    return {};
}

namespace {

// Sets the key in the lines of the file: replaces its value, or adds the key (and the
// section) when missing.
void set_key(QStringList& lines, const QString& section, const QString& key, const QString& value) {
    int header, end;
    find_section(lines, section, &header, &end);
    // A value is one line; line breaks inside it would start new keys.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString entry = key + QLatin1Char('=') + v;
    if (header < 0) {
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        return;
    }
    int last_key = header;
    for (int i = header + 1; i < end; ++i) {
        QString k;
        if (!split_key_line(lines[i], &k, nullptr)) continue;
        last_key = i;
        if (same(k, key)) {
            lines[i] = k + QLatin1Char('=') + v;  // the key keeps its stored spelling
            return;
        }
    }
    lines.insert(last_key + 1, entry);
}

Status write_lines(const QString& file, const QStringList& lines) {
    const QString outside = codepage::outside_1256(lines.join(QLatin1Char('\n')));
    if (!outside.isEmpty()) return Status::fail(codepage::cannot_hold_message(file, outside));
    Status why;
    if (!codepage::write_text_file(file, lines, &why)) {
        return why.ok() ? Status::fail(QStringLiteral("تعذر حفظ الملف %1، وبقي كما كان")
                                           .arg(isolate(QDir::toNativeSeparators(file))))
                        : why;
    }
    return {};
}

}  // namespace

bool write_ini_key(const QString& file, const QString& section, const QString& key,
                   const QString& value) {
    return write_ini_keys(file, section, {{key, value}}).ok();
}

Status write_ini_keys(const QString& file, const QString& section,
                      const QVector<IniEntry>& entries) {
    QStringList lines = read_lines(file);
    for (const IniEntry& e : entries) set_key(lines, section, e.key, e.value);
    return write_lines(file, lines);
}

QString read_ini_section(const QString& file, const QString& section) {
    const QStringList lines = read_lines(file);
    int header, end;
    find_section(lines, section, &header, &end);
    if (header < 0) return {};
    QString out;
    for (int i = header + 1; i < end; ++i) {
        QString k, v;
        if (!split_key_line(lines[i], &k, &v)) continue;
        const QString entry = k + QLatin1Char('=') + v;
        // Entries and their terminators must fit the buffer, with the final one.
        const int needed = int(out.size()) + int(entry.size()) + 2;
        if (needed > kSectionBuffer) break;
        if (!out.isEmpty()) out += QChar(0);
        out += entry;
    }
    return out;
}

bool write_ini_section(const QString& file, const QString& section, const QString& text) {
    QStringList lines = read_lines(file);
    int header, end;
    find_section(lines, section, &header, &end);
    QStringList body;
    for (const QString& entry : text.split(QChar(0), Qt::SkipEmptyParts)) body << entry;
    if (header < 0) {
        lines << QLatin1Char('[') + section + QLatin1Char(']');
        lines << body;
    } else {
        lines.erase(lines.begin() + header + 1, lines.begin() + end);
        for (int i = 0; i < body.size(); ++i) lines.insert(header + 1 + i, body[i]);
    }
    return write_lines(file, lines).ok();
}

}  // namespace tawlex

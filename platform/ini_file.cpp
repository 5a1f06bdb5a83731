#include "ini_file.h"

#include "codepage.h"
#include "platform/bidi_text.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace tawlex {
namespace {

constexpr int kSectionBuffer = 255;

bool is_section_line(QStringView line, QStringView* name) {
    const QStringView t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.contains(QLatin1Char(']'))) {
        return false;
    }
    if (name) *name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    return true;
}

bool split_key_line(QStringView line, QStringView* key, QStringView* value) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    *key = line.left(eq).trimmed();
    if (value) *value = line.mid(eq + 1).trimmed();
    return !key->isEmpty();
}

bool same(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Index range [begin, end) of the section's body lines, or begin = -1.
void find_section(const QStringList& lines, const QString& section, int* header, int* end) {
    *header = -1;
    *end = int(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        QStringView name;
        if (!is_section_line(lines[i], &name)) continue;
        if (*header >= 0) {
            *end = i;
            return;
        }
        if (same(name, section)) *header = i;
    }
}

// What identifies one version of a file: a write by this program replaces the file (a
// new inode), and any other writer changes its size or times.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{}, changed{};
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::optional<FileStamp> stamp_of(const QString& file) {
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The keys of a file's sections as a read finds them: the first section of a name, the
// first key of a name in it. Names are held case-folded, as they are compared.
struct ParsedFile {
    FileStamp stamp;
    QStringList lines;
    bool readable = true;  // false: the file is there but could not be read as text
    QHash<QString, QHash<QString, QString>> sections;
};

QMutex parses_mutex;
QHash<QString, int> parses;

std::shared_ptr<const ParsedFile> parse(const QString& file, const FileStamp& stamp) {
    {
        const QMutexLocker lock(&parses_mutex);
        ++parses[file];
    }
    auto parsed = std::make_shared<ParsedFile>();
    parsed->stamp = stamp;
    bool opened = false;
    const QString text = codepage::read_text_file(file, &opened);
    // Zero characters are no text of a profile file: it was saved in a form the reader
    // does not know (UTF-16 without its mark, say) and its keys cannot be found.
    parsed->readable = opened && !text.contains(QChar(0));
    parsed->lines = codepage::split_lines(text);
    QHash<QString, QString>* current = nullptr;
    for (const QString& line : std::as_const(parsed->lines)) {
        QStringView name;
        if (is_section_line(line, &name)) {
            // Only the first section of a name is read; later ones are left alone.
            const QString folded = name.toString().toCaseFolded();
            current = parsed->sections.contains(folded) ? nullptr : &parsed->sections[folded];
            continue;
        }
        QStringView k, v;
        if (!current || !split_key_line(line, &k, &v)) continue;
        const QString key = k.toString().toCaseFolded();
        if (!current->contains(key)) current->insert(key, v.toString());
    }
    return parsed;
}

// A large file is read and parsed once for as long as it stays the same file: every
// read still looks at the file, so a value written by one window is seen by every later
// read, but megabytes are not decoded again for each of the many keys a window reads.
// A file of ordinary size is simply read again.
constexpr off_t kParsedOnceFrom = 64 * 1024;

QMutex cache_mutex;
QHash<QString, std::shared_ptr<const ParsedFile>> cache;

void forget(const QString& file) {
    const QMutexLocker lock(&cache_mutex);
    cache.remove(file);
}

std::shared_ptr<const ParsedFile> parsed_file(const QString& file) {
    const std::optional<FileStamp> stamp = stamp_of(file);
    if (!stamp) return std::make_shared<ParsedFile>();  // a missing file has no keys
    if (stamp->size < kParsedOnceFrom) return parse(file, *stamp);
    {
        const QMutexLocker lock(&cache_mutex);
        const auto it = cache.constFind(file);
        if (it != cache.constEnd() && (*it)->stamp == *stamp) return *it;
    }
    auto parsed = parse(file, *stamp);
    // A file read while it was being replaced is not kept.
    if (stamp_of(file) == stamp) {
        const QMutexLocker lock(&cache_mutex);
        if (cache.size() >= 16) cache.clear();
        cache.insert(file, parsed);
    }
    return parsed;
}

// The lines a write starts from; a file that is there but cannot be read as text is
// never replaced by what was written into nothing, nor added to.
Result<QStringList> lines_to_write(const QString& file) {
    const auto parsed = parsed_file(file);
    if (!parsed->readable) {
        return Result<QStringList>::fail(
            QStringLiteral("لم يتم الحفظ: تعذرت قراءة الملف %1 (ربما حفظ بترميز لا يقرؤه "
                           "البرنامج)، ولم يتغير فيه شيء")
                .arg(isolate_path(file)),
            FailureKind::Damaged);
    }
    return parsed->lines;
}

QStringList read_lines(const QString& file) { return parsed_file(file)->lines; }

}  // namespace

int ini_file_parses(const QString& file) {
    const QMutexLocker lock(&parses_mutex);
    return parses.value(file);
}

QString read_ini_key(const QString& file, const QString& section, const QString& key) {
    return read_ini_key_whole(file, section, key).left(kLongestIniValue);
}

QString read_ini_key_whole(const QString& file, const QString& section, const QString& key) {
    const auto parsed = parsed_file(file);
    const auto found = parsed->sections.constFind(section.toCaseFolded());
    if (found == parsed->sections.constEnd()) return {};
    const auto value = found->constFind(key.toCaseFolded());
    if (value != found->constEnd()) {
        QString v = *value;
        // A value in matching quotes is read without them, as the profile reader does.
        if (v.size() >= 2 &&
            ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\'')))) {
            v = v.mid(1, v.size() - 2);
        }
        return v;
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
        QStringView k;
        if (!split_key_line(lines[i], &k, nullptr)) continue;
        last_key = i;
        if (same(k, key)) {
            lines[i] = k.toString() + QLatin1Char('=') + v;  // the key keeps its stored spelling
            return;
        }
    }
    lines.insert(last_key + 1, entry);
}

Status write_lines(const QString& file, const QStringList& lines) {
    const QString outside = codepage::outside_1256(lines.join(QLatin1Char('\n')));
    if (!outside.isEmpty()) return Status::fail(codepage::cannot_hold_message(file, outside));
    forget(file);
    Status why;
    if (!codepage::write_text_file(file, lines, &why)) {
        return why.ok() ? Status::fail(QStringLiteral("تعذر حفظ الملف %1، وبقي كما كان")
                                           .arg(isolate_path(file)))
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
    auto lines = lines_to_write(file);
    if (!lines.ok()) return lines.status();
    for (const IniEntry& e : entries) set_key(*lines, section, e.key, e.value);
    return write_lines(file, *lines);
}

QString read_ini_section(const QString& file, const QString& section) {
    const QStringList lines = read_lines(file);
    int header, end;
    find_section(lines, section, &header, &end);
    if (header < 0) return {};
    QString out;
    for (int i = header + 1; i < end; ++i) {
        QStringView k, v;
        if (!split_key_line(lines[i], &k, &v)) continue;
        const QString entry = k.toString() + QLatin1Char('=') + v.toString();
        // Entries and their terminators must fit the buffer, with the final one.
        const int needed = int(out.size()) + int(entry.size()) + 2;
        if (needed > kSectionBuffer) break;
        if (!out.isEmpty()) out += QChar(0);
        out += entry;
    }
    return out;
}

bool write_ini_section(const QString& file, const QString& section, const QString& text) {
    auto readable = lines_to_write(file);
    if (!readable.ok()) return false;
    QStringList lines = *readable;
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

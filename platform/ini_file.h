#pragma once
// Profile (INI) files as the program has always read and written them: section and
// key names without regard to case, an empty default, at most 254 characters read,
// Windows-1256 text with CR LF lines.
#include <QString>
#include <QVector>

#include "result.h"

namespace tawlex {

// The longest value a key gives back whole; a longer one comes back cut.
inline constexpr int kLongestIniValue = 254;

QString read_ini_key(const QString& file, const QString& section, const QString& key);
// The same without the 254-character cut, for values the program stores in a longer
// form than the user typed (protected values).
QString read_ini_key_whole(const QString& file, const QString& section, const QString& key);
// Creates the file, section or key when missing. Returns false when the file could
// not be written (read-only file, missing folder) or cannot hold a character of it in
// its code page; the old content then stays.
bool write_ini_key(const QString& file, const QString& section, const QString& key,
                   const QString& value);

struct IniEntry {
    QString key;
    QString value;
};
// Writes several keys of one section, in order, as one replace of the file: either
// every key is written or the file keeps all it held. The failure names the file, or
// the characters that the file's code page cannot hold.
Status write_ini_keys(const QString& file, const QString& section,
                      const QVector<IniEntry>& entries);
// How many times the file's text has been read and parsed by this process: a large file
// is parsed once for each version of it, however many keys are read.
int ini_file_parses(const QString& file);

// All "key=value" lines of the section joined by '\0', cut to what fits 255 characters.
QString read_ini_section(const QString& file, const QString& section);
// Replaces all keys of the section by the '\0'-separated "key=value" lines of text.
bool write_ini_section(const QString& file, const QString& section, const QString& text);

}  // namespace tawlex

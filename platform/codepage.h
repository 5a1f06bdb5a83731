#pragma once
// Windows-1256 text with CR LF lines: the profile files, report.ini, list templates
// and designs that older installations and other programs write.
#include <QByteArray>
#include <QString>

namespace tawlex::codepage {

// Decodes a file's bytes: valid UTF-8 (a hand-edited file) is taken as UTF-8,
// anything else as Windows-1256.
QString decode(const QByteArray& bytes);
// Encodes as Windows-1256; characters the code page lacks become '?'.
QByteArray encode_1256(const QString& text);
// Joins lines with CR LF (a final CR LF after the last line).
QByteArray encode_lines(const QStringList& lines);
// Splits decoded text into lines, accepting CR LF, LF or CR.
QStringList split_lines(const QString& text);

// Reads a whole text file (empty on failure); writes one atomically through a
// temporary file in the same folder. write_text returns false when it failed.
QString read_text_file(const QString& path, bool* ok = nullptr);
bool write_text_file(const QString& path, const QStringList& lines);

}  // namespace tawlex::codepage

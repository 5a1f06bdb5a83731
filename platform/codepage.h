#pragma once
// Windows-1256 text with CR LF lines: the profile files, report.ini, list templates
// and designs that older installations and other programs write.
#include <QByteArray>
#include <QString>

#include "platform/result.h"

namespace tawlex::codepage {

// Decodes a file's bytes: a byte-order mark names UTF-8 or UTF-16 (a file saved as
// "Unicode" by a Windows editor); otherwise valid UTF-8 (a hand-edited file) is taken
// as UTF-8, anything else as Windows-1256.
QString decode(const QByteArray& bytes);
// Encodes as Windows-1256; characters the code page lacks become '?', and *lossless
// then says false.
QByteArray encode_1256(const QString& text, bool* lossless = nullptr);
// The characters of the text that Windows-1256 cannot hold, each once, in the order they
// first appear; empty when it holds them all.
QString outside_1256(const QString& text);
// The message for text that cannot go into the file: names the file and the characters.
QString cannot_hold_message(const QString& path, const QString& characters);
// Joins lines with CR LF (a final CR LF after the last line), encoded as Windows-1256;
// *lossless says false when a character became '?'.
QByteArray encode_lines(const QStringList& lines, bool* lossless = nullptr);
// Splits decoded text into lines, accepting CR LF, LF or CR.
QStringList split_lines(const QString& text);

// Reads a whole text file (empty on failure); writes one atomically through a
// temporary file in the same folder. write_text_file returns false when it failed; it
// refuses lines holding a character the code page cannot hold, so that no character is
// ever replaced silently: the file then stays as it was.
QString read_text_file(const QString& path, bool* ok = nullptr);
// *why (when given) says what stopped a write the disk refused.
bool write_text_file(const QString& path, const QStringList& lines, Status* why = nullptr);

}  // namespace tawlex::codepage

#pragma once
// Small helpers shared by the fuzz targets.
#include <QByteArray>
#include <QString>

namespace tawlex::fuzz {

// A path inside one temporary folder of this process (removed at exit).
QString temp_path(const QString& name);
// Replaces the file's content; aborts when the temporary folder cannot be written,
// since every later check would be meaningless.
void write_file(const QString& path, const QByteArray& bytes);
QByteArray read_file(const QString& path);

// Windows-1256 bytes to text, every byte taken as that code page (no UTF-8 guess).
QString from_1256(const QByteArray& bytes);
// What a text becomes once stored in Windows-1256 and read back.
QString through_1256(const QString& text);

// True for Windows-1256 bytes the reader cannot tell from another encoding: bytes that
// start with a UTF-8 byte order mark, or have a byte >= 0x80 and still form valid
// UTF-8, or start with the bytes of a UTF-16 byte order mark ("ے" and a right-to-left
// mark), which read as UTF-16.
bool ambiguous_encoding(const QByteArray& bytes);

// Prints what failed and aborts, so libFuzzer records the input.
[[noreturn]] void fail(const char* what, const QString& detail = QString());

}  // namespace tawlex::fuzz

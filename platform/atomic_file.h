#pragma once
// Whole files written through a temporary file beside the target and a rename, so a
// crash, a full disk or a second writer never leaves half a file in its place.
#include <QByteArray>
#include <QString>

namespace tawlex {

// Whether a file's permission bits mark it read-only (no write bit for its owner).
// Root may write any file; the bits say what the file's owner wants.
bool marked_read_only(const QString& path);

enum class ReadOnlyFile {
    Keep,     // a file marked read-only, or one this process may not write, stays
    Replace,  // the user agreed to write over a file marked read-only
};

// Returns false when the file could not be written; the old file then stays as it
// was. A read-only file is not replaced unless the caller says so. A replaced file
// keeps its permission bits, read-only included.
bool write_file_atomically(const QString& path, const QByteArray& bytes,
                           ReadOnlyFile read_only = ReadOnlyFile::Keep);

}  // namespace tawlex

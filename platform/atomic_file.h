#pragma once
// Whole files written through a temporary file beside the target and a rename, so a
// crash, a full disk or a second writer never leaves half a file in its place.
#include <QByteArray>
#include <QString>

#include "platform/result.h"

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
// keeps its permission bits, read-only included. *why (when given) says in Arabic
// what stopped it (a full disk, a read-only file or folder) and that the file is as
// it was.
bool write_file_atomically(const QString& path, const QByteArray& bytes,
                           ReadOnlyFile read_only = ReadOnlyFile::Keep, Status* why = nullptr);
inline bool write_file_atomically(const QString& path, const QByteArray& bytes, Status* why) {
    return write_file_atomically(path, bytes, ReadOnlyFile::Keep, why);
}

}  // namespace tawlex

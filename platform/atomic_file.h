#pragma once
// Whole files written through a temporary file beside the target and a rename, so a
// crash, a full disk or a second writer never leaves half a file in its place.
#include <QByteArray>
#include <QString>

#include "platform/result.h"

namespace tawlex {

// Returns false when the file could not be written; the old file then stays as it
// was. A read-only file is not replaced. *why (when given) says in Arabic what stopped
// it (a full disk, a read-only file or folder) and that the file is as it was.
bool write_file_atomically(const QString& path, const QByteArray& bytes, Status* why = nullptr);

}  // namespace tawlex

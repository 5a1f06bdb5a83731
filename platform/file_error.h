#pragma once
// Why a file could not be written, in the user's words: the system's error number
// tells a full disk from a read-only place, which the user mends differently.
#include <QByteArray>
#include <QString>

#include "platform/result.h"

namespace tawlex {

// Writes every byte to an open file descriptor, going on after a short write so that
// the system says why it stopped. Returns 0, or the error number it gave.
int write_fully(int fd, const QByteArray& bytes);

// Puts a folder's entries on the disk: a rename into it lasts only once they are.
void sync_folder(const QString& folder);

// What the error number means for the user: a full disk (no room, a file too large for
// the disk), a read-only file or place, a missing folder, or something else.
FailureKind file_failure_kind(int error_number);

// The system's own words for an error number.
QString system_words(int error_number);

// "<what> <file>: <reason>. <what is safe>" and the system's words on a detail line.
// what: e.g. "تعذر حفظ المستند"; safe: e.g. "ولم يتغير شيء" (may be empty).
Status file_write_failure(const QString& what, const QString& path, int error_number,
                          const QString& safe = QString());

}  // namespace tawlex

#include "platform/atomic_file.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/file_error.h"

namespace tawlex {

bool write_file_atomically(const QString& path, const QByteArray& bytes, Status* why) {
    const auto refused = [&](int error) {
        if (why) {
            *why = file_write_failure(QStringLiteral("تعذر حفظ الملف"), path, error,
                                      QStringLiteral("وبقي الملف كما كان"));
        }
        return false;
    };
    // QSaveFile writes a temporary file beside the target and renames it over the
    // target, so a second writer or a crash never leaves half a file.
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable()) return refused(EACCES);  // a read-only file stays
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return refused(errno);
    // Written past QSaveFile's buffer, whose failed final flush commit() would not look
    // at: the system's own reason for a refused write (a full disk, say) is kept.
    const int error = write_fully(f.handle(), bytes);
    if (error != 0) {
        f.cancelWriting();
        return refused(error);
    }
    if (!f.commit()) return refused(errno != 0 ? errno : EIO);
    // The rename lasts only once the folder's entry for it is on the disk.
    const int folder =
        ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace tawlex

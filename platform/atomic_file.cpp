#include "platform/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#include "platform/file_error.h"

namespace tawlex {

bool marked_read_only(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.permissions().testFlag(QFileDevice::WriteOwner);
}

bool write_file_atomically(const QString& path, const QByteArray& bytes, ReadOnlyFile read_only,
                           Status* why) {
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
    const bool existed = info.exists();
    // The file's own bits: the "user" flags say what this process may do, and
    // set again they would turn into the owner's (root's write would unmark it).
    const QFileDevice::Permissions mode =
        existed ? info.permissions() &
                      (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                       QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                       QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)
                : QFileDevice::Permissions();
    // The bits, not only the process's rights: root may write any file.
    const bool locked = existed && (!info.isWritable() || !mode.testFlag(QFileDevice::WriteOwner));
    if (locked && read_only == ReadOnlyFile::Keep) return refused(EACCES);  // a read-only file stays
    // QSaveFile opens only a file it may write: lift the owner's mark for the
    // write (the owner or root may), and put it back whatever happens.
    const bool lifted = locked && !info.isWritable();
    if (lifted && !QFile::setPermissions(path, mode | QFileDevice::WriteOwner))
        return refused(EACCES);
    const auto failed = [&](int error) {
        if (lifted) QFile::setPermissions(path, mode);
        return refused(error);
    };
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return failed(errno);
    // Written past QSaveFile's buffer, whose failed final flush commit() would not look
    // at: the system's own reason for a refused write (a full disk, say) is kept.
    const int error = write_fully(f.handle(), bytes);
    if (error != 0) {
        f.cancelWriting();
        return failed(error);
    }
    // The new file takes the old one's bits (QSaveFile would add the owner's write).
    if (existed) f.setPermissions(mode);
    if (!f.commit()) return failed(errno != 0 ? errno : EIO);
    sync_folder(info.absolutePath());
    return true;
}

}  // namespace tawlex

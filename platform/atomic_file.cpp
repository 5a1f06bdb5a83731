#include "platform/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tawlex {

bool marked_read_only(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.permissions().testFlag(QFileDevice::WriteOwner);
}

bool write_file_atomically(const QString& path, const QByteArray& bytes, ReadOnlyFile read_only) {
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
    const bool locked = existed && (!info.isWritable() || marked_read_only(path));
    if (locked && read_only == ReadOnlyFile::Keep) return false;
    // QSaveFile opens only a file it may write: lift the owner's mark for the
    // write (the owner or root may), and put it back whatever happens.
    const bool lifted = locked && !info.isWritable();
    if (lifted && !QFile::setPermissions(path, mode | QFileDevice::WriteOwner)) return false;
    auto give_back = [&] {
        if (lifted) QFile::setPermissions(path, mode);
    };
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        give_back();
        return false;
    }
    // The bytes sit in QSaveFile's buffer until flushed, and commit() does not look at
    // a failed final flush: a full disk would put a cut file in place of the old one.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        give_back();
        return false;
    }
    // The new file takes the old one's bits (QSaveFile would add the owner's write).
    if (existed) f.setPermissions(mode);
    if (!f.commit()) {
        give_back();
        return false;
    }
    return true;
}

}  // namespace tawlex

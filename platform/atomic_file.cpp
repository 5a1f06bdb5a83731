#include "platform/atomic_file.h"

#include <QFileInfo>
#include <QSaveFile>

namespace tawlex {

bool write_file_atomically(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes a temporary file beside the target and renames it over the
    // target, so a second writer or a crash never leaves half a file.
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable()) return false;  // a read-only file stays as it is
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // The bytes sit in QSaveFile's buffer until flushed, and commit() does not look at
    // a failed final flush: a full disk would put a cut file in place of the old one.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace tawlex

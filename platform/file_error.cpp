/*
 * Turns a system error number into a failure the user can act on, and writes bytes at the level of
 * file descriptors. write_fully keeps calling write() until every byte is out, so the real error
 * number comes back instead of a silent short write. file_failure_kind sorts error numbers into
 * four kinds, and file_write_failure builds the message from the kind's reason, the isolated path,
 * optional reassurance and the system's words on a second line. sync_folder is best effort and
 * reports nothing.
 */
#include "platform/file_error.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/bidi_text.h"

namespace tawlex {

void sync_folder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    // A folder that cannot be opened is skipped without a report.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

int write_fully(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, data, size_t(left));
        if (wrote < 0) {
            // A write interrupted by a signal is retried with the same bytes.
            if (errno == EINTR) continue;
            return errno;
        }
        // A write of nothing with bytes still left would otherwise loop forever, so it is reported
        // as EIO.
        if (wrote == 0) return EIO;
        data += wrote;
        left -= wrote;
    }
    return 0;
}

FailureKind file_failure_kind(int error_number) {
    switch (error_number) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FailureKind::Full;
        case EROFS:
        case EACCES:
        case EPERM:
        case ETXTBSY:
            return FailureKind::ReadOnly;
        case ENOENT:
        case ENOTDIR:
            return FailureKind::NotFound;
        default:
            return FailureKind::Other;
    }
}

QString system_words(int error_number) {
    return QString::fromLocal8Bit(std::strerror(error_number));
}

Status file_write_failure(const QString& what, const QString& path, int error_number,
                          const QString& safe) {
    const FailureKind kind = file_failure_kind(error_number);
    QString reason;
    switch (kind) {
        case FailureKind::Full:
            reason = QStringLiteral("لا توجد مساحة كافية على القرص");
            break;
        case FailureKind::ReadOnly:
            reason = QStringLiteral("الملف او مجلده للقراءة فقط");
            break;
        case FailureKind::NotFound:
            reason = QStringLiteral("المجلد غير موجود");
            break;
        default:
            reason = QStringLiteral("تعذرت الكتابة على القرص");
            break;
    }
    QString text = what + QLatin1Char(' ') + isolate_path(path) +
                   QStringLiteral(": ") + reason;
    if (!safe.isEmpty()) text += QStringLiteral("، ") + safe;
    // The system's words go on their own line, so the first line, which show_failure_once
    // compares, depends only on what, path and reason.
    text += QLatin1Char('\n') + detail_line(system_words(error_number));
    return Status::fail(text, kind);
}

}  // namespace tawlex

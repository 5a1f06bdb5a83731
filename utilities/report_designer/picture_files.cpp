#include "picture_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/file_error.h"
#include "platform/report/report_picture.h"

namespace tawlex::designer {

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a new file whole. The system's error number when it could not; the part
// written is then removed, so no cut picture takes the name.
int write_new_file(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int error = write_fully(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) ::unlink(name.constData());
    return error;
}

}  // namespace

QString picture_filter() { return QStringLiteral("صور (*.gif *.png *.jpg *.jpeg *.bmp *.svg)"); }

Result<QString> picture_name_for(const QString& chosen, const QString& kept) {
    // The element keeps the picture it shows (the logo, when it was just added).
    const QString kept_line = QStringLiteral("بقيت الصورة %1 في التقرير كما كانت.")
                                  .arg(isolate_path(kept));
    const QFileInfo source(chosen);
    // Read through before anything is copied: a picture the print could not show
    // is refused here, with the reason.
    report::PictureFile picture(chosen);
    if (!source.isFile() || !picture.check()) {
        report::PictureProblem problem = picture.problem();
        if (!source.isFile())
            problem = {QStringLiteral("الملف غير موجود"), QString(), FailureKind::NotFound};
        return Result<QString>::fail(report::picture_message(
            QStringLiteral("لا يمكن استعمال الصورة"), chosen, problem, kept_line));
    }

    const QString root = QFileInfo(data_folder::root()).canonicalFilePath();
    const QString canonical = source.canonicalFilePath();
    if (!root.isEmpty() && canonical.startsWith(root + QLatin1Char('/')))
        return canonical.mid(root.size() + 1);

    // A copy in the data folder, under the picture's own name when that is free
    // or holds the same picture already.
    const QByteArray bytes = contents(chosen);
    const QString base = source.completeBaseName();
    const QString suffix =
        source.suffix().isEmpty() ? QString() : QLatin1Char('.') + source.suffix();
    for (int n = 1; n < 1000; ++n) {
        const QString name =
            n == 1 ? base + suffix : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
        const QString target = data_folder::path(name);
        if (QFileInfo::exists(target)) {
            if (contents(target) == bytes) return QFileInfo(target).fileName();
            continue;
        }
        if (!QDir().mkpath(data_folder::root()))
            return Result<QString>::fail(
                QStringLiteral("تعذر نسخ الصورة %1 إلى مجلد البيانات %2\n%3")
                    .arg(isolate_path(chosen), isolate_path(data_folder::root()), kept_line));
        if (const int error = write_new_file(target, bytes); error != 0)
            return Result<QString>(file_write_failure(
                QStringLiteral("تعذر نسخ الصورة %1 إلى").arg(isolate_path(chosen)), target, error,
                QStringLiteral("وبقيت الصورة %1 في التقرير كما كانت")
                    .arg(isolate_path(kept))));
        return QFileInfo(target).fileName();
    }
    return Result<QString>::fail(QStringLiteral("في مجلد البيانات صور كثيرة باسم %1\n%2")
                                     .arg(isolate(base + suffix), kept_line));
}

}  // namespace tawlex::designer

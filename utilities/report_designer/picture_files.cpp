#include "picture_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "platform/bidi_text.h"
#include "platform/data_folder.h"

namespace tawlex::designer {

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kNothingChanged = QStringLiteral("لم يتغير التقرير.");

}  // namespace

QString picture_filter() { return QStringLiteral("صور (*.gif *.png *.jpg *.jpeg *.bmp *.svg)"); }

Result<QString> picture_name_for(const QString& chosen) {
    const QFileInfo source(chosen);
    QImageReader reader(chosen);
    if (!source.isFile() || !reader.canRead())
        return Result<QString>::fail(
            QStringLiteral("الملف ليس صورة يقرؤها البرنامج: %1\n%2")
                .arg(isolate_path(chosen), kNothingChanged));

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
        if (!QDir().mkpath(data_folder::root()) || !QFile::copy(chosen, target))
            return Result<QString>::fail(
                QStringLiteral("تعذر نسخ الصورة %1 إلى مجلد البيانات %2\n%3")
                    .arg(isolate_path(chosen),
                         isolate_path(data_folder::root()), kNothingChanged));
        QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
        return QFileInfo(target).fileName();
    }
    return Result<QString>::fail(QStringLiteral("في مجلد البيانات صور كثيرة باسم %1\n%2")
                                     .arg(isolate(base + suffix), kNothingChanged));
}

}  // namespace tawlex::designer

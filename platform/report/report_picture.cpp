#include "platform/report/report_picture.h"

#include <QImageReader>
#include <cmath>

#include "platform/bidi_text.h"
#include "platform/report/report_layout.h"

namespace tawlex::report {

namespace {

PictureProblem problem_of(const QImageReader& reader) {
    PictureProblem p;
    switch (reader.error()) {
        case QImageReader::FileNotFoundError:
            p.reason = QStringLiteral("الملف غير موجود");
            p.kind = FailureKind::NotFound;
            break;
        case QImageReader::DeviceError:
            p.reason = QStringLiteral("تعذر فتح الملف أو قراءته");
            p.kind = FailureKind::Other;
            break;
        case QImageReader::UnsupportedFormatError:
            p.reason = QStringLiteral("الملف ليس صورة من الأنواع التي يقرؤها البرنامج (%1)")
                           .arg(isolate(QStringLiteral("GIF, PNG, JPEG, BMP, SVG")));
            break;
        case QImageReader::InvalidDataError:
        case QImageReader::UnknownError:
            p.reason = QStringLiteral("بيانات الصورة تالفة أو ناقصة");
            break;
    }
    if (reader.error() != QImageReader::UnknownError) p.detail = reader.errorString();
    return p;
}

// Whether decoding the whole picture would pass the reader's limit (in MiB; 0: none).
// The reader counts four bytes a pixel, whatever the picture's own format.
bool beyond_limit(QSize size) {
    const qint64 limit = QImageReader::allocationLimit();
    return limit > 0 && qint64(size.width()) * size.height() * 4 > limit * 1024 * 1024;
}

}  // namespace

PictureFile::PictureFile(QString path) : m_path(std::move(path)) {
    QImageReader reader(m_path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid()) {
        // A file of a known kind whose header does not read is damaged.
        m_problem = problem_of(reader);
        if (reader.canRead() && m_problem.kind != FailureKind::NotFound) {
            m_problem.reason = QStringLiteral("بيانات الصورة تالفة أو ناقصة");
            m_problem.kind = FailureKind::Damaged;
        }
        return;
    }
    m_scalable = reader.supportsOption(QImageIOHandler::ScaledSize);
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    m_size = turned ? stored.transposed() : stored;
    if (!m_scalable && beyond_limit(stored)) {
        const QString kind = QString::fromLatin1(reader.format()).toUpper();
        m_problem.reason =
            QStringLiteral(
                "الصورة أكبر مما يقرؤه البرنامج من صور %1 (%2 نقطة)؛ احفظها بصيغة %3 "
                "أو %4، أو بأبعاد أصغر")
                .arg(isolate(kind),
                     isolate(QStringLiteral("%1×%2").arg(m_size.width()).arg(m_size.height())),
                     isolate(QStringLiteral("PNG")), isolate(QStringLiteral("JPEG")));
        m_problem.kind = FailureKind::Other;
        m_size = QSize();
    }
}

QImage PictureFile::read(QSize fit) {
    if (!usable()) return {};
    QImageReader reader(m_path);
    reader.setAutoTransform(true);
    QSize target = m_size;
    if (m_scalable) {
        if (!fit.isEmpty()) {
            const QSize covering = m_size.scaled(fit, Qt::KeepAspectRatioByExpanding);
            if (covering.width() < m_size.width()) target = covering;
        }
        const double pixels = double(target.width()) * target.height();
        if (pixels > double(kMostPicturePixels)) {
            const double by = std::sqrt(double(kMostPicturePixels) / pixels);
            target = QSize(std::max(1, int(target.width() * by)),
                           std::max(1, int(target.height() * by)));
        }
    }
    if (target != m_size) {
        // The reader scales the picture as stored, before turning it.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        reader.setScaledSize(turned ? target.transposed() : target);
    }
    QImage image = reader.read();
    if (image.isNull()) m_problem = problem_of(reader);
    return image;
}

bool PictureFile::check() { return !read(QSize(64, 64)).isNull(); }

QSize print_pixels(const QSizeF& twips) {
    const double scale = kPictureDpi / kTwipsPerInch;
    return QSize(std::max(1, int(std::ceil(twips.width() * scale - 1e-6))),
                 std::max(1, int(std::ceil(twips.height() * scale - 1e-6))));
}

QString picture_message(const QString& what, const QString& path, const PictureProblem& problem,
                        const QString& after) {
    QString text = QStringLiteral("%1 %2: %3.").arg(what, isolate_path(path), problem.reason);
    if (!after.isEmpty()) text += QLatin1Char('\n') + after;
    if (!problem.detail.isEmpty()) text += QLatin1Char('\n') + detail_line(problem.detail);
    return text;
}

}  // namespace tawlex::report

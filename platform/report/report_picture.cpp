#include "platform/report/report_picture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <cmath>
#include <list>
#include <optional>

#include "platform/bidi_text.h"
#include "platform/report/report_layout.h"

namespace tawlex::report {

namespace {

const QString kDamaged = QStringLiteral("بيانات الصورة تالفة أو ناقصة");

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
            p.reason = kDamaged;
            break;
    }
    if (reader.error() != QImageReader::UnknownError) p.detail = reader.errorString();
    return p;
}

QString dimensions(QSize size) {
    return isolate(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()));
}

PictureProblem too_large(const QString& reason) { return {reason, QString(), FailureKind::Other}; }

// Whether decoding the whole picture would pass the reader's limit (in MiB; 0: none).
// The reader counts four bytes a pixel, whatever the picture's own format.
bool beyond_limit(QSize size) {
    const qint64 limit = QImageReader::allocationLimit();
    return limit > 0 && qint64(size.width()) * size.height() * 4 > limit * 1024 * 1024;
}

// Formats of 16 bits a colour: the PNG reader decodes these whole, whatever size
// is asked, and scales afterwards.
bool deep(QImage::Format format) {
    return format == QImage::Format_RGBA64 || format == QImage::Format_RGBX64 ||
           format == QImage::Format_RGBA64_Premultiplied || format == QImage::Format_Grayscale16;
}

// The format of 8 bits a colour a deep picture is kept in: half the memory, and what
// the page is painted and the PDF written with anyway.
QImage::Format eight_bits(QImage::Format format) {
    switch (format) {
        case QImage::Format_Grayscale16:
            return QImage::Format_Grayscale8;
        case QImage::Format_RGBX64:
            return QImage::Format_RGB32;
        case QImage::Format_RGBA64_Premultiplied:
            return QImage::Format_ARGB32_Premultiplied;
        default:
            return QImage::Format_ARGB32;
    }
}

// Qt's limit on what one picture may take decoded, raised for one read.
class RaisedLimit {
public:
    explicit RaisedLimit(qint64 mib) : m_old(QImageReader::allocationLimit()) {
        if (m_old > 0 && mib > m_old) QImageReader::setAllocationLimit(int(mib));
    }
    ~RaisedLimit() { QImageReader::setAllocationLimit(m_old); }
    RaisedLimit(const RaisedLimit&) = delete;
    RaisedLimit& operator=(const RaisedLimit&) = delete;

private:
    int m_old;
};

// What the image readers write to the log while this thread reads one picture: a
// JPEG cut off decodes "successfully" with a grey end, and the reader says so only
// there; Qt says there too that it refused a picture for its memory limit. The
// handler is Qt's for as long as a picture is being read; every message still goes
// on to the handler that was there before.
class ReaderWarnings {
public:
    ReaderWarnings() : m_outer(t_current) {
        t_current = this;
        QMutexLocker lock(&s_mutex);
        if (s_reading++ == 0) s_previous = qInstallMessageHandler(&ReaderWarnings::handle);
    }
    ~ReaderWarnings() {
        t_current = m_outer;
        QMutexLocker lock(&s_mutex);
        if (--s_reading == 0) qInstallMessageHandler(s_previous.load());
    }
    ReaderWarnings(const ReaderWarnings&) = delete;
    ReaderWarnings& operator=(const ReaderWarnings&) = delete;

    // The reader's words when it decoded only part of the picture; empty when none.
    const QString& damage() const { return m_damage; }
    bool too_large() const { return m_too_large; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (ReaderWarnings* reading = t_current) reading->note(context, message);
        if (const QtMessageHandler previous = s_previous.load()) previous(type, context, message);
    }

    void note(const QMessageLogContext& context, const QString& message) {
        const QLatin1StringView category(context.category ? context.category : "");
        if (category == QLatin1StringView("qt.gui.imageio.jpeg")) {
            if (m_damage.isEmpty() && missing_data(message)) m_damage = message;
        } else if (category.startsWith(QLatin1StringView("qt.gui.imageio")) &&
                   message.contains(QLatin1StringView("allocation limit"))) {
            m_too_large = true;
        }
    }

    // The JPEG library's warnings of data missing or broken. Stray bytes it skipped
    // and a bad colour profile leave the picture whole.
    static bool missing_data(const QString& message) {
        if (message.contains(QLatin1StringView("extraneous bytes")) ||
            message.contains(QLatin1StringView("ICC")))
            return false;
        return message.startsWith(QLatin1StringView("Corrupt JPEG data")) ||
               message.startsWith(QLatin1StringView("Premature end"));
    }

    ReaderWarnings* m_outer;
    QString m_damage;
    bool m_too_large = false;

    static thread_local ReaderWarnings* t_current;
    static QMutex s_mutex;
    static int s_reading;
    static std::atomic<QtMessageHandler> s_previous;
};

thread_local ReaderWarnings* ReaderWarnings::t_current = nullptr;
QMutex ReaderWarnings::s_mutex;
int ReaderWarnings::s_reading = 0;
std::atomic<QtMessageHandler> ReaderWarnings::s_previous{nullptr};

std::atomic<qint64> s_decoded{0};

// The pictures kept, the one used last first: what the file's header said and its
// largest decode, or why that failed.
class Keeper {
public:
    void set_most(qint64 bytes) {
        QMutexLocker lock(&m_mutex);
        m_most = bytes;
        trim();
    }

    std::optional<PictureFile> header(const QString& key) {
        QMutexLocker lock(&m_mutex);
        auto it = find(key);
        if (it == m_kept.end()) return std::nullopt;
        return it->header;
    }

    void keep_header(const QString& key, const PictureFile& header) {
        QMutexLocker lock(&m_mutex);
        if (m_most <= 0 || find(key) != m_kept.end()) return;
        m_kept.push_front({key, header, {}, {}});
        trim();
    }

    // What is kept of a file for a read at target: the picture decoded before when it
    // covers target, or why it did not decode; `smaller` when it was decoded smaller.
    struct Found {
        std::optional<QImage> image;
        PictureProblem failed;
        bool smaller = false;
        bool keeping = false;
    };
    Found image(const QString& key, QSize target) {
        QMutexLocker lock(&m_mutex);
        Found found;
        found.keeping = m_most > 0;
        auto it = find(key);
        if (it == m_kept.end()) return found;
        if (!it->failed.reason.isEmpty()) {
            found.failed = it->failed;
            found.image = QImage();
        } else if (const QImage& image = it->image; !image.isNull()) {
            if (image.width() >= target.width() && image.height() >= target.height())
                found.image = image;
            else
                found.smaller = true;
        }
        return found;
    }

    void keep_image(const QString& key, const PictureFile& header, const QImage& image,
                    const PictureProblem& failed) {
        QMutexLocker lock(&m_mutex);
        if (m_most <= 0) return;
        auto it = find(key);
        if (it == m_kept.end()) it = m_kept.insert(m_kept.begin(), {key, header, {}, {}});
        if (image.isNull()) {
            it->failed = failed;
        } else if (it->image.width() < image.width() || it->image.height() < image.height()) {
            it->image = image;
        }
        trim();
    }

private:
    struct Kept {
        QString key;
        PictureFile header;
        QImage image;
        PictureProblem failed;
    };

    // The entry of a file, made the one used last.
    std::list<Kept>::iterator find(const QString& key) {
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (it->key != key) continue;
            m_kept.splice(m_kept.begin(), m_kept, it);
            return m_kept.begin();
        }
        return m_kept.end();
    }

    // Drops the pictures used longest ago beyond the room, and headers beyond a few
    // hundred files.
    void trim() {
        qint64 bytes = 0;
        int count = 0;
        for (auto it = m_kept.begin(); it != m_kept.end();) {
            bytes += it->image.sizeInBytes();
            if (m_most <= 0 || ++count > kMostFiles || (bytes > m_most && it != m_kept.begin()))
                it = m_kept.erase(it);
            else
                ++it;
        }
    }

    static constexpr int kMostFiles = 256;
    QMutex m_mutex;
    qint64 m_most = 0;
    std::list<Kept> m_kept;
};

Keeper& keeper() {
    static Keeper k;
    return k;
}

// A file as the pictures kept know it: another size or time of change is another picture.
QString key_of(const QString& path) {
    const QFileInfo info(path);
    return QStringLiteral("%1\n%2\n%3")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch());
}

}  // namespace

PictureFile::PictureFile(QString path) : m_path(std::move(path)), m_key(key_of(m_path)) {
    if (auto kept = keeper().header(m_key)) {
        *this = *kept;
        return;
    }
    QImageReader reader(m_path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid()) {
        // A file of a known kind whose header does not read is damaged.
        m_problem = problem_of(reader);
        if (reader.canRead() && m_problem.kind != FailureKind::NotFound) {
            m_problem.reason = kDamaged;
            m_problem.kind = FailureKind::Damaged;
        }
        keeper().keep_header(m_key, *this);
        return;
    }
    m_scalable = reader.supportsOption(QImageIOHandler::ScaledSize);
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    m_size = turned ? stored.transposed() : stored;
    const QString kind = QString::fromLatin1(reader.format()).toUpper();
    if (const QImage::Format format = reader.imageFormat(); deep(format)) {
        // Decoded whole at its own depth, then made smaller here.
        m_whole_bytes = QImage::toPixelFormat(format).bitsPerPixel() / 8;
        m_scalable = true;
        const qint64 limit = QImageReader::allocationLimit();
        const qint64 bytes = qint64(stored.width()) * stored.height() * m_whole_bytes;
        if (limit > 0 && bytes > kDeepPictureLimitFactor * limit * 1024 * 1024) {
            m_problem = too_large(QStringLiteral("الصورة أكبر مما يقرؤه البرنامج من صور %1 بعمق "
                                                 "%2 بت للون (%3 نقطة)؛ احفظها بعمق %4 بت للون "
                                                 "أو بصيغة %5، أو بأبعاد أصغر")
                                      .arg(isolate(kind), isolate(QStringLiteral("16")),
                                           dimensions(m_size), isolate(QStringLiteral("8")),
                                           isolate(QStringLiteral("JPEG"))));
            m_size = QSize();
        }
    } else if (!m_scalable && beyond_limit(stored)) {
        m_problem = too_large(QStringLiteral("الصورة أكبر مما يقرؤه البرنامج من صور %1 (%2 "
                                             "نقطة)؛ احفظها بصيغة %3 أو %4، أو بأبعاد أصغر")
                                  .arg(isolate(kind), dimensions(m_size),
                                       isolate(QStringLiteral("PNG")),
                                       isolate(QStringLiteral("JPEG"))));
        m_size = QSize();
    }
    keeper().keep_header(m_key, *this);
}

QImage PictureFile::read(QSize fit) {
    if (!usable()) return {};
    QSize target = m_size;
    if (m_scalable && !fit.isEmpty()) {
        const QSize covering = m_size.scaled(fit, Qt::KeepAspectRatioByExpanding);
        if (covering.width() < m_size.width()) target = covering;
    }
    const auto found = keeper().image(m_key, capped(target));
    if (found.image) {
        if (found.image->isNull()) m_problem = found.failed;
        return *found.image;
    }
    // A picture kept is decoded at its full size when it is asked larger than it was
    // kept (a height set step by step decodes it once more at most), and one decoded
    // whole anyway is kept so from the start.
    if (found.keeping && (found.smaller || m_whole_bytes > 0)) target = m_size;
    QImage image = decode(capped(target));
    keeper().keep_image(m_key, *this, image, m_problem);
    return image;
}

QSize PictureFile::capped(QSize size) const {
    const double pixels = double(size.width()) * size.height();
    if (!m_scalable || pixels <= double(kMostPicturePixels)) return size;
    const double by = std::sqrt(double(kMostPicturePixels) / pixels);
    return QSize(std::max(1, int(size.width() * by)), std::max(1, int(size.height() * by)));
}

QImage PictureFile::decode(QSize target) {
    QImageReader reader(m_path);
    reader.setAutoTransform(true);
    const ReaderWarnings warnings;
    ++s_decoded;
    QImage image;
    if (m_whole_bytes > 0) {
        const qint64 stored = qint64(m_size.width()) * m_size.height() * m_whole_bytes;
        const RaisedLimit limit(stored / (1024 * 1024) + 1);
        image = reader.read();
        if (!image.isNull()) {
            image.convertTo(eight_bits(image.format()));
            if (image.size() != target)
                image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    } else {
        if (target != m_size) {
            // The reader scales the picture as stored, before turning it.
            const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
            reader.setScaledSize(turned ? target.transposed() : target);
        }
        image = reader.read();
    }
    if (image.isNull()) {
        m_problem = problem_of(reader);
        if (warnings.too_large())
            m_problem = too_large(
                QStringLiteral("الصورة أكبر مما يقرؤه البرنامج (%1 نقطة)؛ احفظها بأبعاد أصغر")
                    .arg(dimensions(m_size)));
    } else if (!warnings.damage().isEmpty()) {
        m_problem = {kDamaged, warnings.damage(), FailureKind::Damaged};
        image = QImage();
    }
    return image;
}

bool PictureFile::check() { return !read(QSize(64, 64)).isNull(); }

void keep_decoded_pictures(qint64 most_bytes) { keeper().set_most(most_bytes); }

qint64 pictures_decoded() { return s_decoded.load(); }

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

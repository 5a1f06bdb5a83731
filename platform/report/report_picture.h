#pragma once
// Reading the pictures a report prints. Qt refuses to decode a picture larger than
// 128 MiB (a 600-dpi scan of a letterhead is larger), so a picture is read at the
// size it prints at when it is larger than that; a smaller one is read as it is.
// Kinds whose reader cannot decode at a smaller size (GIF, BMP) are refused by
// name when too large, with what to do about it.
#include <QImage>
#include <QSize>
#include <QString>

#include "platform/result.h"

namespace tawlex::report {

// The resolution a picture is read for: the PDF writer's and the printer's.
inline constexpr double kPictureDpi = 1200;
// The most pixels a picture is read with, so that even at eight bytes a pixel it
// stays well below Qt's limit.
inline constexpr qint64 kMostPicturePixels = 12'000'000;

// Why a picture cannot be used: the reason for the message line, in Arabic, and
// the reader's own words for a detail line (may be empty).
struct PictureProblem {
    QString reason;
    QString detail;
    FailureKind kind = FailureKind::Damaged;
};

class PictureFile {
public:
    // Looks at the file's kind and size without decoding the picture.
    explicit PictureFile(QString path);

    bool usable() const { return m_problem.reason.isEmpty(); }
    const PictureProblem& problem() const { return m_problem; }
    // The size it shows at, turned as the file says; invalid when not usable.
    QSize size() const { return m_size; }

    // Decodes it, in proportion, at the size that covers `fit` when it is larger than
    // that (its own size otherwise, or when fit is empty), and never past
    // kMostPicturePixels. A null image when it fails; problem() then says why.
    QImage read(QSize fit = {});
    // Whether the whole picture decodes, read at a small size; problem() says why not.
    bool check();

private:
    QString m_path;
    QSize m_size;
    bool m_scalable = false;
    PictureProblem m_problem;
};

// The size in pixels that covers `area` (twips) at kPictureDpi.
QSize print_pixels(const QSizeF& twips);

// "<what> <path>: <reason>.", then the line `after` (when given) and the detail line.
QString picture_message(const QString& what, const QString& path, const PictureProblem& problem,
                        const QString& after);

}  // namespace tawlex::report

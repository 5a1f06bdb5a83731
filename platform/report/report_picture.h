#pragma once
// Reading the pictures a report prints. Qt refuses to decode a picture larger than
// 128 MiB (a 600-dpi scan of a letterhead is larger), so a picture is read at the
// size it prints at when it is larger than that; a smaller one is read as it is.
// Kinds whose reader cannot decode at a smaller size (GIF, BMP) are refused by
// name when too large, with what to do about it. A PNG of 16 bits a colour is
// decoded whole, at eight bytes a pixel, whatever size is asked: it is read with
// Qt's limit raised for that one read, up to kDeepPictureLimitFactor times it.
// A picture the reader decodes only in part (a JPEG cut off, which Qt shows with
// a grey end and reports only to its log) is refused as damaged.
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
// How far Qt's limit is raised for reading a picture of 16 bits a colour whole:
// with Qt's 128 MiB, 512 MiB, about 8,000 points square.
inline constexpr int kDeepPictureLimitFactor = 4;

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
    // While pictures are kept (keep_decoded_pictures), one decoded before at that
    // size or larger is given again.
    QImage read(QSize fit = {});
    // Whether the whole picture decodes, read at a small size; problem() says why not.
    bool check();

private:
    // In proportion, no more than kMostPicturePixels (when it can be read smaller).
    QSize capped(QSize size) const;
    QImage decode(QSize target);

    QString m_path;
    QString m_key;  // the file's path, size and time of change, for the pictures kept
    QSize m_size;
    bool m_scalable = false;
    int m_whole_bytes = 0;  // bytes a pixel when it is decoded whole at its depth; 0: not
    PictureProblem m_problem;
};

// Decoded pictures are kept, up to most_bytes in all, by file (path, size and time of
// change), so that a report laid out again and again (the designer's preview, at
// every edit) does not decode them again; 0 keeps none, as when Tawlex prints.
void keep_decoded_pictures(qint64 most_bytes);
// How many times a picture was decoded in this program, for tests and benchmarks.
qint64 pictures_decoded();

// The size in pixels that covers `area` (twips) at kPictureDpi.
QSize print_pixels(const QSizeF& twips);

// "<what> <path>: <reason>.", then the line `after` (when given) and the detail line.
QString picture_message(const QString& what, const QString& path, const PictureProblem& problem,
                        const QString& after);

}  // namespace tawlex::report

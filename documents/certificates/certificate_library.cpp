/*
 * Finds the certificate picture and text libraries under the data folder's shadat subfolders and
 * checks chosen names before they become paths. It also draws what the choosing screen shows:
 * thumbnails laid out in a strip and a preview of the page with the chosen pictures. The preview's
 * places are in twips and are converted to pixels only when drawn. Overlays are combined with a
 * raster AND, so white parts of a picture leave the frame below them visible. Every picture load
 * here goes through library_file by way of load_choice.
 */
#include "documents/certificates/certificate_library.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <algorithm>

#include "platform/bidi_text.h"
#include "platform/codepage.h"
#include "platform/data_folder.h"
#include "platform/twips.h"

namespace tawlex::certificates {

// Each library maps to a fixed subfolder name. A value outside the enum gives an empty name, which
// leaves the path as shadat/ itself.
QString library_name(Library library) {
    switch (library) {
        case Library::Frame:
            return QStringLiteral("PIC");
        case Library::Basmala:
            return QStringLiteral("basmala");
        case Library::Thanks:
            return QStringLiteral("shker");
        case Library::Logo:
            return QStringLiteral("logo");
        case Library::Verse:
            return QStringLiteral("text");
        case Library::Text:
            return QStringLiteral("temp");
    }
    return {};
}

QString library_folder(Library library) {
    return data_folder::path(QStringLiteral("shadat/") + library_name(library));
}

QStringList library_files(Library library) {
    const QDir dir(library_folder(library));
    if (!dir.exists()) return {};
    // Only files are listed, sorted by name regardless of case. A missing folder gives an empty
    // list, not an error.
    return dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

Result<QString> library_file(Library library, const QString& name) {
    // Names come from the folder's listing; still, nothing but a plain name of
    // that folder becomes a path.
    const bool plain = !name.isEmpty() && name != QLatin1String(".") &&
                       name != QLatin1String("..") && !name.contains(u'/') &&
                       !name.contains(u'\\') && !name.contains(QChar(0));
    // Refused names: empty, "." or "..", any slash or backslash, or an embedded NUL.
    if (!plain) return Result<QString>::fail(QStringLiteral("اسم ملف غير صالح: ") + name);
    const QString path = QDir(library_folder(library)).filePath(name);
    if (!QFileInfo(path).isFile())
        return Result<QString>::fail(QStringLiteral("الملف غير موجود: ") + isolate_path(path));
    return path;
}

bool is_no_picture(const QString& name) {
    // An empty choice, or "00.bmp" in any letter case, means no picture.
    return name.isEmpty() || name.compare(QLatin1String("00.bmp"), Qt::CaseInsensitive) == 0;
}

// The result always holds exactly count lines: extra lines are dropped from the end and short
// files are padded with empty strings. For example, a 3-line file read with count 5 gives its 3
// lines and then two empty ones.
QStringList read_lines(const QString& path, int count) {
    QStringList lines = codepage::split_lines(codepage::read_text_file(path));
    while (lines.size() > count) lines.removeLast();
    while (lines.size() < count) lines << QString();
    return lines;
}

StripLayout layout_strip(int count, int strip_width) {
    StripLayout out;
    // A strip narrower than one cell still shows one column.
    out.columns = std::max(1, strip_width / kThumbPitch);
    int row_top = 20;
    for (int k = 0; k < count; ++k) {
        const int row = k / out.columns;
        const int column = k % out.columns;
        // row_top ends as the top of the last row; with count 0 it stays at 20. Five items in 2
        // columns fill rows 0–2, giving a height of 20 + 2 pitches + kThumbBox + 40.
        row_top = 20 + row * kThumbPitch;
        out.positions << QPoint(10 + column * kThumbPitch, 30 + row * kThumbPitch);
    }
    out.height = row_top + kThumbBox + 40;
    return out;
}

QImage make_thumbnail(const QImage& picture, const QString& caption) {
    QImage box(kThumbBox, kThumbBox, QImage::Format_RGB32);
    box.fill(Qt::white);
    QPainter p(&box);
    if (!picture.isNull() && picture.width() > 0 && picture.height() > 0) {
        constexpr int kLong = kThumbBox - 12;
        QRect target;
        // The longer side is scaled to kLong (box minus 12) and the other side in proportion, at
        // least 1 pixel and centred. A 400x200 picture gets width kLong and height kLong/2,
        // sitting 5 pixels from the left.
        if (picture.width() > picture.height()) {
            const int h = std::max(1, picture.height() * kLong / picture.width());
            target = QRect(5, (kThumbBox - h) / 2, kLong, h);
        } else {
            const int w = std::max(1, picture.width() * kLong / picture.height());
            target = QRect((kThumbBox - w) / 2, 5, w, kLong);
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, picture);
    }
    // The work box's frame: top and left edges, bottom and right 3 pixels inside.
    p.setPen(QColor(171, 171, 171));
    p.drawLine(0, 0, kThumbBox - 1, 0);
    p.drawLine(0, 0, 0, kThumbBox - 1);
    p.drawLine(0, kThumbBox - 4, kThumbBox - 1, kThumbBox - 4);
    p.drawLine(kThumbBox - 4, 0, kThumbBox - 4, kThumbBox - 1);
    p.end();

    // The box is drawn at the top, and the caption starts at kThumbCaptionTop, elided in the
    // middle to fit the box's width.
    QImage out(kThumbBox, kThumbHeight, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter q(&out);
    q.drawImage(0, 0, box);
    QFont font = q.font();
    font.setPixelSize(12);
    q.setFont(font);
    q.setPen(Qt::black);
    const QString shown = QFontMetrics(font).elidedText(caption, Qt::ElideMiddle, kThumbBox);
    q.drawText(QRect(0, kThumbCaptionTop, kThumbBox, kThumbHeight - kThumbCaptionTop),
               Qt::AlignHCenter | Qt::AlignTop, shown);
    return out;
}

// Places are in twips. Basmala and thanks are 2600 wide and centred horizontally, so a canvas
// 16000 twips wide puts them at x 6700; the logo sits at a fixed offset.
QRect basmala_place(int canvas_width) { return QRect((canvas_width - 2600) / 2, 700, 2600, 600); }
QRect thanks_place(int canvas_width) { return QRect((canvas_width - 2600) / 2, 1400, 2600, 800); }
QRect logo_place() { return QRect(1500, 800, 1500, 1500); }

namespace {

QRect to_px(const QRect& twips_rect) {
    return QRect(twips::to_px(twips_rect.x()), twips::to_px(twips_rect.y()),
                 twips::to_px(twips_rect.width()), twips::to_px(twips_rect.height()));
}

QImage load_choice(Library library, const QString& name) {
    if (name.isEmpty()) return {};
    auto path = library_file(library, name);
    if (!path) return {};
    return QImage(*path);
}

}  // namespace

QImage render_preview(QSize size_twips, const PictureChoices& choices) {
    const QSize px(twips::to_px(size_twips.width()), twips::to_px(size_twips.height()));
    // A zero-size page still gets a 1x1 canvas, so the painter always has something to paint on.
    QImage canvas(px.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    const QImage frame = load_choice(Library::Frame, choices.frame);
    // The frame is stretched over the whole canvas, whatever its own proportions.
    if (!frame.isNull()) p.drawImage(canvas.rect(), frame);

    const int width = size_twips.width();
    const struct {
        Library library;
        const QString& name;
        QRect place;
    } overlays[] = {
        {Library::Basmala, choices.basmala, basmala_place(width)},
        {Library::Thanks, choices.thanks, thanks_place(width)},
        {Library::Logo, choices.logo, logo_place()},
    };
    // AND is commutative, so the overlays' order does not change the result where they overlap.
    for (const auto& overlay : overlays) {
        const QImage picture = load_choice(overlay.library, overlay.name);
        // A file that is missing, unreadable or refused by name gives a null image and is skipped.
        if (picture.isNull()) continue;
        // Source AND destination: white leaves what lies below, dark parts print.
        // Transparent parts count as white.
        const QRect place = to_px(overlay.place);
        // Scaling is done on this opaque white image first, because the raster operation works on
        // the pixels as drawn.
        QImage scaled(place.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        scaled.fill(Qt::white);
        {
            QPainter s(&scaled);
            s.setRenderHint(QPainter::SmoothPixmapTransform);
            s.drawImage(scaled.rect(), picture);
        }
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.drawImage(place.topLeft(), scaled);
        // The composition mode is reset so that drawing after the overlays blends normally.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    return canvas;
}

}  // namespace tawlex::certificates

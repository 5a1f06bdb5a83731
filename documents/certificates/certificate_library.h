#pragma once
// The certificate libraries: one folder each under shadat in the data folder,
// found by listing the folder. Also the gallery thumbnails and the preview
// picture, which need no window.
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "platform/result.h"

namespace tawlex::certificates {

enum class Library { Frame, Basmala, Thanks, Logo, Verse, Text };

// The folder's name under shadat: PIC, basmala, shker, logo, text, temp.
QString library_name(Library library);
// The folder's full path (letter case resolved by the data folder).
QString library_folder(Library library);
// The files of the folder by name, as a file list shows them; empty when missing.
QStringList library_files(Library library);
// The full path of one file of the folder. The name must be a plain file name of
// a file that is there; anything else (a path, "..", an empty name) fails.
Result<QString> library_file(Library library, const QString& name);

// "00.bmp" is the libraries' "no picture"; an empty choice is none as well.
bool is_no_picture(const QString& name);

// The first `count` lines of a library text file (Windows-1256 or UTF-8);
// lines the file lacks are empty.
QStringList read_lines(const QString& path, int count);

// Gallery strip geometry, in pixels.
inline constexpr int kThumbBox = 120;         // work box and thumbnail width
inline constexpr int kThumbHeight = 140;      // thumbnail with its caption
inline constexpr int kThumbPitch = 150;       // cell pitch
inline constexpr int kThumbCaptionTop = 123;  // the file name under the picture

struct StripLayout {
    int columns = 1;
    QVector<QPoint> positions;  // top-left of thumbnail 1..n (index 0 = thumbnail 1)
    int height = 0;             // strip height
};
StripLayout layout_strip(int count, int strip_width);

// One thumbnail, 120 x 140: the picture scaled into the framed work box, its
// file name below. A null picture gives the empty framed box.
QImage make_thumbnail(const QImage& picture, const QString& caption);

// What the preview paints, each a file name of its library (empty: none).
struct PictureChoices {
    QString frame, basmala, thanks, logo;
};

// Canvas placements in twips (a canvas of the given width).
QRect basmala_place(int canvas_width);
QRect thanks_place(int canvas_width);
QRect logo_place();

// The preview canvas: white, the frame stretched over it, then basmala, thanks
// phrase and logo ANDed onto what lies below, so their white parts let it show.
// A choice whose file cannot be loaded is left out. `size_twips` is the canvas.
QImage render_preview(QSize size_twips, const PictureChoices& choices);

}  // namespace tawlex::certificates

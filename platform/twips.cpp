/*
 * Places widgets from rectangles given in twips, where each pixel is 15 twips, and keeps each
 * widget's twips rectangle as a widget property. geometry() reads that rectangle back, so later
 * placements can rely on the exact twips values and not on rounded pixels. Under a right-to-left
 * parent, x is mirrored against the parent's width.
 */
#include "twips.h"

#include "fit_text.h"

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace tawlex::twips {
namespace {
const char* const kProperty = "tawlex_twips";
}

// The result is rounded to the nearest pixel: 100 twips is 6.67 px, which becomes 7. from_px gives
// back 105, which is why the exact rectangle is stored as a property.
int to_px(int twips) { return int(std::lround(twips / double(kPerPixel))); }
int from_px(int px) { return px * kPerPixel; }

void place(QWidget* widget, int x, int y, int width, int height) {
    // The rectangle is stored before the geometry is set, so geometry() later returns these exact
    // twips values.
    widget->setProperty(kProperty, QRect(x, y, width, height));
    const int w = to_px(width), h = to_px(height);
    int left = to_px(x);
    const QWidget* parent = widget->parentWidget();
    // Coordinates are measured from the window's leading edge: the right in a
    // right-to-left window.
    if (parent && parent->layoutDirection() == Qt::RightToLeft) {
        const QRect parent_twips = geometry(parent);
        // The parent's stored twips width is used when it was placed or sized here; otherwise its
        // current pixel width.
        const int parent_w = parent_twips.isValid() ? to_px(parent_twips.width()) : parent->width();
        // For example, a parent 6000 twips wide (400 px), with x 150 (10 px) and width 1500 (100
        // px), gives left = 400 − 10 − 100 = 290.
        left = parent_w - to_px(x) - w;
    }
    widget->setGeometry(left, to_px(y), w, h);
}

QRect geometry(const QWidget* widget) {
    const QVariant v = widget->property(kProperty);
    if (v.isValid()) return v.toRect();
    const QRect g = widget->geometry();
    return QRect(from_px(g.x()), from_px(g.y()), from_px(g.width()), from_px(g.height()));
}

void set_client_size(QWidget* widget, int width, int height) {
    widget->setProperty(kProperty, QRect(0, 0, width, height));
    widget->setFixedSize(to_px(width), to_px(height));
    if (widget->isWindow()) fit_window(widget);
}

}  // namespace tawlex::twips

#pragma once
// Places controls from twips rectangles (15 twips = 1 pixel at 96 dpi). In a
// right-to-left window x is measured from the right edge of the parent, as the
// window layouts are written.
#include <QRect>

class QWidget;

namespace tawlex::twips {

inline constexpr int kPerPixel = 15;

int to_px(int twips);
int from_px(int px);

// Sets the widget's geometry from a twips rectangle inside its parent (mirrored
// when the parent lays out right to left) and remembers the twips rectangle.
void place(QWidget* widget, int x, int y, int width, int height);
// The twips rectangle last given to place() (or derived from the geometry).
QRect geometry(const QWidget* widget);
// Sets a window's fixed client size in twips. The window is then kept within the
// screen and its captions fitted to their controls (fit_window).
void set_client_size(QWidget* widget, int width, int height);

}  // namespace tawlex::twips

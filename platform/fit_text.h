#pragma once
// Captions were laid out for the fonts of the machines the windows were drawn on;
// where a wider font would cut a caption off, its font is made smaller until it fits.
class QWidget;

namespace tawlex {

// Shrinks the font of a label or button (by half points, not below min_point_size)
// until its text fits the widget's width. Call after the widget has its size.
void fit_font_to_width(QWidget* widget, double min_point_size = 8);

}  // namespace tawlex

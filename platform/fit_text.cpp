#include "fit_text.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

namespace tawlex {

void fit_font_to_width(QWidget* widget, double min_point_size) {
    QString text;
    int room = widget->width();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        text = label->text();
        room -= 2 * label->margin() + 2 * label->frameWidth();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        text = button->text();
        // Room for the button's bevel and its text margins.
        room -= 2 * widget->style()->pixelMetric(QStyle::PM_ButtonMargin) + 4;
    } else {
        return;
    }
    QFont font = widget->font();
    if (font.pointSizeF() <= 0) return;  // pixel-sized fonts are left as they are
    while (font.pointSizeF() > min_point_size && QFontMetrics(font).horizontalAdvance(text) > room) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    widget->setFont(font);
}

}  // namespace tawlex

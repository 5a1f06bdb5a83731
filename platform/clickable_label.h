#pragma once
// A picture or label the user clicks like a button.
#include <QLabel>
#include <QMouseEvent>
#include <functional>

namespace tawlex {

class ClickableLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> on_click;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && on_click) on_click();
    }
};

}  // namespace tawlex

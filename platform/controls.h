#pragma once
// Controls created inside a window, named and placed from twips in one step.
#include "platform/twips.h"

#include <QLabel>
#include <QPushButton>

namespace tawlex::controls {

// A control of type W inside parent; an empty name leaves it unnamed.
template <class W>
W* add(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* widget = new W(parent);
    if (!name.isEmpty()) widget->setObjectName(name);
    twips::place(widget, x, y, w, h);
    return widget;
}

inline QLabel* add_label(QWidget* parent, const QString& name, const QString& text, int x, int y,
                         int w, int h) {
    auto* label = add<QLabel>(parent, name, x, y, w, h);
    label->setText(text);
    return label;
}

inline QPushButton* add_button(QWidget* parent, const QString& name, const QString& text, int x,
                               int y, int w, int h) {
    auto* button = add<QPushButton>(parent, name, x, y, w, h);
    button->setText(text);
    return button;
}

}  // namespace tawlex::controls

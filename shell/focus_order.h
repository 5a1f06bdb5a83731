#pragma once
// The order Tab moves the focus in, by where the controls lie: rows from top to bottom,
// and within a row from the side a line starts on (the right in a right-to-left
// window). A frame's controls stay together, at the frame's place; hidden controls
// keep their place for when they show.
#include <QList>

class QWidget;

namespace tawlex {

// The controls inside the container that Tab stops at, in that order.
QList<QWidget*> focus_stops_by_place(QWidget* container);

// Makes the window's focus chain run through the container's controls in that order.
void order_focus_by_place(QWidget* container);

// The next (or previous) control of the container that can take the focus now, going
// round from the last to the first; nullptr when none can.
QWidget* next_focus_stop_within(QWidget* container, QWidget* from, bool forward);

}  // namespace tawlex

#include "focus_order.h"

#include <QWidget>
#include <algorithm>

namespace tawlex {
namespace {

// A control Tab stops at itself; what lies inside it (a combo's box, a list's scroll
// bars) is its own business.
bool is_stop(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

bool holds_stops(const QWidget* w) {
    if (is_stop(w)) return true;
    for (const QObject* o : w->children()) {
        const auto* child = qobject_cast<const QWidget*>(o);
        if (child && !child->isWindow() && holds_stops(child)) return true;
    }
    return false;
}

// The parent's children that hold a stop, in reading order. A child belongs to the row
// of the first control above it when its middle lies within that control's height.
QList<QWidget*> blocks_by_place(QWidget* parent) {
    QList<QWidget*> blocks;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && holds_stops(w)) blocks << w;
    }
    const bool rtl = parent->layoutDirection() == Qt::RightToLeft;
    // Where a line starts: the right edge in a right-to-left window.
    const auto before_in_line = [rtl](const QWidget* a, const QWidget* b) {
        return rtl ? a->geometry().right() > b->geometry().right()
                   : a->geometry().left() < b->geometry().left();
    };
    // From the top; of two at one height the one a line starts with opens the row.
    std::stable_sort(blocks.begin(), blocks.end(), [&](const QWidget* a, const QWidget* b) {
        if (a->geometry().top() != b->geometry().top())
            return a->geometry().top() < b->geometry().top();
        return before_in_line(a, b);
    });
    QList<QList<QWidget*>> rows;
    int row_bottom = 0;
    for (QWidget* w : blocks) {
        const QRect g = w->geometry();
        if (rows.isEmpty() || g.center().y() > row_bottom) {
            rows.append({w});
            row_bottom = g.bottom();
        } else {
            rows.last().append(w);
        }
    }
    QList<QWidget*> out;
    for (QList<QWidget*>& row : rows) {
        std::stable_sort(row.begin(), row.end(), before_in_line);
        out += row;
    }
    return out;
}

void collect(QWidget* parent, QList<QWidget*>& out) {
    for (QWidget* w : blocks_by_place(parent)) {
        if (is_stop(w))
            out << w;
        else
            collect(w, out);
    }
}

}  // namespace

QList<QWidget*> focus_stops_by_place(QWidget* container) {
    QList<QWidget*> out;
    if (container) collect(container, out);
    return out;
}

void order_focus_by_place(QWidget* container) {
    const QList<QWidget*> stops = focus_stops_by_place(container);
    for (qsizetype i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}

QWidget* next_focus_stop_within(QWidget* container, QWidget* from, bool forward) {
    QList<QWidget*> stops = focus_stops_by_place(container);
    const QWidget* window = container->window();
    stops.removeIf(
        [window](const QWidget* w) { return !w->isVisibleTo(window) || !w->isEnabled(); });
    if (stops.isEmpty()) return nullptr;
    // The focus may lie on a part of a stop (the box of an editable combo).
    const auto at = std::find_if(stops.begin(), stops.end(), [from](const QWidget* w) {
        return from && (w == from || w->isAncestorOf(from));
    });
    if (at == stops.end()) return forward ? stops.first() : stops.last();
    const qsizetype n = stops.size();
    const qsizetype i = at - stops.begin();
    return stops[(i + (forward ? 1 : n - 1)) % n];
}

}  // namespace tawlex

#include "documents/form44.h"

#include "platform/progress_parts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

namespace tawlex {

void set_topmost(QWidget* window, bool on) {
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    // Changing the flags re-creates the native window hidden and may lose its place.
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->setGeometry(geometry);
    if (visible) window->show();
}

Form44::Form44() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("form44"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    const ProgressParts parts = build_progress_parts(
        this, QStringLiteral(" word الرجاء الانتظار حتى اكتمال عملية التحويل الى "));
    m_label = parts.label;
    m_bar = parts.bar;
    m_bar->setRange(0, 100);
    m_bar->setValue(0);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    set_topmost(this, true);
}

void Form44::show_now() {
    show();
    raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Form44::step() {
    const int before = m_bar->maximum() > 0 ? 100 * m_bar->value() / m_bar->maximum() : 0;
    m_bar->setValue(m_bar->value() + 1);
    const int after = m_bar->maximum() > 0 ? 100 * m_bar->value() / m_bar->maximum() : 0;
    if (after != before && isVisible()) repaint();
}

void Form44::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xE0, 0xE0, 0xE0));
    // The frame shape around the whole window, 5 pixels wide.
    const int w = 5;
    QPen pen(Qt::black, w);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.drawRect(rect().adjusted(w / 2, w / 2, -(w - w / 2), -(w - w / 2)));
}

void Form44::closeEvent(QCloseEvent* event) {
    // Only the export hides it; the user cannot close it.
    if (event->spontaneous()) event->ignore();
}

Form44& form44() {
    // Lives until the program ends, as the exports expect; never deleted.
    static Form44* window = new Form44();
    return *window;
}

}  // namespace tawlex

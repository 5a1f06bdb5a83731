#include "picture_widgets.h"

#include "platform/fit_text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

// Resources of a static library are registered by hand.
static void init_shell_icons() { Q_INIT_RESOURCE(shell_icons); }

namespace tawlex {

QIcon shell_icon(const QString& name) {
    static const bool ready = (init_shell_icons(), true);
    (void)ready;
    return QIcon(QStringLiteral(":/shell/icons/%1.svg").arg(name));
}

void draw_focus_frame(QPainter& painter, const QWidget* control) {
    constexpr int kWidth = 3;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(control->palette().color(QPalette::Highlight), kWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen's middle runs kWidth / 2 inside the edge, so the whole line shows.
    painter.drawRect(QRectF(control->rect()).adjusted(kWidth / 2.0, kWidth / 2.0,
                                                      -kWidth / 2.0, -kWidth / 2.0));
    painter.restore();
}

ImageControl::ImageControl(const QString& icon_name, QWidget* parent)
    : QLabel(parent), m_icon(shell_icon(icon_name)) {
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    // By Tab only: a click acts without leaving a frame behind.
    setFocusPolicy(Qt::TabFocus);
}

void ImageControl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!event->isAutoRepeat()) emit clicked();
            event->accept();
            return;
        default:
            QLabel::keyPressEvent(event);
    }
}

void ImageControl::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter p(this);
    draw_focus_frame(p, this);
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    const bool was_pressed = m_pressed;
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (was_pressed && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        emit clicked();
    }
}

void ImageControl::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    render();
}

void ImageControl::render() {
    if (m_icon.isNull() || size().isEmpty()) return;
    setPixmap(m_icon.pixmap(size()));
}

PictureButton::PictureButton(const QString& caption, const QString& icon_name, QWidget* parent)
    : PictureButton(caption, shell_icon(icon_name), parent) {}

PictureButton::PictureButton(const QString& caption, const QIcon& icon, QWidget* parent)
    : QPushButton(caption, parent) {
    // Its caption wraps under the picture by its own drawing.
    set_draws_own_caption(this);
    setIcon(icon);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButtonBevel, opt);

    // The caption takes the lines it needs; the picture fills what is left above it.
    const QRect area = rect().adjusted(6, 6, -6, -6);
    const QString caption_text = text().simplified();
    const int flags = Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap;
    const QRect needed = p.fontMetrics().boundingRect(area, flags, caption_text);
    const int side = std::max(16, std::min(area.width(), area.height() - needed.height() - 6));
    const QRect picture(area.center().x() - side / 2, area.top(), side, side);
    icon().paint(&p, picture, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    p.drawText(area, flags, caption_text);
    // The style's own focus line is one faint pixel on a button this big.
    if (hasFocus()) draw_focus_frame(p, this);
}

}  // namespace tawlex

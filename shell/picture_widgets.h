#pragma once
// The main window's pictures: image controls that answer clicks, and the buttons
// with a picture above a wrapped caption.
#include <QIcon>
#include <QLabel>
#include <QPushButton>

class QPainter;

namespace tawlex {

// A picture from the shell's icons (":/shell/icons/<name>.svg").
QIcon shell_icon(const QString& name);

// The frame around a control that has the keyboard's focus: thick enough to be seen
// from a step back, in the palette's highlight colour.
void draw_focus_frame(QPainter& painter, const QWidget* control);

// A stretched picture that is clicked like a button; Tab stops at it, and Space or
// Enter press it. Disabled (or inside a disabled frame) it takes no clicks and no focus.
class ImageControl : public QLabel {
    Q_OBJECT
public:
    ImageControl(const QString& icon_name, QWidget* parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QIcon m_icon;
    bool m_pressed = false;
};

// A button with its picture on top and its caption below it, wrapped over several
// lines (the main menu's buttons, Labelor's buttons with a picture).
class PictureButton : public QPushButton {
    Q_OBJECT
public:
    // A picture of the shell's icons.
    PictureButton(const QString& caption, const QString& icon_name, QWidget* parent);
    PictureButton(const QString& caption, const QIcon& icon, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tawlex

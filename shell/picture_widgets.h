#pragma once
// The main window's pictures: image controls that answer clicks, and the buttons
// with a picture above a wrapped caption.
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace tawlex {

// A picture from the shell's icons (":/shell/icons/<name>.svg").
QIcon shell_icon(const QString& name);

// A stretched picture that is clicked like a button. Disabled (or inside a disabled
// frame) it takes no clicks.
class ImageControl : public QLabel {
    Q_OBJECT
public:
    ImageControl(const QString& icon_name, QWidget* parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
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

#pragma once
// The progress window of the Word exports: a small borderless window that stays
// above every other window while a document is built. It is created by its first
// showing and only hidden between uses, so its bar keeps the last maximum.
#include <QWidget>

class QLabel;
class QProgressBar;

namespace tawlex {

// Puts the window into the topmost band (on) or back among the others, without
// moving or resizing it.
void set_topmost(QWidget* window, bool on);

class Form44 : public QWidget {
    Q_OBJECT
public:
    QProgressBar* ProgressBar1() const { return m_bar; }

    // Shows the window modeless and lets it paint before the work starts.
    void show_now();
    // Adds one to the bar; repaints only when the shown percentage changes, so a
    // long run is not slowed down by painting.
    void step();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend Form44& form44();
    Form44();
    QLabel* m_label;
    QProgressBar* m_bar;
};

// The one progress window, created on first use.
Form44& form44();

}  // namespace tawlex

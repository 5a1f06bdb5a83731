#pragma once
// What a press of the print button shows while its runs go: the wait cursor, and
// for more than one run a small note of how far they have come, so a run of every
// class (a dozen jobs or more sent to the printer with no window of their own)
// is not taken for a program that does nothing.
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace tawlex {

class PrintProgressNote : public QWidget {
    Q_OBJECT
public:
    explicit PrintProgressNote(QWidget* owner);
    // Run `run` of `total` is about to start.
    void show_run(int run, int total);

private:
    QLabel* m_label;
    QProgressBar* m_bar;
};

// For the life of one press: the wait cursor from its first run on, the note from
// the first run of a press with more than one; both gone when it ends.
class PrintProgress {
public:
    explicit PrintProgress(QWidget* owner) : m_owner(owner) {}
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    void operator()(int run, int total);

private:
    QWidget* m_owner;
    bool m_cursor = false;
    QPointer<PrintProgressNote> m_note;
};

}  // namespace tawlex

/*
 * Shows progress for one press of the print button. PrintProgress is called before each run: the
 * first call sets the wait cursor, and the first call with two or more runs creates a
 * PrintProgressNote, a frameless tool window centred on the owner's window. The destructor closes
 * the note and restores the cursor only if it set it, so one PrintProgress must outlive every run
 * of the press.
 */
#include "printing/print_progress.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QProgressBar>

#include "platform/progress_parts.h"

namespace tawlex {

PrintProgressNote::PrintProgressNote(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("PrintProgress"));
    // Closing deletes the note, and the QPointer in PrintProgress then reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(grey);
    const ProgressParts parts = build_progress_parts(this, QString());
    m_label = parts.label;
    m_bar = parts.bar;

    // Over the middle of the window that printed.
    if (owner) {
        QRect r = rect();
        r.moveCenter(owner->window()->frameGeometry().center());
        move(r.topLeft());
    }
}

void PrintProgressNote::show_run(int run, int total) {
    m_label->setText(QStringLiteral("جاري الطباعة: التقرير %1 من %2").arg(run).arg(total));
    m_bar->setRange(0, total);
    // The bar shows runs already finished: run 3 of 5 sets the bar to 2 of 5.
    m_bar->setValue(run - 1);
    if (!isVisible()) show();
    raise();
    // Painted now: the run that follows holds the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

PrintProgress::~PrintProgress() {
    if (m_note) m_note->close();
    if (m_cursor) QApplication::restoreOverrideCursor();
}

void PrintProgress::operator()(int run, int total) {
    if (!m_cursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
    // A single run gets only the wait cursor, no note.
    if (total < 2) return;
    if (!m_note) m_note = new PrintProgressNote(m_owner);
    m_note->show_run(run, total);
}

}  // namespace tawlex

#include "printing/evaluation/evaluation_menu.h"

#include <QPointer>

#include "printing/evaluation/form111.h"
#include "printing/evaluation/skills_database.h"

namespace tawlex {

namespace {
QPointer<Form111> g_form111;
}  // namespace

Form111* show_evaluation_sheet(QWidget* owner) {
    if (!g_form111) {
        // A failure to create the file shows up as the window's missing-file message.
        evaluation::ensure_mharah_database();
        g_form111 = new Form111(owner);
        g_form111->setAttribute(Qt::WA_DeleteOnClose);
    }
    g_form111->show();
    g_form111->raise();
    g_form111->activateWindow();
    return g_form111.data();
}

Form111* open_evaluation_sheet() { return g_form111.data(); }

}  // namespace tawlex

#include "printing/evaluation/evaluation_menu.h"

#include <QPointer>

#include "platform/single_window.h"
#include "printing/evaluation/form111.h"
#include "printing/evaluation/skills_database.h"

namespace tawlex {

namespace {
QPointer<Form111> g_form111;
}  // namespace

Form111* show_evaluation_sheet(QWidget* owner) {
    return show_single(g_form111, [owner] {
        // A failure to create the file shows up as the window's missing-file message.
        evaluation::ensure_mharah_database();
        return new Form111(owner);
    });
}

Form111* open_evaluation_sheet() { return g_form111.data(); }

}  // namespace tawlex

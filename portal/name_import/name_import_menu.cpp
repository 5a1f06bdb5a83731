#include "portal/name_import/name_import_menu.h"

#include <QLineEdit>
#include <QPointer>

#include "portal/name_import/form2.h"

namespace tawlex {
namespace {

QPointer<Form2> g_form2;

}  // namespace

Form2* show_name_import_window(const Form1Parts& parts) {
    if (!g_form2) {
        NameImportContext context;
        QPointer<QLineEdit> school_box = parts.Text1;
        context.current_school = [school_box] {
            return school_box ? school_box->text() : QString();
        };
        // Modeless and owned by the main window, so it closes with it.
        g_form2 = new Form2(std::move(context), parts.Form1);
        g_form2->setAttribute(Qt::WA_DeleteOnClose);
    }
    g_form2->show();
    g_form2->raise();
    g_form2->activateWindow();
    return g_form2.data();
}

Form2* open_name_import_window() { return g_form2.data(); }

}  // namespace tawlex

#include "portal/name_import/name_import_menu.h"

#include <QPointer>

#include "platform/single_window.h"
#include "portal/name_import/form2.h"

namespace tawlex {
namespace {

QPointer<Form2> g_form2;

}  // namespace

Form2* show_name_import_window(const Form1Parts& parts) {
    return show_single(g_form2, [&] {
        NameImportContext context;
        context.current_school = current_school_reader(parts);
        // Modeless and owned by the main window, so it closes with it.
        return new Form2(std::move(context), parts.Form1);
    });
}

Form2* open_name_import_window() { return g_form2.data(); }

}  // namespace tawlex

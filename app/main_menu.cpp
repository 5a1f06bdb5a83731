#include "app/main_menu.h"

#include "documents/certificates/certificates_menu.h"
#include "documents/printer_list/printer_list_menu.h"
#include "documents/word_list_menu.h"
#include "portal/followup/followup_menu.h"
#include "portal/name_import/name_import_menu.h"
#include "portal/portal_panel.h"
#include "printing/evaluation/evaluation_menu.h"
#include "printing/groups/groups_menu.h"
#include "printing/print_area.h"
#include "shell/form1.h"
#include "shell/picture_widgets.h"

#include <functional>

namespace tawlex {
namespace {

void on_icon(Form1& form, const char* name, std::function<void()> open) {
    auto* icon = form.findChild<ImageControl*>(QString::fromLatin1(name));
    if (icon) QObject::connect(icon, &ImageControl::clicked, &form, std::move(open));
}

}  // namespace

void connect_main_menu(Form1& form, PortalPanel& portal) {
    const Form1Parts& parts = form.parts();
    connect_word_list_buttons(parts);       // Command4, Command22
    connect_followup_button(parts);         // Command15
    connect_groups_button(parts);           // Command16
    on_icon(form, "Image12", [parts] { show_name_import_window(parts); });
    on_icon(form, "Image11", [&form] { show_evaluation_sheet(&form); });
    on_icon(form, "Image8", [parts] { show_certificates_window(parts); });
    on_icon(form, "Image7", [parts] { printer_list::open_mosmm2(parts); });
    on_icon(form, "Image10", [parts] { printer_list::open_mosmm1(parts); });
    // A run over every student's details ends with the class list rebuilt.
    portal.set_comboz([&form] { form.print_area()->comboz(); });
    // The portal panel lies over the menu column as the settings panel does.
    form.cover_menu_column(form.findChild<QWidget*>(QStringLiteral("Frame7")));
}

}  // namespace tawlex

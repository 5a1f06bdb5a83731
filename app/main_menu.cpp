#include "app/main_menu.h"

#include "documents/certificates/certificates_menu.h"
#include "documents/certificates/sh_window.h"
#include "documents/list_window.h"
#include "documents/printer_list/printer_list_window.h"
#include "documents/printer_list/printer_list_menu.h"
#include "documents/word_list_menu.h"
#include "portal/followup/followup_menu.h"
#include "portal/followup/kdmat.h"
#include "portal/name_import/name_import_menu.h"
#include "portal/portal_panel.h"
#include "printing/evaluation/evaluation_menu.h"
#include "printing/evaluation/form111.h"
#include "printing/groups/groups_menu.h"
#include "printing/groups/groups_window.h"
#include "printing/print_area.h"
#include "shell/form1.h"
#include "shell/picture_widgets.h"
#include "shell/stages.h"

#include <functional>

namespace tawlex {
namespace {

void on_icon(Form1& form, const char* name, std::function<void()> open) {
    auto* icon = form.findChild<ImageControl*>(QString::fromLatin1(name));
    if (icon) QObject::connect(icon, &ImageControl::clicked, &form, std::move(open));
}

// Every window left open follows a switch of stage or school: none of them holds work
// that a reload would lose (a typed follow-up record stays), and each lists the new
// school's grades, classes and people under its name. The name import window reads
// the school at each transfer and lists only its source file: it has nothing to follow.
void follow_school_switch() {
    if (ListWindow* w = open_export_window()) w->follow_school_switch();
    if (ListWindow* w = open_export2_window()) w->follow_school_switch();
    if (Kdmat* w = open_followup_window()) w->follow_school_switch();
    if (Form6* w = open_groups_window()) w->follow_school_switch();
    if (ShWindow* w = open_certificates_window()) w->follow_school_switch();
    if (Form111* w = open_evaluation_sheet()) {
        const Stage* stage = current_stage();
        w->follow_stage(stage ? stage->grade_names : QStringList());
    }
    for (printer_list::PrinterListWindow* w :
         {printer_list::open_mosmm1_window(), printer_list::open_mosmm2_window()}) {
        if (w) w->follow_school_switch();
    }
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
    QObject::connect(&form, &Form1::school_switched, &form, [] { follow_school_switch(); });
    // The portal panel lies over the menu column as the settings panel does.
    form.cover_menu_column(form.findChild<QWidget*>(QStringLiteral("Frame7")));
}

}  // namespace tawlex

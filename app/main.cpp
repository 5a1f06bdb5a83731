// Tawlex: the data folder is made ready, then the main window starts the program.
#include "app/main_menu.h"
#include "hijri/conversion.h"
#include "hijri/date_functions.h"
#include "hijri/date_text.h"
#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/dialogs.h"
#include "platform/mixer/mixer.h"
#include "platform/qt_arabic.h"
#include "platform/report/report_control.h"
#include "platform/schema.h"
#include "portal/portal_panel.h"
#include "shell/form1.h"
#include "shell/installation.h"
#include "shell/stages.h"

#include <QApplication>

namespace {

int end_with(const QString& message) {
    tawlex::msgbox(message, tawlex::Buttons::Ok, tawlex::Icon::Critical, QStringLiteral("تحذير"));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setLayoutDirection(Qt::RightToLeft);
    tawlex::load_qt_arabic();
    QString error;
    QStringList not_copied;
    if (!tawlex::data_folder::ensure_seeded(&error, &not_copied)) return end_with(error);
    if (!not_copied.isEmpty()) {
        // The program works without them; the user should know which are missing.
        tawlex::msgbox(tawlex::installation::not_copied_message(not_copied), tawlex::Buttons::Ok,
                       tawlex::Icon::Exclamation, QStringLiteral("تنبيه"));
    }
    if (auto s = tawlex::schema::ensure_databases(); !s.ok()) {
        // Nothing half made is left: the next start creates them again.
        return end_with(QStringLiteral("لا يمكن تشغيل البرنامج: تعذر انشاء قاعدتي البيانات %1 و %2\n%3")
                            .arg(tawlex::isolate_path(tawlex::data_folder::tevos_mdb()),
                                 tawlex::isolate_path(tawlex::data_folder::tevos2_mdb()),
                                 s.error()));
    }

    // Reports print today's date in the Hijri calendar.
    tawlex::report::engine_options().today_text = [] {
        const auto h = tawlex::hijri::table_hijri_of_day(tawlex::hijri::today());
        return h ? tawlex::hijri::dmy_text(h->day, h->month, h->year) : QString();
    };

    int rc = 1;
    {
        tawlex::Form1 form;
        tawlex::PortalPanel portal(form.parts());
        tawlex::connect_main_menu(form, portal);
        if (form.Form_Load()) {
            // Closing the main window ends the program, whatever else is open.
            QObject::connect(&form, &tawlex::Form1::closed, &app, &QApplication::quit);
            form.show();
            rc = app.exec();
        }
    }
    // A portal run interrupted by the end of the program must not leave the sound off.
    tawlex::mixer::restore_muted_lines();
    tawlex::mixer::close_mixer();
    return rc;
}

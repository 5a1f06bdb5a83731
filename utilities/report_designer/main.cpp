// The report designer: started by Tawlex with one report file's full path, or with
// none for a new report, and the sort its print runs with.
#include <QApplication>

#include "designer_window.h"
#include "hijri/conversion.h"
#include "hijri/date_functions.h"
#include "hijri/date_text.h"
#include "platform/dialogs.h"
#include "platform/qt_arabic.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setLayoutDirection(Qt::RightToLeft);
    tawlex::load_qt_arabic();
    tawlex::designer::DesignerWindow window;
    // The preview prints today's date in the Hijri calendar, as Tawlex does.
    window.preview_source().options().today_text = [] {
        const auto h = tawlex::hijri::table_hijri_of_day(tawlex::hijri::today());
        return h ? tawlex::hijri::dmy_text(h->day, h->month, h->year) : QString();
    };
    // "--sort=<field>": the sort of the print that started it, for the preview.
    QString path;
    for (const QString& argument : app.arguments().mid(1)) {
        if (argument.startsWith(QLatin1String("--sort=")))
            window.set_print_sort(argument.mid(7));
        else if (path.isEmpty())
            path = argument;
    }
    if (!path.isEmpty()) {
        if (auto opened = window.open_file(path); !opened.ok()) {
            tawlex::msgbox(
                QStringLiteral("تعذر فتح التقرير في محرر التقارير\n%1").arg(opened.error()),
                tawlex::Buttons::Ok, tawlex::Icon::Exclamation, QStringLiteral("محرر التقارير"));
            return 1;
        }
    }
    window.showMaximized();
    window.raise();
    window.activateWindow();
    return app.exec();
}

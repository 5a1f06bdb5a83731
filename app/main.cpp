#include "platform/data_folder.h"
#include "platform/dialogs.h"
#include "platform/schema.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setLayoutDirection(Qt::RightToLeft);
    QString error;
    if (!tawlex::data_folder::ensure_seeded(&error)) {
        tawlex::msgbox(error, tawlex::Buttons::Ok, tawlex::Icon::Critical, "تحذير");
        return 1;
    }
    if (auto s = tawlex::schema::ensure_databases(); !s.ok()) {
        tawlex::msgbox(s.error(), tawlex::Buttons::Ok, tawlex::Icon::Critical, "تحذير");
        return 1;
    }
    QWidget window;
    window.setWindowTitle("Tawlex");
    window.show();
    return app.exec();
}

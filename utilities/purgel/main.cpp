/*
 * Runs Purgel as a program of its own: it calls load_qt_arabic, shows the form and runs the event
 * loop.
 */
#include <QApplication>

#include "purgel_form.h"
#include "platform/qt_arabic.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tawlex::load_qt_arabic();
    tawlex::purgel::PurgelForm form;
    form.show();
    return app.exec();
}

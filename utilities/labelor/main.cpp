/*
 * Runs Labelor as a program of its own: it calls load_qt_arabic, shows the form and runs the event
 * loop.
 */
#include <QApplication>

#include "labelor_form.h"
#include "platform/qt_arabic.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tawlex::load_qt_arabic();
    tawlex::labelor::LabelorForm form;
    form.show();
    return app.exec();
}

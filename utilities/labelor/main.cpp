#include <QApplication>

#include "labelor_form.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tawlex::labelor::LabelorForm form;
    form.show();
    return app.exec();
}

#include <QApplication>

#include "purgel_form.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tawlex::purgel::PurgelForm form;
    form.show();
    return app.exec();
}

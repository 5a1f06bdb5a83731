#include "documents/certificates/certificates_menu.h"

#include <QLineEdit>
#include <QPointer>

#include "documents/certificates/sh_window.h"

namespace tawlex {

namespace {
QPointer<ShWindow> g_sh;
}  // namespace

ShWindow* show_certificates_window(const Form1Parts& parts) {
    if (!g_sh) {
        ShContext context;
        QPointer<QLineEdit> school_box = parts.Text1;
        context.current_school = [school_box] {
            return school_box ? school_box->text() : QString();
        };
        g_sh = new ShWindow(context, parts.Form1);
        g_sh->setAttribute(Qt::WA_DeleteOnClose);
    }
    g_sh->show();
    g_sh->raise();
    g_sh->activateWindow();
    return g_sh.data();
}

ShWindow* open_certificates_window() { return g_sh.data(); }

}  // namespace tawlex

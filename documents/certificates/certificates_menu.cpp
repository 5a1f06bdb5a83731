#include "documents/certificates/certificates_menu.h"

#include <QPointer>

#include "documents/certificates/sh_window.h"

namespace tawlex {

namespace {
QPointer<ShWindow> g_sh;
}  // namespace

ShWindow* show_certificates_window(const Form1Parts& parts) {
    if (!g_sh) {
        ShContext context;
        context.current_school = current_school_reader(parts);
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

/*
 * Keeps the one certificate designer in a guarded pointer that Qt clears when the window is
 * destroyed; the lambda builds a new one that reads the current school.
 */
#include "documents/certificates/certificates_menu.h"

#include <QPointer>

#include "documents/certificates/sh_window.h"
#include "platform/single_window.h"

namespace tawlex {

namespace {
QPointer<ShWindow> g_sh;
}  // namespace

ShWindow* show_certificates_window(const Form1Parts& parts) {
    return show_single(g_sh, [&] {
        ShContext context;
        context.current_school = current_school_reader(parts);
        return new ShWindow(context, parts.Form1);
    });
}

ShWindow* open_certificates_window() { return g_sh.data(); }

}  // namespace tawlex

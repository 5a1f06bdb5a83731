/*
 * Opens the two printer list designers. Each designer is held in a QPointer, which turns null when
 * its window is destroyed. Each opener hands show_single that pointer and a factory for a new
 * window. The factory gives the window only the current school reader from the main window's
 * parts, with the main form as parent.
 */
#include "documents/printer_list/printer_list_menu.h"

#include <QPointer>

#include "documents/printer_list/printer_list_window.h"
#include "platform/single_window.h"

namespace tawlex::printer_list {

namespace {

QPointer<Mosmm1Window> g_mosmm1;
QPointer<Mosmm2Window> g_mosmm2;

ListWindowContext context_of(const Form1Parts& parts) {
    ListWindowContext context;
    context.current_school = current_school_reader(parts);
    return context;
}

}  // namespace

PrinterListWindow* open_mosmm2(const Form1Parts& parts) {
    return show_single(g_mosmm2, [&] { return new Mosmm2Window(context_of(parts), parts.Form1); });
}

PrinterListWindow* open_mosmm1(const Form1Parts& parts) {
    return show_single(g_mosmm1, [&] { return new Mosmm1Window(context_of(parts), parts.Form1); });
}

// Null once the designer's window has been destroyed, because QPointer clears itself then.
PrinterListWindow* open_mosmm1_window() { return g_mosmm1.data(); }
PrinterListWindow* open_mosmm2_window() { return g_mosmm2.data(); }

}  // namespace tawlex::printer_list

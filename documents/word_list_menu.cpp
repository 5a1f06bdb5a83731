/*
 * Connects the main form's two list buttons to one window each. Each press goes through
 * show_single with a guarded pointer, and the factory lambda only builds a new window when needed.
 * The open_ accessors return that window, or nullptr once it is gone.
 */
#include "documents/word_list_menu.h"

#include <QPointer>
#include <QPushButton>

#include "documents/list_window.h"
#include "platform/single_window.h"

namespace tawlex {

namespace {

// A QPointer becomes null when its window is destroyed, so a later press builds a new one.
QPointer<ExportWindow> g_export;
QPointer<Export2Window> g_export2;

}  // namespace

void connect_word_list_buttons(const Form1Parts& parts) {
    ListWindowContext context;
    context.current_school = current_school_reader(parts);
    QPointer<QWidget> owner = parts.Form1;

    // A button missing from the parts is simply left unconnected.
    if (parts.Command4) {
        QObject::connect(parts.Command4, &QPushButton::clicked, parts.Command4, [context, owner] {
            show_single(g_export, [&] { return new ExportWindow(context, owner.data()); });
        });
    }
    if (parts.Command22) {
        QObject::connect(parts.Command22, &QPushButton::clicked, parts.Command22, [context, owner] {
            show_single(g_export2, [&] { return new Export2Window(context, owner.data()); });
        });
    }
}

ListWindow* open_export_window() { return g_export.data(); }
ListWindow* open_export2_window() { return g_export2.data(); }

}  // namespace tawlex

#include "printing/groups/groups_menu.h"

#include <QPointer>
#include <QPushButton>

#include "printing/groups/groups_window.h"

namespace tawlex {

namespace {

QPointer<Form6> g_form6;

void show_groups(const GroupsContext& context, QWidget* owner) {
    if (!g_form6) {
        // A group database that cannot be opened was reported; no window then.
        Form6* window = Form6::create(context, owner);
        if (!window) return;
        window->setAttribute(Qt::WA_DeleteOnClose);
        g_form6 = window;
    }
    g_form6->show();
    g_form6->raise();
    g_form6->activateWindow();
}

}  // namespace

void connect_groups_button(const Form1Parts& parts) {
    if (!parts.Command16) return;
    GroupsContext context;
    context.current_school = current_school_reader(parts);
    QPointer<QWidget> owner = parts.Form1;
    QObject::connect(parts.Command16, &QPushButton::clicked, parts.Command16,
                     [context, owner] { show_groups(context, owner.data()); });
}

Form6* open_groups_window() { return g_form6.data(); }

}  // namespace tawlex

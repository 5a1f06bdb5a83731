#include "printing/groups/groups_menu.h"

#include <QPointer>
#include <QPushButton>

#include "platform/single_window.h"
#include "printing/groups/groups_window.h"

namespace tawlex {

namespace {

QPointer<Form6> g_form6;

}  // namespace

void connect_groups_button(const Form1Parts& parts) {
    if (!parts.Command16) return;
    GroupsContext context;
    context.current_school = current_school_reader(parts);
    QPointer<QWidget> owner = parts.Form1;
    QObject::connect(parts.Command16, &QPushButton::clicked, parts.Command16, [context, owner] {
        // A group database that cannot be opened was reported; no window then.
        show_single(g_form6, [&] { return Form6::create(context, owner.data()); });
    });
}

Form6* open_groups_window() { return g_form6.data(); }

}  // namespace tawlex

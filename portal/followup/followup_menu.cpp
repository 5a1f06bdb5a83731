/*
 * Connects the main menu's follow-up button to one shared window. The window is held in a guarded
 * pointer that turns null once it is destroyed, so the next press builds a new window.
 */
#include "portal/followup/followup_menu.h"

#include <QPointer>
#include <QPushButton>

#include "platform/single_window.h"
#include "portal/followup/kdmat.h"

namespace tawlex {

namespace {

QPointer<Kdmat> g_kdmat;

}  // namespace

void connect_followup_button(const Form1Parts& parts) {
    if (!parts.Command15) return;
    KdmatContext context;
    context.current_school = current_school_reader(parts);
    QPointer<QWidget> owner = parts.Form1;
    QObject::connect(parts.Command15, &QPushButton::clicked, parts.Command15, [context, owner] {
        show_single(g_kdmat, [&] { return new Kdmat(context, owner.data()); });
    });
}

Kdmat* open_followup_window() { return g_kdmat.data(); }

}  // namespace tawlex

#include "portal/followup/followup_menu.h"

#include <QLineEdit>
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
    QPointer<QLineEdit> school_box = parts.Text1;
    context.current_school = [school_box] { return school_box ? school_box->text() : QString(); };
    QPointer<QWidget> owner = parts.Form1;
    QObject::connect(parts.Command15, &QPushButton::clicked, parts.Command15, [context, owner] {
        show_single(g_kdmat, [&] { return new Kdmat(context, owner.data()); });
    });
}

Kdmat* open_followup_window() { return g_kdmat.data(); }

}  // namespace tawlex

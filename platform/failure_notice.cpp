#include "platform/failure_notice.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/dialogs.h"

namespace tawlex {
namespace {

QString& shown_this_action() {
    static QString shown;
    return shown;
}

}  // namespace

void show_failure_once(const Status& failure, const QString& title) {
    // Told apart by their sentence: the detail line names each read's own statement.
    const QString sentence = failure.error().section(QLatin1Char('\n'), 0, 0);
    if (failure.ok() || sentence == shown_this_action()) return;
    msgbox(failure.error(), Buttons::Ok, Icon::Exclamation, title);
    // Set once the box is closed: its own event loop must not end the action.
    shown_this_action() = sentence;
    if (QCoreApplication::instance()) {
        QTimer::singleShot(0, QCoreApplication::instance(), [] { shown_this_action().clear(); });
    }
}

QStringList listed_or_shown(const Result<QStringList>& list, const QString& title) {
    if (list.ok()) return *list;
    show_failure_once(list.status(), title);
    return {};
}

}  // namespace tawlex

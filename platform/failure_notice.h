#pragma once
// A failed read shown to the user once for one action: the several lists one click
// fills from a damaged or busy table all fail alike, and one message says so.
#include <QString>
#include <QStringList>

#include "platform/result.h"

namespace tawlex {

// Shows the failure in a message box unless the same failure was shown during the same
// action (before the program went back to waiting for the user).
void show_failure_once(const Status& failure, const QString& title = QStringLiteral("تنبيه"));

// The list read, or an empty list once its failure has been shown.
QStringList listed_or_shown(const Result<QStringList>& list,
                            const QString& title = QStringLiteral("تنبيه"));

}  // namespace tawlex

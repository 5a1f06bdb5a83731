/*
 * Asks whether to try a busy step again by adding a question under its message and showing Retry
 * and Cancel; only the Retry answer gives true.
 */
#include "platform/busy_retry.h"

#include "platform/dialogs.h"

namespace tawlex {

bool offer_retry(const QString& message, const QString& title) {
    return msgbox(message + QStringLiteral("\n\nهل تريد اعادة المحاولة الآن؟"),
                  Buttons::RetryCancel, Icon::Exclamation, title) == Answer::Retry;
}

}  // namespace tawlex

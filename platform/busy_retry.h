#pragma once
// A database or file another program holds is healthy and only busy: the user is
// told so and may try the step again once the other program has let go.
#include <QString>

#include "platform/result.h"

namespace tawlex {

// Shows a busy failure with Retry and Cancel; true when the user chose to try again.
bool offer_retry(const QString& message, const QString& title);

// Runs a step (returning a Status or a Result) until it does not fail busy or the user
// gives up. A busy failure the user gave up on has been shown already: the caller
// shows any other failure, not that one.
template <class Step>
auto retry_while_busy(Step step, const QString& title) -> decltype(step()) {
    for (;;) {
        auto result = step();
        if (!result.busy() || !offer_retry(result.error(), title)) return result;
    }
}

}  // namespace tawlex

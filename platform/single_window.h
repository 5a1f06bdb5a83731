#pragma once
// Windows are single instances: showing one that does not exist creates it (its
// load handling runs once); showing one that exists brings it to the front as it
// was; a window the user closed is destroyed and created afresh next time.
#include <QPointer>
#include <QWidget>

namespace tawlex {

// make() gives the new window, or nullptr when there can be none (it has told the
// user why); nothing is shown then and the next call tries again.
template <class Window, class Make>
Window* show_single(QPointer<Window>& slot, Make&& make) {
    if (!slot) {
        slot = make();
        if (!slot) return nullptr;
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot.data();
}

}  // namespace tawlex

#include "bounded_wait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace tawlex {

bool BoundedWait::until(const std::function<bool()>& done, const std::function<void()>& step) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (step) step();
        if (done()) return true;
        if (clock.elapsed() >= m_bound.count()) return false;
        // A short sleep in the event loop, so a long wait does not spin.
        QEventLoop tick;
        QTimer::singleShot(m_tick_length, &tick, &QEventLoop::quit);
        m_tick = &tick;
        tick.exec();
        m_tick = nullptr;
    }
}

void BoundedWait::wake() {
    if (m_tick) m_tick->quit();
}

}  // namespace tawlex

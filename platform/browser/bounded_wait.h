#pragma once
// The one way the browser layer and the portal wait: window events run (the
// page's answers and load notifications, the user's clicks, the stop button)
// until a condition holds or a bound passes.
#include <chrono>
#include <functional>

class QEventLoop;

namespace tawlex {

class BoundedWait {
public:
    // The window events of one tick run between two tests of the condition.
    static constexpr std::chrono::milliseconds kTick{5};

    explicit BoundedWait(std::chrono::milliseconds bound, std::chrono::milliseconds tick = kTick)
        : m_bound(bound), m_tick_length(tick) {}
    BoundedWait(const BoundedWait&) = delete;
    BoundedWait& operator=(const BoundedWait&) = delete;

    // Runs `step` (when given) and tests `done`, again after every tick, until
    // `done` holds: true. False when the bound passed first.
    bool until(const std::function<bool()>& done, const std::function<void()>& step = {});
    // Ends the present tick at once: what `done` tests has changed.
    void wake();

private:
    std::chrono::milliseconds m_bound;
    std::chrono::milliseconds m_tick_length;
    QEventLoop* m_tick = nullptr;
};

}  // namespace tawlex

#pragma once
// The waits that let a portal page finish before the next step. Each processes
// window events while it waits, so the browser's notifications and the user's
// clicks are handled inside it; each gives up at the browser's wait bound with
// a failure the operation reports.
#include <QDateTime>
#include <QObject>
#include <chrono>
#include <functional>

#include "platform/result.h"

namespace tawlex {

class BoundedWait;
class WebBrowser;

class PortalWaits : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit PortalWaits(WebBrowser* browser, QObject* parent = nullptr);

    // The page-loaded flag: set by every download-complete notification, cleared
    // by taker1. It stays set when no wait consumes it.
    bool loaded() const { return m_loaded; }
    void set_loaded(bool loaded) { m_loaded = loaded; }

    // Until a load has completed; then clears the flag.
    Status taker1();
    // While the browser is busy (returns at once when it is not).
    Status taker2();
    // For n seconds by the clock.
    Status Delay(double seconds);
    // Events twice, then the test; again while the browser is busy.
    Status settle_busy();
    // Events twice, then the test; again until the page is complete; then
    // settle_busy.
    Status settle_ready();

    // The clock Delay reads (the present date and time unless a test sets
    // another).
    void set_clock(Clock clock);

private:
    // Runs `step` and tests `done` until it holds or the browser's bound (and
    // `extra`) passes.
    Status wait(const std::function<void()>& step, const std::function<bool()>& done,
                std::chrono::milliseconds extra = std::chrono::milliseconds(0));
    static void process_events();

    WebBrowser* m_browser;
    bool m_loaded = false;
    Clock m_clock;
    BoundedWait* m_waiting = nullptr;
};

// The message of a wait that reached its bound.
QString wait_bound_message(int seconds);

}  // namespace tawlex

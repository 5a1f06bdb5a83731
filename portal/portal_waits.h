#pragma once
// The waits that let a portal page finish before the next step. Each processes
// window events while it waits, so the browser's notifications and the user's
// clicks are handled inside it; each gives up at the browser's wait bound with
// a failure the operation reports.
//
// A wait on the portal that lasts (past a few seconds) says so while it waits,
// and ends at once when the stop check asks it to; a wait that ends without its
// page gives that page's load up.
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

    // From how long a wait on the portal counts as long (default 5 s).
    void set_long_wait(std::chrono::milliseconds after) { m_long_wait = after; }
    // Asked while a wait is long: true ends it with a Stopped failure.
    void set_stop_check(std::function<bool()> stop_requested) {
        m_stop_requested = std::move(stop_requested);
    }
    // Tests the stop check of the wait now running at once.
    void wake();

signals:
    // A wait on the portal has lasted `seconds` (whole seconds, once each), from
    // the moment it became long.
    void long_wait(int seconds);
    // The long wait ended, however it ended.
    void long_wait_ended();

private:
    enum class Watch { Portal, Clock };
    // Runs `step` and tests `done` until it holds or the browser's bound (and
    // `extra`) passes; a wait on the portal is also told and stopped when long.
    Status wait(const std::function<void()>& step, const std::function<bool()>& done,
                Watch watch = Watch::Portal,
                std::chrono::milliseconds extra = std::chrono::milliseconds(0));
    static void process_events();

    WebBrowser* m_browser;
    bool m_loaded = false;
    Clock m_clock;
    BoundedWait* m_waiting = nullptr;
    std::chrono::milliseconds m_long_wait{5000};
    std::function<bool()> m_stop_requested;
};

// The message of a wait that reached its bound of `seconds`: the portal did not
// answer in time.
QString wait_bound_message(int seconds);

}  // namespace tawlex

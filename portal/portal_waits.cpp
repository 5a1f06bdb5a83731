#include "portal_waits.h"

#include <QCoreApplication>
#include <utility>

#include "platform/browser/bounded_wait.h"
#include "platform/browser/web_browser.h"

namespace tawlex {

QString wait_bound_message(int seconds) {
    return QStringLiteral("لم تكتمل صفحة نور خلال %1 ثانية").arg(seconds);
}

PortalWaits::PortalWaits(WebBrowser* browser, QObject* parent)
    : QObject(parent), m_browser(browser), m_clock([] { return QDateTime::currentDateTime(); }) {
    connect(browser, &WebBrowser::download_complete, this, [this](bool) {
        m_loaded = true;
        // A load that ended is what every wait here looks for.
        if (m_waiting) m_waiting->wake();
    });
}

void PortalWaits::set_clock(Clock clock) { m_clock = std::move(clock); }

void PortalWaits::process_events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

Status PortalWaits::wait(const std::function<void()>& step, const std::function<bool()>& done,
                         std::chrono::milliseconds extra) {
    const auto bound = m_browser->wait_bound() + extra;
    BoundedWait wait(bound);
    // A handler that runs inside this wait may wait itself.
    BoundedWait* const outer = std::exchange(m_waiting, &wait);
    const bool done_in_time = wait.until(done, step);
    m_waiting = outer;
    if (done_in_time) return Status();
    return Status::fail(wait_bound_message(int((bound.count() + 999) / 1000)));
}

Status PortalWaits::taker1() {
    Status s = m_loaded ? Status() : wait({}, [this] { return m_loaded; });
    if (s) m_loaded = false;
    return s;
}

Status PortalWaits::taker2() {
    if (!m_browser->busy()) return Status();
    return wait({}, [this] { return !m_browser->busy(); });
}

Status PortalWaits::Delay(double seconds) {
    const qint64 ms = qint64(seconds * 1000.0);
    const QDateTime target = m_clock().addMSecs(ms);
    const auto passed = [this, target] { return !(target > m_clock()); };
    if (passed()) return Status();
    // Bounded too, in case the clock stands still.
    return wait([] { process_events(); }, passed, std::chrono::milliseconds(qMax<qint64>(0, ms)));
}

Status PortalWaits::settle_busy() {
    return wait(
        [] {
            process_events();
            process_events();
        },
        [this] { return !m_browser->busy(); });
}

Status PortalWaits::settle_ready() {
    Status s = wait(
        [] {
            process_events();
            process_events();
        },
        [this] { return m_browser->ready_state() == WebBrowser::Complete; });
    if (!s) return s;
    return settle_busy();
}

}  // namespace tawlex

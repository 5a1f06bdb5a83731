#include "portal_waits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "platform/browser/web_browser.h"

namespace tawlex {

QString wait_bound_message(int seconds) {
    return QStringLiteral("لم تكتمل صفحة نور خلال %1 ثانية").arg(seconds);
}

PortalWaits::PortalWaits(WebBrowser* browser, QObject* parent)
    : QObject(parent), m_browser(browser), m_clock([] { return QDateTime::currentDateTime(); }) {
    connect(browser, &WebBrowser::download_complete, this, [this](bool) { m_loaded = true; });
}

void PortalWaits::set_clock(Clock clock) { m_clock = std::move(clock); }

void PortalWaits::process_events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void PortalWaits::pause() {
    // A short sleep in the event loop, so a long wait does not spin.
    QEventLoop tick;
    QTimer::singleShot(5, &tick, &QEventLoop::quit);
    tick.exec();
}

Status PortalWaits::wait(const std::function<void()>& step, const std::function<bool()>& done,
                         std::chrono::milliseconds extra) {
    const auto bound = m_browser->wait_bound() + extra;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        step();
        if (done()) return Status();
        if (clock.elapsed() >= bound.count())
            return Status::fail(wait_bound_message(int((bound.count() + 999) / 1000)));
        pause();
    }
}

Status PortalWaits::taker1() {
    Status s = m_loaded ? Status() : wait([] {}, [this] { return m_loaded; });
    if (s) m_loaded = false;
    return s;
}

Status PortalWaits::taker2() {
    if (!m_browser->busy()) return Status();
    return wait([] {}, [this] { return !m_browser->busy(); });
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

/*
 * Blocks the caller while a portal page loads or a delay passes, processing window events so
 * browser notifications still arrive. Every public wait goes through wait(), which drives a
 * BoundedWait with a step and a done test, bounded by the browser's wait bound. The
 * download-complete handler sets the shared loaded flag and wakes whichever BoundedWait m_waiting
 * points at; nested waits save and restore that pointer. A portal wait that passes the long-wait
 * threshold emits long_wait at most once per whole second and asks the stop check. A portal wait
 * that fails cancels its page load and clears the flag.
 */
#include "portal_waits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <utility>

#include "platform/bidi_text.h"
#include "platform/browser/bounded_wait.h"
#include "platform/browser/web_browser.h"

namespace tawlex {

// The seconds go through isolate before they are placed in the message.
QString wait_bound_message(int seconds) {
    return QStringLiteral(
               "لم يرد موقع نور في الوقت المحدد: انتظر البرنامج صفحته %1 ثانية ولم "
               "تكتمل، فقد يكون الموقع مشغولا او متوقفا او الاتصال بطيئا. أعد "
               "المحاولة بعد قليل.")
        .arg(isolate(QString::number(seconds)));
}

PortalWaits::PortalWaits(WebBrowser* browser, QObject* parent)
    : QObject(parent), m_browser(browser), m_clock([] { return QDateTime::currentDateTime(); }) {
    // The bool argument is ignored, so every completed download sets the flag. A load that ends
    // while no wait runs is still seen by the next taker1.
    connect(browser, &WebBrowser::download_complete, this, [this](bool) {
        m_loaded = true;
        // A load that ended is what every wait here looks for.
        wake();
    });
}

void PortalWaits::set_clock(Clock clock) { m_clock = std::move(clock); }

// Only the innermost running wait is woken; with no wait running this does nothing.
void PortalWaits::wake() {
    if (m_waiting) m_waiting->wake();
}

void PortalWaits::process_events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

Status PortalWaits::wait(const std::function<void()>& step, const std::function<bool()>& done,
                         Watch watch, std::chrono::milliseconds extra) {
    // The browser's bound is read on each call, so a change to it applies to the next wait. extra
    // lets Delay wait longer than its own length.
    const auto bound = m_browser->wait_bound() + extra;
    BoundedWait wait(bound);
    QElapsedTimer clock;
    clock.start();
    int told = -1;  // the seconds last told of a long wait
    bool stopped = false;
    const auto done_or_stopped = [&] {
        if (done()) return true;
        // Below the threshold only done is tested: with the 5 s default, a portal wait at 4.9 s
        // neither reports nor checks for a stop.
        if (watch != Watch::Portal || clock.elapsed() < m_long_wait.count()) return false;
        const int seconds = int(clock.elapsed() / 1000);
        // At 5.2 s and again at 5.7 s seconds is 5 both times, so only the first of the two emits.
        if (seconds != told) {
            told = seconds;
            emit long_wait(seconds);
        }
        // With no stop check set, the wait is never stopped.
        stopped = m_stop_requested && m_stop_requested();
        return stopped;
    };
    // A handler that runs inside this wait may wait itself.
    BoundedWait* const outer = std::exchange(m_waiting, &wait);
    // m_waiting is restored after until returns, so an outer wait can be woken again once a nested
    // one ends.
    const bool ended = wait.until(done_or_stopped, step);
    m_waiting = outer;
    // long_wait_ended follows only when long_wait was emitted, whether the wait succeeded, was
    // stopped or timed out.
    if (told >= 0) emit long_wait_ended();
    if (ended && !stopped) return Status();
    if (watch == Watch::Portal) {
        // The page waited for is given up: coming later, it would pass for the
        // page of a later wait.
        m_browser->stop_loading();
        m_loaded = false;
    }
    if (stopped) {
        return Status::fail(QStringLiteral("توقف انتظار صفحة نور بطلب المستخدم."),
                            FailureKind::Stopped);
    }
    // The bound is rounded up to whole seconds: 30001 ms reads as 31.
    return Status::fail(wait_bound_message(int((bound.count() + 999) / 1000)),
                        FailureKind::TimedOut);
}

Status PortalWaits::taker1() {
    // A flag that is already set is consumed without waiting. Success clears it either way, so one
    // load is never taken twice.
    Status s = m_loaded ? Status() : wait({}, [this] { return m_loaded; });
    if (s) m_loaded = false;
    return s;
}

Status PortalWaits::taker2() {
    if (!m_browser->busy()) return Status();
    return wait({}, [this] { return !m_browser->busy(); });
}

Status PortalWaits::Delay(double seconds) {
    // Fractions of a millisecond are truncated: 0.0015 s becomes 1 ms.
    const qint64 ms = qint64(seconds * 1000.0);
    const QDateTime target = m_clock().addMSecs(ms);
    const auto passed = [this, target] { return !(target > m_clock()); };
    // A target already reached, as with zero or negative seconds, returns without processing any
    // events.
    if (passed()) return Status();
    // Bounded too, in case the clock stands still.
    return wait([] { process_events(); }, passed, Watch::Clock,
                std::chrono::milliseconds(qMax<qint64>(0, ms)));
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
    // A failed or stopped ready wait is returned as it is, without the busy wait.
    if (!s) return s;
    return settle_busy();
}

}  // namespace tawlex

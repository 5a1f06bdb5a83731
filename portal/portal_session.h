#pragma once
// What the portal's runs share: the embedded browser with its waits, the one
// portal operation that may run at a time, the wave-out line and the stop
// request of a bulk run.
//
// The wave-out line is muted only while an operation runs, so it is never left
// muted when one ends, however it ends.
//
// A stop request reaches a bulk run's wait on the portal once that wait is long
// (the portal is not answering), and ends it at once.
#include <QObject>
#include <chrono>
#include <functional>

#include "platform/result.h"

namespace tawlex {

class PortalWaits;
class WebBrowser;

class PortalSession : public QObject {
    Q_OBJECT
public:
    explicit PortalSession(QObject* parent = nullptr);
    ~PortalSession() override;

    // The browser is made by the first opening of the portal; nothing of the
    // portal runs before.
    void attach(WebBrowser* browser);
    WebBrowser* browser() const { return m_browser; }
    PortalWaits& waits() const { return *m_waits; }
    // The bound of every wait on the portal (default 60 s).
    void set_wait_bound(std::chrono::milliseconds bound);
    std::chrono::milliseconds wait_bound() const { return m_wait_bound; }
    // From how long a wait on the portal is long: it is told, and a stop ends it
    // (default 5 s).
    void set_long_wait(std::chrono::milliseconds after);

    // The one portal operation: while it lives no other starts; when it ends
    // the wave-out line is switched on again.
    class Operation {
    public:
        explicit Operation(PortalSession& session);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;
        // False when another operation runs, or there is no browser yet.
        explicit operator bool() const { return m_active; }

    private:
        PortalSession& m_session;
        bool m_active = false;
    };
    // Runs `body` as the one operation, with the wave-out line muted; false
    // when it could not start.
    bool run(const std::function<void()>& body);
    // True while an operation waits on the portal.
    bool running() const { return m_running; }

    // The wave-out line and the page's own sound.
    void set_wave_out_muted(bool muted);

    // The postback of a script text as the portal code writes it, and the wait
    // for the page it loads (taker1).
    Status postback(const QString& script_text);

    // A failed step on the portal's pages in the user's words, the failure's own
    // text on a detail line: the portal could not be reached when the browser's
    // last page did not load (its error page is shown, which has none of the
    // portal's elements); otherwise the page was not the one expected. A wait
    // that ran out (the portal did not answer in time) or was stopped is told as
    // it is, and a success stays one.
    Status page_fault(const Status& status) const;

    // Set to 1 by the stop button, read and reset by a bulk run.
    int stop_flag() const { return m_stop_flag; }
    void set_stop_flag(int value);
    // While a bulk run lives, a stop request also ends its long waits.
    class StoppableRun {
    public:
        explicit StoppableRun(PortalSession& session) : m_session(session) {
            m_session.m_stoppable = true;
        }
        ~StoppableRun() { m_session.m_stoppable = false; }
        StoppableRun(const StoppableRun&) = delete;
        StoppableRun& operator=(const StoppableRun&) = delete;

    private:
        PortalSession& m_session;
    };

signals:
    void running_changed(bool running);
    // A wait on the portal has lasted `seconds` (past the long-wait mark); and
    // ended.
    void long_wait(int seconds);
    void long_wait_ended();

private:
    WebBrowser* m_browser = nullptr;
    PortalWaits* m_waits = nullptr;
    std::chrono::milliseconds m_wait_bound{60000};
    std::chrono::milliseconds m_long_wait{5000};
    bool m_running = false;
    bool m_stoppable = false;
    int m_stop_flag = 0;
};

}  // namespace tawlex

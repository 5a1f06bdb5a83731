/*
 * Shares one browser and its waits among the portal's runs and lets only one operation run at a
 * time. attach must come first: until then no Operation starts, and the wait settings are only
 * stored. An Operation marks the session running and, when it ends, unmutes the wave-out line that
 * run muted. page_fault turns a failed step into the user's message.
 */
#include "portal_session.h"

#include "platform/browser/web_browser.h"
#include "platform/mixer/mixer.h"
#include "portal/portal_texts.h"
#include "portal/portal_waits.h"

namespace tawlex {

PortalSession::PortalSession(QObject* parent) : QObject(parent) {}

PortalSession::~PortalSession() = default;

void PortalSession::attach(WebBrowser* browser) {
    m_browser = browser;
    m_browser->set_wait_bound(m_wait_bound);
    m_waits = new PortalWaits(m_browser, this);
    m_waits->set_long_wait(m_long_wait);
    // A stop ends a wait only inside a StoppableRun and only while the flag is exactly 1.
    m_waits->set_stop_check([this] { return m_stoppable && m_stop_flag == 1; });
    connect(m_waits, &PortalWaits::long_wait, this, &PortalSession::long_wait);
    connect(m_waits, &PortalWaits::long_wait_ended, this, &PortalSession::long_wait_ended);
}

void PortalSession::set_long_wait(std::chrono::milliseconds after) {
    m_long_wait = after;
    if (m_waits) m_waits->set_long_wait(after);
}

void PortalSession::set_stop_flag(int value) {
    m_stop_flag = value;
    // Waking on 1 lets a waiting run see the stop at once; a reset to 0 wakes nothing.
    if (m_waits && value == 1) m_waits->wake();
}

void PortalSession::set_wait_bound(std::chrono::milliseconds bound) {
    m_wait_bound = bound;
    if (m_browser) m_browser->set_wait_bound(bound);
}

PortalSession::Operation::Operation(PortalSession& session) : m_session(session) {
    // A refused Operation stays inactive, so its destructor leaves the running operation's state
    // and mute alone.
    if (session.m_running || !session.m_browser) return;
    m_active = true;
    session.m_running = true;
    emit session.running_changed(true);
}

PortalSession::Operation::~Operation() {
    if (!m_active) return;
    // This also runs when body throws, so the line is never left muted.
    m_session.set_wave_out_muted(false);
    m_session.m_running = false;
    emit m_session.running_changed(false);
}

bool PortalSession::run(const std::function<void()>& body) {
    Operation op(*this);
    if (!op) return false;
    // Muting only after the guard succeeds keeps a refused run from muting.
    set_wave_out_muted(true);
    body();
    return true;
}

void PortalSession::set_wave_out_muted(bool muted) {
    mixer::set_mixer_control_abs(mixer::wave_out_mute_slot, muted ? -1 : 0);
    if (m_browser) m_browser->set_audio_muted(muted);
}

Status PortalSession::page_fault(const Status& status) const {
    using namespace portal_texts;
    if (status) return status;
    // A wait that ran out or was stopped says so in the user's words already.
    if (status.kind() == FailureKind::TimedOut || status.kind() == FailureKind::Stopped)
        return status;
    // A load error outranks the status's own text, since the error page has none of the portal's
    // elements.
    if (m_browser && !m_browser->last_load_error().isEmpty()) {
        return Status::fail(kPortalUnreachable + kCrLf + detail_line(m_browser->last_load_error()));
    }
    return Status::fail(kPageNotAsExpected + kCrLf + detail_line(status.error()));
}

Status PortalSession::postback(const QString& script_text) {
    if (Status s = m_browser->run_postback_script(script_text); !s) return s;
    return m_waits->taker1();
}

}  // namespace tawlex

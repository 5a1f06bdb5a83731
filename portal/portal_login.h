#pragma once
// The portal's login page and the school's profile: loading the page with its
// captcha, logging in with the account of the settings, and finding, picking
// and remembering the director profile the program works with.
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/result.h"

namespace tawlex {

class PortalSession;
class PortalView;

// How a login ended: the portal took it (its page after a good login is
// shown), refused it (the browser is back on the login page), or went to a
// page the settings cannot judge the login by (the user was told).
enum class LoginOutcome { LoggedIn, Refused, OtherPage };

// What the user is told when the page after a login is neither the login page
// nor the settings' page after a good login (useweb2, empty or another
// address): the address shown, and what to type where.
QString other_page_message(const QString& shown, const QString& expected);

class PortalLogin {
public:
    PortalLogin(PortalSession& session, PortalView& view) : m_session(session), m_view(view) {}

    // Loads the login page (useweb1) with the wave-out line muted; without an
    // address there is no page to wait for.
    Status open_login_page();
    // Whether the browser shows the login page: its address is useweb1 exactly.
    bool on_login_page() const;
    // Loads the login page again, for a new captcha; a page that did not come
    // is the portal not reached.
    Status reload_captcha();
    // Logs in with the account of the settings and the captcha the user typed
    // (read when the page takes it), then takes the stage's stored profile or
    // probes the account's profiles.
    Result<LoginOutcome> login(const std::function<QString()>& typed_captcha);
    // Lists the account's director profiles, switching to each in turn.
    Status probe_profiles();
    // Switches to a listed profile and offers to keep it as the stage's.
    Status pick_profile(const QString& item_text);
    QString profile_num() const { return m_profile_num; }

private:
    // The login form filled and sent, the page after it checked, the profile taken.
    Result<LoginOutcome> submit_login(const std::function<QString()>& typed_captcha,
                                      const QString& name, const QString& password);
    // Switches through the profiles and lists the director ones.
    Status list_profiles();
    Status switch_profile(const QString& digit);
    Status take_profile_label();

    PortalSession& m_session;
    PortalView& m_view;
    QString m_profile_num;
};

}  // namespace tawlex

#include "portal_login.h"

#include "platform/browser/web_browser.h"
#include "platform/collation.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "portal/portal_session.h"
#include "portal/portal_texts.h"
#include "portal/portal_view.h"
#include "portal/portal_waits.h"
#include "portal/profile_list.h"
#include "shell/stages.h"

namespace tawlex {

namespace {

using namespace portal_texts;

const QString kProfileLabel = QStringLiteral("ctl00_lblUserInfo");

// The profile key (master1..master4) of the current stage; empty for no stage.
QString stage_profile_key() {
    const Stage* stage = current_stage();
    return stage ? profile_key(stage->number) : QString();
}

}  // namespace

QString other_page_message(const QString& shown, const QString& expected) {
    // An address on a line of its own, whole and in its own order, where the
    // box's lines start.
    const auto address = [](const QString& url) { return QChar(0x200F) + isolate(url); };
    const QString field = QStringLiteral("«صفحة البرنامج»");
    QStringList lines;
    if (expected.isEmpty()) {
        lines << QStringLiteral(
                     "لم يعرف البرنامج هل نجح الدخول الى نور: خانة %1 في قائمة "
                     "الاعدادات فارغة، وفيها يكتب العنوان الذي يعرضه نور بعد الدخول "
                     "الصحيح.")
                     .arg(field)
              << QStringLiteral("يعرض نور الان بعد الدخول هذا العنوان:") << address(shown);
    } else {
        lines << QStringLiteral(
                     "لم يعرض نور بعد الدخول العنوان الذي في خانة %1 من قائمة "
                     "الاعدادات، فلم يعرف البرنامج هل نجح الدخول.")
                     .arg(field)
              << QStringLiteral("يعرض نور الان:") << address(shown)
              << QStringLiteral("وفي خانة %1:").arg(field) << address(expected);
    }
    lines << QStringLiteral(
                 "اذا كانت الصفحة المعروضة صفحة نور بعد الدخول الصحيح فاكتب عنوانها في "
                 "%1 واضغط «حفظ»، ثم اضغط «سحب الاسماء من نور» وادخل من جديد.")
                 .arg(field);
    return lines.join(kCrLf);
}

Status PortalLogin::open_login_page() {
    const QString useweb1 = settings::read(QStringLiteral("useweb1"));
    m_session.set_wave_out_muted(true);
    // Without an address there is no page to wait for.
    Status s;
    if (!useweb1.isEmpty()) {
        WebBrowser& browser = *m_session.browser();
        browser.refresh();
        browser.navigate(useweb1);
        m_view.set_page_loading(true);
        s = m_session.waits().taker1();
        if (s) s = m_session.waits().taker2();
    }
    m_view.set_page_loading(false);
    // The captcha view waits for the user: no load is left to wait on.
    if (s) m_session.waits().set_loaded(false);
    return m_session.page_fault(s);
}

bool PortalLogin::on_login_page() const {
    const QString useweb1 = settings::read(QStringLiteral("useweb1"));
    return !useweb1.isEmpty() && m_session.browser() &&
           m_session.browser()->location_url() == useweb1;
}

Status PortalLogin::reload_captcha() {
    m_session.set_wave_out_muted(true);
    m_session.waits().set_loaded(false);
    m_view.set_page_loading(true);
    WebBrowser& browser = *m_session.browser();
    browser.refresh();
    Status s = m_session.waits().taker1();
    m_view.set_page_loading(false);
    // The engine's error page came in place of the login page: no captcha to show.
    if (s && !browser.last_load_error().isEmpty()) s = Status::fail(browser.last_load_error());
    return m_session.page_fault(s);
}

Result<LoginOutcome> PortalLogin::login(const std::function<QString()>& typed_captcha) {
    WebBrowser& browser = *m_session.browser();
    const QString name = settings::read(QStringLiteral("name"));
    const QString password = settings::read(QStringLiteral("password"));
    m_session.set_wave_out_muted(true);
    browser.set_silent(true);
    // The engine's error page shows where the login page should be: no portal.
    if (!browser.last_load_error().isEmpty())
        return m_session.page_fault(Status::fail(browser.last_load_error()));
    // The password goes only to a page served over https or from this machine.
    if (!browser.is_secure_or_loopback()) {
        return Status::fail(
            QStringLiteral("لم ترسل كلمة المرور: صفحة الدخول المعروضة ليست صفحة آمنة (https)"));
    }
    const Result<LoginOutcome> done = submit_login(typed_captcha, name, password);
    if (!done) return m_session.page_fault(done.status());
    return done;
}

Result<LoginOutcome> PortalLogin::submit_login(const std::function<QString()>& typed_captcha,
                                               const QString& name, const QString& password) {
    WebBrowser& browser = *m_session.browser();
    PortalWaits& waits = m_session.waits();
    const QString useweb1 = settings::read(QStringLiteral("useweb1"));
    const QString useweb2 = settings::read(QStringLiteral("useweb2"));
    if (Status s = browser.set_field_value(QStringLiteral("tbPublic"), name); !s) return s;
    if (Status s = browser.set_field_value(QStringLiteral("tbPrivate"), password); !s) return s;
    if (Status s = browser.set_field_value(QStringLiteral("tbCaptcha"), typed_captcha()); !s)
        return s;
    if (Status s = browser.click_element(QStringLiteral("ibtnLogin")); !s) return s;
    if (Status s = waits.taker1(); !s) return s;

    const QString shown = browser.location_url();
    const bool good = !useweb2.isEmpty() && shown == useweb2;
    if (!good && !useweb1.isEmpty() && shown == useweb1) {
        m_session.set_wave_out_muted(false);
        beep();
        m_view.captcha_refused();
        // The refused login's page load was the one just waited for: wait only for
        // a load still under way, and leave no stale notification for the next try.
        Status s = waits.taker2();
        waits.set_loaded(false);
        if (!s) return s;
        return LoginOutcome::Refused;
    }
    if (!good) {
        // No page came: the portal was not reached.
        if (!browser.last_load_error().isEmpty()) return Status::fail(browser.last_load_error());
        // Another page: the settings cannot tell whether it is the one after a good
        // login. Its address is what the user may need to type.
        m_session.set_wave_out_muted(false);
        msgbox(other_page_message(shown, useweb2), Buttons::Ok, Icon::Exclamation, kTitleCaution);
        return LoginOutcome::OtherPage;
    }

    const QString key = stage_profile_key();
    const QString profile = key.isEmpty() ? QString() : settings::read(key);
    if (Status s = waits.taker2(); !s) return s;
    // A stored number that is not one digit 0 to 8 is no profile number.
    if (!is_profile_digit(profile)) {
        if (Status s = list_profiles(); !s) return s;
    } else {
        if (Status s = switch_profile(profile); !s) return s;
        if (Status s = waits.taker1(); !s) return s;
        if (Status s = take_profile_label(); !s) return s;
    }
    if (Status s = m_session.postback(kHomePage); !s) return s;
    if (Status s = waits.taker2(); !s) return s;
    return LoginOutcome::LoggedIn;
}

Status PortalLogin::switch_profile(const QString& digit) {
    auto switch_postback = user_switch_postback(digit);
    if (!switch_postback) return switch_postback.status();
    return m_session.browser()->portal_postback(*switch_postback);
}

Status PortalLogin::take_profile_label() {
    auto label = m_session.browser()->inner_text(kProfileLabel);
    if (!label) return label.status();
    m_view.set_window_title(*label);
    return Status();
}

Status PortalLogin::probe_profiles() { return m_session.page_fault(list_profiles()); }

Status PortalLogin::list_profiles() {
    m_view.profile_probe_started();
    // The list is usable again however the probe ends.
    struct Enable {
        PortalView& view;
        ~Enable() { view.profile_probe_ended(); }
    } enable{m_view};

    PortalWaits& waits = m_session.waits();
    if (Status s = waits.settle_ready(); !s) return s;
    m_view.set_bar_maximum(PortalView::Bar::Profiles, 8);
    // The list as shown: in the program's Arabic order.
    QStringList listed;
    for (int n = 0; n <= 8; ++n) {
        if (Status s = switch_profile(QString::number(n)); !s) return s;
        if (Status s = waits.settle_ready(); !s) return s;
        auto label = m_session.browser()->inner_text(kProfileLabel);
        if (!label) return label.status();
        if (is_director_label(*label)) {
            const QString short_label = short_profile_label(*label);
            const QString last = listed.isEmpty() ? QString() : listed.last();
            if (last.endsWith(short_label)) {
                // The switch left the profile as it was: no more profiles.
                m_view.set_bar_value(PortalView::Bar::Profiles, 8);
                break;
            }
            const QString item = profile_item(n, short_label);
            int row = int(listed.size());
            while (row > 0 && arabic_compare(listed.at(row - 1), item) > 0) --row;
            listed.insert(row, item);
            m_view.insert_profile(row, item);
        }
        m_view.set_bar_value(PortalView::Bar::Profiles, n);
    }
    return Status();
}

Status PortalLogin::pick_profile(const QString& item_text) {
    const QString digit = item_text.left(1);
    if (!is_profile_digit(digit)) return Status();
    m_profile_num = digit;
    Status s = switch_profile(m_profile_num);
    if (s) s = m_session.waits().settle_busy();
    if (s) s = take_profile_label();
    if (!s) return m_session.page_fault(s);
    m_view.close_profiles();
    m_session.set_wave_out_muted(false);
    const Answer answer =
        msgbox(QStringLiteral("اضغط نعم في اذا كنت تريد  من البرنامج ان  يجعل هذا "
                              "المستخدم افتراضي ويمكنك "
                              "تغير رايك فيما بعد في بالضغط علي زر قائمة المستخدمين") +
                   kCrLf,
               Buttons::OkCancel, Icon::None, kTitleWarning);
    if (answer == Answer::Ok) {
        const QString key = stage_profile_key();
        if (!key.isEmpty()) settings::write(key, m_profile_num);
    }
    return Status();
}

}  // namespace tawlex

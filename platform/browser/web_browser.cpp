#include "web_browser.h"

#include <QChildEvent>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "platform/browser/bounded_wait.h"
#include "platform/browser/browser_module.h"
#include "platform/dialogs.h"

namespace tawlex {

namespace {

// An address inside the engine's words (a message's detail line): it reads left to
// right from its scheme, also where a message breaks it over two lines.
QString isolated_address(const QUrl& url) { return QChar(0x2066) + url.toString() + QChar(0x2069); }

}  // namespace

Status browser_engine_startable(bool root, bool sandbox_switch_set, const QString& chromium_flags) {
    if (!root || sandbox_switch_set) return Status();
    if (chromium_flags.simplified()
            .split(QLatin1Char(' '))
            .contains(QStringLiteral("--no-sandbox")))
        return Status();
    return Status::fail(
        QStringLiteral("لا يعمل المتصفح المدمج لصفحات نور عند تشغيل Tawlex بصلاحيات المدير (root) "
                       "الا اذا عطلت حمايته (sandbox) بالمتغير:\nQTWEBENGINE_DISABLE_SANDBOX=1\n"
                       "شغل Tawlex كمستخدم عادي: ادخل الى الجهاز بحساب غير root وشغل البرنامج منه "
                       "دون sudo."));
}

Status browser_engine_startable() {
#ifdef Q_OS_UNIX
    const bool root = ::geteuid() == 0;
#else
    const bool root = false;
#endif
    // Qt switches the sandbox off when the variable is set, whatever its value.
    return browser_engine_startable(root, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
                                    qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"));
}

Result<std::unique_ptr<WebBrowser>> WebBrowser::create(QWidget* parent) {
    auto factory = browser_module::load();
    if (!factory) return factory.status();
    return create_on(*factory, parent);
}

std::unique_ptr<WebBrowser> WebBrowser::create_on(BrowserEngineFactory factory, QWidget* parent) {
    return std::unique_ptr<WebBrowser>(new WebBrowser(factory, parent));
}

WebBrowser::WebBrowser(BrowserEngineFactory factory, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WebBrowser1"));
    m_engine.reset(factory(this, this));
    QWidget* view = m_engine->view();
    view->setGeometry(rect());
    setFocusProxy(view);
    // The page is drawn by widgets the engine puts inside its view (and replaces
    // on some loads); the user's clicks land on them.
    watch_widget(view);
}

WebBrowser::~WebBrowser() {
    // The engine's view is a child of this widget: it goes while the browser is whole.
    m_engine.reset();
}

void WebBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_engine->view()->setGeometry(rect());
}

void WebBrowser::watch_widget(QObject* object) {
    if (!object->isWidgetType()) return;
    object->installEventFilter(this);
    for (QObject* child : object->children()) watch_widget(child);
}

void WebBrowser::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (event->added()) watch_widget(event->child());
}

bool WebBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        watch_widget(static_cast<QChildEvent*>(event)->child());
    } else if (event->type() == QEvent::MouseButtonPress) {
        // Reported once the click has reached the page, so a handler that moves
        // the focus elsewhere is not undone by the click itself.
        QMetaObject::invokeMethod(this, &WebBrowser::got_focus, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void WebBrowser::navigate(const QString& address) {
    const QUrl url = QUrl::fromUserInput(address);
    if (url.isValid()) mark_navigation_requested();
    m_engine->load(url);
}

void WebBrowser::refresh() {
    if (m_engine->url().isEmpty()) return;
    mark_navigation_requested();
    m_engine->reload();
}

void WebBrowser::stop_loading() {
    if (!busy()) return;
    const QString error_before = m_last_load_error;
    m_engine->stop();
    (void)BoundedWait(m_wait_bound).until([this] { return !busy(); });
    // A load the engine never reported started ends no other way.
    m_navigation_requested = false;
    if (!busy()) m_ready_state = Complete;
    m_last_load_error = error_before;
}

void WebBrowser::set_html(const QString& html, const QUrl& base_url) {
    m_engine->set_html(html, base_url);
}

void WebBrowser::mark_navigation_requested() {
    // WebEngine reports the start of a load only later, from the event loop; a wait
    // while busy that runs right after the request must already see it.
    m_navigation_requested = true;
    m_ready_state = Loading;
}

bool WebBrowser::busy() const {
    // The engine's own loading flag can still say no for a moment after it has
    // reported the start of a load: the load it reported counts until it reports
    // the end.
    return m_navigation_requested || m_load_running || m_engine->loading();
}

QString WebBrowser::location_url() const {
    if (m_error_page) return QString();
    return m_engine->url().toString();
}

bool WebBrowser::is_secure_or_loopback() const {
    return !m_error_page && tawlex::is_secure_or_loopback(m_engine->url());
}

void WebBrowser::set_audio_muted(bool muted) { m_engine->set_audio_muted(muted); }

bool WebBrowser::audio_muted() const { return m_engine->audio_muted(); }

void WebBrowser::loading_changed(const BrowserEngine::Load& load) {
    m_navigation_requested = false;
    m_load_running = load.status == BrowserEngine::Load::Started;
    if (!m_load_running) ++m_loads_ended;
    switch (load.status) {
        case BrowserEngine::Load::Started:
            m_ready_state = Loading;
            m_pending_certificate_error.clear();
            return;
        case BrowserEngine::Load::Succeeded:
            m_ready_state = Complete;
            m_error_page = false;
            m_last_load_error.clear();
            emit download_complete(true);
            return;
        case BrowserEngine::Load::Failed:
            m_ready_state = Complete;
            m_error_page = load.error_page;
            m_last_load_error =
                m_pending_certificate_error.isEmpty()
                    ? QStringLiteral("%1 (%2)").arg(load.error_text, isolated_address(load.url))
                    : m_pending_certificate_error;
            emit download_complete(false);
            return;
        case BrowserEngine::Load::Stopped:
            m_ready_state = Complete;
            m_last_load_error =
                QStringLiteral("loading stopped (%1)").arg(isolated_address(load.url));
            emit download_complete(false);
            return;
    }
}

void WebBrowser::certificate_refused(const QUrl& url, const QString& description) {
    m_pending_certificate_error =
        QStringLiteral("certificate refused for %1: %2").arg(isolated_address(url), description);
    emit certificate_rejected(url.toString(), description);
}

void WebBrowser::script_alert(const QString& text) {
    if (m_silent) return;
    msgbox(text, Buttons::Ok, Icon::Exclamation);
}

bool WebBrowser::script_confirm(const QString& text) {
    if (m_silent) return false;
    return msgbox(text, Buttons::OkCancel, Icon::Question) == Answer::Ok;
}

std::optional<QString> WebBrowser::script_prompt(const QString& text, const QString& default_text) {
    if (m_silent) return std::nullopt;
    return input_box(text, QString(), default_text);
}

Status WebBrowser::wait_until(const std::function<bool()>& done, const QString& what) const {
    if (BoundedWait(m_wait_bound).until(done)) return Status();
    return Status::fail(QStringLiteral("%1: no result within %2 s")
                            .arg(what)
                            .arg(double(m_wait_bound.count()) / 1000.0));
}

Result<QVariant> WebBrowser::run_script(const QString& script) {
    // The answer may come after the wait gave up, or after this browser is gone:
    // it lands in shared state that the callback owns too.
    struct Pending {
        bool done = false;
        QVariant value;
        BoundedWait* wait = nullptr;
    };
    auto pending = std::make_shared<Pending>();
    m_engine->run_script(script, [pending](const QVariant& value) {
        pending->done = true;
        pending->value = value;
        if (pending->wait) pending->wait->wake();
    });
    BoundedWait wait(m_wait_bound);
    pending->wait = &wait;
    const bool answered = wait.until([&] { return pending->done; });
    pending->wait = nullptr;
    if (!answered) {
        return Result<QVariant>::fail(QStringLiteral("the page did not answer within %1 s")
                                          .arg(double(m_wait_bound.count()) / 1000.0));
    }
    return pending->value;
}

Result<QJsonValue> WebBrowser::run_operation(const QString& script) {
    auto answer = run_script(script);
    if (!answer) return answer.status();
    return page_scripts::parse_answer(*answer);
}

Status WebBrowser::run_submitting(const QString& script) {
    const quint64 ended_before = m_loads_ended;
    auto submitted = run_operation(script);
    if (!submitted) return submitted.status();
    // The page posts itself back: busy from now on, though WebEngine reports the
    // load only later. A load that ended while the script ran was that one.
    if (submitted->toBool() && m_loads_ended == ended_before) mark_navigation_requested();
    return Status();
}

Status WebBrowser::portal_postback(const Postback& postback) {
    return run_submitting(page_scripts::run_postback(postback));
}

Status WebBrowser::run_postback_script(const QString& script_text) {
    const auto postback = parse_postback_script(script_text);
    if (!postback)
        return Status::fail(QStringLiteral("not a postback script: %1").arg(script_text));
    return portal_postback(*postback);
}

Result<QString> WebBrowser::field_value(const QString& id_or_name) {
    auto value = run_operation(page_scripts::field_value(id_or_name));
    if (!value) return value.status();
    return value->toString();
}

Status WebBrowser::set_field_value(const QString& id_or_name, const QString& value) {
    return run_operation(page_scripts::set_field_value(id_or_name, value)).status();
}

Result<QString> WebBrowser::inner_text(const QString& id_or_name) {
    auto value = run_operation(page_scripts::inner_text(id_or_name));
    if (!value) return value.status();
    return value->toString();
}

Result<int> WebBrowser::selected_index(const QString& id_or_name) {
    auto value = run_operation(page_scripts::selected_index(id_or_name));
    if (!value) return value.status();
    return value->toInt(-1);
}

Status WebBrowser::set_selected_index(const QString& id_or_name, int index) {
    return run_operation(page_scripts::set_selected_index(id_or_name, index)).status();
}

Result<std::optional<QString>> WebBrowser::read_selected_option_text(const QString& id_or_name) {
    auto value = run_operation(page_scripts::selected_option_text(id_or_name));
    if (!value) return value.status();
    if (!value->isString()) return std::optional<QString>();
    return std::optional<QString>(value->toString());
}

Result<bool> WebBrowser::first_radio_checked(const QString& name) {
    auto value = run_operation(page_scripts::first_radio_checked(name));
    if (!value) return value.status();
    return value->toBool();
}

Result<HijriInput> WebBrowser::read_hijri_input(const QString& id) {
    auto text = field_value(id);
    if (!text) return text.status();
    return split_hijri_input(*text);
}

Status WebBrowser::click_element(const QString& id_or_name) {
    return run_submitting(page_scripts::click_element(id_or_name));
}

Result<PageScan> WebBrowser::scan_page() {
    auto value = run_operation(page_scripts::scan_page());
    if (!value) return value.status();
    return parse_page_scan(*value);
}

}  // namespace tawlex

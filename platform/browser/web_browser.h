#pragma once
// The embedded browser the portal panel drives. Pages are filled, clicked and read
// through scripts that run in the page; the engine answers those asynchronously, so
// each operation waits for its answer while window events go on, up to a bound.
// The engine itself (Qt WebEngine) is loaded with the browser module when the
// first browser is made.
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/browser/browser_engine.h"
#include "platform/browser/page_scripts.h"
#include "platform/result.h"

namespace tawlex {

// Whether the browser engine may be started in this process. Run as root it
// refuses its sandbox and ends the whole program, so as root it is started only
// when the user switched the sandbox off (QTWEBENGINE_DISABLE_SANDBOX, or
// --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS); the failure tells the user so.
Status browser_engine_startable();
// The same decision from the facts it rests on.
Status browser_engine_startable(bool root, bool sandbox_switch_set, const QString& chromium_flags);

// The page it shows opens no pop-up windows; the page's script dialogs go
// through the dialog seam, or nowhere in silent mode.
class WebBrowser : public QWidget, private BrowserEngine::Client {
    Q_OBJECT
public:
    // The values of the document's ready state the program compares with.
    enum ReadyState { Uninitialized = 0, Loading = 1, Loaded = 2, Interactive = 3, Complete = 4 };

    // Makes a browser, loading the browser module the first time; a failure
    // says, for the user, why the module could not be loaded.
    static Result<std::unique_ptr<WebBrowser>> create(QWidget* parent = nullptr);
    // A browser on the engine `factory` makes, without the module.
    static std::unique_ptr<WebBrowser> create_on(BrowserEngineFactory factory,
                                                 QWidget* parent = nullptr);
    ~WebBrowser() override;

    // Navigation. navigate() takes an address as the settings hold it.
    void navigate(const QString& address);
    // Reloads the current page; nothing when there is none yet.
    void refresh();
    // Gives up the load in progress, when there is one, and returns once the engine
    // has reported its end (or the wait bound passed): a page that comes late
    // reaches no later wait. The page shown stays, with no load error of its own.
    void stop_loading();
    // Shows an HTML text as the page at `base_url`.
    void set_html(const QString& html, const QUrl& base_url = QUrl());
    // From navigate(), refresh() or a postback or click that submits the page's
    // form until that load ends, and while any load runs.
    bool busy() const;
    ReadyState ready_state() const { return m_ready_state; }
    // The address of the page shown; empty while no page has loaded and when the
    // last navigation ended on an error page, which is no address of the portal.
    QString location_url() const;
    bool is_secure_or_loopback() const;
    // Why the last navigation failed (empty after a good one), e.g. a refused
    // connection or a rejected certificate, in the engine's words; the address in
    // it is isolated left to right.
    QString last_load_error() const { return m_last_load_error; }

    // Silent mode: the page's alert, confirm and prompt show nothing
    // (confirm and prompt answer as cancelled).
    void set_silent(bool silent) { m_silent = silent; }
    bool silent() const { return m_silent; }
    void set_audio_muted(bool muted);
    bool audio_muted() const;

    // The bound of every wait of this browser (default 60 s).
    void set_wait_bound(std::chrono::milliseconds bound) { m_wait_bound = bound; }
    std::chrono::milliseconds wait_bound() const { return m_wait_bound; }
    // Processes window events until done() holds; a failure naming `what` when the
    // bound passes first.
    Status wait_until(const std::function<bool()>& done, const QString& what) const;

    // Runs a script in the page's own window and returns the value of its last
    // expression. The script text must hold no outside value except as js_string().
    Result<QVariant> run_script(const QString& script);

    // The page's postback function with a target and an argument.
    Status portal_postback(const Postback& postback);
    // The same from a postback script text as the portal code writes it.
    Status run_postback_script(const QString& script_text);

    // Form fields, labels, drop-downs and radio lists of the page's first form,
    // looked up by id or name.
    Result<QString> field_value(const QString& id_or_name);
    Status set_field_value(const QString& id_or_name, const QString& value);
    Result<QString> inner_text(const QString& id_or_name);
    Result<int> selected_index(const QString& id_or_name);
    // Selects an option as a script assignment does: no change event, no postback.
    // An index outside the options is a failure.
    Status set_selected_index(const QString& id_or_name, int index);
    // The text of the option whose value is the drop-down's value; nullopt when no
    // option has that value.
    Result<std::optional<QString>> read_selected_option_text(const QString& id_or_name);
    // Whether the first input of the radio list `name` is checked.
    Result<bool> first_radio_checked(const QString& name);
    Result<HijriInput> read_hijri_input(const QString& id);
    // Clicks the element with this id (or, failing that, this name) in the document.
    // Busy from then on when the click submits the form, as after a postback.
    Status click_element(const QString& id_or_name);
    // All tables of the body and all their cells' texts, in one script call.
    Result<PageScan> scan_page();

signals:
    // A navigation or download ended: finished, stopped or failed.
    void download_complete(bool ok);
    // The user clicked into the page, which takes the keyboard focus. Focus that
    // the program moves (scripts, loads, placements, the focus chain) is not
    // reported.
    void got_focus();
    // A page's certificate was refused; the load fails with this description.
    void certificate_rejected(const QString& url, const QString& description);

protected:
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    WebBrowser(BrowserEngineFactory factory, QWidget* parent);

    // What the engine reports.
    void loading_changed(const BrowserEngine::Load& load) override;
    void certificate_refused(const QUrl& url, const QString& description) override;
    void script_alert(const QString& text) override;
    bool script_confirm(const QString& text) override;
    std::optional<QString> script_prompt(const QString& text, const QString& default_text) override;

    void watch_widget(QObject* object);
    Result<QJsonValue> run_operation(const QString& script);
    void mark_navigation_requested();
    // Runs a script that answers whether it submitted the page's form.
    Status run_submitting(const QString& script);

    std::unique_ptr<BrowserEngine> m_engine;
    bool m_silent = false;
    ReadyState m_ready_state = Uninitialized;
    bool m_error_page = false;
    bool m_navigation_requested = false;
    bool m_load_running = false;  // a load the engine reported started and not yet ended
    quint64 m_loads_ended = 0;
    QString m_last_load_error;
    QString m_pending_certificate_error;
    std::chrono::milliseconds m_wait_bound{60000};
};

}  // namespace tawlex

#pragma once
// The browser engine behind WebBrowser. Qt WebEngine lives in a module of its
// own (web_engine/) that the program loads when the portal is first opened:
// linked into the program, the engine makes its OpenGL context and loads its
// libraries while the application starts, whether the portal is used or not.
// Only this interface, Qt's value types and the standard library cross between
// the program and the module; the module links no part of the program.
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

namespace tawlex {

class BrowserEngine {
public:
    // A load starting or ending, as the engine reports it.
    struct Load {
        enum Status { Started, Succeeded, Failed, Stopped };
        Status status = Started;
        // The engine shows its own error page for the failed address.
        bool error_page = false;
        QString error_text;
        QUrl url;
    };

    // What the engine tells the browser that owns it, on the window thread.
    class Client {
    public:
        virtual void loading_changed(const Load& load) = 0;
        // The engine refused a page's certificate; the load then fails.
        virtual void certificate_refused(const QUrl& url, const QString& description) = 0;
        // The page's script dialogs: alert, confirm (true = OK) and prompt
        // (nullopt = cancelled).
        virtual void script_alert(const QString& text) = 0;
        virtual bool script_confirm(const QString& text) = 0;
        virtual std::optional<QString> script_prompt(const QString& text,
                                                     const QString& default_text) = 0;

    protected:
        ~Client() = default;
    };

    virtual ~BrowserEngine() = default;

    // The widget that shows the page, a child of the parent the engine was made
    // with; its owner places it.
    virtual QWidget* view() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void set_html(const QString& html, const QUrl& base_url) = 0;
    virtual void reload() = 0;
    // Ends the load in progress; the engine then reports it stopped.
    virtual void stop() = 0;
    // The address of the page shown (the failed address on an error page).
    virtual QUrl url() const = 0;
    virtual bool loading() const = 0;
    // Runs a script in the page's own window; `answer` receives the value of its
    // last expression when the page answers, which may be never.
    virtual void run_script(const QString& script, std::function<void(const QVariant&)> answer) = 0;
    virtual void set_audio_muted(bool muted) = 0;
    virtual bool audio_muted() const = 0;
};

// The module's one export, an extern "C" function of this name and type. The
// number changes with this interface, so a module built against another one is
// refused instead of called.
#define TAWLEX_BROWSER_ENGINE_FACTORY tawlex_browser_engine_2
using BrowserEngineFactory = BrowserEngine* (*)(BrowserEngine::Client* client, QWidget* parent);

}  // namespace tawlex

// The browser module: Qt WebEngine behind the BrowserEngine interface. The
// program loads it when the portal is first opened (see browser_module.h).
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <QOpenGLContext>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "platform/browser/browser_engine.h"

namespace tawlex {
namespace {

// Qt WebEngine needs an OpenGL context shared with its pages. Linked into a
// program, it makes one while the application object is made; loaded later, as
// here, nothing does (Qt warns that WebEngine "seems to be initialized from a
// plugin") and the first page crashes the program. It is made here instead,
// once, before anything of the engine exists.
void make_shared_context() {
    if (!QOpenGLContext::globalShareContext()) QtWebEngineQuick::initialize();
}

class Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, BrowserEngine::Client* client, QObject* parent)
        : QWebEnginePage(profile, parent), m_client(client) {}

protected:
    QWebEnginePage* createWindow(WebWindowType) override {
        // The portal is driven in this one page; a pop-up would lead it astray.
        return nullptr;
    }
    void javaScriptAlert(const QUrl&, const QString& text) override {
        m_client->script_alert(text);
    }
    bool javaScriptConfirm(const QUrl&, const QString& text) override {
        return m_client->script_confirm(text);
    }
    bool javaScriptPrompt(const QUrl&, const QString& text, const QString& default_text,
                          QString* result) override {
        const auto answer = m_client->script_prompt(text, default_text);
        if (!answer) return false;
        *result = *answer;
        return true;
    }

private:
    BrowserEngine::Client* m_client;
};

BrowserEngine::Load::Status load_status(QWebEngineLoadingInfo::LoadStatus status) {
    switch (status) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            return BrowserEngine::Load::Started;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            return BrowserEngine::Load::Succeeded;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            return BrowserEngine::Load::Failed;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            break;
    }
    return BrowserEngine::Load::Stopped;
}

class WebEngine : public BrowserEngine {
public:
    WebEngine(Client* client, QWidget* parent) {
        make_shared_context();
        m_view = new QWebEngineView(parent);
        // A private in-memory profile: the portal session lives as long as the browser.
        m_profile = new QWebEngineProfile(m_view);
        m_page = new Page(m_profile, client, m_view);
        m_view->setPage(m_page);
        QObject::connect(
            m_page, &QWebEnginePage::loadingChanged, m_view,
            [client](const QWebEngineLoadingInfo& info) {
                client->loading_changed({load_status(info.status()), info.isErrorPage(),
                                         info.errorString(), info.url()});
            });
        QObject::connect(m_page, &QWebEnginePage::certificateError, m_view,
                         [client](const QWebEngineCertificateError& error) {
                             // Never accepted: a page whose certificate does not hold
                             // is not the portal, and the login would hand it the
                             // password.
                             QWebEngineCertificateError refused = error;
                             refused.rejectCertificate();
                             client->certificate_refused(error.url(), error.description());
                         });
    }
    ~WebEngine() override {
        // The page must go before the profile it was made with.
        delete m_page;
        delete m_profile;
        delete m_view;
    }

    QWidget* view() override { return m_view; }
    void load(const QUrl& url) override { m_page->load(url); }
    void set_html(const QString& html, const QUrl& base_url) override {
        m_page->setHtml(html, base_url);
    }
    void reload() override { m_page->triggerAction(QWebEnginePage::Reload); }
    void stop() override { m_page->triggerAction(QWebEnginePage::Stop); }
    QUrl url() const override { return m_page->url(); }
    bool loading() const override { return m_page->isLoading(); }
    void run_script(const QString& script, std::function<void(const QVariant&)> answer) override {
        m_page->runJavaScript(script, QWebEngineScript::MainWorld, std::move(answer));
    }
    void set_audio_muted(bool muted) override { m_page->setAudioMuted(muted); }
    bool audio_muted() const override { return m_page->isAudioMuted(); }

private:
    QWebEngineView* m_view = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    Page* m_page = nullptr;
};

}  // namespace
}  // namespace tawlex

extern "C" Q_DECL_EXPORT tawlex::BrowserEngine* TAWLEX_BROWSER_ENGINE_FACTORY(
    tawlex::BrowserEngine::Client* client, QWidget* parent) {
    return new tawlex::WebEngine(client, parent);
}

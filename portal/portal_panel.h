#pragma once
// The portal panel of the main window: the panel Frame7 with its buttons and
// choosers, the embedded browser in its two placements, the captcha overlay,
// the progress panel Frame33 and the off-screen cell list List22. It builds
// these widgets and wires them to the portal's runs (portal_login.h,
// names_pull.h, portal_kind.h, details/), which it shows through PortalView.
//
// One portal operation runs at a time (portal_session.h): while one waits on
// the portal the panel's buttons are disabled.
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/result.h"
#include "portal/portal_kind.h"
#include "portal/portal_view.h"
#include "shell/form1_parts.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QWidget;

namespace tawlex {

class DetailImport;
class NamesPull;
class PhoneExport;
class PictureControl;
class PortalLogin;
class PortalSession;
class WebBrowser;

class PortalPanel : public QObject, private PortalView {
    Q_OBJECT
public:
    explicit PortalPanel(const Form1Parts& parts, QObject* parent = nullptr);
    ~PortalPanel() override;

    // The window's events.
    void Command1_Click();   // open the panel and the login page
    void Command28_Click();  // reload the login page for a new captcha
    void WebBrowser1_GotFocus();
    void Image3_Click();                      // close the panel
    void Image6_DblClick();                   // whole-page view on and off
    void Command14_Click();                   // log in
    void fopen();                             // list the account's director profiles
    void List4_Click(QListWidgetItem* item);  // switch to a listed profile
    void Command11_Click();                   // student name pull
    void Command19_Click();                   // teacher name pull
    void Command12_Click();                   // remove all students
    void Command25_Click();                   // remove all teachers
    void Command26_Click();                   // student chooser
    void Command24_Click();                   // teacher chooser
    void Command21_Click();                   // stop the bulk detail import
    void Command17_Click();                   // export the phones window's edits

    // The detail imports (they run once the first opening made the browser).
    DetailImport& details() const { return *m_details; }
    // The print area's class list rebuild, run after a complete all-students
    // import.
    void set_comboz(std::function<void()> comboz);

    // Null until the first opening of the panel creates it.
    WebBrowser* browser() const;
    // The bound of every wait on the portal (default 60 s).
    void set_wait_bound(std::chrono::milliseconds bound);
    // From how long a wait on the portal is long (default 5 s): the progress says
    // that the program waits for the portal, and the stop button ends the wait.
    void set_long_wait(std::chrono::milliseconds after);

    int raw_view() const { return m_raw_view; }
    int stop_flag() const;
    QString profile_num() const;
    // True while a portal operation waits on the portal.
    bool operation_running() const;

private:
    // A chooser of one kind of people: Frame14 (List6, Bar66, Label66) or
    // Frame12 (List5, Bar99, Label99).
    struct Chooser {
        QGroupBox* frame = nullptr;
        QListWidget* list = nullptr;
        QProgressBar* bar = nullptr;
        QLabel* label = nullptr;
    };

    // Creates the browser parked, when the engine can run here; otherwise tells
    // the user why the portal cannot be used.
    bool create_browser();
    void build_panel();
    void build_choosers();
    void build_overlay();
    void build_progress_panel();
    QPushButton* make_button(const QString& name, const QString& caption, QWidget* parent, int x,
                             int y, int w, int h);

    // Browser placements and the overlay.
    void show_browser();
    void park_browser();
    void set_overlay_visible(bool visible);
    // Out of the login: the browser parked, the panel and the overlay hidden.
    void close_login_view();

    void set_portal_buttons_enabled(bool enabled);
    void update_enabled();
    void report_stop(const Status& status);
    // The progress line of the run while a wait on the portal is long, and back.
    void show_long_wait(int seconds);
    void end_long_wait();
    void pull_names(People people);
    void remove_all(People people);
    void open_chooser(People people);
    Chooser& chooser(People people) { return m_choosers[people == People::Students ? 0 : 1]; }
    QProgressBar* bar(Bar bar) const;

    // What the runs show (PortalView).
    void set_window_title(const QString& text) override;
    void set_page_loading(bool loading) override;
    void captcha_refused() override;
    void profile_probe_started() override;
    void insert_profile(int row, const QString& item) override;
    void profile_probe_ended() override;
    void close_profiles() override;
    void show_progress() override;
    void hide_progress() override;
    void set_progress_caption(const QString& text) override;
    void set_progress_step(const QString& text) override;
    void set_stop_caption(const QString& text) override;
    void set_bar_maximum(Bar bar, int maximum) override;
    void set_bar_value(Bar bar, int value) override;
    void step_bar(Bar bar) override;
    void set_chooser_text(People people, const QString& text) override;
    void show_cells(const QStringList& cells) override;
    void widen_parked_browser() override;

    Form1Parts m_parts;
    PortalSession* m_session = nullptr;
    std::unique_ptr<PortalLogin> m_login;
    std::unique_ptr<NamesPull> m_pull;
    DetailImport* m_details = nullptr;
    PhoneExport* m_export = nullptr;

    // Frame7 and its children.
    QWidget* m_frame7 = nullptr;
    PictureControl* m_image3 = nullptr;
    PictureControl* m_image6 = nullptr;
    QList<QPushButton*> m_portal_buttons;  // the nine
    QPushButton* m_command13 = nullptr;
    QPushButton* m_command20 = nullptr;
    QPushButton* m_command17 = nullptr;
    QGroupBox* m_frame6 = nullptr;
    QListWidget* m_list4 = nullptr;
    QProgressBar* m_bar = nullptr;
    std::array<Chooser, 2> m_choosers;  // students, teachers

    // The captcha overlay.
    QList<QFrame*> m_overlay;  // Frame15, Frame17, Frame18, Frame16
    QFrame* m_frame16 = nullptr;
    QPushButton* m_command28 = nullptr;
    QPushButton* m_command14 = nullptr;
    QLineEdit* m_text11 = nullptr;

    // The progress panel.
    QGroupBox* m_frame33 = nullptr;
    QLabel* m_label10 = nullptr;
    QPushButton* m_command21 = nullptr;
    QProgressBar* m_pb = nullptr;
    QProgressBar* m_bar33 = nullptr;

    QListWidget* m_list22 = nullptr;

    // The progress line that tells of a long wait, and what it said before.
    QLabel* m_waiting_label = nullptr;
    QString m_text_before_wait;

    int m_raw_view = 0;
    bool m_portal_buttons_enabled = true;
};

}  // namespace tawlex

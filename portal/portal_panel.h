#pragma once
// The portal panel of the main window: the panel Frame7 with its buttons and
// choosers, the embedded browser in its two placements, the captcha overlay,
// the progress panel Frame33 and the off-screen cell list List22. It opens the
// login page, logs in, picks the school's profile and pulls the student and
// teacher names into the local databases.
//
// One portal operation runs at a time: while one waits on the portal the
// panel's buttons are disabled, and the wave-out line is muted only while an
// operation runs, so it is never left muted when one ends, however it ends.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/result.h"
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

class Database;
class DetailImport;
class PhoneExport;
class PictureControl;
class PortalWaits;
class WebBrowser;

class PortalPanel : public QObject {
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

    // The detail imports and the export (owned by the panel); like the browser
    // and its waits they exist from the first opening of the panel on.
    DetailImport& details() const { return *m_details; }
    PhoneExport& phone_export() const { return *m_export; }
    // The print area's class list rebuild, run after a complete all-students
    // import.
    void set_comboz(std::function<void()> comboz) { m_comboz = std::move(comboz); }

    // Null until the first opening of the panel creates it.
    WebBrowser* browser() const { return m_browser; }
    PortalWaits& waits() const { return *m_waits; }
    // The bound of every wait on the portal (default 60 s).
    void set_wait_bound(std::chrono::milliseconds bound);

    int raw_view() const { return m_raw_view; }
    int stop_flag() const { return m_stop_flag; }
    void set_stop_flag(int value) { m_stop_flag = value; }
    QString profile_num() const { return m_profile_num; }
    // True while a portal operation waits on the portal.
    bool operation_running() const { return m_running; }

signals:
    // A name was clicked in the student or teacher chooser.
    void student_chosen(const QString& name);
    void teacher_chosen(const QString& name);

private:
    class Operation;
    enum class PullKind { Students, Teachers };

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
    bool on_login_page() const;

    // The parts of the operations; a failure stops the operation.
    Status open_login_page();
    Status login();
    Status probe_profiles();
    Status pick_profile(const QString& item_text);
    Status pull(PullKind kind);
    Status walk_to_grid(PullKind kind);
    Status postback(const QString& script_text);
    Status switch_profile(const QString& digit);
    Status set_caption_to_profile_label();
    void progress_step();
    void set_step(const QString& text);

    void set_wave_out_muted(bool muted);
    void set_portal_buttons_enabled(bool enabled);
    void update_enabled();
    void report_stop(const Status& status);
    void remove_all(const QString& table, const QString& question);
    void open_chooser(bool students);
    void build_details();
    // Runs `body` as the one portal operation; false when another runs.
    bool run_operation(const std::function<void()>& body);

    Form1Parts m_parts;
    WebBrowser* m_browser = nullptr;
    PortalWaits* m_waits = nullptr;
    std::chrono::milliseconds m_wait_bound{60000};

    // Frame7 and its children.
    QWidget* m_frame7 = nullptr;
    PictureControl* m_image3 = nullptr;
    PictureControl* m_image6 = nullptr;
    QList<QPushButton*> m_portal_buttons;  // the nine
    QPushButton* m_command17 = nullptr;
    QGroupBox* m_frame6 = nullptr;
    QGroupBox* m_frame14 = nullptr;
    QGroupBox* m_frame12 = nullptr;
    QListWidget* m_list4 = nullptr;
    QListWidget* m_list6 = nullptr;
    QListWidget* m_list5 = nullptr;
    QProgressBar* m_bar = nullptr;
    QProgressBar* m_bar66 = nullptr;
    QProgressBar* m_bar99 = nullptr;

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

    int m_raw_view = 0;
    int m_stop_flag = 0;
    QString m_profile_num;
    bool m_portal_buttons_enabled = true;
    bool m_running = false;

    DetailImport* m_details = nullptr;
    PhoneExport* m_export = nullptr;
    std::function<void()> m_comboz;
};

}  // namespace tawlex

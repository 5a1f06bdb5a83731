#pragma once
// What the portal's runs (opening and login, the name pulls, the detail imports,
// the export) show the user, and the little they ask of the main window. The
// portal panel shows it all on its widgets; the runs know none of them.
#include <QString>
#include <QStringList>

#include "portal/portal_kind.h"

namespace tawlex {

class PortalView {
public:
    // The progress bars: the run's (Pb), the one person's of a bulk run
    // (Bar33), the profile probe's (Bar) and the choosers' (Bar66, Bar99).
    enum class Bar { Run, Person, Profiles, StudentChooser, TeacherChooser };

    // The main window's caption (the active profile's label).
    virtual void set_window_title(const QString& text) = 0;

    // The captcha view: the login page is loading (the reload button says so),
    // and a refused login empties the captcha box.
    virtual void set_page_loading(bool loading) = 0;
    virtual void captcha_refused() = 0;

    // The profile list Frame6: emptied, disabled and shown while the probe runs;
    // each director profile goes in at its row; enabled again when it ends;
    // closed by a pick.
    virtual void profile_probe_started() = 0;
    virtual void insert_profile(int row, const QString& item) = 0;
    virtual void profile_probe_ended() = 0;
    virtual void close_profiles() = 0;

    // The progress panel Frame33: its caption, the step label Label10 and the
    // stop button Command21.
    virtual void show_progress() = 0;
    virtual void hide_progress() = 0;
    virtual void set_progress_caption(const QString& text) = 0;
    virtual void set_progress_step(const QString& text) = 0;
    virtual void set_stop_caption(const QString& text) = 0;

    virtual void set_bar_maximum(Bar bar, int maximum) = 0;
    virtual void set_bar_value(Bar bar, int value) = 0;
    // One step further, up to the maximum.
    virtual void step_bar(Bar bar) = 0;

    // The chooser's label while one person is pulled (Label66, Label99).
    virtual void set_chooser_text(People people, const QString& text) = 0;
    // The cells of the last grid read (List22).
    virtual void show_cells(const QStringList& cells) = 0;
    // The browser, parked, as wide as a grid needs to lay out in full.
    virtual void widen_parked_browser() = 0;

protected:
    ~PortalView() = default;
};

}  // namespace tawlex

#include "names_pull.h"

#include <QCoreApplication>

#include "platform/browser/web_browser.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "portal/names_grid.h"
#include "portal/portal_kind.h"
#include "portal/portal_session.h"
#include "portal/portal_texts.h"
#include "portal/portal_view.h"
#include "portal/portal_waits.h"

namespace tawlex {

using namespace portal_texts;

NamesPull::NamesPull(PortalSession& session, PortalView& view,
                     std::function<QString()> current_school,
                     std::function<void()> rebuild_grade_tabs)
    : m_session(session),
      m_view(view),
      m_current_school(std::move(current_school)),
      m_rebuild_grade_tabs(std::move(rebuild_grade_tabs)) {}

void NamesPull::progress_step() {
    m_view.step_bar(PortalView::Bar::Run);
    m_view.set_progress_caption(kRunning);
}

Status NamesPull::walk_to_grid(const PortalKind& kind) {
    WebBrowser& browser = *m_session.browser();
    PortalWaits& waits = m_session.waits();
    m_view.set_progress_caption(kRunning);
    m_view.show_progress();
    m_view.set_bar_maximum(PortalView::Bar::Run, kind.pull_progress_maximum);
    m_view.set_bar_value(PortalView::Bar::Run, 0);
    if (kind.title_from_profile) {
        auto label = browser.inner_text(QStringLiteral("ctl00_lblUserInfo"));
        if (!label) return label.status();
        m_view.set_window_title(*label);
    }
    if (kind.wide_grid) m_view.widen_parked_browser();
    for (const PullStep& step : kind.steps) {
        m_view.set_progress_step(step.label);
        if (!step.list.isEmpty()) {
            if (Status s = browser.set_selected_index(step.list, 1); !s) return s;
            if (Status s = waits.taker2(); !s) return s;
        } else {
            if (Status s = m_session.postback(step.script); !s) return s;
            if (Status s = waits.taker2(); !s) return s;
        }
        if (step.progress) progress_step();
    }
    return Status();
}

Status NamesPull::run(const PortalKind& kind) {
    // What stopped a pull, first: nothing of it was written.
    if (Status s = pull(kind); !s) {
        return Status::fail(QStringLiteral("توقف سحب اسماء ") + kind.people_word +
                            QStringLiteral(" ولم يتغير شيء في قاعدة البيانات.") + kCrLf +
                            s.error());
    }
    return Status();
}

Status NamesPull::pull(const PortalKind& kind) {
    m_session.set_wave_out_muted(true);
    NamesScan scan;
    // An empty scan, or a grid of another shape, is tried again from the first step
    // for as long as the user asks.
    for (;;) {
        if (Status s = walk_to_grid(kind); !s) return m_session.page_fault(s);
        m_view.set_progress_step(QStringLiteral("سحب الاسماء"));
        const bool scan_step = kind.scan_progress == PortalKind::ScanProgress::BeforeScan;
        if (scan_step) progress_step();
        QCoreApplication::processEvents();
        auto page = m_session.browser()->scan_page();
        if (!page) return m_session.page_fault(page.status());
        scan = scan_names_grid(*page, kind.grid.titles(), kind.grid.columns);
        if (scan.titles_matched > 0) {
            write_ini_key(data_folder::trace_file(), QStringLiteral("mac"), QStringLiteral("[dos]"),
                          kind.grid.titles());
        }
        m_view.show_cells(scan.cells);
        if (!scan_step && !scan.met_footer) progress_step();
        QString question;
        // A grid of another layout gives no cells either, but retrying will not
        // change its layout: its shape is told as for every other grid.
        const bool other_layout = scan.titles_matched == 0 && !scan.titles_cell.isEmpty();
        if (scan.cells.isEmpty() && !other_layout) {
            question = QStringLiteral("لم ينجح سحب الاسماء اضغط موافق ليتم المحاولة مرة اخري");
        } else if (const QString fault = names_grid_fault(scan, kind.grid); !fault.isEmpty()) {
            // Rows of a grid laid out otherwise would land in the wrong columns, or
            // leave out students who are there: none of them replaces the school's.
            question = QStringLiteral("لم ينجح سحب الاسماء: جدول ") + kind.people_word +
                       QStringLiteral(
                           " في صفحة نور ليس بالشكل الذي يعرفه البرنامج، فلم يحفظ "
                           "منه شيء وبقيت اسماء المدرسة كما كانت.") +
                       kCrLf + fault + kCrLf +
                       QStringLiteral(
                           "لن تفيد اعادة المحاولة ما دام نور يعرض الجدول بهذا "
                           "الشكل. اضغط موافق ليتم المحاولة مرة اخري، او الغاء "
                           "الامر للتوقف.");
        } else {
            break;
        }
        const Answer again =
            msgbox(question + kCrLf, Buttons::OkCancel, Icon::Exclamation, kTitleCaution);
        if (again != Answer::Ok) return Status();
    }
    msgbox(QStringLiteral("نجح سحب الاسماء اضغط موافق ليتم اضافتهم للقاعدة ") + kCrLf, Buttons::Ok,
           Icon::None, kTitleWarning);

    // A storage failure is told as the database tells it: the portal did its part.
    auto db = Database::open(kind.database());
    if (!db) return db.status();
    auto written = kind.write(*db, scan.cells, m_current_school());
    if (!written) return written.status();
    if (kind.rebuilds_grade_tabs) {
        progress_step();
        if (m_rebuild_grade_tabs) m_rebuild_grade_tabs();
    }
    m_session.set_wave_out_muted(false);
    beep();
    m_view.hide_progress();
    return Status();
}

}  // namespace tawlex

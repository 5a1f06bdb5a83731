#pragma once
// The name pull of students or teachers: the walk through the portal's pages to
// the list grid, the grid read (and tried again while the user asks), and the
// school's rows written from it.
#include <QString>
#include <functional>

#include "platform/result.h"

namespace tawlex {

class PortalSession;
class PortalView;
struct PortalKind;

class NamesPull {
public:
    // `current_school` gives the school the rows are written for;
    // `rebuild_grade_tabs` runs after students are written.
    NamesPull(PortalSession& session, PortalView& view, std::function<QString()> current_school,
              std::function<void()> rebuild_grade_tabs);

    // The whole pull; a failure stops it with nothing written, and its text is
    // the whole message for the user.
    Status run(const PortalKind& kind);

private:
    // The pull without its first line: a page's failure in the user's words, a
    // storage failure in the database's.
    Status pull(const PortalKind& kind);
    Status walk_to_grid(const PortalKind& kind);
    void progress_step();

    PortalSession& m_session;
    PortalView& m_view;
    std::function<QString()> m_current_school;
    std::function<void()> m_rebuild_grade_tabs;
};

}  // namespace tawlex

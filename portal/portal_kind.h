#pragma once
// The two kinds of people the portal panel pulls, side by side: where they are
// stored, the portal pages that lead to their list grid, how the pull shows its
// progress, and the texts of their buttons' messages.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/result.h"
#include "portal/names_grid.h"

namespace tawlex {

class Database;

enum class People { Students, Teachers };

// One step of the walk to a names grid: Label10's text, then the postback
// `script` (waited for with taker1 and taker2) or, when `list` names a
// drop-down, its index set to 1 (waited for with taker2 only); `progress` moves
// the run's bar after it.
struct PullStep {
    QString label;
    QString script;
    QString list;
    bool progress = true;
};

struct PortalKind {
    People people;
    QString table;        // student, tech
    QString name_column;  // what the chooser lists
    QString (*database)();
    QString people_word;  // الطلاب, المعلمين: whose names a pull's messages speak of
    GridShape grid;  // the list grid's titles and cells of one row
    std::vector<PullStep> steps;
    // The run's bar (Pb) of a pull.
    int pull_progress_maximum = 0;
    // The window takes the profile's label as its caption before the walk.
    bool title_from_profile = false;
    // The grid lays out in full only in a wide browser (widened while parked).
    bool wide_grid = false;
    // The scan counts as a progress step: always, before it runs; or only
    // when the grid had no footer.
    enum class ScanProgress { BeforeScan, WithoutFooter } scan_progress;
    // The rows written change the grade tabs: one more progress step, then the
    // tabs are rebuilt.
    bool rebuilds_grade_tabs = false;
    // Rewrites the school's rows from the grid's cells; the rows written.
    Result<int> (*write)(const std::shared_ptr<Database>& db, const QStringList& cells,
                         const QString& school);
    QString remove_question;  // remove all: asked first
    QString none_pulled;      // the chooser when the school has none
};

const PortalKind& portal_kind(People people);

// Deletes every row of the kind's table, of every school.
Status remove_all_people(const PortalKind& kind);
// The names of the school's rows for the kind's chooser, in Arabic order.
Result<QStringList> chooser_names(const PortalKind& kind, const QString& school);

}  // namespace tawlex

#pragma once
// A teacher's qualifications and salary: the qualifications grid of the portal
// read into moh rows, and the salary scale SOLLAM looked up for the info row.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "platform/browser/page_scripts.h"
#include "platform/result.h"

namespace tawlex {

class Database;

// The grid's column titles one by one, and run together (147 characters).
QStringList qualifications_columns();
QString qualifications_header();
// The beginning of the grid's record-count cell.
QString qualifications_footer();
// The one cell of a grid without qualifications.
QString qualifications_no_data();

inline constexpr int kQualificationCells = 16;   // cells of one qualification
inline constexpr int kQualificationStored = 10;  // of which moh keeps the first ten

struct QualificationsScan {
    QStringList cells;  // List22: the cells after the header cell, up to the footer
    bool header_found = false;
    bool no_data = false;     // the scan ended at the no-data cell
    bool met_footer = false;  // the scan ended at the record-count cell
    // The header cell that started the collection, as compared; without one, the
    // first cell that holds the known columns in their order with others among
    // them (a grid of another layout, of which nothing is collected).
    QString header_cell;
    QString footer_cell;
};

// Visits every table and its cells in document order; collecting goes off at
// the start of each table and on after the header cell. The no-data cell and
// the footer cell end the scan. `cell_trace`, when given, receives every cell
// visited, before it is tested.
QualificationsScan scan_qualifications_grid(
    const PageScan& page, const std::function<void(const QString&)>& cell_trace = {});

// What is wrong with the qualifications grid read, in a sentence for the user:
// neither the grid nor the no-data cell, a header other than the expected
// columns (naming the first known one out of its place, or those among them
// that are not known), no record count, or a
// record count other than the qualifications read (16 cells each). Empty when
// the grid has its shape or the teacher has none.
QString qualifications_grid_fault(const QualificationsScan& scan);

// The trace of a qualifications page (section mac of `file`): every cell
// visited as "[1]", "[2]", ..., then "[dos]" the header text when the grid had
// it. Written once for the page, as the same keys written one by one would leave
// the file.
void write_qualifications_trace(const QString& file, const QStringList& visited_cells,
                                bool header_found);

// One moh row (columns 1 to 10) for every sixteenth cell; a short last group
// leaves its missing columns empty.
QVector<QStringList> qualification_rows(const QStringList& cells);

// The five amounts of a salary scale row, as stored.
struct SalaryFigures {
    QVariant rateb, nagel, magm1, tgaod, safi;
};

// The skip values of the three keys.
QString salary_key_unset();    // "-99" (sefah and martaba)
QString salary_grade_unset();  // "-- غير محدد --" (daragah)

// The first SOLLAM row whose three keys equal the teacher's, or nullopt when a
// key is a skip value or no number, or the scale has no such row.
Result<std::optional<SalaryFigures>> lookup_salary_scale(Database& db, const QString& sefah,
                                                         const QString& martaba,
                                                         const QString& daragah);

}  // namespace tawlex

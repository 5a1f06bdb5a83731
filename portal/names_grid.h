#pragma once
// The name pulls without the browser: reading the portal's list grid out of a
// page scan, and writing the students or teachers it holds into the local
// databases.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/browser/page_scripts.h"
#include "platform/result.h"

namespace tawlex {

class Database;

// The list grid's column titles one by one, as the page's text gives them.
QStringList student_grid_columns();  // ten columns
QStringList teacher_grid_columns();  // the first four of seven
// The same run together.
QString student_grid_titles();  // 104 characters
QString teacher_grid_titles();  // 44 characters
// The beginning of the grid's record-count cell.
QString grid_footer();

inline constexpr int kStudentRowCells = 10;
inline constexpr int kTeacherRowCells = 7;

struct NamesScan {
    QStringList cells;        // one item per grid cell, in reading order (List22)
    bool met_footer = false;  // the scan ended at the record-count cell
    int titles_matched = 0;   // cells that began with the titles text
    // The titles cell that started the collection, as compared; or, when no cell
    // began with the titles, the first that holds the known columns in their
    // order with others among them (a grid of another layout, of which nothing is
    // collected).
    QString titles_cell;
    QString footer_cell;  // the record-count cell, when met
    // The cells of each row from the titles row to the footer row, when the table's
    // own rows hold both (rows of empty cells left out); empty otherwise.
    std::vector<int> row_widths;
};

// Visits every table of the page and every cell of it in document order, and
// keeps the cells that follow the titles cell up to the footer. Collection
// stops at the start of each table. A cell that is empty, or holds only one
// blank, keeps its place in its row as an empty value, so one missing English
// name cannot shift the columns of every later row. With `columns` (the titles
// one by one) a titles cell of another layout is noted too.
NamesScan scan_names_grid(const PageScan& page, const QString& titles,
                          const QStringList& columns = {});

// The titles a titles cell has besides the known `columns`, which it must hold
// in their order: each run of them before the first, between two and, with
// `whole_titles`, after the last, without blanks around. nullopt when the cell
// does not hold the known titles in their order.
std::optional<QStringList> other_columns(const QString& titles_cell, const QStringList& columns,
                                         bool whole_titles);

// The same for a message: each of them isolated, joined with "، ". Empty when the
// cell has none or does not hold the known titles in their order.
QString listed_other_columns(const QString& titles_cell, const QStringList& columns,
                             bool whole_titles);

// The known `columns` as a titles cell (the titles run together) orders them:
// their indexes in the cell's order, other titles left out. A title that another
// begins with is taken as the longer one where both fit. nullopt when a known
// column is missing or there twice.
std::optional<std::vector<int>> known_columns_order(const QString& titles_cell,
                                                    const QStringList& columns);

// For a message, when the cell holds every known column but not in their order:
// the first one out of its place and the one whose place it took, isolated.
// Empty otherwise.
QString misplaced_column(const QString& titles_cell, const QStringList& columns);

// While a grid's titles cell is looked for: the first cell that holds the known
// `columns` in their order with others among them, or all of them in another
// order: the titles cell of a grid of another layout.
class OtherLayoutCell {
public:
    explicit OtherLayoutCell(QStringList columns) : m_columns(std::move(columns)) {}
    // A cell met before the grid's own titles cell, that is not it.
    void offer(const QString& cell) {
        if (!m_cell.isEmpty()) return;
        if (other_columns(cell, m_columns, false) || !misplaced_column(cell, m_columns).isEmpty())
            m_cell = cell;
    }
    const QString& cell() const { return m_cell; }

private:
    QStringList m_columns;
    QString m_cell;
};

// The cell at `index`; empty past the end (a short last row).
QString grid_cell(const QStringList& cells, int index);

// The number a record-count cell gives after its beginning `footer`, as in
// "عدد السجلات : 96"; nullopt when it gives none.
std::optional<int> record_count(const QString& footer_cell, const QString& footer);

// The rows of `row_cells` cells that hold a value: those the writes store.
int grid_rows(const QStringList& cells, int row_cells);

// The shape a names grid must have before its rows replace the school's.
struct GridShape {
    // The titles are every column's (students); otherwise only the first ones'
    // (teachers), which the titles cell must begin with.
    bool whole_titles = true;
    int row_cells = 0;
    // The titles one by one; they name the columns a grid of another layout has
    // among them.
    QStringList columns;
    // Run together: the text the titles cell begins with.
    QString titles() const { return columns.join(QString()); }
};
// What is wrong with the grid read, in a sentence for the user: titles that are
// not the expected columns (naming the first known one out of its place, or
// those among them that are not known), a row
// of another number of cells, no record count, or a record count other than the
// rows read. Empty when the grid has its shape.
QString names_grid_fault(const NamesScan& scan, const GridShape& shape);

// Rewrites the current school's students from the grid's cells, ten per row:
// the school's rows are deleted, then each row is written over the stored row
// with the same number (of any school) or added, with running numbers from
// 1001. The school is written trimmed. All in one transaction: a failure part-way leaves the old
// rows. Returns the rows written.
Result<int> write_students(const std::shared_ptr<Database>& db, const QStringList& cells,
                           const QString& school, const QString& stage_letter);
// The same for teachers, seven cells per row, matched by user name (sn).
Result<int> write_teachers(const std::shared_ptr<Database>& db, const QStringList& cells,
                           const QString& school);

// Deletes every row of `table` (student or tech), of every school.
Status remove_all_rows(Database& db, const QString& table);

// The names for a chooser: `name_column` of the rows of `table` whose school is
// the current school (trimmed), in the program's Arabic order.
Result<QStringList> school_names(const std::shared_ptr<Database>& db, const QString& table,
                                 const QString& name_column, const QString& school);

// The current school as rows are written and looked up: without leading and trailing
// blanks. Look-ups compare the stored name trimmed too, so rows stored with blanks
// around the name by older versions are found.
QString trimmed_school(const QString& school);

}  // namespace tawlex

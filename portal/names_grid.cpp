/*
 * Reads the portal's list grid out of a page scan and writes the students or teachers it holds
 * into the local databases. scan_names_grid collects the cells after the titles cell up to the
 * record-count cell and measures the table's own rows. names_grid_fault then checks that scan
 * against a GridShape: title order, extra columns, the footer's count, row widths and cell total.
 * Only a grid that passes should reach write_students or write_teachers. Each of those deletes the
 * school's rows and upserts every non-empty row inside one transaction. Empty cells keep their
 * places throughout, and school names are compared and written trimmed.
 */
#include "names_grid.h"

#include "platform/bidi_text.h"
#include "platform/blanks.h"
#include "platform/collation.h"
#include "platform/database.h"

namespace tawlex {

QStringList student_grid_columns() {
    return {QStringLiteral("اسم المستخدم"),
            QStringLiteral("الاسم الرباعي "),
            QStringLiteral("الاسم بالإنجليزية"),
            QStringLiteral("رقم السجل المدني"),
            QStringLiteral("النظام الدراسي"),
            QStringLiteral("الصف"),
            QStringLiteral("القسم"),
            QStringLiteral("الفصل"),
            QStringLiteral("حالة القيد"),
            QStringLiteral("التدقيق")};
}

QStringList teacher_grid_columns() {
    return {QStringLiteral("اسم المستخدم"), QStringLiteral("الاسم الرباعي "),
            QStringLiteral("الجوال"), QStringLiteral("حالة التوظيف")};
}

// The titles are joined with no separator, because the scanned titles cell holds the column texts
// touching one another.
QString student_grid_titles() { return student_grid_columns().join(QString()); }

QString teacher_grid_titles() { return teacher_grid_columns().join(QString()); }

QString grid_footer() { return QStringLiteral("عدد السجلات"); }

namespace {

// A cell holding one blank: the grid's empty value. The browser reads the
// non-breaking space of an empty grid cell as it stands, not as a blank.
bool is_blank_cell(const QString& text) {
    // Either one ASCII blank or one non-breaking space (U+00A0) counts as the grid's empty value.
    return text == QStringLiteral(" ") || text == QString(QChar(0x00A0));
}

QString without_line_breaks(QString text) {
    // The browser ends lines with a bare line feed where the titles cell is
    // broken.
    text.remove(QStringLiteral("\r\n"));
    // CR LF pairs are removed before bare LFs; the reverse order would leave stray CRs in the
    // text.
    text.remove(QLatin1Char('\n'));
    return text;
}

bool is_footer_cell(const QString& text) {
    const QString footer = grid_footer();
    // Only the first footer.size() characters are compared, so a cell that goes on with its count,
    // as in "عدد السجلات : 96", still matches.
    return trim_blanks(text.left(footer.size())) == footer;
}

bool is_titles_cell(const QString& text, const QString& titles) {
    // An empty titles string would match every cell, so it matches none.
    return !titles.isEmpty() && without_line_breaks(trim_blanks(text)).startsWith(titles);
}

bool holds_value(const QStringList& row) {
    for (const QString& cell : row)
        if (!cell.isEmpty() && !is_blank_cell(cell)) return true;
    return false;
}

// The widths of the table's own rows between the titles row and the footer row.
std::vector<int> grid_row_widths(const ScannedTable& table, const QString& titles) {
    const int none = -1;
    int titles_row = none, footer_row = none;
    // The titles row is the first row with a titles cell. The footer must sit in a later row,
    // because the else-if never tests a cell in the titles row itself. The outer loop stops at the
    // first footer found.
    for (int r = 0; r < int(table.rows.size()) && footer_row == none; ++r) {
        for (const QString& cell : table.rows[std::size_t(r)]) {
            if (titles_row == none && is_titles_cell(cell, titles)) {
                titles_row = r;
            } else if (titles_row != none && r > titles_row && is_footer_cell(cell)) {
                footer_row = r;
                break;
            }
        }
    }
    std::vector<int> widths;
    // Without a footer row, which also covers having no titles row, no widths are returned, and
    // names_grid_fault then finds no width fault.
    if (footer_row == none) return widths;
    for (int r = titles_row + 1; r < footer_row; ++r) {
        const QStringList& row = table.rows[std::size_t(r)];
        // Rows made only of empty or one-blank cells are skipped, so a spacer row cannot raise a
        // width fault.
        if (holds_value(row)) widths.push_back(int(row.size()));
    }
    return widths;
}

}  // namespace

NamesScan scan_names_grid(const PageScan& page, const QString& titles, const QStringList& columns) {
    NamesScan scan;
    // A titles cell of another layout counts only when no cell began with the titles.
    OtherLayoutCell other_layout(columns);
    // The other-layout cell is only reported when no cell began with the titles, so a genuine
    // grid's titles cell always wins.
    const auto finished = [&] {
        if (scan.titles_matched == 0) scan.titles_cell = other_layout.cell();
        return scan;
    };
    for (const ScannedTable& table : page.tables) {
        // Collection restarts for each table: a later table's titles cell begins a new collection
        // and replaces titles_cell.
        bool collecting = false;
        for (const QString& x : table.cells) {
            if (x.isEmpty()) {
                // An empty cell inside the grid is kept as an empty string so that later columns
                // do not shift.
                if (collecting) scan.cells.append(QString());
                continue;
            }
            if (is_footer_cell(x)) {
                scan.met_footer = true;
                scan.footer_cell = x;
                // Widths are only measured for the table that was collecting. If the footer comes
                // first, met_footer is true, but cells and row_widths stay empty.
                if (collecting) scan.row_widths = grid_row_widths(table, titles);
                // The scan ends at the first footer cell anywhere on the page, and the footer cell
                // itself is never appended.
                return finished();
            }
            if (collecting) scan.cells.append(is_blank_cell(x) ? QString() : x);
            // Before collection starts, cells are compared trimmed and without line breaks. While
            // collecting, the raw text is compared, so a repeated titles cell is both kept as a
            // cell and counted in titles_matched.
            const QString y = collecting ? x : without_line_breaks(trim_blanks(x));
            if (!titles.isEmpty() && y.startsWith(titles)) {
                if (!collecting) scan.titles_cell = y;
                collecting = true;
                ++scan.titles_matched;
            } else if (!collecting && scan.titles_matched == 0) {
                // Only cells met before any titles match are offered as the other layout's titles
                // cell.
                other_layout.offer(y);
            }
        }
    }
    return finished();
}

std::optional<QStringList> other_columns(const QString& titles_cell, const QStringList& columns,
                                         bool whole_titles) {
    if (columns.isEmpty()) return std::nullopt;
    QStringList others;
    const auto add = [&](qsizetype from, qsizetype to) {
        const QString run = trim_blanks(titles_cell.mid(from, to - from));
        if (!run.isEmpty()) others.append(run);
    };
    qsizetype at = 0;
    for (const QString& column : columns) {
        // Each column is searched from the end of the previous one, so the order is enforced. For
        // example, with columns A, B, C and the cell "ABxC", the text between B and C gives the
        // run "x".
        const qsizetype found = titles_cell.indexOf(column, at);
        if (found < 0) return std::nullopt;
        add(at, found);
        at = found + column.size();
    }
    // Text after the last known column counts only when the titles are meant to be whole
    // (students).
    if (whole_titles) add(at, titles_cell.size());
    return others;
}

std::optional<std::vector<int>> known_columns_order(const QString& titles_cell,
                                                    const QStringList& columns) {
    if (columns.isEmpty()) return std::nullopt;
    // Every column must appear somewhere before the left-to-right walk starts.
    for (const QString& column : columns)
        if (!titles_cell.contains(column)) return std::nullopt;
    std::vector<int> order;
    std::vector<bool> met(std::size_t(columns.size()), false);
    const QStringView cell(titles_cell);
    // At each position the longest column starting there is taken, so a title that begins another
    // title cannot steal its match.
    for (qsizetype at = 0; at < cell.size();) {
        int found = -1;
        for (int i = 0; i < columns.size(); ++i) {
            if (cell.mid(at).startsWith(columns[i]) &&
                (found < 0 || columns[i].size() > columns[found].size()))
                found = i;
        }
        if (found < 0) {
            ++at;  // a letter of another title
            continue;
        }
        // A column met twice gives nullopt.
        if (met[std::size_t(found)]) return std::nullopt;
        met[std::size_t(found)] = true;
        order.push_back(found);
        at += columns[found].size();
    }
    // This fails when a column's only occurrence was swallowed inside a longer title's match, even
    // though contains() found it.
    if (order.size() != std::size_t(columns.size())) return std::nullopt;
    return order;
}

QString misplaced_column(const QString& titles_cell, const QStringList& columns) {
    const auto order = known_columns_order(titles_cell, columns);
    if (!order) return QString();
    for (std::size_t place = 0; place < order->size(); ++place) {
        const int came = (*order)[place];
        // The first place whose column is not its own is reported. For example, with the order [1,
        // 0, …] the message says that column 1 came in the place of column 0.
        if (came == int(place)) continue;
        return QStringLiteral("جاء ") + isolate(trim_blanks(columns[came])) +
               QStringLiteral(" في مكان ") + isolate(trim_blanks(columns[int(place)]));
    }
    return QString();
}

QString listed_other_columns(const QString& titles_cell, const QStringList& columns,
                             bool whole_titles) {
    const auto others = other_columns(titles_cell, columns, whole_titles);
    if (!others) return QString();
    QStringList shown;
    for (const QString& title : *others) shown.append(isolate(title));
    return shown.join(QStringLiteral("، "));
}

QString grid_cell(const QStringList& cells, int index) {
    // A negative or past-end index gives an empty value, so a short last row reads as empty cells.
    return index >= 0 && index < cells.size() ? cells.at(index) : QString();
}

QString trimmed_school(const QString& school) { return trim_blanks(school); }

namespace {

// Writes one row over the stored row whose `key_column` is `key` (any school),
// or adds it; `fill` sets the values.
template <class Fill>
Status upsert(const std::shared_ptr<Database>& db, const QString& table, const QString& key_column,
              const QString& key, Fill fill) {
    // The look-up uses only the key, not the school, so a stored row of another school with the
    // same key is overwritten and given this school by fill.
    auto set = RecordSet::open(db, TableQuery(table).where(key_column, key));
    if (!set) return set.status();
    if (!set->empty()) {
        // With duplicate keys, only the first matching row is edited.
        set->move_first();
        set->edit();
    } else {
        set->add_new();
    }
    fill(*set);
    return set->update();
}

Status delete_school_rows(Database& db, const QString& table, const QString& school) {
    // Both sides are compared trimmed, so rows stored with blanks around the school name are
    // deleted too.
    return db.exec(QStringLiteral("DELETE FROM %1 WHERE trim(school) = ?")
                       .arg(Database::quote_identifier(table)),
                   {trimmed_school(school)});
}

// Empty cells keep their places in a row; a group made only of them (the empty
// cells of a row under the grid) is no student or teacher.
bool all_empty(const QStringList& cells, int k, int count) {
    for (int i = 0; i < count; ++i)
        if (!grid_cell(cells, k + i).isEmpty()) return false;
    return true;
}

}  // namespace

std::optional<int> record_count(const QString& footer_cell, const QString& footer) {
    const QString text = trim_blanks(footer_cell);
    if (!text.startsWith(footer)) return std::nullopt;
    qsizetype i = footer.size();
    // "عدد السجلات : 96": blanks and a colon before the number.
    while (i < text.size() && (text.at(i).isSpace() || text.at(i) == u':')) ++i;
    qint64 n = 0;
    const qsizetype first = i;
    // Any decimal digits, the Arabic-Indic ones too; more than nine are no count.
    for (; i < text.size() && text.at(i).isDigit() && i - first < 9; ++i)
        n = n * 10 + text.at(i).digitValue();
    // No digit at all, or a tenth digit, gives nullopt. Any non-digit text after the number is
    // allowed.
    if (i == first || (i < text.size() && text.at(i).isDigit())) return std::nullopt;
    return int(n);
}

int grid_rows(const QStringList& cells, int row_cells) {
    int rows = 0;
    if (row_cells <= 0) return rows;
    // The last group may be short; grid_cell reads its missing cells as empty.
    for (int k = 0; k < cells.size(); k += row_cells)
        if (!all_empty(cells, k, row_cells)) ++rows;
    return rows;
}

QString names_grid_fault(const NamesScan& scan, const GridShape& shape) {
    const auto n = [](qint64 number) { return isolate(QString::number(number)); };
    const QString titles = shape.titles();
    // The messages are tried in order: a known column out of place, then unknown columns among the
    // known ones, then a general title mismatch.
    if (!scan.titles_cell.startsWith(titles)) {
        if (const QString misplaced = misplaced_column(scan.titles_cell, shape.columns);
            !misplaced.isEmpty())
            return QStringLiteral("اعمدة الجدول المعروفة بغير ترتيبها: ") + misplaced;
        const QString others =
            listed_other_columns(scan.titles_cell, shape.columns, shape.whole_titles);
        if (!others.isEmpty())
            return QStringLiteral("في الجدول اعمدة غير معروفة بين الاعمدة المعروفة: ") + others;
        return QStringLiteral("عناوين اعمدة الجدول ليست العناوين المعروفة");
    }
    // Students need the titles cell to equal the titles exactly; teachers only need it to begin
    // with them.
    if (shape.whole_titles && scan.titles_cell != titles) {
        return QStringLiteral("في الجدول اعمدة بعد الاعمدة المعروفة: ") +
               isolate(scan.titles_cell.mid(titles.size()));
    }
    if (!scan.met_footer) return QStringLiteral("لم ينته الجدول بسطر عدد السجلات");
    const auto count = record_count(scan.footer_cell, grid_footer());
    if (!count) {
        return QStringLiteral("لم يذكر سطر آخر الجدول عدد السجلات: ") +
               isolate(trim_blanks(scan.footer_cell));
    }
    // Rows are numbered from 1 in the message.
    for (std::size_t r = 0; r < scan.row_widths.size(); ++r) {
        if (scan.row_widths[r] != shape.row_cells) {
            return QStringLiteral("في الصف %1 من الجدول %2 خانة، والمتوقع %3")
                .arg(n(qint64(r) + 1), n(scan.row_widths[r]), n(shape.row_cells));
        }
    }
    // Empty cells after the records (a row of them under the grid) are no record,
    // as the writes have it.
    const qint64 expected_cells = qint64(*count) * shape.row_cells;
    // For example, 96 records at 10 cells each need 960 cells. Fewer is a fault, and any cells
    // beyond 960 must all be empty.
    if (scan.cells.size() < expected_cells ||
        !all_empty(scan.cells, int(expected_cells), int(scan.cells.size() - expected_cells))) {
        return QStringLiteral("عدد السجلات في الجدول %1، وقرئ منه %2 خانة بدل %3 (%4 لكل سجل)")
            .arg(n(*count), n(scan.cells.size()), n(expected_cells), n(shape.row_cells));
    }
    // The empty cells after the records make no row.
    const int rows = grid_rows(scan.cells, shape.row_cells);
    // This catches a record made only of empty cells inside the counted range, which the writes
    // would skip.
    if (rows != *count) {
        return QStringLiteral("عدد السجلات في الجدول %1، وفيه %2 صفا فيها قيم")
            .arg(n(*count), n(rows));
    }
    return QString();
}

Result<int> write_students(const std::shared_ptr<Database>& db, const QStringList& cells,
                           const QString& school, const QString& stage_letter) {
    Transaction transaction(*db);
    // Every return before commit() leaves without committing the delete or any upsert.
    if (!transaction.begin_status()) return transaction.begin_status();
    if (Status s = delete_school_rows(*db, QStringLiteral("student"), school); !s) return s;
    // counter is raised before each written row, so the first nm is 1001, and skipped empty rows
    // use up no number.
    int counter = 1000;
    int rows = 0;
    for (int k = 0; k < cells.size(); k += kStudentRowCells) {
        if (all_empty(cells, k, kStudentRowCells)) continue;
        ++counter;
        const auto cell = [&](int i) { return grid_cell(cells, k + i); };
        // Rows are matched on the fourth cell (the number column); the first cell, the user name,
        // is not stored for students.
        Status s = upsert(db, QStringLiteral("student"), QStringLiteral("number"), cell(3),
                          [&](RecordSet& row) {
                              row.set(0, cell(1));  // arbic_name
                              row.set(1, cell(2));  // english_name
                              row.set(2, cell(3));  // number
                              // nzam is the stage letter, a blank, then the grid's study-system
                              // cell.
                              row.set(3, stage_letter + QLatin1Char(' ') + cell(4));  // nzam
                              row.set(4, cell(5));                                    // safe
                              row.set(5, cell(6));                                    // qesm
                              row.set(6, cell(7));                                    // fasel
                              row.set(7, cell(8));  // enrol_status
                              row.set(QStringLiteral("nm"), counter);
                              row.set(QStringLiteral("school"), trimmed_school(school));
                          });
        if (!s) return s;
        ++rows;
    }
    if (Status s = transaction.commit(); !s) return s;
    return rows;
}

Result<int> write_teachers(const std::shared_ptr<Database>& db, const QStringList& cells,
                           const QString& school) {
    Transaction transaction(*db);
    if (!transaction.begin_status()) return transaction.begin_status();
    if (Status s = delete_school_rows(*db, QStringLiteral("tech"), school); !s) return s;
    int rows = 0;
    for (int k = 0; k < cells.size(); k += kTeacherRowCells) {
        if (all_empty(cells, k, kTeacherRowCells)) continue;
        // Teachers are matched on their first cell, and all seven cells go to fields 0 to 6 in
        // grid order, with no running number.
        Status s = upsert(db, QStringLiteral("tech"), QStringLiteral("sn"), grid_cell(cells, k),
                          [&](RecordSet& row) {
                              for (int i = 0; i < kTeacherRowCells; ++i)
                                  row.set(i, grid_cell(cells, k + i));
                              row.set(QStringLiteral("school"), trimmed_school(school));
                          });
        if (!s) return s;
        ++rows;
    }
    if (Status s = transaction.commit(); !s) return s;
    return rows;
}

Status remove_all_rows(Database& db, const QString& table) {
    // There is no school filter: every school's rows are deleted.
    return db.exec(QStringLiteral("DELETE FROM %1").arg(Database::quote_identifier(table)));
}

Result<QStringList> school_names(const std::shared_ptr<Database>& db, const QString& table,
                                 const QString& name_column, const QString& school) {
    auto set = RecordSet::open(
        db, TableQuery(table).where_trimmed(QStringLiteral("school"), trimmed_school(school)));
    if (!set) return set.status();
    QStringList names;
    for (set->move_first(); !set->eof(); set->move_next()) names.append(set->text(name_column));
    sort_arabic(names);
    return names;
}

}  // namespace tawlex

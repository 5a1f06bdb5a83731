/*
 * Builds the Word list documents. open_list_rows supplies the rows, rebuilding the students'
 * working table first. build_word_list walks them and writes one sheet per block of rows_per_sheet
 * records: write_sheet_header, then a table from add_sheet_table that finish_table closes before
 * the next page break. The chosen entries are matched to record-set columns once by
 * resolve_entries, and cell_text turns each into a row's text; the running number n goes on across
 * sheets. The catalogue helpers turn the table's column names into the entries the window offers.
 */
#include "documents/word_list.h"

#include <cmath>
#include <limits>

#include "platform/data_folder.h"

namespace tawlex {

namespace {

constexpr double kMargin = 20;           // points, all four sides
constexpr double kLogoSize = 70;         // points
// The logo's left edge depends on orientation, and the header lines are indented past it, e.g.
// portrait 250 + 70 + 8 = 328 points.
constexpr double kLogoLeftPortrait = 250;
constexpr double kLogoLeftLandscape = 370;
constexpr double kLogoGap = 8;           // between the logo and the header lines
constexpr double kTitleSize = 16;
constexpr double kTextSize = 12;
constexpr int kHeadingShade = 12632256;  // 25% grey

const QString kDatePrefix = QStringLiteral("تاريخ");

// How one chosen entry fills its cells.
struct EntryCell {
    // Sequence prints the running number and Column reads `column` of the record set. Empty, the
    // default, stays for any entry that matches no catalogue name or whose column the rows lack,
    // so its cells are blank.
    enum class Kind { Sequence, Column, Empty } kind = Kind::Empty;
    int column = -1;
    bool date = false;
};

// Only student lists carry the grade / fasel tail; for teachers it is empty, so neither the title
// nor the document name gets a class part.
QString class_line(const WordListRequest& r) {
    if (r.kind != ListKind::Students) return {};
    return QStringLiteral(" ") + r.grade + QStringLiteral(" / ") + r.fasel;
}

bool portrait(const WordListRequest& r) { return r.orientation == docx::Orientation::Portrait; }

// Writes one sheet's top: margins and orientation, a paragraph with the logo, the three bold
// header lines, two empty paragraphs, the padded title and a one-space line before the table. It
// runs again after every page break.
void write_sheet_header(docx::Document& doc, const WordListRequest& r) {
    doc.set_margins(kMargin, kMargin, kMargin, kMargin);
    doc.set_orientation(r.orientation);

    doc.insert_paragraph();
    // The index of the logo's paragraph, which start_below uses to place the title under the
    // picture.
    const int header = doc.paragraph_count() - 1;
    // Without its logo a sheet is still a usable list.
    const double logo_left = portrait(r) ? kLogoLeftPortrait : kLogoLeftLandscape;
    const bool logo = doc.add_picture(r.logo_file, logo_left, 0, kLogoSize, kLogoSize).ok();
    doc.collapse_to_end();

    // The header lines keep to the right of the logo; a long school name wraps.
    if (logo) doc.set_end_indent(logo_left + kLogoSize + kLogoGap);
    doc.set_bold(true);
    for (const QString& line : {QStringLiteral("المملكة العربية السعودية"),
                                QStringLiteral(" وزارة التربية والتعليم "), r.school}) {
        doc.insert_text(line);
        doc.insert_paragraph();
    }
    doc.collapse_to_end();
    // The indent is dropped again so the title and the table use the full width.
    doc.set_end_indent(0);
    doc.insert_paragraph();
    doc.insert_paragraph();
    doc.collapse_to_end();
    if (logo) doc.start_below(header, kLogoSize + kLogoGap);

    // Leading spaces stand the title roughly in the middle of the line.
    const QString tail = class_line(r);
    // The school's length is subtracted too. E.g. portrait students (110) with a school of 20
    // characters, a title of 15 and a tail of 10 gives 65 spaces; a negative count becomes zero
    // below.
    const int spaces =
        title_width(r.kind, r.orientation) - int(r.school.size() + r.title.size() + tail.size());
    doc.set_size(kTitleSize);
    doc.insert_text(QString(std::max(spaces, 0), QLatin1Char(' ')) + r.title + tail);
    doc.collapse_to_end();

    doc.set_size(kTextSize);
    doc.insert_paragraph();
    doc.insert_text(QStringLiteral(" "));
    doc.collapse_to_end();
}

// A one-row table whose heading cells hold the entries in order, with the sequence entry shown
// under its short heading; cells are numbered from 1. build_word_list keeps the returned reference
// as a pointer and swaps it at each new sheet.
docx::Table& add_sheet_table(docx::Document& doc, const QStringList& entries) {
    docx::Table& table = doc.add_table(1, int(entries.size()));
    table.apply_grid_format();
    table.set_bold(true);
    for (int c = 0; c < entries.size(); ++c) {
        const QString& e = entries[c];
        (void)table.set_cell_text(1, c + 1, e == kSequenceEntry ? QStringLiteral("م") : e);
    }
    return table;
}

// Called once a table has all its rows: centres them, fits each column from the last to the first,
// and shades row 1.
void finish_table(docx::Table& table) {
    table.center_rows();
    for (int c = table.columns(); c >= 1; --c) (void)table.fit_column(c);
    (void)table.shade_row(1, kHeadingShade);
}

// Looks each chosen entry up in the catalogue by shown name once, rather than for every row; the
// first match wins. A matched column whose name starts with kDatePrefix is marked for
// rewrite_list_date.
QVector<EntryCell> resolve_entries(const WordListRequest& r, const RecordSet& rows) {
    QVector<EntryCell> cells;
    for (const QString& entry : r.entries) {
        EntryCell cell;
        if (entry == kSequenceEntry) {
            cell.kind = EntryCell::Kind::Sequence;
        } else {
            for (const auto& c : r.catalogue) {
                if (c.shown != entry) continue;
                // column_index gives a negative index when the rows lack the column; the cell then
                // stays Empty, and the search still stops at this match.
                cell.column = rows.column_index(c.column);
                if (cell.column >= 0) {
                    cell.kind = EntryCell::Kind::Column;
                    cell.date = c.column.startsWith(kDatePrefix);
                }
                break;
            }
        }
        cells.push_back(cell);
    }
    return cells;
}

// n is the number across the whole list, not within the sheet; a stored value of exactly one space
// prints as blank.
QString cell_text(const EntryCell& cell, const RecordSet& rows, int n) {
    switch (cell.kind) {
    case EntryCell::Kind::Sequence: return QString::number(n);
    case EntryCell::Kind::Empty: return {};
    case EntryCell::Kind::Column: break;
    }
    const QString value = rows.text(cell.column);
    if (value == QStringLiteral(" ")) return {};
    return cell.date ? rewrite_list_date(value) : value;
}

}  // namespace

// Students skip position 0 and show names as they are; teachers keep every column and show sn as
// kUserNameEntry, e.g. {sn, x} gives {(kUserNameEntry, sn), (x, x)}.
QVector<CatalogueColumn> catalogue_columns(ListKind kind, const QStringList& table_columns) {
    QVector<CatalogueColumn> out;
    for (int i = 0; i < table_columns.size(); ++i) {
        const QString& name = table_columns[i];
        if (kind == ListKind::Students) {
            if (i == 0) continue;  // nm
            out.push_back({name, name});
        } else {
            out.push_back({name == QStringLiteral("sn") ? kUserNameEntry : name, name});
        }
    }
    return out;
}

QStringList catalogue_entries(const QVector<CatalogueColumn>& columns) {
    QStringList out{kSequenceEntry};
    for (const auto& c : columns) out << c.shown;
    out << kExtraEntry;
    return out;
}

// E.g. "1445/3/12" has "/" at index 6 and becomes "12/3/1445"; "1445/03/12" has it at index 7 and
// becomes "12/03/1445". The month is always read from index 5.
QString rewrite_list_date(const QString& value) {
    if (value.size() >= 7 && value[6] == u'/')
        return value.mid(7) + u'/' + value.mid(5, 1) + u'/' + value.left(4);
    if (value.size() >= 8 && value[7] == u'/')
        return value.mid(8) + u'/' + value.mid(5, 2) + u'/' + value.left(4);
    return value;
}

// " 41 " and "41.0" both give 41; 0, negatives, 41.5, infinities, NaN and text are refused. The
// upper bound keeps the int conversion below in range.
std::optional<int> parse_rows_per_sheet(const QString& typed) {
    bool ok = false;
    const double value = typed.trimmed().toDouble(&ok);
    // The sheet's table gets one row more than the count; it must stay a whole number.
    if (!ok || !std::isfinite(value) || value < 1 || value != std::floor(value) ||
        value >= double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(value);
}

// Landscape allows 30 more characters than portrait, and students 10 more than teachers.
int title_width(ListKind kind, docx::Orientation orientation) {
    const bool upright = orientation == docx::Orientation::Portrait;
    if (kind == ListKind::Students) return upright ? 110 : 140;
    return upright ? 100 : 130;
}

// tevos is opened only for students: build_work_table reads the class from it and rewrites
// tevos2's student table before that table is read here. An empty table fails with its message
// instead of giving a document with no records.
Result<RecordSet> open_list_rows(ListKind kind, const ClassQuery& students) {
    auto tevos2 = Database::open(data_folder::tevos2_mdb());
    if (!tevos2) return tevos2.status();
    const bool of_students = kind == ListKind::Students;
    if (of_students) {
        auto tevos = Database::open(data_folder::tevos_mdb());
        if (!tevos) return tevos.status();
        if (auto built = build_work_table(*tevos, *tevos2, students); !built) return built.status();
    }
    auto rows = RecordSet::open(
        *tevos2, TableQuery(of_students ? QStringLiteral("student") : QStringLiteral("info"))
                     .order({QStringLiteral("rowid")}));
    if (!rows) return rows;
    if (rows->empty()) {
        return Result<RecordSet>::fail(of_students ? QStringLiteral("لا يوجد طلاب فى هذا الفصل")
                                                   : QStringLiteral("لا توجد بيانات للمعلمين"));
    }
    return rows;
}

Result<docx::Document> build_word_list(const WordListRequest& request, RecordSet& rows,
                                       const ListProgress& progress) {
    // Both refusals come before any row is read or the progress maximum is set.
    if (request.entries.isEmpty())
        return Result<docx::Document>::fail(QStringLiteral("لم تختر اي حقل"));
    if (request.rows_per_sheet < 1)
        return Result<docx::Document>::fail(QStringLiteral("عدد السجلات فى الورقة غير صحيح"));
    // A sheet's table: the heading row and the records.
    const qint64 sheet_rows = qint64(request.rows_per_sheet) + 1;

    if (progress.set_maximum) progress.set_maximum(rows.count());
    const QVector<EntryCell> cells = resolve_entries(request, rows);

    docx::Document doc;
    write_sheet_header(doc, request);
    docx::Table* table = &add_sheet_table(doc, request.entries);

    int sheet = 1;
    int n = 1;
    for (rows.move_first(); !rows.eof(); rows.move_next(), ++n) {
        // n + sheet - 1 is the number of table rows already written, headings included. With 41
        // rows per sheet (sheet_rows 42) the first break comes before record 42 and the second
        // before record 83, so each sheet holds 41 records under its heading.
        if ((qint64(n) + sheet - 1) % sheet_rows == 0) {
            finish_table(*table);
            ++sheet;
            doc.page_break();
            write_sheet_header(doc, request);
            table = &add_sheet_table(doc, request.entries);
        }
        table->append_row();
        // append_row adds the row at the end, so the row count is the new row's index from 1.
        const int row = table->rows();
        for (int c = 0; c < cells.size(); ++c)
            (void)table->set_cell_text(row, c + 1, cell_text(cells[c], rows, n));
        if (progress.step) progress.step();
    }
    // The last sheet is finished here; with no rows the document is one sheet whose table holds
    // only its heading.
    finish_table(*table);
    return doc;
}

// E.g. title " X " with grade G and fasel F gives "X G / F"; for teachers only the trimmed title.
QString word_list_document_name(const WordListRequest& request) {
    return (request.title.trimmed() + class_line(request)).trimmed();
}

}  // namespace tawlex

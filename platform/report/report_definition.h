#pragma once
// A report file: a small JSON document (format "tawlex-report", version 1) that
// says the page, the tables it reads and the bands it prints. Loading is strict:
// an unknown key or a value of the wrong type is an error naming its place, so a
// school writing its own report learns what to fix. docs/report-format.md
// describes the format.
#include <QColor>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/report/formula.h"
#include "platform/result.h"

namespace tawlex::report {

// Fields that are not table columns.
enum class Special { PageNumber, PageCount, RunningNumber, GroupCount, Today };

// A text with fields in it: "الفصل {student.fasel}", "صفحة {page_number}".
struct TextTemplate {
    struct Part {
        enum class Kind { Literal, Field, Special };
        Kind kind = Kind::Literal;
        QString literal;
        FieldRef field;
        Special special = Special::PageNumber;
        bool operator==(const Part&) const = default;
    };
    std::vector<Part> parts;

    // Where a text does not read: the 1-based position of the brace at fault and
    // what is wrong there, for an editor to point at.
    struct Problem {
        int position = 0;
        QString what;
    };
    // place names the text in the file's messages; problem, when given, is set on
    // failure.
    static Result<TextTemplate> parse(const QString& text, const QString& place,
                                      Problem* problem = nullptr);
    bool uses(Special s) const;
    bool operator==(const TextTemplate&) const = default;
};

// Physical edges: Right is where an Arabic line starts.
enum class Align { Right, Center, Left };

// The names a report file gives, one table each for reading and writing it.
QString special_name(Special special);  // "page_number", without braces
std::optional<Special> special_named(const QString& name);
QString page_size_name(QPageSize::PageSizeId id);  // "A4"; empty for a size the format lacks
std::optional<QPageSize::PageSizeId> page_size_named(const QString& name);
QString align_name(Align align);  // "right", "center", "left"
std::optional<Align> align_named(const QString& name);

struct TextStyle {
    double size = 12;  // points
    bool bold = false;
    Align align = Align::Right;
    bool operator==(const TextStyle&) const = default;
};

// One element of a band, laid out top to bottom. A row puts its cells (any
// element but a row or a space) side by side, the first on the right.
struct Element {
    enum class Kind { Text, MinistryHeader, Row, Space, Picture, Line, Box };
    Kind kind = Kind::Text;
    TextTemplate text;           // Text
    TextStyle style;             // Text, MinistryHeader; align only: Picture, Line
    std::vector<Element> cells;  // Row
    double width = 1;            // as a row cell: share of the row's width
    // Millimetres. Space: its height; Picture: its height (the width follows the
    // picture's proportions); Box: the area's height, 0 = a frame around the
    // band's content (in a row: around the cell, the row's height).
    double height = 0;
    QString file;           // Picture: a file inside the data folder, e.g. "Sh.gif"
    double thickness = 1;   // Line, Box: points
    double length = 0;      // Line: millimetres, 0 = the whole width
    bool logo = false;      // MinistryHeader: the data folder's logo above its lines
    bool operator==(const Element&) const = default;
};

// Defaults of the new elements, as the files leave them out.
inline constexpr double kPictureHeight = 20;  // millimetres

// Whether a name from a report file stays inside the data folder: relative,
// without a drive and without ".." anywhere.
bool inside_data_folder(const QString& name);
using Band = std::vector<Element>;

struct Column {
    QString heading;
    TextTemplate value;
    double width = 1;  // share of the table's width
    Align align = Align::Right;
    bool operator==(const Column&) const = default;
};

struct Detail {
    std::vector<Column> columns;  // the first column is the rightmost
    double font_size = 12;
    double row_height = 8;  // millimetres; a longer text makes its row taller
    bool borders = true;
    double heading_size = 12;
    bool heading_bold = true;
    QColor heading_fill = QColor(0xd9, 0xd9, 0xd9);
    bool operator==(const Detail&) const = default;
};

struct TableRef {
    QString name;
    int file = 0;  // data file index
    bool operator==(const TableRef&) const = default;
};

struct Join {
    TableRef table;
    FieldRef left;   // a column of a table read before this one
    FieldRef right;  // a column of this table
    bool inner = false;
    bool operator==(const Join&) const = default;
};

struct SortKey {
    FieldRef field;
    bool descending = false;
    // In the order of the school's grades (the names the program gives), the
    // values that are no grade name after them.
    bool grade_order = false;
    bool operator==(const SortKey&) const = default;
};

// How a group's values follow each other: as texts, or as the school's grades.
enum class GroupOrder { Text, Grades };

struct Group {
    FieldRef field;
    bool new_page = false;
    GroupOrder order = GroupOrder::Text;
    Band header, footer;
    bool operator==(const Group&) const = default;
};

struct ReportDefinition {
    QString title;
    QPageSize::PageSizeId page_size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{12, 12, 12, 12};  // millimetres: left, top, right, bottom

    QStringList data_files;  // defaults by index, relative to the data folder
    TableRef table;
    std::vector<Join> joins;
    std::vector<TableRef> single_row;  // tables whose first row every band can use
    QString selection;                 // the report's own selection formula
    std::vector<SortKey> order;        // the report's own order

    std::vector<Group> groups;  // outermost first
    Band report_header, page_header, page_footer, report_footer;
    Detail detail;

    // Every table the report reads, main table first.
    std::vector<TableRef> tables() const;
    // Every field the bands, groups and order read, for checking against the data.
    std::vector<FieldRef> fields() const;
    // Field by field; table and column names compare without regard to letter case,
    // as the engine reads them.
    bool operator==(const ReportDefinition&) const = default;
};

// The first field of a table the report does not read (table names compare
// without regard to letter case); nullopt when every field's table is read.
std::optional<FieldRef> field_of_unread_table(const ReportDefinition& report);

// "+{table.column}" ascending, "-{table.column}" descending.
Result<SortKey> parse_sort_field(const QString& text);

Result<ReportDefinition> parse_report(const QByteArray& json);
Result<ReportDefinition> load_report_file(const QString& path);

}  // namespace tawlex::report

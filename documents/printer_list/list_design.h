#pragma once
// The printer list designers (MOSMM1 for teachers, MOSMM2 for the students of one
// class): the field catalogue, column widths and page capacity, and the design
// files (.bat / .fat) that keep a layout. No widgets here, so tests call it directly.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

#include "platform/database.h"

namespace tawlex::printer_list {

enum class DesignerKind { Teachers, Students };

struct DesignerTraits {
    QString object_name;    // MOSMM1 / MOSMM2
    QString caption;        // window caption
    QString default_title;  // Text1 at load
    QString data_table;     // table of tevos2.mdb: catalogue, widths, rows
    QString default_extra;  // Text3 at load
    QString extension;      // ".bat" / ".fat"
    int marker;             // col_source of an extra column
    QString name_column;    // the data table's column the roster's names stand in
    QString key_column;     // the column the print orders its rows by
};
const DesignerTraits& traits(DesignerKind kind);

inline const QString kSerialEntry = QStringLiteral("تسلسل");
inline const QString kExtraEntry = QStringLiteral("حقل اضافي");
inline const QString kEnglishNameCaption = QStringLiteral("الاسم الانجليزي");
inline const QString kUserTitle = QStringLiteral("رسالة الى المستخدم");
inline const QString kPageFullMessage = QStringLiteral("لايمكن اضافة حقول اكثر الصفحة مكتملة");

// The three per-position tables have 31 places; the drawing writes the end of the
// table into the place after the last column, so a design holds 30 columns.
inline constexpr int kPositions = 31;
inline constexpr int kMaxColumns = 30;
inline constexpr int kCapacity = 18000;
inline constexpr int kPageWidth = 16290;

// A data table read whole, columns in position order, rows in table order.
struct DataTable {
    QStringList columns;
    QVector<QVariantList> rows;
};
Result<DataTable> read_data_table(Database& db, const QString& table);

// A looked-up row in the data table's column order; nullopt when not found.
using ListRow = std::optional<QVariantList>;
// The first row whose trimmed value of `column` equals the trimmed key.
ListRow find_row(const DataTable& table, int column, const QString& key);

// The preview's rows: each roster name's row of the data table, found in the
// kind's name column. A teacher without details shows what `tech` (the school's
// rows of tech) knows of him: his name, current job, teaching field and
// speciality, each in the info column of that meaning.
QVector<ListRow> roster_rows(DesignerKind kind, const DataTable& data, const DataTable& tech,
                             const QStringList& roster);

// The printed list: the values of the kind's key column (the student's number,
// the teacher's name) in Arabic order, nulls left out, each with its row.
struct PrintedRows {
    QStringList keys;
    QVector<ListRow> rows;
};
PrintedRows printed_rows(DesignerKind kind, const DataTable& data);

// "تسلسل", the table's fields from field 1 on, "حقل اضافي".
QStringList catalogue_entries(const QStringList& table_columns);

// The chosen columns with their per-position widths and sources. Widths stay at
// their positions when a column is removed; the values are kept in 16-bit range.
struct DesignColumns {
    QStringList captions;
    std::array<int, kPositions> width{};
    std::array<int, kPositions> source{};
};

// Capacity one column of `width` characters uses.
int column_capacity(int width);
// Half the typed size of an extra column, both roundings to the even neighbour.
int half_size(double size);
// Clamps into the 16-bit range the tables hold.
int to_int16(double value);

// Widths and page capacity: sources and widths of every column from the data
// table, then drops last columns (calling on_full once each) while more than 30
// columns are chosen or the capacity exceeds 18000. Returns the capacity in use.
int compute_widths(DesignColumns& design, const DataTable& table, int marker,
                   const std::function<void()>& on_full);

// Removes the column at `index`: its position's width becomes 0 and the columns
// behind it move up without taking their widths along.
void remove_column(DesignColumns& design, int index);

// Design files.
struct ListDesign {
    QString title;
    QStringList captions;
    QVector<int> widths;
};
// True when the trimmed title can be a file name in the data folder.
bool is_valid_design_name(const QString& title);
// The design file of a title: the trimmed title and the window's extension.
QString design_path(DesignerKind kind, const QString& title);
// The design files of the data folder with the window's extension, sorted by name.
QStringList design_files(DesignerKind kind);
Status write_list_design(const QString& path, const QString& title, const QStringList& captions,
                         const QVector<int>& widths);
// A caption without a width line after it, or a width that is no number, reads as width 0.
Result<ListDesign> read_list_design(const QString& path);

// Colour boxes co(0)..co(8): Windows colour values &H00BBGGRR.
inline constexpr int kColourBoxes = 9;
quint32 colour_box_value(int box);
QColor windows_colour(quint32 value);

}  // namespace tawlex::printer_list

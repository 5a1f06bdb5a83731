#pragma once
// The list documents of the export windows: one sheet per page, each with the
// ministry header, the school name, the title line and a table of the chosen
// columns; the running number goes on across sheets.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "documents/work_table.h"
#include "platform/database.h"
#include "platform/docx/docx_document.h"

namespace tawlex {

enum class ListKind { Students, Teachers };

inline const QString kSequenceEntry = QStringLiteral("تسلسل");
inline const QString kExtraEntry = QStringLiteral("حقل اضافي");
inline const QString kUserNameEntry = QStringLiteral("اسم المستخدم");

// A choosable column: the name shown in the catalogue and the table column behind it.
struct CatalogueColumn {
    QString shown;
    QString column;
};

// The choosable columns of a list's table, given its column names in order: the
// working table's from column 1 on (nm is no list column); every info column,
// sn shown as "اسم المستخدم".
QVector<CatalogueColumn> catalogue_columns(ListKind kind, const QStringList& table_columns);
// The whole catalogue as the window shows it: "تسلسل", the columns, "حقل اضافي".
QStringList catalogue_entries(const QVector<CatalogueColumn>& columns);

// year/m/d to d/m/year: a "/" at the 7th place gives the 8th place on, "/", the
// 6th, "/", the first four; a "/" at the 8th place gives the 9th on, "/", the 6th
// and 7th, "/", the first four. Anything else stays as it is.
QString rewrite_list_date(const QString& value);

// The rows per sheet typed by the user: a positive whole number, or nothing.
std::optional<int> parse_rows_per_sheet(const QString& typed);

// The title width in characters that the leading spaces fill up to.
int title_width(ListKind kind, docx::Orientation orientation);

struct WordListRequest {
    ListKind kind = ListKind::Students;
    QStringList entries;  // the chosen entries in output order
    QString title;
    QString school;       // the school name of the header
    QString grade;        // students only: the class line
    QString fasel;
    docx::Orientation orientation = docx::Orientation::Portrait;
    int rows_per_sheet = 41;  // records under each heading row, at least 1
    QString logo_file;        // a missing picture leaves the sheets without a logo
    QVector<CatalogueColumn> catalogue;
};

struct ListProgress {
    std::function<void(int)> set_maximum;
    std::function<void()> step;
};

// The rows a list is built from, in stored order: the students' working table,
// rebuilt first for the class, or info for the teachers. Tables that cannot be
// opened or built, and a list without rows, are failures with the user's message.
Result<RecordSet> open_list_rows(ListKind kind, const ClassQuery& students);

// Builds the document from the rows of `rows` (walked from the first row).
Result<docx::Document> build_word_list(const WordListRequest& request, RecordSet& rows,
                                       const ListProgress& progress = {});

// The file name the finished document is saved under.
QString word_list_document_name(const WordListRequest& request);

}  // namespace tawlex

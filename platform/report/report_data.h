#pragma once
// The rows a report prints: its main table joined with the tables it names,
// read from the data files, kept by the selection formula and put in order
// (group fields first, then the sort field or the report's own order). Text is
// compared in Arabic order.
#include "platform/report/formula.h"
#include "platform/report/report_definition.h"
#include "platform/result.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

namespace tawlex::report {

class ReportData {
public:
    // Column of a field in value(); -1 when the report's tables lack it.
    int column(const FieldRef& field) const;
    int row_count() const { return int(m_rows.size()); }
    // Null reads as empty text.
    QString text(int row, int column) const;
    QVariant value(int row, int column) const;

    // Building blocks, public for the loader.
    QStringList m_columns;        // "table.column" as stored
    QHash<QString, int> m_index;  // lower-cased "table.column" -> column
    std::vector<QVector<QVariant>> m_rows;
    QVector<QVariant> m_single;  // single-row tables: columns after the row's own
    int m_row_width = 0;
};

// Full paths of the data files by index: the caller's where given, else the
// report's own names inside the data folder.
Result<QStringList> resolve_data_files(const ReportDefinition& report,
                                       const QStringList& caller_files);

// Reads, joins, selects and orders. sort overrides the report's own order when
// not empty; a sort field of a table the report does not read is left out (none
// left: the report's own order). grade_names are the school's grades in their
// order, for the groups in grade order.
Result<ReportData> load_report_data(const ReportDefinition& report, const QStringList& data_files,
                                    const Formula& selection, const std::vector<SortKey>& sort,
                                    const QStringList& grade_names = {});

// A text with its fields and special fields filled in by value(). Fields joined
// only by the marks that part a date ("/", "-", "." and blanks), as a date is
// written from its day, month and year, print nothing when every one of them
// is empty: an unknown date prints empty, not "//".
QString fill_template(const TextTemplate& text,
                      const std::function<QString(const TextTemplate::Part&)>& value);

// Filters and orders rows already read (the loader's second half).
Status select_and_sort(ReportData& data, const Formula& selection, const std::vector<SortKey>& keys,
                       const QStringList& grade_names = {});

}  // namespace tawlex::report

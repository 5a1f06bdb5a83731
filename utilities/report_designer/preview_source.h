#pragma once
// What the designer reads from the data folder: the tables and columns a report
// can use, the school's grades and classes, and the preview pages, laid out by
// the engine Tawlex prints with on the data folder's own databases. No widgets.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/report/report_data.h"
#include "platform/report/report_definition.h"
#include "platform/report/report_layout.h"
#include "platform/result.h"

namespace tawlex::designer {

// The columns of every table the report reads, kept until the tables change, so
// the field lists do not open the databases at every keystroke.
class FieldCatalog {
public:
    const QStringList& fields(const report::ReportDefinition& def);
    void forget() { m_key.clear(); }

private:
    QString m_key;
    QStringList m_fields;
};

// "{table.column}" as a field; nullopt for anything else.
std::optional<report::FieldRef> field_of(const QString& text);

// A field as the lists show it: the column's Arabic caption when it has one, then
// the field itself, isolated so that it keeps its own order in the Arabic line.
// A special field shows its label the same way.
QString field_label(const QString& field);
// The Arabic caption alone; empty when the field has none.
QString field_caption(const QString& field);

// The fields that are not table columns, as the field list offers them.
struct SpecialField {
    QString field;  // "{page_number}"
    QString label;  // "رقم الصفحة"
};
const std::vector<SpecialField>& special_fields();

// The tables of one of the report's data files; empty when the file is missing.
QStringList tables_of_file(const report::ReportDefinition& def, int file);
// The columns of a table of the report, as fields "{table.column}"; empty when its
// file or table is missing.
QStringList fields_of_table(const report::ReportDefinition& def, const report::TableRef& table);
// The columns of every table the report reads, main table first.
QStringList report_fields(const report::ReportDefinition& def);

// The current school (the school header's name, trimmed) and its grades and classes;
// a read that fails says so, naming the database.
Result<QString> current_school();
Result<QStringList> preview_grades();
Result<QStringList> preview_classes(const QString& grade);
// The choice that stands for every grade or every class.
QString all_entry();

// Whether the report reads the student table, so a grade and class can limit it.
bool reads_students(const report::ReportDefinition& def);
// The selection a print of the grade and class uses (all_entry() for either
// widens it), with the stage's pattern, of the school's rows only; the report's own
// selection when the report does not read students.
QString preview_formula(const report::ReportDefinition& def, const QString& stage,
                        const QString& school, const QString& grade, const QString& fasel);
// What the preview says it shows: the report's own selection (its formula), or
// the print's for the grade and class chosen (all_entry() for every one), in
// the order of the print's sort field (empty: the report's own order).
QString own_selection_description(const QString& formula);
QString print_selection_description(const QString& grade, const QString& fasel,
                                    const QString& sort_field);

// Lays the report out on its data. The rows read for one data section and
// selection are kept, so edits of bands and columns do not read the data again.
class PreviewSource {
public:
    report::LayoutOptions& options() { return m_options; }
    // grade_names: the stage's grades in their order, for groups in grade order.
    // sort_field, as a print passes it, orders the rows in place of the report's
    // own order ("+{student.arbic_name}"); empty keeps the report's order.
    Result<report::RenderedReport> render(const report::ReportDefinition& def,
                                          const QString& formula,
                                          const QStringList& grade_names = {},
                                          const QString& sort_field = QString());
    // Forget the rows read, so the next render reads the databases again.
    void forget() { m_key.clear(); }

private:
    report::LayoutOptions m_options;
    QString m_key;
    std::optional<report::ReportData> m_data;
};

}  // namespace tawlex::designer

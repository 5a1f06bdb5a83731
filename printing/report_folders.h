#pragma once
// Report folders of the print modes, the period filter, the folder listing with
// the display names of report.ini, and the names a user may give a new report.
// No widgets: the print area builds its lists from these.
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tawlex::printing {

// print_mode 1..6 are the grade tabs, 7 group forms, 8 one student, 9 one teacher.
inline constexpr int kGroupFormsMode = 7;
inline constexpr int kStudentFormsMode = 8;
inline constexpr int kTeacherFormsMode = 9;

// The folder name (under the data folder) of a stage letter and print mode;
// nullopt when the stage has no such grade or the letter is no stage.
std::optional<QString> report_folder_name(const QString& stage, int print_mode);

// Stages A and D filter their grade reports by period; B and C do not.
bool stage_has_periods(const QString& stage);

// The entries of the period combo, in order, and the one it starts on.
QStringList period_entries();
QString all_periods_entry();
// The file pattern of a period text; nullopt leaves the pattern as it was.
std::optional<QString> period_pattern(const QString& period_text);

// The file pattern the report list of a print mode uses in a stage: the chosen
// period's in the grade modes of a stage with periods, every report in the forms and
// in the grade modes of a stage without periods (no box on screen could bring back
// what another stage's period would leave out). A period text the table does not know,
// or a letter that is no stage, keeps the pattern in use.
QString report_list_pattern(const QString& stage, int print_mode, const QString& period_text,
                            const QString& in_use);

// Whole-name match against "*f1.rpt;*f5.rpt" style patterns, ignoring case;
// '*' is any run of characters, '?' any one.
bool matches_pattern(const QString& file_name, const QString& pattern);

// The report files of a folder that match the pattern, by name ignoring case.
// A missing folder lists nothing.
QStringList list_report_files(const QString& folder, const QString& pattern);

// The display name of a report file from the folder's report.ini (empty when the
// file or the entry is missing).
QString display_name(const QString& folder, const QString& file_name);

// One listed report: its file (name with extension) and display name.
struct ReportEntry {
    QString file;
    QString display;
};
// The folder's listed files in folder order with their display names.
std::vector<ReportEntry> read_report_entries(const QString& folder, const QString& pattern);
// The same entries ordered by display name (equal names keep folder order).
std::vector<ReportEntry> sorted_by_display(std::vector<ReportEntry> entries);

// The template a new report of the mode is copied from (folder and file name);
// nullopt for the grade modes.
struct ReportTemplate {
    QString folder;
    QString file;
};
std::optional<ReportTemplate> report_template(int print_mode);

// A typed report name becomes a file name: refuse what would leave the folder
// or what a file system refuses. The error is the user's message.
Status check_report_name(const QString& name);

// A new report copied from a template under a typed name (full paths).
struct NewReport {
    QString template_path;
    QString target;
    bool replaces = false;  // a report of the name exists and goes
};
// Where the typed name puts a new report made from the template in the data
// folder. The error is the user's message: a name that cannot be a file name, a
// missing template, or the template's own name.
Result<NewReport> plan_new_report(const ReportTemplate& source, const QString& name);
// Copies the template to the target, the report of the name removed first, and
// lets its owner write it (the designer saves into it).
Status create_report(const NewReport& report);

}  // namespace tawlex::printing

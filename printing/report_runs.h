#pragma once
// The selection formulas of the print button and the order of its report runs:
// one class, every class one after the other, the whole grade or school on one
// sheet, one student, one teacher; copies and sorting. Runs go through the
// report control, so a failed run is its message box and the next run goes on.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/report/report_control.h"

namespace tawlex::printing {

// The two whole-grade entries that end the class list.
QString every_class_entry();  // every class, one run each
QString whole_grade_entry();  // the whole grade on one sheet

// The stage letter and "*": matches the first letter of student.nzam.
QString stage_pattern(const QString& stage);

// Selection formulas; every value goes in as an escaped formula literal.
QString one_class_formula(const QString& grade, const QString& fasel, const QString& pattern);
QString whole_grade_formula(const QString& grade, const QString& pattern);
QString whole_school_formula(const QString& pattern);
QString one_student_formula(const QString& name);
QString one_teacher_formula(const QString& name);

// A student formula narrowed to the current school's rows: the table keeps rows of
// other schools, which the lists never show. The school is compared as the lists
// compare it, trimmed on both sides.
QString with_school(const QString& formula, const QString& school);
// A teacher formula narrowed to the current school's teachers of that name, by
// their keys (sn): the details table keeps no school of its own. keys: not empty.
QString with_teacher_keys(const QString& formula, const QStringList& keys);

// The sort field of the runs: by student name, or the report's own order.
QString name_sort_field(bool sort_by_name);

// The number at the start of the copies box (no number: 0); a fraction counts
// its whole part.
int copies_from_text(const QString& text);

// What one press of the print button prints with.
struct RunSettings {
    bool to_printer = false;
    bool sort_by_name = true;
    QString copies_text = QStringLiteral("1");
    QString stage;   // MHARAH
    QString school;  // the current school: the student runs print its rows only
};

// The grade and class a run covers; class_entries are the class list's entries
// with the two whole-grade entries last.
struct ClassChoice {
    QString grade;
    QString class_text;
    QStringList class_entries;
};

// Told before each run of a press of the print button: the run's number, from
// 1, and how many runs the press makes.
using RunProgress = std::function<void(int run, int total)>;

class ReportRuns {
public:
    // Sets the destination, the reports' own data files and the stage's grades on the
    // control. With count_only nothing runs: the calls only count the runs they would make.
    ReportRuns(report::ReportControl& control, RunSettings settings, bool count_only = false);

    void set_progress(RunProgress progress, int total);

    // One grade of the current report, for every copy: one class, every class
    // in turn, or the whole grade on one sheet.
    void prn(const ClassChoice& choice);
    // Every class of every grade, each grade chosen in turn through select_grade
    // (which returns the grade's class entries).
    void every_class_of_school(const QStringList& grades,
                               const std::function<QStringList(const QString&)>& select_grade);
    void whole_school();
    // One student or one teacher (teacher_keys: the school's teachers of that
    // name); the sort field stays as the last run left it (a teacher's form, which
    // reads no student table, keeps its own order).
    void one_student(const QString& name);
    void one_teacher(const QString& name, const QStringList& teacher_keys);

    int runs() const { return m_runs; }

private:
    void run_classes(const QString& grade, const QStringList& class_entries);
    // A list of the current school's students of the formula, sorted as asked.
    void run_sorted(const QString& formula);
    void run_unsorted(const QString& formula);

    report::ReportControl& m_control;
    RunSettings m_settings;
    QString m_pattern;
    bool m_count_only = false;
    RunProgress m_progress;
    int m_total = 0;
    int m_runs = 0;
};

// Which grades the group forms print: the chosen one, every class of every grade
// one after the other, or the whole school on one sheet.
enum class GroupScope { OneGrade, EveryClass, WholeSchool };

// What one press of the print button covers, as the print area's controls say.
struct PrintRequest {
    int mode = 1;  // the print mode (see report_folders.h)
    RunSettings settings;
    ClassChoice choice;  // the grade and class boxes
    // Grade modes: the ticked reports' files, in list order.
    QStringList ticked_reports;
    // The forms: the report folder, and whether it lists a report of its own.
    QString folder;
    bool folder_has_reports = false;
    // Group forms.
    GroupScope scope = GroupScope::OneGrade;
    QStringList grades;  // the grade box's entries
    // Forms of one student or teacher: the chosen name; none when no name is listed.
    std::optional<QString> name;
    // Forms of one teacher: the keys (sn) of the current school's teachers of that name.
    QStringList teacher_keys;
};

// Runs the reports of a press of the print button in its mode: every ticked report
// of a grade tab, or the current report of the forms. select_grade chooses a grade
// in the window and returns its class entries (every class of the school). Nothing
// runs when the forms' folder lists no report, no name is there to print or no
// teacher of the current school has the name; the error is the user's message.
// progress, when given, hears of every run; the runs are counted first for it, and
// each grade's classes are kept from the count, so select_grade is asked once for
// each grade.
Status run_print_request(report::ReportControl& control, const PrintRequest& request,
                         const std::function<QStringList(const QString&)>& select_grade,
                         const RunProgress& progress = {});

}  // namespace tawlex::printing

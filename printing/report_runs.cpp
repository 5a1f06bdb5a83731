/*
 * Builds the print button's selection formulas and drives its report runs through a ReportControl.
 * run_print_request first checks what the forms need. When progress is wanted, it walks the
 * request once on a scratch control with a counting ReportRuns to learn the total, then walks it
 * again on the real control. Both walks share one cache of each grade's class entries.
 * walk_request picks the ReportRuns calls by mode; these end in run_sorted, which adds the school
 * and the sort field, and run_unsorted, which sets the formula, counts the run, reports progress
 * and runs.
 */
#include "printing/report_runs.h"

#include <QDir>
#include <QHash>
#include <algorithm>
#include <limits>

#include "platform/bidi_text.h"
#include "platform/report/formula.h"
#include "platform/text_numbers.h"
#include "printing/report_folders.h"
#include "shell/stages.h"

namespace tawlex::printing {

using report::formula_literal;

QString every_class_entry() { return QStringLiteral("جميع الفصول"); }
QString whole_grade_entry() { return QStringLiteral("الجميع فى ورقة واحد"); }

// Example: stage "A" gives "A*", which the LIKE conditions below match against the start of
// student.nzam.
QString stage_pattern(const QString& stage) { return stage + QLatin1Char('*'); }

// Every value goes through formula_literal. The pattern is the stage pattern, so a class of the
// same grade and letter in another stage is left out.
QString one_class_formula(const QString& grade, const QString& fasel, const QString& pattern) {
    return QStringLiteral("{student.safe} = ") + formula_literal(grade) +
           QStringLiteral(" and {student.fasel} = ") + formula_literal(fasel) +
           QStringLiteral(" and {student.nzam} LIKE ") + formula_literal(pattern);
}

QString whole_grade_formula(const QString& grade, const QString& pattern) {
    return QStringLiteral("{student.safe}=") + formula_literal(grade) +
           QStringLiteral(" and {student.nzam} LIKE ") + formula_literal(pattern);
}

QString whole_school_formula(const QString& pattern) {
    return QStringLiteral("{student.nzam} LIKE ") + formula_literal(pattern);
}

QString one_student_formula(const QString& name) {
    // The trailing space lets and_also see that no separator is needed, so a school or key
    // condition follows after exactly one space.
    return QStringLiteral("{student.arbic_name} = ") + formula_literal(name) + QLatin1Char(' ');
}

QString one_teacher_formula(const QString& name) {
    return QStringLiteral("{info.الاسم} = ") + formula_literal(name) + QLatin1Char(' ');
}

namespace {

// The formula with one more condition its rows must meet.
QString and_also(const QString& formula, const QString& condition) {
    // Example: "{x} = 'a' " plus condition c gives "{x} = 'a' and c"; "{x}=1" gives "{x}=1 and c".
    return formula + (formula.endsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" ")) +
           QStringLiteral("and ") + condition;
}

}  // namespace

QString with_school(const QString& formula, const QString& school) {
    return and_also(
        formula, QStringLiteral("trim({student.school}) = ") + formula_literal(school.trimmed()));
}

QString with_teacher_keys(const QString& formula, const QStringList& keys) {
    QStringList each;
    // Example: keys {"5","9"} become "({info.sn} = <5> or {info.sn} = <9>)", each key as its own
    // literal. An empty list would leave "()", but run_print_request refuses teacher mode without
    // keys before any run.
    for (const QString& key : keys) each << QStringLiteral("{info.sn} = ") + formula_literal(key);
    return and_also(formula,
                    QLatin1Char('(') + each.join(QStringLiteral(" or ")) + QLatin1Char(')'));
}

QString name_sort_field(bool sort_by_name) {
    return sort_by_name ? QStringLiteral("+{student.arbic_name}") : QString();
}

// Example: "3" gives 3 copies; a text whose leading number is negative clamps to 0, so prn's copy
// loop makes no run.
int copies_from_text(const QString& text) {
    // No copies for a negative number; more than an int holds are as many as it holds.
    return int(std::clamp<qint64>(leading_integer(text), 0, std::numeric_limits<int>::max()));
}

ReportRuns::ReportRuns(report::ReportControl& control, RunSettings settings, bool count_only)
    : m_control(control),
      m_settings(std::move(settings)),
      m_pattern(stage_pattern(m_settings.stage)),
      m_count_only(count_only) {
    // Each press builds a new ReportRuns, so these settings are put on the control again before
    // every press's runs.
    m_control.set_destination(m_settings.to_printer ? report::Destination::Printer
                                                    : report::Destination::Window);
    // The print area's reports read their own databases, whatever ran on the control before.
    m_control.use_own_data_files();
    // Reports that group by grade print the grades in the stage's order.
    m_control.set_grade_names(stage_grade_names(m_settings.stage));
}

void ReportRuns::set_progress(RunProgress progress, int total) {
    m_progress = std::move(progress);
    m_total = total;
}

// Only this path sets sort field 0. one_student and one_teacher go straight to run_unsorted and
// keep whatever sort field the last sorted run left.
void ReportRuns::run_sorted(const QString& formula) {
    // Every sorted run is a list of students: of this school only.
    const QString selection = with_school(formula, m_settings.school);
    m_control.replace_selection_formula(selection);
    m_control.set_sort_fields(0, name_sort_field(m_settings.sort_by_name));
    run_unsorted(selection);
}

void ReportRuns::run_unsorted(const QString& formula) {
    m_control.replace_selection_formula(formula);
    m_control.set_window_state(report::WindowState::Maximized);
    // The count rises before the count_only return, so the counting pass and the real pass reach
    // the same number.
    ++m_runs;
    if (m_count_only) return;
    // Example: a press counted at 4 runs reports (1,4) … (4,4). Without a counting pass the total
    // is 0, and max makes the third run report (3,3).
    if (m_progress) m_progress(m_runs, std::max(m_total, m_runs));
    m_control.run();  // a failure is the control's message box; the next run goes on
}

void ReportRuns::run_classes(const QString& grade, const QStringList& class_entries) {
    // Every entry but the two whole-grade entries at the end.
    for (int class_pos = 0; class_pos <= class_entries.size() - 3; ++class_pos) {
        run_sorted(one_class_formula(grade, class_entries[class_pos], m_pattern));
    }
}

// Copies form the outer loop, so with every class chosen, copy 1 prints all classes before copy 2
// starts.
void ReportRuns::prn(const ClassChoice& choice) {
    const int copies = copies_from_text(m_settings.copies_text);
    const QString class_text = choice.class_text.trimmed();
    for (int copy = 1; copy <= copies; ++copy) {
        // The chosen text is compared trimmed, so a class box text with blanks around it still
        // matches the two whole-grade entries.
        if (class_text == every_class_entry()) {
            run_classes(choice.grade, choice.class_entries);
        } else if (class_text == whole_grade_entry()) {
            run_sorted(whole_grade_formula(choice.grade, m_pattern));
        } else {
            run_sorted(one_class_formula(choice.grade, choice.class_text, m_pattern));
        }
    }
}

// From run_print_request, select_grade is the caching lambda, so each grade is chosen in the
// window at most once per press.
void ReportRuns::every_class_of_school(
    const QStringList& grades, const std::function<QStringList(const QString&)>& select_grade) {
    for (const QString& grade : grades) run_classes(grade, select_grade(grade));
}

// No copies loop here: the whole school always prints once.
void ReportRuns::whole_school() { run_sorted(whole_school_formula(m_pattern)); }

void ReportRuns::one_student(const QString& name) {
    // A student is narrowed by school. A teacher is narrowed by keys instead, as the teachers'
    // details table has no school of its own.
    run_unsorted(with_school(one_student_formula(name), m_settings.school));
}

void ReportRuns::one_teacher(const QString& name, const QStringList& teacher_keys) {
    run_unsorted(with_teacher_keys(one_teacher_formula(name), teacher_keys));
}

namespace {

// The runs of a press whose forms have what they need.
void walk_request(report::ReportControl& control, ReportRuns& runs, const PrintRequest& request,
                  const std::function<QStringList(const QString&)>& select_grade) {
    // Modes outside 1..9 match no branch and run nothing.
    const int mode = request.mode;
    if (mode >= 1 && mode <= 6) {
        for (const QString& report : request.ticked_reports) {
            // The grade modes set each ticked report's file before its runs. The forms run
            // whatever report file the control already holds.
            control.set_report_file_name(report);
            runs.prn(request.choice);
        }
    } else if (mode == kGroupFormsMode) {
        switch (request.scope) {
            case GroupScope::WholeSchool:
                runs.whole_school();
                break;
            case GroupScope::EveryClass:
                runs.every_class_of_school(request.grades, select_grade);
                break;
            case GroupScope::OneGrade:
                runs.prn(request.choice);
                break;
        }
    } else if (mode == kStudentFormsMode) {
        // run_print_request has already returned an error for modes 8 and 9 when name is empty, so
        // the dereferences here and below have a value.
        runs.one_student(*request.name);
    } else if (mode == kTeacherFormsMode) {
        runs.one_teacher(*request.name, request.teacher_keys);
    }
}

}  // namespace

Status run_print_request(report::ReportControl& control, const PrintRequest& request,
                         const std::function<QStringList(const QString&)>& select_grade,
                         const RunProgress& progress) {
    const int mode = request.mode;
    // Only the forms are checked here; a grade tab with nothing ticked just makes no run.
    if (mode < 1 || mode > 6) {
        // The forms print the current report; a folder without reports has none of its own.
        if (!request.folder_has_reports) {
            return Status::fail(QStringLiteral("لا توجد تقارير في هذا المجلد\n%1")
                                    .arg(isolate_path(request.folder)));
        }
        // This check comes before the teacher-key check, whose message dereferences the name.
        if ((mode == kStudentFormsMode || mode == kTeacherFormsMode) && !request.name)
            return Status::fail(QStringLiteral("لا يوجد اسم مختار للطباعة"));
        // The name list may be older than the teachers' table (a pull since): a name
        // no teacher of the school has now prints nothing.
        if (mode == kTeacherFormsMode && request.teacher_keys.isEmpty()) {
            return Status::fail(
                QStringLiteral("لا يوجد بين معلمي المدرسة الحالية معلم بالاسم المختار\n%1\n"
                               "لم يطبع شيء، اختر الاسم من القائمة من جديد")
                    .arg(isolate(*request.name)));
        }
    }
    // A grade's classes are read once: the count and the runs walk the same grades.
    QHash<QString, QStringList> classes_of;
    // The first call for a grade asks select_grade and stores the entries; the real pass finds
    // them. Each call returns a copy of the stored list.
    const auto classes = [&](const QString& grade) {
        auto known = classes_of.constFind(grade);
        if (known == classes_of.constEnd()) known = classes_of.insert(grade, select_grade(grade));
        return *known;
    };
    int total = 0;
    if (progress) {
        // The counting pass works on a scratch control, so its destination, data and report-file
        // settings never touch the real control.
        report::ReportControl scratch;
        ReportRuns counter(scratch, request.settings, /*count_only=*/true);
        walk_request(scratch, counter, request, classes);
        total = counter.runs();
    }
    // The real pass gets a fresh run count and starts numbering from 1.
    ReportRuns runs(control, request.settings);
    runs.set_progress(progress, total);
    walk_request(control, runs, request, classes);
    // Success is returned even when single runs failed, since each failure is already the
    // control's message box.
    return {};
}

}  // namespace tawlex::printing

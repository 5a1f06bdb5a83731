// Selection formulas of the print button and the order of its runs, checked
// through the engine's recording runner.
#include "printing/report_runs.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QList>
#include <functional>
#include <utility>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/report/formula.h"
#include "platform/report/report_control.h"
#include "printing/report_folders.h"
#include "printing/rosters.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

namespace tawlex::printing {
namespace {

using report::Destination;
using report::RecordingRunner;
using report::WindowState;

// Evaluates a formula on one row given as "table.column" -> text.
bool selects(const QString& formula, const QHash<QString, QString>& row) {
    // A formula that fails to parse is recorded as a test failure and then counts as selecting no
    // row.
    auto f = report::Formula::parse(formula);
    EXPECT_TRUE(f.ok()) << f.error().toStdString();
    if (!f.ok()) return false;
    // The evaluator asks for field i by index. The callback rebuilds its "table.column" key and
    // reads the row, where a missing key gives an empty string.
    return f->evaluate([&](int i) {
        const auto& ref = f->fields()[i];
        return row.value(ref.table + QLatin1Char('.') + ref.column);
    });
}

TEST(SelectionFormulas, AreThePiecesWithTheValuesBetween) {
    // The stage pattern is the stage letter followed by '*', used as the right side of LIKE.
    const QString p = stage_pattern(QStringLiteral("B"));
    EXPECT_EQ(p, QStringLiteral("B*"));
    // Spacing differs by piece: one_class_formula puts blanks around '=', whole_grade_formula does
    // not, and the student and teacher formulas end in one blank. The tests compare exact text, so
    // this spacing is part of the contract.
    EXPECT_EQ(one_class_formula(QStringLiteral("الأول المتوسط"), QStringLiteral("2"), p),
              QStringLiteral("{student.safe} = 'الأول المتوسط' and {student.fasel} = '2' and "
                             "{student.nzam} LIKE 'B*'"));
    EXPECT_EQ(whole_grade_formula(QStringLiteral("الأول المتوسط"), p),
              QStringLiteral("{student.safe}='الأول المتوسط' and {student.nzam} LIKE 'B*'"));
    EXPECT_EQ(whole_school_formula(p), QStringLiteral("{student.nzam} LIKE 'B*'"));
    EXPECT_EQ(one_student_formula(QStringLiteral("خالد")),
              QStringLiteral("{student.arbic_name} = 'خالد' "));
    EXPECT_EQ(one_teacher_formula(QStringLiteral("سعد")), QStringLiteral("{info.الاسم} = 'سعد' "));
    // Narrowed to the current school: the pieces stand, the condition follows them.
    EXPECT_EQ(
        with_school(one_class_formula(QStringLiteral("الأول المتوسط"), QStringLiteral("2"), p),
                    QStringLiteral(" مدرسة 'النور' ")),
        QStringLiteral("{student.safe} = 'الأول المتوسط' and {student.fasel} = '2' and "
                       "{student.nzam} LIKE 'B*' and trim({student.school}) = 'مدرسة ''النور'''"));
    EXPECT_EQ(with_school(one_student_formula(QStringLiteral("خالد")), QStringLiteral("مدرسة")),
              QStringLiteral("{student.arbic_name} = 'خالد' and trim({student.school}) = 'مدرسة'"));
    // Teacher keys become an or-list of {info.sn} comparisons in parentheses, each key quoted by
    // doubling its quotes, as "t'2" becomes 't''2'.
    EXPECT_EQ(with_teacher_keys(one_teacher_formula(QStringLiteral("سعد")), {"t1", "t'2"}),
              QStringLiteral("{info.الاسم} = 'سعد' and ({info.sn} = 't1' or {info.sn} = 't''2')"));
}

// Which rows the school's lists show and the school's prints select: the same, for
// every way a school name may be stored and typed.
TEST(SelectionFormulas, TheSchoolConditionSelectsTheRowsTheSchoolsListsShow) {
    test::TempDataFolder data;
    // Nine stored school texts: blanks after, blanks before, a leading tab, a longer name with the
    // same start, the bare start, another school, a quoted name and an empty text. Each typed
    // school must select through the formulas exactly the students the roster lists for it.
    const QStringList stored{"مدرسة الفاروق",   "مدرسة الفاروق  ",       "  مدرسة الفاروق",
                             "\tمدرسة الفاروق", "مدرسة الفاروق الثانية", "مدرسة",
                             "مدرسة الرياض",    "مدرسة 'النور'",         ""};
    for (int i = 0; i < stored.size(); ++i) {
        test::add_student(stored[i], QStringLiteral("طالب %1").arg(i), QString::number(1000 + i),
                          QStringLiteral("الأول الابتدائي"), "1", i);
    }
    auto db = Database::open(data_folder::tevos_mdb());
    ASSERT_TRUE(db.ok());
    auto rows = (*db)->query(
        QStringLiteral("SELECT arbic_name, school, nzam, safe FROM student ORDER BY rowid"));
    ASSERT_TRUE(rows.ok());
    // Typed schools include surrounding blanks and a quote, so the roster and the formula must
    // treat these the same way.
    for (const char* typed : {"مدرسة الفاروق", "  مدرسة الفاروق ", "مدرسة", "مدرسة 'النور'"}) {
        const QString school = QString::fromUtf8(typed);
        SCOPED_TRACE(typed);
        const auto listed = rosters::student_names({school}, {rosters::Order::Stored});
        ASSERT_TRUE(listed.ok());
        EXPECT_FALSE(listed->isEmpty());
        // fasel is given as "1" in every row because the query does not read it, so only grade,
        // stage pattern and school decide the one-class result.
        for (const QString& formula :
             {with_school(whole_school_formula("A*"), school),
              with_school(whole_grade_formula("الأول الابتدائي", "A*"), school),
              with_school(one_class_formula("الأول الابتدائي", "1", "A*"), school)}) {
            QStringList selected;
            for (const QVariantList& row : *rows) {
                if (selects(formula, {{"student.arbic_name", row[0].toString()},
                                      {"student.school", row[1].toString()},
                                      {"student.nzam", row[2].toString()},
                                      {"student.safe", row[3].toString()},
                                      {"student.fasel", "1"}}))
                    selected << row[0].toString();
            }
            // The comparison also checks order: the query reads rows by rowid and the roster is
            // asked for Order::Stored.
            EXPECT_EQ(selected, *listed) << formula.toStdString();
        }
        // The one-student formula narrowed to the school must select a student exactly when the
        // roster lists that name.
        for (const QVariantList& row : *rows) {
            const QHash<QString, QString> student{{"student.arbic_name", row[0].toString()},
                                                  {"student.school", row[1].toString()}};
            EXPECT_EQ(selects(with_school(one_student_formula(row[0].toString()), school), student),
                      listed->contains(row[0].toString()));
        }
    }
}

TEST(SelectionFormulas, TrimReadsOneFieldOrText) {
    const QHash<QString, QString> row{{"a.b", "  x "}, {"a.c", "x"}};
    // trim removes blanks around a field or a literal on either side of '=', while the bare field
    // "  x " does not equal 'x'.
    EXPECT_TRUE(selects("trim({a.b}) = 'x'", row));
    EXPECT_TRUE(selects("TRIM({a.b}) = trim({a.c}) and trim(' x') = {a.c}", row));
    EXPECT_FALSE(selects("{a.b} = 'x'", row));
    EXPECT_TRUE(selects("trim({a.b}) = trim('x')", {{"a.b", "x"}}));
    // Only blanks go: a tab stays, as the database's trim keeps it.
    EXPECT_FALSE(selects("trim({a.b}) = 'x'", {{"a.b", "\tx"}}));
    // Five thousand nested trim calls around one field; parsing must refuse this depth with an
    // error.
    const QString deep = QString("trim(").repeated(5000) + "{a.b}" + QString(")").repeated(5000);
    // Refused forms: trim without parentheses, a comparison inside trim, an unclosed call, no
    // argument, a trim with no comparison, two arguments and the deep nesting.
    for (const QString& wrong :
         {QStringLiteral("trim {a.b} = 'x'"), QStringLiteral("trim({a.b} = 'x') = 'y'"),
          QStringLiteral("trim({a.b} = 'x'"), QStringLiteral("trim() = 'x'"),
          QStringLiteral("trim({a.b})"), QStringLiteral("trim({a.b}, {a.c}) = 'x'"),
          deep + " = 'x'"}) {
        // Only the first 80 characters are printed, so the deep case does not flood the failure
        // output.
        EXPECT_FALSE(report::Formula::parse(wrong).ok()) << wrong.left(80).toStdString();
    }
}

// Comparisons need whole equal values. Another fasel, another stage's pattern, or a name that is
// only the start of the stored one all fail. LIKE 'A*' accepts "A انتظام" by its first letter.
TEST(SelectionFormulas, SelectTheRowsTheyName) {
    const QHash<QString, QString> a_student{{"student.safe", "الثاني الابتدائي"},
                                            {"student.fasel", "1"},
                                            {"student.nzam", "A انتظام"},
                                            {"student.arbic_name", "عبدالله بن سعد"}};
    const QString a = stage_pattern(QStringLiteral("A"));
    EXPECT_TRUE(selects(one_class_formula("الثاني الابتدائي", "1", a), a_student));
    EXPECT_FALSE(selects(one_class_formula("الثاني الابتدائي", "2", a), a_student));
    EXPECT_FALSE(
        selects(one_class_formula("الثاني الابتدائي", "1", stage_pattern("B")), a_student));
    EXPECT_TRUE(selects(whole_grade_formula("الثاني الابتدائي", a), a_student));
    EXPECT_TRUE(selects(whole_school_formula(a), a_student));
    EXPECT_TRUE(selects(one_student_formula("عبدالله بن سعد"), a_student));
    EXPECT_FALSE(selects(one_student_formula("عبدالله"), a_student));
}

// Each quote in a value is doubled in the literal, so "O'Brien" selects only that exact name. The
// crafted name, holding a closing quote and a condition, still compares as one literal and selects
// only a row whose name is that whole text.
TEST(SelectionFormulas, AQuoteInsideAValueStaysInsideItsLiteral) {
    const QHash<QString, QString> quoted{{"student.arbic_name", "O'Brien"},
                                         {"info.الاسم", "O'Brien"}};
    EXPECT_TRUE(selects(one_student_formula("O'Brien"), quoted));
    EXPECT_FALSE(selects(one_student_formula("O"), quoted));
    // A name built to end the literal and add a condition is still one whole name.
    const QString crafted = QStringLiteral("x' or {student.arbic_name} <> '");
    EXPECT_FALSE(selects(one_student_formula(crafted), quoted));
    EXPECT_TRUE(selects(one_student_formula(crafted), {{"student.arbic_name", crafted}}));
    EXPECT_TRUE(selects(one_teacher_formula("O'Brien"), quoted));
    const QHash<QString, QString> grade{
        {"student.safe", "ص'ف"}, {"student.fasel", "1"}, {"student.nzam", "A"}};
    EXPECT_TRUE(selects(one_class_formula("ص'ف", "1", "A*"), grade));
    EXPECT_TRUE(selects(whole_grade_formula("ص'ف", "A*"), grade));
}

// Leading blanks and a '+' are skipped, and digits are read up to the first non-digit. No leading
// digit, as in "" or ".5", gives 0, and so does a negative number. A number past int's range is
// clamped to 2147483647.
TEST(CopiesFromText, TakesTheNumberAtTheStart) {
    struct Case {
        const char* text;
        int copies;
    };
    const Case cases[] = {{"1", 1},
                          {" 3 ", 3},
                          {"2.9", 2},
                          {"4abc", 4},
                          {"0", 0},
                          {"", 0},
                          {"abc", 0},
                          {"-2", 0},
                          {"+2", 2},
                          {".5", 0},
                          {"99999999999999", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(copies_from_text(QString::fromUtf8(c.text)), c.copies) << c.text;
}

class Runs : public ::testing::Test {
protected:
    QStringList formulas() const {
        QStringList out;
        for (const auto& r : recorder.runs())
            out << r.selection_formula.value_or(QStringLiteral("<none>"));
        return out;
    }
    // The school is given with a trailing blank, while here() uses the bare name, so equality
    // shows the runs' formulas come out the same either way.
    RunSettings settings(const char* copies, bool sort = true, bool printer = false) {
        RunSettings s;
        s.copies_text = QString::fromUtf8(copies);
        s.sort_by_name = sort;
        s.to_printer = printer;
        s.stage = QStringLiteral("A");
        s.school = school + QLatin1Char(' ');
        return s;
    }
    // The runs' formulas: the current school's rows.
    QString here(const QString& formula) const { return with_school(formula, school); }
    QString one_class(const QString& g, const QString& fasel) const {
        return here(one_class_formula(g, fasel, "A*"));
    }
    const QString school = QStringLiteral("مدرسة الفاروق");
    const QString grade = QStringLiteral("الثاني الابتدائي");
    // Three real classes followed by the every-class and whole-grade entries. Only the real
    // classes may be run for every class.
    const QStringList classes{"1", "2", "3", every_class_entry(), whole_grade_entry()};
    report::ReportControl cr;
    RecordingRunner recorder;
};

// The copy loop is outside the class loop: runs go 1,2,3,1,2,3. Every run sorts by name ascending
// and opens maximized in a window, since to_printer is false.
TEST_F(Runs, EveryClassWithTwoCopiesRunsEachClassOncePerCopyInOrder) {
    ReportRuns runs(cr, settings("2"));
    runs.prn({grade, every_class_entry(), classes});
    QStringList expected;
    for (int copy = 0; copy < 2; ++copy) {
        for (const char* c : {"1", "2", "3"}) expected << one_class(grade, c);
    }
    EXPECT_EQ(formulas(), expected);
    for (const auto& r : recorder.runs()) {
        EXPECT_EQ(r.sort_fields.value(0), QStringLiteral("+{student.arbic_name}"));
        EXPECT_EQ(r.window_state, WindowState::Maximized);
        EXPECT_EQ(r.destination, Destination::Window);
    }
}

// The whole-grade choice given with surrounding blanks runs once to the printer. The one-class run
// with three copies repeats that class three times to the window.
TEST_F(Runs, WholeGradeAndOneClassRunOncePerCopy) {
    ReportRuns whole(cr, settings("1", true, true));
    whole.prn({grade, QStringLiteral(" الجميع فى ورقة واحد "), classes});
    ReportRuns one(cr, settings("3"));
    one.prn({grade, QStringLiteral("2"), classes});
    EXPECT_EQ(formulas(),
              (QStringList{here(whole_grade_formula(grade, "A*")), one_class(grade, "2"),
                           one_class(grade, "2"), one_class(grade, "2")}));
    EXPECT_EQ(recorder.runs()[0].destination, Destination::Printer);
    EXPECT_EQ(recorder.runs()[1].destination, Destination::Window);
}

// Each of these copy texts reads as 0, so neither a single class nor every class produces a run.
TEST_F(Runs, NoCopiesPrintNothing) {
    for (const char* copies : {"0", "", "abc", "-1"}) {
        ReportRuns runs(cr, settings(copies));
        runs.prn({grade, QStringLiteral("1"), classes});
        runs.prn({grade, every_class_entry(), classes});
    }
    EXPECT_TRUE(recorder.runs().empty());
}

// A grade whose list holds only the two special entries, or nothing, gives every class nothing to
// run.
TEST_F(Runs, AGradeWithoutClassesRunsNothingForEveryClass) {
    ReportRuns runs(cr, settings("1"));
    runs.prn({grade, every_class_entry(), {every_class_entry(), whole_grade_entry()}});
    runs.prn({grade, every_class_entry(), {}});
    EXPECT_TRUE(recorder.runs().empty());
}

// With sort off, the first run gets an empty sort field. The forms run once each despite five
// copies, set no sort, and so show the field left on the shared cr by the run before.
TEST_F(Runs, SortClearedSetsAnEmptySortFieldAndFormsKeepTheLastOne) {
    ReportRuns sorted(cr, settings("1", false));
    sorted.whole_school();
    ASSERT_EQ(recorder.runs().size(), 1u);
    EXPECT_EQ(recorder.runs()[0].sort_fields.value(0), QString());

    ReportRuns again(cr, settings("1", true));
    again.prn({grade, QStringLiteral("1"), classes});
    ReportRuns forms(cr, settings("5", false));
    forms.one_student(QStringLiteral("خالد"));
    forms.one_teacher(QStringLiteral("سعد"), {"t1"});
    ASSERT_EQ(recorder.runs().size(), 4u);
    // The forms run once whatever the copies, with the sort of the run before.
    EXPECT_EQ(recorder.runs()[2].sort_fields.value(0), QStringLiteral("+{student.arbic_name}"));
    EXPECT_EQ(recorder.runs()[3].sort_fields.value(0), QStringLiteral("+{student.arbic_name}"));
    EXPECT_EQ(recorder.runs()[3].selection_formula,
              with_teacher_keys(one_teacher_formula(QStringLiteral("سعد")), {"t1"}));
}

// The callback is asked for each grade once, in the given order. The middle grade has only special
// entries and yields no run. Each class runs once here even though copies is 3.
TEST_F(Runs, EveryClassOfTheSchoolWalksGradesInOrderAndSkipsTheEmptyOnes) {
    const QHash<QString, QStringList> by_grade{
        {"الأول", {"1", "2", every_class_entry(), whole_grade_entry()}},
        {"الثاني", {every_class_entry(), whole_grade_entry()}},
        {"الثالث", {"1", every_class_entry(), whole_grade_entry()}}};
    QStringList chosen;
    ReportRuns runs(cr, settings("3"));
    runs.every_class_of_school({"الأول", "الثاني", "الثالث"}, [&](const QString& g) {
        chosen << g;
        return by_grade.value(g);
    });
    EXPECT_EQ(chosen, (QStringList{"الأول", "الثاني", "الثالث"}));
    EXPECT_EQ(formulas(), (QStringList{one_class("الأول", "1"), one_class("الأول", "2"),
                                       one_class("الثالث", "1")}));
}

// The scripted dialogs expect one message answered Ok for the failed run. All three classes are
// still recorded, the failed one included, so the failure does not stop the rest.
TEST_F(Runs, AFailedRunIsAMessageAndTheNextRunGoesOn) {
    test::ScriptedDialogs dialogs;
    dialogs.expect_message(Answer::Ok, QStringLiteral("ملف التقرير غير موجود"));
    recorder.fail_next(QStringLiteral("ملف التقرير غير موجود"));
    ReportRuns runs(cr, settings("1"));
    runs.prn({grade, every_class_entry(), classes});
    EXPECT_EQ(recorder.runs().size(), 3u);
}

// Each case starts from one request: the given mode, one copy, class "2" of the grade, a folder
// with reports and two grades. Its lambda then changes what the case checks. Message cases must
// fail with that text and run nothing.
TEST_F(Runs, ThePrintButtonRunsWhatItsModeSays) {
    struct Case {
        const char* what;
        int mode;
        std::function<void(PrintRequest&)> set;
        QStringList formulas;
        const char* message;  // nullptr: it prints
    };
    const QString student = QStringLiteral("خالد");
    const Case cases[] = {
        {"a grade tab runs every ticked report",
         2,
         [](PrintRequest& r) {
             r.ticked_reports = {"/r/a.rpt", "/r/b.rpt"};
         },
         {one_class(grade, "2"), one_class(grade, "2")},
         nullptr},
        {"a grade tab with nothing ticked", 3, [](PrintRequest&) {}, {}, nullptr},
        {"group forms, one grade",
         kGroupFormsMode,
         [](PrintRequest&) {},
         {one_class(grade, "2")},
         nullptr},
        {"group forms, the whole school",
         kGroupFormsMode,
         [](PrintRequest& r) { r.scope = GroupScope::WholeSchool; },
         {here(whole_school_formula("A*"))},
         nullptr},
        {"group forms, every class of the school",
         kGroupFormsMode,
         [](PrintRequest& r) { r.scope = GroupScope::EveryClass; },
         {one_class("الأول", "1"), one_class("الأول", "2"), one_class("الثاني", "1"),
          one_class("الثاني", "2")},
         nullptr},
        {"a folder without reports",
         kGroupFormsMode,
         [](PrintRequest& r) { r.folder_has_reports = false; },
         {},
         "لا توجد تقارير في هذا المجلد"},
        {"one student",
         kStudentFormsMode,
         [&](PrintRequest& r) { r.name = student; },
         {here(one_student_formula(student))},
         nullptr},
        {"one teacher",
         kTeacherFormsMode,
         [&](PrintRequest& r) {
             r.name = student;
             r.teacher_keys = {"t1", "t2"};
         },
         {with_teacher_keys(one_teacher_formula(student), {"t1", "t2"})},
         nullptr},
        {"a teacher's name no longer the school's",
         kTeacherFormsMode,
         [&](PrintRequest& r) { r.name = student; },
         {},
         "لا يوجد بين معلمي المدرسة الحالية"},
        {"no name listed", kTeacherFormsMode, [](PrintRequest&) {}, {}, "لا يوجد اسم مختار"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so its recorded runs belong to this case alone.
        RecordingRunner runs;
        PrintRequest request;
        request.mode = c.mode;
        request.settings = settings("1");
        request.choice = {grade, QStringLiteral("2"), classes};
        request.folder = QStringLiteral("/data/REPORT");
        request.folder_has_reports = true;
        request.grades = {"الأول", "الثاني"};
        c.set(request);
        QList<std::pair<int, int>> told;
        QHash<QString, int> selected;
        // The class callback counts each grade it is asked for and always offers classes 1 and 2.
        // The progress callback collects (run, total) pairs.
        const Status done = run_print_request(
            cr, request,
            [&selected](const QString& grade) {
                ++selected[grade];
                return QStringList{"1", "2", every_class_entry(), whole_grade_entry()};
            },
            [&told](int run, int total) { told << std::pair{run, total}; });
        EXPECT_EQ(done.ok(), c.message == nullptr) << c.what;
        // Every run is told before it starts, with the number of runs of the press:
        // counted first, without running anything twice.
        QList<std::pair<int, int>> expected_told;
        const int made = int(runs.runs().size());
        for (int run = 1; run <= made; ++run) expected_told << std::pair{run, made};
        EXPECT_EQ(told, expected_told) << c.what;
        // A grade is chosen in the window once, however many passes read its classes.
        for (auto it = selected.cbegin(); it != selected.cend(); ++it)
            EXPECT_EQ(it.value(), 1) << c.what << ": " << it.key().toStdString();
        // A failing case must name its reason in the returned error, not just fail.
        if (c.message) EXPECT_TRUE(done.error().contains(QString::fromUtf8(c.message))) << c.what;
        QStringList formulas;
        for (const auto& r : runs.runs()) formulas << r.selection_formula.value_or("");
        EXPECT_EQ(formulas, c.formulas) << c.what;
        // Ticked reports run in the order listed, each with its own file and the same class
        // formula.
        if (c.mode == 2) {
            ASSERT_EQ(runs.runs().size(), 2u);
            EXPECT_EQ(runs.runs()[0].report_file, "/r/a.rpt");
            EXPECT_EQ(runs.runs()[1].report_file, "/r/b.rpt");
        }
    }
}

}  // namespace
}  // namespace tawlex::printing

// The print area in a stand-in main window: modes and report lists, the grade,
// class and name lists of two schools, the print button's runs, and the new
// and delete report buttons.
#include "platform/codepage.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/report/report_control.h"
#include "platform/settings.h"
#include "printing/report_runs.h"
#include "tests/printing/fake_host.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace tawlex {
namespace {

using printing::every_class_entry;
using printing::whole_grade_entry;

// The school every host starts with unless a test passes another; rows whose school differs only
// by surrounding blanks still count as this school.
const QString kSchool = QStringLiteral("مدرسة الفاروق");
// A second school with students in the same grade names, so each list can be checked to show only
// the current school's rows.
const QString kOther = QStringLiteral("مدرسة الرياض");
// The grade names the stage under MHARAH gives, in tab order: the first tab shows kFirst, index 1
// shows kSecond and index 2 shows kThird.
const QString kFirst = QStringLiteral("الأول الابتدائي");
const QString kSecond = QStringLiteral("الثاني الابتدائي");
const QString kThird = QStringLiteral("الثالث الابتدائي");

// The print button's formulas select the current school's rows.
QString here(const QString& formula) { return printing::with_school(formula, kSchool); }
// Builds the one-class formula the print button is expected to send, with the current school's
// filter added so it compares equal to the recorded runs.
QString one_class_formula(const QString& grade, const QString& fasel, const QString& pattern) {
    return here(printing::one_class_formula(grade, fasel, pattern));
}

using test::RecordingLauncher;

// Collects the entries in row order so a whole list can be compared in one assertion, and order
// mistakes show up as failures.
QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Same as for a list widget, but over the combo's items rather than its edit text.
QStringList texts(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// Clicks an entry where a user would: on its text, in the list's viewport.
void click(QListWidget* list, int row) {
    // A fatal assertion in this void helper ends only the helper, so a missing row is reported and
    // the click is skipped rather than crashing.
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr) << row;
    // Scrolling first keeps the item's rectangle inside the viewport; a click outside it would hit
    // no entry.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// The file of the highlighted entry; empty when nothing is highlighted.
QString highlighted(const QListWidget* list) {
    // Entries keep their report's full path under Qt::UserRole, which is why tests compare this
    // against report_path and current_report.
    const QListWidgetItem* item = list->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// Each test gets its own data folder and a run recorder; report folders are made per test with
// make_folder before start so the first rebuild sees them.
class PrintAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stage A's grades build the tabs; one test later switches to stage B and back to see how
        // the period box and folders follow.
        settings::write(QStringLiteral("MHARAH"), QStringLiteral("A"));
        // Two schools share the grade names; each list shows only the current one's rows.
        // Some rows carry blanks around the school's name, as older versions stored it.
        test::add_student(kSchool, "خالد سعد", "1001", kSecond, "2", 1);
        // kSchool's second grade has classes 2, 1, 1 and 3, so its class box lists 1, 2 and 3 once
        // each and class 1 holds two names.
        test::add_student(kSchool, "بدر علي", "1002", kSecond, "1", 2);
        test::add_student(kSchool, "أحمد فهد", "1003", kSecond, "1", 3);
        test::add_student(kSchool, "سالم ناصر", "1004", kSecond, "3", 4);
        // The only first-grade row, so the first grade offers class 1 alone: with the trailing
        // blanks it still matches kSchool.
        test::add_student(kSchool + "  ", "ماجد عمر", "1005", kFirst, "1", 5);
        // kOther has class 7 in the second grade and class 1 in the third; kSchool has no
        // third-grade rows, which the tests use for the empty-grade cases.
        test::add_student(kOther, "نواف حمد", "2001", kSecond, "7", 6);
        test::add_student(kOther, "يوسف بدر", "2002", kThird, "1", 7);
        // Teachers go straight into the tech table, since add_student covers only students.
        auto db = Database::open(data_folder::tevos2_mdb());
        ASSERT_TRUE(db.ok());
        // Two teachers of kSchool, one stored with a leading blank, and one of kOther; teacher
        // mode is expected to list the first two only. Each one's sn equals its name, which is the
        // key the teacher formula later carries.
        for (const auto& [name, school] :
             {std::pair{"عمر المعلم", kSchool}, std::pair{"أنس المعلم", " " + kSchool},
              std::pair{"زيد المعلم", kOther}}) {
            ASSERT_TRUE((*db)
                            ->exec("INSERT INTO tech (sn, name, school) VALUES (?, ?, ?)",
                                   {QString::fromUtf8(name), QString::fromUtf8(name), school})
                            .ok());
        }
    }

    // A report folder with the given files and display names (empty name: no entry).
    void make_folder(const QString& folder, const QList<std::pair<QString, QString>>& reports,
                     bool with_ini = true) {
        // Folders live under the test's data folder, named as the print area looks them up per
        // mode and grade.
        const QString dir = data_folder::path(folder);
        QDir().mkpath(dir);
        QStringList ini{"[reportname]"};
        for (const auto& [file, display] : reports) {
            QFile f(QDir(dir).filePath(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The report files only need to exist; their contents matter only where a test reads
            // them back.
            f.write("{}");
            // An empty display name leaves the file out of report.ini, which is how a report
            // without a display name is made.
            if (!display.isEmpty()) ini << file + "=" + display;
        }
        // report.ini is written through the codepage helper as a [reportname] section of
        // file=display lines; with_ini false leaves the folder without it.
        if (with_ini) ASSERT_TRUE(codepage::write_text_file(QDir(dir).filePath("report.ini"), ini));
    }
    // The full path the print area is expected to hold as its current report for a file of that
    // folder.
    QString report_path(const QString& folder, const QString& file) {
        return QDir(data_folder::path(folder)).filePath(file);
    }

    // Runs the same start-up the main window does, so every test begins in mode 1 with the first
    // grade shown.
    std::unique_ptr<test::FakeHost> start(const QString& school = kSchool) {
        auto host = std::make_unique<test::FakeHost>(school);
        host->start();
        return host;
    }
    // Ticks the nth entry with exactly that display text; nth separates entries that share a
    // display name, and the assertion fails when there are fewer matches.
    void tick(test::FakeHost& host, const QString& display, int nth = 0) {
        auto hits = host.find<QListWidget>("List2")->findItems(display, Qt::MatchExactly);
        ASSERT_GT(hits.size(), nth) << display.toStdString();
        hits[nth]->setCheckState(Qt::Checked);
    }
    // A run without a selection formula adds an empty string, so positions still line up with
    // recorder.runs().
    QStringList formulas() const {
        QStringList out;
        for (const auto& r : recorder.runs()) out << r.selection_formula.value_or(QString());
        return out;
    }
    // File names only, so comparisons do not depend on the temporary folder's path.
    QStringList run_files() const {
        QStringList out;
        for (const auto& r : recorder.runs()) out << QFileInfo(r.report_file).fileName();
        return out;
    }

    test::TempDataFolder data;
    report::RecordingRunner recorder;
};

// Folder "one" holds the reports listed while the first grade is shown.
TEST_F(PrintAreaTest, StartUpShowsTheFirstGradeItsReportsAndClassesOfTheCurrentSchool) {
    make_folder("one", {{"namesf7.rpt", "كشف الأسماء"}, {"evalf1.rpt", "تقويم الفترة الأولى"}});
    auto host = start();
    EXPECT_EQ(host->area->print_mode(), 1);
    EXPECT_EQ(host->find<QLabel>("Label3")->text(), QStringLiteral("التقويم المستمر"));
    EXPECT_EQ(host->find<QLabel>("Label1111")->text(), kFirst);
    EXPECT_FALSE(host->area->Combo1()->isEnabled());
    // List1 shows file names without the extension, sorted; List2 shows the display names from
    // report.ini, sorted by display name.
    EXPECT_EQ(texts(host->find<QListWidget>("List1")), (QStringList{"evalf1", "namesf7"}));
    EXPECT_EQ(texts(host->find<QListWidget>("List2")),
              (QStringList{"تقويم الفترة الأولى", "كشف الأسماء"}));
    // In grade mode the current report is the first List2 entry; here it is also the first file,
    // while a later test has the two orders disagree.
    EXPECT_EQ(host->area->current_report(), report_path("one", "evalf1.rpt"));
    // The first grade gives class 1 only, from the row with blanks after the school name, then the
    // two whole-grade entries.
    EXPECT_EQ(texts(host->find<QComboBox>("Combo2")),
              (QStringList{"1", every_class_entry(), whole_grade_entry()}));
    EXPECT_EQ(texts(host->area->list3()), (QStringList{"ماجد عمر"}));
    // List2 entries must be user-checkable for tick and the print button to work with check
    // states.
    EXPECT_TRUE(host->find<QListWidget>("List2")->item(0)->flags() & Qt::ItemIsUserCheckable);
}

TEST_F(PrintAreaTest, TheDesignerButtonHasItsIconOnceTheWindowIsDrawn) {
    auto host = start();
    // The report frame as large as the main window's, so the button lies inside it.
    host->window.resize(640, 640);
    // Without this the button could lie outside the visible frame and never be drawn.
    host->parts.Frame10->setGeometry(0, 0, 640, 640);
    host->window.show();
    // The icon is checked only after the window is on screen, since the test waits for the drawing
    // events that bring it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host->window));
    auto* image4 = host->find<QToolButton>("Image4");
    // A bound against a hang only: the icon comes with the next events.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !image4->icon().isNull(); }, 120000));
}

TEST_F(PrintAreaTest, ClassAndNameListsFollowGradeClassModeAndSchool) {
    auto host = start();
    auto* combo2 = host->find<QComboBox>("Combo2");
    // Changing the tab alone must move Combo1 to the tab's grade and rebuild the class and name
    // lists.
    host->parts.SSTab1->setCurrentIndex(1);
    EXPECT_EQ(host->area->Combo1()->currentText(), kSecond);
    // kSchool's four second-grade rows give classes 1, 2 and 3 once each; kOther's class 7 stays
    // out.
    EXPECT_EQ(texts(combo2),
              (QStringList{"1", "2", "3", every_class_entry(), whole_grade_entry()}));
    EXPECT_EQ(combo2->currentText(), QStringLiteral("1"));
    // Names are sorted, and the first one becomes current.
    EXPECT_EQ(texts(host->area->list3()), (QStringList{"أحمد فهد", "بدر علي"}));
    EXPECT_EQ(host->area->list3()->currentText(), QStringLiteral("أحمد فهد"));
    // Index 1 is class 2, which has one student.
    combo2->setCurrentIndex(1);
    EXPECT_EQ(texts(host->area->list3()), (QStringList{"خالد سعد"}));

    // One student's forms: no whole-grade entries.
    host->parts.Command5->click();
    // Mode 8 enables Combo1 and resets it to the first grade, so the grade must be chosen again.
    EXPECT_EQ(host->area->print_mode(), 8);
    EXPECT_TRUE(host->area->Combo1()->isEnabled());
    EXPECT_EQ(host->area->Combo1()->currentText(), kFirst);
    host->area->Combo1()->setEditText(kSecond);
    // In mode 8 the class box lists only real classes, without the two whole-grade entries.
    EXPECT_EQ(texts(combo2), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(texts(host->area->list3()), (QStringList{"أحمد فهد", "بدر علي"}));
    EXPECT_FALSE(host->find<QGroupBox>("Frame8")->isHidden());

    // A grade without students of the school: only the two whole-grade entries.
    host->parts.Command7->click();
    host->area->Combo1()->setEditText(kThird);
    EXPECT_EQ(texts(combo2), (QStringList{every_class_entry(), whole_grade_entry()}));
    EXPECT_EQ(combo2->currentText(), every_class_entry());
    EXPECT_EQ(host->area->list3()->count(), 0);

    // The other school sees its own rows only.
    host->parts.Text1->setText(QStringLiteral("  ") + kOther + QStringLiteral(" "));
    host->area->comboz();
    // Combo1 still shows kThird here, so the class 1 listed is kOther's third-grade row.
    EXPECT_EQ(texts(combo2), (QStringList{"1", every_class_entry(), whole_grade_entry()}));
    host->area->Combo1()->setEditText(kSecond);
    // kOther's second grade has only class 7.
    EXPECT_EQ(texts(combo2), (QStringList{"7", every_class_entry(), whole_grade_entry()}));
    EXPECT_EQ(texts(host->area->list3()), (QStringList{"نواف حمد"}));
}

TEST_F(PrintAreaTest, TeacherModeListsTheSchoolsTeachersAndHidesTheGradeControls) {
    make_folder("mow", {{"تعريف.rpt", "بطاقة معلم"}});
    auto host = start();
    host->parts.Command23->click();
    EXPECT_EQ(host->area->print_mode(), 9);
    // Both kSchool teachers are listed, the one stored with a leading blank included, sorted by
    // name; kOther's teacher is not.
    EXPECT_EQ(texts(host->area->list3()), (QStringList{"أنس المعلم", "عمر المعلم"}));
    EXPECT_EQ(host->find<QLabel>("Label3")->text(), QStringLiteral("نماذج افرادية معلمين"));
    EXPECT_TRUE(host->area->Combo1()->isHidden());
    EXPECT_TRUE(host->find<QComboBox>("Combo2")->isHidden());
    EXPECT_TRUE(host->find<QComboBox>("Combo3")->isHidden());
    EXPECT_TRUE(host->find<QListWidget>("List2")->isHidden());
    EXPECT_TRUE(host->parts.SSTab1->isHidden());
    // The new-report button is on in teacher mode and goes off again when the grades come back.
    EXPECT_TRUE(host->find<QPushButton>("Command3")->isEnabled());
    EXPECT_EQ(texts(host->find<QListWidget>("List1")), (QStringList{"تعريف"}));

    // Back to the grades: everything shows again and the new-report button is off.
    host->parts.Command6->click();
    EXPECT_EQ(host->area->print_mode(), 1);
    EXPECT_FALSE(host->area->Combo1()->isHidden());
    EXPECT_FALSE(host->area->Combo1()->isEnabled());
    EXPECT_FALSE(host->find<QListWidget>("List2")->isHidden());
    EXPECT_FALSE(host->find<QPushButton>("Command3")->isEnabled());
    EXPECT_EQ(host->find<QLabel>("Label1111")->text(), kFirst);
}

TEST_F(PrintAreaTest, CaptionDoubleClickOffersTheSchoolsStoredGradesAndTabsStillShowStageGrades) {
    auto host = start();
    // The double-click enables Combo1 and fills it with the grades kSchool has students in, which
    // leaves out kThird.
    QTest::mouseDClick(host->find<QLabel>("Label1111"), Qt::LeftButton);
    EXPECT_TRUE(host->area->Combo1()->isEnabled());
    EXPECT_EQ(texts(host->area->Combo1()), (QStringList{kFirst, kSecond}));
    EXPECT_EQ(host->area->Combo1()->currentText(), kFirst);
    // A tab change still writes its grade into caption and combo, even one not among the school's
    // stored grades.
    host->parts.SSTab1->setCurrentIndex(2);
    EXPECT_EQ(host->find<QLabel>("Label1111")->text(), kThird);
    EXPECT_EQ(host->area->Combo1()->currentText(), kThird);
}

// Folder "three" is listed for the third tab, "onem" for stage B's first grade and "REPORT" for
// group forms.
TEST_F(PrintAreaTest, PeriodFilterListsThePeriodsReportsAndStagesWithoutPeriodsListThemAll) {
    make_folder("three", {{"attendance.rpt", "حضور"},
                          {"evalf1.rpt", "ف1"},
                          {"evalf2.rpt", "ف2"},
                          {"EVALF5.RPT", "ف5"},
                          {"evalf6.rpt", "ف6"},
                          {"namesf7.rpt", "أسماء"}});
    make_folder("onem", {{"a.rpt", "أ"}, {"bf1.rpt", "ب"}});
    make_folder("REPORT", {{"group.rpt", "جماعي"}});
    auto host = start();
    auto* list1 = host->find<QListWidget>("List1");
    // The period is chosen before the tab changes, so the tab's rebuild is what applies the
    // filter.
    host->find<QComboBox>("Combo3")->setCurrentText(QStringLiteral("الفترة الثانية"));
    host->parts.SSTab1->setCurrentIndex(2);
    // With the second period chosen, evalf2, EVALF5 and namesf7 stay, and attendance, evalf1 and
    // evalf6 go; EVALF5 and namesf7 also stay under the first period below.
    EXPECT_EQ(texts(list1), (QStringList{"evalf2", "EVALF5", "namesf7"}));
    host->find<QComboBox>("Combo3")->setCurrentText(QStringLiteral("جميع الفترات"));
    // The all-periods entry lifts the filter, so all six files show.
    EXPECT_EQ(list1->count(), 6);

    // Stage B has no period box: a period chosen in stage A filters none of its lists.
    auto* period = host->find<QComboBox>("Combo3");
    EXPECT_FALSE(period->isHidden());
    period->setCurrentText(QStringLiteral("الفترة الاولي"));
    // Switching the stage needs TABO and a tab selection, as the main window's start-up does.
    settings::write(QStringLiteral("MHARAH"), QStringLiteral("B"));
    host->TABO();
    host->parts.select_first_tab();
    // bf1 still shows although the first period is chosen, because stage B hides the period box.
    EXPECT_EQ(texts(list1), (QStringList{"a", "bf1"}));
    EXPECT_TRUE(period->isHidden());
    // Group forms and back to grades in stage B also ignore the period left in the box.
    host->parts.Command7->click();
    EXPECT_EQ(texts(list1), (QStringList{"group"}));
    host->parts.Command6->click();
    EXPECT_EQ(texts(list1), (QStringList{"a", "bf1"}));
    // Back in stage A the period still chosen filters again.
    settings::write(QStringLiteral("MHARAH"), QStringLiteral("A"));
    host->TABO();
    host->parts.SSTab1->setCurrentIndex(2);
    // The first period filters again: evalf1 is kept and evalf2 dropped.
    EXPECT_EQ(texts(list1), (QStringList{"evalf1", "EVALF5", "namesf7"}));
    EXPECT_FALSE(period->isHidden());
}

TEST_F(PrintAreaTest, EntriesWithOneDisplayNameEachPrintTheirOwnFile) {
    // Two files share one display name, so each entry must be bound to its own file.
    make_folder("tow", {{"a.rpt", "كشف"}, {"b.rpt", "كشف"}, {"c.rpt", "آخر"}});
    auto host = start();
    host->parts.SSTab1->setCurrentIndex(1);
    auto* list2 = host->find<QListWidget>("List2");
    // Equal display names keep file order: row 1 is a.rpt and row 2 is b.rpt.
    EXPECT_EQ(texts(list2), (QStringList{"آخر", "كشف", "كشف"}));
    list2->setCurrentRow(2);
    EXPECT_EQ(host->area->current_report(), report_path("tow", "b.rpt"));
    list2->setCurrentRow(1);
    EXPECT_EQ(host->area->current_report(), report_path("tow", "a.rpt"));
    // Ticking both copies of the name, by position, must run both files rather than one twice.
    tick(*host, "كشف", 0);
    tick(*host, "كشف", 1);
    host->parts.Command2->click();
    EXPECT_EQ(run_files(), (QStringList{"a.rpt", "b.rpt"}));
}

TEST_F(PrintAreaTest, TheHighlightedReportIsTheCurrentOneAfterEveryRebuildClickAndPrint) {
    // a.rpt shows the name that sorts second and b.rpt the one that sorts first, so display order
    // and file order disagree.
    make_folder("one", {{"a.rpt", "ب"}, {"b.rpt", "أ"}});
    // A report made by "تقرير جديد" has no display name yet: it sorts first by name.
    make_folder("REPORT", {{"كشف اسماء الطلاب.rpt", "كشف أسماء الطلاب"}, {"نموذج.rpt", ""}});
    auto host = start();
    // The window is shown so the mouse clicks reach the lists' viewports.
    host->window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host->window));
    auto* list1 = host->find<QListWidget>("List1");
    auto* list2 = host->find<QListWidget>("List2");

    // Grade mode: the display names are shown.
    EXPECT_EQ(host->area->current_report(), report_path("one", "b.rpt"));
    EXPECT_EQ(highlighted(list2), host->area->current_report());
    click(list2, 1);
    EXPECT_EQ(host->area->current_report(), report_path("one", "a.rpt"));
    // Printing another, ticked report leaves the highlighted one current.
    tick(*host, "أ");
    host->parts.Command2->click();
    EXPECT_EQ(run_files(), QStringList{"b.rpt"});
    EXPECT_EQ(host->area->current_report(), report_path("one", "a.rpt"));
    EXPECT_EQ(highlighted(list2), host->area->current_report());
    // A click on the highlighted entry makes it current whatever was current before.
    host->area->cr().set_report_file_name(report_path("one", "b.rpt"));
    click(list2, 1);
    EXPECT_EQ(host->area->current_report(), report_path("one", "a.rpt"));

    // Group forms: the file names are shown, and what is highlighted prints.
    host->parts.Command7->click();
    ASSERT_FALSE(list1->isHidden());
    // Group forms list file names without the extension, so the unnamed report shows too.
    EXPECT_EQ(texts(list1), (QStringList{"كشف اسماء الطلاب", "نموذج"}));
    EXPECT_EQ(highlighted(list1), report_path("REPORT", "كشف اسماء الطلاب.rpt"));
    EXPECT_EQ(host->area->current_report(), highlighted(list1));
    // In group forms the highlighted file prints without any tick.
    host->parts.Command2->click();
    EXPECT_EQ(run_files().last(), "كشف اسماء الطلاب.rpt");
    click(list1, 1);
    EXPECT_EQ(host->area->current_report(), report_path("REPORT", "نموذج.rpt"));
    host->area->cr().set_report_file_name(report_path("REPORT", "كشف اسماء الطلاب.rpt"));
    click(list1, 1);
    EXPECT_EQ(host->area->current_report(), report_path("REPORT", "نموذج.rpt"));

    // Back to a grade: the rebuilt display names lead again.
    host->parts.Command6->click();
    EXPECT_EQ(host->area->current_report(), highlighted(list2));
    EXPECT_EQ(host->area->current_report(), report_path("one", "b.rpt"));
}

TEST_F(PrintAreaTest, AFolderWithoutReportIniListsOneEmptyNamePerFile) {
    // Without report.ini every file still gets an entry, with an empty display name.
    make_folder("tow", {{"a.rpt", ""}, {"b.rpt", ""}}, /*with_ini=*/false);
    auto host = start();
    host->parts.SSTab1->setCurrentIndex(1);
    auto* list2 = host->find<QListWidget>("List2");
    EXPECT_EQ(texts(list2), (QStringList{"", ""}));
    // Entries are ticked by row, since tick matches on display text and both texts are empty.
    list2->item(0)->setCheckState(Qt::Checked);
    list2->item(1)->setCheckState(Qt::Checked);
    host->parts.Command2->click();
    // The runs follow row order, which here is file order.
    EXPECT_EQ(run_files(), (QStringList{"a.rpt", "b.rpt"}));
}

TEST_F(PrintAreaTest, GradeModeRunsEveryClassForEveryCopyOfEveryTickedReportInListOrder) {
    // y.rpt's display name sorts first, so it runs before z.rpt whatever order the ticks come in;
    // x.rpt stays unticked.
    make_folder("tow", {{"z.rpt", "ب تقرير"}, {"y.rpt", "أ تقرير"}, {"x.rpt", "ج غير مختار"}});
    auto host = start();
    host->parts.SSTab1->setCurrentIndex(1);
    // Every class with 2 copies: 2 reports times 2 copies times 3 classes gives 12 runs.
    host->find<QComboBox>("Combo2")->setEditText(every_class_entry());
    host->find<QLineEdit>("Text3")->setText("2");
    tick(*host, "ب تقرير");
    tick(*host, "أ تقرير");
    host->parts.Command2->click();
    QStringList once;
    // One sweep over classes 1, 2 and 3; each copy of each report repeats it, hence four sweeps.
    for (const char* c : {"1", "2", "3"}) once << one_class_formula(kSecond, c, "A*");
    EXPECT_EQ(formulas(), once + once + once + once);
    EXPECT_EQ(run_files(), (QStringList(6, "y.rpt") + QStringList(6, "z.rpt")));
    // Every run carries the ascending sort on the student's name while Check6 is left on.
    for (const auto& r : recorder.runs())
        EXPECT_EQ(r.sort_fields.value(0), "+{student.arbic_name}");

    // Sort cleared, copies not a number: nothing runs.
    host->find<QLineEdit>("Text3")->setText("x");
    host->parts.Command2->click();
    EXPECT_EQ(recorder.runs().size(), 12u);

    host->find<QLineEdit>("Text3")->setText("1");
    // With Check6 off, the whole-grade entry and the pp button, the two ticked reports run once
    // each: runs 12 and 13.
    host->find<QCheckBox>("Check6")->setChecked(false);
    host->find<QComboBox>("Combo2")->setEditText(whole_grade_entry());
    host->find<QRadioButton>("pp")->setChecked(true);
    host->parts.Command2->click();
    ASSERT_EQ(recorder.runs().size(), 14u);
    // Run 12 is y.rpt for the whole grade, with no sort field and sent to the printer.
    EXPECT_EQ(recorder.runs()[12].selection_formula,
              here(printing::whole_grade_formula(kSecond, "A*")));
    EXPECT_EQ(recorder.runs()[12].sort_fields.value(0), QString());
    EXPECT_EQ(recorder.runs()[12].destination, report::Destination::Printer);
}

TEST_F(PrintAreaTest, NothingTickedPrintsNothing) {
    make_folder("one", {{"a.rpt", "أ"}});
    auto host = start();
    // A highlighted report is not enough in grade mode; only ticked entries print.
    host->parts.Command2->click();
    EXPECT_TRUE(recorder.runs().empty());
}

TEST_F(PrintAreaTest, GroupFormsPrintOneGradeEveryClassOfTheSchoolOrTheWholeSchool) {
    make_folder("REPORT", {{"كشف اسماء الطلاب.rpt", "كشف"}});
    auto host = start();
    host->parts.Command7->click();
    // Option2, one grade, is the default choice when group forms open.
    EXPECT_FALSE(host->find<QRadioButton>("Option1")->isHidden());
    EXPECT_TRUE(host->find<QRadioButton>("Option2")->isChecked());
    const QString report = report_path("REPORT", "كشف اسماء الطلاب.rpt");
    EXPECT_EQ(host->area->current_report(), report);

    host->area->Combo1()->setEditText(kSecond);
    host->find<QComboBox>("Combo2")->setEditText("3");
    host->find<QLineEdit>("Text3")->setText("2");
    // Copies apply to one grade: 2 copies give two runs of the same grade 2, class 3 formula.
    host->parts.Command2->click();  // one grade: copies count
    EXPECT_EQ(formulas(), QStringList(2, one_class_formula(kSecond, "3", "A*")));

    host->find<QRadioButton>("Option1")->setChecked(true);
    // Option1 walks each grade with kSchool students and each of its classes: first grade class 1,
    // then second grade classes 1 to 3, four runs; kThird has none.
    host->parts.Command2->click();  // every class of every grade, once
    EXPECT_EQ(formulas().mid(2),
              (QStringList{
                  one_class_formula(kFirst, "1", "A*"), one_class_formula(kSecond, "1", "A*"),
                  one_class_formula(kSecond, "2", "A*"), one_class_formula(kSecond, "3", "A*")}));
    // The walk through the grades leaves the grade and class boxes as the user chose
    // them, and the next print of one grade prints that grade.
    EXPECT_EQ(host->area->Combo1()->currentText(), kSecond);
    EXPECT_EQ(host->find<QComboBox>("Combo2")->currentText(), "3");
    EXPECT_EQ(texts(host->find<QComboBox>("Combo2")),
              (QStringList{"1", "2", "3", every_class_entry(), whole_grade_entry()}));
    host->find<QRadioButton>("Option2")->setChecked(true);
    host->find<QLineEdit>("Text3")->setText("1");
    host->parts.Command2->click();
    // The next one-grade print uses the restored grade and class.
    EXPECT_EQ(formulas().last(), one_class_formula(kSecond, "3", "A*"));

    host->find<QRadioButton>("Option3")->setChecked(true);
    host->parts.Command2->click();
    // Option3 sends one run for the whole school.
    EXPECT_EQ(formulas().last(), here(printing::whole_school_formula("A*")));
    // Every run, of every option, used the one group report.
    for (const auto& r : recorder.runs()) EXPECT_EQ(r.report_file, report);

    // Applying the mode again selects the one-grade choice.
    host->area->chek2();
    // chek2 selects Option2 again after Option3 was chosen.
    EXPECT_TRUE(host->find<QRadioButton>("Option2")->isChecked());
}

// A press of many runs sends job after job to the printer with no window of
// their own: the wait cursor and a note counting the runs show that work goes on,
// and both are gone when the press ends.
TEST_F(PrintAreaTest, APressOfManyRunsShowsHowFarItHasCome) {
    // Samples the cursor and the progress note at each run, then hands on to the recording runner
    // so the run is still recorded.
    struct Watching : report::RecordingRunner {
        Status run(const report::ReportRun& r) override {
            // BitmapCursor marks a run made with no override cursor set.
            cursors << (QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                       : Qt::BitmapCursor);
            QString note;
            // The note is read from a visible top-level widget named PrintProgress; when none is
            // visible the note stays empty.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == "PrintProgress" && w->isVisible())
                    note = w->findChild<QLabel*>("Label1")->text();
            }
            notes << note;
            return RecordingRunner::run(r);
        }
        QList<Qt::CursorShape> cursors;
        QStringList notes;
    } watching;
    make_folder("REPORT", {{"كشف اسماء الطلاب.rpt", "كشف"}});
    auto host = start();
    host->parts.Command7->click();
    host->find<QRadioButton>("Option1")->setChecked(true);  // every class of every grade
    host->parts.Command2->click();
    // Four runs, one per class of kSchool's grades, each numbered out of the total.
    EXPECT_EQ(watching.notes, (QStringList{"جاري الطباعة: التقرير 1 من 4",
                                           "جاري الطباعة: التقرير 2 من 4",
                                           "جاري الطباعة: التقرير 3 من 4",
                                           "جاري الطباعة: التقرير 4 من 4"}));
    EXPECT_EQ(watching.cursors, QList<Qt::CursorShape>(4, Qt::WaitCursor));
    // The override cursor is gone once the press ends.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Lets pending events run so the progress window's closing takes effect before the check.
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "PrintProgress" && w->isVisible());

    // One run: the wait cursor only.
    host->find<QRadioButton>("Option3")->setChecked(true);
    host->parts.Command2->click();
    EXPECT_EQ(watching.notes.last(), QString());
    EXPECT_EQ(watching.cursors.last(), Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PrintAreaTest, IndividualFormsPrintTheChosenNameOnce) {
    // "afrade" holds the student forms of mode 8 and "mow" the teacher forms of mode 9; both files
    // share one name to show each mode uses its own folder.
    make_folder("afrade", {{"تعريف.rpt", "تعريف"}});
    make_folder("mow", {{"تعريف.rpt", "تعريف"}});
    auto host = start();
    host->parts.Command5->click();
    host->area->Combo1()->setEditText(kSecond);
    // Index 1 is the second name of class 1 in sorted order.
    host->area->list3()->setCurrentIndex(1);
    // Three copies are asked for, yet each form prints once.
    host->find<QLineEdit>("Text3")->setText("3");
    host->parts.Command2->click();
    // After the switch the first teacher in list order is current.
    host->parts.Command23->click();
    host->parts.Command2->click();
    // The student formula carries the school filter; the teacher formula carries the matching
    // teachers' keys, here the sn equal to the name.
    EXPECT_EQ(formulas(),
              (QStringList{here(printing::one_student_formula("بدر علي")),
                           printing::with_teacher_keys(printing::one_teacher_formula("أنس المعلم"),
                                                       {"أنس المعلم"})}));
    EXPECT_EQ(run_files(), (QStringList{"تعريف.rpt", "تعريف.rpt"}));
    EXPECT_TRUE(recorder.runs()[0].report_file.contains("afrade"));
    EXPECT_TRUE(recorder.runs()[1].report_file.contains("mow"));
}

// Adds a same-named teacher in kOther and a second one in kSchool; only kSchool's two keys go into
// the formula.
TEST_F(PrintAreaTest, OneTeachersFormsPrintTheSchoolsTeachersOfThatNameOnly) {
    make_folder("mow", {{"تعريف.rpt", "تعريف"}});
    {
        auto db = Database::open(data_folder::tevos2_mdb());
        ASSERT_TRUE(db.ok());
        // The same name in another school, and a second one of the name in this school.
        for (const auto& [sn, school] :
             {std::pair{"t-other", kOther}, std::pair{"t-second", kSchool}})
            ASSERT_TRUE((*db)
                            ->exec("INSERT INTO tech (sn, name, school) VALUES (?, ?, ?)",
                                   {QString::fromUtf8(sn), QStringLiteral("عمر المعلم"), school})
                            .ok());
    }
    auto host = start();
    host->parts.Command23->click();
    host->area->list3()->setCurrentText(QStringLiteral("عمر المعلم"));
    host->parts.Command2->click();
    EXPECT_EQ(formulas(),
              (QStringList{printing::with_teacher_keys(printing::one_teacher_formula("عمر المعلم"),
                                                       {"عمر المعلم", "t-second"})}));

    // The name went from the school's teachers after the list was filled: nothing prints.
    {
        // All of kSchool's rows for that name are deleted after the list was filled, so the print
        // finds no matching teacher.
        auto db = Database::open(data_folder::tevos2_mdb());
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE((*db)
                        ->exec("DELETE FROM tech WHERE name = ? AND school = ?",
                               {QStringLiteral("عمر المعلم"), kSchool})
                        .ok());
    }
    test::ScriptedDialogs dialogs;
    // A message is expected in place of a run.
    dialogs.expect_message(Answer::Ok, QStringLiteral("لا يوجد بين معلمي المدرسة الحالية"));
    host->parts.Command2->click();
    // The count stays at the one run from before the delete.
    EXPECT_EQ(recorder.runs().size(), 1u);
}

TEST_F(PrintAreaTest, FormsWithoutAReportOrANameSayWhyInsteadOfPrinting) {
    make_folder("afrade", {{"تعريف.rpt", "تعريف"}});
    auto host = start();
    // Group forms with no REPORT folder: the print shows a message.
    host->parts.Command7->click();  // REPORT does not exist
    test::ScriptedDialogs dialogs;
    dialogs.expect_message(Answer::Ok, QStringLiteral("لا توجد تقارير"));
    host->parts.Command2->click();
    host->parts.Command5->click();
    // kThird has no kSchool students, so mode 8 has no name to print and says so.
    host->area->Combo1()->setEditText(kThird);  // no students of the school
    dialogs.expect_message(Answer::Ok, QStringLiteral("لا يوجد اسم"));
    host->parts.Command2->click();
    EXPECT_TRUE(recorder.runs().empty());
}

// Adds a template and an older report to the student-forms folder, and records the designer's
// opened files and the scripted dialogs.
class ReportFilesTest : public PrintAreaTest {
protected:
    void SetUp() override {
        PrintAreaTest::SetUp();
        make_folder("afrade", {{"تعريف.rpt", "تعريف"}, {"قديم.rpt", "قديم"}});
        QFile t(report_path("afrade", "تعريف.rpt"));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        // The template gets recognizable contents so a copy of it can be told apart from other
        // files.
        t.write("template");
    }
    // Empty when the file cannot be opened, such as a file that was never made.
    QString read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    RecordingLauncher designer;
    test::ScriptedDialogs dialogs;
};

TEST_F(ReportFilesTest, NewReportCopiesTheTemplateOpensItAndListsIt) {
    auto host = start();
    host->parts.Command5->click();
    // Making a report must not change the current one.
    const QString before = host->area->current_report();
    dialogs.expect_input(QStringLiteral("جديد"), QStringLiteral("فضلا ادخل اسم التقرير"));
    host->find<QPushButton>("Command3")->click();
    const QString made = report_path("afrade", "جديد.rpt");
    // The new report is a copy of the template.
    EXPECT_EQ(read(made), QStringLiteral("template"));
    EXPECT_EQ(designer.opened, QStringList{made});
    // The new file shows in List1 at once.
    EXPECT_TRUE(texts(host->find<QListWidget>("List1")).contains("جديد"));
    EXPECT_EQ(host->area->current_report(), before);
    EXPECT_EQ(dialogs.inputs().at(0).title, QStringLiteral("تقرير جديد"));

    // Cancel and an empty answer make nothing.
    dialogs.expect_input(std::nullopt);
    dialogs.expect_input(QString());
    host->find<QPushButton>("Command3")->click();
    host->find<QPushButton>("Command3")->click();
    EXPECT_EQ(designer.opened.size(), 1);
}

TEST_F(ReportFilesTest, NewReportRefusesBadNamesAndAsksBeforeReplacing) {
    auto host = start();
    host->parts.Command5->click();
    // A name reaching outside the folder is refused with a message.
    dialogs.expect_input(QStringLiteral("../خارج"));
    dialogs.expect_message(Answer::Ok, QStringLiteral("اسم التقرير غير صالح"));
    host->find<QPushButton>("Command3")->click();
    // Nothing is written one level up, in the data folder itself.
    EXPECT_FALSE(QFile::exists(data_folder::path("خارج.rpt")));

    QFile old(report_path("afrade", "قديم.rpt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The existing report gets its own contents so a replacement can be detected.
    old.write("mine");
    old.close();
    dialogs.expect_input(QStringLiteral("قديم"));
    // Answering No to the replace question keeps the old file.
    dialogs.expect_message(Answer::No, QStringLiteral("يوجد تقرير بهذا الاسم"));
    host->find<QPushButton>("Command3")->click();
    EXPECT_EQ(read(report_path("afrade", "قديم.rpt")), QStringLiteral("mine"));

    dialogs.expect_input(QStringLiteral("تعريف"));
    // The template's own name is refused, leaving the template untouched.
    dialogs.expect_message(Answer::Ok, QStringLiteral("اسم القالب"));
    host->find<QPushButton>("Command3")->click();
    EXPECT_EQ(read(report_path("afrade", "تعريف.rpt")), QStringLiteral("template"));

    dialogs.expect_input(QStringLiteral("قديم"));
    // Yes replaces the old report with a copy of the template.
    dialogs.expect_message(Answer::Yes, QStringLiteral("يوجد تقرير بهذا الاسم"));
    host->find<QPushButton>("Command3")->click();
    EXPECT_EQ(read(report_path("afrade", "قديم.rpt")), QStringLiteral("template"));
    // Of these attempts only the replacement opened the designer.
    EXPECT_TRUE(designer.opened.size() == 1);

    // Without the template nothing can be copied: a message shows and no file is made.
    QFile::remove(report_path("afrade", "تعريف.rpt"));
    dialogs.expect_input(QStringLiteral("آخر"));
    dialogs.expect_message(Answer::Ok, QStringLiteral("قالب التقرير"));
    host->find<QPushButton>("Command3")->click();
    EXPECT_FALSE(QFile::exists(report_path("afrade", "آخر.rpt")));
}

TEST_F(ReportFilesTest, DeleteAsksRemovesAndADeletedCurrentReportIsAClearMessage) {
    make_folder("one", {{"a.rpt", "أ"}, {"b.rpt", "ب"}});
    auto host = start();
    const QString a = report_path("one", "a.rpt");
    ASSERT_EQ(host->area->current_report(), a);

    // No leaves the file; the question comes as a warning with Yes and No buttons.
    dialogs.expect_message(Answer::No, QStringLiteral("سوف يتم حذف التقرير"));
    host->find<QPushButton>("Command9")->click();
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("رسالة تحذير"));
    EXPECT_EQ(dialogs.messages().back().buttons, Buttons::YesNo);

    // Yes deletes the current report; List1 is rebuilt but List2 keeps its entry until the next
    // rebuild.
    dialogs.expect_message(Answer::Yes, QStringLiteral("سوف يتم حذف التقرير"));
    host->find<QPushButton>("Command9")->click();
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(texts(host->find<QListWidget>("List1")), QStringList{"b"});
    EXPECT_EQ(texts(host->find<QListWidget>("List2")),
              (QStringList{"أ", "ب"}));  // until the next rebuild
    // The deleted file stays the current report.
    EXPECT_EQ(host->area->current_report(), a);

    // Deleting it again reports that the report is missing.
    dialogs.expect_message(Answer::Ok, QStringLiteral("التقرير غير موجود"));
    host->find<QPushButton>("Command9")->click();

    // Printing it through the engine is its failure message, not a crash.
    report::set_report_runner(nullptr);
    tick(*host, "أ");
    dialogs.expect_message(Answer::Ok, QStringLiteral("تعذرت طباعة التقرير"));
    host->parts.Command2->click();
    // The recorder is put back as the runner for the rest of the fixture.
    report::set_report_runner(&recorder);
}

TEST_F(ReportFilesTest, TheFileListKeepsTheCurrentReportHighlightedAfterANewOrDeletedReport) {
    auto host = start();
    host->parts.Command5->click();
    auto* list1 = host->find<QListWidget>("List1");
    const QString current = report_path("afrade", "تعريف.rpt");
    ASSERT_EQ(host->area->current_report(), current);
    // The new name sorts before the current one.
    dialogs.expect_input(QStringLiteral("أ جديد"));
    host->find<QPushButton>("Command3")->click();
    EXPECT_EQ(texts(list1), (QStringList{"أ جديد", "تعريف", "قديم"}));
    EXPECT_EQ(host->area->current_report(), current);
    EXPECT_EQ(highlighted(list1), current);

    // Deleting the current report leaves no entry for it, so nothing is highlighted.
    dialogs.expect_message(Answer::Yes, QStringLiteral("سوف يتم حذف التقرير"));
    host->find<QPushButton>("Command9")->click();
    EXPECT_EQ(texts(list1), (QStringList{"أ جديد", "قديم"}));
    EXPECT_EQ(highlighted(list1), QString()) << "the deleted report is no entry";
}

TEST_F(ReportFilesTest, DeleteWithoutACurrentReportIsAWarning) {
    // Folder "one" is never made here, so start-up leaves no current report.
    auto host = start();  // the folder of grade one does not exist
    ASSERT_TRUE(host->area->current_report().isEmpty());
    dialogs.expect_message(Answer::Ok, QStringLiteral("اسف لايمكن تنفيذ طلبك لانك لم تختار تقرير"));
    host->find<QPushButton>("Command9")->click();
    // The refusal comes with its own title and an exclamation icon.
    EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("تنبيه"));
    EXPECT_EQ(dialogs.messages().back().icon, Icon::Exclamation);
}

TEST_F(ReportFilesTest, DesignerOpensTheCurrentReport) {
    auto host = start();
    host->parts.Command5->click();
    // The designer button opens the current report of mode 8.
    host->find<QPushButton>("Command8")->click();
    EXPECT_EQ(designer.opened, QStringList{host->area->current_report()});
    EXPECT_FALSE(designer.opened.first().isEmpty());
    // Image4 is hidden in mode 8.
    EXPECT_TRUE(host->find<QToolButton>("Image4")->isHidden());
}

}  // namespace
}  // namespace tawlex

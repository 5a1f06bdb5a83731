// The evaluation sheet window: grade and subject lists from the skills
// database, the print button's report input and run, missing files, the
// designer button, and the single-instance opener.
#include "printing/evaluation/form111.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/report/report_control.h"
#include "printing/evaluation/evaluation_menu.h"
#include "printing/evaluation/skills_database.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

namespace tawlex {
namespace {

using test::RecordingLauncher;

// Lists every item text in display order, so expectations check duplicates and order, not only
// membership.
QStringList texts(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// Picks an entry as the user does (the click handlers run).
void choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    // A missing text fails the test here, before the combo is touched.
    ASSERT_GE(index, 0) << text.toStdString();
    // setCurrentIndex does not emit activated, which Qt sends only for user interaction, so the
    // signal is emitted by hand to reach the form's handlers.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

class Form111Test : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(folder.root()).mkpath("dox");
        // An empty file is enough to get past the check that the sheet file exists.
        QFile report(folder.root() + "/dox/123.rpt");
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));  // the runs are recorded, not drawn
        report.close();
        auto opened = Database::open(folder.root() + "/dox/mharah.mdb", true);
        ASSERT_TRUE(opened.ok());
        db = *opened;
        for (const char* sql :
             {"CREATE TABLE st_sofoof (alsaf INTEGER, fsolcount INTEGER, safname TEXT)",
              "CREATE TABLE mw_mawaddata (alsaf INTEGER, madnum INTEGER, madname TEXT)",
              "CREATE TABLE mad_mhar (alsaf INTEGER, madnum INTEGER, MahType INTEGER, "
              "mhname TEXT, mhmust TEXT, mhnum INTEGER)",
              "CREATE TABLE \"max\" (safname, madname, mhname, mhmust, mhnum, mhtype_name)"}) {
            ASSERT_TRUE(db->exec(sql).ok()) << sql;
        }
        // Grade 2 has no classes and is left out of the grade list, grades 3 and 5 share one name,
        // and grade 4 has no subjects.
        exec(
            "INSERT INTO st_sofoof VALUES (1, 2, 'الأول'), (2, 0, 'الثاني'), (3, 1, 'مشترك'),"
            " (5, 1, 'مشترك'), (4, 1, 'بلا مواد')");
        exec(
            "INSERT INTO mw_mawaddata VALUES (1, 10, 'لغتي'), (3, 30, 'العلوم'), "
            "(1, 11, 'الرياضيات'), (5, 50, 'الفنية'), (5, 51, 'البدنية')");
        // The last skill pairs grade 3 with subject 51, which belongs to grade 5, so a sheet for
        // grade 5's subject 51 must filter on the grade as well as the subject.
        exec(
            "INSERT INTO mad_mhar VALUES (1, 11, 1, 'يجمع', 'أساسية', 1), "
            "(1, 10, 1, 'يقرأ', 'أساسية', 1), (1, 11, 1, 'يطرح', 'متقدمة', 2), "
            "(5, 51, 1, 'يجري', 'أساسية', 1), (3, 51, 1, 'ليس لهذا الصف', 'x', 9)");
    }
    void exec(const char* sql) { ASSERT_TRUE(db->exec(sql).ok()) << sql; }
    // Returns the rebuilt report input in insertion order; a failed query fails the test and
    // yields no rows.
    QVector<QVariantList> max_rows() {
        auto rows = db->query("SELECT * FROM \"max\" ORDER BY rowid");
        EXPECT_TRUE(rows.ok());
        return rows.ok() ? *rows : QVector<QVariantList>{};
    }
    template <class W>
    W* child(QWidget* w, const char* name) {
        W* found = w->findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    test::TempDataFolder folder{false};
    std::shared_ptr<Database> db;
};

TEST_F(Form111Test, OpensOnTheFirstGradeInUseWithItsSubjects) {
    test::ScriptedDialogs dialogs;
    Form111 form;
    EXPECT_EQ(form.windowTitle(), "استمارة تقويم طالب لكل مادة");
    auto* combo1 = child<QComboBox>(&form, "Combo1");
    auto* combo5 = child<QComboBox>(&form, "Combo5");
    // Offered grades come in grade number order 1, 3, 4, 5, with grade 2 missing for lack of
    // classes; the form opens on the first grade and lists its subjects in table order.
    EXPECT_EQ(texts(combo1), QStringList({"الأول", "مشترك", "بلا مواد", "مشترك"}));
    EXPECT_EQ(combo1->currentText(), "الأول");
    EXPECT_EQ(texts(combo5), QStringList({"لغتي", "الرياضيات"}));
    EXPECT_EQ(combo5->currentText(), "لغتي");
    EXPECT_FALSE(combo5->isEditable());
    EXPECT_EQ(form.grade_no(), 1);
    EXPECT_EQ(form.subject_no(), 10);
    EXPECT_TRUE(child<QRadioButton>(&form, "ps")->isChecked());
    EXPECT_EQ(form.Cr().report_file_name(), evaluation::report_path());

    choose(combo5, "الرياضيات");
    EXPECT_EQ(form.subject_no(), 11);

    // Either entry of a shared name means the higher grade number.
    combo1->setCurrentIndex(1);
    // Index 1 is grade 3's entry, yet the number read back is 5 and the subject list becomes grade
    // 5's.
    emit combo1->activated(1);
    EXPECT_EQ(form.grade_no(), 5);
    EXPECT_EQ(texts(combo5), QStringList({"الفنية", "البدنية"}));
    EXPECT_EQ(form.subject_no(), 50);
}

TEST_F(Form111Test, PrintRebuildsTheInputAndRunsTheSheet) {
    test::ScriptedDialogs dialogs;
    report::RecordingRunner runner;
    Form111 form;
    choose(child<QComboBox>(&form, "Combo5"), "الرياضيات");
    // Two prints must still leave the same two rows, so the input table is rebuilt instead of
    // appended to, while each print records its own run.
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(child<QPushButton>(&form, "Command1"), Qt::LeftButton);

    // The skills of grade 1, subject 11, in table order; mhtype_name is left null.
    const QVector<QVariantList> expected{
        {"الأول", "الرياضيات", "يجمع", "أساسية", 1, QVariant()},
        {"الأول", "الرياضيات", "يطرح", "متقدمة", 2, QVariant()},
    };
    EXPECT_EQ(max_rows(), expected);
    ASSERT_EQ(runner.runs().size(), 2u);
    const report::ReportRun& run = runner.runs().front();
    EXPECT_EQ(run.report_file, evaluation::report_path());
    EXPECT_EQ(run.destination, report::Destination::Window);
    EXPECT_EQ(run.window_state, report::WindowState::Maximized);
    // The run carries no selection formula; the rows are narrowed by rebuilding the input table
    // instead.
    EXPECT_FALSE(run.selection_formula.has_value());

    // Another grade, to the printer: only its rows remain.
    child<QRadioButton>(&form, "pp")->setChecked(true);
    auto* combo1 = child<QComboBox>(&form, "Combo1");
    // Index 3 is grade 5's entry of the shared name, and grade 3's skill for subject 51 must not
    // appear.
    combo1->setCurrentIndex(3);
    emit combo1->activated(3);
    choose(child<QComboBox>(&form, "Combo5"), "البدنية");
    // Calling print() directly still honours the checked pp button, as the printer destination
    // below shows.
    form.print();
    EXPECT_EQ(max_rows(),
              QVector<QVariantList>({{"مشترك", "البدنية", "يجري", "أساسية", 1, QVariant()}}));
    ASSERT_EQ(runner.runs().size(), 3u);
    EXPECT_EQ(runner.runs().back().destination, report::Destination::Printer);
}

TEST_F(Form111Test, AGradeWithoutSubjectsPrintsNothing) {
    test::ScriptedDialogs dialogs;
    report::RecordingRunner runner;
    Form111 form;
    form.print();  // the first grade's sheet, to leave rows behind
    ASSERT_EQ(max_rows().size(), 1);
    choose(child<QComboBox>(&form, "Combo1"), "بلا مواد");
    // A grade without subjects leaves the subject list empty, so there is no subject number to
    // print.
    EXPECT_EQ(child<QComboBox>(&form, "Combo5")->count(), 0);
    // Printing then shows the message instead of rebuilding or running, so the earlier row and the
    // single run remain.
    dialogs.expect_message(Answer::Ok, "لا توجد مواد");
    form.print();
    EXPECT_EQ(runner.runs().size(), 1u);
    EXPECT_EQ(max_rows().size(), 1);
}

TEST_F(Form111Test, MissingFilesAreReportedAndTheWindowStays) {
    report::RecordingRunner runner;
    {
        // No report file: nothing is written or run.
        test::ScriptedDialogs dialogs;
        // Removing the sheet file created in SetUp makes print stop at the existence check.
        ASSERT_TRUE(QFile::remove(folder.root() + "/dox/123.rpt"));
        Form111 form;
        dialogs.expect_message(Answer::Ok, "123.rpt");
        form.print();
        EXPECT_TRUE(max_rows().isEmpty());
        EXPECT_TRUE(runner.runs().empty());
    }
    {
        // No skills database: reported on opening and again on printing.
        test::ScriptedDialogs dialogs;
        QFile report(folder.root() + "/dox/123.rpt");
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.close();
        // Releasing the fixture's connection lets the database file be removed.
        db.reset();
        ASSERT_TRUE(QFile::remove(folder.root() + "/dox/mharah.mdb"));
        // The missing database is reported while the form is being constructed, before the combos
        // are filled.
        dialogs.expect_message(Answer::Ok, "mharah.mdb");
        Form111 form;
        form.show();
        EXPECT_EQ(child<QComboBox>(&form, "Combo1")->count(), 0);
        // Any message text is accepted here; this second report comes from print.
        dialogs.expect_message(Answer::Ok);
        form.print();
        EXPECT_TRUE(runner.runs().empty());
        // Neither failure closes the window.
        EXPECT_TRUE(form.isVisible());
    }
}

TEST_F(Form111Test, EditOpensTheSheetInTheDesigner) {
    test::ScriptedDialogs dialogs;
    RecordingLauncher launcher;
    Form111 form;
    // Command2 hands the sheet path to the launcher, which records it instead of opening the
    // designer.
    QTest::mouseClick(child<QPushButton>(&form, "Command2"), Qt::LeftButton);
    EXPECT_EQ(launcher.opened, QStringList({evaluation::report_path()}));
}

TEST_F(Form111Test, OpenerKeepsOneWindowAndMakesANewOneAfterClose) {
    test::ScriptedDialogs dialogs;
    // While a window is open the opener returns that same window, and open_evaluation_sheet
    // returns it without making a new one.
    QPointer<Form111> first = show_evaluation_sheet(nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(show_evaluation_sheet(nullptr), first.data());
    EXPECT_EQ(open_evaluation_sheet(), first.data());

    QTest::mouseClick(child<QPushButton>(first, "Command7"), Qt::LeftButton);
    // Closing only schedules the deletion; sending the posted DeferredDelete events destroys the
    // window, so the QPointer clears.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(open_evaluation_sheet(), nullptr);

    // Once the first window is gone, the opener makes a new one.
    Form111* second = show_evaluation_sheet(nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(open_evaluation_sheet(), second);
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Form111Opener, CreatesTheSkillsDatabaseOfANewInstallation) {
    // A new data folder with no skills database: opening the sheet creates one with sample rows,
    // so both lists fill.
    test::TempDataFolder folder(false);
    test::ScriptedDialogs dialogs;
    Form111* form = show_evaluation_sheet(nullptr);
    EXPECT_TRUE(QFile::exists(evaluation::mharah_path()));
    EXPECT_GT(form->findChild<QComboBox*>("Combo1")->count(), 0);
    EXPECT_GT(form->findChild<QComboBox*>("Combo5")->count(), 0);
    // Closing and flushing deferred deletes keeps the window from outliving the temporary folder.
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tawlex

/*
 * Tests the labelor utility: it lists the report files of a folder, captures their names into
 * report.ini text, and saves and reopens that text in Windows-1256 with CRLF lines; the
 * LabelorForm window drives these steps. LabelorFolder builds a folder of report and other files
 * inside a temporary data folder with no databases. LabelorWindow adds scripted dialogs, so any
 * unexpected message box fails the test. It also has helpers that pick a folder in the directory
 * list and read the file list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include "platform/ini_file.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"
#include "utilities/labelor/labelor_form.h"
#include "utilities/labelor/report_names.h"

using namespace tawlex;
using namespace tawlex::labelor;
using ::testing::ElementsAre;

namespace {

// Types text as key presses (the test library's key clicks know ASCII only).
void type_text(QWidget* widget, const QString& text) {
    // Only ASCII digits get a key code. Example: '2' gives Qt::Key_0 + 2, which is Qt::Key_2.
    // Other characters, Arabic-Indic digits included, go by their text with Qt::Key_unknown. Both
    // events are sent straight to the widget rather than queued.
    for (const QChar c : text) {
        const int key =
            c.isDigit() && c.unicode() < 0x80 ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void touch(const QString& path) {
    QFile f(path);
    // Opening for writing creates the empty file, and QFile closes it when it goes out of scope.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A report folder with three report files in mixed letter case and other files.
class LabelorFolder : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensure_app();
        folder = data.path("one");
        ASSERT_TRUE(QDir().mkpath(folder));
        // notes.txt, old.rpt.bak and the sub folder are there to be left out of the listing.
        for (const char* name : {"كشف f1.rpt", "B.RPT", "a.rpt", "notes.txt", "old.rpt.bak"}) {
            touch(folder + "/" + QString::fromUtf8(name));
        }
        ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    }

    test::TempDataFolder data{false};
    QString folder;
};

TEST_F(LabelorFolder, ListsReportFilesOfAnyCaseByName) {
    // The expected order ignores letter case: a.rpt comes before B.RPT. A folder with no report
    // files yields an empty list.
    EXPECT_THAT(report_files(folder), ElementsAre("a.rpt", "B.RPT", "كشف f1.rpt"));
    EXPECT_TRUE(report_files(folder + "/sub").isEmpty());
    // An empty list still gives the section header line.
    EXPECT_EQ(capture_text({}), "[reportname]\n");
}

TEST_F(LabelorFolder, SavedFileIsWindows1256WithCrLfAndAFinalEmptyLine) {
    QString text = capture_text(report_files(folder));
    text.replace("a.rpt=", "a.rpt=كشف");
    ASSERT_TRUE(save_report_ini(folder, text).ok());

    const QByteArray bytes = test::file_bytes(folder + "/report.ini");
    // The Arabic name is checked as its encoded bytes, and every line must end in CRLF.
    EXPECT_TRUE(bytes.startsWith("[reportname]\r\na.rpt=\xDF\xD4\xDD\r\nB.RPT=\r\n"))
        << bytes.toHex().toStdString();
    // The trailing line break of the captured text becomes one more empty CRLF line at the end of
    // the file.
    EXPECT_TRUE(bytes.endsWith("=\r\n\r\n")) << bytes.toHex().toStdString();
    EXPECT_FALSE(bytes.contains("\n\n"));  // no bare line feeds

    // Opening shows the same lines, each ending with a line break.
    const auto opened = open_report_ini(folder);
    ASSERT_TRUE(opened.ok());
    // Opening gives back one more "\n" than the text that was saved.
    EXPECT_EQ(*opened, text + "\n");
}

TEST_F(LabelorFolder, WritesAnExistingReportIniOfOtherLetterCase) {
    touch(folder + "/REPORT.INI");
    // The input has no final line break, yet the file gets CRLF after its last line.
    ASSERT_TRUE(save_report_ini(folder, "[reportname]\na.rpt=x").ok());
    EXPECT_FALSE(QFile::exists(folder + "/report.ini"));
    EXPECT_EQ(test::file_bytes(folder + "/REPORT.INI"), "[reportname]\r\na.rpt=x\r\n");
}

// Tawlex reads report.ini in Windows-1256: a name it cannot hold is refused with its
// characters named, and the file keeps the names it had.
TEST_F(LabelorFolder, NamesTheCodePageCannotHoldAreRefused) {
    ASSERT_TRUE(save_report_ini(folder, "[reportname]\na.rpt=كشف").ok());
    const QByteArray before = test::file_bytes(folder + "/report.ini");
    // The second name adds an Arabic-Indic digit. The error must name that digit, and the file
    // must keep the bytes of the first save.
    const Status s = save_report_ini(folder, "[reportname]\na.rpt=كشف الصف ٥");
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains("٥")) << s.error().toStdString();
    EXPECT_EQ(test::file_bytes(folder + "/report.ini"), before);
}

TEST_F(LabelorFolder, MissingFileOrFolderIsAnError) {
    EXPECT_FALSE(open_report_ini(folder).ok());
    EXPECT_FALSE(save_report_ini(folder + "/gone", "[reportname]").ok());
}

TEST(LabelorDrives, PathBelongsToTheDeepestRootHoldingIt) {
    // "/homework" and "/media/usb2" start with a root's text but are not inside that root, so they
    // fall to "/".
    const QStringList roots = {"/", "/home", "/media/usb"};
    const struct {
        const char* path;
        const char* root;
    } cases[] = {
        {"/", "/"},
        {"/home", "/home"},
        {"/home/user/cr", "/home"},
        {"/homework", "/"},
        {"/media/usb/reports", "/media/usb"},
        {"/media/usb2", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(drive_of(c.path, roots), c.root) << c.path;
    EXPECT_FALSE(drive_roots().isEmpty());
}

// The window: lists, capture, editing, save and open.
class LabelorWindow : public LabelorFolder {
protected:
    void open_folder(LabelorForm& form, const QString& name) {
        // Matching on the ending finds the entry by its last path component, and exactly one entry
        // must match. The signal is emitted directly, as activating the entry would emit it.
        const auto items = form.Dir1()->findItems(name, Qt::MatchEndsWith);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        emit form.Dir1()->itemActivated(items[0]);
    }
    QStringList file_list(const LabelorForm& form) {
        QStringList files;
        for (int i = 0; i < form.File1()->count(); ++i) files << form.File1()->item(i)->text();
        return files;
    }

    test::ScriptedDialogs dialogs;
};

TEST_F(LabelorWindow, StartsInTheDataFolderAndFollowsTheChosenFolder) {
    LabelorForm form;
    EXPECT_EQ(form.Dir1()->path(), QDir(data.root()).absolutePath());
    EXPECT_EQ(form.file_folder(), form.Dir1()->path());
    EXPECT_TRUE(file_list(form).isEmpty());
    EXPECT_EQ(drive_of(form.Dir1()->path(), drive_roots()),
              form.Drive1()->currentData().toString());

    open_folder(form, "one");
    EXPECT_EQ(form.file_folder(), QDir(folder).absolutePath());
    EXPECT_THAT(file_list(form), ElementsAre("a.rpt", "B.RPT", "كشف f1.rpt"));

    open_folder(form, "sub");
    EXPECT_TRUE(file_list(form).isEmpty());
    // Capturing in the empty sub folder gives only the section header.
    form.Command1_Click();
    EXPECT_EQ(form.Text1()->toPlainText(), "[reportname]\n");
}

TEST_F(LabelorWindow, MissingStartFolderFallsBackToTheFolderAboveIt) {
    // Two levels are missing, and the form ends up in the nearest folder that exists.
    LabelorForm form(nullptr, folder + "/missing/deeper");
    EXPECT_EQ(form.Dir1()->path(), QDir(folder).absolutePath());
    EXPECT_EQ(file_list(form).size(), 3);
}

TEST_F(LabelorWindow, ArabicNamesRoundTripThroughTheFile) {
    LabelorForm form(nullptr, folder);
    form.Command1_Click();
    EXPECT_EQ(form.Text1()->toPlainText(), "[reportname]\na.rpt=\nB.RPT=\nكشف f1.rpt=\n");

    // The user types a name after the first "=", helped by the buttons.
    QTextCursor cursor = form.Text1()->textCursor();
    // Puts the cursor just after the first "=", at the end of the a.rpt line.
    cursor.setPosition(QString("[reportname]\na.rpt=").size());
    form.Text1()->setTextCursor(cursor);
    type_text(form.Text1(), "كشف درجات ");
    form.Command5(2)->click();  // "رياضيات"
    form.Command6(7)->click();  // " الفترة 2"
    const QString name = "كشف درجات رياضيات الفترة 2";
    EXPECT_EQ(form.Text1()->toPlainText(),
              "[reportname]\na.rpt=" + name + "\nB.RPT=\nكشف f1.rpt=\n");

    form.Command2_Click();
    const QString ini = folder + "/report.ini";
    EXPECT_EQ(read_ini_key(ini, "reportname", "a.rpt"), name);
    // The key lookup ignores letter case, so A.RPT finds the a.rpt entry.
    EXPECT_EQ(read_ini_key(ini, "reportname", "A.RPT"), name);
    EXPECT_EQ(read_ini_key(ini, "reportname", "كشف f1.rpt"), "");

    LabelorForm reopened(nullptr, folder);
    reopened.Command3_Click();
    // The reopened text carries one extra "\n", as the save test showed.
    EXPECT_EQ(reopened.Text1()->toPlainText(), form.Text1()->toPlainText() + "\n");
}

TEST_F(LabelorWindow, ButtonsReplaceTheSelectionAndTheOneKeyAddsThePeriod) {
    LabelorForm form(nullptr, folder);
    form.Text1()->setPlainText("a.rpt=xx");
    QTextCursor cursor = form.Text1()->textCursor();
    // The selection covers "xx" (positions 6 to 8), which the button replaces.
    cursor.setPosition(6);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    form.Text1()->setTextCursor(cursor);
    form.Command5(14)->click();
    EXPECT_EQ(form.Text1()->toPlainText(), "a.rpt=اللغة الإنجليزية");

    form.Text1()->selectAll();
    form.Command6(9)->click();
    EXPECT_EQ(form.Text1()->toPlainText(), " الفترة 4");

    form.Text1()->clear();
    // The expected text shows the 1 key inserting the first-period phrase ahead of the typed 1,
    // while 2 adds only itself.
    type_text(form.Text1(), "ب12");
    EXPECT_EQ(form.Text1()->toPlainText(), "بالفترة الاولي12");
}

TEST_F(LabelorWindow, OpeningWithoutReportIniSaysSoAndKeepsTheText) {
    LabelorForm form(nullptr, folder);
    form.Text1()->setPlainText("typed");
    // This is the only dialog expected, and it must mention report.ini. The typed text must stay
    // as it was.
    dialogs.expect_message(Answer::Ok, "report.ini");
    form.Command3_Click();
    EXPECT_EQ(form.Text1()->toPlainText(), "typed");
}

TEST_F(LabelorWindow, SubjectAndPeriodButtonsCarryTheirCaptions) {
    LabelorForm form(nullptr, folder);
    const struct {
        int index;
        const char* caption;
    } subjects[] = {
        {0, "تربية بدنية"},
        {1, "تربية فنيةومهنية"},
        {4, "قران"},
        {7, "توحيد"},
        {10, "توحيد"},
        {11, "سلوك"},
        {13, "تربية نسوية اسرية"},
        {15, "الحديث والسيرة"},
    };
    for (const auto& s : subjects) {
        ASSERT_NE(form.Command5(s.index), nullptr) << s.index;
        EXPECT_EQ(form.Command5(s.index)->text(), QString::fromUtf8(s.caption)) << s.index;
    }
    // Command6 indices 6 to 9 carry periods 1 to 4 (i - 5).
    for (int i = 6; i <= 9; ++i) {
        ASSERT_NE(form.Command6(i), nullptr);
        EXPECT_EQ(form.Command6(i)->text(), QString("الفترة %1").arg(i - 5));
    }
    EXPECT_EQ(form.findChild<QPushButton*>("Command1")->text(), "التقاط اسماء التقرير");
}

}  // namespace

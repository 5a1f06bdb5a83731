/*
 * Tests the window that lists students read either from a supervision workbook (Command1) or from
 * the maaref database (Command3), then transfers them (Command2) into the tevos student table in
 * place of the current school's rows. Each test gets a temporary data folder and scripted dialogs
 * from the fixture. SetUp seeds three students across two schools, so row counts after a click
 * show which rows a transfer touched. Every dialog is queued with expect_file or expect_message
 * before the click that opens it. A source that fails, including a reader replaced by a script
 * that crashes, hangs or is absent, must leave the lists, the progress bar, the title and the
 * stored rows as they were.
 */
#include "portal/name_import/form2.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/settings.h"
#include "portal/name_import/name_import_menu.h"
#include "tests/name_import/fake_reader.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

namespace tawlex {
namespace {

const QString kFixtures = QStringLiteral(TAWLEX_FIXTURES_DIR);
const QString kWorkbook = kFixtures + QStringLiteral("/SupervisionData.xls");
const QString kMaaref = kFixtures + QStringLiteral("/maaref.mdb");
const QString kSchool = QStringLiteral("مدرسة النموذجية");
const QString kOtherSchool = QStringLiteral("متوسطة الفاروق");

// Fields follow the column order of the SELECT in stored(); nm_null is true when the nm column is
// NULL rather than empty.
struct StoredStudent {
    QString name, number, nzam, safe, qesm, fasel, school;
    bool nm_null;
};

// Opens the tevos database of the current data folder anew on every call, so each check sees what
// the window has committed.
std::shared_ptr<Database> tevos() {
    auto db = Database::open(data_folder::tevos_mdb());
    EXPECT_TRUE(db.ok()) << db.error().toStdString();
    return *db;
}

// Rows come back in insertion order, so index i is the i-th student the transfer wrote and can be
// compared with the i-th list entry.
QVector<StoredStudent> stored(const QString& school) {
    auto rows = tevos()->query(
        QStringLiteral("SELECT arbic_name, number, nzam, safe, qesm, fasel, school, nm "
                       "FROM student WHERE school = ? ORDER BY rowid"),
        {school});
    EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
    QVector<StoredStudent> result;
    for (const QVariantList& r : *rows) {
        result.push_back({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                          r[4].toString(), r[5].toString(), r[6].toString(), r[7].isNull()});
    }
    return result;
}

// A list missing by that name gives an empty result, which shows up as a size mismatch rather than
// a crash.
QStringList list_texts(QWidget* window, const char* list) {
    auto* widget = window->findChild<QListWidget*>(QLatin1String(list));
    QStringList texts;
    if (!widget) return texts;
    for (int i = 0; i < widget->count(); ++i) texts << widget->item(i)->text();
    return texts;
}

// ASSERT_NE in a void helper returns only from the helper; the calling test goes on after a
// missing button.
void click(QWidget* window, const char* button) {
    auto* b = window->findChild<QPushButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// Writes the first half of source to target, making a cut-off file for the damaged-source cases.
QString truncated_copy(const QString& source, const QString& target) {
    QFile in(source);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QFile out(target);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(in.read(in.size() / 2));
    return target;
}

class Form2Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The stored nzam begins with this setting's value: "A" gives "Aانتظام" here, and "D"
        // gives "Dانتظام" in the maaref test.
        settings::write(QStringLiteral("MHARAH"), QStringLiteral("A"));
        // Two rows for kSchool and one for kOtherSchool; later counts of 2 and 1 prove those rows
        // were left untouched.
        test::add_student(kSchool, "طالب سابق", "1000000001", "الأول الابتدائي", "1", 1001);
        test::add_student(kSchool, "طالب سابق اخر", "1000000002", "الثاني الابتدائي", "1", 1002);
        test::add_student(kOtherSchool, "طالب مدرسة اخرى", "1000000003", "الأول المتوسط", "1",
                          1001);
    }

    // The school is captured by value, and maaref_path is read when the window is made, so a case
    // changes it before calling make_window.
    std::unique_ptr<Form2> make_window(const QString& school = kSchool) {
        NameImportContext context;
        context.current_school = [school] { return school; };
        context.maaref_path = maaref_path;
        auto window = std::make_unique<Form2>(std::move(context));
        window->show();
        return window;
    }

    test::TempDataFolder folder;
    test::ScriptedDialogs dialogs;
    QString maaref_path = kMaaref;
};

// The workbook's title fills the window title, and its twelve students fill List1 to List5 in
// sheet order.
TEST_F(Form2Test, WorkbookStudentsAreListedThenReplaceTheSchoolsRows) {
    auto window = make_window();
    dialogs.expect_file(kWorkbook);
    click(window.get(), "Command1");

    ASSERT_EQ(dialogs.files().size(), 1u);
    EXPECT_TRUE(dialogs.files()[0].filter.contains("SupervisionData.xls"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("بيانات الطلاب - مدرسة النموذجية الابتدائية"));
    const QStringList numbers = list_texts(window.get(), "List1");
    ASSERT_EQ(numbers.size(), 12);
    EXPECT_EQ(numbers[0], "1034829175");
    // Entries 10 and 11 come from cells holding numbers, which must read as plain digits and not
    // in exponent form.
    EXPECT_EQ(numbers[10], "1127364985");  // stored as numbers in the workbook
    EXPECT_EQ(numbers[11], "2194057362");
    EXPECT_EQ(list_texts(window.get(), "List2")[0], QStringLiteral("عبدالرحمن محمد صالح الغامدي"));
    // 9 - 5 + 1 is index 5, the sixth listed student.
    EXPECT_EQ(list_texts(window.get(), "List3")[9 - 5 + 1], QStringLiteral("مصري"));
    EXPECT_EQ(list_texts(window.get(), "List4")[11], QStringLiteral("السادس الابتدائي"));
    EXPECT_EQ(list_texts(window.get(), "List5")[11], "2");
    auto* bar = window->findChild<QProgressBar*>("ProgressBar1");
    // After a read, the bar's maximum and value both equal the number of students read.
    EXPECT_EQ(bar->maximum(), 12);
    EXPECT_EQ(bar->value(), 12);

    // The transfer removes kSchool's two seeded rows, writes the twelve listed students with nm
    // left NULL and qesm "عام", and leaves kOtherSchool's single row alone.
    click(window.get(), "Command2");
    const auto rows = stored(kSchool);
    ASSERT_EQ(rows.size(), 12);  // the two earlier rows are gone
    EXPECT_EQ(rows[0].name, QStringLiteral("عبدالرحمن محمد صالح الغامدي"));
    EXPECT_EQ(rows[0].nzam, QStringLiteral("Aانتظام"));
    EXPECT_EQ(rows[0].qesm, QStringLiteral("عام"));
    EXPECT_EQ(rows[0].safe, QStringLiteral("الأول الابتدائي"));
    EXPECT_TRUE(rows[0].nm_null);
    EXPECT_EQ(rows[10].number, "1127364985");
    EXPECT_EQ(rows[11].number, "2194057362");
    EXPECT_EQ(rows[11].fasel, "2");
    ASSERT_EQ(stored(kOtherSchool).size(), 1);
    // ProgressBar2 counts the rows written by the transfer.
    EXPECT_EQ(window->findChild<QProgressBar*>("ProgressBar2")->value(), 12);
}

// Command3 reads st_student from maaref without a file chooser. Of its eight rows only the six
// with all1 1000 are listed, each name joined from its four name parts.
TEST_F(Form2Test, OtherProgramsStudentsTakeOnlyAll1Of1000) {
    settings::write(QStringLiteral("MHARAH"), QStringLiteral("D"));
    auto window = make_window();
    click(window.get(), "Command3");

    const QStringList expected_numbers = {"1098765432", "1087452391", "2419063857",
                                          "1102938475", "2307815946", "1139485726"};
    EXPECT_EQ(list_texts(window.get(), "List1"), expected_numbers);
    EXPECT_EQ(list_texts(window.get(), "List2")[3],
              QStringLiteral("عبدالعزيز عبدالله' فيصل الشمري"));
    EXPECT_EQ(list_texts(window.get(), "List3"), QStringList(6, QStringLiteral("غير سعودي")));
    // The stage's own grade names, as pulled students have them; alsaf 7: no grade.
    EXPECT_EQ(list_texts(window.get(), "List4"),
              (QStringList{"الأول الابتدائي", "الثاني الابتدائي", "الثالث الابتدائي",
                           "الخامس الابتدائي", "السادس الابتدائي", ""}));
    EXPECT_EQ(list_texts(window.get(), "List5"), (QStringList{"1", "2", "1", "2", "1", "1"}));
    // The bar counts all eight table rows read, not the six that were kept.
    EXPECT_EQ(window->findChild<QProgressBar*>("ProgressBar1")->value(), 8);  // every row counted

    click(window.get(), "Command2");
    const auto rows = stored(kSchool);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[3].name, QStringLiteral("عبدالعزيز عبدالله' فيصل الشمري"));
    EXPECT_EQ(rows[3].nzam, QStringLiteral("Dانتظام"));
    EXPECT_EQ(rows[5].safe, QString());
    EXPECT_EQ(rows[0].safe, QStringLiteral("الأول الابتدائي"));
    EXPECT_EQ(rows[1].safe, QStringLiteral("الثاني الابتدائي"));
}

// Every import appends; the transfer stores the lists as they are, twice-read
// students twice, and writes the school name trimmed, in place of the school's rows
// an older version stored with blanks around the name too.
TEST_F(Form2Test, ImportsAppendAndTransferAllOfThem) {
    // The shown school has a trailing blank. Its seeded row is removed, and the transfer stores 12
    // + 12 + 6 = 30 rows under the trimmed name.
    const QString shown_school = kSchool + QStringLiteral(" ");
    test::add_student(shown_school, QStringLiteral("قديم"), "1000000009", "g", "1", 1009);
    auto window = make_window(shown_school);
    dialogs.expect_file(kWorkbook);
    click(window.get(), "Command1");
    dialogs.expect_file(kWorkbook);
    click(window.get(), "Command1");
    click(window.get(), "Command3");
    ASSERT_EQ(list_texts(window.get(), "List1").size(), 30);
    for (const char* list : {"List2", "List3", "List4", "List5"}) {
        EXPECT_EQ(list_texts(window.get(), list).size(), 30) << list;
    }

    click(window.get(), "Command2");
    EXPECT_TRUE(stored(shown_school).isEmpty());
    const auto rows = stored(kSchool);
    ASSERT_EQ(rows.size(), 30);
    // Rows 0 and 12 are the same student, because the workbook was read twice.
    EXPECT_EQ(rows[0].number, rows[12].number);
    EXPECT_EQ(rows[29].number, "1139485726");
    EXPECT_EQ(stored(kOtherSchool).size(), 1);
}

// An empty expected file means the chooser was cancelled. A transfer with empty lists then writes
// nothing, and the title stays the window's default.
TEST_F(Form2Test, NothingChosenOrListedChangesNothing) {
    auto window = make_window();
    dialogs.expect_file(QString());
    click(window.get(), "Command1");
    click(window.get(), "Command2");
    EXPECT_TRUE(list_texts(window.get(), "List1").isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("سحب الاسماء من ملف الاكسل"));
    EXPECT_EQ(stored(kSchool).size(), 2);
}

// A broken source is a message; the lists and the school's rows stay as they were. So
// is a file that breaks down the library reading it: the workbook on which the
// spreadsheet library reads past a buffer, and any file whose reader ends by a signal.
TEST_F(Form2Test, BrokenSourcesLeaveListsAndRowsAlone) {
    const QString cut_xls = truncated_copy(kWorkbook, folder.root() + "/SupervisionData.xls");
    const QString cut_mdb = truncated_copy(kMaaref, folder.root() + "/maaref.mdb");
    const QString damaged = QStringLiteral(TAWLEX_DAMAGED_WORKBOOK);
    const QByteArray signal = "kill -SEGV $$";
    // An empty reader keeps the real reader. "not there" becomes an empty script, which FakeReader
    // points at a program that does not exist.
    struct Case {
        const char* button;
        QString file;
        QString mdb;
        const char* message;
        QByteArray reader;  // shell commands in place of the reader the button runs, or "not there"
    };
    const Case cases[] = {
        {"Command1", cut_xls, kMaaref, "تالف"},
        {"Command1", kMaaref, kMaaref, "اكسل"},
        {"Command3", QString(), cut_mdb, "تالف"},
        {"Command3", QString(), folder.root() + "/none.mdb", "تعذر فتح"},
        {"Command1", damaged, kMaaref, "ملف الاكسل تالف"},
        {"Command1", kWorkbook, kMaaref, "ملف الاكسل تالف", signal},
        {"Command3", QString(), kMaaref, "قاعدة البيانات تالفة", signal},
        {"Command1", kWorkbook, kMaaref, "لم تنته قراءة ملف الاكسل", "exec sleep 30"},
        {"Command3", QString(), kMaaref, "لم تنته قراءة قاعدة البيانات", "exec sleep 30"},
        {"Command1", kWorkbook, kMaaref, "تعذر تشغيل قارئ ملفات الاكسل", "not there"},
    };
    // Each case first lists the good workbook's twelve students, so the failing click can be shown
    // to keep them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + c.reader.toStdString());
        maaref_path = c.mdb;
        auto window = make_window();
        dialogs.expect_file(kWorkbook);
        click(window.get(), "Command1");
        const QString title = window->windowTitle();
        // Declared inside the loop, the fake is destroyed at the end of each case, restoring the
        // real reader and a time limit of 0 before the next case.
        std::optional<test::FakeReader> reader;
        if (!c.reader.isEmpty()) {
            reader.emplace(QByteArrayView(c.button) == "Command1"
                               ? readers::ReaderProgram::Workbook
                               : readers::ReaderProgram::Database,
                           c.reader == "not there" ? QByteArray() : c.reader);
            // The limit has to end the reader before "sleep 30" does, or the two not-finished
            // cases would get some other message instead.
            readers::set_reader_time_limit(300);
        }
        // Command3 cases queue no file, because the database path comes from maaref_path.
        if (!c.file.isEmpty()) dialogs.expect_file(c.file);
        dialogs.expect_message(Answer::Ok, QString::fromUtf8(c.message));
        click(window.get(), c.button);
        // A pending count of zero means every queued dialog, the error message included, was
        // actually shown.
        EXPECT_EQ(dialogs.pending(), 0) << c.button << " " << c.file.toStdString();
        EXPECT_EQ(list_texts(window.get(), "List1").size(), 12) << c.mdb.toStdString();
        // The bar said it was busy while the reader read; it is as it was again.
        auto* bar = window->findChild<QProgressBar*>("ProgressBar1");
        EXPECT_EQ(bar->maximum(), 12);
        EXPECT_EQ(bar->value(), 12);
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(stored(kSchool).size(), 2);
    }
}

// The trigger aborts only the insert of the last workbook student. The transfer must then leave
// the school's two old rows and none of the new ones, showing its failure message.
TEST_F(Form2Test, FailedTransferKeepsTheSchoolsOldRows) {
    // The last student's row cannot be written.
    ASSERT_TRUE(
        tevos()
            ->exec(QStringLiteral(
                "CREATE TRIGGER refuse BEFORE INSERT ON student WHEN NEW.number = '2194057362' "
                "BEGIN SELECT RAISE(ABORT, 'disk full'); END"))
            .ok());
    auto window = make_window();
    dialogs.expect_file(kWorkbook);
    click(window.get(), "Command1");
    dialogs.expect_message(Answer::Ok, QStringLiteral("تعذر تحويل الاسماء"));
    click(window.get(), "Command2");

    const auto rows = stored(kSchool);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].number, "1000000001");
    EXPECT_EQ(rows[1].number, "1000000002");
    EXPECT_EQ(stored(kOtherSchool).size(), 1);
}

// Frame3 starts hidden; Command6 shows it over the window's whole rect, and a click on Image1
// hides it again.
TEST_F(Form2Test, HelpPictureShowsOverTheWindowAndHidesOnClick) {
    auto window = make_window();
    auto* frame = window->findChild<QWidget*>("Frame3");
    auto* picture = window->findChild<QWidget*>("Image1");
    ASSERT_TRUE(frame && picture);
    EXPECT_FALSE(frame->isVisible());
    click(window.get(), "Command6");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), window->rect());
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_FALSE(frame->isVisible());
}

// show_name_import_window returns the open window instead of making a second one, and
// open_name_import_window returns it, or nullptr once it is gone.
TEST(NameImportMenuTest, OneWindowAtATimeWithTheMainWindowsSchool) {
    test::TempDataFolder folder;
    test::ScriptedDialogs dialogs;
    settings::write(QStringLiteral("MHARAH"), QStringLiteral("A"));
    QWidget main_window;
    QLineEdit school_box(&main_window);
    school_box.setText(kSchool);
    Form1Parts parts;
    parts.Form1 = &main_window;
    parts.Text1 = &school_box;

    Form2* first = show_name_import_window(parts);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(show_name_import_window(parts), first);
    EXPECT_EQ(open_name_import_window(), first);

    dialogs.expect_file(kWorkbook);
    click(first, "Command1");
    // The school is read from Text1 when Command2 is clicked, not when the window was opened.
    school_box.setText(kOtherSchool);  // the school at the time of the transfer counts
    click(first, "Command2");
    EXPECT_EQ(stored(kOtherSchool).size(), 12);

    first->close();
    // Runs the pending deferred deletes so the closed window is destroyed before the check that no
    // window is open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(open_name_import_window(), nullptr);
    Form2* second = show_name_import_window(parts);
    // A window made after the first one is gone starts with empty lists.
    EXPECT_TRUE(list_texts(second, "List1").isEmpty());
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tawlex

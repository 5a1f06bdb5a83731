/*
 * Drives the `Kdmat` window through its child widgets, found by object name. Each test runs
 * against a temporary data folder, scripted answers to message boxes, a clock fixed at 25 March
 * 2024 09:00, a documents folder set through an environment variable, and an opener that records
 * the paths it is asked to open. Tests add students and phone rows, open the window, work its
 * combos, check boxes, date boxes, list and buttons, then check the list, labels, focus, the
 * database rows and the Word form. The last two tests cover a missing database and the menu button
 * that keeps one window.
 */
#include "portal/followup/kdmat.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "hijri/date_functions.h"
#include "platform/calendar_setting.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/docx/docx_output.h"
#include "portal/followup/followup_menu.h"
#include "tests/docx/docx_reader.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

namespace tawlex {
namespace {

using test::add_student;

// Stored without blanks, while `open` hands the window the name with blanks around it.
const QString kSchool = "مدرسة الفجر";

using test::RecordingOpener;

class KdmatTest : public ::testing::Test {
protected:
    // The variable is set before any window exists, so the Word form is written into the temporary
    // folder.
    void SetUp() override {
        qputenv("TAWLEX_DOCUMENTS_DIR", m_documents.path().toLocal8Bit());
        auto opened = Database::open(data_folder::tevos_mdb());
        ASSERT_TRUE(opened.ok());
        db = *opened;
    }
    // The window goes first, while the documents variable and the fixture's other members still
    // exist.
    void TearDown() override {
        window.reset();
        qunsetenv("TAWLEX_DOCUMENTS_DIR");
    }

    // Two classes of one grade and a second grade.
    void add_class_students() {
        add_student(kSchool, "سعيد", "1001", "الأول", "2", 1003);
        add_student(kSchool, "أحمد", "2002", "الأول", "1", 1002);
        add_student(kSchool, "بدر", "20", "الأول", "1", 1001);
        add_student(kSchool, "خالد", "2100", "الثاني", "1", 1004);
        add_phone("2002", {"0555", "011", "012", "قريب", "013", "1", "2", "1430", "5", "3", "1434"},
                  "مصري");
    }

    // `cols` holds eleven values, in the order `gwal` through `fy` of the column list. For 2002
    // this makes the permit end on 5/3/1434. `Change` starts at 0, so the 1 a save writes can be
    // seen.
    void add_phone(const QString& number, const QStringList& cols, const QString& ginseah) {
        QVariantList params{number};
        for (const QString& c : cols) params << c;
        params << ginseah;
        ASSERT_TRUE(db->exec("INSERT INTO phone (number, gwal, phone1, phone2, relative_name, "
                             "relative_phone, sd, sm, sy, fd, fm, fy, ginseah, Change) "
                             "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,0)",
                             params)
                        .ok());
    }

    // Each call replaces any earlier window.
    Kdmat& open() {
        window = std::make_unique<Kdmat>(KdmatContext{[] { return " " + kSchool + " "; }});
        window->show();
        return *window;
    }

    // Records a non-fatal failure naming the widget when no child has that name.
    template <class T>
    T* find(const QString& name) {
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Box i shows the i-th stored column from `gwal` to `fy` for i from 0 to 10; boxes 11 to 13
    // hold a Gregorian date.
    QLineEdit* box(int i) { return find<QLineEdit>(QStringLiteral("Text1_%1").arg(i)); }
    QStringList list1() {
        QStringList out;
        auto* list = find<QListWidget>("List1");
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    // Sets the current item in code, as a selection change rather than a mouse click.
    void select(const QString& name) {
        auto* list = find<QListWidget>("List1");
        const auto items = list->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << name.toStdString();
        list->setCurrentItem(items.first());
    }

    test::TempDataFolder folder;
    test::ScriptedDialogs dialogs;
    // This day is 1445/09 in the Hijri calendar, which the comparison date boxes start from.
    hijri::ScopedClock clock{QDateTime(QDate(2024, 3, 25), QTime(9, 0))};
    QTemporaryDir m_documents;
    RecordingOpener opener;
    std::shared_ptr<Database> db;
    std::unique_ptr<Kdmat> window;
};

// Opening the window switches the calendar setting to Hijri, whatever it was before.
TEST_F(KdmatTest, SchoolWithoutStudentsOffersNothing) {
    set_calendar_setting(Calendar::Gregorian);
    open();
    EXPECT_EQ(calendar_setting(), Calendar::Hijri);
    auto* grades = find<QComboBox>("Combo1");
    ASSERT_EQ(grades->count(), 1);
    EXPECT_EQ(grades->currentText(), "كل المدرسة");
    EXPECT_EQ(find<QComboBox>("Combo2")->count(), 0);
    EXPECT_TRUE(list1().isEmpty());
    EXPECT_EQ(find<QLabel>("Label8")->text(), "عدد الطلاب=0");
    for (const char* name : {"Command1", "Command2"})
        EXPECT_FALSE(find<QWidget>(name)->isEnabled());
    for (const char* name : {"HS", "Text18", "Label14", "ck2", "Text11", "Text12", "Text13"}) {
        EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
    }
    // Today's Hijri date is the comparison date.
    EXPECT_EQ(find<QLineEdit>("Text12")->text(), "09");
    EXPECT_EQ(find<QLineEdit>("Text13")->text(), "1445");
    EXPECT_EQ(find<QLineEdit>("Text11")->text().size(), 2);
}

// Grades are listed with "كل المدرسة" last, and the window opens on the first grade. The test
// accepts either class as the first: class "1" holds two names, class "2" one.
TEST_F(KdmatTest, GradeAndClassChoicesFillTheList) {
    add_class_students();
    add_student("مدرسة أخرى", "زيد", "2999", "الأول", "1", 1005);
    open();
    auto* grades = find<QComboBox>("Combo1");
    auto* classes = find<QComboBox>("Combo2");
    ASSERT_EQ(grades->count(), 3);
    EXPECT_EQ(grades->currentText(), "الأول");
    EXPECT_EQ(grades->itemText(2), "كل المدرسة");
    EXPECT_EQ(classes->itemText(classes->count() - 1), "كل الفصول");
    const QString first_class = classes->currentText();
    EXPECT_EQ(list1().size(), first_class == "1" ? 2 : 1);

    classes->setCurrentText("كل الفصول");
    // `setCurrentText` does not emit `activated`, which Qt emits only for a user's choice, so the
    // signal is sent by hand.
    emit classes->activated(classes->currentIndex());
    EXPECT_EQ(list1(), QStringList({"أحمد", "بدر", "سعيد"}));
    EXPECT_EQ(find<QLabel>("Label8")->text(), "عدد الطلاب=3");
    EXPECT_TRUE(find<QWidget>("Command1")->isEnabled());
    EXPECT_FALSE(find<QWidget>("ck2")->isEnabled());

    // "Ck" keeps numbers beginning with 2, and only then is "ck2" enabled.
    find<QCheckBox>("Ck")->click();
    EXPECT_EQ(list1(), QStringList({"أحمد", "بدر"}));
    EXPECT_TRUE(find<QWidget>("ck2")->isEnabled());

    // The whole school: no classes, and a click on the class box runs nothing.
    grades->setCurrentText("كل المدرسة");
    EXPECT_EQ(classes->count(), 0);
    EXPECT_EQ(list1(), QStringList({"أحمد", "بدر", "خالد"}));
    // The list is emptied by hand so that an empty list after the signal proves the class step did
    // not run.
    find<QListWidget>("List1")->clear();
    emit classes->activated(0);
    EXPECT_TRUE(list1().isEmpty());
}

// A grade of empty text (what an import stores for an unknown grade) sorts first: the
// window still opens on its classes and students.
TEST_F(KdmatTest, AnEmptyFirstGradeOpensWithItsClassesAndStudents) {
    add_student(kSchool, "سعيد", "1001", "", "3", 1001);
    add_student(kSchool, "أحمد", "1002", "الأول", "1", 1002);
    open();
    auto* grades = find<QComboBox>("Combo1");
    ASSERT_EQ(grades->count(), 3);
    EXPECT_EQ(grades->currentText(), "");
    auto* classes = find<QComboBox>("Combo2");
    ASSERT_EQ(classes->count(), 2);
    EXPECT_EQ(classes->currentText(), "3");
    EXPECT_EQ(list1(), QStringList({"سعيد"}));
    EXPECT_EQ(find<QLabel>("Label8")->text(), "عدد الطلاب=1");
}

// Every choice of a grade from the list runs the grade step, also a choice of the grade
// already shown: its classes are read again.
TEST_F(KdmatTest, ChoosingTheShownGradeAgainRereadsItsClasses) {
    add_class_students();
    open();
    auto* grades = find<QComboBox>("Combo1");
    auto* classes = find<QComboBox>("Combo2");
    ASSERT_EQ(grades->currentText(), "الأول");
    ASSERT_EQ(classes->count(), 3);
    add_student(kSchool, "جديد", "1009", "الأول", "5", 1009);
    // The index is unchanged, yet the classes now count 1, 2, 5 and "كل الفصول", and the first is
    // chosen again.
    emit grades->activated(grades->currentIndex());
    EXPECT_EQ(classes->count(), 4);
    EXPECT_EQ(classes->currentIndex(), 0);

    // A choice that changes the grade: the classes of that grade.
    grades->setCurrentIndex(1);
    emit grades->activated(1);
    EXPECT_EQ(grades->currentText(), "الثاني");
    EXPECT_EQ(classes->count(), 2);
    EXPECT_EQ(list1(), QStringList({"خالد"}));
}

// A click on a name shows its record once: what is typed while the button is down stays.
// A click on the name already shown shows its record again.
TEST_F(KdmatTest, AClickOnANameShowsItsRecordOnce) {
    add_class_students();
    open();
    find<QComboBox>("Combo1")->setCurrentText("كل المدرسة");
    auto* list = find<QListWidget>("List1");
    const auto found = list->findItems("أحمد", Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    const QPoint at = list->visualItemRect(found.first()).center();
    // The record loads on the press. The release must not load it again, or the edit in box 0
    // would be lost.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(box(0)->text(), "0555");
    box(0)->setText("0500");
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list->currentItem()->text(), "أحمد");
    EXPECT_EQ(box(0)->text(), "0500");

    // A full click on the current name reloads the record and drops the edit.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(box(0)->text(), "0555");
}

// Each edit of a date box refilters the list at once.
TEST_F(KdmatTest, ComparisonDateNarrowsTheNonSaudiList) {
    add_class_students();
    open();
    find<QComboBox>("Combo1")->setCurrentText("كل المدرسة");
    find<QCheckBox>("Ck")->click();
    find<QCheckBox>("ck2")->click();
    // Permit of 2002 ends 05/03/1434; the others have no date and are listed.
    find<QLineEdit>("Text11")->setText("05");
    find<QLineEdit>("Text12")->setText("03");
    find<QLineEdit>("Text13")->setText("1434");
    // 2002's key 14340305 equals the comparison key, so it is out; with day 06 it falls below and
    // comes back.
    EXPECT_EQ(list1(), QStringList({"بدر", "خالد"}));
    find<QLineEdit>("Text11")->setText("06");
    EXPECT_EQ(list1(), QStringList({"أحمد", "بدر", "خالد"}));
}

TEST_F(KdmatTest, DateThatLeavesNoNameCanStillBeCorrected) {
    add_class_students();
    add_phone("20", {"0556", "", "", "", "", "1", "1", "1430", "1", "1", "1440"}, "مصري");
    add_phone("2100", {"0557", "", "", "", "", "1", "1", "1430", "1", "1", "1441"}, "مصري");
    open();
    find<QComboBox>("Combo1")->setCurrentText("كل المدرسة");
    find<QCheckBox>("Ck")->click();
    find<QCheckBox>("ck2")->click();
    // The month box still holds "09" from today, so the key begins 109 and lies below every stored
    // expiry.
    find<QLineEdit>("Text13")->setText("1");  // a year half typed: nobody expired before it
    EXPECT_TRUE(list1().isEmpty());
    for (const char* name : {"ck2", "Text11", "Text12", "Text13"}) {
        EXPECT_TRUE(find<QWidget>(name)->isEnabled()) << name;
    }
    // The expiries 1434, 1440 and 1441 all fall before 1446/09.
    find<QLineEdit>("Text13")->setText("1446");
    EXPECT_EQ(list1(), QStringList({"أحمد", "بدر", "خالد"}));
    // Switching the test off gives back the whole list.
    find<QLineEdit>("Text13")->setText("1");
    EXPECT_TRUE(list1().isEmpty());
    find<QCheckBox>("ck2")->click();
    EXPECT_EQ(list1(), QStringList({"أحمد", "بدر", "خالد"}));
}

// `L1` to `L4` show number, grade, class and nationality. Box 3 is disabled, and its relative name
// is kept by the save.
TEST_F(KdmatTest, RecordDisplayAndSave) {
    add_class_students();
    open();
    find<QComboBox>("Combo1")->setCurrentText("كل المدرسة");
    select("أحمد");
    EXPECT_EQ(find<QLabel>("L1")->text(), "2002");
    EXPECT_EQ(find<QLabel>("L2")->text(), "الأول");
    EXPECT_EQ(find<QLabel>("L3")->text(), "1");
    EXPECT_EQ(find<QLabel>("L4")->text(), "مصري");
    EXPECT_EQ(box(0)->text(), "0555");
    EXPECT_EQ(box(3)->text(), "قريب");
    EXPECT_FALSE(box(3)->isEnabled());
    EXPECT_EQ(box(10)->text(), "1434");
    auto* save = find<QPushButton>("Command2");
    ASSERT_TRUE(save->isEnabled());

    box(0)->setText("0566");
    box(1)->clear();
    save->click();
    // A save disables the button again.
    EXPECT_FALSE(save->isEnabled());
    auto row = db->query(
        "SELECT gwal, phone1, relative_name, ginseah, Change FROM phone "
        "WHERE number = '2002'");
    ASSERT_TRUE(row.ok());
    ASSERT_EQ(row->size(), 1);
    EXPECT_EQ((*row)[0][0].toString(), "0566");
    EXPECT_TRUE((*row)[0][1].isNull());
    EXPECT_EQ((*row)[0][2].toString(), "قريب");
    EXPECT_EQ((*row)[0][3].toString(), "مصري");
    EXPECT_EQ((*row)[0][4].toInt(), 1);

    // A student without a phone row shows empty boxes; the save adds the row.
    select("خالد");
    EXPECT_TRUE(box(0)->text().isEmpty());
    EXPECT_TRUE(find<QLabel>("L4")->text().isEmpty());
    box(8)->setText("1");
    save->click();
    auto added = db->query("SELECT fd, ginseah, Change FROM phone WHERE number = '2100'");
    ASSERT_TRUE(added.ok());
    ASSERT_EQ(added->size(), 1);
    EXPECT_EQ((*added)[0][0].toString(), "1");
    EXPECT_TRUE((*added)[0][1].isNull());
    EXPECT_EQ((*added)[0][2].toInt(), 1);
}

TEST_F(KdmatTest, NameGoneFromTheTableShowsNoStudent) {
    add_class_students();
    open();
    find<QComboBox>("Combo1")->setCurrentText("كل المدرسة");
    select("أحمد");
    // The row is deleted after the list was filled, so "خالد" is still listed but no longer found.
    ASSERT_TRUE(db->exec("DELETE FROM student WHERE number = '2100'").ok());
    select("خالد");
    EXPECT_TRUE(find<QLabel>("L1")->text().isEmpty());
    EXPECT_FALSE(find<QPushButton>("Command2")->isEnabled());
}

TEST_F(KdmatTest, SearchSelectsTheFirstNameWithThePrefix) {
    add_class_students();
    open();
    find<QComboBox>("Combo1")->setCurrentText("كل المدرسة");
    auto* list = find<QListWidget>("List1");
    auto* search = find<QLineEdit>("Text16");
    // The hint is the box's real text, not a placeholder, and no row is chosen yet.
    EXPECT_EQ(search->text(), "اكتب اسم طالب للبحث عنه");
    EXPECT_EQ(list->currentRow(), -1);
    search->setText("خا");
    EXPECT_EQ(list->currentItem()->text(), "خالد");
    EXPECT_EQ(find<QLabel>("L1")->text(), "2100");
    // A prefix that matches nothing leaves the last selection; an empty text selects the first
    // row.
    search->setText("لا أحد");
    EXPECT_EQ(list->currentItem()->text(), "خالد");
    search->setText("");
    EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(KdmatTest, EnterMovesToTheNextInputBox) {
    open();
    // Focus checks hold only in an active window.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    struct Case {
        int from;
        int to;
    };
    // Enter from box 2 passes over boxes 3 and 4, and Enter in box 13 keeps the focus there. The
    // box that gets the focus has its whole text selected.
    for (Case c : {Case{0, 1}, Case{2, 5}, Case{10, 11}, Case{13, 13}}) {
        box(c.from)->setFocus();
        box(c.from)->setText("x");
        QTest::keyClick(box(c.from), Qt::Key_Return);
        EXPECT_TRUE(box(c.to)->hasFocus()) << c.from;
        if (c.to != c.from) EXPECT_EQ(box(c.to)->selectedText(), box(c.to)->text());
    }
    // An ordinary key still types into a box.
    QTest::keyClick(box(0), Qt::Key_A);
    EXPECT_EQ(box(0)->text(), "xa");
}

TEST_F(KdmatTest, ConvertersBetweenHijriAndGregorianBoxes) {
    open();
    box(8)->setText("15");
    box(9)->setText("9");
    box(10)->setText("1445");
    // "Command4" turns the Hijri boxes 8 to 10 into the Gregorian boxes 11 to 13: 15/9/1445 gives
    // 25/03/2024.
    find<QPushButton>("Command4")->click();
    EXPECT_EQ(box(11)->text(), "25");
    EXPECT_EQ(box(12)->text(), "03");
    EXPECT_EQ(box(13)->text(), "2024");
    EXPECT_EQ(calendar_setting(), Calendar::Hijri);

    // No valid Hijri date: the warning, and the Gregorian boxes keep theirs.
    box(8)->setText("30");
    box(9)->setText("8");
    dialogs.expect_message(Answer::Ok, "إدخال خاطئ");
    find<QPushButton>("Command4")->click();
    EXPECT_EQ(box(11)->text(), "25");
    EXPECT_EQ(calendar_setting(), Calendar::Hijri);

    box(11)->setText("1");
    box(12)->setText("1");
    box(13)->setText("2024");
    // "Command3" goes the other way and also fills "Text3" as year/month/day. 1 January 2024 falls
    // in 1445/06; only the day's length is checked.
    find<QPushButton>("Command3")->click();
    EXPECT_EQ(box(10)->text(), "1445");
    EXPECT_EQ(box(9)->text(), "06");
    EXPECT_EQ(box(8)->text().size(), 2);
    EXPECT_EQ(find<QLineEdit>("Text3")->text(), "1445/06/" + box(8)->text());

    // An invalid Gregorian date leaves the Hijri boxes as they were.
    box(11)->setText("31");
    box(12)->setText("2");
    find<QPushButton>("Command3")->click();
    EXPECT_EQ(box(10)->text(), "1445");
    EXPECT_EQ(box(9)->text(), "06");
    EXPECT_EQ(calendar_setting(), Calendar::Hijri);
}

// The scroll bar sets the rows per page from 10 to 22, starts at 22, and is mirrored in "Text18".
TEST_F(KdmatTest, ScrollBarSetsRowsPerPage) {
    add_class_students();
    open();
    auto* hs = find<QScrollBar>("HS");
    EXPECT_EQ(hs->minimum(), 10);
    EXPECT_EQ(hs->maximum(), 22);
    EXPECT_EQ(find<QLineEdit>("Text18")->text(), "22");
    hs->setValue(12);
    EXPECT_EQ(find<QLineEdit>("Text18")->text(), "12");
}

// Row 0 of each page table is the heading, and column 2 holds the name.
QStringList names_of_document(const QString& path) {
    const test::DocxBody body = test::parse_document_xml(test::document_xml_of_file(path));
    QStringList names;
    for (const auto& table : body.tables) {
        for (std::size_t r = 1; r < table.rows.size(); ++r) names << table.rows[r][2].text;
    }
    return names;
}

// The "Yes" answer orders the form by class, and the window stays open.
TEST_F(KdmatTest, WordFormInClassOrderAfterTheQuestion) {
    add_class_students();
    open();
    find<QComboBox>("Combo1")->setCurrentText("كل المدرسة");
    dialogs.expect_message(Answer::Yes, "هل تريد طباعة الاسماء حسب ترتيب الفصول");
    find<QPushButton>("Command1")->click();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(names_of_document(opener.opened[0]), QStringList({"بدر", "أحمد", "سعيد", "خالد"}));
    EXPECT_TRUE(window->isVisible());
    // The window shows the last student written.
    EXPECT_EQ(find<QLabel>("L1")->text(), "2100");
    EXPECT_EQ(dialogs.messages().back().title, "ترتيب الفصول");
    EXPECT_EQ(dialogs.messages().back().icon, Icon::Question);
}

// A single class is written alphabetically without asking. The list ends on the last name written.
TEST_F(KdmatTest, WordFormOfOneClassIsAlphabeticalWithoutQuestion) {
    add_class_students();
    open();
    auto* classes = find<QComboBox>("Combo2");
    classes->setCurrentText("1");
    emit classes->activated(classes->currentIndex());
    find<QPushButton>("Command1")->click();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(names_of_document(opener.opened[0]), QStringList({"أحمد", "بدر"}));
    EXPECT_EQ(find<QListWidget>("List1")->currentItem()->text(), "بدر");
    EXPECT_EQ(find<QLabel>("L1")->text(), "20");
}

// The database message is expected exactly once, and the window still builds with only the
// whole-school grade. A click on "Ck" must then run without a database.
TEST(KdmatWithoutDatabase, TellsOnceAndOpensEmpty) {
    test::TempDataFolder folder(false);
    test::ScriptedDialogs dialogs;
    dialogs.expect_message(Answer::Ok);
    Kdmat window(KdmatContext{[] { return kSchool; }});
    EXPECT_EQ(window.findChild<QComboBox*>("Combo1")->count(), 1);
    EXPECT_EQ(window.findChild<QLabel*>("Label8")->text(), "عدد الطلاب=0");
    window.findChild<QCheckBox*>("Ck")->click();
}

// `open_followup_window` returns the open window or null; a second click on "Command15" returns
// the same window.
TEST(FollowupMenu, Command15OpensOneWindow) {
    test::TempDataFolder folder;
    test::ScriptedDialogs dialogs;
    QWidget form1;
    QPushButton command15(&form1);
    QLineEdit text1(kSchool, &form1);
    Form1Parts parts;
    parts.Form1 = &form1;
    parts.Command15 = &command15;
    parts.Text1 = &text1;
    connect_followup_button(parts);

    EXPECT_EQ(open_followup_window(), nullptr);
    command15.click();
    Kdmat* first = open_followup_window();
    ASSERT_NE(first, nullptr);
    command15.click();
    EXPECT_EQ(open_followup_window(), first);

    // "Command14" closes the window by deferred deletion, so posted deletes are flushed before the
    // pointer is checked.
    first->findChild<QPushButton*>("Command14")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(open_followup_window(), nullptr);
    command15.click();
    EXPECT_NE(open_followup_window(), nullptr);
    // The last window is closed and deleted before the test's own widgets go out of scope.
    open_followup_window()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tawlex

/*
 * Tests the school purge against a temporary data folder, through the free functions school_names,
 * count_school_rows and delete_school_rows and through the PurgelForm window. The fixture seeds
 * two schools in the students table and the teachers table, one student row with no school, and
 * phone and moh rows that must survive a purge. The tests check four things: that listing trims
 * and merges names, that a delete touches only one table and one school, that a failed delete
 * leaves every row, and that the window asks before deleting. The PurgelEmpty tests skip the
 * fixture, so their tables start empty.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"
#include "utilities/purgel/purge.h"
#include "utilities/purgel/purgel_form.h"

using namespace tawlex;
using namespace tawlex::purgel;
using ::testing::UnorderedElementsAre;

namespace {

const QString kNorth = "مدرسة الشمال الابتدائية";
// The apostrophe makes any lookup that pastes the name into SQL text fail, so the tests pass only
// when the name travels as a value.
const QString kQuote = "مدرسة ابن أبي 'الأرقم'";  // an apostrophe in the name

// Returns the first column of the first row as an int, so it suits count(*) queries. It uses
// EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning void.
int rows(const QString& database, const QString& sql, const QVariantList& params = {}) {
    auto db = Database::open(database);
    EXPECT_TRUE(db.ok()) << db.error().toStdString();
    auto result = (*db)->query(sql, params);
    EXPECT_TRUE(result.ok()) << result.error().toStdString();
    return result->value(0).value(0).toInt();
}

// Compares school exactly, so rows stored with blanks around the name are not counted here; the
// trimmed-name test queries with trim() itself.
int students(const QString& school) {
    return rows(data_folder::tevos_mdb(), "SELECT count(*) FROM student WHERE school = ?",
                {school});
}
int teachers(const QString& school) {
    return rows(data_folder::tevos2_mdb(), "SELECT count(*) FROM tech WHERE school = ?", {school});
}
int phones() { return rows(data_folder::tevos_mdb(), "SELECT count(*) FROM phone"); }
int moh_rows() { return rows(data_folder::tevos2_mdb(), "SELECT count(*) FROM moh"); }

// Each teacher also gets a moh row with the same sn, so the tests can show that deleting teachers
// leaves moh alone.
void add_teacher(const QString& school, const QString& sn, const QString& name) {
    auto db = Database::open(data_folder::tevos2_mdb());
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(
        (*db)
            ->exec("INSERT INTO tech (sn, name, school) VALUES (?, ?, ?)", {sn, name, school})
            .ok());
    ASSERT_TRUE((*db)->exec("INSERT INTO moh (sn) VALUES (?)", {sn}).ok());
}

// Two schools with students, phone rows and teachers, and rows written before
// the school column existed.
class PurgelTest : public ::testing::Test {
protected:
    // The seed is kNorth with students 1001 and 1003, and kQuote with 1002, 1004 and 1005. There
    // is one teacher for kNorth and two for kQuote, phone rows for 1001, 1002 and 1004, and three
    // moh rows.
    void SetUp() override {
        test::ensure_app();
        test::add_student(kNorth, "طالب 1", "1001", "الأول الابتدائي", "1", 1001);
        test::add_student(kQuote, "طالب 2", "1002", "الأول الابتدائي", "1", 1002);
        test::add_student(kNorth, "طالب 3", "1003", "الثاني الابتدائي", "1", 1003);
        test::add_student(kQuote, "طالب 4", "1004", "الثاني الابتدائي", "2", 1004);
        test::add_student(kQuote, "طالب 5", "1005", "الثاني الابتدائي", "2", 1005);
        auto db = Database::open(data_folder::tevos_mdb());
        // No school is given, so this row's school is NULL and school_names must leave it out.
        ASSERT_TRUE(
            (*db)->exec("INSERT INTO student (arbic_name, number) VALUES ('قديم', '9')").ok());
        for (const char* number : {"1001", "1002", "1004"}) {
            ASSERT_TRUE((*db)->exec("INSERT INTO phone (number) VALUES (?)", {number}).ok());
        }
        add_teacher(kNorth, "t1", "معلم 1");
        add_teacher(kQuote, "t2", "معلم 2");
        add_teacher(kQuote, "t3", "معلم 3");
    }

    // As a member it is built in the fixture's constructor, before SetUp writes any row.
    test::TempDataFolder folder;
};

TEST_F(PurgelTest, ListsEachSchoolOnceLeavingOutRowsWithoutSchool) {
    const auto student_schools = school_names(Roster::Students);
    ASSERT_TRUE(student_schools.ok()) << student_schools.error().toStdString();
    // Two names only: the NULL-school row adds no entry.
    EXPECT_THAT(*student_schools, UnorderedElementsAre(kNorth, kQuote));
    const auto teacher_schools = school_names(Roster::Teachers);
    ASSERT_TRUE(teacher_schools.ok());
    EXPECT_THAT(*teacher_schools, UnorderedElementsAre(kNorth, kQuote));
    // kQuote has students 1002, 1004 and 1005, and teachers t2 and t3.
    EXPECT_EQ(*count_school_rows(Roster::Students, kQuote), 3);
    EXPECT_EQ(*count_school_rows(Roster::Teachers, kQuote), 2);
}

TEST_F(PurgelTest, DeletesOnlyTheChosenSchoolsRowsOfTheChosenTable) {
    const auto deleted = delete_school_rows(Roster::Students, kQuote);
    ASSERT_TRUE(deleted.ok()) << deleted.error().toStdString();
    // The returned count is the number of rows removed: the three kQuote students.
    EXPECT_EQ(*deleted, 3);
    EXPECT_EQ(students(kQuote), 0);
    EXPECT_EQ(students(kNorth), 2);
    // The row without a school is untouched by a delete for a named school.
    EXPECT_EQ(rows(data_folder::tevos_mdb(), "SELECT count(*) FROM student WHERE school IS NULL"),
              1);
    EXPECT_EQ(teachers(kQuote), 2);  // the school's teachers stay
    // Phones 1002 and 1004 belonged to deleted students and still remain: only the student table
    // is purged.
    EXPECT_EQ(phones(), 3);          // and so do the phone rows

    ASSERT_TRUE(delete_school_rows(Roster::Teachers, kQuote).ok());
    EXPECT_EQ(teachers(kQuote), 0);
    EXPECT_EQ(teachers(kNorth), 1);
    // All three moh rows remain, including those of t2 and t3.
    EXPECT_EQ(moh_rows(), 3);
    EXPECT_EQ(students(kNorth), 2);
}

// Older versions stored the school as it was typed, blanks and all: the rows are
// one school with the rows stored trimmed, listed once and removed together.
TEST_F(PurgelTest, RowsStoredWithBlanksAroundTheNameAreTheSameSchool) {
    // This student is stored as " kNorth ", so kNorth now has three students by trimmed name but
    // only two by exact match. The teacher below gives kNorth two teachers by trimmed name.
    test::add_student(" " + kNorth + " ", "طالب 6", "1006", "الأول الابتدائي", "1", 1006);
    add_teacher(kNorth + "  ", "t4", "معلم 4");
    for (Roster roster : {Roster::Students, Roster::Teachers}) {
        const auto names = school_names(roster);
        ASSERT_TRUE(names.ok());
        EXPECT_THAT(*names, UnorderedElementsAre(kNorth, kQuote));
    }
    EXPECT_EQ(*count_school_rows(Roster::Students, kNorth), 3);
    EXPECT_EQ(*delete_school_rows(Roster::Students, kNorth), 3);
    EXPECT_EQ(*delete_school_rows(Roster::Teachers, kNorth), 2);
    // trim() is needed here, since students() would not see the padded row that must also be gone.
    EXPECT_EQ(rows(data_folder::tevos_mdb(), "SELECT count(*) FROM student WHERE trim(school) = ?",
                   {kNorth}),
              0);
    EXPECT_EQ(rows(data_folder::tevos2_mdb(), "SELECT count(*) FROM tech WHERE trim(school) = ?",
                   {kNorth}),
              0);
    EXPECT_EQ(students(kQuote), 3);
}

// The trigger aborts only when the row for student 1005 is deleted, so kQuote rows handled earlier
// in the same delete must be rolled back. The count of 3 afterwards shows that they were.
TEST_F(PurgelTest, AFailedDeletionLeavesEveryRow) {
    // The engine refuses to delete the school's last student: the ones deleted
    // before it must come back.
    auto db = Database::open(data_folder::tevos_mdb());
    ASSERT_TRUE((*db)
                    ->exec("CREATE TRIGGER refuse BEFORE DELETE ON student "
                           "WHEN old.number = '1005' BEGIN SELECT RAISE(ABORT, "
                           "'refused'); END")
                    .ok());
    const auto deleted = delete_school_rows(Roster::Students, kQuote);
    EXPECT_FALSE(deleted.ok());
    EXPECT_EQ(students(kQuote), 3);
}

TEST_F(PurgelTest, WindowAsksOnceAndDeletesOnlyOnYes) {
    test::ScriptedDialogs dialogs;
    PurgelForm form;
    // Each list names both seeded schools. Both buttons stay disabled until a school is picked.
    ASSERT_EQ(form.List1()->count(), 2);
    ASSERT_EQ(form.List2()->count(), 2);
    EXPECT_FALSE(form.Command1()->isEnabled());
    EXPECT_FALSE(form.Command2()->isEnabled());
    EXPECT_EQ(form.Command1()->text(), "ازالة الطلاب");

    const auto items = form.List1()->findItems(kQuote, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    // Scrolling first makes the item's rectangle visible, so the click at its centre lands on it.
    form.List1()->scrollToItem(items[0]);
    QTest::mouseClick(form.List1()->viewport(), Qt::LeftButton, {},
                      form.List1()->visualItemRect(items[0]).center());
    EXPECT_TRUE(form.Command1()->isEnabled());
    EXPECT_EQ(form.Command1()->text(), " ازالة اسماء الطلاب المسجلين باسم مدرسة " + kQuote);
    EXPECT_FALSE(form.Command2()->isEnabled());

    // No: nothing goes.
    dialogs.expect_message(Answer::No, kQuote);
    form.Command1()->click();
    EXPECT_EQ(students(kQuote), 3);
    EXPECT_EQ(form.List1()->count(), 2);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // The single YesNo question states the row count, 3, that would be deleted.
    EXPECT_TRUE(dialogs.messages()[0].text.contains("3"));
    EXPECT_EQ(dialogs.messages()[0].buttons, Buttons::YesNo);

    // Yes: the school's students go and the list no longer names it.
    dialogs.expect_message(Answer::Yes, kQuote);
    form.Command1()->click();
    EXPECT_EQ(students(kQuote), 0);
    EXPECT_EQ(students(kNorth), 2);
    EXPECT_EQ(teachers(kQuote), 2);
    // After the delete the list is rebuilt without kQuote. With nothing selected, Command1 goes
    // back to disabled.
    ASSERT_EQ(form.List1()->count(), 1);
    EXPECT_EQ(form.List1()->item(0)->text(), kNorth);
    EXPECT_FALSE(form.Command1()->isEnabled());
    EXPECT_TRUE(form.Command1()->text().endsWith(kQuote));  // the caption keeps the name
    // The teacher list keeps both schools, because kQuote's teachers were not touched.
    EXPECT_EQ(form.List2()->count(), 2);
}

TEST_F(PurgelTest, TeachersButtonRemovesTheTeachersOfItsSchool) {
    test::ScriptedDialogs dialogs;
    PurgelForm form;
    const auto items = form.List2()->findItems(kNorth, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    form.List2()->setCurrentItem(items[0]);  // the keyboard selects as a click does
    EXPECT_EQ(form.Command2()->text(), " ازالة اسماء المعلمين المسجلين باسم مدرسة " + kNorth);
    dialogs.expect_message(Answer::Yes, kNorth);
    form.Command2()->click();
    EXPECT_EQ(teachers(kNorth), 0);
    EXPECT_EQ(teachers(kQuote), 2);
    EXPECT_EQ(students(kNorth), 2);
    // Only kNorth's entry leaves List2, and Command2 is disabled again.
    EXPECT_EQ(form.List2()->count(), 1);
    EXPECT_FALSE(form.Command2()->isEnabled());
}

// No fixture here, so both tables start without rows.
TEST(PurgelEmpty, EmptyTablesGiveEmptyListsAndDisabledButtons) {
    test::ensure_app();
    test::TempDataFolder folder;
    test::ScriptedDialogs dialogs;
    PurgelForm form;
    EXPECT_EQ(form.List1()->count(), 0);
    EXPECT_EQ(form.List2()->count(), 0);
    EXPECT_FALSE(form.Command1()->isEnabled());
    EXPECT_FALSE(form.Command2()->isEnabled());
}

TEST(PurgelEmpty, MissingDatabaseIsReportedNotCreated) {
    test::ensure_app();
    test::TempDataFolder folder;
    // With tevos2.mdb gone, both teacher functions must fail rather than work on a new empty file.
    ASSERT_TRUE(QFile::remove(data_folder::tevos2_mdb()));
    EXPECT_FALSE(school_names(Roster::Teachers).ok());
    EXPECT_FALSE(delete_school_rows(Roster::Teachers, kNorth).ok());

    test::ScriptedDialogs dialogs;
    dialogs.expect_message(Answer::Ok, "tevos2.mdb");
    PurgelForm form;
    EXPECT_EQ(form.List2()->count(), 0);
    // The form reports the missing file and does not create it.
    EXPECT_FALSE(QFile::exists(data_folder::tevos2_mdb()));
}

}  // namespace

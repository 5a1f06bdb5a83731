/*
 * Tests build_work_table, which fills the student table of the working database from one school,
 * grade and class of the source students, joined with the phone rows of the other database.
 * add_phone writes phone rows by column position and work_rows reads the working table back in
 * rowid order. The request's last flag decides whether rows are ordered by nm or kept in stored
 * order. Each build replaces the table's earlier rows, returns how many it wrote, and leaves the
 * old rows in place when it fails.
 */
#include "documents/work_table.h"
#include "platform/data_folder.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace tawlex {
namespace {

const QString kSchool = QStringLiteral("مدرسة الملك عبد الله");
const QString kGrade = QStringLiteral("الأول الابتدائي");

std::shared_ptr<Database> open_db(const QString& path) {
    auto db = Database::open(path);
    EXPECT_TRUE(db.ok()) << db.error().toStdString();
    return *db;
}

// A phone row by position: number, gwal, phone1, phone2, relative name and phone,
// sd, sm, sy, fd, fm, fy, ginseah (QVariant() = null).
void add_phone(const QVariantList& values) {
    // Each call opens the phone database afresh and inserts one row. The values must follow the
    // column order listed in the INSERT.
    auto db = open_db(data_folder::tevos_mdb());
    const Status s = db->exec(
        QStringLiteral("INSERT INTO phone (number, gwal, phone1, phone2, relative_name, "
                       "relative_phone, sd, sm, sy, fd, fm, fy, ginseah) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        values);
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
}

// The working table's rows, each in column order.
QVector<QVariantList> work_rows() {
    // A failed query yields an empty list, so the size checks that follow fail instead of reading
    // missing rows.
    auto rows = open_db(data_folder::tevos2_mdb())
                    ->query(QStringLiteral("SELECT * FROM student ORDER BY rowid"));
    EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
    return rows.ok() ? *rows : QVector<QVariantList>();
}

class WorkTableTest : public ::testing::Test {
protected:
    test::TempDataFolder folder;
};

TEST_F(WorkTableTest, JoinsEachStudentWithTheFirstPhoneRow) {
    // Three students match school, grade and class 1: nm 1003, 1001 and one whose school name has
    // surrounding blanks, which still matches. The class-2 student and the other school's student
    // are left out.
    test::add_student(kSchool, "سعد", "1001", kGrade, "1", 1003);
    test::add_student(kSchool, "أحمد", "1002", kGrade, "1", 1001);  // first by nm
    test::add_student(" " + kSchool + " ", "خالد", "2003", kGrade, "1", 1002);  // an older row
    test::add_student(kSchool, "غيره", "1004", kGrade, "2", 1000);  // another class
    test::add_student("مدرسة اخرى", "آخر", "1005", kGrade, "1", 999);
    // Two phone rows share number 1002, and only the first, with guardian phone "0501", reaches
    // the student.
    add_phone({"1002", "0501", "011", "012", "عمه", "0555", "03", "05", "1432", QVariant(),
               QVariant(), QVariant(), "السعودية"});
    add_phone({"1002", "0999", "", "", "", "", "", "", "1400", "", "", "", "ثانية"});
    // Typed parts, a null birth year and a residence expiry.
    add_phone({"2003", "0502", QVariant(), QVariant(), QVariant(), QVariant(), "3", "5", QVariant(),
               "7", "9", "1445", QVariant()});

    // With ordering by nm on, the rows come out as nm 1001, 1002, 1003: أحمد, خالد, سعد.
    auto built = build_work_table({kSchool, kGrade, "1", true});
    ASSERT_TRUE(built.ok()) << built.error().toStdString();
    EXPECT_EQ(*built, 3);

    const auto rows = work_rows();
    ASSERT_EQ(rows.size(), 3);
    // The first student of the class gets the phone columns like every other.
    EXPECT_EQ(rows[0][0].toInt(), 1001);
    EXPECT_EQ(rows[0][1].toString(), "أحمد");
    EXPECT_EQ(rows[0][3].toString(), "1002");
    EXPECT_EQ(rows[0][5].toString(), kGrade);
    EXPECT_EQ(rows[0][7].toString(), "1");
    const QStringList phone_columns{"0501", "011", "012", "عمه", "0555"};
    // The five phone values fill working columns 9 to 13 in the order the phone row gives them.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(rows[0][9 + c].toString(), phone_columns[c]) << c;
    // The birth date is joined from year, month and day as "1432/05/03", keeping the stored
    // leading zeros.
    EXPECT_EQ(rows[0][14].toString(), "1432/05/03");
    EXPECT_TRUE(rows[0][15].isNull());  // no expiry year: a Saudi
    EXPECT_EQ(rows[0][16].toString(), "السعودية");

    // Null birth year: no birth date although day and month are set.
    EXPECT_EQ(rows[1][1].toString(), "خالد");
    EXPECT_TRUE(rows[1][14].isNull());
    // The expiry date is joined from fy, fm and fd as typed, without padding: "1445/9/7".
    EXPECT_EQ(rows[1][15].toString(), "1445/9/7");
    EXPECT_TRUE(rows[1][16].isNull());

    // No phone row: columns 9..16 stay empty.
    EXPECT_EQ(rows[2][1].toString(), "سعد");
    for (int c = 9; c <= 16; ++c) EXPECT_TRUE(rows[2][c].isNull()) << c;
}

TEST_F(WorkTableTest, ClassPickedFromTheListKeepsTheStoredOrder) {
    // With ordering by nm off, ب (nm 1002) stays before أ (nm 1001) as inserted.
    test::add_student(kSchool, "ب", "1", kGrade, "1", 1002);
    test::add_student(kSchool, "أ", "2", kGrade, "1", 1001);
    ASSERT_TRUE(build_work_table({kSchool, kGrade, "1", false}).ok());
    const auto rows = work_rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1].toString(), "ب");
    EXPECT_EQ(rows[1][1].toString(), "أ");
}

TEST_F(WorkTableTest, SecondBuildLeavesOnlyTheSecondClass) {
    // The school name carries single quotes and an OR clause. The checks show it is matched as a
    // plain value: the first build keeps only the one student of class 1.
    const QString quoted = QStringLiteral("مدرسة الامام ابن تيمية' OR '1'='1");
    test::add_student(quoted, "أ", "1", kGrade, "1", 1);
    test::add_student(quoted, "ب", "2", kGrade, "2", 2);
    test::add_student(quoted, "ج", "3", kGrade, "2", 3);
    ASSERT_TRUE(build_work_table({quoted, kGrade, "1", true}).ok());
    ASSERT_EQ(work_rows().size(), 1);
    // The second build replaces the first class's row rather than adding to it, leaving the two
    // class-2 students.
    ASSERT_TRUE(build_work_table({quoted, kGrade, "2", true}).ok());
    const auto rows = work_rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1].toString(), "ب");
    EXPECT_EQ(rows[1][1].toString(), "ج");
}

TEST_F(WorkTableTest, EmptyClassEmptiesTheTable) {
    test::add_student(kSchool, "أ", "1", kGrade, "1", 1);
    ASSERT_TRUE(build_work_table({kSchool, kGrade, "1", true}).ok());
    // A class with no students returns 0 and leaves the working table empty, not holding the
    // previous class.
    auto built = build_work_table({kSchool, kGrade, "9", true});
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(*built, 0);
    EXPECT_TRUE(work_rows().isEmpty());
}

TEST_F(WorkTableTest, FailedBuildKeepsThePreviousRows) {
    test::add_student(kSchool, "أ", "1", kGrade, "1", 1);
    ASSERT_TRUE(build_work_table({kSchool, kGrade, "1", true}).ok());
    // Dropping the phone table makes the next build fail, and the row of the previous build must
    // still be there afterwards.
    ASSERT_TRUE(open_db(data_folder::tevos_mdb())->exec("DROP TABLE phone").ok());
    EXPECT_FALSE(build_work_table({kSchool, kGrade, "1", true}).ok());
    const auto rows = work_rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1].toString(), "أ");
}

}  // namespace
}  // namespace tawlex

/*
 * Checks the roster reads (grades, classes, student and teacher names, the header's school name)
 * against a temporary data folder built to hit edge cases. The rows include a school stored with
 * blanks, another school's student in the same grade and class, a nameless student, a classless
 * student, and teachers with a padded school or no name. Listing chooses the order and whether
 * null values are dropped or kept as empty strings. As the cases show, the default sorts and drops
 * them. A deleted database file reads as empty lists, not as a failed read.
 */
#include "printing/rosters.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/data_folder.h"
#include "tests/support/test_env.h"

namespace tawlex::rosters {
namespace {

const QString kSchool = QStringLiteral("مدرسة الفاروق");
const QString kFirst = QStringLiteral("الأول المتوسط");
const QString kSecond = QStringLiteral("الثاني المتوسط");

class RostersTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::add_student(kSchool, "سعد", "1", kFirst, "2", 3);
        // The typed school has blanks only in front, yet this row is still found, so both sides
        // are trimmed before comparing.
        test::add_student(" " + kSchool + " ", "أحمد", "2", kFirst, "1", 2);  // an older row
        test::add_student(kSchool, "بدر", "3", kSecond, "1", 1);
        // This row has the same grade and class as the own school's class 1, so its name appearing
        // in any list would mean rows leaked across schools.
        test::add_student("مدرسة اخرى", "زيد", "4", kFirst, "1", 4);
        // A student without a name, and one without a class.
        exec(data_folder::tevos_mdb(),
             "INSERT INTO student (number, safe, fasel, nm, school) VALUES ('5', ?, '1', 0, ?)",
             {kFirst, kSchool});
        exec(data_folder::tevos_mdb(),
             "INSERT INTO student (arbic_name, safe, nm, school) VALUES ('عمر', ?, 5, ?)",
             {kFirst, kSchool});
        // The trailing blank does not stop this teacher from being listed; the next row has no
        // name and appears only when nulls are kept.
        exec(data_folder::tevos2_mdb(), "INSERT INTO tech (name, school) VALUES (?, ?)",
             {"خالد", kSchool + " "});
        exec(data_folder::tevos2_mdb(), "INSERT INTO tech (school) VALUES (?)", {kSchool});
        exec(data_folder::tevos2_mdb(), "INSERT INTO tech (name, school) VALUES ('بكر', ?)",
             {kSchool});
    }
    // An ASSERT here returns only from this helper, so SetUp carries on after a failed insert.
    static void exec(const QString& file, const char* sql, const QVariantList& params) {
        auto db = Database::open(file);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE((*db)->exec(QString::fromUtf8(sql), params).ok()) << sql;
    }
    test::TempDataFolder folder;
};

// Rows come in table order, and null values become empty entries instead of being dropped.
constexpr Listing kStored{Order::Stored, Nulls::AsEmpty};

// The value of a read that must work.
template <class T>
T read(const Result<T>& r) {
    // A failed read is reported with its error text and yields a default value, so the remaining
    // checks still run.
    EXPECT_TRUE(r.ok()) << r.error().toStdString();
    return r.ok() ? *r : T();
}

TEST_F(RostersTest, GradesAndClassesOfTheTrimmedSchool) {
    const QString typed = QStringLiteral("  ") + kSchool;
    EXPECT_EQ(read(grades_of_school(typed)), QStringList({kFirst, kSecond}));
    // Class 1 comes from two rows but appears once, and the grade is trimmed too. The classless
    // student adds nothing in the default listing.
    EXPECT_EQ(read(classes_of_grade(typed, kFirst + " ")), QStringList({"1", "2"}));
    // The list windows' class lists: as stored, a missing class as an empty entry.
    EXPECT_EQ(read(classes_of_grade(typed, kFirst, kStored)), QStringList({"2", "1", ""}));
    // An unknown school is not an error: the read succeeds with an empty list.
    EXPECT_TRUE(read(classes_of_grade("مدرسة مجهولة", kFirst)).isEmpty());
}

TEST_F(RostersTest, StudentNamesOfEachScope) {
    struct Case {
        const char* what;
        StudentScope scope;
        Listing how;
        QStringList names;
    };
    // In the "by nm" case, the class is written " 1 " and still matches. Its nameless row, added
    // later with nm 0, comes before the row with nm 2. The grade and school scopes keep the
    // classless student and drop the nameless one.
    const Case cases[] = {
        {"one class", {kSchool, kFirst, QStringLiteral("1")}, {}, {"أحمد"}},
        {"one class, nameless as empty",
         {kSchool, kFirst, QStringLiteral("1")},
         {Order::Arabic, Nulls::AsEmpty},
         {"", "أحمد"}},
        {"one class by nm", {kSchool, kFirst, QStringLiteral(" 1 "), true}, kStored, {"", "أحمد"}},
        {"a whole grade", {kSchool, kFirst, std::nullopt}, {Order::Stored}, {"سعد", "أحمد", "عمر"}},
        {"the whole school", {kSchool}, {Order::Stored}, {"سعد", "أحمد", "بدر", "عمر"}},
        {"the whole school sorted", {kSchool}, {}, {"أحمد", "بدر", "سعد", "عمر"}},
    };
    for (const Case& c : cases) EXPECT_EQ(read(student_names(c.scope, c.how)), c.names) << c.what;
}

TEST_F(RostersTest, TeacherNames) {
    // The padded-school teacher is included, the nameless one is dropped, and the result is
    // sorted.
    EXPECT_EQ(read(teacher_names(kSchool)), QStringList({"بكر", "خالد"}));
    EXPECT_EQ(read(teacher_names(kSchool, {Order::Arabic, Nulls::AsEmpty})),
              QStringList({"", "بكر", "خالد"}));
}

TEST_F(RostersTest, HeaderSchoolNameIsTheFirstHeaderRowAsStored) {
    EXPECT_EQ(read(header_school_name()), QString());
    exec(data_folder::tevos_mdb(), "INSERT INTO \"تنسيق\" (\"اسم المدرسة\") VALUES (?)",
         {" " + kSchool});
    exec(data_folder::tevos_mdb(), "INSERT INTO \"تنسيق\" (\"اسم المدرسة\") VALUES ('ثانية')", {});
    // Only the first header row counts, and its leading blank is kept, unlike the trimmed school
    // matches.
    EXPECT_EQ(read(header_school_name()), " " + kSchool);
}

TEST_F(RostersTest, MissingDatabaseListsNothing) {
    // Both files are removed, so every read below must still succeed and return nothing.
    ASSERT_TRUE(QFile::remove(data_folder::tevos_mdb()));
    ASSERT_TRUE(QFile::remove(data_folder::tevos2_mdb()));
    EXPECT_TRUE(read(grades_of_school(kSchool)).isEmpty());
    EXPECT_TRUE(read(classes_of_grade(kSchool, kFirst, kStored)).isEmpty());
    EXPECT_TRUE(read(student_names({kSchool})).isEmpty());
    EXPECT_TRUE(read(teacher_names(kSchool)).isEmpty());
    EXPECT_EQ(read(header_school_name()), QString());
}

}  // namespace
}  // namespace tawlex::rosters

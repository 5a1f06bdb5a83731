/*
 * Tests the follow-up data functions against a temporary data folder. It covers `date_key`, the
 * grade and class lists of a school, the list filter with its orders and its non-Saudi and expiry
 * tests, lookup of a student through the last query, saving and reading phone rows, and the Hijri
 * conversion of Gregorian boxes. The fixture adds students of two schools and then opens the
 * folder's database; tests write phone rows into it directly with SQL and check what the functions
 * return.
 */
#include "portal/followup/followup_data.h"

#include <gtest/gtest.h>

#include <QSet>
#include <tuple>

#include "platform/data_folder.h"
#include "tests/support/test_env.h"

namespace tawlex::followup {
namespace {

using test::add_student;

// One input triple and the number `date_key` must return for it, compared exactly.
struct KeyCase {
    const char* day;
    const char* month;
    const char* year;
    double key;
};

// As the cases read, the key is year, then month, then day, with a one-digit part padded to two
// and a longer part kept whole. So "5", "3", "1434" gives 1434 03 05, and a day of "123" gives
// 1434 03 123. Digits are read only up to the first character that is not one: "14x4" stops at 14.
// Empty parts add nothing, so an empty year leaves 305.
TEST(DateKey, OrdersDateTriples) {
    const KeyCase cases[] = {
        {"5", "3", "1434", 14340305},
        {"05", "03", "1434", 14340305},
        {"", "", "", 0},
        {"123", "3", "1434", 143403123},
        {" 5", "3", "1434", 1434035},  // two characters stand as they are; the blank is skipped
        {"5", "3", "", 305},
        {"5", "3", "14x4", 14},
        {"30", "12", "1500", 15001230},
    };
    // The triple is streamed on failure so that the failing case is named.
    for (const KeyCase& c : cases) {
        EXPECT_EQ(date_key(c.day, c.month, c.year), c.key)
            << c.day << "/" << c.month << "/" << c.year;
    }
}

// Students of two schools; the current one's name has an apostrophe, and some of its
// rows carry blanks around the name, as older versions stored it.
class FollowupData : public ::testing::Test {
protected:
    // Rows 105 and 108 store the school with blanks around it, so every lookup below must trim.
    // "زيد" of the other school must never appear in any list.
    void SetUp() override {
        add_student(" " + kSchool + " ", "سعيد", "1001", "الأول", "2", 1003);
        add_student(kSchool, "أحمد", "2002", "الأول", "1", 1002);
        add_student(kSchool, "بدر", "20", "الأول", "1", 1001);
        add_student(kSchool + "  ", "خالد", "2100", "الثاني", "1", 1004);
        add_student("مدرسة أخرى", "زيد", "2999", "الأول", "1", 1005);
        auto opened = Database::open(data_folder::tevos_mdb());
        ASSERT_TRUE(opened.ok());
        db = *opened;
    }

    // Writes only the expiry date (`fd`, `fm`, `fy`) and the nationality, with a non-Saudi one by
    // default. An `ASSERT` in this helper returns from the helper only, not from the test.
    void add_phone(const QString& number, const QString& fd, const QString& fm, const QString& fy,
                   const QString& ginseah = "مصري") {
        ASSERT_TRUE(db->exec("INSERT INTO phone (number, fd, fm, fy, ginseah) VALUES (?,?,?,?,?)",
                             {number, fd, fm, fy, ginseah})
                        .ok());
    }

    // On a failed filter it records a non-fatal failure with the error text and returns an empty
    // result, so the test's later comparisons still run.
    FilterResult filter(const FilterChoice& c) {
        auto r = run_list_filter(db, c);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.ok() ? *r : FilterResult{};
    }

    // Every test reads rows of this school, so a query that broke on the apostrophe would fail all
    // of them.
    const QString kSchool = "مدرسة الفجر's";
    // Built before `SetUp` runs and destroyed after `db`, so the database is closed before its
    // folder goes.
    test::TempDataFolder folder;
    std::shared_ptr<Database> db;
};

// Grades are looked up with blanks around the school name and come back in a fixed order. Classes
// are compared as a set, since only their members are checked.
TEST_F(FollowupData, GradeAndClassListsBelongToTheSchool) {
    auto grades = school_grades(db, "  " + kSchool + " ");
    ASSERT_TRUE(grades.ok());
    EXPECT_EQ(*grades, QStringList({"الأول", "الثاني"}));
    auto classes = grade_classes(db, kSchool, " الأول ");
    ASSERT_TRUE(classes.ok());
    EXPECT_EQ(QSet<QString>(classes->begin(), classes->end()), QSet<QString>({"1", "2"}));
}

// `list1` is alphabetical. The other school's student never appears in it, even though "زيد"
// shares grade "الأول".
TEST_F(FollowupData, ListsFollowGradeClassAndOrder) {
    FilterChoice c{kSchool, "الأول", "1"};
    FilterResult one_class = filter(c);
    EXPECT_EQ(one_class.list1, QStringList({"أحمد", "بدر"}));
    EXPECT_EQ(one_class.list2, QStringList({"أحمد", "بدر"}));  // table order

    c.fasel = kAllClasses;
    FilterResult grade = filter(c);
    EXPECT_EQ(grade.list1, QStringList({"أحمد", "بدر", "سعيد"}));
    EXPECT_EQ(grade.list2, QStringList({"بدر", "أحمد", "سعيد"}));  // by class, then nm

    // `kWholeSchool` takes no class, so `fasel` is cleared.
    c.grade = kWholeSchool;
    c.fasel = QString();
    FilterResult school = filter(c);
    EXPECT_EQ(school.list1, QStringList({"أحمد", "بدر", "خالد", "سعيد"}));
    EXPECT_EQ(school.list2, QStringList({"بدر", "أحمد", "سعيد", "خالد"}));
}

// The fourth field turns on the non-Saudi test. 1001 does not begin with 2, so "سعيد" drops out.
TEST_F(FollowupData, NonSaudiAreNumbersBeginningWithTwo) {
    FilterChoice c{kSchool, kWholeSchool, QString(), true};
    EXPECT_EQ(filter(c).list1, QStringList({"أحمد", "بدر", "خالد"}));
}

// Here the comparison key is 14340305 and only keys strictly below it pass. 2002 gives 14340305
// (equal, so out), 20 gives 14340304 (in), and 2100 gives 14340306 (out). Had the 1400 row of 2100
// been read, 2100 would pass.
TEST_F(FollowupData, ExpiryTestListsPermitsEndingBeforeTheComparisonDate) {
    add_phone("2002", "5", "3", "1434");   // equal to the comparison date: not listed
    add_phone("20", "4", "03", "1434");    // a day earlier: listed
    add_phone("2100", "06", "3", "1434");  // later: not listed
    add_phone("2100", "01", "1", "1400");  // a second row of the number is not read
    FilterChoice c{kSchool, kWholeSchool, QString(), true, true, {"05", "03", "1434"}};
    FilterResult r = filter(c);
    EXPECT_EQ(r.list1, QStringList({"بدر"}));
    EXPECT_EQ(r.list2, QStringList({"بدر"}));

    // A student without a phone row has no expiry date and is listed.
    ASSERT_TRUE(db->exec("DELETE FROM phone WHERE number = '20'").ok());
    // A non-Saudi student of grade "الثاني" with no phone row at all.
    add_student(kSchool, "جمال", "2555", "الثاني", "1", 1006);
    EXPECT_EQ(filter(c).list1, QStringList({"بدر", "جمال"}));

    // An empty comparison date gives key 0: nobody is listed.
    c.comparison = {};
    // The student without a phone row drops out as well.
    EXPECT_TRUE(filter(c).list1.isEmpty());

    // The test needs both boxes.
    c.compare = false;
    // With `compare` off, only the non-Saudi test is left: 2002, 20 (whose phone row is gone but
    // whose student remains), 2100 and 2555.
    EXPECT_EQ(filter(c).list1.size(), 4);
}

// Two students named "أحمد" in grade "الأول", the new one of class "0" and number 2777.
TEST_F(FollowupData, SameNameGivesTheLaterRowOfTheQuery) {
    add_student(kSchool, "أحمد", "2777", "الأول", "0", 1000);
    FilterChoice c{kSchool, "الأول", kAllClasses};
    FilterResult r = filter(c);
    // Ordered by class, the twin of class "0" comes first, so the one of class "1" is found.
    auto s = find_student(db, r.last_query, "أحمد");
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(s->has_value());
    EXPECT_EQ((*s)->number, "2002");
    EXPECT_EQ((*s)->fasel, "1");

    auto none = find_student(db, r.last_query, "غير موجود");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());
}

// Student 1001 has no phone row, so the first save adds one.
TEST_F(FollowupData, SaveAddsOrEditsThePhoneRowAndMarksIt) {
    RecordBoxes boxes;
    auto saved = save_phone(db, "1001", boxes);
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    auto rows = db->query("SELECT * FROM phone WHERE number = '1001'");
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 1);
    // Empty boxes are stored as NULL rather than as empty text, and the row is marked with 1 in
    // column 13.
    for (int c = 1; c <= 12; ++c) EXPECT_TRUE((*rows)[0][c].isNull()) << c;
    EXPECT_EQ((*rows)[0][13].toInt(), 1);

    add_phone("2002", "1", "1", "1440", "مصري");
    for (int k = 0; k < kStoredBoxes; ++k) boxes[std::size_t(k)] = QString::number(k);
    // A blank box must be written as NULL; the raw query below checks `phone1`.
    boxes[1] = QString();
    ASSERT_TRUE(save_phone(db, "2002", boxes).ok());
    auto record = read_phone(db, "2002");
    ASSERT_TRUE(record.ok());
    EXPECT_TRUE(record->found);
    EXPECT_EQ(record->ginseah, "مصري");  // never written by the save
    EXPECT_EQ(record->boxes[0], "0");
    EXPECT_EQ(record->boxes[10], "10");
    auto raw = db->query("SELECT phone1, Change FROM phone WHERE number = '2002'");
    ASSERT_TRUE(raw.ok());
    EXPECT_TRUE((*raw)[0][0].isNull());
    EXPECT_EQ((*raw)[0][1].toInt(), 1);

    // An unknown number is not an error: the read succeeds with `found` false.
    auto missing = read_phone(db, "9999");
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->found);
}

// Without the phone table, both the expiry filter and a save report an error instead of an empty
// result.
TEST_F(FollowupData, MissingPhoneTableIsAnError) {
    ASSERT_TRUE(db->exec("DROP TABLE phone").ok());
    EXPECT_FALSE(
        run_list_filter(db, {kSchool, kWholeSchool, QString(), true, true, {"1", "1", "1440"}})
            .ok());
    EXPECT_FALSE(save_phone(db, "1001", {}).ok());
}

// 25 March 2024 falls in Hijri month 09 of 1445, and the month comes back padded to two digits.
// February 31, empty boxes, month 13 and a non-digit day all give no value.
TEST(GregorianToHijriBoxes, ConvertsValidDatesOnly) {
    auto h = gregorian_boxes_to_hijri("25", "3", "2024");
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->triple.year, "1445");
    EXPECT_EQ(h->triple.month, "09");
    EXPECT_EQ(h->text, h->triple.year + "/" + h->triple.month + "/" + h->triple.day);

    for (auto [d, m, y] :
         {std::tuple{"31", "2", "2024"}, {"", "", ""}, {"1", "13", "2024"}, {"x", "1", "2024"}}) {
        EXPECT_FALSE(gregorian_boxes_to_hijri(d, m, y).has_value()) << d << "/" << m << "/" << y;
    }
}

}  // namespace
}  // namespace tawlex::followup

// The name pulls without the browser: the grid scan over page scans, the
// student and teacher writes, remove-all, the chooser names, and the profile
// list's labels.
#include "portal/names_grid.h"

#include <gtest/gtest.h>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "portal/profile_list.h"
#include "tests/portal/page_scan_builder.h"
#include "tests/support/test_env.h"

namespace tawlex {
namespace {

using test::page;

// The teacher grid's titles serve as the titles for every scan case, since scan_names_grid takes
// the titles text as an argument.
const QString kTitles = teacher_grid_titles();
// A footer cell as the scan expects it; the last scan case shows a variant with different spacing
// and count that still ends the scan.
const QString kFooter = QStringLiteral("عدد السجلات : 2");
// A non-breaking space, which the blank-cells case expects to be read as empty, just like a plain
// space.
const QString kNbsp = QString(QChar(0x00A0));

// One scan case: what names the case in failure messages, tables holds each table's cell texts in
// page order, and cells and met_footer are the expected results.
struct ScanCase {
    const char* what;
    std::vector<QStringList> tables;
    QStringList cells;
    bool met_footer;
};

// Each ScanCase runs as its own test under the Cases prefix.
class ScanNamesGrid : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanNamesGrid, CollectsTheCellsBetweenTitlesAndFooter) {
    const ScanCase& c = GetParam();
    // page builds the page scan from the tables, so each inner list is one table and the scan sees
    // a table start between them.
    const NamesScan scan = scan_names_grid(page(c.tables), kTitles);
    EXPECT_EQ(scan.cells, c.cells) << c.what;
    EXPECT_EQ(scan.met_footer, c.met_footer) << c.what;
}

// Traced outcomes: cells before the titles are ignored and cells after the footer are dropped.
// Blank or non-breaking-space cells inside the grid become empty strings, so each row keeps its
// width. A footer ends the scan even before any titles, and a new table stops collecting until
// another titles cell appears. Without titles the scan runs to the last cell and reports no
// footer.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanNamesGrid,
    ::testing::Values(ScanCase{"plain grid",
                               {{"x", kTitles, "a1", "a2", "b1", "b2", kFooter, "after"}},
                               {"a1", "a2", "b1", "b2"},
                               true},
                      ScanCase{"empty and blank cells keep their places in the row",
                               {{kTitles, "a1", "", "a3", " ", kNbsp, "b3", kFooter}},
                               {"a1", "", "a3", "", "", "b3"},
                               true},
                      ScanCase{"empty cells before the titles are skipped",
                               {{"", " ", kTitles, "a1", kFooter}},
                               {"a1"},
                               true},
                      ScanCase{"footer before the titles ends the scan with nothing",
                               {{kFooter, kTitles, "a1", "a2"}},
                               {},
                               true},
                      ScanCase{"titles with blanks around and a line break inside",
                               {{QStringLiteral("  ") + kTitles.left(20) + QStringLiteral("\r\n") +
                                     kTitles.mid(20) + QStringLiteral("الجوال  "),
                                 "a1", kFooter}},
                               {"a1"},
                               true},
                      ScanCase{"collecting stops at the start of each table",
                               {{kTitles, "a1", "a2"}, {"menu", "b1"}, {kTitles, "c1", kFooter}},
                               {"a1", "a2", "c1"},
                               true},
                      ScanCase{
                          "no titles: nothing, to the last cell", {{"x", "y"}, {"z"}}, {}, false},
                      ScanCase{"the footer is the beginning of a cell, trimmed within its "
                               "first 11 "
                               "characters",
                               {{kTitles, "a1", QStringLiteral("عدد السجلات: 1")}, {kTitles, "b1"}},
                               {"a1"},
                               true}));

// There are three titles cells on the page, one in the first table and two in the second.
TEST(ScanNamesGridTrace, CountsEveryTitlesCell) {
    const NamesScan scan =
        scan_names_grid(page({{kTitles, "a"}, {kTitles, "b", kTitles, kFooter}}), kTitles);
    // The count includes the titles cell that was collected as a grid cell, so counting does not
    // depend on whether collecting is under way.
    EXPECT_EQ(scan.titles_matched, 3);
    // Met while collecting, the second titles cell is a cell of the grid.
    EXPECT_EQ(scan.cells, (QStringList{"a", "b", kTitles}));
}

// The lengths pin the title and footer texts, so an edit to any of them fails here; the footer's
// length matches the 11-character window named in the last scan case.
TEST(GridTitles, HaveTheirLengths) {
    EXPECT_EQ(student_grid_titles().size(), 104);
    EXPECT_EQ(teacher_grid_titles().size(), 44);
    EXPECT_EQ(grid_footer().size(), 11);
}

// ---------------------------------------------------------------- writes

QStringList student(const QString& number, const QString& name, const QString& english,
                    const QString& system = QStringLiteral("انتظام"),
                    const QString& grade = QStringLiteral("الأول الابتدائي"),
                    const QString& fasel = QStringLiteral("1")) {
    // Builds one grid row of student cells in the order the writes read them: user name, Arabic
    // name, English name, number, system, grade, one fixed value, fasel, then two more fixed
    // values. The write test shows where they land: system goes to nzam behind the prefix, grade
    // to safe, the first fixed value to qesm and the next one after fasel to enrol_status.
    return {QStringLiteral("u") + number,
            name,
            english,
            number,
            system,
            grade,
            QStringLiteral("عام"),
            fasel,
            QStringLiteral("مستمر"),
            QStringLiteral("تم التدقيق")};
}

// Opens both databases for each test; folder is a member, so it is constructed before SetUp runs,
// and db and db2, declared after it, are destroyed before it.
class NameWrites : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = Database::open(data_folder::tevos_mdb());
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        db = *opened;
        auto opened2 = Database::open(data_folder::tevos2_mdb());
        ASSERT_TRUE(opened2.ok());
        db2 = *opened2;
    }

    // Runs a query and returns its rows; a failed query is recorded as a non-fatal failure with
    // its error text, and no rows are returned.
    QVector<QVariantList> rows(const std::shared_ptr<Database>& d, const QString& sql,
                               const QVariantList& params = {}) {
        auto r = d->query(sql, params);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.ok() ? *r : QVector<QVariantList>();
    }

    test::TempDataFolder folder;
    std::shared_ptr<Database> db;
    std::shared_ptr<Database> db2;
};

TEST_F(NameWrites, StudentsReplaceTheSchoolsRowsAndKeepOtherSchools) {
    // The last argument is stored as nm; 5 sorts this untouched row ahead of the written ones,
    // which start at 1001.
    test::add_student(QStringLiteral("مدرسة أخرى"), QStringLiteral("بعيد"), "9", "g", "1", 5);
    test::add_student(QStringLiteral("الفيصلية"), QStringLiteral("غادر"), "8", "g", "1", 7);
    // Stored with blanks around the name by an older version: the same school.
    test::add_student(QStringLiteral(" الفيصلية  "), QStringLiteral("غادر قديما"), "6", "g", "1",
                      4);
    // Taken over from another school when its number comes back in this grid.
    test::add_student(QStringLiteral("مدرسة أخرى"), QStringLiteral("منتقل"), "2", "g", "1", 6);
    // Adds a phone row for a student the write will remove, to show that writes leave the phone
    // table alone.
    ASSERT_TRUE(db->exec("INSERT INTO phone (number, gwal) VALUES ('8', '050')").ok());

    QStringList cells = student("1", QStringLiteral("محمد"), QStringLiteral("Mohammed"));
    cells += student("2", QStringLiteral("أحمد"), QString(), QStringLiteral("انتساب"));
    cells += student("3", QStringLiteral("عمر"), QStringLiteral("Omar"));
    // The school is passed with blanks around it. It matches both stored spellings after trimming
    // and is stored trimmed.
    auto written = write_students(db, cells, QStringLiteral(" الفيصلية "), QStringLiteral("A"));
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    // The result counts the rows written: the three grid rows.
    EXPECT_EQ(*written, 3);

    const auto got = rows(db,
                          "SELECT arbic_name, english_name, number, nzam, safe, qesm, fasel, "
                          "enrol_status, nm, school FROM student ORDER BY nm");
    // Four rows remain: the other school's one row plus the three written rows, so the two old
    // rows of this school are gone.
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0][2].toString(), "9");  // the other school's row, untouched
    EXPECT_EQ(got[0][9].toString(), QStringLiteral("مدرسة أخرى"));
    const QStringList first = {QStringLiteral("محمد"),
                               "Mohammed",
                               "1",
                               QStringLiteral("A انتظام"),
                               QStringLiteral("الأول الابتدائي"),
                               QStringLiteral("عام"),
                               "1",
                               QStringLiteral("مستمر")};
    for (int i = 0; i < first.size(); ++i) EXPECT_EQ(got[1][i].toString(), first[i]) << i;
    // nm is 1000 plus the row's position in the grid, counting from one: 1001, 1002, 1003.
    EXPECT_EQ(got[1][8].toInt(), 1001);
    EXPECT_EQ(got[1][9].toString(), QStringLiteral("الفيصلية"));  // trimmed
    EXPECT_EQ(got[2][2].toString(), "2");
    EXPECT_EQ(got[2][1].toString(), "");  // no English name: nothing shifted
    // nzam is the prefix, a space and the row's system cell.
    EXPECT_EQ(got[2][3].toString(), QStringLiteral("A انتساب"));
    EXPECT_EQ(got[2][8].toInt(), 1002);
    EXPECT_EQ(got[3][2].toString(), "3");
    EXPECT_EQ(got[3][8].toInt(), 1003);
    // Number 2 exists only once, because the grid's row replaced the other school's row rather
    // than adding a second one.
    EXPECT_EQ(rows(db, "SELECT count(*) FROM student WHERE number = '2'")[0][0].toInt(), 1);
    EXPECT_EQ(rows(db, "SELECT count(*) FROM phone WHERE number = '8'")[0][0].toInt(), 1);
}

TEST_F(NameWrites, TheSameNumberTwiceLeavesOneRowWithTheLaterValues) {
    QStringList cells = student("1", QStringLiteral("أول"), "A");
    cells += student("1", QStringLiteral("ثان"), "B", QStringLiteral("انتظام"),
                     QStringLiteral("الثاني الابتدائي"), "3");
    // Both rows carry number 1. The stored row has the second row's values and nm 1002, its grid
    // position, so the earlier row still used up a number.
    ASSERT_TRUE(write_students(db, cells, QStringLiteral("س"), QStringLiteral("B")).ok());
    const auto got = rows(db, "SELECT arbic_name, safe, fasel, nm FROM student");
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0][0].toString(), QStringLiteral("ثان"));
    EXPECT_EQ(got[0][2].toString(), "3");
    EXPECT_EQ(got[0][3].toInt(), 1002);
}

TEST_F(NameWrites, AShortLastRowStoresEmptyValuesAndEmptyRowsAreNoStudents) {
    QStringList cells = student("1", QStringLiteral("أول"), "A");
    cells += QStringList{"u2", QStringLiteral("ثان"), "", "2", QStringLiteral("انتظام")};
    QStringList empty_row;
    for (int i = 0; i < kStudentRowCells; ++i) empty_row << QString();
    // The all-empty row in front is not a student and takes no position, so the full row gets
    // 1001. Cells missing from the five-cell row are stored empty, so its safe is empty while its
    // number still reads 2.
    ASSERT_TRUE(write_students(db, empty_row + cells, "س", "A").ok());
    const auto got = rows(db, "SELECT number, safe, nm FROM student ORDER BY nm");
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0][2].toInt(), 1001);
    EXPECT_EQ(got[1][0].toString(), "2");
    EXPECT_EQ(got[1][1].toString(), "");
    EXPECT_EQ(got[1][2].toInt(), 1002);
}

TEST_F(NameWrites, AFailurePartWayLeavesTheOldRows) {
    test::add_student(QStringLiteral("س"), QStringLiteral("قديم"), "7", "g", "1", 1001);
    // The trigger aborts the insert of the second student, partway through the write.
    ASSERT_TRUE(db->exec("CREATE TRIGGER refuse BEFORE INSERT ON student WHEN "
                         "NEW.number = '2' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .ok());
    QStringList cells = student("1", "a", "a") + student("2", "b", "b");
    // The failed write leaves the school's old row and no new rows, so the removal and the inserts
    // are undone together.
    EXPECT_FALSE(write_students(db, cells, QStringLiteral("س"), "A").ok());
    const auto got = rows(db, "SELECT number FROM student");
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0][0].toString(), "7");
}

TEST_F(NameWrites, TeachersReplaceTheSchoolsRowsAndTakeOverByUserName) {
    // t9 and t7 belong to this school once trimmed and are removed; t1 and t8 belong to another
    // school.
    ASSERT_TRUE(db2->exec("INSERT INTO tech (sn, name, school) VALUES "
                          "('t1', 'old', 'other'), ('t9', 'gone', 'س'), ('t8', "
                          "'kept', 'other'), ('t7', 'gone too', '  س ')")
                    .ok());
    // The cells form two rows of seven. The second row has blank and empty cells after its name
    // and is still written.
    const QStringList cells = {"t1",
                               QStringLiteral("سعد"),
                               "050",
                               "على رأس العمل",
                               "معلم",
                               "الرياضيات",
                               "رياضيات",
                               "t2",
                               QStringLiteral("خالد"),
                               " ",
                               "",
                               "",
                               "",
                               ""};
    // The school is passed with a trailing blank and stored trimmed.
    auto written = write_teachers(db2, cells, QStringLiteral("س "));
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    EXPECT_EQ(*written, 2);
    const auto got = rows(db2, "SELECT sn, name, gwall, \"التخصص\", school FROM tech ORDER BY sn");
    ASSERT_EQ(got.size(), 3);
    // t1 is taken over by user name: its row now holds the grid's name and this school instead of
    // the other school.
    EXPECT_EQ(got[0][0].toString(), "t1");
    EXPECT_EQ(got[0][1].toString(), QStringLiteral("سعد"));
    // The quoted column takes each row's seventh cell, not the sixth.
    EXPECT_EQ(got[0][3].toString(), QStringLiteral("رياضيات"));
    EXPECT_EQ(got[0][4].toString(), QStringLiteral("س"));
    EXPECT_EQ(got[1][0].toString(), "t2");
    // t8 of the other school stays, while t9 and t7 are gone.
    EXPECT_EQ(got[2][0].toString(), "t8");
}

TEST_F(NameWrites, RemoveAllEmptiesOneTableOfEverySchool) {
    test::add_student("a", "n1", "1", "g", "1", 1);
    test::add_student("b", "n2", "2", "g", "1", 2);
    ASSERT_TRUE(db->exec("INSERT INTO phone (number) VALUES ('1')").ok());
    // remove_all_rows empties the named table for every school at once; the phone count shows that
    // no other table is touched.
    ASSERT_TRUE(remove_all_rows(*db, "student").ok());
    EXPECT_EQ(rows(db, "SELECT count(*) FROM student")[0][0].toInt(), 0);
    EXPECT_EQ(rows(db, "SELECT count(*) FROM phone")[0][0].toInt(), 1);
}

TEST_F(NameWrites, ChooserNamesAreTheCurrentSchoolsInArabicOrder) {
    test::add_student(QStringLiteral("الفيصلية"), QStringLiteral("يوسف"), "1", "g", "1", 1);
    test::add_student(QStringLiteral(" الفيصلية "), QStringLiteral("أحمد"), "2", "g", "1", 2);
    test::add_student(QStringLiteral("أخرى"), QStringLiteral("باسم"), "3", "g", "1", 3);
    // The school argument carries blanks and matches both stored spellings after trimming; the
    // other school's name is left out.
    auto names = school_names(db, "student", "arbic_name", QStringLiteral("  الفيصلية "));
    ASSERT_TRUE(names.ok());
    // The names are sorted by name, not by nm.
    EXPECT_EQ(*names, (QStringList{QStringLiteral("أحمد"), QStringLiteral("يوسف")}));
}

// ---------------------------------------------------------------- profile
// labels

TEST(ProfileLabels, ShortLabelAndItem) {
    // short_profile_label drops the label's first 13 characters and its last one, as this label
    // and the 14-character one below show.
    const QString label = QStringLiteral("مدير المدرسة ابتدائية الفيصلية .");
    // is_director_label tells one label prefix from the other.
    EXPECT_TRUE(is_director_label(label));
    EXPECT_FALSE(is_director_label(QStringLiteral("وكيل المدرسة ابتدائية الفيصلية .")));
    EXPECT_EQ(short_profile_label(label), QStringLiteral("ابتدائية الفيصلية "));
    // profile_item joins the number and the short label with a spaced dash.
    EXPECT_EQ(profile_item(2, short_profile_label(label)),
              QStringLiteral("2 - ابتدائية الفيصلية "));
    // Exactly 14 characters: empty, which every item ends with.
    EXPECT_EQ(short_profile_label(QStringLiteral("مدير المدرسة X")), QString());
    // Too short to cut: listed whole.
    EXPECT_EQ(short_profile_label(QStringLiteral("مدير")), QStringLiteral("مدير"));
}

}  // namespace
}  // namespace tawlex

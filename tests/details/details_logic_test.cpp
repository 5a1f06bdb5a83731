// The detail imports without a browser: the qualifications grid and label
// scans, the rows written to phone, info and moh, the salary scale, the run
// sets, and the values the export sends.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "portal/details/detail_import.h"
#include "portal/details/phone_export.h"
#include "portal/details/qualifications.h"
#include "portal/details/student_details.h"
#include "portal/details/teacher_details.h"
#include "tests/portal/page_scan_builder.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

namespace tawlex {
namespace {

using test::page;

// Sixteen cells of one qualification, the first ten marked with `tag`.
QStringList qualification(const QString& tag) {
    QStringList cells;
    // Cell text tag-i lets a test see which column of which qualification landed where.
    for (int i = 0; i < 16; ++i) cells.append(QStringLiteral("%1-%2").arg(tag).arg(i));
    return cells;
}

// The footer ends the scan, and the no-data cell before the header stops it with nothing found.
const QString kHeader = qualifications_header();
const QString kFooter = QStringLiteral("عدد السجلات الكلي : 2");
const QString kNoData = QStringLiteral("لايوجد بيانات");

// ------------------------------------------------------- qualifications scan

TEST(QualificationsScan, HeaderIsTheGridsRunTogetherTitles) { EXPECT_EQ(kHeader.size(), 147); }

// tables holds the page's tables of cells. cells and header_found are what the scan must return.
struct GridCase {
    const char* what;
    std::vector<QStringList> tables;
    QStringList cells;
    bool header_found;
};

class QualificationsGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(QualificationsGrid, CollectsTheCellsBetweenHeaderAndFooter) {
    const GridCase& c = GetParam();
    // page() builds a scannable page out of the tables of cell texts.
    const QualificationsScan scan = scan_qualifications_grid(page(c.tables));
    EXPECT_EQ(scan.cells, c.cells) << c.what;
    EXPECT_EQ(scan.header_found, c.header_found) << c.what;
}

// Each case is named by its index because the descriptions contain blanks, which gtest does not
// allow in test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, QualificationsGrid,
    ::testing::Values(
        GridCase{"two qualifications",
                 {QStringList{"menu"}, QStringList{kHeader} + qualification("a") +
                                           qualification("b") + QStringList{kFooter, "after"}},
                 qualification("a") + qualification("b"),
                 true},
        GridCase{"no-data cell before the header ends the scan",
                 {QStringList{kNoData}, QStringList{kHeader, "x", kFooter}},
                 {},
                 false},
        GridCase{"header with blanks and a line break around it",
                 {QStringList{"  " + kHeader.left(60) + "\r\n" + kHeader.mid(60) + " \r\n", "", "v",
                              kFooter}},
                 {"", "v"},
                 true},
        GridCase{"collecting stops at the next table",
                 {QStringList{kHeader, "a"}, QStringList{"other", kFooter}},
                 {"a"},
                 true},
        GridCase{"no header, no cells", {QStringList{"a", "b", kFooter}}, {}, false}),
    [](const auto& info) { return std::to_string(info.index); });

// The trace callback sees every cell in page order, from the first table through the footer, and
// nothing after the footer.
TEST(QualificationsScan, TraceSeesEveryCellUpToTheEnd) {
    QStringList traced;
    scan_qualifications_grid(page({QStringList{"menu"}, QStringList{kHeader, "a", kFooter, "z"}}),
                             [&](const QString& cell) { traced.append(cell); });
    EXPECT_EQ(traced, (QStringList{"menu", kHeader, "a", kFooter}));
}

// One write for the page leaves the trace as the keys written one by one did,
// over an older trace too, and a cell the code page cannot hold costs only its
// own key.
TEST(QualificationsScan, ThePagesTraceIsTheSameAsKeyByKey) {
    // The old trace holds keys [2] and [9] in the mac section plus another section. Fewer cells
    // than the old keys must leave the higher old keys in place in both files.
    QTemporaryDir dir;
    const QString old_trace =
        QStringLiteral("[mac]\r\n[2]=older\r\n[9]=kept\r\n[other]\r\nx=1\r\n");
    const struct {
        const char* what;
        QStringList cells;
        bool header_found;
    } cases[] = {
        {"cells and header", {"menu", kHeader, " a ", "line\r\nbreak", kFooter}, true},
        {"header only", {}, true},
        {"a cell outside the code page", {"menu", QStringLiteral("\U0001F600"), "b"}, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString one_by_one = dir.filePath("one_by_one.ini");
        const QString at_once = dir.filePath("at_once.ini");
        for (const QString& file : {one_by_one, at_once}) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(old_trace.toLatin1());
        }
        // Keys are 1-based: the first cell goes to [1], and the header, when found, goes to [dos].
        for (int i = 0; i < c.cells.size(); ++i)
            write_ini_key(one_by_one, "mac", QStringLiteral("[%1]").arg(i + 1), c.cells[i]);
        if (c.header_found) write_ini_key(one_by_one, "mac", "[dos]", kHeader);
        write_qualifications_trace(at_once, c.cells, c.header_found);
        QFile a(one_by_one), b(at_once);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(b.readAll(), a.readAll());
    }
}

// Each group of 16 cells yields one row made of its first ten cells.
TEST(QualificationRows, FirstTenCellsOfEverySixteen) {
    const auto rows = qualification_rows(qualification("a") + qualification("b"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], qualification("a").mid(0, 10));
    EXPECT_EQ(rows[1], qualification("b").mid(0, 10));
}

TEST(QualificationRows, ShortLastGroupLeavesItsMissingColumnsEmpty) {
    // A short last group still makes a row, padded with empty cells to ten. An empty input makes
    // no rows.
    const auto rows = qualification_rows(qualification("a") + QStringList{"x", "", "y"});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1], (QStringList{"x", "", "y", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(qualification_rows({}).isEmpty());
}

// ---------------------------------------------------------------- label scan

TEST(ScanLabelValue, TakesTheCellAfterTheColonThatFollowsTheLabel) {
    const QString label = QStringLiteral("رقم الهوية");
    // Without the label, no value is found. A colon that comes before the label does not count.
    EXPECT_EQ(scan_label_value(page({{"الاسم", ":", "سعد"}})), std::nullopt);
    EXPECT_EQ(scan_label_value(page({{":", "x", label, "y", ":", "1012345678"}})),
              std::optional<QString>("1012345678"));
    // The marks carry from table to table, and the last pattern stands.
    EXPECT_EQ(scan_label_value(page({{label}, {":", "111"}, {label, ":", "222", ":", "333"}})),
              std::optional<QString>("222"));
}

// The portal marks a drop-down with no choice by its placeholder entry: each of its
// marks on its own is enough, and a real choice is never taken for it.
TEST(NoChoiceOption, ThePlaceholderByValueOrText) {
    const struct {
        const char* value;
        const char* text;
        bool no_choice;
    } cases[] = {
        {"-99", "-- اختر --", true}, {"-99", "-- غير محدد --", true}, {"", "كل الجنسيات", true},
        {"7", " -- اختر -- ", true}, {"1", "السعودية", false},        {"0", "0", false},
        {"-9", "اختر", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_no_choice_option(QString::fromUtf8(c.value), QString::fromUtf8(c.text)),
                  c.no_choice)
            << c.value << " " << c.text;
    }
}

TEST(YmdFromInput, ReordersTheInputByPosition) {
    // Characters are moved by position from dd/mm/yyyy to yyyy/mm/dd. An empty input gives an
    // empty output.
    EXPECT_EQ(ymd_from_input("05/09/1430"), "1430/09/05");
    EXPECT_EQ(ymd_from_input(""), "");
}

// ------------------------------------------------------------------ database

class DetailRows : public ::testing::Test {
protected:
    void SetUp() override {
        auto a = Database::open(data_folder::tevos_mdb());
        auto b = Database::open(data_folder::tevos2_mdb());
        ASSERT_TRUE(a.ok() && b.ok());
        tevos = *a;
        tevos2 = *b;
    }
    // On a failed query this records a non-fatal failure and returns no rows, so a later size
    // check fails instead of reading a bad result.
    QVector<QVariantList> rows(Database& db, const QString& sql) {
        auto r = db.query(sql);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.ok() ? *r : QVector<QVariantList>();
    }
    void exec(Database& db, const QString& sql, const QVariantList& params = {}) {
        const Status s = db.exec(sql, params);
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }
    test::TempDataFolder folder;
    std::shared_ptr<Database> tevos, tevos2;
};

TEST_F(DetailRows, PhoneRowKeepsOnlyWholeDatesAndNonEmptyBoxes) {
    exec(*tevos, "INSERT INTO phone (number, gwal, Change) VALUES ('11', '0500', 1)");
    StudentStaging staging;
    staging[StudentStaging::Nationality] = "مصر";
    staging[StudentStaging::ResidenceDay] = "05";
    staging[StudentStaging::ResidenceMonth] = "";  // a date with a part missing
    staging[StudentStaging::ResidenceYear] = "1446";
    staging[StudentStaging::BirthDay] = "07";
    staging[StudentStaging::BirthMonth] = "03";
    staging[StudentStaging::BirthYear] = "1428";
    staging[StudentStaging::Telephone1] = "0114";
    staging[StudentStaging::Mobile] = "0555";
    // The residence date lacks its month, so all three of its parts are stored as NULL. The empty
    // boxes and the Change mark come out NULL as well.
    ASSERT_TRUE(replace_phone_row(*tevos, "11", staging).ok());
    const auto r = rows(*tevos,
                        "SELECT number, ginseah, fd, fm, fy, sd, sm, sy, phone1, phone2, gwal, "
                        "relative_name, Change FROM phone");
    ASSERT_EQ(r.size(), 1);  // the edited row was replaced, mark and all
    EXPECT_EQ(r[0][0].toString(), "11");
    EXPECT_EQ(r[0][1].toString(), "مصر");
    for (int i : {2, 3, 4, 9, 11, 12}) EXPECT_TRUE(r[0][i].isNull()) << i;
    EXPECT_EQ(r[0][5].toString(), "07");
    EXPECT_EQ(r[0][6].toString(), "03");
    EXPECT_EQ(r[0][7].toString(), "1428");
    EXPECT_EQ(r[0][8].toString(), "0114");
    EXPECT_EQ(r[0][10].toString(), "0555");
}

TEST_F(DetailRows, FailedPhoneWriteKeepsTheOldRow) {
    exec(*tevos, "INSERT INTO phone (number, gwal) VALUES ('11', '0500')");
    // The trigger refuses every insert into phone. The old row must survive, so its delete is
    // undone together with the refused insert.
    exec(*tevos,
         "CREATE TRIGGER refuse BEFORE INSERT ON phone BEGIN SELECT RAISE(ABORT, 'full'); END");
    EXPECT_FALSE(replace_phone_row(*tevos, "11", StudentStaging()).ok());
    EXPECT_EQ(rows(*tevos, "SELECT gwal FROM phone WHERE number = '11'").size(), 1);
}

TEST_F(DetailRows, StudentRunSets) {
    test::add_student(" مدرسة ", "أ", "1", "g", "1", 1001);
    test::add_student(" مدرسة ", "ب", "2", "g", "1", 1002);
    test::add_student("مدرسة", "ج", "3", "g", "1", 1003);
    test::add_student("أخرى", "د", "4", "g", "1", 1004);
    // Students 1 and 3 already have phone rows, which leaves 2 as the only one of the school still
    // to pull. Student 4 belongs to another school.
    exec(*tevos, "INSERT INTO phone (number) VALUES ('1'), ('3'), ('4')");
    const auto numbers = [](const Result<QVector<StudentRow>>& r) {
        QStringList out;
        for (const StudentRow& s : *r) out.append(s.number);
        return out;
    };
    // Rows an older version stored with blanks around the school's name are the
    // school's too, in both runs: the "No" run of those not pulled yet included.
    EXPECT_EQ(numbers(school_students(*tevos, "مدرسة")), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(numbers(students_without_phone(*tevos, "مدرسة")), QStringList{"2"});
    auto found = find_student_by_name(*tevos, "ج");
    ASSERT_TRUE(found.ok() && found->has_value());
    EXPECT_EQ((*found)->number, "3");
    EXPECT_FALSE(find_student_by_name(*tevos, "x")->has_value());
}

TEST_F(DetailRows, TeacherRowsByPositionWithQualificationsAndSalary) {
    exec(*tevos2, "INSERT INTO info (sn, \"الاسم\") VALUES ('t1', 'old')");
    exec(*tevos2, "INSERT INTO moh (sn, \"المؤهل\") VALUES ('t1', 'old')");
    // The two scale rows share the same three keys. The figures stored are the first row's.
    exec(*tevos2,
         "INSERT INTO SOLLAM VALUES (2, 3, 5, '9000', '800', '9800', '900', '8900'),"
         " (2, 3, 5, '1', '1', '1', '1', '1')");
    TeacherStaging staging;
    for (int k = 0; k < kTeacherBoxes; ++k) staging.Text66[k] = QStringLiteral("b%1").arg(k);
    // The empty residence expiry box is stored as NULL, not as an empty text.
    staging.Text66[19].clear();  // a Saudi's residence expiry is left empty
    staging.sefah = "2";
    staging.martaba = "3";
    staging.daragah = "5";
    ASSERT_TRUE(
        replace_teacher_rows(*tevos2, "t1", staging, qualification("a") + qualification("b")).ok());
    // Column 0 of info is sn, columns 1 to kTeacherBoxes are the boxes, and columns 29 to 33 hold
    // the salary figures.
    const auto info = rows(*tevos2, "SELECT * FROM info");
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0][0].toString(), "t1");
    for (int k = 0; k < kTeacherBoxes; ++k) {
        if (k == 19)
            EXPECT_TRUE(info[0][k + 1].isNull());
        else
            EXPECT_EQ(info[0][k + 1].toString(), QStringLiteral("b%1").arg(k)) << k;
    }
    // The first scale row with the three keys, as stored.
    EXPECT_EQ(info[0][29].toString(), "9000");
    EXPECT_EQ(info[0][33].toString(), "8900");
    const auto moh = rows(*tevos2, "SELECT * FROM moh ORDER BY rowid");
    ASSERT_EQ(moh.size(), 2);
    EXPECT_EQ(moh[1][0].toString(), "t1");
    // The old moh row is replaced by one row per qualification. Each row holds the first ten cells
    // of its group, in order of insertion.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(moh[1][i + 1].toString(), QStringLiteral("b-%1").arg(i));
}

TEST_F(DetailRows, FailedTeacherWriteKeepsTheOldRows) {
    exec(*tevos2, "INSERT INTO info (sn) VALUES ('t1')");
    exec(*tevos2, "INSERT INTO moh (sn) VALUES ('t1')");
    // The refused info insert must leave both info and moh with their old rows, so the two tables
    // are replaced together or not at all.
    exec(*tevos2,
         "CREATE TRIGGER refuse BEFORE INSERT ON info BEGIN SELECT RAISE(ABORT, 'x'); END");
    EXPECT_FALSE(replace_teacher_rows(*tevos2, "t1", TeacherStaging(), qualification("a")).ok());
    EXPECT_EQ(rows(*tevos2, "SELECT * FROM info").size(), 1);
    EXPECT_EQ(rows(*tevos2, "SELECT * FROM moh").size(), 1);
}

struct SalaryCase {
    const char* sefah;
    const char* martaba;
    const char* daragah;
    bool found;
};

class SalaryScale : public DetailRows, public ::testing::WithParamInterface<SalaryCase> {};

TEST_P(SalaryScale, LooksUpOnlyWithThreeNumericKeys) {
    // A row keyed by -99 exists, so a -99 key that matched it would show up as found.
    exec(*tevos2,
         "INSERT INTO SOLLAM VALUES (-99, 3, 5, '1', '2', '3', '4', '5'),"
         " (2, 3, 5, '9000', '800', '9800', '900', '8900')");
    const SalaryCase& c = GetParam();
    auto figures = lookup_salary_scale(*tevos2, c.sefah, c.martaba, c.daragah);
    // A lookup with unusable keys still succeeds, just with no figures.
    ASSERT_TRUE(figures.ok()) << figures.error().toStdString();
    ASSERT_EQ(figures->has_value(), c.found) << c.sefah << " " << c.martaba << " " << c.daragah;
    if (c.found) EXPECT_EQ((**figures).rateb.toString(), "9000");
}

INSTANTIATE_TEST_SUITE_P(Cases, SalaryScale,
                         ::testing::Values(SalaryCase{"2", "3", "5", true},
                                           SalaryCase{"-99", "3", "5", false},
                                           SalaryCase{"2", "-99", "5", false},
                                           SalaryCase{"2", "3", "-- غير محدد --", false},
                                           SalaryCase{"2", "3", "خامسة", false},
                                           SalaryCase{"2", "4", "5", false}));

TEST_F(DetailRows, TeacherRunSets) {
    exec(*tevos2,
         "INSERT INTO tech (sn, name, school) VALUES ('t1', 'أ', ' م '), ('t2', 'ب', ' م '),"
         " ('t3', 'ج', 'أخرى')");
    // t2 is the only teacher of the school with no moh row. t3 lacks none and belongs to another
    // school, and the info rows do not change the result.
    exec(*tevos2, "INSERT INTO moh (sn) VALUES ('t1'), ('t3')");
    exec(*tevos2, "INSERT INTO info (sn) VALUES ('t1'), ('t2'), ('t3')");
    // Stored with blanks by an older version, looked up by the trimmed current school.
    auto pending = teachers_without_qualifications(*tevos2, "م");
    ASSERT_TRUE(pending.ok());
    ASSERT_EQ(pending->size(), 1);
    EXPECT_EQ(pending->first().sn, "t2");
}

// -------------------------------------------------------------------- export

TEST_F(DetailRows, MarkedEditsOfEverySchool) {
    test::add_student("م", "أ", "1", "g", "1", 1001);
    test::add_student("أخرى", "ب", "2", "g", "1", 1002);
    test::add_student("م", "ج", "3", "g", "1", 1003);
    // The marked rows of both schools count. Row 3, with Change 0, is left out.
    exec(*tevos,
         "INSERT INTO phone (number, gwal, fd, fm, fy, ginseah, Change) VALUES "
         "('1', '0501', NULL, NULL, NULL, 'السعودية', 1),"
         "('2', '0502', '5', '3', '1446', 'مصر', 1),"
         "('3', '0503', NULL, NULL, NULL, 'السعودية', 0)");
    auto edits = marked_phone_edits(*tevos);
    ASSERT_TRUE(edits.ok()) << edits.error().toStdString();
    ASSERT_EQ(edits->size(), 2);
    EXPECT_EQ(edits->at(1).number, "2");
    EXPECT_EQ(edits->at(1).fy, "1446");
    // Clearing the mark by the row's phone_rowid drops it from the next list.
    ASSERT_TRUE(clear_change_mark(*tevos, edits->at(1).phone_rowid).ok());
    EXPECT_EQ(marked_phone_edits(*tevos)->size(), 1);
}

TEST(ExportValues, MobileIsSentAsItsNumber) {
    // Blanks are trimmed and the leading zero dropped. A value with a non-digit, or an empty
    // value, is not sent.
    EXPECT_EQ(mobile_for_portal("0501234567"), std::optional<QString>("501234567"));
    EXPECT_EQ(mobile_for_portal(" 0551 "), std::optional<QString>("551"));
    EXPECT_EQ(mobile_for_portal("05-51"), std::nullopt);
    EXPECT_EQ(mobile_for_portal(""), std::nullopt);
}

TEST(ExportValues, ExpiryIsConvertedByTheYearTable) {
    test::ensure_app();
    EXPECT_EQ(gregorian_expiry_text("5", "3", "1446"), std::optional<QString>("08/09/2024"));
    test::ScriptedDialogs dialogs;
    dialogs.expect_message(Answer::Ok);  // the date box's warning
    // Month 13 is no date: the conversion raises one warning and gives no text.
    EXPECT_EQ(gregorian_expiry_text("31", "13", "1446"), std::nullopt);
}

TEST(BulkProgress, DoneTotalAndRemaining) {
    // The third argument chooses the student or the teacher word. The remaining count is total
    // minus done, so 3 − 1 = 2.
    EXPECT_EQ(bulk_progress_text(4, 4, false),
              QStringLiteral("اكتمل سحب   4 معلم من 4  ويتبقى  0  معلم  "));
    EXPECT_EQ(bulk_progress_text(1, 3, true),
              QStringLiteral("اكتمل سحب   1 طلاب من 3  ويتبقى  2  طلاب  "));
}

}  // namespace
}  // namespace tawlex

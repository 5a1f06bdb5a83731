// The skills database: creation for a new installation, grade and subject
// reading, the report input, the pause before a run, and the shipped sheet.
#include "printing/evaluation/skills_database.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/data_folder.h"
#include "platform/report/report_control.h"
#include "platform/report/report_layout.h"
#include "tests/support/test_env.h"

namespace tawlex::evaluation {
namespace {

TEST(MharahCreation, MakesTheTablesWithSamplesAndNeverReplacesAFile) {
    test::TempDataFolder folder(false);
    // Creation starts from an absent file; afterwards the sample data must carry the whole path
    // from grade to report rows.
    ASSERT_FALSE(QFileInfo::exists(mharah_path()));
    ASSERT_TRUE(ensure_mharah_database().ok());

    auto db = open_mharah();
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    EXPECT_EQ(*(*db)->table_columns("max"),
              QStringList({"safname", "madname", "mhname", "mhmust", "mhnum", "mhtype_name"}));
    auto grades = read_grade_names(**db);
    ASSERT_TRUE(grades.ok());
    ASSERT_FALSE(offered_grades(*grades).isEmpty());
    // The first offered grade's number feeds read_subjects, and its first subject feeds
    // fill_report_input, which returns the number of rows written.
    const int first = grade_number(*grades, offered_grades(*grades).first()).value();
    auto subjects = read_subjects(**db, first);
    ASSERT_TRUE(subjects.ok());
    ASSERT_FALSE(subjects->isEmpty());
    auto rows = fill_report_input(**db, first, subjects->first().number, "g", "s");
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    EXPECT_GT(*rows, 0);
    // No *.tmp file may be left beside the created database.
    EXPECT_TRUE(
        QDir(QFileInfo(mharah_path()).absolutePath()).entryList({"*.tmp"}, QDir::Files).isEmpty());

    // The school's own file stays as it is.
    db->reset();
    QFile::remove(mharah_path());
    QFile own(mharah_path());
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("the school's own skills");
    own.close();
    // ensure succeeds on an existing file without touching it, even one that is not a database.
    ASSERT_TRUE(ensure_mharah_database().ok());
    QFile again(mharah_path());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("the school's own skills"));
}

TEST(MharahCreation, MissingFileIsAFailureNamingIt) {
    test::TempDataFolder folder(false);
    auto db = open_mharah();
    ASSERT_FALSE(db.ok());
    // The error names the file so that the message shown can point to it.
    EXPECT_TRUE(db.error().contains("mharah.mdb"));
}

// A skills database with hand-made rows.
class SkillsFile : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(folder.root()).mkpath("dox");
        auto opened = Database::open(folder.root() + "/dox/mharah.mdb", true);
        ASSERT_TRUE(opened.ok());
        db = *opened;
        // Columns declared without a type keep each value as it was bound, so text numbers stay
        // text and the readers must convert them.
        for (const char* sql :
             {"CREATE TABLE st_sofoof (alsaf, fsolcount, safname)",
              "CREATE TABLE mw_mawaddata (alsaf, madnum, madname)",
              "CREATE TABLE mad_mhar (alsaf, madnum, MahType, mhname, mhmust, mhnum)",
              "CREATE TABLE \"max\" (safname, madname, mhname, mhmust, mhnum, mhtype_name)"}) {
            ASSERT_TRUE(db->exec(sql).ok()) << sql;
        }
    }
    void grade(const QVariant& number, const QVariant& classes, const QString& name) {
        ASSERT_TRUE(
            db->exec("INSERT INTO st_sofoof VALUES (?, ?, ?)", {number, classes, name}).ok());
    }
    void subject(int grade_no, const QVariant& number, const QString& name) {
        ASSERT_TRUE(
            db->exec("INSERT INTO mw_mawaddata VALUES (?, ?, ?)", {grade_no, number, name}).ok());
    }
    void skill(int grade_no, int subject_no, const QString& name, const QVariant& must,
               const QVariant& number) {
        // MahType is fixed at 1 for every skill inserted here.
        ASSERT_TRUE(db->exec("INSERT INTO mad_mhar VALUES (?, ?, 1, ?, ?, ?)",
                             {grade_no, subject_no, name, must, number})
                        .ok());
    }
    QVector<QVariantList> max_rows() {
        auto rows = db->query("SELECT * FROM \"max\" ORDER BY rowid");
        EXPECT_TRUE(rows.ok());
        return rows.ok() ? *rows : QVector<QVariantList>{};
    }

    test::TempDataFolder folder{false};
    std::shared_ptr<Database> db;
};

TEST_F(SkillsFile, GradesOfferedAreNamedInUseAndInRangeInNumberOrder) {
    // Covers each exclusion: a grade with no classes, the numbers 0 and 51, and numbers stored as
    // text that still count. Offered names come out trimmed and sorted by number.
    grade(3, 2, "  الثالث  ");
    grade(1, 1, "الأول");
    grade(2, 0, "الثاني");  // no classes: not offered
    grade(51, 1, "خارج");   // beyond the numbers offered
    grade(0, 1, "صفر");
    grade("4", "1", "الرابع");  // numbers stored as text
    auto names = read_grade_names(*db);
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(offered_grades(*names), QStringList({"الأول", "الثالث", "الرابع"}));
    // The lookup trims the name as well, and a grade that is not offered has no number.
    EXPECT_EQ(grade_number(*names, " الثالث "), 3);
    EXPECT_EQ(grade_number(*names, "الثاني"), std::nullopt);
    EXPECT_EQ(grade_number(*names, "خارج"), std::nullopt);
}

TEST_F(SkillsFile, ASharedGradeNameMeansTheHigherNumber) {
    grade(7, 1, "مشترك");
    grade(2, 1, "مشترك");
    auto names = read_grade_names(*db);
    ASSERT_TRUE(names.ok());
    // Both entries are listed, and the name resolves to the higher number whatever the insertion
    // order.
    EXPECT_EQ(offered_grades(*names), QStringList({"مشترك", "مشترك"}));
    EXPECT_EQ(grade_number(*names, "مشترك"), 7);
}

TEST_F(SkillsFile, SubjectsOfAGradeInTableOrderByPosition) {
    subject(1, 5, "الرياضيات");
    subject(2, 1, "العلوم");
    subject(1, "2", "لغتي");
    // Only grade 1's subjects, in insertion order instead of number order; the text number "2"
    // reads as 2.
    auto subjects = read_subjects(*db, 1);
    ASSERT_TRUE(subjects.ok());
    ASSERT_EQ(subjects->size(), 2);
    EXPECT_EQ((*subjects)[0].number, 5);
    EXPECT_EQ((*subjects)[0].name, "الرياضيات");
    EXPECT_EQ((*subjects)[1].number, 2);
    EXPECT_EQ((*subjects)[1].name, "لغتي");
}

TEST_F(SkillsFile, ReportInputHoldsOnlyTheChosenSubjectsSkillsEveryTime) {
    skill(1, 2, "يقرأ", "أساسية", 1);
    skill(1, 3, "مادة أخرى", "x", 9);
    skill(2, 2, "صف آخر", "x", 9);
    // A must value of 4 goes in as an integer and comes back unconverted.
    skill(1, 2, "يكتب", 4, 2);
    // Two rebuilds in a row must give the same two rows: only the skills of grade 1, subject 2, in
    // table order, with mhtype_name null.
    for (int print = 0; print < 2; ++print) {
        auto n = fill_report_input(*db, 1, 2, "الأول", "لغتي");
        ASSERT_TRUE(n.ok()) << n.error().toStdString();
        EXPECT_EQ(*n, 2);
        const auto rows = max_rows();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0], QVariantList({"الأول", "لغتي", "يقرأ", "أساسية", 1, QVariant()}));
        EXPECT_EQ(rows[1], QVariantList({"الأول", "لغتي", "يكتب", 4, 2, QVariant()}));
    }
}

TEST_F(SkillsFile, AQuoteInATextIsStoredAsItIs) {
    skill(1, 1, "it's", "o'k", 1);
    // Names containing single quotes reach the table unchanged.
    ASSERT_TRUE(fill_report_input(*db, 1, 1, "g'1", "s'1").ok());
    EXPECT_EQ(max_rows().value(0), QVariantList({"g'1", "s'1", "it's", "o'k", 1, QVariant()}));
}

TEST_F(SkillsFile, AFailedRebuildKeepsTheEarlierRows) {
    skill(1, 1, "يقرأ", "أساسية", 1);
    ASSERT_TRUE(fill_report_input(*db, 1, 1, "g", "s").ok());
    // A trigger makes the insert fail half way.
    ASSERT_TRUE(db->exec("CREATE TRIGGER no_more BEFORE INSERT ON \"max\" "
                         "BEGIN SELECT RAISE(ABORT, 'full'); END")
                    .ok());
    // The failed rebuild must not leave the table emptied; the rows of the earlier fill stay.
    EXPECT_FALSE(fill_report_input(*db, 1, 1, "g2", "s2").ok());
    ASSERT_EQ(max_rows().size(), 1);
    EXPECT_EQ(max_rows()[0][0], "g");
}

TEST_F(SkillsFile, MissingTablesAreFailuresNotCrashes) {
    ASSERT_TRUE(db->exec("DROP TABLE \"max\"").ok());
    ASSERT_TRUE(db->exec("DROP TABLE mw_mawaddata").ok());
    // Missing tables give error results from both the rebuild and the subject reader.
    EXPECT_FALSE(fill_report_input(*db, 1, 1, "g", "s").ok());
    EXPECT_FALSE(read_subjects(*db, 1).ok());
}

TEST(NumericValue, LeadingNumberOfStoredValues) {
    // Leading integers expected: a double truncates, leading blanks are skipped, a sign is kept,
    // and text with no leading digits, a null or an empty string gives 0.
    const std::pair<QVariant, qint64> cases[] = {
        {QVariant(7), 7},     {QVariant(3.9), 3},   {QVariant("12"), 12}, {QVariant(" 5a"), 5},
        {QVariant("-4"), -4}, {QVariant("abc"), 0}, {QVariant(), 0},      {QVariant(""), 0},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(numeric_value(value), expected) << value.toString().toStdString();
    }
}

TEST(WaitElapsed, EndsAfterTheTimeAlsoAcrossMidnight) {
    // Milliseconds of a clock that passes midnight during the wait.
    const qint64 before_midnight =
        QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59, 800)).toMSecsSinceEpoch();
    qint64 now = before_midnight;
    int pumps = 0;
    // wait_elapsed keeps calling the pump until the clock reads 500 ms past its first reading;
    // each pump adds 50, so the tenth pump reaches exactly 500.
    wait_elapsed(
        500, [&] { return now; },
        [&] {
            now += 50;
            // Caps the pumps so that a wait which never ends fails the test.
            ASSERT_LT(++pumps, 100);
        });
    EXPECT_EQ(now - before_midnight, 500);
    EXPECT_EQ(pumps, 10);

    // A clock set back during the wait does not prolong it.
    now = 1000;
    pumps = 0;
    wait_elapsed(
        500, [&] { return now; }, [&] { now = ++pumps == 1 ? 10 : now + 1; });
    EXPECT_EQ(pumps, 1);
}

TEST(ShippedSheet, PrintsTheSkillsOfTheCreatedDatabase) {
    test::TempDataFolder folder(false);
    // Seeding puts the shipped sheet at report_path before the skills database is created.
    ASSERT_TRUE(data_folder::ensure_seeded());
    ASSERT_TRUE(QFileInfo(report_path()).isFile());
    ASSERT_TRUE(ensure_mharah_database().ok());
    {
        // The inner scope closes the connection before the sheet is rendered.
        auto db = open_mharah();
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(fill_report_input(**db, 1, 2, "الأول الابتدائي", "لغتي").ok());
    }
    report::ReportRun run;
    run.report_file = report_path();
    // A run with only the sheet file set is rendered in memory, and the texts of the first page
    // are searched.
    auto rendered = report::render_report(run);
    ASSERT_TRUE(rendered.ok()) << rendered.error().toStdString();
    ASSERT_FALSE(rendered->pages.empty());
    QStringList texts;
    for (const auto& item : rendered->pages.front().items) texts << item.text;
    const QString all = texts.join('\n');
    // A skill from the sample data and the grade and subject names passed to fill_report_input
    // must all appear on the page.
    EXPECT_TRUE(all.contains("يقرأ النص قراءة جهرية سليمة"));
    EXPECT_TRUE(all.contains("لغتي"));
    EXPECT_TRUE(all.contains("الأول الابتدائي"));
}

}  // namespace
}  // namespace tawlex::evaluation

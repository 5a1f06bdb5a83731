/*
 * Tests the Word list export in two layers: the helpers that rewrite year-first dates, read a
 * rows-per-sheet count and build the column catalogue, and then whole documents built from the
 * test databases' student and info tables. The fixture seeds the data folder in SetUp and inserts
 * rows through tevos2(). Its build() runs build_word_list over a rowid-ordered RecordSet, packages
 * the result with to_docx and keeps the zip bytes in m_zip. It then parses word/document.xml into
 * a DocxBody whose tables, paragraphs, page breaks and pictures the tests inspect.
 */
#include "documents/word_list.h"
#include "platform/data_folder.h"
#include "platform/schema.h"
#include "tests/docx/docx_reader.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace tawlex {
namespace {

using test::DocxBody;

// Only a slash-separated value with three parts and a non-empty middle is reversed, and each part
// keeps its digits as stored. So "1432/5/" becomes "/5/1432" with its empty day kept, while
// "1432//3", "1432/1", dashed dates, plain digits and the empty string come back unchanged.
TEST(ListDateTest, RewritesYearFirstDates) {
    const struct { const char* stored; const char* shown; } cases[] = {
        {"1432/5/3", "3/5/1432"},     {"1432/05/03", "03/05/1432"},
        {"1432/5/13", "13/5/1432"},   {"1432/12/3", "3/12/1432"},
        {"1432/5/", "/5/1432"},       {"14320503", "14320503"},
        {"1432-05-03", "1432-05-03"}, {"1432/1", "1432/1"},         {"1432//3", "1432//3"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rewrite_list_date(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown))
            << c.stored;
}

// Surrounding blanks are ignored and a whole-valued decimal such as "41.0" gives 41. Fractions,
// zero, negatives, text, and values like "1e20", "inf" and "nan" that are not a whole count in int
// range all give nullopt.
TEST(RowsPerSheetTest, AcceptsOnlyPositiveWholeNumbers) {
    const struct { const char* typed; std::optional<int> count; } cases[] = {
        {"41", 41},          {" 28 ", 28},       {"1", 1},         {"41.0", 41},
        {"0", std::nullopt}, {"-3", std::nullopt}, {"2.5", std::nullopt},
        {"", std::nullopt},  {"abc", std::nullopt}, {"1e20", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_rows_per_sheet(c.typed), c.count) << c.typed;
}

// The student catalogue holds 16 choosable columns from the name to the nationality. The teacher
// catalogue holds one entry per info column and starts with the user-name entry bound to column
// sn. catalogue_entries then puts the sequence entry before the catalogue and the extra entry
// after it.
TEST(CatalogueTest, ListsTheChoosableColumnsBetweenTheFixedEntries) {
    const auto students = catalogue_columns(ListKind::Students, schema::working_table_columns());
    ASSERT_EQ(students.size(), 16);
    EXPECT_EQ(students.front().shown, "اسم الطالب");
    EXPECT_EQ(students.back().shown, "الجنسية");

    const auto teachers = catalogue_columns(ListKind::Teachers, schema::info_columns());
    ASSERT_EQ(teachers.size(), schema::info_columns().size());
    EXPECT_EQ(teachers.front().shown, kUserNameEntry);
    EXPECT_EQ(teachers.front().column, "sn");

    const QStringList entries = catalogue_entries(teachers);
    EXPECT_EQ(entries.front(), kSequenceEntry);
    EXPECT_EQ(entries[1], kUserNameEntry);
    EXPECT_EQ(entries.back(), kExtraEntry);
}

class WordListDocumentTest : public ::testing::Test {
protected:
    // The ASSERT in SetUp stops the test when seeding fails, so no test body runs against a folder
    // without its databases.
    void SetUp() override { ASSERT_TRUE(data_folder::ensure_seeded()); }

    // Each call opens its own handle on the working database, so helpers and tests can write and
    // read without sharing one.
    std::shared_ptr<Database> tevos2() {
        auto db = Database::open(data_folder::tevos2_mdb());
        EXPECT_TRUE(db.ok());
        return *db;
    }

    // Working rows: name, number, birth date.
    void add_students(int count, const QString& birth = QStringLiteral("1432/5/3")) {
        auto db = tevos2();
        // Student i gets nm 1000+i, the name "طالب i" and number 100+i. For example, the third row
        // is nm 1003 with number "103".
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(db->exec("INSERT INTO student (nm, \"اسم الطالب\", \"رقم الطالب\", "
                                 "\"تاريخ الميلاد\") VALUES (?, ?, ?, ?)",
                                 {1000 + i, QStringLiteral("طالب %1").arg(i),
                                  QString::number(100 + i), birth})
                            .ok());
        }
    }

    // The request asks for the sequence, name and birth-date columns. Its per_sheet value decides
    // how many records each sheet's table holds.
    WordListRequest students_request(int per_sheet) {
        WordListRequest r;
        r.kind = ListKind::Students;
        r.entries = QStringList{kSequenceEntry, "اسم الطالب", "تاريخ الميلاد"};
        r.title = QStringLiteral("سجل متابعة تلاميذ الصف");
        r.school = QStringLiteral("مدرسة النور");
        r.grade = QStringLiteral("الأول الابتدائي");
        r.fasel = QStringLiteral("1");
        r.rows_per_sheet = per_sheet;
        r.logo_file = data_folder::logo_file();
        r.catalogue = catalogue_columns(ListKind::Students, schema::working_table_columns());
        return r;
    }

    DocxBody build(const WordListRequest& request, const QString& table) {
        // Ordering by rowid hands the records over in insertion order, which the running numbers
        // and last-name checks depend on.
        auto rows = RecordSet::open(tevos2(), TableQuery(table).order({"rowid"}));
        EXPECT_TRUE(rows.ok());
        auto doc = build_word_list(request, *rows);
        EXPECT_TRUE(doc.ok()) << doc.error().toStdString();
        auto bytes = doc->to_docx();
        EXPECT_TRUE(bytes.ok()) << bytes.error().toStdString();
        // The zip is kept so that a test can list its entries, such as the embedded media, after
        // the body has been parsed.
        m_zip = *bytes;
        // A missing document.xml becomes empty bytes, so the parse reports an error and the
        // expectation below fails instead of the test crashing.
        DocxBody body = test::parse_document_xml(
            test::zip_entry(*bytes, "word/document.xml").value_or(QByteArray()));
        EXPECT_TRUE(body.error.isEmpty()) << body.error.toStdString();
        return body;
    }

    // page_break is a flag per run, so each run that breaks a page adds one.
    static int page_breaks(const DocxBody& body) {
        int n = 0;
        for (const auto& p : body.paragraphs)
            for (const auto& r : p.runs) n += r.page_break;
        return n;
    }

    // A substring match finds the title line although it starts with padding blanks and ends with
    // the class tail.
    static const test::DocxParagraph* paragraph_with(const DocxBody& body, const QString& part) {
        for (const auto& p : body.paragraphs)
            if (p.text().contains(part)) return &p;
        return nullptr;
    }

    test::TempDataFolder folder;
    QByteArray m_zip;
};

// With 3 records per sheet and 7 students, the sheets hold 3, 3 and 1 records, giving 3 tables.
// The last table has its heading row plus one row, numbered "7", because numbering continues
// across sheets.
TEST_F(WordListDocumentTest, SheetsHoldTheCountAndNumberingRunsOn) {
    // Count per sheet 3: the table of a sheet has its heading row and 3 records.
    const struct { int students; int sheets; int last_rows; const char* last_number; } cases[] = {
        {3, 1, 4, "3"},  // exactly full: no page break
        {4, 2, 2, "4"},  // one more starts sheet 2 with its own heading row
        {7, 3, 2, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.students);
        // The student table is emptied before each case so that the counts of earlier cases do not
        // add up.
        ASSERT_TRUE(tevos2()->exec("DELETE FROM student").ok());
        add_students(c.students);
        const DocxBody body = build(students_request(3), "student");
        ASSERT_EQ(int(body.tables.size()), c.sheets);
        EXPECT_EQ(page_breaks(body), c.sheets - 1);
        EXPECT_EQ(int(body.pictures.size()), c.sheets);  // a logo per sheet
        // body.order marks each table of the body with 't', so its count is the number of sheet
        // tables.
        EXPECT_EQ(body.order.count('t'), c.sheets);
        for (const auto& t : body.tables) {
            ASSERT_FALSE(t.rows.empty());
            EXPECT_EQ(t.rows[0][0].text, "م");
            EXPECT_EQ(t.rows[0][1].text, "اسم الطالب");
            // C0C0C0 is the grey that colour_hex gives for Word's number 12632256, compared in
            // upper case.
            EXPECT_EQ(t.rows[0][0].fill.toUpper(), "C0C0C0");
            EXPECT_TRUE(t.bidi_visual);
        }
        const auto& last = body.tables.back();
        ASSERT_EQ(int(last.rows.size()), c.last_rows);
        EXPECT_EQ(last.rows.back()[0].text, c.last_number);
        EXPECT_EQ(last.rows.back()[1].text, QStringLiteral("طالب %1").arg(c.students));
        // Each sheet's header: the ministry lines before its table.
        int ministry = 0;
        // Only paragraphs whose whole text is the kingdom line count, one per sheet header.
        for (const auto& p : body.paragraphs)
            ministry += p.text() == "المملكة العربية السعودية";
        EXPECT_EQ(ministry, c.sheets);
    }
}

TEST_F(WordListDocumentTest, CellsFollowTheEntries) {
    auto db = tevos2();
    // The name carries XML markup characters and quotes, the English name is a single blank and
    // the nationality is null. The birth date is year-first with slashes, while the expiry date is
    // plain digits.
    ASSERT_TRUE(db->exec("INSERT INTO student (\"اسم الطالب\", \"الاسم الانجليزي\", "
                         "\"تاريخ الميلاد\", "
                         "\"تاريخ انتهاء الاقامة\", \"الجنسية\") VALUES (?, ?, ?, ?, ?)",
                         {"أ <b> & \"ب\" 'ج'", " ", "1432/05/03", "14450907", QVariant()})
                    .ok());
    WordListRequest r = students_request(41);
    // The entries mix real columns with an unknown heading, the raw column nm, an empty entry and
    // the sequence entry last. Each entry still gets a column in that order.
    r.entries = QStringList{"الجنسية", "تاريخ انتهاء الاقامة", "تاريخ الميلاد", "اختبار",
                            "الاسم الانجليزي", "اسم الطالب", "nm", "", kSequenceEntry};
    const DocxBody body = build(r, "student");
    ASSERT_EQ(body.tables.size(), 1u);
    const auto& rows = body.tables[0].rows;
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 9u);
    // Headings repeat each entry as given, except the sequence entry, which shows as "م".
    const QStringList heading{"الجنسية", "تاريخ انتهاء الاقامة", "تاريخ الميلاد", "اختبار",
                              "الاسم الانجليزي", "اسم الطالب", "nm", "", "م"};
    // Only the slashed birth date is rewritten and the plain-digit expiry stays as stored. The
    // unknown, empty and nm entries, the null nationality and the blank English name give empty
    // cells, and the markup text survives unchanged.
    const QStringList cells{"", "14450907", "03/05/1432", "", "", "أ <b> & \"ب\" 'ج'", "", "", "1"};
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(rows[0][c].text, heading[c]) << c;
        EXPECT_EQ(rows[1][c].text, cells[c]) << c;
    }
}

TEST_F(WordListDocumentTest, TitleLineIsPaddedToTheWidth) {
    add_students(1);
    WordListRequest r = students_request(41);
    const QString tail = QStringLiteral(" الأول الابتدائي / 1");
    // The width is counted in characters of school, title and class tail together. For example, if
    // 50 are used, 60 blanks lead the line in portrait and 90 in landscape.
    const int used = int(r.school.size() + r.title.size() + tail.size());

    DocxBody body = build(r, "student");
    const auto* line = paragraph_with(body, r.title);
    ASSERT_NE(line, nullptr);
    // The school counts toward the width but sits in a paragraph of its own, so this line holds
    // only the blanks, title and tail.
    EXPECT_EQ(line->text(), QString(110 - used, ' ') + r.title + tail);
    ASSERT_FALSE(line->runs.empty());
    // The title run is 32 half points, that is 16 points, and bold.
    EXPECT_EQ(line->runs.back().half_points, 32);
    EXPECT_TRUE(line->runs.back().bold);
    EXPECT_NE(paragraph_with(body, r.school), nullptr);
    EXPECT_NE(paragraph_with(body, " وزارة التربية والتعليم "), nullptr);
    // The page's top margin is 400 twips, which is 20 points.
    EXPECT_EQ(body.page_margins.value("top"), "400");

    r.orientation = docx::Orientation::Landscape;
    body = build(r, "student");
    line = paragraph_with(body, r.title);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QString(140 - used, ' ') + r.title + tail);
    EXPECT_EQ(body.page_size.value("orient"), "landscape");

    // Too long for the line: no leading spaces at all.
    r.title = QString(150, QChar(0x0628));
    body = build(r, "student");
    line = paragraph_with(body, r.title);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), r.title + tail);
}

TEST_F(WordListDocumentTest, TeachersListEveryInfoRowWithTheUserName) {
    auto db = tevos2();
    const QStringList info = schema::info_columns();
    for (int i = 1; i <= 3; ++i) {
        // Each info row gets a user name in sn, a name and a year-first birth date. For example,
        // the third teacher is "user3" born "1400/01/03".
        ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO info (sn, \"الاسم\", \"تاريخ الميلاد\") "
                                            "VALUES (?, ?, ?)"),
                             {QStringLiteral("user%1").arg(i), QStringLiteral("معلم %1").arg(i),
                              "1400/01/0" + QString::number(i)})
                        .ok());
    }
    WordListRequest r;
    r.kind = ListKind::Teachers;
    r.entries = QStringList{kSequenceEntry, kUserNameEntry, "الاسم", "تاريخ الميلاد", "sn"};
    r.title = QStringLiteral("سجل بيانات المعلمين");
    r.school = QStringLiteral("مدرسة");
    r.rows_per_sheet = 45;
    r.logo_file = data_folder::logo_file();
    r.catalogue = catalogue_columns(ListKind::Teachers, info);
    const DocxBody body = build(r, "info");
    ASSERT_EQ(body.tables.size(), 1u);
    const auto& rows = body.tables[0].rows;
    ASSERT_EQ(rows.size(), 4u);
    // The user-name entry's heading keeps its own text, while its cells show the sn value.
    EXPECT_EQ(rows[0][1].text, kUserNameEntry);
    EXPECT_EQ(rows[3][0].text, "3");
    EXPECT_EQ(rows[3][1].text, "user3");
    EXPECT_EQ(rows[3][2].text, "معلم 3");
    // Teacher dates are rewritten like student dates: "1400/01/03" shows as "03/01/1400".
    EXPECT_EQ(rows[3][3].text, "03/01/1400");
    EXPECT_EQ(rows[3][4].text, "");  // sn is not a catalogue entry of its own
    // No class line for teachers; width 100.
    const auto* line = paragraph_with(body, r.title);
    ASSERT_NE(line, nullptr);
    // Teacher lists have no grade or class tail and pad to a width of 100 characters instead of
    // 110.
    EXPECT_EQ(line->text(), QString(100 - int(r.school.size() + r.title.size()), ' ') + r.title);
}

TEST_F(WordListDocumentTest, LogoIsEmbeddedAndItsAbsenceIsNoFailure) {
    add_students(2);
    WordListRequest r = students_request(41);
    DocxBody body = build(r, "student");
    ASSERT_EQ(body.pictures.size(), 1u);
    // The logo is 70 points wide at 250 points from the margin, written in EMU at 12700 per point.
    EXPECT_EQ(body.pictures[0].cx, 70 * 12700);
    EXPECT_EQ(body.pictures[0].h_offset, 250 * 12700);
    bool media = false;
    for (const QString& name : test::zip_names(m_zip)) media |= name.startsWith("word/media/");
    EXPECT_TRUE(media);

    // A logo that cannot be read is left out, but the sheet still gets its table with the heading
    // and both records.
    r.logo_file = folder.path("missing.gif");
    body = build(r, "student");
    EXPECT_TRUE(body.pictures.empty());
    ASSERT_EQ(body.tables.size(), 1u);
    EXPECT_EQ(body.tables[0].rows.size(), 3u);
}

// The first callback gets the record count as its maximum and the second runs once per record. So
// 5 students give 5 steps, although 2 per sheet spread them over 3 sheets.
TEST_F(WordListDocumentTest, ProgressCountsTheRows) {
    add_students(5);
    auto rows = RecordSet::open(tevos2(), TableQuery("student"));
    ASSERT_TRUE(rows.ok());
    int maximum = -1, steps = 0;
    auto doc = build_word_list(students_request(2), *rows,
                               {[&](int m) { maximum = m; }, [&] { ++steps; }});
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(maximum, 5);
    EXPECT_EQ(steps, 5);
}

}  // namespace
}  // namespace tawlex

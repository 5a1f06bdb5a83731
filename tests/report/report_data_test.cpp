// Reading a report's rows: joins, selection and Arabic order.
#include "platform/database.h"
#include "platform/report/report_data.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tawlex;
using namespace tawlex::report;

namespace {

// Fixture that builds, in a temporary folder, one database file with three tables: student with
// five rows written out of name and nm order, phone with numbers matching only two students, and a
// one-row table holding the school's name.
class ReportDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_tevos = m_dir.filePath("tevos.mdb");
        auto db = Database::open(m_tevos, true);
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        exec(**db,
             "CREATE TABLE student (arbic_name TEXT, number TEXT, safe TEXT, fasel TEXT, nm "
             "INTEGER)");
        exec(**db, "CREATE TABLE phone (number TEXT, gwal TEXT)");
        exec(**db, "CREATE TABLE \"تنسيق\" (\"اسم المدرسة\" TEXT)");
        // Written out of order on purpose.
        add(**db, "يوسف", "5", "1", 100);
        // The nm values 100, 9, 10, 1000 and 50 sort differently as text ("10" < "100" < "1000" <
        // "50" < "9") than as numbers, so the order test can tell the two apart; fasel puts يوسف,
        // بدر and ثامر in class 1 and أحمد and إبراهيم in class 2.
        add(**db, "أحمد", "2", "2", 9);
        add(**db, "بدر", "3", "1", 10);
        add(**db, "إبراهيم", "1", "2", 1000);
        add(**db, "ثامر", "4", "1", 50);
        // Phone numbers exist only for students 2 and 3, so a left join leaves the other three
        // students with an empty gwal and an inner join keeps just two rows.
        exec(**db, "INSERT INTO phone VALUES ('2', '0500000002')");
        exec(**db, "INSERT INTO phone VALUES ('3', '0500000003')");
        exec(**db, "INSERT INTO \"تنسيق\" VALUES ('مدرسة النور')");
    }

    // A fatal gtest assertion in a helper returns only from the helper, so a failed statement is
    // recorded but the calling test keeps running.
    static void exec(Database& db, const QString& sql, const QVariantList& params = {}) {
        const Status s = db.exec(sql, params);
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }
    static void add(Database& db, const QString& name, const QString& number, const QString& fasel,
                    int nm) {
        // Every student gets the same safe value; the bound values follow the placeholders in the
        // order name, number, fasel, nm.
        exec(db, "INSERT INTO student VALUES (?, ?, 'الأول', ?, ?)", {name, number, fasel, nm});
    }

    // A report over student (and what extra adds to data), detail by name.
    static ReportDefinition report(const QString& extra_data = {}, const QString& groups = "[]") {
        // %1 is pasted right after the table object inside "data", so any extra text must begin
        // with a comma, as in R"(, "order": ["+{student.nm}"])"; %2 is the groups array.
        const QString json = QStringLiteral(R"({
          "format": "tawlex-report", "version": 1,
          "data": {"files": ["tevos.mdb"], "table": {"name": "student"} %1},
          "groups": %2,
          "detail": {"columns": [{"value": "{student.arbic_name}"}]}
        })")
                                 .arg(extra_data, groups);
        auto r = parse_report(json.toUtf8());
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        // On a parse failure the EXPECT records it and a default definition comes back, so the
        // calling test fails instead of crashing.
        return r.ok() ? *r : ReportDefinition();
    }

    // Every sort string must parse, since its result is dereferenced directly; an empty file list
    // means the fixture's own database file.
    Result<ReportData> load(const ReportDefinition& def, const QString& formula = {},
                            const QStringList& sort = {}, const QStringList& files = {}) {
        std::vector<SortKey> keys;
        for (const auto& s : sort) keys.push_back(*parse_sort_field(s));
        // An empty formula also parses and keeps every row, which is why tests without a selection
        // see all five students.
        auto f = Formula::parse(formula);
        EXPECT_TRUE(f.ok());
        return load_report_data(def, files.isEmpty() ? QStringList{m_tevos} : files, *f, keys);
    }

    // Collects one column's text for every row, in the order load_report_data returned them;
    // numbers come back as their text, so nm reads "9", "10" and so on.
    static QStringList column(const ReportData& data, const char* table, const char* col) {
        QStringList out;
        const int c = data.column({table, col});
        for (int r = 0; r < data.row_count(); ++r) out << data.text(r, c);
        return out;
    }

    QTemporaryDir m_dir;
    QString m_tevos;
};

}  // namespace

TEST_F(ReportDataTest, SortsNamesInArabicOrderEitherWay) {
    auto data = load(report(), {}, {"+{student.arbic_name}"});
    ASSERT_TRUE(data.ok()) << data.error().toStdString();
    // Alef forms sort together as one letter, not by code point.
    const QStringList ascending{"إبراهيم", "أحمد", "بدر", "ثامر", "يوسف"};
    EXPECT_EQ(column(*data, "student", "arbic_name"), ascending);
    data = load(report(), {}, {"-{student.arbic_name}"});
    ASSERT_TRUE(data.ok());
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(column(*data, "student", "arbic_name"), descending);
}

TEST_F(ReportDataTest, ReportOrderIsUsedWithoutSortFieldAndNumbersSortByValue) {
    const auto def = report(R"(, "order": ["+{student.nm}"])");
    auto data = load(def);
    ASSERT_TRUE(data.ok());
    // Sorted by value rather than as text, which would give 10, 100, 1000, 50, 9.
    EXPECT_EQ(column(*data, "student", "nm"), QStringList({"9", "10", "50", "100", "1000"}));
    // A sort field replaces the report's own order.
    data = load(def, {}, {"-{student.number}"});
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(column(*data, "student", "number"), QStringList({"5", "4", "3", "2", "1"}));
    // Without either, rows stay in table order.
    data = load(report());
    ASSERT_TRUE(data.ok());
    // يوسف was the first row inserted, not the first by name, so this shows no sort was applied.
    EXPECT_EQ(column(*data, "student", "arbic_name").first(), "يوسف");
}

// One control prints many reports and keeps its sort between them: a sort on a
// table the report does not read leaves the report's own order, while a column
// missing from a table it reads is still an error.
TEST_F(ReportDataTest, ASortOnATableTheReportDoesNotReadLeavesItsOwnOrder) {
    const auto def = report(R"(, "order": ["+{student.nm}"])");
    const QStringList own{"9", "10", "50", "100", "1000"};
    struct Case {
        QStringList sort;
        QStringList nm;  // empty: an error naming the field
    } cases[] = {
        {{"+{info.الاسم}"}, own},
        {{"+{phone.gwal}"}, own},  // phone is not joined here
        {{"+{INFO.sn}", "-{Student.number}"}, {"100", "50", "10", "9", "1000"}},
        {{"+{student.nosuch}"}, {}},
        {{"+{info.sn}", "+{student.nosuch}"}, {}},
    };
    // In the third case "+{INFO.sn}" names a table the report does not read and is dropped, while
    // "-{Student.number}" matches student despite its case; numbers 5 to 1 carry nm 100, 50, 10, 9
    // and 1000, which gives the expected list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort.join(' ').toStdString());
        auto data = load(def, {}, c.sort);
        if (c.nm.isEmpty()) {
            ASSERT_FALSE(data.ok());
            // The error must name the unknown field exactly as the sort wrote it.
            EXPECT_TRUE(data.error().contains("{student.nosuch}")) << data.error().toStdString();
            continue;
        }
        ASSERT_TRUE(data.ok()) << data.error().toStdString();
        EXPECT_EQ(column(*data, "student", "nm"), c.nm);
    }
}

TEST_F(ReportDataTest, GroupFieldComesBeforeTheSortField) {
    auto data =
        load(report({}, R"([{"field": "{student.fasel}"}])"), {}, {"+{student.arbic_name}"});
    ASSERT_TRUE(data.ok());
    // Class 1 (بدر, ثامر, يوسف) comes before class 2 (إبراهيم, أحمد), and names are sorted only
    // within each class.
    EXPECT_EQ(column(*data, "student", "arbic_name"),
              QStringList({"بدر", "ثامر", "يوسف", "إبراهيم", "أحمد"}));
}

TEST_F(ReportDataTest, GroupsInGradeOrderFollowTheSchoolsGradesAndClassesTheirNumbers) {
    {
        // The block ends this handle's scope before the report reads the same file.
        auto db = Database::open(m_tevos);
        ASSERT_TRUE(db.ok());
        exec(**db, "DELETE FROM student");
        // Grade, class; stored out of order, one grade name with a trailing blank.
        const char* rows[][2] = {{"الثالث", "1"},  {"خاص", "1"},    {"الأول", "10"},
                                 {"الثاني ", "1"}, {"الأول", "2"},  {"الثاني", "1"},
                                 {"الأول", "1"},   {"الثالث", "2"}, {"إضافي", "1"}};
        int nm = 0;
        for (const auto& [grade, fasel] : rows) {
            // arbic_name is written as "grade/class" so the printed order can be read off one
            // column; number and nm record the insertion order.
            exec(**db, "INSERT INTO student VALUES (?, ?, ?, ?, ?)",
                 {QString::fromUtf8(grade) + "/" + QString::fromUtf8(fasel), QString::number(nm),
                  QString::fromUtf8(grade), QString::fromUtf8(fasel), nm});
            ++nm;
        }
    }
    const QStringList grades{"الأول", "الثاني", "الثالث"};
    const QString by_grade = R"([{"field": "{student.safe}", "order": "grades"},
                                 {"field": "{student.fasel}"}])";
    const QString by_text = R"([{"field": "{student.safe}"}, {"field": "{student.fasel}"}])";
    struct Case {
        const char* name;
        QString groups;
        QStringList grade_names;
        QStringList expected;  // grade/class of each row in printed order
    } cases[] = {
        {"the stage's grades, then the others in text order",
         by_grade,
         grades,
         {"الأول/1", "الأول/2", "الأول/10", "الثاني/1", "الثاني /1", "الثالث/1", "الثالث/2",
          "إضافي/1", "خاص/1"}},
        {"no grades given: text order",
         by_grade,
         {},
         {"إضافي/1", "الأول/1", "الأول/2", "الأول/10", "الثالث/1", "الثالث/2", "الثاني/1",
          "الثاني /1", "خاص/1"}},
        {"a group in text order ignores the grades",
         by_text,
         grades,
         {"إضافي/1", "الأول/1", "الأول/2", "الأول/10", "الثالث/1", "الثالث/2", "الثاني/1",
          "الثاني /1", "خاص/1"}},
    };
    // With grade names, the listed grades come first in the given order, the grade stored with a
    // trailing blank falls under the same grade, classes sort by number (1, 2, 10, not 1, 10, 2),
    // and grades not in the list follow in text order; without grade names, or with a group that
    // does not ask for grade order, safe sorts as plain text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = Formula::parse({});
        // Called directly because the fixture's load passes no grade names.
        auto data = load_report_data(report({}, c.groups), {m_tevos}, *f, {}, c.grade_names);
        ASSERT_TRUE(data.ok()) << data.error().toStdString();
        EXPECT_EQ(column(*data, "student", "arbic_name"), c.expected);
    }
}

// fasel '2' keeps أحمد and إبراهيم, and 'ب*' matches بدر; sorted by nm (9, 10, 1000) that gives
// أحمد, بدر, إبراهيم.
TEST_F(ReportDataTest, SelectionKeepsMatchingRows) {
    auto data = load(report(), "{student.fasel} = '2' or {student.arbic_name} like 'ب*'",
                     {"+{student.nm}"});
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(column(*data, "student", "arbic_name"), QStringList({"أحمد", "بدر", "إبراهيم"}));
}

// %1 adds nothing for the default join and a "type": "inner" key for the second load; rows are
// ordered by student number 1 to 5.
TEST_F(ReportDataTest, JoinsLeftOrInnerAndReadsTheSchoolHeader) {
    const QString joins =
        R"(, "joins": [{"name": "phone", "on": "{phone.number} = {student.number}"%1}],
                              "single_row": [{"name": "تنسيق"}], "order": ["+{student.number}"])";
    auto data = load(report(joins.arg("")));
    ASSERT_TRUE(data.ok()) << data.error().toStdString();
    EXPECT_EQ(column(*data, "phone", "gwal"),
              QStringList({"", "0500000002", "0500000003", "", ""}));
    // The single_row table's value is read from the first data row.
    EXPECT_EQ(column(*data, "تنسيق", "اسم المدرسة").first(), "مدرسة النور");
    data = load(report(joins.arg(", \"type\": \"inner\"")));
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(column(*data, "student", "number"), QStringList({"2", "3"}));
}

// A second phone for student 2 makes that student appear twice in the inner join; sorting by gwal
// fixes the order of the three rows.
TEST_F(ReportDataTest, JoinRepeatsRowsForEveryMatch) {
    auto db = Database::open(m_tevos);
    ASSERT_TRUE(db.ok());
    exec(**db, "INSERT INTO phone VALUES ('2', '0599999999')");
    const QString joins = R"(, "joins": [{"name": "phone", "type": "inner",
                                           "on": "{student.number} = {phone.number}"}])";
    auto data = load(report(joins), {}, {"+{phone.gwal}"});
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(column(*data, "phone", "gwal"),
              QStringList({"0500000002", "0500000003", "0599999999"}));
}

TEST_F(ReportDataTest, ProblemsWithTheDataAreErrors) {
    struct Case {
        QString extra;
        QString formula;
        QStringList files;
        QString expected;
    } cases[] = {
        {R"(, "joins": [{"name": "nosuch", "on": "{student.number} = {nosuch.number}"}])",
         {},
         {},
         "nosuch"},
        {R"(, "order": ["+{student.nosuch}"])", {}, {}, "{student.nosuch}"},
        {{}, "{student.nosuch} = 'x'", {}, "{student.nosuch}"},
        {{}, {}, {"/no/such/folder/tevos.mdb"}, "/no/such/folder/tevos.mdb"},
        {R"(, "single_row": [{"name": "تنسيق", "file": 1}])", {}, {}, "رقم 1"},
    };
    // Each case must fail with a message containing the thing at fault: the missing join table, a
    // bad order field, a bad formula field, the missing file's full path, or the file number given
    // for the single_row table.
    for (const auto& c : cases) {
        auto data = load(report(c.extra), c.formula, {}, c.files);
        ASSERT_FALSE(data.ok()) << c.expected.toStdString();
        EXPECT_TRUE(data.error().contains(c.expected)) << data.error().toStdString();
    }
}

// With no caller files, the report's own "tevos.mdb" is resolved to a path ending in that name; a
// non-empty caller list is returned as given, even a path that does not exist.
TEST_F(ReportDataTest, CallerDataFilesOverrideTheReportsOwn) {
    const auto def = report();
    auto files = resolve_data_files(def, {});
    ASSERT_TRUE(files.ok());
    EXPECT_TRUE(files->first().endsWith("tevos.mdb"));
    files = resolve_data_files(def, {m_tevos, "/x/tevos2.mdb"});
    ASSERT_TRUE(files.ok());
    EXPECT_EQ(*files, QStringList({m_tevos, "/x/tevos2.mdb"}));
}

// A date written from its parts prints empty when every part is empty, in any
// text of any report; other texts print as they stand.
TEST(FillTemplate, ADateOfEmptyPartsPrintsEmpty) {
    const QHash<QString, QString> values{{"t.d", "07"}, {"t.m", "03"}, {"t.y", "1428"},
                                         {"t.blank", "  "}, {"t.name", "بدر"}};
    auto fill = [&](const char* text) {
        auto t = TextTemplate::parse(QString::fromUtf8(text), "text");
        EXPECT_TRUE(t.ok()) << text;
        return fill_template(*t, [&](const TextTemplate::Part& p) -> QString {
            // Every special field, such as page_number or page_count, fills in as "3"; any other
            // field missing from the table fills in empty through QHash::value.
            if (p.kind == TextTemplate::Part::Kind::Special) return "3";
            return values.value(p.field.table + "." + p.field.column);  // missing: empty
        });
    };
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"تاريخ الميلاد: {t.sd}/{t.sm}/{t.sy}", "تاريخ الميلاد: "},
        {"{t.d}/{t.m}/{t.y}", "07/03/1428"},
        {"{t.y} / {t.m} / {t.d} هـ", "1428 / 03 / 07 هـ"},
        {"{t.blank}-{t.sm}-{t.sy}.", "."},          // blanks count as empty
        {"{t.d}//{t.sy}", "07//"},                   // a part known: kept as stored
        {"{t.sd}.{t.sm}.{t.sy} و {t.name}", " و بدر"},
        {"{t.sd}/", "/"},                            // no second part: no date
        {"{t.sd}: {t.sm}", ": "},                    // a colon parts no date
        {"{t.sd}/{page_number}", "/3"},              // special fields are no parts
        {"صفحة {page_number} من {page_count}", "صفحة 3 من 3"},
    };
    // For "{t.blank}-{t.sm}-{t.sy}." every part is blank or missing, so the whole date including
    // its dashes drops out and only "." remains; "{t.d}//{t.sy}" keeps its slashes because one
    // part, 07, has a value.
    for (const auto& c : cases) EXPECT_EQ(fill(c.text), QString::fromUtf8(c.expected)) << c.text;
}

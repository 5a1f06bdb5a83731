// Selection formulas as the print area builds them, evaluated on rows.
#include "platform/report/formula.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace tawlex::report;

namespace {

// A row as field text by "table.column".
using Row = QHash<QString, QString>;

bool matches(const QString& formula, const Row& row) {
    auto f = Formula::parse(formula);
    EXPECT_TRUE(f.ok()) << formula.toStdString() << ": " << f.error().toStdString();
    if (!f.ok()) return false;
    return f->evaluate([&](int i) {
        const auto& ref = f->fields()[i];
        return row.value(ref.table + QLatin1Char('.') + ref.column);
    });
}

// The pieces the report runs put around their values.
QString one_class(const QString& grade, const QString& fasel, const QString& stage) {
    return QStringLiteral("{student.safe} = ") + formula_literal(grade) +
           QStringLiteral(" and {student.fasel} = ") + formula_literal(fasel) +
           QStringLiteral(" and {student.nzam} LIKE ") + formula_literal(stage + "*");
}

const Row kStudent{{"student.safe", "الأول المتوسط"},
                   {"student.fasel", "2"},
                   {"student.nzam", "B انتظام"},
                   {"student.arbic_name", "عبدالله محمد علي"}};

}  // namespace

TEST(Formula, ReportRunFormulasSelectTheirRows) {
    struct Case {
        QString formula;
        bool expected;
    } cases[] = {
        {one_class("الأول المتوسط", "2", "B"), true},
        {one_class("الأول المتوسط", "1", "B"), false},
        {one_class("الأول المتوسط", "2", "A"), false},
        // the whole-grade and whole-school texts as the runs write them
        {"{student.safe}='الأول المتوسط' and {student.nzam} LIKE 'B*'", true},
        {"{student.safe}='الثاني المتوسط' and {student.nzam} LIKE 'B*'", false},
        {"{student.nzam} LIKE 'B*'", true},
        {"{student.nzam} LIKE 'A*'", false},
        {"{student.arbic_name} = 'عبدالله محمد علي' ", true},
        {"{student.arbic_name} = 'عبدالله محمد' ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matches(c.formula, kStudent), c.expected) << c.formula.toStdString();
}

TEST(Formula, TeacherFormulaReadsAnArabicColumn) {
    const Row teacher{{"info.الاسم", "سعد خالد"}};
    EXPECT_TRUE(matches("{info.الاسم} = 'سعد خالد' ", teacher));
    EXPECT_FALSE(matches("{info.الاسم} = 'سعد' ", teacher));
}

TEST(Formula, QuoteInsideAValueStaysInsideTheLiteral) {
    EXPECT_EQ(formula_literal("O'Brien"), "'O''Brien'");
    const Row row{{"student.arbic_name", "O'Brien"}};
    EXPECT_TRUE(matches("{student.arbic_name} = " + formula_literal("O'Brien"), row));
    // A value written to escape its literal compares as plain text.
    const QString sneaky = "x' or '1'='1";
    EXPECT_FALSE(matches("{student.arbic_name} = " + formula_literal(sneaky), row));
    EXPECT_TRUE(matches("{student.arbic_name} = " + formula_literal(sneaky),
                        {{"student.arbic_name", sneaky}}));
    EXPECT_TRUE(matches("{student.arbic_name} = ''''", {{"student.arbic_name", "'"}}));
}

TEST(Formula, OperatorsAndPrecedence) {
    const Row row{{"t.a", "1"}, {"t.b", "2"}};
    struct Case {
        QString formula;
        bool expected;
    } cases[] = {
        {"{t.a} <> '1'", false},
        {"{t.a} <> '2'", true},
        {"not {t.a} = '2'", true},
        {"not not {t.a} = '1'", true},
        // and binds tighter than or
        {"{t.a} = '1' or {t.a} = '9' and {t.b} = '9'", true},
        {"({t.a} = '1' or {t.a} = '9') and {t.b} = '9'", false},
        {"{t.a} = {t.a} AND {t.b} like '?'", true},
        {"{t.missing} = ''", true},  // an absent value reads as empty text
        {"  ", true},                // no formula: every row
    };
    for (const auto& c : cases)
        EXPECT_EQ(matches(c.formula, row), c.expected) << c.formula.toStdString();
}

TEST(Formula, LikePatterns) {
    struct Case {
        const char* text;
        const char* pattern;
        bool expected;
    } cases[] = {
        {"A انتظام", "A*", true}, {"a انتظام", "A*", false},
        {"BA", "A*", false},      {"", "*", true},
        {"", "", true},           {"x", "", false},
        {"abc", "a?c", true},     {"ac", "a?c", false},
        {"abcbd", "a*b*d", true}, {"abcbe", "a*b*d", false},
        {"aaa", "*a", true},      {"A", "A", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(like_match(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.expected)
            << c.text << " like " << c.pattern;
}

TEST(Formula, MalformedFormulasAreMessagesNotCrashes) {
    const char* cases[] = {
        "{student.safe} = 'x",          // unterminated text
        "{student.safe = 'x'",          // unterminated field
        "{student} = 'x'",              // no column
        "{.safe} = 'x'",                // no table
        "{student.safe} =",             // no right side
        "{student.safe} = 'x' and",     // dangling and
        "({student.safe} = 'x'",        // missing )
        "{student.safe} = 'x')",        // stray )
        "'x'",                          // text is not a condition
        "{student.safe}",               // field is not a condition
        "{student.safe} == 'x'",        // no such operator
        "{a.b} = 'x' xor {a.b} = 'y'",  // unknown word
        "not 'x'",                      // not needs a condition
        "{a.b} = ({a.b} = 'x')",        // comparing a condition
        "'x' and 'y'",                  // and needs conditions
        "{a.b} = \"x\"",                // double quotes are not text here
        "{a.b} like",
        "()",
    };
    for (const char* text : cases) {
        auto f = Formula::parse(QString::fromUtf8(text));
        EXPECT_FALSE(f.ok()) << text;
        EXPECT_TRUE(f.error().contains("صيغة الاختيار")) << text << ": " << f.error().toStdString();
    }
}

TEST(Formula, ErrorNamesWhereTheFormulaWentWrong) {
    auto f = Formula::parse("{a.b} = 'x' and {a.b} == 'y'");
    ASSERT_FALSE(f.ok());
    EXPECT_TRUE(f.error().contains("24")) << f.error().toStdString();
}

TEST(Formula, FieldsAreListedOnce) {
    auto f =
        Formula::parse("{Student.Safe} = 'x' or {student.safe} = 'y' or {student.fasel} = '1'");
    ASSERT_TRUE(f.ok());
    ASSERT_EQ(f->fields().size(), 2);
    EXPECT_EQ(f->fields()[1].column, "fasel");
}

// Report files are edited by hand: nesting deep enough to exhaust the stack is refused
// with a message, while any sensible depth still parses and evaluates.
TEST(Formula, DeepNestingIsRefusedNotACrash) {
    const QString condition = "{a.b} = 'x'";
    struct Case { QString text; bool ok; };
    const Case cases[] = {
        {QString(100, '(') + condition + QString(100, ')'), true},
        {QString("not ").repeated(100) + condition, true},
        {QString(101, '(') + condition + QString(101, ')'), false},
        {QString("not (").repeated(60) + condition + QString(60, ')'), false},
        {QString(200000, '(') + condition + QString(200000, ')'), false},
        {QString("not ").repeated(200000) + condition, false},
    };
    for (const Case& c : cases) {
        auto f = Formula::parse(c.text);
        ASSERT_EQ(f.ok(), c.ok) << c.text.left(40).toStdString() << " " << f.error().toStdString();
        if (!c.ok) {
            EXPECT_TRUE(f.error().contains("صيغة الاختيار")) << f.error().toStdString();
        }
    }
    auto deep = Formula::parse(QString("not ").repeated(100) + condition);
    ASSERT_TRUE(deep.ok());
    EXPECT_TRUE(deep->evaluate([](int) { return QString("x"); }));  // an even number of nots
}

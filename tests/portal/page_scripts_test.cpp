// The browser-free half of the browser layer: script literals, postback texts,
// profile digits, the password address check, the reading of script answers and
// the bounded wait.
#include "platform/browser/page_scripts.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include "platform/browser/bounded_wait.h"

namespace tawlex {
namespace {

// The text a literal stands for, read back as JSON (a subset of script literals).
QString decode_literal(const QString& literal) {
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(("[" + literal + "]").toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << literal.toStdString();
    return doc.array().at(0).toString();
}

TEST(JsString, EveryTextStaysOneLiteral) {
    const QString texts[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("it's \"quoted\""),
        QStringLiteral("back\\slash \\\\ and \\' and \\\""),
        QStringLiteral("</script><script>alert(1)</script>"),
        QStringLiteral("line\nbreak\r\ttab"),
        QStringLiteral("تحويل المستخدم\\3"),
        QStringLiteral("'); __doPostBack('x','y'); ('"),
    };
    for (const QString& text : texts) {
        const QString literal = js_string(text);
        SCOPED_TRACE(literal.toStdString());
        ASSERT_GE(literal.size(), 2);
        EXPECT_TRUE(literal.startsWith(u'"') && literal.endsWith(u'"'));
        EXPECT_FALSE(literal.contains(u'\n') || literal.contains(u'\r'));
        EXPECT_EQ(decode_literal(literal), text);
    }
}

TEST(Postback, ScriptCarriesValuesAsLiterals) {
    const Postback postback{QStringLiteral("ctl00$X"), QStringLiteral("a'b\"c\\")};
    EXPECT_EQ(postback_script(postback), "__doPostBack(" + js_string(postback.target) + ", " +
                                             js_string(postback.argument) + ");");
}

TEST(Postback, ParsesThePortalScriptTexts) {
    struct Case {
        QString text;
        std::optional<Postback> expected;
    };
    const Case cases[] = {
        {QStringLiteral("__doPostBack('MenuItemRedirect','EduWavek12Portal/HomePage.aspx');"),
         Postback{QStringLiteral("MenuItemRedirect"),
                  QStringLiteral("EduWavek12Portal/HomePage.aspx")}},
        {QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$lbtnStudents','')"),
         Postback{QStringLiteral("ctl00$PlaceHolderMain$lbtnStudents"), QString()}},
        // Two backslashes in the script text: one reaches the portal.
        {QStringLiteral("__doPostBack('ctl00$MenuUserExtraProfiles','تحويل المستخدم\\\\3')"),
         Postback{QStringLiteral("ctl00$MenuUserExtraProfiles"),
                  QStringLiteral("تحويل المستخدم\\3")}},
        {QStringLiteral("__doPostBack('a','it\\'s')"),
         Postback{QStringLiteral("a"), QStringLiteral("it's")}},
        {QStringLiteral("__doPostBack('a','b'); alert(1)"), std::nullopt},
        {QStringLiteral("__doPostBack('a','b')x"), std::nullopt},
        {QStringLiteral("__doPostBack('a')"), std::nullopt},
        {QStringLiteral("__doPostBack('a','b\\n')"), std::nullopt},
        {QStringLiteral("__doPostBack('a','b\\')"), std::nullopt},
        {QStringLiteral("alert('x')"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(parse_postback_script(c.text), c.expected);
    }
}

TEST(ProfileDigit, OnlyOneDigitZeroToEight) {
    for (const char* good : {"0", "1", "5", "8"}) {
        EXPECT_TRUE(is_profile_digit(QString::fromLatin1(good))) << good;
    }
    const QString bad[] = {QString(),
                           QStringLiteral("9"),
                           QStringLiteral("10"),
                           QStringLiteral(" 3"),
                           QStringLiteral("3 "),
                           QStringLiteral("-1"),
                           QStringLiteral("a"),
                           QStringLiteral("٣"),
                           QStringLiteral("3'")};
    for (const QString& text : bad) EXPECT_FALSE(is_profile_digit(text)) << text.toStdString();
}

TEST(ProfileDigit, UserSwitchPostback) {
    const auto postback = user_switch_postback(QStringLiteral("4"));
    ASSERT_TRUE(postback.ok());
    EXPECT_EQ(postback->target, QStringLiteral("ctl00$MenuUserExtraProfiles"));
    EXPECT_EQ(postback->argument, QStringLiteral("تحويل المستخدم\\4"));
    // The same as the portal code's own script text for that profile.
    EXPECT_EQ(parse_postback_script(QStringLiteral(
                  "__doPostBack('ctl00$MenuUserExtraProfiles','تحويل المستخدم\\\\4')")),
              *postback);

    const auto refused = user_switch_postback(QStringLiteral("9"));
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(u'9'));
}

TEST(SecureOrLoopback, Addresses) {
    const std::pair<const char*, bool> cases[] = {
        {"https://portal.example/Login.aspx", true},
        {"HTTPS://portal.example/", true},
        {"http://127.0.0.1:8080/Portal/Login.aspx", true},
        {"http://127.12.0.3/", true},
        {"http://localhost/x", true},
        {"http://LOCALHOST:81/", true},
        {"http://portal.example/Login.aspx", false},
        {"http://128.0.0.1/", false},
        {"http://10.0.0.1/", false},
        {"http://127.0.0.1.example/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///tmp/x.html", false},
        {"data:text/html,x", false},
        {"", false},
    };
    for (const auto& [address, expected] : cases) {
        EXPECT_EQ(is_secure_or_loopback(QUrl(QString::fromLatin1(address))), expected) << address;
    }
}

TEST(HijriInput, PartsByPosition) {
    const HijriInput full = split_hijri_input(QStringLiteral("05/09/1430"));
    EXPECT_EQ(full.day, QStringLiteral("05"));
    EXPECT_EQ(full.month, QStringLiteral("09"));
    EXPECT_EQ(full.year, QStringLiteral("1430"));
    const HijriInput empty = split_hijri_input(QString());
    EXPECT_TRUE(empty.day.isEmpty() && empty.month.isEmpty() && empty.year.isEmpty());
    const HijriInput shorter = split_hijri_input(QStringLiteral("7/3/1428"));
    EXPECT_EQ(shorter.day, QStringLiteral("7/"));
    EXPECT_EQ(shorter.month, QStringLiteral("/1"));
    EXPECT_EQ(shorter.year, QStringLiteral("28"));
}

TEST(ScriptAnswer, ValuesAndFailures) {
    const auto value = page_scripts::parse_answer(QStringLiteral(R"({"ok":true,"value":"نص"})"));
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(value->toString(), QStringLiteral("نص"));

    const auto null_value =
        page_scripts::parse_answer(QStringLiteral(R"({"ok":true,"value":null})"));
    ASSERT_TRUE(null_value.ok());
    EXPECT_TRUE(null_value->isNull());

    const auto missing =
        page_scripts::parse_answer(QStringLiteral(R"({"ok":false,"missing":"tbCaptcha"})"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(QStringLiteral("tbCaptcha")));

    const auto thrown =
        page_scripts::parse_answer(QStringLiteral(R"({"ok":false,"error":"TypeError: x"})"));
    ASSERT_FALSE(thrown.ok());
    EXPECT_TRUE(thrown.error().contains(QStringLiteral("TypeError")));

    EXPECT_FALSE(page_scripts::parse_answer(QVariant()).ok());  // page gone before answering
    EXPECT_FALSE(page_scripts::parse_answer(QStringLiteral("not json")).ok());
    EXPECT_FALSE(page_scripts::parse_answer(QVariant(42)).ok());
}

TEST(PageScanAnswer, ReadsTablesAndCells) {
    const auto doc = QJsonDocument::fromJson(R"({
        "tables": [{"rows": [["a", "b"], []], "cells": ["a", "b", "n"]},
                   {"rows": [["n"]], "cells": ["n"]}],
        "cells": ["a", "b", "n"]})");
    const auto scan = parse_page_scan(doc.object());
    ASSERT_TRUE(scan.ok()) << scan.error().toStdString();
    ASSERT_EQ(scan->tables.size(), 2u);
    EXPECT_EQ(scan->tables[0].cells, (QStringList{"a", "b", "n"}));
    ASSERT_EQ(scan->tables[0].rows.size(), 2u);
    EXPECT_EQ(scan->tables[0].rows[0], (QStringList{"a", "b"}));
    EXPECT_TRUE(scan->tables[0].rows[1].isEmpty());
    EXPECT_EQ(scan->all_cells, (QStringList{"a", "b", "n"}));
}

TEST(PageScanAnswer, RefusesMalformedScans) {
    const char* bad[] = {
        R"({"tables": []})",
        R"({"cells": []})",
        R"({"tables": [{"rows": [], "cells": [1]}], "cells": []})",
        R"({"tables": [{"rows": [[null]], "cells": []}], "cells": []})",
        R"({"tables": ["x"], "cells": []})",
    };
    for (const char* json : bad) {
        EXPECT_FALSE(parse_page_scan(QJsonDocument::fromJson(json).object()).ok()) << json;
    }
    EXPECT_FALSE(parse_page_scan(QJsonValue(QStringLiteral("x"))).ok());
}

// The step runs before every test of the condition, window events run between
// the tests, and a condition that never holds ends at the bound.
TEST(BoundedWait, RunsEventsBetweenTestsUntilTheConditionOrTheBound) {
    int steps = 0, tests = 0;
    EXPECT_TRUE(BoundedWait(std::chrono::milliseconds(0))
                    .until([&] { return ++tests == 1; }, [&] { ++steps; }));
    EXPECT_EQ(steps, 1);

    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    steps = tests = 0;
    EXPECT_TRUE(BoundedWait(std::chrono::seconds(30))
                    .until([&] { return ++tests, fired; }, [&] { ++steps; }));
    EXPECT_GT(tests, 1);
    EXPECT_EQ(steps, tests);

    tests = 0;
    EXPECT_FALSE(BoundedWait(std::chrono::milliseconds(30)).until([&] { return ++tests, false; }));
    EXPECT_GT(tests, 1);
}

// A wake from the event that changed the condition ends the tick it came in; one
// that comes while no tick runs changes nothing. The tick is longer than the test's
// own time limit, so only the wake can end it.
TEST(BoundedWait, AWakeEndsTheTickAtOnce) {
    BoundedWait wait(std::chrono::hours(2), std::chrono::hours(1));
    wait.wake();
    bool answered = false;
    QTimer::singleShot(0, [&] {
        answered = true;
        wait.wake();
    });
    int tests = 0;
    EXPECT_TRUE(wait.until([&] { return ++tests, answered; }));
    EXPECT_EQ(tests, 2);
}

}  // namespace
}  // namespace tawlex

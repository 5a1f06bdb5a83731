/*
 * Builds follow-up forms with `build_followup_document` and checks them by writing the result to
 * docx bytes and reading back `word/document.xml` with the test reader. The row source is a
 * function from a name to a `FollowupRow`, and an optional third callable counts one step per
 * name. The checks cover one table per page with page breaks between tables, a running serial
 * number, the cell texts for non-Saudi, Saudi and missing records, the heading row, and the form's
 * title.
 */
#include "portal/followup/followup_document.h"

#include <gtest/gtest.h>

#include "tests/docx/docx_reader.h"

namespace tawlex::followup {
namespace {

// On a failed export or a missing entry it records a non-fatal failure and parses empty bytes, so
// the test continues with an empty body.
test::DocxBody body_of(const docx::Document& doc) {
    auto bytes = doc.to_docx();
    EXPECT_TRUE(bytes.ok());
    auto xml = test::zip_entry(*bytes, "word/document.xml");
    EXPECT_TRUE(xml.has_value());
    return test::parse_document_xml(xml.value_or(QByteArray()));
}

// Counts the runs flagged as page breaks across all body paragraphs.
int page_breaks(const test::DocxBody& body) {
    int n = 0;
    for (const auto& p : body.paragraphs) {
        for (const auto& r : p.runs) n += r.page_break ? 1 : 0;
    }
    return n;
}

// Box 0 is a phone number, boxes 5 to 7 the birth day, month and year, and boxes 8 to 10 the
// expiry day, month and year. The cells join each date as "d / m / y", and join the second and
// third student fields as "grade / class".
FollowupRow non_saudi(const QString& number) {
    FollowupRow row;
    row.student = {number, "الأول", "2"};
    row.phone.found = true;
    row.phone.ginseah = "مصري";
    row.phone.boxes = {"0555", "", "", "", "", "1", "2", "1430", "05", "03", "1446"};
    return row;
}

// With the default page size, each table holds a heading and 22 rows. So 45 names make pages of
// 22, 22 and 1 rows, with two breaks between the three tables. The serial number keeps counting
// across pages, and the progress callable runs once per name.
TEST(FollowupDocument, PagesOfNStudentsWithRunningSerial) {
    FollowupRequest request;
    for (int i = 1; i <= 45; ++i) request.names << QStringLiteral("طالب %1").arg(i);
    int steps = 0;
    auto doc = build_followup_document(
        request, [](const QString&) { return non_saudi("2001"); }, [&] { ++steps; });
    ASSERT_TRUE(doc.ok()) << doc.error().toStdString();
    EXPECT_EQ(steps, 45);

    const test::DocxBody body = body_of(*doc);
    ASSERT_EQ(body.tables.size(), 3u);
    EXPECT_EQ(body.tables[0].rows.size(), 23u);
    EXPECT_EQ(body.tables[1].rows.size(), 23u);
    ASSERT_EQ(body.tables[2].rows.size(), 2u);
    EXPECT_EQ(page_breaks(body), 2);
    EXPECT_EQ(body.tables[1].rows[1][0].text, "23");
    const auto& last = body.tables[2].rows[1];
    EXPECT_EQ(last[0].text, "45");
    EXPECT_EQ(last[2].text, "طالب 45");
    EXPECT_EQ(last[3].text, "الأول / 2");
    EXPECT_EQ(last[4].text, "1 / 2 / 1430");
    EXPECT_EQ(last[5].text, "05 / 03 / 1446");
    EXPECT_EQ(last[6].text, "مصري");

    const auto& head = body.tables[0].rows[0];
    const QStringList headings = {"تسلسل",         "رقم الطالب",           "اسم الطالب", "الفصل",
                                  "تاريخ الميلاد", "تاريخ إنتهاء الإقامة", "الجنسية"};
    ASSERT_EQ(head.size(), 7u);
    for (int c = 0; c < 7; ++c) EXPECT_EQ(head[std::size_t(c)].text, headings[c]);
    // The heading fill is a grey hex colour, compared without regard to letter case.
    EXPECT_EQ(head[0].fill.toUpper(), "C0C0C0");
}

// Three names at 10 rows per page fit on one page: one table of a heading and 3 rows, and no
// break. The school and country lines appear as paragraphs.
TEST(FollowupDocument, FewerNamesThanRowsMakeOnePage) {
    FollowupRequest request;
    request.names = {"أ", "ب", "ج"};
    request.rows_per_page = 10;
    request.school = "مدرسة الفجر";
    auto doc = build_followup_document(request, [](const QString&) { return non_saudi("2"); });
    ASSERT_TRUE(doc.ok());
    const test::DocxBody body = body_of(*doc);
    ASSERT_EQ(body.tables.size(), 1u);
    EXPECT_EQ(body.tables[0].rows.size(), 4u);
    EXPECT_EQ(page_breaks(body), 0);
    QStringList texts;
    for (const auto& p : body.paragraphs) texts << p.text();
    EXPECT_TRUE(texts.contains("مدرسة الفجر"));
    EXPECT_TRUE(texts.contains("المملكة العربية السعودية"));
}

// For a Saudi student the expiry cell is left empty while the birth date stays. A default
// `FollowupRow` (not found) leaves only the separators of both dates and an empty nationality.
TEST(FollowupDocument, SaudiAndMissingRecordsLeaveTheirCells) {
    FollowupRequest request;
    request.names = {"سعودي", "بلا سجل"};
    auto doc = build_followup_document(request, [](const QString& name) {
        FollowupRow row = non_saudi("1");
        if (name == "سعودي") row.phone.ginseah = kSaudi;
        if (name == "بلا سجل") row = FollowupRow{};
        return row;
    });
    ASSERT_TRUE(doc.ok());
    const test::DocxBody body = body_of(*doc);
    ASSERT_EQ(body.tables.size(), 1u);
    const auto& saudi = body.tables[0].rows[1];
    EXPECT_EQ(saudi[4].text, "1 / 2 / 1430");
    EXPECT_EQ(saudi[5].text, "");
    const auto& missing = body.tables[0].rows[2];
    EXPECT_EQ(missing[4].text.trimmed(), "/  /");
    EXPECT_EQ(missing[5].text.trimmed(), "/  /");
    EXPECT_EQ(missing[6].text, "");
}

// The non-Saudi title is indented by 23 blanks and ends with the comparison date as
// day/month/year. The other title is the plain list heading with padding.
TEST(FollowupDocument, TitleNamesTheComparisonDateOfTheNonSaudiForm) {
    FollowupRequest request;
    request.non_saudi_only = true;
    request.day = "05";
    request.month = "03";
    request.year = "1434";
    EXPECT_TRUE(followup_title(request).endsWith("حتي تاريخ 05/03/1434"));
    EXPECT_TRUE(followup_title(request).startsWith(QString(23, ' ') + "إستمارة"));
    request.non_saudi_only = false;
    EXPECT_EQ(followup_title(request).trimmed(), "كشف اسماء الطلاب");
}

}  // namespace
}  // namespace tawlex::followup

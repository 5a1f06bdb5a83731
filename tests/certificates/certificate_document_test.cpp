/*
 * These tests cover building a certificate as a Word document: the helpers that space names and
 * titles on a line, the paragraph order and formats of the two layouts, and the pictures taken
 * from the data folder's libraries. parse() serialises each built document and reads back its
 * document.xml, so checks apply to the written file. The picture tests use a fixture that fills
 * four library folders in a temporary data folder with a small black image, plus one junk file.
 * Picture sizes and offsets are compared in EMU.
 */
#include "documents/certificates/certificate_document.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryFile>

#include "tests/docx/docx_reader.h"
#include "tests/support/test_env.h"

using namespace tawlex;
using namespace tawlex::certificates;

// Lets gtest print QString values readably in failure messages.
static void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace {

// line5 is the titles line whose length sets the gap between the two names; expected is the whole
// names line.
struct NamesCase {
    QString line5, counsellor, principal, expected;
};

// The gap is len(line5) − len(counsellor) − len(principal) + 2 blanks, floored at zero. For
// example, 9 − 5 − 4 + 2 = 2.
TEST(CertificateLines, StudentNamesFallUnderTheTitles) {
    const NamesCase cases[] = {
        // 20 - 5 - 4 + 2 = 13 blanks between the names.
        {QString(20, u'x'), "aaaaa", "bbbb", "aaaaa" + QString(13, u' ') + "bbbb"},
        // Exactly two blanks: the names fill line 5.
        {QString(9, u'x'), "aaaaa", "bbbb", "aaaaa  bbbb"},
        // Names longer together than line 5: no blanks, never a negative count.
        {"xx", "المرشد الطلابي", "مدير المدرسة", "المرشد الطلابيمدير المدرسة"},
        {QString(), "a", "b", "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(student_names_line(c.line5, c.counsellor, c.principal), c.expected)
            << c.line5.toStdString();
}

// student_name_line puts six blanks after the name, then "بالصف", the grade and " / class".
// teacher_name_line puts 29 blanks before the closing phrase, and teacher_names_line puts 80
// blanks before the name.
TEST(CertificateLines, NameLines) {
    EXPECT_EQ(student_name_line("يشكر الطالب ", "علي", "الأول المتوسط", "1"),
              "يشكر الطالب علي      بالصف الأول المتوسط / 1");
    EXPECT_EQ(teacher_name_line("يشكر الاستاذ ", "خالد", "حفظه الله"),
              "يشكر الاستاذ خالد" + QString(29, u' ') + "حفظه الله");
    EXPECT_EQ(teacher_names_line("سعد"), QString(80, u' ') + "سعد");
}

// Every text field gets a distinct string so that each paragraph can be found by its text.
// Pictures stay empty, so none are placed.
Certificate sample() {
    Certificate c;
    c.school = "مدرسة النور";
    c.verse1 = "شطر اول";
    c.verse2 = "شطر ثان";
    c.name_line = "يشكر الطالب علي";
    c.line2 = "سطر 2";
    c.line3 = "سطر 3";
    c.line4 = "سطر 4";
    c.line5 = "المرشد          المدير";
    c.names_line = "فهد     سعد";
    return c;
}

// A failed to_docx records a failure, and an empty document.xml is parsed instead, so later checks
// fail rather than crash.
test::DocxBody parse(const docx::Document& doc) {
    auto bytes = doc.to_docx();
    EXPECT_TRUE(bytes.ok()) << bytes.error().toStdString();
    return test::parse_document_xml(test::zip_entry(*bytes, "word/document.xml").value_or(""));
}

QStringList texts(const test::DocxBody& body) {
    QStringList out;
    for (const auto& p : body.paragraphs) out << p.text();
    return out;
}

// Returns the first paragraph whose whole text matches, or nullptr.
const test::DocxParagraph* find(const test::DocxBody& body, const QString& text) {
    for (const auto& p : body.paragraphs)
        if (p.text() == text) return &p;
    return nullptr;
}

TEST(CertificateDocument, Layout2007BlocksAndFormats) {
    const auto body = parse(build_certificate(sample(), Layout::Word2007));
    ASSERT_TRUE(body.error.isEmpty()) << body.error.toStdString();
    EXPECT_EQ(body.page_size.value("orient"), "landscape");
    const QStringList expected = {"     المملكة العربية السعودية   ",
                                  "      وزارة التربية والتعليم    ",
                                  "   مدرسة النور",
                                  "شطر اول",
                                  "شطر ثان",
                                  "يشكر الطالب علي",
                                  "سطر 2",
                                  "سطر 3",
                                  "سطر 4",
                                  "المرشد          المدير",
                                  "فهد     سعد"};
    EXPECT_EQ(texts(body), expected);

    const auto* header = find(body, "   مدرسة النور");
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->runs.front().bold);
    // 32 half-points is 16 pt; verses use 40 half-points (20 pt), dark red and centred.
    EXPECT_EQ(header->runs.front().half_points, 32);

    const auto* verse = find(body, "شطر ثان");
    ASSERT_TRUE(verse);
    EXPECT_EQ(verse->runs.front().font, "Monotype Koufi");
    EXPECT_EQ(verse->runs.front().half_points, 40);
    EXPECT_EQ(verse->runs.front().colour.toUpper(), "800000");
    EXPECT_EQ(verse->jc, "center");

    const auto* name = find(body, "يشكر الطالب علي");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->runs.front().colour.toUpper(), "0000FF");
    EXPECT_EQ(name->runs.front().half_points, 32);
    EXPECT_EQ(name->jc, "center");
}

TEST(CertificateDocument, Layout2003DoublesTheGaps) {
    const auto body = parse(build_certificate(sample(), Layout::Word2003));
    // The 2003 layout adds an empty paragraph before the headings, three after the school, and one
    // between each later pair of lines.
    const QStringList expected = {"",
                                  "     المملكة العربية السعودية   ",
                                  "      وزارة التربية والتعليم    ",
                                  "   مدرسة النور",
                                  "",
                                  "",
                                  "",
                                  "شطر اول",
                                  "شطر ثان",
                                  "",
                                  "يشكر الطالب علي",
                                  "",
                                  "سطر 2",
                                  "",
                                  "سطر 3",
                                  "",
                                  "سطر 4",
                                  "",
                                  "المرشد          المدير",
                                  "",
                                  "فهد     سعد"};
    EXPECT_EQ(texts(body), expected);
}

TEST(CertificateDocument, EmptyLineFiveWritesNoNamesLine) {
    Certificate c = sample();
    c.line5.clear();
    const QStringList got = texts(parse(build_certificate(c, Layout::Word2007)));
    EXPECT_FALSE(got.contains("فهد     سعد"));
    // Line 5's empty paragraph, then the one its mark opened.
    EXPECT_EQ(got.mid(got.size() - 3), QStringList({"سطر 4", "", ""}));
}

// Pictures in a temporary data folder's libraries.
class CertificatePictures : public ::testing::Test {
protected:
    // Each library folder gets p.png and 00.bmp as 40×30 black images. shker also gets junk.png
    // holding plain text, for the unreadable-file case.
    void SetUp() override {
        for (const char* folder : {"PIC", "basmala", "shker", "logo"}) {
            QDir().mkpath(data.path(QStringLiteral("shadat/") + folder));
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::black);
            ASSERT_TRUE(image.save(data.path(QStringLiteral("shadat/%1/p.png").arg(folder))));
            ASSERT_TRUE(image.save(data.path(QStringLiteral("shadat/%1/00.bmp").arg(folder))));
        }
        QFile junk(data.path("shadat/shker/junk.png"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
    }
    test::TempDataFolder data{false};
};

// 914400 EMU per inch divided by 72 points per inch gives 12700.
constexpr qint64 kEmuPerPoint = 12700;

TEST_F(CertificatePictures, NoPictureChoicesAreLeftOutWithoutGaps) {
    Certificate c = sample();
    // Both "00.bmp" and an empty name mean no picture, so only the basmala and the logo are
    // placed. They are numbered 0 and 1 in the body with no empty slots between them.
    c.pictures = {"00.bmp", "p.png", "", "p.png"};  // frame "none", basmala, no thanks, logo
    docx::Document doc = build_certificate(c, Layout::Word2007);
    EXPECT_EQ(doc.picture_count(), 2);
    const auto body = parse(doc);
    ASSERT_EQ(body.pictures.size(), 2u);
    // Basmala: 180 x 45, centred on the page; logo: 80 x 80 at 50, 0.
    EXPECT_EQ(body.pictures[0].cx, 180 * kEmuPerPoint);
    EXPECT_EQ(body.pictures[0].cy, 45 * kEmuPerPoint);
    EXPECT_EQ(body.pictures[0].h_from, "page");
    EXPECT_EQ(body.pictures[0].h_align, "center");
    EXPECT_EQ(body.pictures[1].cx, 80 * kEmuPerPoint);
    EXPECT_EQ(body.pictures[1].h_offset, 50 * kEmuPerPoint);
    EXPECT_EQ(body.pictures[1].v_offset, 0);
    // The pictures sit in the first paragraph, before the header.
    ASSERT_FALSE(body.paragraphs.empty());
    EXPECT_TRUE(body.paragraphs[0].runs.front().picture);
}

TEST_F(CertificatePictures, AllFourInBothLayouts) {
    Certificate c = sample();
    c.pictures = {"p.png", "p.png", "p.png", "p.png"};
    const auto b2007 = parse(build_certificate(c, Layout::Word2007));
    ASSERT_EQ(b2007.pictures.size(), 4u);
    // In the 2007 layout the frame, 860×600 pt, lies behind the text. In the 2003 layout the
    // basmala is raised 20 pt above its anchor and the thanks picture widened to the basmala's 180
    // pt.
    EXPECT_TRUE(b2007.pictures[0].behind);  // the frame lies under the text
    EXPECT_EQ(b2007.pictures[0].cx, 860 * kEmuPerPoint);
    EXPECT_EQ(b2007.pictures[0].cy, 600 * kEmuPerPoint);
    EXPECT_FALSE(b2007.pictures[1].behind);
    EXPECT_EQ(b2007.pictures[2].cy, 55 * kEmuPerPoint);
    EXPECT_EQ(b2007.pictures[2].v_offset, 35 * kEmuPerPoint);

    const auto b2003 = parse(build_certificate(c, Layout::Word2003));
    ASSERT_EQ(b2003.pictures.size(), 4u);
    EXPECT_EQ(b2003.pictures[1].cy, 55 * kEmuPerPoint);
    EXPECT_EQ(b2003.pictures[1].v_offset, -20 * kEmuPerPoint);
    // The thanks phrase gets the basmala's width: at its own size it would cover the header.
    EXPECT_EQ(b2003.pictures[2].cx, 180 * kEmuPerPoint);
    EXPECT_EQ(b2003.pictures[2].cy, 55 * kEmuPerPoint);
    EXPECT_EQ(b2003.pictures[3].cx, 100 * kEmuPerPoint);
}

// School names as long as the settings keep them (254 characters at most) wrap
// into many lines beside the pictures; the 2003 layout's blank lines then give
// way so that the certificate stays on its one page, and only then.
TEST_F(CertificatePictures, ALongSchoolNameKeepsTheCertificateOnOnePage) {
    // school101 is asserted to be 101 characters long. school254 pads it with a repeated phrase
    // and is cut at 254, the longest the settings keep.
    const QString school101 =
        "مدرسة الأمير عبد العزيز بن عبد الرحمن آل سعود الابتدائية لتحفيظ القرآن الكريم في محافظة "
        "الخرج الأهلية";
    QString school254 = school101 + " ";
    while (school254.size() < 254) school254 += "بمنطقة الرياض ";
    school254 = school254.left(254);
    ASSERT_EQ(school101.size(), 101);

    Certificate c = sample();
    c.pictures = {"p.png", "p.png", "p.png", "p.png"};
    c.verse1 = "إذا غامرت في شرف مروم فلا تقنع بما دون النجوم";
    c.verse2 = "فطعم الموت في أمر حقير كطعم الموت في أمر عظيم";
    c.name_line =
        student_name_line("تتقدم إدارة المدرسة بالشكر للطالب ",
                          "عبدالرحمن بن عبدالعزيز بن عبدالله آل عبداللطيف", "الثالث المتوسط", "2");
    c.line2 = "على تميزه وتفوقه الدراسي وحسن أخلاقه وانضباطه طوال العام الدراسي";
    c.line3 = "ومشاركته الفاعلة في الأنشطة المدرسية والبرامج الثقافية والاجتماعية";
    c.line4 = "سائلين المولى عز وجل له دوام التوفيق والنجاح";

    // 16 pt × 1.15 × 20 twips per point = 368; 20 pt × 1.15 × 20 = 460.
    constexpr int kLine16 = 368, kLine20 = 460;  // twips: 1.15 em of 16 and 20 points
    for (const Layout layout : {Layout::Word2007, Layout::Word2003}) {
        for (const QString& school : {QString("مدرسة النور"), school101, school254}) {
            SCOPED_TRACE((layout == Layout::Word2007 ? "2007, " : "2003, ") +
                         std::to_string(school.size()) + " characters");
            c.school = school;
            const docx::Document doc = build_certificate(c, layout);
            const auto extents = doc.paragraph_extents();
            ASSERT_FALSE(extents.empty());
            // The last paragraph's bottom must stay within the page's body height, or the
            // certificate spills onto a second page.
            EXPECT_LE(extents.back().bottom, doc.body_height()) << "runs onto a second page";

            const auto body = parse(doc);
            const auto* header = find(body, "   " + school);
            ASSERT_TRUE(header);
            // The text keeps its lines (the header's as far apart as its letters reach).
            EXPECT_GE(header->line, kLine16);
            EXPECT_EQ(header->line, find(body, "     المملكة العربية السعودية   ")->line);
            const auto* verse = find(body, c.verse1);
            ASSERT_TRUE(verse);
            EXPECT_EQ(verse->line, kLine20);
            for (const auto& p : body.paragraphs) {
                // Only blank right-to-left paragraphs are checked. With a short school name they
                // keep at least 16-pt spacing; with any name they never drop below 20 twips.
                if (!p.bidi || !p.text().isEmpty()) continue;  // not a blank line
                if (school.size() < 20)
                    EXPECT_GE(p.line, kLine16) << "a blank line made lower without need";
                EXPECT_GE(p.line, 20);
            }
        }
    }
}

TEST_F(CertificatePictures, UnreadableOrUnsafeChoicesAreLeftOut) {
    Certificate c = sample();
    // A path leading out of the library, a missing file and a file that is not a picture are each
    // dropped; only the logo's p.png is placed.
    c.pictures = {"../basmala/p.png", "missing.png", "junk.png", "p.png"};
    docx::Document doc = build_certificate(c, Layout::Word2007);
    EXPECT_EQ(doc.picture_count(), 1);
}

}  // namespace

/*
 * Tests docx::Document, which gathers text, tables and pictures at an insertion point and writes
 * them as a .docx package. Each test makes its calls in order, packages with to_docx and reads
 * word/document.xml back through test::parse_document_xml into a DocxBody. Font settings and
 * centring act on the block written since the last collapse_to_end, so the order of insert,
 * collapse and format calls decides which text is affected. The tests also cover table fitting
 * within the page margins, the cache that measures each distinct text once, page breaks between
 * sheets, and picture embedding, numbering and conversion.
 */
#include "platform/docx/docx_document.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>

#include "platform/docx/text_metrics.h"
#include "tests/docx/docx_reader.h"

using namespace tawlex;
using namespace tawlex::docx;
using tawlex::test::DocxBody;

// Gives googletest a printer for QString, so failed comparisons show the text as UTF-8 instead of
// raw bytes.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace {

const QString kKingdom = QStringLiteral("المملكة العربية السعودية");
const QString kMinistry = QStringLiteral(" وزارة التربية والتعليم ");

// An empty byte array on failure lets later zip lookups fail as expectations rather than
// dereferencing a missing value.
QByteArray package(const Document& doc) {
    auto bytes = doc.to_docx();
    EXPECT_TRUE(bytes.ok()) << bytes.error().toStdString();
    return bytes.ok() ? *bytes : QByteArray();
}

// A missing document part yields empty XML, whose parse error the expectation below reports.
DocxBody body_of(const Document& doc) {
    const auto xml = test::zip_entry(package(doc), QStringLiteral("word/document.xml"));
    EXPECT_TRUE(xml.has_value());
    DocxBody body = test::parse_document_xml(xml.value_or(QByteArray()));
    EXPECT_TRUE(body.error.isEmpty()) << body.error.toStdString();
    return body;
}

// The paragraph whose text is exactly `text`, or nullptr.
const test::DocxParagraph* find_paragraph(const DocxBody& body, const QString& text) {
    for (const auto& p : body.paragraphs)
        if (p.text() == text) return &p;
    return nullptr;
}

const test::DocxRun* find_run(const DocxBody& body, const QString& text) {
    for (const auto& p : body.paragraphs)
        for (const auto& r : p.runs)
            if (r.text == text) return &r;
    return nullptr;
}

// id -> target of the document's relationships.
QMap<QString, QString> relationships(const QByteArray& docx) {
    // Maps each relationship Id to its Target, so a picture's embed id can be followed to its
    // media part.
    QMap<QString, QString> out;
    QXmlStreamReader reader(
        test::zip_entry(docx, QStringLiteral("word/_rels/document.xml.rels")).value_or(""));
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"Relationship")
            out[reader.attributes().value("Id").toString()] =
                reader.attributes().value("Target").toString();
    }
    EXPECT_FALSE(reader.hasError());
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Package and text

TEST(DocxPackage, HoldsTheWordPartsAndWellFormedXml) {
    Document doc;
    doc.insert_text(kKingdom);
    const QByteArray docx = package(doc);
    const QStringList names = test::zip_names(docx);
    // These are the parts every package must hold: content types, package relationships, the
    // document, its styles and the document's relationships.
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                             "word/styles.xml", "word/_rels/document.xml.rels"})
        EXPECT_TRUE(names.contains(QLatin1String(part))) << part;

    // Every XML and relationships entry must read to its end without an error, so a bad escape
    // anywhere in the package fails here.
    for (const QString& name : names) {
        if (!name.endsWith(".xml") && !name.endsWith(".rels")) continue;
        QXmlStreamReader reader(test::zip_entry(docx, name).value_or(""));
        while (!reader.atEnd()) reader.readNext();
        EXPECT_FALSE(reader.hasError())
            << name.toStdString() << ": " << reader.errorString().toStdString();
    }
    const QString types = QString::fromUtf8(
        test::zip_entry(docx, QStringLiteral("[Content_Types].xml")).value_or(""));
    EXPECT_TRUE(types.contains("/word/document.xml"));
    // The document's relationships must point to styles.xml for its styles to be found.
    EXPECT_TRUE(relationships(docx).values().contains("styles.xml"));
}

TEST(DocxText, EverythingIsRightToLeft) {
    Document doc;
    doc.insert_text(kKingdom);
    doc.insert_paragraph();
    doc.insert_text(QStringLiteral("123 abc"));
    Table& table = doc.add_table(1, 2);
    ASSERT_TRUE(table.set_cell_text(1, 1, QStringLiteral("م")));
    doc.insert_text(QStringLiteral("بعد"));

    const DocxBody body = body_of(doc);
    // The section, every paragraph and every run are right-to-left. This includes the Latin and
    // digit text and the paragraph written after the table.
    EXPECT_TRUE(body.section_bidi);
    ASSERT_GE(body.paragraphs.size(), 3u);
    for (const auto& p : body.paragraphs) {
        EXPECT_TRUE(p.bidi) << p.text().toStdString();
        for (const auto& r : p.runs) EXPECT_TRUE(r.rtl) << r.text.toStdString();
    }
    ASSERT_EQ(body.tables.size(), 1u);
    // bidi_visual marks the table itself as right-to-left, so its first column sits on the right.
    EXPECT_TRUE(body.tables[0].bidi_visual);
}

TEST(DocxText, MarkupCharactersBlanksAndControlsAreKeptSafe) {
    struct Case {
        QString given, expected;
    };
    // Each case is checked both as body text and as table cell text.
    const Case cases[] = {
        {QStringLiteral("<w:t>a & b</w:t> \"q\" 'x' ]]>"),
         QStringLiteral("<w:t>a & b</w:t> \"q\" 'x' ]]>")},
        // Callers centre titles with leading blanks: they must survive.
        {QStringLiteral("      كشف اسماء الطلاب  "), QStringLiteral("      كشف اسماء الطلاب  ")},
        // Characters XML cannot carry are dropped, not written into a broken file.
        {QStringLiteral("a") + QChar(0x01) + QChar(0x1B) + QStringLiteral("b") + QChar(0xFFFF),
         QStringLiteral("ab")},
        {QStringLiteral("x\ty"), QStringLiteral("x\ty")},
        {QStringLiteral("one\r\ntwo"), QStringLiteral("one\ntwo")},
    };
    for (const auto& c : cases) {
        Document doc;
        doc.insert_text(c.given);
        Table& table = doc.add_table(1, 1);
        ASSERT_TRUE(table.set_cell_text(1, 1, c.given));
        const DocxBody body = body_of(doc);
        ASSERT_FALSE(body.paragraphs.empty());
        EXPECT_EQ(body.paragraphs[0].text(), c.expected) << c.given.toStdString();
        ASSERT_EQ(body.tables.size(), 1u);
        EXPECT_EQ(body.tables[0].rows[0][0].text, c.expected) << c.given.toStdString();
    }
}

TEST(DocxText, PageSetupGivesTheSectionSizeAndMargins) {
    Document doc;
    // Margins are given in points as top, bottom, left, right and written in twips at 20 per
    // point, so 20, 30, 40 and 50 become 400, 600, 800 and 1000.
    doc.set_margins(20, 30, 40, 50);
    DocxBody body = body_of(doc);
    // 11906 by 16838 twips is A4 portrait, for which no orient attribute is written.
    EXPECT_EQ(body.page_size["w"], "11906");
    EXPECT_EQ(body.page_size["h"], "16838");
    EXPECT_EQ(body.page_size["orient"], "");
    EXPECT_EQ(body.page_margins["top"], "400");
    EXPECT_EQ(body.page_margins["bottom"], "600");
    EXPECT_EQ(body.page_margins["left"], "800");
    EXPECT_EQ(body.page_margins["right"], "1000");

    doc.set_orientation(Orientation::Landscape);
    body = body_of(doc);
    // Landscape swaps width and height and names the orientation.
    EXPECT_EQ(body.page_size["w"], "16838");
    EXPECT_EQ(body.page_size["h"], "11906");
    EXPECT_EQ(body.page_size["orient"], "landscape");
}

TEST(DocxColour, WordNumbersBecomeRedGreenBlue) {
    // Word keeps a colour as 0xBBGGRR, and colour_hex writes it as RRGGBB. So 128 gives "800000",
    // 16711680 gives "0000FF", and 0x123456 gives "563412".
    const std::pair<int, const char*> cases[] = {
        {0, "000000"},        {128, "800000"},      {255, "FF0000"},      {65280, "00FF00"},
        {16711680, "0000FF"}, {16777215, "FFFFFF"}, {12632256, "C0C0C0"}, {0x123456, "563412"},
    };
    for (const auto& [number, hex] : cases) EXPECT_EQ(colour_hex(number), hex) << number;
}

// ---------------------------------------------------------------------------
// The insertion point

TEST(DocxSelection, FontSettingsReachTheBlockSinceTheLastCollapse) {
    Document doc;
    doc.insert_text(QStringLiteral("قبل"));
    doc.collapse_to_end();
    doc.insert_paragraph();
    doc.insert_text(QStringLiteral("بيت 1"));
    doc.insert_paragraph();
    doc.insert_text(QStringLiteral("بيت 2"));
    // The four settings reach both verses written since the last collapse. "قبل", written before
    // that collapse, keeps the defaults: 24 half points, not bold and no colour.
    doc.set_font_name(QStringLiteral("Monotype Koufi"));
    doc.set_size(20);
    doc.set_bold(true);
    doc.set_colour(128);
    doc.collapse_to_end();
    // The new paragraph starts with the bold Koufi formatting in force. The colour and size set
    // after it change only "الاسم", so 16 points become 32 half points.
    doc.insert_paragraph();
    doc.insert_text(QStringLiteral("الاسم"));
    doc.set_colour(16711680);
    doc.set_size(16);

    const DocxBody body = body_of(doc);
    const auto* before = find_run(body, QStringLiteral("قبل"));
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->bold);
    EXPECT_EQ(before->half_points, 24);
    EXPECT_EQ(before->colour, "");
    for (const char* verse : {"بيت 1", "بيت 2"}) {
        const auto* run = find_run(body, QString::fromUtf8(verse));
        ASSERT_TRUE(run) << verse;
        EXPECT_TRUE(run->bold);
        EXPECT_EQ(run->half_points, 40);
        EXPECT_EQ(run->colour, "800000");
        EXPECT_EQ(run->font, "Monotype Koufi");
    }
    // Text written after a collapse starts from the formatting in force, as typing does,
    // and the settings given next change only it.
    const auto* name = find_run(body, QStringLiteral("الاسم"));
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->bold);
    EXPECT_EQ(name->font, "Monotype Koufi");
    EXPECT_EQ(name->colour, "0000FF");
    EXPECT_EQ(name->half_points, 32);
}

TEST(DocxSelection, TextAfterACollapseIsNotJoinedIntoTheEarlierBlock) {
    Document doc;
    doc.insert_text(QStringLiteral("أ"));
    // Collapsing without a new paragraph keeps one paragraph but starts a new run, so the size set
    // next changes "ب" only.
    doc.collapse_to_end();
    doc.insert_text(QStringLiteral("ب"));
    doc.set_size(16);
    const DocxBody body = body_of(doc);
    ASSERT_EQ(body.paragraphs.size(), 1u);
    ASSERT_EQ(body.paragraphs[0].runs.size(), 2u);
    EXPECT_EQ(body.paragraphs[0].runs[0].half_points, 24);
    EXPECT_EQ(body.paragraphs[0].runs[1].half_points, 32);
    EXPECT_EQ(body.paragraphs[0].text(), QStringLiteral("أب"));
}

TEST(DocxSelection, CentringCoversTheSelectedParagraphsOnly) {
    // The paragraph before the block, the block's paragraphs and the one after it.
    struct Case {
        const char* name;
        std::function<void(Document&)> write;
        std::vector<QString> centred, not_centred;
    };
    // "x" is written before the collapse in each case, so it lies outside the block and stays
    // uncentred.
    const Case cases[] = {
        {"two lines",
         [](Document& d) {
             d.insert_text("x");
             d.insert_paragraph();
             d.collapse_to_end();
             d.insert_text("a");
             d.insert_paragraph();
             d.insert_text("b");
             d.center_paragraphs();
             d.collapse_to_end();
             d.insert_paragraph();
             d.insert_text("c");
         },
         {"a", "b", "c"},  // a new paragraph keeps the alignment of the one it splits
         {"x"}},
        {"selection ending with a paragraph mark",
         [](Document& d) {
             d.insert_text("a");
             d.insert_paragraph();
             d.center_paragraphs();
             d.collapse_to_end();
             d.insert_text("b");
         },
         {"a"},
         {"b"}},
        {"collapsed selection",
         [](Document& d) {
             d.insert_text("x");
             d.insert_paragraph();
             d.collapse_to_end();
             // A collapsed selection centres the paragraph at the insertion point, so the text
             // written into it afterwards is centred.
             d.center_paragraphs();
             d.insert_text("a");
         },
         {"a"},
         {"x"}},
    };
    for (const auto& c : cases) {
        Document doc;
        c.write(doc);
        const DocxBody body = body_of(doc);
        for (const auto& text : c.centred) {
            const auto* p = find_paragraph(body, text);
            ASSERT_TRUE(p) << c.name;
            EXPECT_EQ(p->jc, "center") << c.name << ": " << text.toStdString();
        }
        for (const auto& text : c.not_centred) {
            const auto* p = find_paragraph(body, text);
            ASSERT_TRUE(p) << c.name;
            EXPECT_EQ(p->jc, "") << c.name << ": " << text.toStdString();
        }
    }
}

// ---------------------------------------------------------------------------
// Tables

TEST(DocxTable, GroupListTableHasItsFormatHeadingsRowsAndShading) {
    Document doc;
    doc.set_bold(true);
    doc.insert_text(kKingdom);
    doc.insert_paragraph();
    doc.insert_paragraph();
    doc.collapse_to_end();
    // The table starts with a heading and two member rows. append_row is called only for the
    // second and third members, so the four members fill rows 2 to 5.
    Table& table = doc.add_table(3, 2);
    table.apply_grid_format();
    table.set_bold(true);
    ASSERT_TRUE(table.set_cell_text(1, 1, QStringLiteral(" تسلسل")));
    ASSERT_TRUE(table.set_cell_text(1, 2, QStringLiteral(" اسم الطالب")));
    const QStringList members = {"أحمد", "خالد", "سعد", "فهد"};
    for (int k = 1; k <= members.size(); ++k) {
        if (k > 1 && k < members.size()) table.append_row();
        ASSERT_TRUE(table.set_cell_text(k + 1, 1, QString::number(k)));
        ASSERT_TRUE(table.set_cell_text(k + 1, 2, members[k - 1]));
    }
    // Shading takes Word's colour number. 12632256 is written as C0C0C0 on the heading row only.
    ASSERT_TRUE(table.shade_row(1, 12632256));
    table.center_rows();
    EXPECT_EQ(table.rows(), 5);

    const DocxBody body = body_of(doc);
    ASSERT_EQ(body.tables.size(), 1u);
    const auto& t = body.tables[0];
    EXPECT_TRUE(t.bidi_visual);
    EXPECT_EQ(t.style, "TableGrid");
    EXPECT_TRUE(t.borders);
    EXPECT_EQ(t.jc, "center");
    ASSERT_EQ(t.rows.size(), 5u);
    EXPECT_EQ(t.rows[0][0].text, QStringLiteral(" تسلسل"));
    EXPECT_EQ(t.rows[0][1].text, QStringLiteral(" اسم الطالب"));
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(t.rows[size_t(k)][0].text, QString::number(k));
        EXPECT_EQ(t.rows[size_t(k)][1].text, members[k - 1]);
        EXPECT_EQ(t.rows[size_t(k)][0].fill, "") << "only the heading row is grey";
    }
    for (const auto& row : t.rows)
        for (const auto& cell : row) EXPECT_TRUE(cell.bold) << cell.text.toStdString();
    EXPECT_EQ(t.rows[0][0].fill, "C0C0C0");
    EXPECT_EQ(t.rows[0][1].fill, "C0C0C0");

    // The table sits after the header block in place of its empty last paragraph,
    // and a paragraph closes the body after it.
    EXPECT_EQ(body.order,
              "ppt"
              "p");
    EXPECT_EQ(body.paragraphs[0].text(), kKingdom);
}

TEST(DocxTable, ATableTakesTheFormatOfTheInsertionPoint) {
    Document doc;
    doc.set_size(10);
    Table& table = doc.add_table(1, 1);
    ASSERT_TRUE(table.set_cell_text(1, 1, "x"));
    QByteArray xml = test::zip_entry(package(doc), "word/document.xml").value_or("");
    // The table's runs take the 10-point size in force, written as 20 half points in the
    // complex-script size.
    EXPECT_TRUE(xml.contains("<w:szCs w:val=\"20\"/>"));
}

TEST(DocxTable, CellsOutsideTheTableAreFailures) {
    Document doc;
    Table& table = doc.add_table(2, 3);
    // Rows and columns count from 1, so 0, -1 and anything past 2 rows or 3 columns are rejected
    // and read back as empty.
    const std::pair<int, int> outside[] = {{0, 1}, {1, 0}, {3, 1}, {1, 4}, {-1, -1}};
    for (const auto& [row, column] : outside) {
        EXPECT_FALSE(table.set_cell_text(row, column, "x")) << row << "," << column;
        EXPECT_TRUE(table.cell_text(row, column).isEmpty());
    }
    EXPECT_FALSE(table.fit_column(4));
    EXPECT_FALSE(table.center_column(0));
    EXPECT_FALSE(table.center_row(3));
    EXPECT_FALSE(table.shade_row(3, 0));
    // After append_row, row 3 becomes valid.
    table.append_row();
    EXPECT_TRUE(table.set_cell_text(3, 3, "x"));
    EXPECT_EQ(table.cell_text(3, 3), "x");
}

TEST(DocxTable, FittedColumnsFollowTheirTextAndCentringFollowsColumnsAndRows) {
    Document doc;
    doc.set_margins(20, 20, 20, 20);
    Table& table = doc.add_table(2, 3);
    ASSERT_TRUE(table.set_cell_text(1, 1, "م"));
    ASSERT_TRUE(table.set_cell_text(1, 2, "اسم الطالب"));
    ASSERT_TRUE(table.set_cell_text(2, 2, "عبدالرحمن بن عبدالعزيز بن محمد آل سعود"));
    ASSERT_TRUE(table.set_cell_text(1, 3, "الجنسية"));
    ASSERT_TRUE(table.fit_column(1));
    ASSERT_TRUE(table.fit_column(2));
    ASSERT_TRUE(table.center_column(1));
    ASSERT_TRUE(table.center_row(1));
    table.append_row();  // a new row keeps the alignment of the row above

    const DocxBody body = body_of(doc);
    ASSERT_EQ(body.tables.size(), 1u);
    const auto& t = body.tables[0];
    ASSERT_EQ(t.grid.size(), 3u);
    // The usable line is 11906 - 2 × 400 = 11106 twips, so an unfitted column's share of three is
    // 3702.
    const int share = (11906 - 800) / 3;
    EXPECT_EQ(t.grid[2], share) << "a column not fitted keeps its share of the line";
    EXPECT_LT(t.grid[0], t.grid[1]);

    ASSERT_EQ(t.rows.size(), 3u);
    // center_row(1) centres the whole heading row, while center_column(1) centres column 1 in
    // every row.
    EXPECT_EQ(t.rows[0][0].jc, "center");
    EXPECT_EQ(t.rows[0][1].jc, "center");
    EXPECT_EQ(t.rows[0][2].jc, "center");
    EXPECT_EQ(t.rows[1][0].jc, "center");
    EXPECT_EQ(t.rows[1][1].jc, "");
    // The appended row copies the row above, so its column 1 is centred and its column 3 is not.
    EXPECT_EQ(t.rows[2][0].jc, "center");
    EXPECT_EQ(t.rows[2][2].jc, "");
}

namespace {

// Widths in twips as the word processors lay the text out: Amiri (the
// documents' font) at the cell's size.
struct Measure {
    // The pixel size is 20 times the points, so one pixel stands for one twip and widths compare
    // directly with the table's grid. For example, 12 points gives 240 pixels. Hinting is off so
    // that widths are not rounded to a screen grid.
    explicit Measure(double points, bool bold = true) {
        QFont font(QStringLiteral("Amiri"));
        font.setPixelSize(int(std::lround(points * 20)));
        font.setBold(bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        metrics = std::make_unique<QFontMetricsF>(font);
    }
    double line(const QString& text) const { return metrics->horizontalAdvance(text); }
    // Splits on blanks and returns the widest single word, the least width a column needs to avoid
    // breaking a word.
    double widest_word(const QString& text) const {
        double widest = 0;
        for (const QString& w : text.split(' ', Qt::SkipEmptyParts)) widest = std::max(widest, line(w));
        return widest;
    }
    std::unique_ptr<QFontMetricsF> metrics;
};

const QString kLongName = QStringLiteral("عبدالرحمن بن عبدالعزيز بن عبدالله بن محمد آل عبداللطيف");

struct WidthCase {
    const char* what;
    Orientation orientation;
    double size;  // points
    QStringList headings;
    // An empty row list means the table has only its heading row.
    QStringList row;       // one row of contents under the headings (empty: none)
    bool fitted = true;    // every column fitted to its contents, or none
    // When false, a column may wrap its text at blanks but must still hold its widest word.
    bool one_line = true;  // every column wide enough for its widest line
};

}  // namespace

// Columns are as wide as their text, never much wider; a table never passes the
// page's margins: the widest columns wrap at blanks, and a crowded table gets
// narrower cell margins and smaller text before a word has to break.
TEST(DocxTable, ColumnsFitTheirTextAndTheTableFitsBetweenTheMargins) {
    const QStringList working = {"م",          "اسم الطالب",     "الاسم الانجليزي", "رقم الطالب",
                                 "النظام الدراسي", "الصف",           "القسم",          "الفصل",
                                 "حالة القيد",   "رقم جوال ولي امر", "رقم الهاتف",      "رقم العمل",
                                 "اسم قريب",    "رقم القريب",      "تاريخ الميلاد",    "تاريخ انتهاء الاقامة",
                                 "الجنسية",     "اختبار"};
    QStringList crowded;
    for (int i = 1; i <= 29; ++i) crowded << QStringLiteral("تاريخ المباشرة في الوزارة %1").arg(i);
    const WidthCase cases[] = {
        {"a short list", Orientation::Portrait, 12, {"م", "اسم الطالب", "الجنسية"},
         {"1", kLongName, "السعودية"}},
        {"the follow-up form", Orientation::Portrait, 10,
         {"تسلسل", "رقم الطالب", "اسم الطالب", "الفصل", "تاريخ الميلاد",
          "تاريخ إنتهاء الإقامة", "الجنسية"},
         {"9", "1100000009", "محمد عبدالكريم سليمان العبدالله", "الثالث المتوسط / 2", "12 / 11 / 1420",
          "01 / 02 / 1435", "الجمهورية العربية السورية"}},
        {"eight columns of a class", Orientation::Portrait, 12,
         {"م", "اسم الطالب", "رقم الطالب", "الصف", "الفصل", "تاريخ الميلاد", "الجنسية",
          "اختبار"},
         {"41", kLongName + " " + kLongName, "1100000041", "الأول الابتدائي", "1", "3/5/1432",
          "السعودية", ""},
         true, false},
        {"every column of the working table", Orientation::Portrait, 12, working, {}, true, false},
        {"every column, landscape", Orientation::Landscape, 12, working, {}, true, false},
        {"too many columns for a word each", Orientation::Landscape, 12, crowded, {}, true, false},
        {"equal shares", Orientation::Portrait, 12, {" تسلسل", " اسم الطالب"}, {"1", kLongName},
         false, false},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        doc.set_margins(20, 20, 20, 20);
        doc.set_orientation(c.orientation);
        doc.set_bold(true);
        doc.set_size(c.size);
        Table& table = doc.add_table(c.row.isEmpty() ? 1 : 2, int(c.headings.size()));
        table.apply_grid_format();
        table.set_bold(true);
        for (int col = 0; col < c.headings.size(); ++col) {
            ASSERT_TRUE(table.set_cell_text(1, col + 1, c.headings[col]));
            if (!c.row.isEmpty()) ASSERT_TRUE(table.set_cell_text(2, col + 1, c.row[col]));
            if (c.fitted) ASSERT_TRUE(table.fit_column(col + 1));
        }

        const DocxBody body = body_of(doc);
        ASSERT_EQ(body.tables.size(), 1u);
        const auto& t = body.tables[0];
        // The usable width is the page width less both side margins, read back from the section
        // settings.
        const int usable = body.page_size["w"].toInt() - body.page_margins["left"].toInt() -
                           body.page_margins["right"].toInt();
        const int sum = std::accumulate(t.grid.begin(), t.grid.end(), 0);
        EXPECT_LE(sum, usable);
        // The table's stated width must equal the sum of its grid, and each cell's width must
        // equal its column.
        EXPECT_EQ(t.width, sum);
        ASSERT_EQ(t.grid.size(), size_t(c.headings.size()));
        for (const auto& row : t.rows)
            for (size_t col = 0; col < row.size(); ++col) EXPECT_EQ(row[col].width, t.grid[col]);

        // The cell text's size is read back because a crowded table may shrink it. The check below
        // sets 6 points as the floor.
        const double points = t.rows[0][0].half_points / 2.0;
        EXPECT_GE(points, 6);
        // A cell margin of 0 means the default of 108 twips per side.
        const int margin = t.cell_margin ? t.cell_margin : 108;
        const Measure measure(points);
        for (int col = 0; col < c.headings.size(); ++col) {
            SCOPED_TRACE(c.headings[col].toStdString());
            const QString cells = c.headings[col] + "\n" + (c.row.isEmpty() ? "" : c.row[col]);
            double widest_line = 0, widest_word = 0;
            for (const QString& text : cells.split('\n')) {
                widest_line = std::max(widest_line, measure.line(text));
                widest_word = std::max(widest_word, measure.widest_word(text));
            }
            // The room left for text is the column width less the margins on both sides.
            const int inner = t.grid[size_t(col)] - 2 * margin;
            EXPECT_GE(inner, widest_word) << "a word would break";
            if (c.one_line) EXPECT_GE(inner, widest_line);
            // A fitted column may exceed its widest line by at most 10% plus 60 twips.
            if (c.fitted) EXPECT_LE(inner, widest_line * 1.1 + 60) << "wider than its text";
        }
    }
}

// ---------------------------------------------------------------------------
// Measuring text

// Widths come from the words shaped apart and figures from their pairs: the
// sum is what the font gives the whole text, blanks and line breaks included.
TEST(DocxTextMeasures, AWidthIsWhatTheFontGivesTheWholeText) {
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"an Arabic name", kLongName},
        {"a date", "3/5/1432"},
        {"a phone number", "0551234567"},
        {"a record number", "1100000041"},
        {"a Latin name", "Abdulrahman Abdulaziz Al-Abdullatif"},
        {"grade and class", "الثالث المتوسط / 2"},
        {"blanks before, between and after", "     المملكة العربية السعودية   "},
        {"only blanks", "    "},
    };
    // One cache serves both sizes. Bold text at each size is compared with Qt's width of the whole
    // string, within one twip.
    TextMeasures measures;
    for (const double points : {10.0, 16.0}) {
        const TextMetrics metrics(measures, QString(), points, true);
        const Measure whole(points);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(points));
            EXPECT_NEAR(metrics.width(c.text), whole.line(c.text), 1.0);
        }
        // The widest line counts; a word is never split.
        EXPECT_NEAR(metrics.width("1\r\n" + kLongName + "\n22"), whole.line(kLongName), 1.0);
        // widest_word returns the widest blank-separated word, here "عبدالرحمن".
        EXPECT_NEAR(metrics.widest_word("بن عبدالرحمن بن"), whole.line("عبدالرحمن"), 1.0);
    }
}

namespace {

// A list of `sheets` sheets of the same class, one table each, as the exports
// write it: headings, running numbers, names, grades, dates and phone numbers.
Document class_list(int sheets, int per_sheet) {
    // Every sheet writes the same headings and the same kind of cells, so the sheets repeat most
    // of their texts.
    Document doc;
    doc.set_margins(20, 20, 20, 20);
    for (int s = 0; s < sheets; ++s) {
        // The page break comes before each sheet after the first, so no break precedes the first
        // sheet.
        if (s > 0) doc.page_break();
        doc.insert_text(QStringLiteral("سجل متابعة تلاميذ الصف"));
        doc.insert_paragraph();
        Table& table = doc.add_table(1, 6);
        table.set_bold(true);
        const QStringList headings = {"م",      "اسم الطالب", "الصف", "تاريخ الميلاد",
                                      "الجوال", "ملاحظات"};
        for (int c = 0; c < 6; ++c) {
            (void)table.set_cell_text(1, c + 1, headings[c]);
            (void)table.fit_column(c + 1);
        }
        for (int n = 1; n <= per_sheet; ++n) {
            table.append_row();
            const int r = table.rows();
            const QStringList cells = {QString::number(n),
                                       QStringLiteral("طالب %1 بن عبدالله بن محمد").arg(n),
                                       "الأول الابتدائي",
                                       QStringLiteral("%1/5/1432").arg(n % 28 + 1),
                                       QString::number(551234000 + n),
                                       ""};
            for (int c = 0; c < 6; ++c) (void)table.set_cell_text(r, c + 1, cells[c]);
        }
    }
    return doc;
}

}  // namespace

// Shaping text is the dear part of writing a long list: what the sheets repeat
// is measured once, and a thousand numbers cost no more than their figures.
TEST(DocxTextMeasures, EachDistinctTextIsMeasuredOnce) {
    const Document one = class_list(1, 40);
    ASSERT_FALSE(package(one).isEmpty());
    // texts_measured counts the distinct texts shaped so far, and its value is read after
    // packaging has measured the columns.
    const int per_sheet = one.texts_measured();
    EXPECT_GT(per_sheet, 0);

    const Document five = class_list(5, 40);
    ASSERT_FALSE(package(five).isEmpty());
    // Five copies of the same sheet measure no more than one copy, because repeats hit the cache.
    EXPECT_EQ(five.texts_measured(), per_sheet) << "the same sheet five times";
    // Written again, the document measures nothing new.
    ASSERT_FALSE(package(five).isEmpty());
    EXPECT_EQ(five.texts_measured(), per_sheet);

    // 1,000 running numbers, dates and phone numbers: ten figures, "/" and
    // their pairs, not one measure each.
    const Document long_list = class_list(1, 1000);
    ASSERT_FALSE(package(long_list).isEmpty());
    // The ten digits and "/" make 11 single characters and 11 × 11 = 121 pairs. So a thousand rows
    // add at most 132 measures beyond one sheet's.
    EXPECT_LE(long_list.texts_measured(), per_sheet + 11 + 11 * 11);
}

// ---------------------------------------------------------------------------
// Sheets and page breaks

namespace {

// One sheet as the list exports write it: header lines, a table, then a break
// before the next sheet.
void write_sheets(Document& doc, int sheets) {
    for (int s = 1; s <= sheets; ++s) {
        // The break goes in before the next sheet's header, which keeps the header on the new
        // page.
        if (s > 1) doc.page_break();
        doc.set_margins(20, 20, 20, 20);
        doc.insert_paragraph();
        // Collapsing after the empty first paragraph makes the bold setting apply to the header
        // lines only.
        doc.collapse_to_end();
        doc.set_bold(true);
        doc.insert_text(kKingdom);
        doc.insert_paragraph();
        doc.insert_text(kMinistry);
        doc.insert_paragraph();
        doc.collapse_to_end();
        doc.set_size(12);
        doc.insert_paragraph();
        doc.insert_text(" ");
        doc.collapse_to_end();
        Table& table = doc.add_table(1, 2);
        table.apply_grid_format();
        table.set_cell_text(1, 1, "م");
        table.set_cell_text(1, 2, QStringLiteral("ورقة %1").arg(s));
    }
}

}  // namespace

TEST(DocxPageBreak, EachSheetAfterTheFirstStartsANewPage) {
    Document doc;
    write_sheets(doc, 3);
    const DocxBody body = body_of(doc);
    ASSERT_EQ(body.tables.size(), 3u);

    // Walk the body: every table but the last is followed by a page break before
    // the next sheet's header, and nothing but the break lies between them.
    int paragraph = 0, table = 0, breaks = 0;
    bool broken = false;
    // Walks the body in order: 't' advances the table index and every other entry takes the next
    // paragraph.
    for (QChar kind : body.order) {
        if (kind == 't') {
            // When a table is reached, the breaks seen so far must equal the number of tables
            // before it: none before the first.
            EXPECT_EQ(breaks, table) << "sheet " << table + 1 << " began without a page break";
            EXPECT_EQ(body.tables[size_t(table)].rows[0][1].text,
                      QStringLiteral("ورقة %1").arg(table + 1));
            ++table;
            broken = false;
            continue;
        }
        const auto& p = body.paragraphs[size_t(paragraph++)];
        for (const auto& run : p.runs) {
            if (run.page_break) {
                EXPECT_GT(table, 0) << "no break before the first sheet";
                EXPECT_FALSE(broken) << "two breaks between sheets";
                broken = true;
                ++breaks;
            } else if (run.text == kKingdom && table > 0) {
                EXPECT_TRUE(broken) << "a header written before its page break";
            }
        }
    }
    EXPECT_EQ(breaks, 2);
}

// ---------------------------------------------------------------------------
// Pictures

class DocxPicture : public ::testing::Test {
protected:
    // A 4 x 2 picture: white on the left half, red on the right, at 96 dpi.
    QString write_image(const QString& name, const char* format) {
        QImage image(4, 2, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) image.setPixel(x, y, x < 2 ? 0xFFFFFFFF : 0xFFFF0000);
        // 3780 dots per metre gives the picture its 96 dpi.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path;
    }
    // Returns the path of a GIF file written from fixed bytes.
    QString write_gif() {
        // A 1 x 1 white GIF (Qt reads GIF but cannot write it).
        static const unsigned char gif[] = {
            'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0,    0,    0xFF, 0xFF, 0xFF, 0,   0,
            0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    0x02, 0x02, 0x44, 0x01, 0,    0x3B};
        const QString path = dir.filePath("logo.gif");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(gif), sizeof gif);
        return path;
    }
    // The media part a picture's blip points to.
    QByteArray media_of(const QByteArray& docx, const test::DocxPicture& picture) {
        // The picture's embed id is looked up among the document relationships, and its target
        // must lie under media/.
        const QString target = relationships(docx).value(picture.embed);
        EXPECT_TRUE(target.startsWith("media/")) << target.toStdString();
        return test::zip_entry(docx, "word/" + target).value_or(QByteArray());
    }

    QTemporaryDir dir;
};

TEST_F(DocxPicture, APictureIsEmbeddedWithItsRelationshipPositionAndSize) {
    Document doc;
    doc.insert_paragraph();
    // Pictures are numbered from 1 in the order they are added. The offsets and size are in
    // points.
    auto number = doc.add_picture(write_image("sh.png", "PNG"), 250, 0, 70, 70);
    ASSERT_TRUE(number.ok()) << number.error().toStdString();
    EXPECT_EQ(*number, 1);
    doc.collapse_to_end();
    doc.insert_text(kKingdom);

    const QByteArray docx = package(doc);
    const DocxBody body =
        test::parse_document_xml(test::zip_entry(docx, "word/document.xml").value());
    ASSERT_EQ(body.pictures.size(), 1u);
    const auto& p = body.pictures[0];
    EXPECT_EQ(p.h_from, "margin");
    // Offsets and sizes are stored in EMU at 12700 per point, measured from the margin.
    EXPECT_EQ(p.h_offset, 250 * 12700);
    EXPECT_EQ(p.v_from, "margin");
    EXPECT_EQ(p.v_offset, 0);
    EXPECT_EQ(p.cx, 70 * 12700);
    EXPECT_EQ(p.cy, 70 * 12700);
    EXPECT_FALSE(p.behind);
    // Anchored in the paragraph of the insertion point, the second one.
    ASSERT_GE(body.paragraphs.size(), 2u);
    ASSERT_FALSE(body.paragraphs[1].runs.empty());
    // The picture is anchored in the paragraph of the insertion point, which is the second
    // paragraph here.
    EXPECT_TRUE(body.paragraphs[1].runs[0].picture);

    const QByteArray media = media_of(docx, p);
    EXPECT_TRUE(media.startsWith("\x89PNG"));
    const QString types = QString::fromUtf8(test::zip_entry(docx, "[Content_Types].xml").value());
    // A PNG part needs a content type for its png extension, or the package would not open.
    EXPECT_TRUE(types.contains("Extension=\"png\""));
}

// LibreOffice mirrors a picture's offsets in a right-to-left paragraph (Word does
// not), so pictures go into a left-to-right paragraph of their own, before the
// text they were added with and after any page break that came before them.
TEST_F(DocxPicture, PicturesAnchorInALeftToRightParagraphOfTheirOwn) {
    const QString logo = write_image("sh.png", "PNG");
    struct Case {
        const char* name;
        std::function<void(Document&)> build;
        QStringList texts;  // every paragraph's text; "*" for the pictures' paragraph
        // A break_in of -1 means no paragraph is checked for a page break.
        int break_in;       // the paragraph ending in the first page break, -1 for none
    } cases[] = {
        {"pictures before the text",
         [&](Document& d) {
             ASSERT_TRUE(d.add_picture(logo, 250, 0, 70, 70).ok());
             ASSERT_TRUE(d.add_picture(logo, 50, 0, 80, 80).ok());
             // Both pictures share one paragraph, placed before the kingdom text that follows
             // them.
             d.insert_text(kKingdom);
         },
         {"*", kKingdom},
         -1},
        {"a page break before the picture keeps it on the new page",
         [&](Document& d) {
             d.insert_text(QStringLiteral("أ"));
             d.page_break();
             ASSERT_TRUE(d.add_picture(logo, 250, 0, 70, 70).ok());
             // "ب" continues the paragraph after the pictures', and the second page break does not
             // start another paragraph, so "ج" joins it as "بج".
             d.insert_text(QStringLiteral("ب"));
             d.page_break();
             d.insert_text(QStringLiteral("ج"));
         },
         {"أ", "*", "بج"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        c.build(doc);
        const DocxBody body =
            test::parse_document_xml(test::zip_entry(package(doc), "word/document.xml").value());
        ASSERT_EQ(body.paragraphs.size(), size_t(c.texts.size()));
        for (size_t i = 0; i < body.paragraphs.size(); ++i) {
            const auto& p = body.paragraphs[i];
            const bool pictures = c.texts[int(i)] == "*";
            // Only the pictures' paragraph is left-to-right, and it holds one picture run per
            // picture and no text.
            EXPECT_EQ(p.bidi, !pictures) << i;
            if (!pictures) {
                EXPECT_EQ(p.text(), c.texts[int(i)]) << i;
                continue;
            }
            EXPECT_TRUE(p.text().isEmpty());
            EXPECT_EQ(int(p.runs.size()), doc.picture_count());
            for (const auto& r : p.runs) EXPECT_TRUE(r.picture);
        }
        if (c.break_in >= 0) {
            ASSERT_FALSE(body.paragraphs[size_t(c.break_in)].runs.empty());
            EXPECT_TRUE(body.paragraphs[size_t(c.break_in)].runs.back().page_break);
        }
    }
}

TEST_F(DocxPicture, FormatsWordCannotTakeAndTransparentWhiteBecomePng) {
    struct Case {
        const char* name;
        QString file;
        bool transparent;
        const char* signature;
    };
    // BMP and transparent results are stored as PNG, while JPEG and GIF are stored as given. The
    // signature is the start of the stored media.
    const Case cases[] = {
        {"bmp", write_image("frame.bmp", "BMP"), false, "\x89PNG"},
        {"jpeg", write_image("thanks.jpg", "JPEG"), false, "\xFF\xD8"},
        {"gif", write_gif(), false, "GIF8"},
        {"gif made transparent", write_gif(), true, "\x89PNG"},
        {"png made transparent", write_image("basmala.png", "PNG"), true, "\x89PNG"},
    };
    for (const auto& c : cases) {
        Document doc;
        auto number = doc.add_picture(c.file, std::nullopt, -10, 180, 45);
        ASSERT_TRUE(number.ok()) << c.name << ": " << number.error().toStdString();
        if (c.transparent) {
            // make_white_transparent takes the number add_picture returned.
            ASSERT_TRUE(doc.make_white_transparent(*number));
        }
        const QByteArray docx = package(doc);
        const DocxBody body =
            test::parse_document_xml(test::zip_entry(docx, "word/document.xml").value());
        ASSERT_EQ(body.pictures.size(), 1u) << c.name;
        const QByteArray media = media_of(docx, body.pictures[0]);
        EXPECT_TRUE(media.startsWith(c.signature)) << c.name;
        const QImage stored = QImage::fromData(media);
        ASSERT_FALSE(stored.isNull()) << c.name;
        if (c.transparent) {
            // In the 4 × 2 image, pixel (0, 0) is white and must become fully transparent, while
            // pixel (3, 1) is red and stays opaque red. The 1 × 1 GIF has only the white pixel to
            // check.
            EXPECT_EQ(qAlpha(stored.pixel(0, 0)), 0) << c.name << ": white stays opaque";
            if (stored.width() == 4) {
                EXPECT_EQ(stored.pixel(3, 1), 0xFFFF0000u) << c.name << ": red stays red";
            }
        }
    }
}

TEST_F(DocxPicture, NumberingAlignmentStackingAndSharedMedia) {
    Document doc;
    const QString frame = write_image("frame.png", "PNG");
    // A missing file and a file that is not a picture both fail. Neither takes a number, so the
    // count stays 0.
    EXPECT_FALSE(doc.add_picture(dir.filePath("missing.gif"), 250, 0, 70, 70).ok());
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_FALSE(doc.add_picture(junk.fileName(), 0, 0).ok());
    EXPECT_EQ(doc.picture_count(), 0) << "a failed picture takes no number";

    // Numbering starts at 1 after the failures because they took no number.
    ASSERT_EQ(doc.add_picture(frame, 250, -90, 860, 600).value(), 1);
    ASSERT_EQ(doc.add_picture(frame, 50, 0).value(), 2);
    ASSERT_TRUE(doc.align_picture(1, AlignCommand::Lefts));
    ASSERT_TRUE(doc.align_picture(2, AlignCommand::Bottoms));
    ASSERT_TRUE(doc.set_stacking(1, Stacking::BehindText));
    // Numbers 0 and 3 lie outside the two pictures, so every call with them fails.
    for (int bad : {0, 3}) {
        EXPECT_FALSE(doc.align_picture(bad, AlignCommand::Centers));
        EXPECT_FALSE(doc.set_stacking(bad, Stacking::InFrontOfText));
        EXPECT_FALSE(doc.make_white_transparent(bad));
    }

    const QByteArray docx = package(doc);
    const DocxBody body =
        test::parse_document_xml(test::zip_entry(docx, "word/document.xml").value());
    ASSERT_EQ(body.pictures.size(), 2u);
    const auto& first = body.pictures[0];
    EXPECT_TRUE(first.behind);
    // Aligning to the left measures the picture from the page and sets an alignment instead of an
    // offset. The vertical offset of -90 points stays relative to the margin.
    EXPECT_EQ(first.h_from, "page");
    EXPECT_EQ(first.h_align, "left");
    EXPECT_EQ(first.v_from, "margin");
    EXPECT_EQ(first.v_offset, -90 * 12700);
    const auto& second = body.pictures[1];
    EXPECT_FALSE(second.behind);
    EXPECT_EQ(second.h_offset, 50 * 12700);
    EXPECT_EQ(second.v_from, "page");
    EXPECT_EQ(second.v_align, "bottom");
    // Without a size the picture keeps its own: 4 x 2 pixels at 96 dpi.
    EXPECT_NEAR(second.cx, 3 * 12700, 100);
    EXPECT_NEAR(second.cy, 1.5 * 12700, 100);

    // One file used twice is stored once.
    EXPECT_EQ(first.embed, second.embed);
    EXPECT_EQ(test::zip_names(docx).filter(QRegularExpression("^word/media/")).size(), 1);
}

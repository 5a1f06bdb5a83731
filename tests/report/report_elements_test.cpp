// Pictures, lines and boxes on the page: their size and place, the ministry
// header's logo, the report part every item comes from, a picture file that is
// missing or damaged (said by name, the rest still printed), and the PDF that
// holds them.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>

#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/report/report_control.h"
#include "platform/report/report_data.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_picture.h"
#include "tests/support/pdf_text.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

using namespace tawlex;
using namespace tawlex::report;

namespace {

// A4 portrait with 12 mm margins: the bands are 186 mm wide, from 12 mm to 198 mm.
constexpr double kLeft = 12, kRight = 198, kWidth = 186;
constexpr double kInset = 1.5;  // a framed band's content inside its frame

double mm(double twips) { return twips / kTwipsPerMm; }

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A colour scan: its top half dark green, the rest white.
void save_scan(const QString& path, QSize size, const char* format = nullptr) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage scan(size, QImage::Format_RGB888);
    scan.fill(Qt::white);
    QPainter(&scan).fillRect(0, 0, size.width(), size.height() / 2, Qt::darkGreen);
    ASSERT_TRUE(scan.save(path, format));
}

// The same scan at 16 bits a colour, as ImageMagick writes a drawn letterhead
// (RGBA64) or a scanner a 48-bit colour scan (RGBX64). Rows are copied, not
// painted: painting this deep is slow.
void save_deep_scan(const QString& path, QSize size, QImage::Format format) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage scan(size, format);
    const int half = size.height() / 2;
    {
        QPainter painter(&scan);
        painter.fillRect(0, 0, size.width(), 1, Qt::darkGreen);
        painter.fillRect(0, half, size.width(), 1, Qt::white);
    }
    for (int y = 1; y < size.height(); ++y) {
        if (y != half)
            std::memcpy(scan.scanLine(y), scan.constScanLine(y < half ? 0 : half),
                        size_t(scan.bytesPerLine()));
    }
    ASSERT_TRUE(scan.save(path));
    ASSERT_EQ(QImageReader(path).imageFormat(), format);
}

// A JPEG whose data runs through the whole file (noise), and the same with the
// last `cut` of its bytes gone or with stray bytes before its end marker.
void save_jpeg(const QString& path, qsizetype cut = 0, const QByteArray& stray = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage noise(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb(x, y, x * y));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && noise.save(&buffer, "JPEG"));
    bytes.chop(cut);
    if (!stray.isEmpty()) bytes.insert(bytes.size() - 2, stray);
    write(path, bytes);
}

// A message's lines but its detail line, the isolated runs (paths, names of
// kinds) taken out: what is left must be Arabic.
QString message_words(const QString& message) {
    QStringList lines = message.split('\n');
    lines.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("التفاصيل: ")); });
    static const QRegularExpression isolated(QStringLiteral("\u2068[^\u2069]*\u2069"));
    return lines.join('\n').remove(isolated);
}

bool has_latin(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); });
}

// A report of the given page header over one student row.
QByteArray report_text(const char* page_header) {
    return QByteArray(R"({"format": "tawlex-report", "version": 1,
      "data": {"files": ["tevos.mdb"], "table": {"name": "student"},
               "single_row": [{"name": "تنسيق"}]},
      "page_header": )") +
           page_header + R"(,
      "detail": {"columns": [{"heading": "الاسم", "value": "{student.arbic_name}"}]}})";
}

class ElementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shipped logo is square; a picture twice as wide as it is tall.
        ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("TAWLEX_SEED_DIR")).filePath("Sh.gif"),
                                m_folder.path("Sh.gif")));
        QImage wide(200, 100, QImage::Format_RGB32);
        wide.fill(Qt::darkGreen);
        QDir().mkpath(m_folder.path("PIC"));
        ASSERT_TRUE(wide.save(m_folder.path("PIC/wide.png")));
    }

    RenderedReport lay(const char* page_header) {
        auto def = parse_report(report_text(page_header));
        EXPECT_TRUE(def.ok()) << def.error().toStdString();
        if (!def.ok()) return {};
        ReportData data;
        data.m_rows.push_back({});
        LayoutOptions options;
        options.font_family = QStringLiteral("DejaVu Sans");
        auto out = layout_report(*def, data, options);
        EXPECT_TRUE(out.ok());
        return out.ok() ? *out : RenderedReport{};
    }

    static std::vector<PageItem> of_kind(const RenderedReport& r, PageItem::Kind kind) {
        std::vector<PageItem> out;
        for (const auto& item : r.pages.at(0).items) {
            if (item.kind == kind) out.push_back(item);
        }
        return out;
    }

    static const PageItem* text(const RenderedReport& r, const QString& text) {
        for (const auto& item : r.pages.at(0).items) {
            if (item.kind == PageItem::Kind::Text && item.text == text) return &item;
        }
        return nullptr;
    }

    test::TempDataFolder m_folder{false};
};

void expect_mm(const QRectF& twips, QRectF expected) {
    const QRectF r(mm(twips.x()), mm(twips.y()), mm(twips.width()), mm(twips.height()));
    EXPECT_NEAR(r.left(), expected.left(), 0.01);
    EXPECT_NEAR(r.width(), expected.width(), 0.01);
    EXPECT_NEAR(r.height(), expected.height(), 0.01);
    if (expected.top() >= 0) {
        EXPECT_NEAR(r.top(), expected.top(), 0.01);
    }
}

}  // namespace

TEST_F(ElementsTest, PicturesKeepTheirProportionsInThePlaceTheyHave) {
    struct Case {
        const char* band;
        QRectF place;  // millimetres; a top below 0 is not checked
    } cases[] = {
        // The square logo, 20 mm tall, in the middle of the band.
        {R"([{"type": "picture", "file": "Sh.gif"}])", {kLeft + (kWidth - 20) / 2, 12, 20, 20}},
        // Twice as wide as tall, on the right.
        {R"([{"type": "picture", "file": "PIC/wide.png", "align": "right"}])",
         {kRight - 40, 12, 40, 20}},
        // Wider than its cell (186 / 6 = 31 mm): narrowed, its height with it.
        {R"([{"type": "row", "cells": [{"text": "x", "width": 5},
             {"type": "picture", "file": "PIC/wide.png", "height": 20, "align": "left"}]}])",
         {kLeft, 12, 31, 15.5}},
        // Taller than a page's band could hold is still in proportion.
        {R"([{"type": "picture", "file": "PIC/wide.png", "height": 200, "align": "left"}])",
         {kLeft, 12, kWidth, kWidth / 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band);
        const auto r = lay(c.band);
        const auto pictures = of_kind(r, PageItem::Kind::Picture);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_GE(pictures[0].picture, 0);
        expect_mm(pictures[0].rect, c.place);
        EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join("\n").toStdString();
    }
}

TEST_F(ElementsTest, LinesStandWhereTheyAreSignedOn) {
    struct Case {
        const char* band;
        QRectF place;
    } cases[] = {
        {R"([{"type": "line", "length": 60, "align": "left", "thickness": 2}])",
         {kLeft, 12, 60, 2 / 72.0 * 25.4}},
        {R"([{"type": "line"}])", {kLeft, 12, kWidth, 1 / 72.0 * 25.4}},
        {R"([{"type": "line", "length": 500, "align": "right"}])",
         {kLeft, 12, kWidth, 1 / 72.0 * 25.4}},
        {R"([{"type": "line", "length": 50}])",
         {kLeft + (kWidth - 50) / 2, 12, 50, 1 / 72.0 * 25.4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band);
        const auto lines = of_kind(lay(c.band), PageItem::Kind::Line);
        ASSERT_EQ(lines.size(), 1u);
        expect_mm(lines[0].rect, c.place);
    }

    // Beside its caption in a row, the line stands at the foot of the row.
    const auto r = lay(R"([{"type": "row", "cells": [{"text": "توقيع المدير", "size": 16},
        {"type": "line", "length": 60, "align": "right"}]}, {"text": "بعده"}])");
    const auto lines = of_kind(r, PageItem::Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    const PageItem* caption = text(r, "توقيع المدير");
    const PageItem* after = text(r, "بعده");
    ASSERT_TRUE(caption && after);
    EXPECT_NEAR(lines[0].rect.bottom(), caption->rect.bottom(), 0.5);
    EXPECT_NEAR(lines[0].rect.right(), kTwipsPerMm * (kLeft + kWidth / 2), 0.5);
    EXPECT_LE(lines[0].rect.bottom(), after->rect.top() + 0.5);
}

TEST_F(ElementsTest, BoxesAreAnAreaOrAFrameAroundTheirBand) {
    // An area of its height across the band, in its own thickness.
    auto r = lay(R"([{"type": "box", "height": 25, "thickness": 2}, {"text": "بعده"}])");
    auto boxes = of_kind(r, PageItem::Kind::Box);
    ASSERT_GE(boxes.size(), 1u);
    expect_mm(boxes[0].rect, {kLeft, 12, kWidth, 25});
    EXPECT_EQ(boxes[0].line_width, 40);
    EXPECT_NEAR(mm(text(r, "بعده")->rect.top()), 12 + 25, 0.01);

    // A frame around the band: the band's content a little inside it, the band
    // that much taller, and the frame around all of it.
    r = lay(R"([{"text": "ملاحظات"}, {"type": "space", "height": 10}, {"type": "box"}])");
    const PageItem* notes = text(r, "ملاحظات");
    ASSERT_TRUE(notes);
    boxes = of_kind(r, PageItem::Kind::Box);
    ASSERT_GE(boxes.size(), 1u);
    const QRectF frame = boxes[0].rect;
    EXPECT_EQ(boxes[0].source.index, 2);
    EXPECT_NEAR(mm(frame.left()), kLeft, 0.01);
    EXPECT_NEAR(mm(frame.width()), kWidth, 0.01);
    EXPECT_NEAR(mm(notes->rect.left() - frame.left()), kInset, 0.01);
    EXPECT_NEAR(mm(frame.right() - notes->rect.right()), kInset, 0.01);
    EXPECT_NEAR(mm(notes->rect.top() - frame.top()), kInset, 0.01);
    EXPECT_NEAR(mm(frame.height()), mm(notes->rect.height()) + 10 + 2 * kInset, 0.01);
    ASSERT_FALSE(r.pages[0].bands.empty());
    EXPECT_EQ(r.pages[0].bands[0].rect, frame);

    // In a row, a frame takes its cell over the row's height.
    r = lay(R"([{"type": "row", "cells": [{"text": "سطر\nوسطر"}, {"type": "box"}]}])");
    boxes = of_kind(r, PageItem::Kind::Box);
    ASSERT_GE(boxes.size(), 1u);
    const PageItem* two_lines = text(r, "سطر\nوسطر");
    ASSERT_TRUE(two_lines);
    EXPECT_EQ(boxes[0].rect.top(), two_lines->rect.top());
    EXPECT_EQ(boxes[0].rect.height(), two_lines->rect.height());
    EXPECT_NEAR(boxes[0].rect.right(), two_lines->rect.left(), 0.5);
}

// A band the page has no room for (a 200 mm box in a group header on A5 landscape,
// whose printable height is 124 mm) is said once, with what it needs and has.
TEST_F(ElementsTest, ABandThePageCannotHoldIsSaidOnce) {
    struct Case {
        const char* name;
        const char* page;
        const char* bands;  // keys of the report, after "data"
        QString says;       // empty: fits, nothing said
    } cases[] = {
        {"a group header on A5 landscape", R"({"size": "A5", "orientation": "landscape"})",
         R"("groups": [{"field": "{student.fasel}",
             "header": [{"type": "box", "height": 200}]}],)",
         QStringLiteral("لا يتسع رأس المجموعة %1 في الصفحة %2: ارتفاعه %3 مم والمتاح له %4 مم")
             .arg(isolate("1"), isolate("1"), isolate("200"), isolate("124"))},
        {"the same on A4 portrait", R"({"size": "A4"})",
         R"("groups": [{"field": "{student.fasel}",
             "header": [{"type": "box", "height": 200}]}],)",
         QString()},
        {"a report footer below a page footer", R"({"size": "A5", "orientation": "landscape"})",
         R"("page_footer": [{"type": "space", "height": 20}],
            "report_footer": [{"type": "space", "height": 110}],)",
         QStringLiteral("لا يتسع تذييل التقرير في الصفحة %1: ارتفاعه %2 مم والمتاح له %3 مم")
             .arg(isolate("2"), isolate("110"), isolate("104"))},
        {"a page footer taller than the page", R"({"size": "A5", "orientation": "landscape"})",
         R"("page_footer": [{"type": "box", "height": 150}],)",
         QStringLiteral("لا يتسع تذييل الصفحة في الصفحة %1: ارتفاعه %2 مم والمتاح له %3 مم")
             .arg(isolate("1"), isolate("150"), isolate("124"))},
        {"a page header with the page footer", R"({"size": "A5", "orientation": "landscape"})",
         R"("page_header": [{"type": "space", "height": 80}],
            "page_footer": [{"type": "space", "height": 60}],)",
         QStringLiteral("لا يتسع رأس الصفحة في الصفحة %1: ارتفاعه %2 مم والمتاح له %3 مم")
             .arg(isolate("1"), isolate("80"), isolate("64"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text =
            QByteArray(R"({"format": "tawlex-report", "version": 1, "page": )") + c.page +
            R"(, "data": {"files": ["tevos.mdb"], "table": {"name": "student"}},)" + c.bands +
            R"("detail": {"columns": [{"heading": "الاسم", "value": "{student.arbic_name}"}]}})";
        auto def = parse_report(text);
        ASSERT_TRUE(def.ok()) << def.error().toStdString();
        // Three classes of two students.
        ReportData data;
        data.m_columns = QStringList{"student.fasel", "student.arbic_name"};
        data.m_index = {{"student.fasel", 0}, {"student.arbic_name", 1}};
        data.m_row_width = 2;
        for (int r = 0; r < 6; ++r) data.m_rows.push_back({QString::number(r / 2), "اسم"});
        LayoutOptions options;
        options.font_family = QStringLiteral("DejaVu Sans");
        auto r = layout_report(*def, data, options);
        ASSERT_TRUE(r.ok());
        if (c.says.isEmpty()) {
            EXPECT_TRUE(r->warnings.isEmpty()) << r->warnings.join("\n").toStdString();
            continue;
        }
        // Once, though the band is placed on several pages.
        ASSERT_EQ(r->warnings.size(), 1) << r->warnings.join("\n").toStdString();
        EXPECT_TRUE(r->warnings[0].startsWith(c.says)) << r->warnings[0].toStdString();
        EXPECT_FALSE(has_latin(message_words(r->warnings[0]))) << r->warnings[0].toStdString();
    }
}

TEST_F(ElementsTest, TheMinistryHeaderCarriesTheLogoAboveItsLinesWhenAsked) {
    auto r = lay(R"([{"type": "ministry_header"}])");
    EXPECT_TRUE(of_kind(r, PageItem::Kind::Picture).empty());
    EXPECT_NEAR(mm(text(r, "المملكة العربية السعودية")->rect.top()), 12, 0.01);

    r = lay(R"([{"type": "row", "cells": [{"type": "ministry_header", "logo": true},
                {"text": "وسط", "width": 2}]}])");
    const auto pictures = of_kind(r, PageItem::Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_GE(pictures[0].picture, 0);
    EXPECT_EQ(r.pictures.at(size_t(pictures[0].picture)).size(), QSize(240, 240));
    const PageItem* first = text(r, "المملكة العربية السعودية");
    ASSERT_TRUE(first);
    EXPECT_NEAR(mm(pictures[0].rect.top()), 12, 0.01);
    EXPECT_LE(pictures[0].rect.bottom(), first->rect.top());
    // Over the middle of the header's own lines, not of the page.
    EXPECT_NEAR(pictures[0].rect.center().x(), first->rect.center().x(), 0.5);
    EXPECT_EQ(pictures[0].source, first->source);
}

TEST_F(ElementsTest, ItemsNameThePartOfTheReportTheyComeFrom) {
    auto def = parse_report(report_text(
        R"([{"text": "عنوان"}, {"type": "row", "cells": [{"text": "يمين"}, {"type": "line"}]}])"));
    ASSERT_TRUE(def.ok());
    def->page_footer = def->page_header;
    def->detail.columns.push_back(def->detail.columns[0]);
    def->detail.columns[1].heading = QStringLiteral("الثاني");
    ReportData data;
    data.m_rows.push_back({});
    auto r = layout_report(*def, data, {});
    ASSERT_TRUE(r.ok());
    using B = ItemSource::Band;
    const auto& items = r->pages[0].items;
    auto source_of = [&](const QString& t, int nth = 0) {
        for (const auto& item : items) {
            if (item.text == t && nth-- == 0) return item.source;
        }
        return ItemSource{};
    };
    EXPECT_EQ(source_of("عنوان"), (ItemSource{B::PageHeader, -1, 0, -1}));
    EXPECT_EQ(source_of("يمين"), (ItemSource{B::PageHeader, -1, 1, 0}));
    EXPECT_EQ(source_of("يمين", 1), (ItemSource{B::PageFooter, -1, 1, 0}));
    EXPECT_EQ(source_of("الثاني"), (ItemSource{B::Detail, -1, 1, -1}));
    int lines = 0;
    for (const auto& item : items) {
        if (item.kind == PageItem::Kind::Line) {
            EXPECT_EQ(item.source.cell, 1);
            ++lines;
        }
    }
    EXPECT_EQ(lines, 2);
    ASSERT_EQ(r->pages[0].bands.size(), 2u);
    EXPECT_EQ(r->pages[0].bands[0].source, (ItemSource{B::PageHeader}));
    EXPECT_EQ(r->pages[0].bands[1].source, (ItemSource{B::PageFooter}));
}

TEST_F(ElementsTest, AMissingOrDamagedPictureIsSaidByNameAndKeepsItsPlace) {
    write(m_folder.path("PIC/damaged.png"), "\x89PNG\r\n\x1a\n not really a picture");
    // A whole header over data cut through in the middle.
    save_scan(m_folder.path("PIC/cut.png"), {300, 200});
    QFile cut(m_folder.path("PIC/cut.png"));
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    QByteArray bytes = cut.readAll();
    cut.close();
    for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 40; ++i) bytes[i] = char(~bytes[i]);
    write(m_folder.path("PIC/cut.png"), bytes);
    write(m_folder.path("PIC/notes.png"), "not a picture at all");
    // Larger than the reader of its kind takes, which cannot read it smaller.
    save_scan(m_folder.path("PIC/scan.bmp"), {800, 800});
    // The reader counts four bytes a pixel for it too, though it holds one.
    ASSERT_TRUE(QImage(m_folder.path("PIC/scan.bmp"))
                    .convertToFormat(QImage::Format_Indexed8)
                    .save(m_folder.path("PIC/indexed.bmp")));
    // Cut off: the reader fills its end with grey and says so only in its log.
    save_jpeg(m_folder.path("PIC/cut.jpg"), 2000);
    // At 16 bits a colour, larger than the reader takes even with its limit raised
    // for it (five times its limit at eight bytes a pixel).
    save_deep_scan(m_folder.path("PIC/deep.png"), {810, 810}, QImage::Format_RGBA64);
    struct Case {
        const char* file;
        const char* says;
        int limit_mib = 0;  // the reader's limit for the case; 0: as it is
    } cases[] = {{"PIC/none.png", "غير موجودة"},
                 {"PIC/damaged.png", "بيانات الصورة تالفة أو ناقصة"},
                 {"PIC/cut.png", "بيانات الصورة تالفة أو ناقصة"},
                 {"PIC/cut.jpg", "بيانات الصورة تالفة أو ناقصة"},
                 {"PIC/notes.png", "ليس صورة من الأنواع التي يقرؤها البرنامج"},
                 {"PIC/scan.bmp", "احفظها بصيغة", 1},
                 {"PIC/indexed.bmp", "احفظها بصيغة", 1},
                 {"PIC/deep.png", "أكبر مما يقرؤه البرنامج من صور", 1}};
    const int limit = QImageReader::allocationLimit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray band = QByteArray(R"([{"type": "picture", "file": ")") + c.file +
                                R"(", "height": 30}, {"text": "بعدها"},
            {"type": "picture", "file": ")" +
                                c.file + R"("}])";
        if (c.limit_mib > 0) QImageReader::setAllocationLimit(c.limit_mib);
        const auto r = lay(band.constData());
        QImageReader::setAllocationLimit(limit);
        ASSERT_EQ(r.warnings.size(), 1);  // once, though the report shows it twice
        EXPECT_TRUE(r.warnings[0].contains(QString::fromUtf8(c.says)))
            << r.warnings[0].toStdString();
        EXPECT_TRUE(r.warnings[0].contains(isolate(data_folder::path(QString::fromUtf8(c.file)))));
        // Arabic but for the file's name; the reader's own words on a detail line.
        EXPECT_FALSE(has_latin(message_words(r.warnings[0]))) << r.warnings[0].toStdString();
        // Its place stays empty; the rest is laid out as with the picture there.
        const PageItem* after = text(r, "بعدها");
        ASSERT_TRUE(after);
        EXPECT_NEAR(mm(after->rect.top()), 12 + 30, 0.01);
        for (const auto& p : of_kind(r, PageItem::Kind::Picture)) EXPECT_EQ(p.picture, -1);
        EXPECT_TRUE(r.pictures.empty());
        EXPECT_TRUE(text(r, "الاسم"));
    }
}

// A picture larger than Qt decodes whole (a 600-dpi scan of a letterhead) is read at
// the largest size it prints at, at the printer's resolution; a small one as it is.
TEST_F(ElementsTest, APictureIsReadNoLargerThanItPrints) {
    save_scan(m_folder.path("PIC/letterhead.png"), {6000, 6000});
    save_scan(m_folder.path("PIC/letterhead.jpg"), {6000, 6000});
    // At 16 bits a colour the reader decodes a PNG whole, at eight bytes a pixel:
    // past the reader's limit (1 MiB in the case), it is still read.
    save_deep_scan(m_folder.path("PIC/deep.png"), {600, 600}, QImage::Format_RGBA64);
    save_deep_scan(m_folder.path("PIC/scan48.png"), {2400, 2400}, QImage::Format_RGBX64);
    // Stray bytes before its end marker leave a JPEG whole.
    save_jpeg(m_folder.path("PIC/stray.jpg"), 0, "stray!");
    const auto pixels = [](double mm) { return int(std::ceil(mm * kPictureDpi / 25.4)); };
    struct Case {
        const char* band;
        QSize read;         // empty: capped, in proportion
        int limit_mib = 0;  // the reader's limit for the case; 0: as it is
    } cases[] = {
        {R"([{"type": "picture", "file": "PIC/letterhead.png", "height": 40}])",
         {pixels(40), pixels(40)}},
        {R"([{"type": "picture", "file": "PIC/letterhead.jpg", "height": 40}])",
         {pixels(40), pixels(40)}},
        // Shown twice: read once, for the larger.
        {R"([{"type": "picture", "file": "PIC/letterhead.png", "height": 20},
             {"type": "picture", "file": "PIC/letterhead.png", "height": 60}])",
         {pixels(60), pixels(60)}},
        // As wide as the band: more pixels than a picture is read with.
        {R"([{"type": "picture", "file": "PIC/letterhead.png", "height": 200}])", {}},
        // Smaller than it prints: as it is.
        {R"([{"type": "picture", "file": "PIC/wide.png", "height": 30}])", {200, 100}},
        {R"([{"type": "picture", "file": "PIC/deep.png", "height": 60}])", {600, 600}, 1},
        {R"([{"type": "picture", "file": "PIC/scan48.png", "height": 20}])",
         {pixels(20), pixels(20)}},
        {R"([{"type": "picture", "file": "PIC/stray.jpg", "height": 30}])", {300, 200}},
    };
    const int limit = QImageReader::allocationLimit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band);
        if (c.limit_mib > 0) QImageReader::setAllocationLimit(c.limit_mib);
        const auto r = lay(c.band);
        QImageReader::setAllocationLimit(limit);
        EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join("\n").toStdString();
        ASSERT_EQ(r.pictures.size(), 1u);
        for (const auto& p : of_kind(r, PageItem::Kind::Picture)) EXPECT_EQ(p.picture, 0);
        const QImage& image = r.pictures[0];
        if (c.read.isEmpty()) {
            EXPECT_LE(qint64(image.width()) * image.height(), kMostPicturePixels);
            EXPECT_GT(image.width(), 3000);
            EXPECT_EQ(image.width(), image.height());
        } else {
            EXPECT_EQ(image.size(), c.read);
        }
        EXPECT_LE(image.depth(), 32);  // a deep picture is kept at 8 bits a colour
        if (image.width() == image.height()) {
            EXPECT_LT(qGreen(image.pixel(10, 10)), 160);  // the green half on top
            EXPECT_EQ(qGreen(image.pixel(10, image.height() - 10)), 255);
        }
    }
}

// Printed through the report control as Tawlex prints: the PDF holds the
// picture; a missing one is a message naming it and the report prints anyway.
TEST(ElementsPrint, ThePdfHoldsThePictureAndAMissingOneIsAMessage) {
    test::TempDataFolder folder;
    test::add_student("مدرسة", "Student One", "1001", "الأول المتوسط", "1", 1);
    ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("TAWLEX_SEED_DIR")).filePath("Sh.gif"),
                            folder.path("Sh.gif")));
    QTemporaryDir out;
    auto print = [&](const char* band, const QString& name) {
        const QString report = out.filePath(name + ".rpt");
        write(report, report_text(band));
        const QString pdf_path = out.filePath(name + ".pdf");
        PdfPrinter pdf(pdf_path);
        set_printer(&pdf);
        ReportControl cr;
        cr.set_destination(Destination::Printer);
        cr.set_report_file_name(report);
        const Status st = cr.run();
        set_printer(nullptr);
        EXPECT_TRUE(st.ok()) << st.error().toStdString();
        EXPECT_EQ(pdf.prints(), 1);
        return pdf_path;
    };
    auto images = [](const QString& pdf) {
        QProcess p;
        p.start("pdfimages", {"-list", pdf});
        EXPECT_TRUE(p.waitForFinished(30000));
        // Two heading lines, then one line per image.
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size() -
               2;
    };

    test::ScriptedDialogs dialogs;
    const QString logo =
        print(R"([{"type": "ministry_header", "logo": true}, {"type": "line"}])", "logo");
    EXPECT_EQ(images(logo), 1);
    EXPECT_TRUE(test::pdf_text(logo).contains("Student"));
    EXPECT_EQ(images(print(R"([{"type": "line"}])", "none")), 0);

    // A 600-dpi scan of a letterhead prints, without a word.
    save_scan(folder.path("PIC/letterhead.png"), {6000, 6000});
    const QString scan =
        print(R"([{"type": "picture", "file": "PIC/letterhead.png", "height": 40}])", "letterhead");
    EXPECT_EQ(images(scan), 1);
    EXPECT_TRUE(test::pdf_text(scan).contains("Student"));
    EXPECT_EQ(dialogs.messages().size(), 0u);

    // The same at 16 bits a colour, as ImageMagick writes it: Qt decodes it whole, at
    // eight bytes a pixel, past its limit; it prints, its green half on top.
    save_deep_scan(folder.path("PIC/deep.png"), {6000, 6000}, QImage::Format_RGBA64);
    const QString deep =
        print(R"([{"type": "picture", "file": "PIC/deep.png", "height": 40}])", "deep");
    EXPECT_EQ(dialogs.messages().size(), 0u);
    ASSERT_EQ(images(deep), 1);
    QProcess extract;
    extract.start("pdfimages", {"-png", deep, out.filePath("deep")});
    ASSERT_TRUE(extract.waitForFinished(60000));
    const QImage printed(out.filePath("deep-000.png"));
    ASSERT_FALSE(printed.isNull());
    EXPECT_EQ(printed.width(), printed.height());
    EXPECT_GT(printed.width(), 1000);
    EXPECT_LT(qGreen(printed.pixel(10, 10)), 160);
    EXPECT_EQ(qGreen(printed.pixel(10, printed.height() - 10)), 255);

    // A JPEG cut off is said by name, as damaged, and left out; so is a picture at 16
    // bits a colour too large to read whole even so, with what to do about it.
    save_jpeg(folder.path("PIC/cut.jpg"), 2000);
    save_deep_scan(folder.path("PIC/deeper.png"), {810, 810}, QImage::Format_RGBX64);
    struct Refused {
        const char* file;
        const char* says;
        int limit_mib = 0;  // the reader's limit for the case; 0: as it is
    } refused[] = {{"PIC/cut.jpg", "تالفة أو ناقصة"}, {"PIC/deeper.png", "بت للون", 1}};
    const int limit = QImageReader::allocationLimit();
    for (const auto& r : refused) {
        SCOPED_TRACE(r.file);
        dialogs.expect_message(Answer::Ok, QFileInfo(r.file).fileName());
        if (r.limit_mib > 0) QImageReader::setAllocationLimit(r.limit_mib);
        const QString pdf =
            print((QByteArray(R"([{"type": "picture", "file": ")") + r.file + R"("}])").constData(),
                  QFileInfo(r.file).baseName());
        QImageReader::setAllocationLimit(limit);
        EXPECT_TRUE(dialogs.messages().back().text.contains(QString::fromUtf8(r.says)))
            << dialogs.messages().back().text.toStdString();
        EXPECT_EQ(images(pdf), 0);
        EXPECT_TRUE(test::pdf_text(pdf).contains("Student"));
    }

    dialogs.expect_message(Answer::Ok, "none.png");
    const QString missing = print(R"([{"type": "picture", "file": "none.png"}])", "missing");
    EXPECT_TRUE(dialogs.messages().back().text.contains(isolate(data_folder::path("none.png"))));
    EXPECT_TRUE(test::pdf_text(missing).contains("Student"));
}

// Bands at a page break, read in the printed PDF: a report header that takes the
// first page, a group heading that goes on with its first row, and a band taller
// than the page's room, which starts a page of its own, is cut off above the page
// footer and leaves no empty page behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "platform/bidi_text.h"
#include "platform/report/report_control.h"
#include "platform/report/report_layout.h"
#include "tests/support/pdf_text.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

using namespace tawlex;
using namespace tawlex::report;

namespace {

const QString kSchool = QStringLiteral("مدرسة الفاروق");
const QString kGrade = QStringLiteral("الأول المتوسط");
// Class 1 of the grade, in the order of their numbers.
const QStringList kNames{"مازن", "بدر", "خالد", "سالم", "فهد", "ماجد", "نواف", "عادل"};

QString flat(const QString& text) { return QString(text).remove(' '); }

QJsonObject seed_report(const QString& relative) {
    QFile in(QDir(qEnvironmentVariable("TAWLEX_SEED_DIR")).filePath(relative));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << relative.toStdString();
    return QJsonDocument::fromJson(in.readAll()).object();
}

QJsonObject object(std::initializer_list<QPair<QString, QJsonValue>> keys) {
    QJsonObject o;
    for (const auto& [k, v] : keys) o[k] = v;
    return o;
}

// The text lines of one printed page (points from the page's top-left corner), from
// pdftotext -bbox, which gives Qt's Arabic glyph by glyph: the glyphs of a line
// share their top.
std::vector<QRectF> pdf_lines(const QString& pdf, int page) {
    QProcess p;
    p.start("pdftotext", {"-bbox", "-enc", "UTF-8", "-f", QString::number(page), "-l",
                          QString::number(page), pdf, "-"});
    EXPECT_TRUE(p.waitForFinished(60000));
    static const QRegularExpression glyph_re(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">)re");
    std::vector<QRectF> glyphs;
    for (auto it = glyph_re.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
         it.hasNext();) {
        const auto m = it.next();
        glyphs.push_back(QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
    }
    std::sort(glyphs.begin(), glyphs.end(),
              [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
    std::vector<QRectF> lines;
    for (const QRectF& g : glyphs) {
        if (lines.empty() || std::abs(lines.back().top() - g.top()) > 0.5)
            lines.push_back(g);
        else
            lines.back() |= g;
    }
    return lines;
}

// How many pictures each page of a PDF shows.
std::map<int, int> pdf_pictures(const QString& pdf) {
    QProcess p;
    p.start("pdfimages", {"-list", pdf});
    EXPECT_TRUE(p.waitForFinished(60000));
    std::map<int, int> out;
    // Two heading lines, then a line per picture shown, its page first.
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(2)) ++out[line.simplified().section(' ', 0, 0).toInt()];
    return out;
}

// A strip of a printed page (points) as a grey picture, one pixel a point.
QImage pdf_strip(const QString& pdf, int page, const QRect& r, const QString& scratch) {
    QProcess p;
    p.start("pdftoppm",
            {"-r", "72", "-gray", "-png", "-singlefile", "-f", QString::number(page), "-l",
             QString::number(page), "-x", QString::number(r.x()), "-y", QString::number(r.y()),
             "-W", QString::number(r.width()), "-H", QString::number(r.height()), pdf, scratch});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QImage(scratch + ".png");
}

// How many points of a strip at r (points) are drawn on outside the given boxes.
int drawn_outside(const QImage& strip, const QRect& r, const std::vector<QRectF>& boxes) {
    int stray = 0;
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x) {
            if (qGray(strip.pixel(x, y)) > 200) continue;
            const QPointF at(r.x() + x + 0.5, r.y() + y + 0.5);
            stray += std::none_of(boxes.begin(), boxes.end(), [&](const QRectF& b) {
                return b.adjusted(-1, -1, 1, 1).contains(at);
            });
        }
    }
    return stray;
}

// A printed report: its file, its pages' texts (without blanks), and where its
// page footer stands on each page (points) with how many lines it has.
struct Printed {
    QString pdf;
    QStringList messages;
    QStringList pages;
    std::vector<QRectF> footers;
    int footer_lines = 0;
    RenderedReport laid;  // the pages as laid out for the printer
};

int page_of(const Printed& p, const QString& text) {
    for (int i = 0; i < p.pages.size(); ++i) {
        if (p.pages[i].contains(flat(text))) return i + 1;
    }
    return 0;
}

// Every page ends with its page footer, which nothing runs into: the texts of the
// body end above it, and nothing but the footer's own texts is drawn in its area
// (a box, a frame or a picture of the body stops above it).
void expect_footers_clear(const Printed& p, const QString& scratch) {
    ASSERT_EQ(int(p.footers.size()), p.pages.size());
    for (int page = 1; page <= p.pages.size(); ++page) {
        SCOPED_TRACE(page);
        const QRectF footer = p.footers[size_t(page - 1)];
        std::vector<QRectF> own;
        for (const QRectF& line : pdf_lines(p.pdf, page)) {
            if (line.top() >= footer.top() - 0.5 && line.bottom() <= footer.bottom() + 0.5)
                own.push_back(line);
            else
                EXPECT_LE(line.bottom(), footer.top() + 0.5)
                    << "a line of the body at " << line.top() << " pt";
        }
        EXPECT_EQ(int(own.size()), p.footer_lines);
        EXPECT_TRUE(p.pages[page - 1].contains(
            flat(QStringLiteral("صفحة %1 من %2").arg(page).arg(p.pages.size()))))
            << p.pages[page - 1].toStdString();
        // From a point below its top, where a box cut off above it ends.
        const QRect area = footer.adjusted(-2, 1, 2, 0).toAlignedRect();
        const QImage strip = pdf_strip(p.pdf, page, area, scratch);
        ASSERT_FALSE(strip.isNull());
        EXPECT_EQ(drawn_outside(strip, area, own), 0);
    }
}

// The one message of the print: the band that did not fit on the page, its height,
// the room it had there (from its top, in millimetres, to the page footer, or to
// the bottom margin of 12 mm without one) and what became of the rest.
void expect_said(const Printed& p, const QString& band, int page, double top) {
    ASSERT_EQ(p.messages.size(), 1);
    const bool cut = !p.footers.at(size_t(page - 1)).isNull();
    const auto said =
        QRegularExpression(
            QStringLiteral("^لا يتسع %1 في الصفحة %2: ارتفاعه \u2068(\\d+)\u2069 مم "
                           "والمتاح له \u2068(\\d+)\u2069 مم، %3\n")
                .arg(band, isolate(QString::number(page)),
                     cut ? QStringLiteral("فيقطع عند تذييل الصفحة ولا يطبع ما زاد منه.")
                         : QStringLiteral("فيطبع ما زاد منه خارج حدود الطباعة.")))
            .match(p.messages[0]);
    EXPECT_TRUE(said.hasMatch()) << p.messages[0].toStdString();
    const double foot = cut ? p.footers.at(size_t(page - 1)).top() * 20 / kTwipsPerMm
                            : p.laid.paper.height() / kTwipsPerMm - 12;
    EXPECT_EQ(said.captured(2).toInt(), qRound(foot - top));
    EXPECT_GT(said.captured(1).toInt(), said.captured(2).toInt());
}

class BandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < kNames.size(); ++i)
            test::add_student(kSchool, kNames[i], QString::number(1001 + i), kGrade, "1", i + 1,
                              "B انتظام");
        test::add_header_school(kSchool);
        engine_options().today_text = [] { return QStringLiteral("1445/09/01"); };
        // Amiri's joined letter forms do not map back to text in a PDF; a font whose
        // forms do lets the checks read the pages. The paging is the same.
        engine_options().font_family = QStringLiteral("DejaVu Sans");
    }
    void TearDown() override {
        engine_options().today_text = nullptr;
        engine_options().font_family.clear();
    }

    // Prints a report through the report control to a PDF, as the print button does;
    // warning: a part of the one message it shows first (empty: none).
    Printed print(const QJsonObject& report, const QString& name,
                  const QString& warning = QString()) {
        const QString path = m_out.filePath(name + ".rpt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(report).toJson());
        f.close();
        Printed out;
        out.pdf = m_out.filePath(name + ".pdf");
        PdfPrinter pdf(out.pdf);
        set_printer(&pdf);
        test::ScriptedDialogs dialogs;
        if (!warning.isEmpty()) dialogs.expect_message(Answer::Ok, warning);
        ReportControl cr;
        cr.set_destination(Destination::Printer);
        cr.set_report_file_name(path);
        const Status st = cr.run();
        set_printer(nullptr);
        for (const auto& m : dialogs.messages()) out.messages << m.text;
        EXPECT_TRUE(st.ok()) << st.error().toStdString();
        EXPECT_EQ(pdf.prints(), 1);
        out.pages = test::pdf_text(out.pdf, true).split('\f');
        if (!out.pages.isEmpty() && out.pages.back().isEmpty()) out.pages.removeLast();
        EXPECT_EQ(out.pages.size(), test::pdf_pages(out.pdf));
        // The page footer's place, from the pages as laid out for the printer.
        ReportRun run;
        run.report_file = path;
        const auto laid = render_report(run);
        EXPECT_TRUE(laid.ok());
        if (!laid.ok()) return out;
        out.laid = *laid;
        for (const RenderedPage& page : laid->pages) {
            QRectF footer;
            QSet<double> tops;
            for (const BandArea& band : page.bands) {
                if (band.source.band == ItemSource::Band::PageFooter) footer = band.rect;
            }
            for (const PageItem& item : page.items) {
                if (item.source.band == ItemSource::Band::PageFooter &&
                    item.kind == PageItem::Kind::Text && !item.text.isEmpty())
                    tops.insert(item.rect.top());
            }
            out.footers.push_back(QRectF(footer.topLeft() / 20, footer.size() / 20));
            out.footer_lines = int(tops.size());
        }
        return out;
    }

    test::TempDataFolder m_folder;
    QTemporaryDir m_out;
};

}  // namespace

// A report header of pictures over the class list. It takes the first page whole
// when the page header, the class's heading and its first row cannot follow it
// there; the page header then heads the list on the next page. Only a header
// taller than the page's room is said, and cut off above the page footer.
TEST_F(BandsTest, AReportHeaderTakesTheFirstPageWhenTheListCannotStartUnderIt) {
    QImage tall(100, 200, QImage::Format_RGB32);
    tall.fill(Qt::darkGreen);
    QDir().mkpath(m_folder.path("PIC"));
    ASSERT_TRUE(tall.save(m_folder.path("PIC/crest.png")));
    ASSERT_TRUE(tall.save(m_folder.path("PIC/seal.png")));
    struct Case {
        int height;  // millimetres of pictures
        int pages;
    } cases[] = {
        {150, 1},  // the list goes on under it
        {235, 2},  // room for the page header and the class's heading, not its first row
        {245, 2},  // room for the page header alone
        {261, 2},  // room for nothing more
        {275, 2},  // taller than the page's room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        QJsonObject report = seed_report("REPORT/كشف اسماء الطلاب.rpt");
        QJsonArray header{object(
            {{"type", "picture"}, {"file", "PIC/crest.png"}, {"height", std::min(c.height, 200)}})};
        if (c.height > 200)
            header.append(object(
                {{"type", "picture"}, {"file", "PIC/seal.png"}, {"height", c.height - 200}}));
        report["report_header"] = header;
        const bool cut = c.height > 270;
        const Printed p = print(report, QStringLiteral("header%1").arg(c.height),
                                cut ? QStringLiteral("رأس التقرير") : QString());
        ASSERT_EQ(p.pages.size(), c.pages);
        if (cut) expect_said(p, QStringLiteral("رأس التقرير"), 1, 12);
        const int list = c.pages;
        EXPECT_EQ(page_of(p, "كشف اسماء الطلاب"), list);
        EXPECT_EQ(page_of(p, "الصف:" + kGrade), list);
        EXPECT_EQ(page_of(p, "اسم الطالب"), list);
        EXPECT_EQ(page_of(p, kNames.front()), list);
        EXPECT_EQ(page_of(p, kNames.back()), list);
        if (list > 1) EXPECT_EQ(p.pages[0], flat("صفحة 1 من 2"));
        const auto pictures = pdf_pictures(p.pdf);
        EXPECT_EQ(pictures.begin()->first, 1);
        EXPECT_EQ(pictures.rbegin()->first, 1);
        EXPECT_EQ(pictures.at(1), c.height > 200 ? 2 : 1);
        expect_footers_clear(p, m_out.filePath("strip"));
    }
}

// The class's heading, the table's heading and the first row stand together; a
// group footer too tall to join them goes on the next page.
TEST_F(BandsTest, AGroupHeadingGoesOnWithItsFirstRow) {
    // The student card, with a box under every student for the counsellor's notes.
    QJsonObject report = seed_report("afrade/تعريف.rpt");
    QJsonArray groups = report["groups"].toArray();
    QJsonObject student = groups[0].toObject();
    student["footer"] = QJsonArray{object({{"text", "ملاحظات المرشد الطلابي"}}),
                                   object({{"type", "box"}, {"height", 200}})};
    groups[0] = student;
    report["groups"] = groups;
    const Printed p = print(report, "notes");
    // Each student's card, then the box for notes on a page of its own.
    ASSERT_EQ(p.pages.size(), 2 * kNames.size());
    for (int i = 0; i < kNames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page_of(p, "اسم الطالب: " + kNames[i]), 2 * i + 1);
        EXPECT_TRUE(p.pages[2 * i].contains(flat("جوال ولي الأمر")));
        EXPECT_TRUE(p.pages[2 * i + 1].contains(flat("ملاحظات المرشد الطلابي")));
        EXPECT_FALSE(p.pages[2 * i + 1].contains(flat("جوال ولي الأمر")));
    }
    expect_footers_clear(p, m_out.filePath("strip"));
}

// A letter to parents, one student a page, its box 200 mm: taller than the page's
// room. Each letter starts a page of its own and is cut off above the page footer
// (without one, it runs on into the bottom margin), which is said once; what
// follows it goes on the next page, and a table that prints nothing takes no page.
TEST_F(BandsTest, ABandTallerThanThePageTakesAPageOfItsOwn) {
    const QJsonArray letter{
        object({{"text", "المكرم ولي أمر الطالب: {student.arbic_name}"}, {"size", 13}}),
        object({{"text", "الصف: {student.safe}     الفصل: {student.fasel}"}, {"size", 13}}),
        object({{"text",
                 "السلام عليكم ورحمة الله وبركاته، نفيدكم بموعد اجتماع أولياء الأمور "
                 "يوم الأحد القادم، ونرجو أن تكتبوا رأيكم في خطة الفصل الدراسي."},
                {"size", 13}}),
        object({{"type", "space"}, {"height", 12}}),
        object({{"text", "رأيكم:"}, {"size", 13}, {"bold", true}}),
        object({{"type", "box"}, {"height", 200}}),
        object({{"type", "space"}, {"height", 8}}),
        object({{"type", "row"},
                {"cells", QJsonArray{object({{"text", "توقيع ولي الأمر:"}}),
                                     object({{"type", "line"}, {"length", 60}})}}}),
    };
    struct Case {
        const char* name;
        bool class_heading;  // the letters under a heading of their class
        bool blank_table;    // the table prints nothing
        bool page_footer;
        int pages;
    } cases[] = {
        {"a letter over the contact numbers", false, false, true, 2 * int(kNames.size())},
        {"letters under their class, the table left blank", true, true, true, int(kNames.size())},
        {"letters without a page footer", false, true, false, int(kNames.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject report = seed_report("afrade/تعريف.rpt");
        QJsonObject student = report["groups"].toArray()[0].toObject();
        student["header"] = letter;
        if (!c.page_footer) {
            // Taller by the footer's room, so that it still does not fit.
            QJsonArray taller = letter;
            taller.insert(3, object({{"type", "space"}, {"height", 10}}));
            student["header"] = taller;
            report.remove("page_footer");
        }
        QJsonArray groups{student};
        if (c.class_heading)
            groups.prepend(object({{"field", "{student.fasel}"},
                                   {"header", QJsonArray{object({{"text", "الفصل {student.fasel}"},
                                                                 {"bold", true}})}}}));
        report["groups"] = groups;
        QJsonObject detail = report["detail"].toObject();
        QJsonArray columns = detail["columns"].toArray();
        columns.prepend(
            object({{"heading", "رقم الهوية"}, {"value", "{student.number}"}, {"width", 3}}));
        detail["columns"] = columns;
        if (c.blank_table) {
            detail["borders"] = false;
            detail["heading_style"] = object({{"fill", ""}});
            detail["columns"] = QJsonArray{object({{"heading", ""}, {"value", ""}})};
        }
        report["detail"] = detail;
        const QString letter_band = QStringLiteral("رأس المجموعة %1")
                                        .arg(isolate(QString::number(c.class_heading ? 2 : 1)));
        const Printed p = print(report, c.name, letter_band);
        ASSERT_EQ(p.pages.size(), c.pages);
        // Said once, with the room the letter had on the first page.
        const auto& first_page = p.laid.pages[0];
        const auto letter_area =
            std::find_if(first_page.bands.begin(), first_page.bands.end(), [&](const BandArea& b) {
                return b.source.band == ItemSource::Band::GroupHeader &&
                       b.source.group == (c.class_heading ? 1 : 0);
            });
        ASSERT_NE(letter_area, first_page.bands.end());
        expect_said(p, letter_band, 1, letter_area->rect.top() / kTwipsPerMm);
        const int per_letter = c.pages / int(kNames.size());
        for (int i = 0; i < kNames.size(); ++i) {
            SCOPED_TRACE(i);
            const int first = per_letter * i + 1;
            EXPECT_EQ(page_of(p, "المكرم ولي أمر الطالب: " + kNames[i]), first);
            EXPECT_TRUE(p.pages[first - 1].contains(flat("رأيكم:")));
            // Cut off above the page footer, or printed on past the margin.
            EXPECT_EQ(p.pages[first - 1].contains(flat("توقيع ولي الأمر:")), !c.page_footer);
            if (!c.blank_table) {
                // Its contact numbers, on the next page.
                EXPECT_FALSE(p.pages[first - 1].contains(flat("جوال ولي الأمر")));
                EXPECT_TRUE(p.pages[first].contains(flat("جوال ولي الأمر")));
                EXPECT_TRUE(p.pages[first].contains(QString::number(1001 + i)));
            }
        }
        if (c.class_heading) EXPECT_EQ(page_of(p, "الفصل 1"), 1);
        if (c.page_footer) expect_footers_clear(p, m_out.filePath("strip"));
    }
}

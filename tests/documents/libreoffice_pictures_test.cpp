// Every kind of Word document, converted to PDF by LibreOffice: its floating
// pictures land where Word puts them. LibreOffice mirrors the offsets of
// pictures anchored in right-to-left paragraphs, which Word does not, so this
// reads the picture boxes back from LibreOffice's own output.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "documents/certificates/certificate_document.h"
#include "documents/word_list.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/schema.h"
#include "portal/followup/followup_document.h"
#include "printing/groups/group_store.h"
#include "tests/support/test_env.h"
#include "tests/support/pdf_text.h"

namespace tawlex {
namespace {

// A4 in points, and Word's default margin.
constexpr double kShort = 595.3;
// On a landscape page kLong is the width and kShort the height, which is how the certificate boxes
// below use them.
constexpr double kLong = 841.9;
// One inch in points, the certificate layouts' margin, added to reach the top and left margins.
constexpr double kInch = 72;
// near() allows each of left, top, width and height to differ from the expected value by up to
// this much.
constexpr double kTolerance = 1.5;  // points

struct Kind {
    QString file;                            // without ".docx"
    // Index 0 is page 1. An empty inner vector means a page with no pictures, and every page past
    // the end of this vector must also have none.
    std::vector<std::vector<QRectF>> pages;  // the picture boxes of each page, points from top-left
    // When true the PDF needs at least pages.size() pages; when false its page count must equal
    // pages.size().
    bool more_pages = false;                 // pages of text may follow, without pictures
};

// The picture boxes of one page of a PDF, read from pdftocairo's SVG: every
// image drawn with its transformation.
std::vector<QRectF> picture_boxes(const QString& pdf, int page, const QString& svg) {
    // Converts only the requested page, since -f and -l are both set to it. The page is 1-based,
    // and the result is one SVG file at the given path.
    QProcess p;
    p.start(QStringLiteral("pdftocairo"),
            {QStringLiteral("-svg"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), pdf, svg});
    // EXPECT_TRUE does not stop on a timeout; the function still reads whatever the SVG file
    // holds.
    EXPECT_TRUE(p.waitForFinished(60000));
    QFile f(svg);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << svg.toStdString();
    // The SVG is scanned as text with regular expressions, not parsed as XML.
    QString text = QString::fromUtf8(f.readAll());
    // A picture with transparent parts is drawn through a mask made of another image.
    static const QRegularExpression mask_re(QStringLiteral("<mask[^>]*>.*?</mask>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Removing masks first keeps their images and uses out of both passes below, so a masked
    // picture is counted once, by its visible image.
    text.remove(mask_re);
    // Maps an image id to its natural size in SVG units. A later <image> with the same id replaces
    // the earlier entry.
    std::map<QString, QSizeF> images;
    static const QRegularExpression image_re(
        QStringLiteral("<image id=\"([^\"]+)\" width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    for (auto it = image_re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        images[m.captured(1)] = QSizeF(m.captured(2).toDouble(), m.captured(3).toDouble());
    }
    // Matches only a <use> that carries a full matrix(a,b,c,d,e,f) transform; a use without one is
    // not counted.
    static const QRegularExpression use_re(
        QStringLiteral("<use xlink:href=\"#([^\"]+)\"[^>]* "
                       "transform=\"matrix\\(([-0-9.e]+),([-0-9.e]+),([-0-9.e]+),"
                       "([-0-9.e]+),([-0-9.e]+),([-0-9.e]+)\\)\""));
    std::vector<QRectF> out;
    for (auto it = use_re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const auto image = images.find(m.captured(1));
        // A use that refers to no recorded image is skipped.
        if (image == images.end()) continue;
        // Only the scale terms a and d and the offsets e and f are used, so rotation or skew (b,
        // c) is ignored. For example, a 100 x 50 image with matrix(0.7,0,0,0.8,20,30) gives a box
        // at (20,30) of 70 x 40.
        const double a = m.captured(2).toDouble(), d = m.captured(5).toDouble();
        out.emplace_back(m.captured(6).toDouble(), m.captured(7).toDouble(),
                         a * image->second.width(), d * image->second.height());
    }
    return out;
}

// All four values must be within kTolerance. For example, a left edge of 270.9 against 270 passes,
// and 271.6 fails.
bool near(const QRectF& a, const QRectF& b) {
    return std::abs(a.left() - b.left()) <= kTolerance &&
           std::abs(a.top() - b.top()) <= kTolerance &&
           std::abs(a.width() - b.width()) <= kTolerance &&
           std::abs(a.height() - b.height()) <= kTolerance;
}

// Formats each box with one decimal for failure messages. An empty list gives " none", so a
// message never ends blank.
std::string describe(const std::vector<QRectF>& boxes) {
    std::string out;
    for (const QRectF& r : boxes)
        out += QStringLiteral(" [x %1 y %2 w %3 h %4]")
                   .arg(r.left(), 0, 'f', 1)
                   .arg(r.top(), 0, 'f', 1)
                   .arg(r.width(), 0, 'f', 1)
                   .arg(r.height(), 0, 'f', 1)
                   .toStdString();
    return out.empty() ? " none" : out;
}

// Builds one document of every kind, converts them all in one LibreOffice run
// (a private profile, so parallel runs do not meet) and keeps the PDFs.
class LibreOfficePictures : public ::testing::Test {
protected:
    // Runs once for the whole suite: it builds every document, then converts them all with one
    // soffice process. An ASSERT here ends the set-up early, and each later PDF check then fails
    // on its missing file.
    static void SetUpTestSuite() {
        s_data = new test::TempDataFolder();
        s_out = new QTemporaryDir();
        ASSERT_TRUE(data_folder::ensure_seeded());
        // These are the picture files the certificate layouts name in certificate(). They are
        // written before any document is built.
        write_picture("shadat/PIC/frame.png", 86, 60);
        write_picture("shadat/basmala/basmala.png", 72, 18);
        write_picture("shadat/shker/thanks.png", 96, 32);  // 72 x 24 points at 96 dpi
        write_picture("shadat/logo/logo.png", 40, 40);

        save(QStringLiteral("students-list"), students_list());
        save(QStringLiteral("teachers-list"), teachers_list());
        save(QStringLiteral("followup"), followup_form());
        save(QStringLiteral("certificate-2007"),
             certificates::build_certificate(certificate(), certificates::Layout::Word2007));
        save(QStringLiteral("certificate-2003"),
             certificates::build_certificate(certificate(), certificates::Layout::Word2003));
        save(QStringLiteral("group-list"),
             groups::build_member_document(QStringLiteral("مدرسة النور"), QStringLiteral("الرسم"),
                                           {QStringLiteral("أحمد"), QStringLiteral("بدر")}));

        // -env:UserInstallation expects a URL, so the profile folder inside s_out is turned into a
        // file URL.
        QStringList args{
            QStringLiteral("-env:UserInstallation=") +
                QUrl::fromLocalFile(s_out->filePath(QStringLiteral("profile"))).toString(),
            QStringLiteral("--headless"),
            QStringLiteral("--convert-to"),
            QStringLiteral("pdf"),
            QStringLiteral("--outdir"),
            s_out->filePath(QStringLiteral("pdf"))};
        // Every .docx saved above goes on one command line, and the PDFs keep the same base names
        // in the pdf subfolder.
        for (const QString& file : QDir(s_out->path()).entryList({QStringLiteral("*.docx")}))
            args << s_out->filePath(file);
        QProcess soffice;
        soffice.start(QStringLiteral("soffice"), args);
        ASSERT_TRUE(soffice.waitForStarted(30000))
            << "LibreOffice (Debian: libreoffice-writer-nogui) is needed for this test";
        // All six conversions share one four-minute limit; a timeout aborts the set-up.
        ASSERT_TRUE(soffice.waitForFinished(240000));
    }
    // Deleting s_out removes the documents, PDFs, SVGs and LibreOffice profile together.
    static void TearDownTestSuite() {
        delete s_out;
        delete s_data;
    }

    // Writes a solid red RGB image of width x height pixels. At 3780 dots per metre (96 dpi) each
    // pixel is 0.75 point, so 86 x 60 pixels is 64.5 x 45 points.
    static void write_picture(const QString& relative, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.setDotsPerMeterX(3780);  // 96 dpi
        image.setDotsPerMeterY(3780);
        const QString path = data_folder::path(relative);
        // Missing folders are created first, because QImage::save does not create them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(image.save(path));
    }

    // Unwraps a builder's Result, failing with its error text, then writes the document through
    // the other overload.
    static void save(const QString& name, const Result<docx::Document>& doc) {
        ASSERT_TRUE(doc.ok()) << doc.error().toStdString();
        save(name, *doc);
    }
    // Serialises the document to .docx bytes and writes <name>.docx at the top of s_out, where the
    // conversion step collects every .docx.
    static void save(const QString& name, const docx::Document& doc) {
        auto bytes = doc.to_docx();
        ASSERT_TRUE(bytes.ok()) << bytes.error().toStdString();
        QFile f(s_out->filePath(name + QStringLiteral(".docx")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(*bytes);
    }

    // Opens the seeded database that the list builders read their rows from.
    static std::shared_ptr<Database> tevos2() {
        auto db = Database::open(data_folder::tevos2_mdb());
        EXPECT_TRUE(db.ok());
        return *db;
    }

    // Two sheets of a class list, portrait.
    static Result<docx::Document> students_list() {
        // Three students with rows_per_sheet 2 make sheets of 2 and 1, so two pages with one logo
        // each.
        auto db = tevos2();
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE(db->exec(QStringLiteral("INSERT INTO student (nm, \"اسم الطالب\") "
                                                "VALUES (?, ?)"),
                                 {i, QStringLiteral("طالب %1").arg(i)})
                            .ok());
        }
        WordListRequest r;
        r.kind = ListKind::Students;
        r.entries = QStringList{kSequenceEntry, QStringLiteral("اسم الطالب")};
        r.title = QStringLiteral("كشف");
        r.school = QStringLiteral("مدرسة النور");
        r.grade = QStringLiteral("الأول الابتدائي");
        r.fasel = QStringLiteral("1");
        r.rows_per_sheet = 2;
        r.logo_file = data_folder::logo_file();
        r.catalogue = catalogue_columns(ListKind::Students, schema::working_table_columns());
        auto rows = RecordSet::open(db, TableQuery(QStringLiteral("student")));
        // A failed query returns its status, which save() then reports as a failure.
        if (!rows.ok()) return rows.status();
        return build_word_list(r, *rows);
    }

    // A teachers' list, landscape.
    static Result<docx::Document> teachers_list() {
        auto db = tevos2();
        EXPECT_TRUE(db->exec(QStringLiteral("INSERT INTO info (sn, \"الاسم\") VALUES (?, ?)"),
                             {QStringLiteral("1"), QStringLiteral("خالد")})
                        .ok());
        WordListRequest r;
        r.kind = ListKind::Teachers;
        r.entries = QStringList{kSequenceEntry, QStringLiteral("الاسم")};
        r.title = QStringLiteral("كشف المعلمين");
        r.school = QStringLiteral("مدرسة النور");
        // This landscape setting is why the expectations put the teachers' logo 370 from the
        // margin instead of 250.
        r.orientation = docx::Orientation::Landscape;
        r.logo_file = data_folder::logo_file();
        r.catalogue = catalogue_columns(ListKind::Teachers, schema::info_columns());
        auto rows = RecordSet::open(db, TableQuery(QStringLiteral("info")));
        if (!rows.ok()) return rows.status();
        return build_word_list(r, *rows);
    }

    // Two pages of the residence follow-up form.
    static Result<docx::Document> followup_form() {
        followup::FollowupRequest r;
        // Three names at two rows per page give two pages, matching the two expected followup
        // pages.
        r.names = {QStringLiteral("أ"), QStringLiteral("ب"), QStringLiteral("ج")};
        r.rows_per_page = 2;
        r.school = QStringLiteral("مدرسة النور");
        r.logo_file = data_folder::logo_file();
        // Every name gets an empty row from the lambda, so only the page layout matters.
        return followup::build_followup_document(
            r, [](const QString&) { return followup::FollowupRow{}; });
    }

    static certificates::Certificate certificate() {
        certificates::Certificate c;
        c.school = QStringLiteral("مدرسة النور");
        c.verse1 = QStringLiteral("شطر اول");
        c.verse2 = QStringLiteral("شطر ثان");
        c.name_line = QStringLiteral("يشكر الطالب علي");
        c.line5 = QStringLiteral("المرشد          المدير");
        c.names_line = QStringLiteral("فهد     سعد");
        // These are the same file names written in SetUpTestSuite.
        c.pictures = {QStringLiteral("frame.png"), QStringLiteral("basmala.png"),
                      QStringLiteral("thanks.png"), QStringLiteral("logo.png")};
        return c;
    }

    // Both are created in SetUpTestSuite, deleted in TearDownTestSuite, and shared by every test
    // of the suite.
    static inline test::TempDataFolder* s_data = nullptr;
    static inline QTemporaryDir* s_out = nullptr;
};

TEST_F(LibreOfficePictures, EveryDocumentKindHasItsPicturesWhereWordPutsThem) {
    // Word lists and the follow-up form: the 70-point logo 250 (portrait) or 370
    // (landscape) from the 20-point left margin, at the top margin of every sheet.
    const QRectF portrait_logo(20 + 250, 20, 70, 70);
    const QRectF landscape_logo(20 + 370, 20, 70, 70);
    // Certificates, landscape with Word's one-inch margins: the frame, basmala and
    // thanks phrase centred on the page, the logo 50 from the left margin.
    const QRectF frame((kLong - 860) / 2, (kShort - 600) / 2, 860, 600);
    // Boxes are centred across the page, and top is measured from the one-inch top margin. So
    // centred(-10, 180, 45) sits at x 330.95, y 62.
    const auto centred = [](double top, double width, double height) {
        return QRectF((kLong - width) / 2, kInch + top, width, height);
    };
    // group-list must give exactly one page with no pictures on it.
    const Kind kinds[] = {
        {"students-list", {{portrait_logo}, {portrait_logo}}},
        {"teachers-list", {{landscape_logo}}},
        {"followup", {{portrait_logo}, {portrait_logo}}},
        {"certificate-2007",
         {{frame, centred(-10, 180, 45), centred(35, 180, 55), QRectF(kInch + 50, kInch, 80, 80)}}},
        // LibreOffice's fonts run this layout's text onto a second page.
        {"certificate-2003",
         {{frame, centred(-20, 180, 55), centred(35, 72, 24), QRectF(kInch + 50, kInch, 100, 100)}},
         true},
        {"group-list", {{}}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.file.toStdString());
        const QString pdf = s_out->filePath(QStringLiteral("pdf/") + kind.file + ".pdf");
        ASSERT_TRUE(QFile::exists(pdf));
        // The page-count ASSERTs return from the whole test, so a wrong count also skips the kinds
        // after this one.
        const int pages = test::pdf_pages(pdf);
        if (kind.more_pages)
            ASSERT_GE(pages, int(kind.pages.size()));
        else
            ASSERT_EQ(pages, int(kind.pages.size()));
        // Every page of the PDF is checked, including pages beyond kind.pages, which must then
        // hold no picture.
        for (int page = 0; page < pages; ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            const auto boxes = picture_boxes(
                pdf, page + 1, s_out->filePath(kind.file + QString::number(page) + ".svg"));
            const std::vector<QRectF> expected_boxes =
                size_t(page) < kind.pages.size() ? kind.pages[size_t(page)] : std::vector<QRectF>{};
            // The count must match exactly, so an extra picture fails even when every expected box
            // is found.
            EXPECT_EQ(boxes.size(), expected_boxes.size()) << describe(boxes);
            for (const QRectF& expected : expected_boxes) {
                // Order does not matter: each expected box needs only some found box near it, and
                // one found box may satisfy two close expectations.
                const bool found = std::any_of(boxes.begin(), boxes.end(),
                                               [&](const QRectF& b) { return near(b, expected); });
                EXPECT_TRUE(found)
                    << "expected" << describe({expected}) << ", found" << describe(boxes);
            }
        }
    }
}

}  // namespace
}  // namespace tawlex

// Every kind of Word document the program writes, converted to PDF by
// LibreOffice in one run and read back: the pictures land where Word puts them
// (LibreOffice mirrors the offsets of pictures anchored in right-to-left
// paragraphs, which Word does not), every table stays between the page's
// margins with all its column titles, every list has one page per sheet and a
// certificate is one page with nothing lying over its text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <vector>

#include "documents/certificates/certificate_document.h"
#include "documents/word_list.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/docx/docx_document.h"
#include "platform/schema.h"
#include "portal/followup/followup_document.h"
#include "printing/groups/group_store.h"
#include "tests/docx/docx_reader.h"
#include "tests/support/pdf_text.h"
#include "tests/support/test_env.h"

namespace tawlex {
namespace {

// A4 in points, and Word's default margin.
constexpr double kShort = 595.3;
// A4's long side in points. With kShort it gives the page size of landscape and portrait pages.
constexpr double kLong = 841.9;
// One inch in points, Word's default margin.
constexpr double kInch = 72;
// Slack, in points, allowed for picture boxes and for words against the margins.
constexpr double kTolerance = 1.5;  // points

// A short school name for most lists, and a long one for the follow-up form and long certificates.
const QString kSchool = QStringLiteral("مدرسة النور");
const QString kLongSchool = QStringLiteral("مدرسة الأمير عبدالعزيز بن عبدالرحمن الابتدائية لتحفيظ القرآن");
// School names of 101 characters, and of 254, the longest a settings value keeps.
const QString kSchool101 = QStringLiteral(
    "مدرسة الأمير عبد العزيز بن عبد الرحمن آل سعود الابتدائية لتحفيظ القرآن الكريم في محافظة الخرج "
    "الأهلية");
// The file names of the school-name certificates carry the length of these strings.
const QString kSchool254 = QStringLiteral(
    "مدرسة الأمير عبدالعزيز بن عبدالرحمن آل سعود الابتدائية والمتوسطة لتحفيظ القرآن الكريم والسنة "
    "النبوية بمحافظة الخرج التابعة للإدارة العامة للتعليم بمنطقة الرياض مكتب التعليم بمحافظة الخرج "
    "قطاع الهياثم الشرقي حي الأندلسي شارع الملك فهد بن عبدالعزيز آل سعود");
// Names as long as the portal gives them.
const QStringList kLongNames = {
    QStringLiteral("عبدالرحمن بن عبدالعزيز بن عبدالله آل عبداللطيف"),
    QStringLiteral("محمد بن عبدالكريم بن سليمان العبدالمحسن"),
    QStringLiteral("عبدالله بن إبراهيم بن عبدالرحمن الخالدي"),
};
// Short names used by long_name for every n other than those with n % 12 == 1.
const QStringList kNames = {
    QStringLiteral("محمد بن عبدالله القحطاني"),
    QStringLiteral("سعد بن فهد الدوسري"),
    QStringLiteral("خالد بن سعيد الغامدي"),
};
// Some names of a class are among the longest.
QString long_name(int n) {
    // n % 12 == 1 selects the long list. n = 13 gives kLongNames[13 % 3], which is kLongNames[1],
    // plus " 13". The number suffix keeps every name distinct.
    const QStringList& names = n % 12 == 1 ? kLongNames : kNames;
    return names[n % names.size()] + QStringLiteral(" %1").arg(n);
}

// What one document must look like.
struct Output {
    // Also the base of the .docx, .pdf and .svg file names in the output folder.
    QString file;                            // without ".docx"
    // Expected page count of the PDF.
    int pages = 1;
    QStringList titles;                      // column titles every page shows
    // Outer index is the page. An empty outer vector skips the picture-position test for the
    // document.
    std::vector<std::vector<QRectF>> pictures;  // picture boxes of each page, when checked
    // Selects the document for the two certificate tests.
    bool certificate = false;
};

// The picture boxes of one page of a PDF, read from pdftocairo's SVG: every
// image drawn with its transformation.
std::vector<QRectF> picture_boxes(const QString& pdf, int page, const QString& svg) {
    // Converts one page to SVG with pdftocairo, waiting up to a minute.
    QProcess p;
    p.start(QStringLiteral("pdftocairo"),
            {QStringLiteral("-svg"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), pdf, svg});
    EXPECT_TRUE(p.waitForFinished(60000));
    QFile f(svg);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << svg.toStdString();
    QString text = QString::fromUtf8(f.readAll());
    // A picture with transparent parts is drawn through a mask made of another image.
    static const QRegularExpression mask_re(QStringLiteral("<mask[^>]*>.*?</mask>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Masks are cut out before matching, so the image a mask is made of is not counted as a
    // picture of its own.
    text.remove(mask_re);
    // Image id to its pixel size, as declared in the SVG.
    std::map<QString, QSizeF> images;
    static const QRegularExpression image_re(
        QStringLiteral("<image id=\"([^\"]+)\" width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    for (auto it = image_re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        images[m.captured(1)] = QSizeF(m.captured(2).toDouble(), m.captured(3).toDouble());
    }
    // Captures the referenced id and the six numbers of matrix(a,b,c,d,e,f). The box is taken as
    // origin (e, f) with width a times the image width and height d times its height, so only
    // unrotated, scaled images are measured. A 96×32 image drawn with a = d = 0.75 gives 72×24
    // points.
    static const QRegularExpression use_re(
        QStringLiteral("<use xlink:href=\"#([^\"]+)\"[^>]* "
                       "transform=\"matrix\\(([-0-9.e]+),([-0-9.e]+),([-0-9.e]+),"
                       "([-0-9.e]+),([-0-9.e]+),([-0-9.e]+)\\)\""));
    std::vector<QRectF> out;
    for (auto it = use_re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const auto image = images.find(m.captured(1));
        // Uses that refer to something other than a kept image, such as glyphs or masked images,
        // are skipped.
        if (image == images.end()) continue;
        const double a = m.captured(2).toDouble(), d = m.captured(5).toDouble();
        out.emplace_back(m.captured(6).toDouble(), m.captured(7).toDouble(),
                         a * image->second.width(), d * image->second.height());
    }
    return out;
}

struct Word {
    QString text;
    QRectF box;  // points from the page's top-left corner
};

// The words of one page with their boxes, from pdftotext -bbox. LibreOffice's
// Arabic comes back in visual order, so each word also counts reversed.
std::vector<Word> page_words(const QString& pdf, int page) {
    // Runs pdftotext -bbox on one page, writing the HTML-like word list to standard output.
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word_re(
        QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    std::vector<Word> out;
    for (auto it = word_re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        // NFKC folds presentation-form letters into their plain forms, so a word compares equal to
        // the text the document was given.
        out.push_back({m.captured(5).normalized(QString::NormalizationForm_KC),
                       QRectF(QPointF(x0, y0),
                              QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// Reverses UTF-16 code units, which turns visual-order Arabic back into the order it was written
// in.
QString reversed(const QString& s) {
    QString out = s;
    std::reverse(out.begin(), out.end());
    return out;
}

bool has_word(const std::vector<Word>& words, const QString& word) {
    const QString back = reversed(word);
    // True when a word appears either as written or reversed.
    return std::any_of(words.begin(), words.end(),
                       [&](const Word& w) { return w.text == word || w.text == back; });
}

bool near(const QRectF& a, const QRectF& b) {
    // Each of left, top, width and height must lie within kTolerance of the expected value.
    return std::abs(a.left() - b.left()) <= kTolerance &&
           std::abs(a.top() - b.top()) <= kTolerance &&
           std::abs(a.width() - b.width()) <= kTolerance &&
           std::abs(a.height() - b.height()) <= kTolerance;
}

std::string describe(const std::vector<QRectF>& boxes) {
    std::string out;
    for (const QRectF& r : boxes)
        out += QStringLiteral(" [x %1 y %2 w %3 h %4]")
                   .arg(r.left(), 0, 'f', 1)
                   .arg(r.top(), 0, 'f', 1)
                   .arg(r.width(), 0, 'f', 1)
                   .arg(r.height(), 0, 'f', 1)
                   .toStdString();
    // " none" keeps failure messages readable when no box was found.
    return out.empty() ? " none" : out;
}

// A line of text of a page: the words whose tops lie within a point of each other.
struct TextLine {
    QRectF box;
    QStringList words;
};

// Words are sorted by top. A word opens a new line when its top lies more than one point below the
// current line's top, which is its first word's. Tops 100, 100.6 and 101.2 make two lines: 101.2 −
// 100 = 1.2. Each line's box is the union of its words' boxes.
std::vector<TextLine> text_lines(const std::vector<Word>& words) {
    std::vector<Word> sorted = words;
    std::sort(sorted.begin(), sorted.end(),
              [](const Word& a, const Word& b) { return a.box.top() < b.box.top(); });
    std::vector<TextLine> lines;
    for (const Word& w : sorted) {
        if (lines.empty() || w.box.top() - lines.back().box.top() > 1)
            lines.push_back({w.box, {}});
        lines.back().box |= w.box;
        lines.back().words << w.text;
    }
    return lines;
}

// How far the letters and marks of a line's words reach above and below its base
// line, in points, drawn in the documents' font (bold) at `points`.
std::pair<double, double> ink_reach(const QStringList& words, double points) {
    // Sized at twenty pixels per point and divided back by twenty, which keeps the integer pixel
    // size fine. At 16 points the font is 320 pixels.
    QFont font(QString::fromLatin1(docx::kDefaultFontName));
    font.setBold(true);
    font.setPixelSize(int(points * 20));
    const QFontMetricsF metrics(font);
    double above = 0, below = 0;
    for (const QString& word : words) {
        const QRectF ink = metrics.tightBoundingRect(word);
        // tightBoundingRect's top is negative above the base line, so its negation is the reach
        // upward. The largest reach over the words wins in each direction.
        above = std::max(above, -ink.top() / 20);
        below = std::max(below, ink.bottom() / 20);
    }
    return {above, below};
}

// Builds one document of every kind, converts them all in one LibreOffice run
// (a private profile, so parallel runs do not meet) and keeps the PDFs.
class LibreOfficeDocuments : public ::testing::Test {
protected:
    // The documents are built once for every test. The suite state is held through raw static
    // pointers created here and deleted in TearDownTestSuite.
    static void SetUpTestSuite() {
        s_data = new test::TempDataFolder();
        s_out = new QTemporaryDir();
        // TAWLEX_KEEP_PDF=1 keeps the documents and PDFs for looking at the pages.
        if (qEnvironmentVariableIsSet("TAWLEX_KEEP_PDF")) {
            s_out->setAutoRemove(false);
            std::fprintf(stderr, "documents in %s\n", qPrintable(s_out->path()));
        }
        s_outputs = new std::vector<Output>();
        ASSERT_TRUE(data_folder::ensure_seeded());
        // The pictures go to the data folder under the file names the certificates list in their
        // pictures.
        write_picture("shadat/PIC/frame.png", 86, 60);
        write_picture("shadat/basmala/basmala.png", 72, 18);
        write_picture("shadat/shker/thanks.png", 96, 32);  // 72 x 24 points at 96 dpi
        write_picture("shadat/logo/logo.png", 40, 40);
        fill_tables();

        // Small documents whose pictures are checked.
        const QRectF portrait_logo(20 + 250, 20, 70, 70);
        const QRectF landscape_logo(20 + 370, 20, 70, 70);
        save({"students-list", 2, {"م", "اسم الطالب"}, {{portrait_logo}, {portrait_logo}}},
             students_list({kSequenceEntry, QStringLiteral("اسم الطالب")}, 2, 3,
                           docx::Orientation::Portrait));
        save({"teachers-list", 1, {"م", "الاسم"}, {{landscape_logo}}},
             teachers_list({kSequenceEntry, QStringLiteral("الاسم")}, 28, 1,
                           docx::Orientation::Landscape));
        save({"followup", 2, followup_titles(), {{portrait_logo}, {portrait_logo}}},
             followup_form(3, 2, false, false));
        save({"group-list", 1, {"تسلسل", "اسم الطالب"}, {{}}},
             groups::build_member_document(kSchool, QStringLiteral("الرسم"),
                                           {QStringLiteral("أحمد"), QStringLiteral("بدر")}));
        // Certificates, landscape with Word's one-inch margins: the frame, basmala and
        // thanks phrase centred on the page, the logo 50 from the left margin.
        const QRectF frame((kLong - 860) / 2, (kShort - 600) / 2, 860, 600);
        // Expected box of a picture centred across the page, with its top measured from the top
        // margin.
        const auto centred = [](double top, double width, double height) {
            return QRectF((kLong - width) / 2, kInch + top, width, height);
        };
        save({"certificate-2007", 1, {},
              {{frame, centred(-10, 180, 45), centred(35, 180, 55),
                QRectF(kInch + 50, kInch, 80, 80)}},
              true},
             certificates::build_certificate(certificate(false, false),
                                             certificates::Layout::Word2007));
        save({"certificate-2003", 1, {},
              {{frame, centred(-20, 180, 55), centred(35, 180, 55),
                QRectF(kInch + 50, kInch, 100, 100)}},
              true},
             certificates::build_certificate(certificate(false, false),
                                             certificates::Layout::Word2003));

        // The largest documents the windows make: every column a list offers, the
        // default rows per sheet, long names.
        QStringList students{kSequenceEntry};
        // The sequence entry, then every column the students catalogue offers, then one extra
        // entry.
        for (const auto& c : catalogue_columns(ListKind::Students, schema::working_table_columns()))
            students << c.shown;
        students << QStringLiteral("اختبار نهاية الفصل");
        // Sheets short enough for rows whose cells wrap into several lines.
        save({"students-every-column", 2, headings(students)},
             students_list(students, 10, 20, docx::Orientation::Portrait));
        save({"students-every-column-landscape", 3, headings(students)},
             students_list(students, 7, 20, docx::Orientation::Landscape));
        const QStringList eight = {kSequenceEntry,       QStringLiteral("اسم الطالب"),
                                   QStringLiteral("رقم الطالب"), QStringLiteral("الصف"),
                                   QStringLiteral("الفصل"),      QStringLiteral("تاريخ الميلاد"),
                                   QStringLiteral("الجنسية"),    QStringLiteral("ملاحظات")};
        save({"students-eight-columns", 1, headings(eight)},
             students_list(eight, 41, 41, docx::Orientation::Portrait));
        QStringList teachers{kSequenceEntry};
        for (const auto& c : catalogue_columns(ListKind::Teachers, schema::info_columns()))
            teachers << c.shown;
        teachers << QStringLiteral("ملاحظات");
        // 30 rows at 10 per sheet make 3 pages.
        save({"teachers-every-column", 3, headings(teachers)},
             teachers_list(teachers, 10, 30, docx::Orientation::Landscape));
        save({"teachers-portrait", 1,
              headings({kSequenceEntry, QStringLiteral("الاسم"), QStringLiteral("رقم الجوال"),
                        QStringLiteral("مسمي الوظيفة")})},
             teachers_list({kSequenceEntry, QStringLiteral("الاسم"), QStringLiteral("رقم الجوال"),
                            QStringLiteral("مسمي الوظيفة")},
                           45, 45, docx::Orientation::Portrait));
        save({"followup-non-saudi", 1, followup_titles()}, followup_form(9, 22, true, true));
        // 45 names at 22 per page make 3 pages.
        save({"followup-names", 3, followup_titles()}, followup_form(45, 22, false, true));
        QStringList members;
        for (int n = 1; n <= 15; ++n) members << long_name(n);
        save({"group-list-long", 1, {"تسلسل", "اسم الطالب"}},
             groups::build_member_document(kLongSchool, QStringLiteral("جماعة الحاسب الآلي"),
                                           members));
        for (const auto layout : {certificates::Layout::Word2007, certificates::Layout::Word2003}) {
            const QString name = layout == certificates::Layout::Word2007 ? "2007" : "2003";
            // For each layout, a long student and a long teacher certificate, then both kinds with
            // each long school name. File names end in the name's length, such as
            // "-student-school101".
            save({"certificate-" + name + "-student-long", 1, {}, {}, true},
                 certificates::build_certificate(certificate(false, true), layout));
            save({"certificate-" + name + "-teacher-long", 1, {}, {}, true},
                 certificates::build_certificate(certificate(true, true), layout));
            // School names of four lines beside the pictures, and the longest the
            // settings keep.
            for (const QString& school : {kSchool101, kSchool254}) {
                const QString size = QString::number(school.size());
                for (const bool teacher : {false, true}) {
                    certificates::Certificate c = certificate(teacher, true);
                    c.school = school;
                    const QString file = "certificate-" + name +
                                         (teacher ? "-teacher-school" : "-student-school") + size;
                    save({file, 1, {}, {}, true}, certificates::build_certificate(c, layout));
                }
            }
        }

        // A private profile under the output folder, given as a file URL, lets parallel runs of
        // LibreOffice coexist. All documents are converted in one call into the pdf folder.
        QStringList args{
            QStringLiteral("-env:UserInstallation=") +
                QUrl::fromLocalFile(s_out->filePath(QStringLiteral("profile"))).toString(),
            QStringLiteral("--headless"),
            QStringLiteral("--convert-to"),
            QStringLiteral("pdf"),
            QStringLiteral("--outdir"),
            s_out->filePath(QStringLiteral("pdf"))};
        for (const Output& o : *s_outputs) args << s_out->filePath(o.file + ".docx");
        QProcess soffice;
        soffice.start(QStringLiteral("soffice"), args);
        // Fails with the install hint when soffice cannot be started. The conversion may take up
        // to four minutes.
        ASSERT_TRUE(soffice.waitForStarted(30000))
            << "LibreOffice (Debian: libreoffice-writer-nogui) is needed for this test";
        ASSERT_TRUE(soffice.waitForFinished(240000));
    }
    static void TearDownTestSuite() {
        delete s_outputs;
        delete s_out;
        delete s_data;
    }

    // A two-pixel red edge around a white inside.
    static void write_picture(const QString& relative, int width, int height) {
        // White with a red edge: the pages stay readable when looked at.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        for (int y = 2; y < height - 2; ++y)
            for (int x = 2; x < width - 2; ++x) image.setPixel(x, y, qRgb(255, 255, 255));
        // 3780 dots per metre times 0.0254 metres per inch is about 96 dpi, which fixes the
        // picture's size in points.
        image.setDotsPerMeterX(3780);  // 96 dpi
        image.setDotsPerMeterY(3780);
        const QString path = data_folder::path(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(image.save(path));
    }

    // Reports the document's file name with the build error.
    static void save(const Output& output, const Result<docx::Document>& doc) {
        ASSERT_TRUE(doc.ok()) << output.file.toStdString() << ": " << doc.error().toStdString();
        save(output, *doc);
    }
    // A failed assertion here returns only from this helper. The document is then not recorded in
    // s_outputs, so no test checks it and it is not converted.
    static void save(const Output& output, const docx::Document& doc) {
        auto bytes = doc.to_docx();
        ASSERT_TRUE(bytes.ok()) << bytes.error().toStdString();
        QFile f(s_out->filePath(output.file + QStringLiteral(".docx")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(*bytes);
        s_outputs->push_back(output);
    }

    static std::shared_ptr<Database> tevos2() {
        auto db = Database::open(data_folder::tevos2_mdb());
        EXPECT_TRUE(db.ok());
        return *db;
    }

    // The working table and info with long values in every column.
    static void fill_tables() {
        auto db = tevos2();
        const QStringList students = schema::working_table_columns();
        for (int n = 1; n <= 45; ++n) {
            QStringList names{QStringLiteral("nm")};
            QVariantList values{n};
            // The first listed column is left out. nm takes the row number instead, which
            // students_list filters on.
            for (const QString& column : students.mid(1)) {
                names << "\"" + column + "\"";
                values << student_value(column, n);
            }
            ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO student (%1) VALUES (%2)")
                                     .arg(names.join(','),
                                          QStringList(names.size(), QStringLiteral("?")).join(',')),
                                 values)
                            .ok());
        }
        const QStringList info = schema::info_columns();
        for (int n = 1; n <= 45; ++n) {
            QStringList names;
            QVariantList values;
            for (const QString& column : info) {
                names << "\"" + column + "\"";
                // Teacher names come from long_name, columns starting with "تاريخ" get a date and
                // every other column gets a numbered text.
                if (column == QStringLiteral("الاسم"))
                    values << long_name(n);
                else if (column.startsWith(QStringLiteral("تاريخ")))
                    values << QStringLiteral("1420/11/12");
                else
                    values << QStringLiteral("معلم ممارس %1").arg(n);
            }
            ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO info (%1) VALUES (%2)")
                                     .arg(names.join(','),
                                          QStringList(names.size(), QStringLiteral("?")).join(',')),
                                 values)
                            .ok());
        }
    }

    static QString student_value(const QString& column, int n) {
        static const QMap<QString, QString> values = {
            {QStringLiteral("الاسم الانجليزي"), QStringLiteral("Abdulrahman Abdulaziz Al-Abdullatif")},
            {QStringLiteral("رقم الطالب"), QStringLiteral("1100000041")},
            {QStringLiteral("النظام الدراسي"), QStringLiteral("انتظام")},
            {QStringLiteral("الصف"), QStringLiteral("الأول الابتدائي")},
            {QStringLiteral("القسم"), QStringLiteral("عام")},
            {QStringLiteral("الفصل"), QStringLiteral("1")},
            {QStringLiteral("حالة القيد"), QStringLiteral("مستجد")},
            {QStringLiteral("اسم قريب"), QStringLiteral("عبدالله بن محمد العتيبي")},
        };
        // Only n = 10 gets the long nationality within 45 rows, since n % 40 == 10.
        if (column == QStringLiteral("الجنسية"))
            return n % 40 == 10 ? QStringLiteral("الجمهورية العربية السورية")
                                : QStringLiteral("السعودية");
        if (column == QStringLiteral("اسم الطالب")) return long_name(n);
        // Prefix rules are tried before the map, so columns starting with "تاريخ" or "رقم" never
        // read the map. Unknown columns get an empty string.
        if (column.startsWith(QStringLiteral("تاريخ"))) return QStringLiteral("1432/05/03");
        if (column.startsWith(QStringLiteral("رقم"))) return QStringLiteral("0551234567");
        return values.value(column);
    }

    // The heading row of a list: "م" for the running number.
    static QStringList headings(const QStringList& entries) {
        QStringList out;
        // kSequenceEntry becomes the column title "م"; every other entry is its own title.
        for (const QString& e : entries) out << (e == kSequenceEntry ? QStringLiteral("م") : e);
        return out;
    }

    static Result<docx::Document> students_list(const QStringList& entries, int per_sheet,
                                                int rows, docx::Orientation orientation) {
        WordListRequest r;
        r.kind = ListKind::Students;
        r.entries = entries;
        r.title = QStringLiteral("سجل متابعة تلاميذ الصف");
        r.school = kSchool;
        r.grade = QStringLiteral("الأول الابتدائي");
        r.fasel = QStringLiteral("1");
        r.orientation = orientation;
        r.rows_per_sheet = per_sheet;
        r.logo_file = data_folder::logo_file();
        r.catalogue = catalogue_columns(ListKind::Students, schema::working_table_columns());
        // Rows whose nm is at most `rows`, in insertion order.
        auto all = RecordSet::select(
            tevos2(), QStringLiteral("SELECT * FROM student WHERE nm <= ? ORDER BY rowid"), {rows});
        if (!all.ok()) return all.status();
        return build_word_list(r, *all);
    }

    static Result<docx::Document> teachers_list(const QStringList& entries, int per_sheet,
                                                int rows, docx::Orientation orientation) {
        WordListRequest r;
        r.kind = ListKind::Teachers;
        r.entries = entries;
        r.title = QStringLiteral("سجل بيانات المعلمين");
        r.school = kSchool;
        r.orientation = orientation;
        r.rows_per_sheet = per_sheet;
        r.logo_file = data_folder::logo_file();
        r.catalogue = catalogue_columns(ListKind::Teachers, schema::info_columns());
        // Teachers are limited by rowid, since info has no nm column.
        auto all = RecordSet::select(
            tevos2(), QStringLiteral("SELECT * FROM info WHERE rowid <= ? ORDER BY rowid"), {rows});
        if (!all.ok()) return all.status();
        return build_word_list(r, *all);
    }

    static QStringList followup_titles() {
        return {"تسلسل",         "رقم الطالب",           "اسم الطالب", "الفصل",
                "تاريخ الميلاد", "تاريخ إنتهاء الإقامة", "الجنسية"};
    }

    static Result<docx::Document> followup_form(int count, int per_page, bool non_saudi,
                                                bool long_names) {
        followup::FollowupRequest r;
        for (int n = 1; n <= count; ++n)
            r.names << (long_names ? long_name(n) : QStringLiteral("طالب %1").arg(n));
        r.rows_per_page = per_page;
        r.non_saudi_only = non_saudi;
        r.day = QStringLiteral("05");
        r.month = QStringLiteral("03");
        r.year = QStringLiteral("1434");
        r.school = long_names ? kLongSchool : kSchool;
        r.logo_file = data_folder::logo_file();
        // Short-name forms get an empty row for every name. Long-name forms get a student and a
        // found phone record whose boxes 5 to 10 are filled in order with six date parts.
        return followup::build_followup_document(r, [long_names](const QString&) {
            followup::FollowupRow row;
            if (!long_names) return row;
            row.student = {QStringLiteral("1100000001"), QStringLiteral("الثالث المتوسط"),
                           QStringLiteral("2")};
            row.phone.found = true;
            row.phone.ginseah = QStringLiteral("الجمهورية العربية السورية");
            const QStringList dates = {"12", "11", "1420", "01", "02", "1435"};
            for (int i = 0; i < 6; ++i) row.phone.boxes[size_t(5 + i)] = dates[i];
            return row;
        });
    }

    // Short texts give a small certificate. Long texts fill every line, with names built by the
    // certificates helpers for a teacher or a student.
    static certificates::Certificate certificate(bool teacher, bool long_texts) {
        certificates::Certificate c;
        c.school = long_texts ? kLongSchool : kSchool;
        c.verse1 = QStringLiteral("شطر اول");
        c.verse2 = QStringLiteral("شطر ثان");
        c.name_line = QStringLiteral("يشكر الطالب علي");
        c.line5 = QStringLiteral("المرشد          المدير");
        c.names_line = QStringLiteral("فهد     سعد");
        if (long_texts) {
            c.verse1 = QStringLiteral("إذا غامرت في شرف مروم فلا تقنع بما دون النجوم");
            c.verse2 = QStringLiteral("فطعم الموت في أمر حقير كطعم الموت في أمر عظيم");
            const QString name = kLongNames[0];
            c.name_line =
                teacher ? certificates::teacher_name_line(QStringLiteral("تتقدم إدارة المدرسة بالشكر للأستاذ "),
                                                          name, QStringLiteral("حفظه الله"))
                        : certificates::student_name_line(QStringLiteral("تتقدم إدارة المدرسة بالشكر للطالب "),
                                                          name, QStringLiteral("الثالث المتوسط"),
                                                          QStringLiteral("2"));
            c.line2 = QStringLiteral("على تميزه وتفوقه الدراسي وحسن أخلاقه وانضباطه طوال العام الدراسي");
            c.line3 = QStringLiteral("ومشاركته الفاعلة في الأنشطة المدرسية والبرامج الثقافية والاجتماعية");
            c.line4 = QStringLiteral("سائلين المولى عز وجل له دوام التوفيق والنجاح");
            c.line5 = QStringLiteral("المرشد الطلابي                                        مدير المدرسة");
            const QString counsellor = QStringLiteral("عبدالمحسن بن عبدالله الحربي");
            const QString principal = QStringLiteral("عبدالرحمن بن سليمان العتيبي");
            c.names_line = teacher ? certificates::teacher_names_line(principal)
                                   : certificates::student_names_line(c.line5, counsellor, principal);
        }
        // The picture file names written by write_picture.
        c.pictures = {QStringLiteral("frame.png"), QStringLiteral("basmala.png"),
                      QStringLiteral("thanks.png"), QStringLiteral("logo.png")};
        return c;
    }

    // LibreOffice writes each PDF under the .docx's base name into the pdf folder.
    static QString pdf_of(const Output& o) {
        return s_out->filePath(QStringLiteral("pdf/") + o.file + ".pdf");
    }
    static QString docx_of(const Output& o) { return s_out->filePath(o.file + ".docx"); }

    static inline test::TempDataFolder* s_data = nullptr;
    static inline QTemporaryDir* s_out = nullptr;
    static inline std::vector<Output>* s_outputs = nullptr;
};

TEST_F(LibreOfficeDocuments, PicturesLandWhereWordPutsThem) {
    for (const Output& o : *s_outputs) {
        // Only documents with expected picture boxes are checked.
        if (o.pictures.empty()) continue;
        SCOPED_TRACE(o.file.toStdString());
        const QString pdf = pdf_of(o);
        ASSERT_TRUE(QFile::exists(pdf));
        const int pages = test::pdf_pages(pdf);
        // The PDF must have exactly one page per list of expected boxes.
        ASSERT_EQ(pages, int(o.pictures.size()));
        for (int page = 0; page < pages; ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            const auto boxes = picture_boxes(
                pdf, page + 1, s_out->filePath(o.file + QString::number(page) + ".svg"));
            const auto& expected_boxes = o.pictures[size_t(page)];
            // The counts must match, and every expected box must have a found box near it.
            EXPECT_EQ(boxes.size(), expected_boxes.size()) << describe(boxes);
            for (const QRectF& expected : expected_boxes) {
                const bool found = std::any_of(boxes.begin(), boxes.end(),
                                               [&](const QRectF& b) { return near(b, expected); });
                EXPECT_TRUE(found)
                    << "expected" << describe({expected}) << ", found" << describe(boxes);
            }
        }
    }
}

// A school prints these for the ministry: a column cut off, a title missing, a
// picture over the text or a sheet running onto a second page is a wrong document.
TEST_F(LibreOfficeDocuments, EveryPageHoldsItsWholeTableBetweenTheMargins) {
    for (const Output& o : *s_outputs) {
        SCOPED_TRACE(o.file.toStdString());
        const test::DocxBody body = test::parse_document_xml(test::document_xml_of_file(docx_of(o)));
        ASSERT_TRUE(body.error.isEmpty());
        // Page size and margins are stored in twentieths of a point (twips), so dividing by 20
        // gives points.
        const double page_w = body.page_size["w"].toInt() / 20.0;
        const double page_h = body.page_size["h"].toInt() / 20.0;
        const double left = body.page_margins["left"].toInt() / 20.0;
        const double right = body.page_margins["right"].toInt() / 20.0;
        const double top = body.page_margins["top"].toInt() / 20.0;
        const double bottom = body.page_margins["bottom"].toInt() / 20.0;
        // The line width stays in twips, the unit of the table grid it is compared with.
        const int line = body.page_size["w"].toInt() - body.page_margins["left"].toInt() -
                         body.page_margins["right"].toInt();
        for (const auto& table : body.tables)
            EXPECT_LE(std::accumulate(table.grid.begin(), table.grid.end(), 0), line)
                << "the grid is wider than the line";

        const QString pdf = pdf_of(o);
        ASSERT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(test::pdf_pages(pdf), o.pages);
        // Pages are checked up to the larger of the expected and actual counts, so an extra page
        // is checked as well.
        for (int page = 1; page <= std::max(o.pages, test::pdf_pages(pdf)); ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            const std::vector<Word> words = page_words(pdf, page);
            ASSERT_FALSE(words.empty());
            for (const Word& w : words) {
                const bool inside = w.box.left() >= left - kTolerance &&
                                    w.box.right() <= page_w - right + kTolerance &&
                                    w.box.top() >= top - kTolerance &&
                                    w.box.bottom() <= page_h - bottom + kTolerance;
                // The word is reversed in the message so it reads in writing order.
                EXPECT_TRUE(inside) << reversed(w.text).toStdString() << describe({w.box});
            }
            // Every word of every column title must appear on every page.
            for (const QString& title : o.titles)
                for (const QString& word : title.split(' ', Qt::SkipEmptyParts))
                    EXPECT_TRUE(has_word(words, word))
                        << "column title " << title.toStdString() << ": " << word.toStdString();
            // No logo, basmala or thanks phrase over the text (a frame lies behind it).
            auto pictures = picture_boxes(
                pdf, page, s_out->filePath(o.file + "-" + QString::number(page) + ".svg"));
            for (const QRectF& picture : pictures) {
                // Pictures wider than 800 points, the 860-point frame, lie behind the text and are
                // not checked.
                if (picture.width() > 800) continue;
                for (const Word& w : words)
                    EXPECT_FALSE(w.box.adjusted(1, 1, -1, -1).intersects(picture))
                        << reversed(w.text).toStdString() << describe({w.box}) << " under"
                        << describe({picture});
            }
        }
    }
}

// One landscape page per person with all four pictures, the body spread down the
// page as a certificate is, not bunched at its top.
TEST_F(LibreOfficeDocuments, ACertificateIsOnePageWithNothingOverItsText) {
    for (const Output& o : *s_outputs) {
        if (!o.certificate) continue;
        SCOPED_TRACE(o.file.toStdString());
        const QString pdf = pdf_of(o);
        ASSERT_EQ(test::pdf_pages(pdf), 1);
        const std::vector<Word> words = page_words(pdf, 1);
        // Frame, basmala, thanks phrase and logo: four pictures.
        EXPECT_EQ(picture_boxes(pdf, 1, s_out->filePath(o.file + "-all.svg")).size(), 4u);
        double lowest = 0;
        for (const Word& w : words) lowest = std::max(lowest, w.box.bottom());
        // The lowest word must end below 595.3 − 72 − 0.2 × (595.3 − 144) ≈ 433 points, that is,
        // in the lowest fifth of the area between the margins.
        EXPECT_GT(lowest, kShort - kInch - 0.2 * (kShort - 2 * kInch))
            << "the text ends in the upper part of the page";
        for (const QString& word : {QStringLiteral("المرشد"), QStringLiteral("المملكة")})
            EXPECT_TRUE(has_word(words, word)) << word.toStdString();
    }
}

// The ministry's lines and the school's name, wrapped into as many lines as it
// takes, do not touch: as LibreOffice sets them, each line lies below the one
// above it by more than the letters and marks of the two reach towards each other.
TEST_F(LibreOfficeDocuments, ACertificatesHeaderLinesKeepClearOfEachOther) {
    int checked = 0;
    for (const Output& o : *s_outputs) {
        if (!o.certificate) continue;
        SCOPED_TRACE(o.file.toStdString());
        const std::vector<TextLine> lines = text_lines(page_words(pdf_of(o), 1));
        // The header: the lines above the verse's first.
        const auto verse = std::find_if(lines.begin(), lines.end(), [](const TextLine& l) {
            return std::any_of(l.words.begin(), l.words.end(), [](const QString& w) {
                return reversed(w) == QStringLiteral("شطر") ||
                       reversed(w) == QStringLiteral("غامرت");
            });
        });
        ASSERT_NE(verse, lines.end());
        const std::vector<TextLine> header(lines.begin(), verse);
        // At least three header lines are expected above the verse.
        EXPECT_GE(header.size(), 3u);
        for (size_t i = 1; i < header.size(); ++i) {
            // LibreOffice gives each Arabic word's letters in the order they are seen.
            QStringList upper, lower;
            for (const QString& w : header[i - 1].words) upper << reversed(w);
            for (const QString& w : header[i].words) lower << reversed(w);
            // The downward reach of the upper line plus the upward reach of the lower line, both
            // at 16 points.
            const double reach = ink_reach(upper, 16).second + ink_reach(lower, 16).first;
            // The distance between consecutive lines is measured top to top and must exceed the
            // combined reach.
            const double apart = header[i].box.top() - header[i - 1].box.top();
            EXPECT_GT(apart, reach) << "lines " << i << " and " << i + 1 << ": "
                                    << lower.join(' ').toStdString();
            ++checked;
        }
    }
    // Over all certificates, more than 20 pairs of header lines must have been compared.
    EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace tawlex

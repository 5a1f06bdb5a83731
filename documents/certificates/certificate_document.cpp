#include "documents/certificates/certificate_document.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/docx/docx_output.h"

namespace tawlex::certificates {

QString student_name_line(const QString& line1, const QString& name, const QString& grade,
                          const QString& fasel) {
    return line1 + name + QStringLiteral("      بالصف ") + grade + QStringLiteral(" / ") + fasel;
}

QString teacher_name_line(const QString& line1, const QString& name, const QString& words) {
    return line1 + name + QString(29, u' ') + words;
}

QString student_names_line(const QString& line5, const QString& counsellor,
                           const QString& principal) {
    const qsizetype spaces = line5.size() - counsellor.size() - principal.size() + 2;
    return counsellor + QString(std::max<qsizetype>(0, spaces), u' ') + principal;
}

QString teacher_names_line(const QString& principal) { return QString(80, u' ') + principal; }

namespace {

constexpr int kDarkRed = 128;
constexpr int kBlue = 16711680;
// Basmala and thanks phrase are centred on the page this wide; the header lines
// keep to their right, the verse below them, this far off.
constexpr double kCentredWidth = 180;
constexpr double kPictureGap = 6;
// Kept free above the bottom margin for word processors that round line heights.
constexpr double kBottomRoom = 8;
// The lowest a blank line can be made.
constexpr double kLeastLine = 1;

// Paragraph marks; the empty paragraphs the second and later ones leave
// behind are noted as blank lines.
void marks(docx::Document& doc, int count, std::vector<int>& blanks) {
    for (int i = 0; i < count; ++i) {
        if (i > 0) blanks.push_back(doc.paragraph_count() - 1);
        doc.insert_paragraph();
    }
}

void size16_bold(docx::Document& doc) {
    doc.set_size(16);
    doc.set_bold(true);
}

// Adds one picture of a library when chosen; returns its number, 0 when none.
int add_picture(docx::Document& doc, Library library, const QString& choice,
                std::optional<double> left, double top, std::optional<double> width,
                std::optional<double> height) {
    if (is_no_picture(choice)) return 0;
    auto path = library_file(library, choice);
    if (!path) return 0;
    auto number = doc.add_picture(*path, left, top, width, height);
    return number ? *number : 0;
}

// What the pictures above the text leave to it.
struct PicturesAbove {
    double bottom = 0;     // the lowest picture's bottom, points down from the top margin
    bool centred = false;  // basmala or thanks phrase in the middle of the header band
};

PicturesAbove add_pictures(docx::Document& doc, const PictureChoices& choices, Layout layout) {
    const bool w2007 = layout == Layout::Word2007;
    const std::optional<double> left = w2007 ? std::optional<double>(250) : std::nullopt;
    PicturesAbove above;
    const auto placed = [&above](double top, double height, bool centred) {
        above.bottom = std::max(above.bottom, top + height);
        above.centred = above.centred || centred;
    };

    // The frame covers the page under the text; basmala and thanks phrase sit
    // centred above the text, as the preview shows them.
    if (int n = add_picture(doc, Library::Frame, choices.frame, left, -90, 860, 600)) {
        (void)doc.align_picture(n, docx::AlignCommand::Centers);
        (void)doc.align_picture(n, docx::AlignCommand::Middles);
        (void)doc.set_stacking(n, docx::Stacking::BehindText);
    }
    const double basmala_top = w2007 ? -10 : -20, basmala_height = w2007 ? 45 : 55;
    if (int n = add_picture(doc, Library::Basmala, choices.basmala, left, basmala_top,
                            kCentredWidth, basmala_height)) {
        (void)doc.align_picture(n, docx::AlignCommand::Centers);
        (void)doc.make_white_transparent(n);
        placed(basmala_top, basmala_height, true);
    }
    // A thanks phrase at its own size (often 540 x 165) would cover the header:
    // both layouts give it the basmala's width.
    constexpr double kThanksTop = 35, kThanksHeight = 55;
    if (int n = add_picture(doc, Library::Thanks, choices.thanks, left, kThanksTop, kCentredWidth,
                            kThanksHeight)) {
        (void)doc.align_picture(n, docx::AlignCommand::Centers);
        (void)doc.make_white_transparent(n);
        placed(kThanksTop, kThanksHeight, true);
    }
    const double logo = w2007 ? 80 : 100;
    if (int n = add_picture(doc, Library::Logo, choices.logo, 50, 0, logo, logo)) {
        (void)doc.make_white_transparent(n);
        placed(0, logo, false);
    }
    return above;
}

// The header's lines are as far apart as their letters need: Word's single
// spacing (1.15 em) lets the tall letters and marks of an Arabic font reach the
// tails of the line above, where a long school name wraps.
constexpr double kHeaderSize = 16;
constexpr double kLetterGap = 1;

double header_line_height(const QStringList& texts) {
    QFont font(QString::fromLatin1(docx::kDefaultFontName));
    font.setBold(true);
    font.setPixelSize(int(kHeaderSize * 20));  // twips, for a twentieth of a point
    const QFontMetricsF metrics(font);
    double above = 0, below = 0;
    for (const QString& text : texts) {
        const QRectF ink = metrics.tightBoundingRect(text);
        above = std::max(above, -ink.top() / 20);
        below = std::max(below, ink.bottom() / 20);
    }
    return std::max(kHeaderSize * 1.15, above + below + kLetterGap);
}

// A blank line squeezed to `scale` of what it gives above the least line of one point.
double blank_height(const docx::Document::Extent& natural, double scale) {
    return kLeastLine + scale * std::max(0.0, natural.bottom - natural.top - kLeastLine);
}

// Room added where a certificate breathes: before and after the verse, after the
// name line and before the signatures.
struct Gaps {
    double before_verse = 0, after_verse = 0, after_name = 0, after_body = 0;
};

struct Composed {
    docx::Document doc;
    int verse = 0;  // the verse's first paragraph
    PicturesAbove above;
    std::vector<int> blanks;  // paragraphs that are blank lines, in order
};

Composed compose(const Certificate& c, Layout layout, const Gaps& gaps, double blank_scale = 1) {
    const bool w2007 = layout == Layout::Word2007;
    // Paragraph marks where the two layouts differ: single in 2007, doubled in 2003.
    const int gap = w2007 ? 1 : 2;

    Composed out;
    docx::Document& doc = out.doc;
    doc.set_orientation(docx::Orientation::Landscape);
    // Pictures anchor where the insertion point is: put them first, in the top
    // paragraph, so their positions count from the top of the page.
    out.above = add_pictures(doc, c.pictures, layout);
    doc.collapse_to_end();
    // The header lines keep to the right of the pictures in the middle; a long
    // school name wraps.
    if (out.above.centred)
        doc.set_end_indent(doc.line_width() / 2 + kCentredWidth / 2 + kPictureGap);

    if (!w2007) {
        // The pictures' paragraph becomes the blank line the 2003 layout opens with.
        out.blanks.push_back(doc.paragraph_count() - 1);
        marks(doc, 1, out.blanks);
    }
    const QStringList header{QStringLiteral("     المملكة العربية السعودية   "),
                             QStringLiteral("      وزارة التربية والتعليم    "),
                             QStringLiteral("   ") + c.school};
    const int first_header = doc.paragraph_count() - 1;
    doc.insert_text(header[0]);
    marks(doc, 1, out.blanks);
    doc.insert_text(header[1]);
    marks(doc, 1, out.blanks);
    doc.insert_text(header[2]);
    marks(doc, w2007 ? 1 : 4, out.blanks);
    size16_bold(doc);
    doc.collapse_to_end();
    const double header_line = header_line_height(header);
    for (int p = first_header; p < first_header + int(header.size()); ++p)
        doc.set_line_height(p, header_line);

    out.verse = doc.paragraph_count() - 1;
    doc.set_end_indent(0);
    doc.set_space_before(gaps.before_verse);
    doc.insert_text(c.verse1);
    marks(doc, 1, out.blanks);
    doc.insert_text(c.verse2);
    doc.set_font_name(QStringLiteral("Monotype Koufi"));
    doc.set_size(20);
    doc.set_bold(true);
    doc.set_colour(kDarkRed);
    doc.center_paragraphs();
    doc.collapse_to_end();
    doc.set_space_after(gaps.after_verse);
    marks(doc, gap, out.blanks);

    doc.insert_text(c.name_line);
    doc.set_colour(kBlue);
    size16_bold(doc);
    doc.center_paragraphs();
    doc.collapse_to_end();
    doc.set_space_after(gaps.after_name);
    marks(doc, gap, out.blanks);

    doc.insert_text(c.line2);
    marks(doc, gap, out.blanks);
    doc.insert_text(c.line3);
    marks(doc, gap, out.blanks);
    doc.insert_text(c.line4);
    size16_bold(doc);
    doc.collapse_to_end();
    doc.set_space_after(gaps.after_body);
    marks(doc, gap, out.blanks);

    doc.insert_text(c.line5);
    marks(doc, gap, out.blanks);
    if (!c.line5.isEmpty()) doc.insert_text(c.names_line);
    size16_bold(doc);
    doc.collapse_to_end();

    if (blank_scale < 1) {
        const auto natural = doc.paragraph_extents();
        for (int b : out.blanks)
            doc.set_line_height(b, blank_height(natural[size_t(b)], blank_scale));
    }
    return out;
}

// How low the blank lines of a certificate laid out without gaps must be for
// it to keep to one page: 1 when it fits as written, down to 0 (every blank
// line one point high) however long its school name or text.
double blank_scale_to_fit(const Composed& tight, double height) {
    const auto extents = tight.doc.paragraph_extents();
    // Lines keep their number when blank lines change height: the page is
    // worked out from this one layout.
    const double verse_top = extents[size_t(tight.verse)].top;
    double above_verse = 0, all = 0;
    for (int b : tight.blanks) {
        const double give =
            blank_height(extents[size_t(b)], 1) - blank_height(extents[size_t(b)], 0);
        all += give;
        if (b < tight.verse) above_verse += give;
    }
    const auto fits = [&](double scale) {
        const double lift = 1 - scale;
        double bottom = extents.back().bottom - lift * all;
        // The verse stays below the pictures above it.
        if (tight.above.bottom > 0)
            bottom +=
                std::max(0.0, tight.above.bottom + kPictureGap - (verse_top - lift * above_verse));
        return bottom <= height;
    };
    if (fits(1)) return 1;
    if (!fits(0)) return 0;    // as low as they go; what is left is the text's own
    double low = 0, high = 1;  // fits at low, not at high
    for (int i = 0; i < 30; ++i) {
        const double mid = (low + high) / 2;
        (fits(mid) ? low : high) = mid;
    }
    return low;
}

}  // namespace

docx::Document build_certificate(const Certificate& c, Layout layout) {
    // Laid out once without gaps to see what room the page leaves; that room is
    // then shared out, so the certificate fills its one page in any word
    // processor whatever font it uses (the lines have fixed heights). A long
    // school name beside the pictures can leave less room than the blank lines
    // take: they give way, all alike and no more than needed.
    Composed tight = compose(c, layout, {});
    const double height = tight.doc.body_height() - kBottomRoom;
    const double blank_scale = blank_scale_to_fit(tight, height);
    if (blank_scale < 1) tight = compose(c, layout, {}, blank_scale);
    const auto extents = tight.doc.paragraph_extents();
    const double room = height - extents.back().bottom;
    // The verse starts below the pictures above it.
    const double below_pictures =
        tight.above.bottom > 0
            ? tight.above.bottom + kPictureGap - extents[size_t(tight.verse)].top
            : 0;
    Gaps gaps;
    gaps.before_verse = std::max(0.0, below_pictures);
    const double share = (room - gaps.before_verse) / 3;
    if (room / 4 >= gaps.before_verse) {
        gaps.before_verse = gaps.after_verse = gaps.after_name = gaps.after_body = room / 4;
    } else if (share > 0) {
        gaps.after_verse = gaps.after_name = gaps.after_body = share;
    }
    return compose(c, layout, gaps, blank_scale).doc;
}

bool hand_over_certificates(Certificate certificate, const QString& line1,
                            const Recipients& recipients, Layout layout) {
    for (const QString& name : recipients.names) {
        certificate.name_line =
            recipients.students ? student_name_line(line1, name, recipients.grade, recipients.fasel)
                                : teacher_name_line(line1, name, recipients.words);
        if (!docx::hand_over(build_certificate(certificate, layout),
                             QStringLiteral("شهادة ") + name))
            return false;
    }
    return true;
}

}  // namespace tawlex::certificates

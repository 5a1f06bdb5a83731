#include "documents/certificates/certificate_document.h"

#include <algorithm>
#include <optional>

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

void marks(docx::Document& doc, int count) {
    for (int i = 0; i < count; ++i) doc.insert_paragraph();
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

void add_pictures(docx::Document& doc, const PictureChoices& choices, Layout layout) {
    const bool w2007 = layout == Layout::Word2007;
    const std::optional<double> left = w2007 ? std::optional<double>(250) : std::nullopt;

    // The frame covers the page under the text; basmala and thanks phrase sit
    // centred above the text, as the preview shows them.
    if (int n = add_picture(doc, Library::Frame, choices.frame, left, -90, 860, 600)) {
        (void)doc.align_picture(n, docx::AlignCommand::Centers);
        (void)doc.align_picture(n, docx::AlignCommand::Middles);
        (void)doc.set_stacking(n, docx::Stacking::BehindText);
    }
    if (int n = add_picture(doc, Library::Basmala, choices.basmala, left, w2007 ? -10 : -20, 180,
                            w2007 ? 45 : 55)) {
        (void)doc.align_picture(n, docx::AlignCommand::Centers);
        (void)doc.make_white_transparent(n);
    }
    const std::optional<double> thanks_w = w2007 ? std::optional<double>(180) : std::nullopt;
    const std::optional<double> thanks_h = w2007 ? std::optional<double>(55) : std::nullopt;
    if (int n = add_picture(doc, Library::Thanks, choices.thanks, left, 35, thanks_w, thanks_h)) {
        (void)doc.align_picture(n, docx::AlignCommand::Centers);
        (void)doc.make_white_transparent(n);
    }
    const double logo = w2007 ? 80 : 100;
    if (int n = add_picture(doc, Library::Logo, choices.logo, 50, 0, logo, logo))
        (void)doc.make_white_transparent(n);
}

}  // namespace

docx::Document build_certificate(const Certificate& c, Layout layout) {
    const bool w2007 = layout == Layout::Word2007;
    // Paragraph marks where the two layouts differ: single in 2007, doubled in 2003.
    const int gap = w2007 ? 1 : 2;

    docx::Document doc;
    doc.set_orientation(docx::Orientation::Landscape);
    // Pictures anchor where the insertion point is: put them first, in the top
    // paragraph, so their positions count from the top of the page.
    add_pictures(doc, c.pictures, layout);
    doc.collapse_to_end();

    if (!w2007) marks(doc, 1);
    doc.insert_text(QStringLiteral("     المملكة العربية السعودية   "));
    marks(doc, 1);
    doc.insert_text(QStringLiteral("      وزارة التربية والتعليم    "));
    marks(doc, 1);
    doc.insert_text(QStringLiteral("   ") + c.school);
    marks(doc, w2007 ? 1 : 4);
    size16_bold(doc);
    doc.collapse_to_end();

    doc.insert_text(c.verse1);
    marks(doc, 1);
    doc.insert_text(c.verse2);
    doc.set_font_name(QStringLiteral("Monotype Koufi"));
    doc.set_size(20);
    doc.set_bold(true);
    doc.set_colour(kDarkRed);
    doc.center_paragraphs();
    doc.collapse_to_end();
    marks(doc, gap);

    doc.insert_text(c.name_line);
    doc.set_colour(kBlue);
    size16_bold(doc);
    doc.center_paragraphs();
    doc.collapse_to_end();
    marks(doc, gap);

    doc.insert_text(c.line2);
    marks(doc, gap);
    doc.insert_text(c.line3);
    marks(doc, gap);
    doc.insert_text(c.line4);
    size16_bold(doc);
    doc.collapse_to_end();
    marks(doc, gap);

    doc.insert_text(c.line5);
    marks(doc, gap);
    if (!c.line5.isEmpty()) doc.insert_text(c.names_line);
    size16_bold(doc);
    doc.collapse_to_end();
    return doc;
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

/*
 * Writes the residence follow-up form into a Word document, one page for each block of names.
 * build_followup_document cuts the names into pages. For each page, write_page_head lays down the
 * margins, header lines, logo, title and an empty table with a heading row. write_row then fills
 * one row per name from the record callback, and format_table aligns the finished table. Serial
 * numbers run on across pages, and a page break goes only between pages.
 */
#include "portal/followup/followup_document.h"

#include <algorithm>

namespace tawlex::followup {

namespace {

constexpr double kMargin = 20;  // points, all four sides
constexpr double kLogoLeft = 250;
constexpr double kLogoSize = 70;
constexpr double kLogoGap = 8;  // between the logo and the header lines
constexpr int kHeadingShade = 12632256;  // 25% grey
constexpr int kColumns = 7;

const QString kSeparator = QStringLiteral(" / ");

// Used for the dates in the cells, which keep the boxes' order of day, month and year.
QString joined(const QString& a, const QString& b, const QString& c) {
    return a + kSeparator + b + kSeparator + c;
}

// Header, logo, title and the empty table of one page.
docx::Table& write_page_head(docx::Document& doc, const FollowupRequest& r, int rows) {
    doc.set_margins(kMargin, kMargin, kMargin, kMargin);
    doc.set_orientation(docx::Orientation::Portrait);
    doc.insert_paragraph();
    // Index of the header paragraph, kept so the title can be started below the logo placed with
    // it.
    const int header = doc.paragraph_count() - 1;
    // Without its logo the page is still a usable form.
    const bool logo = doc.add_picture(r.logo_file, kLogoLeft, 0, kLogoSize, kLogoSize).ok();
    doc.collapse_to_end();

    // The header lines keep to the right of the logo; a long school name wraps.
    if (logo) doc.set_end_indent(kLogoLeft + kLogoSize + kLogoGap);
    doc.set_bold(true);
    doc.insert_text(QStringLiteral("المملكة العربية السعودية"));
    doc.insert_paragraph();
    doc.insert_text(QStringLiteral(" وزارة التربية والتعليم "));
    doc.insert_paragraph();
    doc.insert_text(r.school);
    doc.insert_paragraph();
    doc.collapse_to_end();
    // The indent is reset so that the lines after the header run the full width.
    doc.set_end_indent(0);
    doc.insert_paragraph();
    doc.set_size(12);
    doc.insert_paragraph();
    doc.collapse_to_end();
    // Only needed with a logo: it moves what follows below the picture's height plus the gap.
    if (logo) doc.start_below(header, kLogoSize + kLogoGap);

    doc.insert_text(followup_title(r));
    doc.insert_paragraph();
    doc.set_size(16);
    doc.collapse_to_end();
    doc.insert_paragraph();
    doc.set_size(12);
    doc.collapse_to_end();
    doc.set_size(10);

    // One row more than there are names, for the headings. Cells are addressed from 1, so the
    // headings take row 1 and the names take rows 2 to rows + 1.
    docx::Table& table = doc.add_table(rows + 1, kColumns);
    table.apply_grid_format();
    table.set_bold(true);
    const QStringList headings = {
        QStringLiteral("تسلسل"),         QStringLiteral("رقم الطالب"),
        QStringLiteral("اسم الطالب"),    QStringLiteral("الفصل"),
        QStringLiteral("تاريخ الميلاد"), QStringLiteral("تاريخ إنتهاء الإقامة"),
        QStringLiteral("الجنسية")};
    for (int c = 0; c < kColumns; ++c) (void)table.set_cell_text(1, c + 1, headings[c]);
    (void)table.shade_row(1, kHeadingShade);
    return table;
}

// The columns are serial, number, name, grade / class, birth date from boxes 5 to 7, expiry from
// boxes 8 to 10, and nationality.
void write_row(docx::Table& table, int row, int serial, const QString& name, const FollowupRow& r) {
    const RecordBoxes& b = r.phone.boxes;
    (void)table.set_cell_text(row, 1, QString::number(serial));
    (void)table.set_cell_text(row, 2, r.student.number);
    (void)table.set_cell_text(row, 3, name);
    (void)table.set_cell_text(row, 4, r.student.safe + kSeparator + r.student.fasel);
    (void)table.set_cell_text(row, 5, joined(b[5], b[6], b[7]));
    // A Saudi student has no residence permit.
    if (r.phone.ginseah != kSaudi) (void)table.set_cell_text(row, 6, joined(b[8], b[9], b[10]));
    (void)table.set_cell_text(row, 7, r.phone.ginseah);
}

void format_table(docx::Table& table) {
    table.center_rows();
    // Each column is fitted before the heading row and the chosen columns are centred.
    for (int c = 1; c <= kColumns; ++c) (void)table.fit_column(c);
    (void)table.center_row(1);
    // Number and nationality keep the table's own alignment.
    for (int c : {1, 3, 4, 5, 6}) (void)table.center_column(c);
}

}  // namespace

QString followup_title(const FollowupRequest& r) {
    if (r.non_saudi_only) {
        // The comparison boxes go into the title exactly as typed, with no padding and no check.
        return QString(23, QLatin1Char(' ')) +
               QStringLiteral("إستمارة متابعة إنتهاء إقامات غير السعوديين حتي تاريخ ") + r.day +
               QLatin1Char('/') + r.month + QLatin1Char('/') + r.year;
    }
    return QString(47, QLatin1Char(' ')) + QStringLiteral("كشف اسماء الطلاب") +
           QString(22, QLatin1Char(' '));
}

QString followup_document_name(const FollowupRequest& r) {
    return r.non_saudi_only ? QStringLiteral("إستمارة متابعة إنتهاء إقامات غير السعوديين")
                            : QStringLiteral("كشف اسماء الطلاب");
}

Result<docx::Document> build_followup_document(
    const FollowupRequest& request, const std::function<FollowupRow(const QString&)>& record,
    const std::function<void()>& step) {
    const int count = int(request.names.size());
    // An empty list fails instead of giving a document with no table.
    if (count == 0) return Result<docx::Document>::fail(QStringLiteral("لا يوجد طلاب"));
    // Example: 45 names at 22 per page give pages of 22, 22 and 1. A page size below 1 becomes 1,
    // and one above the count becomes the count.
    const int per_page = std::clamp(request.rows_per_page, 1, count);

    docx::Document doc;
    for (int first = 0; first < count; first += per_page) {
        const int rows = std::min(per_page, count - first);
        docx::Table& table = write_page_head(doc, request, rows);
        for (int v = first; v < first + rows; ++v) {
            const QString& name = request.names[v];
            // Table row v - first + 2 skips the heading row. The serial v + 1 carries on from the
            // page before, so at 22 per page the first name of page two is numbered 23.
            write_row(table, v - first + 2, v + 1, name, record(name));
            // step is optional; when it is not set, the loop only writes.
            if (step) step();
        }
        format_table(table);
        if (first + rows < count) doc.page_break();
    }
    return doc;
}

}  // namespace tawlex::followup

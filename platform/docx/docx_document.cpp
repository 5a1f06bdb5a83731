/*
 * Keeps a Word document as an in-memory model and writes it out as a .docx package. Text, page
 * breaks and pictures are always added at the end of the last paragraph, and m_body lists the
 * paragraphs and tables in document order. The character format in force (m_format) and a
 * selection start (m_sel_paragraph, m_sel_run) are shared by the setters: each change applies to
 * m_format and to everything from the selection start to the end. to_docx hands the model to a
 * fresh DocumentWriter, which first prepares the picture media and then writes the XML parts and
 * zips them.
 */
#include "platform/docx/docx_document.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/bidi_text.h"
#include "platform/docx/docx_package.h"
#include "platform/docx/text_metrics.h"

namespace tawlex::docx {

namespace {

// Held as a string once: each element and attribute of a long table names it.
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
// Also the prefix of every relationship type: relationships_xml appends "/styles", "/image" or
// "/officeDocument" to it.
constexpr auto kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr auto kWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr auto kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr auto kPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr auto kPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr auto kContentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";

// A4 in twentieths of a point.
constexpr int kA4Short = 11906;
// Portrait takes the short side as its width and landscape the long one; dividing by 20 gives
// points, e.g. 11906 / 20 = 595.3 pt.
constexpr int kA4Long = 16838;
// Word's default left and right cell margins, and the narrow ones of a crowded table.
constexpr int kCellMargin = 108;
// Both are in twips. With the default margin a cell loses 2 × 108 + 30 = 246 twips to padding, and
// with the narrow one 90 twips; fit_table only switches to the narrow margin when the longest
// words do not fit with the default.
constexpr int kNarrowCellMargin = 30;
// The grid's lines take a little of each cell.
constexpr int kCellBorders = 30;
// Word and LibreOffice place glyphs on a coarser grid than Qt measures.
constexpr double kMeasureSlack = 1.02;
// Line height in ems of the text size.
constexpr double kLinePitch = 1.15;
// The smallest text a crowded table is written in, in points.
constexpr double kSmallestTableText = 6;
// More lines than this in a cell is no longer a table one can read.
constexpr int kMostWrappedLines = 30;

// Points to twentieths of a point, rounded, e.g. 12.5 pt gives 250.
int twips(double points) {
    return int(std::lround(points * 20));
}
// 12700 EMU to the point, so 72 pt gives 914400.
qint64 emu(double points) {
    return std::llround(points * 12700);
}
// Word sizes are in half points and never below 1: 11 pt gives 22, and 0.2 pt would round to 0 but
// gives 1.
int half_points(double points) {
    return std::max(1, int(std::lround(points * 2)));
}

// Characters XML 1.0 cannot carry (controls, lone surrogates) would make a file
// Word refuses to open; tabs and line ends are written as Word's own elements.
QString xml_safe(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid surrogate pair is copied whole, and the index skips over its low half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            // Lone surrogates and the noncharacters U+FFFE and U+FFFF are dropped.
            continue;
        } else if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
            // Other C0 controls are dropped; tab, CR and LF are kept so that write_text can turn
            // them into tab and br elements.
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Word colours keep red in the low byte, so the bytes are swapped into RRGGBB and anything above
// 24 bits is masked off. For example, 0x0000FF gives red 255, green 0 and blue 0, which is
// "FF0000".
QString colour_hex(int word_colour) {
    const unsigned v = unsigned(word_colour) & 0xFFFFFFu;
    const unsigned red = v & 0xFF, green = (v >> 8) & 0xFF, blue = (v >> 16) & 0xFF;
    return QStringLiteral("%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// ---------------------------------------------------------------------------
// Model

struct Document::Picture {
    // The picture file's bytes as they were read; prepare_media either writes them unchanged or
    // decodes them.
    QByteArray bytes;
    QByteArray format;  // "png", "jpeg", "gif", "bmp", ... as QImageReader names it
    // In points. left and top are offsets from the page margins and are only used when no
    // alignment is set for that direction.
    double left = 0, top = 0, width = 0, height = 0;
    // align_picture only ever stores Lefts, Centers or Rights in align_h and Tops, Middles or
    // Bottoms in align_v; when set, the writer aligns to the page and ignores the offset.
    std::optional<AlignCommand> align_h, align_v;
    Stacking stacking = Stacking::InFrontOfText;
    // When set, prepare_media re-encodes the picture as PNG, whatever its format.
    bool white_transparent = false;
};

struct Document::Run {
    // PageBreak and Picture runs carry no text, but their format is still written as the run's
    // rPr.
    enum class Kind { Text, PageBreak, Picture };
    Kind kind = Kind::Text;
    QString text;
    CharFormat format;
    int picture = 0;  // index into m_pictures
};

struct Document::Paragraph {
    std::vector<Run> runs;
    ParagraphFormat format;
    CharFormat mark;  // the paragraph mark's format: the height of an empty line
};

// One entry of m_body, the document order. index points into m_tables when table is set, and into
// m_paragraphs otherwise.
struct Document::Block {
    bool table = false;
    int index = 0;
};

// Rows and columns are clamped to at least 1, so m_cells.back() always exists for append_row.
// m_fitted has one flag per column, and m_row_shading is kept the same length as m_cells.
Table::Table(int rows, int columns, CharFormat format)
    : m_columns(std::max(1, columns)), m_format(std::move(format)) {
    rows = std::max(1, rows);
    m_cells.assign(size_t(rows), std::vector<Cell>(size_t(m_columns)));
    m_row_shading.assign(size_t(rows), std::nullopt);
    m_fitted.assign(size_t(m_columns), false);
}

// Rows and columns are 1-based. Out of range gives a failing Status naming the cell; an empty
// Status means success.
Status Table::check(int row, int column) const {
    if (row < 1 || row > rows() || column < 1 || column > columns())
        return Status::fail(QStringLiteral("الخلية (%1، %2) خارج الجدول").arg(row).arg(column));
    return {};
}

Status Table::set_cell_text(int row, int column, const QString& text) {
    if (auto s = check(row, column); !s) return s;
    m_cells[size_t(row - 1)][size_t(column - 1)].text = text;
    return {};
}

// Out of range gives an empty string, the same as an empty cell.
QString Table::cell_text(int row, int column) const {
    if (!check(row, column)) return {};
    return m_cells[size_t(row - 1)][size_t(column - 1)].text;
}

// The new row has empty text and no shading and copies each column's centered flag from the last
// row, so a column centred earlier stays centred in rows added later.
void Table::append_row() {
    auto row = std::vector<Cell>(size_t(m_columns));
    for (size_t c = 0; c < row.size(); ++c) row[c].centered = m_cells.back()[c].centered;
    m_cells.push_back(std::move(row));
    m_row_shading.push_back(std::nullopt);
}

// The colour is in Word's byte order and is written through colour_hex as the cell fill.
Status Table::shade_row(int row, int word_colour) {
    if (auto s = check(row, 1); !s) return s;
    m_row_shading[size_t(row - 1)] = word_colour;
    return {};
}

// Only marks the column; fit_table measures its text when the table is written.
Status Table::fit_column(int column) {
    if (auto s = check(1, column); !s) return s;
    m_fitted[size_t(column - 1)] = true;
    return {};
}

Status Table::center_column(int column) {
    if (auto s = check(1, column); !s) return s;
    for (auto& row : m_cells) row[size_t(column - 1)].centered = true;
    return {};
}

Status Table::center_row(int row) {
    if (auto s = check(row, 1); !s) return s;
    for (auto& cell : m_cells[size_t(row - 1)]) cell.centered = true;
    return {};
}

// Starts with one empty paragraph as the only block, so current() always has a paragraph to
// return.
Document::Document() : m_measures(std::make_unique<TextMeasures>()) {
    m_paragraphs.push_back(std::make_unique<Paragraph>());
    m_body.push_back({false, 0});
}

Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

// The last paragraph: every insertion goes to the end of the document.
Document::Paragraph& Document::current() {
    return *m_paragraphs.back();
}

// In points; line_width, body_height and write_section read them.
void Document::set_margins(double top, double bottom, double left, double right) {
    m_margin_top = top;
    m_margin_bottom = bottom;
    m_margin_left = left;
    m_margin_right = right;
}

// Empty text adds nothing. Otherwise the text joins the last run when that run is text in the same
// format and lies inside the selection, and opens a new run in m_format if not.
void Document::insert_text(const QString& text) {
    if (text.isEmpty()) return;
    auto& runs = current().runs;
    // Joining the last run is only right while it lies inside the selection, or a
    // later font setting would miss the text just written.
    const bool last_run_selected =
        int(m_paragraphs.size()) - 1 > m_sel_paragraph || int(runs.size()) > m_sel_run;
    // For example, after collapse_to_end with 3 runs, m_sel_run is 3: the next text opens run 3
    // instead of joining run 2, so a later set_bold reaches the new text without touching run 2.
    if (last_run_selected && !runs.empty() && runs.back().kind == Run::Kind::Text &&
        runs.back().format == m_format) {
        runs.back().text += text;
        return;
    }
    runs.push_back({Run::Kind::Text, text, m_format, 0});
}

// The ending paragraph's mark takes the format in force now, which sets the height of an empty
// line.
void Document::insert_paragraph() {
    current().mark = m_format;
    append_paragraph();
}

// The new paragraph copies centring and end indent from the current one, but not its spacing or
// its explicit line height. It gets the current format as its mark and is appended to m_body, so
// the last block is always this paragraph.
void Document::append_paragraph() {
    auto next = std::make_unique<Paragraph>();
    next->format = current().format;
    // Space around a paragraph stays with the paragraph it was given to.
    next->format.space_before = next->format.space_after = 0;
    next->format.line_height.reset();
    next->mark = m_format;
    m_paragraphs.push_back(std::move(next));
    m_body.push_back({false, int(m_paragraphs.size()) - 1});
}

// Moves the selection start to just past the last run of the last paragraph. Later character
// settings then reach only new text and the marks, and paragraph settings reach only the current
// paragraph.
void Document::collapse_to_end() {
    m_sel_paragraph = int(m_paragraphs.size()) - 1;
    m_sel_run = int(current().runs.size());
}

// m_format always changes. Then every run from the selection start to the end changes, along with
// the mark of every paragraph from the selection start's paragraph on, that paragraph's own mark
// included.
void Document::apply_to_selection(const std::function<void(CharFormat&)>& change) {
    change(m_format);
    const int last = int(m_paragraphs.size()) - 1;
    for (int p = m_sel_paragraph; p <= last; ++p) {
        Paragraph& para = *m_paragraphs[size_t(p)];
        for (size_t r = (p == m_sel_paragraph ? size_t(m_sel_run) : 0); r < para.runs.size(); ++r)
            change(para.runs[r].format);
        change(para.mark);
    }
}

void Document::set_bold(bool bold) {
    apply_to_selection([bold](CharFormat& f) { f.bold = bold; });
}

void Document::set_size(double points) {
    // Zero, negative and NaN sizes all fail the test and leave everything as it is.
    if (!(points > 0)) return;
    apply_to_selection([points](CharFormat& f) { f.size = points; });
}

void Document::set_font_name(const QString& name) {
    apply_to_selection([&name](CharFormat& f) { f.font = name; });
}

// Takes a Word-order colour, written later through colour_hex.
void Document::set_colour(int word_colour) {
    apply_to_selection([word_colour](CharFormat& f) { f.colour = word_colour; });
}

// Changes paragraphs from the selection start's paragraph to the last one. A trailing empty
// paragraph is left out unless it is the start itself. For example, with paragraphs 0 to 3, the
// selection in 2 and paragraph 3 empty, only paragraph 2 changes.
void Document::apply_to_paragraphs(const std::function<void(ParagraphFormat&)>& change) {
    int last = int(m_paragraphs.size()) - 1;
    // A selection that ends just after a paragraph mark does not reach into the
    // empty paragraph that follows it.
    if (last > m_sel_paragraph && m_paragraphs.back()->runs.empty()) --last;
    for (int p = m_sel_paragraph; p <= last; ++p) change(m_paragraphs[size_t(p)]->format);
}

// An explicit height wins. Otherwise the largest size among the text runs and the mark, times
// 1.15: a 12 pt mark with a 14 pt run gives 16.1 pt.
double Document::line_height(const Paragraph& para) {
    if (para.format.line_height) return *para.format.line_height;
    double size = para.mark.size;
    for (const auto& run : para.runs)
        if (run.kind == Run::Kind::Text) size = std::max(size, run.format.size);
    return size * kLinePitch;
}

// Printable width in points, never under 36. A portrait page with 72 pt side margins gives 595.3 −
// 144 = 451.3.
double Document::line_width() const {
    const double page = (m_orientation == Orientation::Portrait ? kA4Short : kA4Long) / 20.0;
    return std::max(36.0, page - m_margin_left - m_margin_right);
}

// Printable height in points, never under 36. A portrait page with 72 pt top and bottom margins
// gives 841.9 − 144 = 697.9.
double Document::body_height() const {
    const double page = (m_orientation == Orientation::Portrait ? kA4Long : kA4Short) / 20.0;
    return std::max(36.0, page - m_margin_top - m_margin_bottom);
}

std::vector<Document::Extent> Document::paragraph_extents() const {
    return extents_from(0);
}

// Estimates where each paragraph with an index of at least first lies, in points from where the
// first of them starts. Tables add no height here, and page breaks have no effect. The text runs
// of a paragraph are measured together as one string, in the format of its largest run.
std::vector<Document::Extent> Document::extents_from(int first) const {
    std::vector<Extent> out;
    double y = 0;
    for (const auto& block : m_body) {
        if (block.table || block.index < first) continue;
        const Paragraph& para = *m_paragraphs[size_t(block.index)];
        QString text;
        const CharFormat* widest = &para.mark;
        bool pictures = false;
        for (const auto& run : para.runs) {
            pictures = pictures || run.kind == Run::Kind::Picture;
            if (run.kind != Run::Kind::Text) continue;
            text += run.text;
            // A strictly larger size is needed, so on a tie the mark, or the earlier run, is the
            // one measured.
            if (run.format.size > widest->size) widest = &run.format;
        }
        // The pictures' own paragraph, one point high (see the writer).
        if (pictures) y += 1;
        const TextMetrics metrics(*m_measures, widest->font, widest->size, widest->bold);
        // TextMetrics works in twips, which is why fit_table compares its widths with
        // text_width(); the room never falls below 20 twips.
        const double room = std::max(1.0, line_width() - para.format.end_indent) * 20;
        const int lines = metrics.lines(text, room);
        Extent e;
        e.top = y + para.format.space_before;
        e.bottom = e.top + lines * line_height(para);
        y = e.bottom + para.format.space_after;
        out.push_back(e);
    }
    return out;
}

// Sets the space before the selected paragraphs so that the last paragraph starts depth points
// below the top of the given paragraph. now is where the last paragraph would start without its
// own space before. For example, if the given paragraph is two 13.8 pt lines and the last one
// starts right after it at 27.6, a depth of 72 sets 44.4 pt.
void Document::start_below(int paragraph, double depth) {
    if (paragraph < 0 || paragraph >= int(m_paragraphs.size())) return;
    // Laid out from that paragraph on: what lies before it does not matter.
    const auto extents = extents_from(paragraph);
    const Paragraph& from = *m_paragraphs[size_t(paragraph)];
    const bool pictures = std::any_of(from.runs.begin(), from.runs.end(), [](const Run& r) {
        return r.kind == Run::Kind::Picture;
    });
    // extents_from counts the one-point pictures paragraph above this paragraph's text, so it is
    // taken back out of the starting point.
    const double top = extents.front().top - (pictures ? 1 : 0);
    const double now = extents.back().top - current().format.space_before - top;
    set_space_before(std::max(0.0, depth - now));
}

void Document::center_paragraphs() {
    apply_to_paragraphs([](ParagraphFormat& f) { f.centered = true; });
}

void Document::set_space_before(double points) {
    apply_to_paragraphs([points](ParagraphFormat& f) { f.space_before = std::max(0.0, points); });
}

void Document::set_space_after(double points) {
    apply_to_paragraphs([points](ParagraphFormat& f) { f.space_after = std::max(0.0, points); });
}

void Document::set_end_indent(double points) {
    apply_to_paragraphs([points](ParagraphFormat& f) { f.end_indent = std::max(0.0, points); });
}

// The paragraph is a 0-based index; an index out of range is ignored.
void Document::set_line_height(int paragraph, double points) {
    if (paragraph < 0 || paragraph >= int(m_paragraphs.size())) return;
    // One point, as the writer never gives a line less.
    m_paragraphs[size_t(paragraph)]->format.line_height = std::max(1.0, points);
}

// Reads the whole file and lets QImageReader find the format from the content. The image is
// decoded once to check it and to get its size and resolution. A picture run in the current format
// goes at the end of the current paragraph.
Result<int> Document::add_picture(const QString& file, std::optional<double> left, double top,
                                  std::optional<double> width, std::optional<double> height) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return Result<int>::fail(QStringLiteral("تعذر فتح الصورة %1").arg(isolate_path(file)));
    Picture picture;
    picture.bytes = in.readAll();
    QBuffer buffer(&picture.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    picture.format = reader.format().toLower();
    const QImage image = reader.read();
    if (image.isNull())
        return Result<int>::fail(
            QStringLiteral("الملف %1 ليس صورة مقروءة").arg(isolate_path(file)));

    // Without a size the picture keeps its own, from its resolution (96 dpi if none).
    auto dpi = [](int dots_per_metre) {
        // Dots per metre to dots per inch: 3780 gives about 96, so an 800-pixel-wide image comes
        // out near 600 pt.
        return dots_per_metre > 0 ? dots_per_metre * 0.0254 : 96.0;
    };
    picture.width = width.value_or(image.width() * 72.0 / dpi(image.dotsPerMeterX()));
    picture.height = height.value_or(image.height() * 72.0 / dpi(image.dotsPerMeterY()));
    // A missing left offset means the left margin; top must always be given.
    picture.left = left.value_or(0);
    picture.top = top;
    m_pictures.push_back(std::move(picture));

    Run run;
    run.kind = Run::Kind::Picture;
    run.format = m_format;
    run.picture = int(m_pictures.size()) - 1;
    current().runs.push_back(std::move(run));
    // The picture's 1-based number, which align_picture, set_stacking and make_white_transparent
    // take.
    return int(m_pictures.size());
}

// The count reported by the shared TextMeasures, which both extents_from and the writer's table
// fitting measure through.
int Document::texts_measured() const {
    return m_measures->measured();
}

int Document::picture_count() const {
    return int(m_pictures.size());
}

// Horizontal and vertical commands are stored separately, so a picture can hold one of each. Once
// set, the writer ignores the offset in that direction.
Status Document::align_picture(int number, AlignCommand command) {
    if (number < 1 || number > picture_count())
        return Status::fail(QStringLiteral("لا توجد صورة رقم %1").arg(number));
    Picture& p = m_pictures[size_t(number - 1)];
    switch (command) {
        case AlignCommand::Lefts:
        case AlignCommand::Centers:
        case AlignCommand::Rights:
            p.align_h = command;
            break;
        case AlignCommand::Tops:
        case AlignCommand::Middles:
        case AlignCommand::Bottoms:
            p.align_v = command;
            break;
    }
    return {};
}

// BehindText writes behindDoc="1"; every other stacking writes 0.
Status Document::set_stacking(int number, Stacking stacking) {
    if (number < 1 || number > picture_count())
        return Status::fail(QStringLiteral("لا توجد صورة رقم %1").arg(number));
    m_pictures[size_t(number - 1)].stacking = stacking;
    return {};
}

// Only sets the flag; prepare_media does the conversion when the package is built.
Status Document::make_white_transparent(int number) {
    if (number < 1 || number > picture_count())
        return Status::fail(QStringLiteral("لا توجد صورة رقم %1").arg(number));
    m_pictures[size_t(number - 1)].white_transparent = true;
    return {};
}

// The table takes the current character format. It is held through unique_ptr, so the returned
// reference stays valid as more tables are added.
Table& Document::add_table(int rows, int columns) {
    m_tables.push_back(std::unique_ptr<Table>(new Table(rows, columns, m_format)));
    const Block table{true, int(m_tables.size()) - 1};
    // An empty last paragraph makes way for the table and stays after it, so the
    // table takes no blank line of its own; one with text or a picture keeps its
    // place before the table.
    if (current().runs.empty()) {
        // Inserted in front of the last block, the current empty paragraph, which then follows the
        // table; the selection does not move.
        m_body.insert(m_body.end() - 1, table);
    } else {
        // After the paragraph that holds text, then a new paragraph so the document still ends
        // with one. The selection moves there, so later settings do not reach back into the
        // table's paragraph.
        m_body.push_back(table);
        append_paragraph();
        collapse_to_end();
    }
    return *m_tables.back();
}

// A page-break run in the current format; write_paragraph keeps a break that comes before a
// paragraph's pictures ahead of them.
void Document::page_break() {
    Run run;
    run.kind = Run::Kind::PageBreak;
    run.format = m_format;
    current().runs.push_back(std::move(run));
}

// ---------------------------------------------------------------------------
// Writing

class DocumentWriter {
public:
    // to_docx builds a fresh writer for each call. package fills the media tables, which
    // document_xml and the relationship and content-type parts read afterwards.
    explicit DocumentWriter(const Document& doc) : m_doc(doc) {}
    Result<QByteArray> package();

private:
    // One entry per distinct image file in the package; two pictures with the same bytes share an
    // entry.
    struct Media {
        QString name;  // image3.png
        QString rel_id;
    };

    QByteArray document_xml();
    QByteArray styles_xml() const;
    QByteArray content_types_xml() const;
    QByteArray package_rels_xml() const;
    QByteArray document_rels_xml() const;
    Status prepare_media();

    void write_paragraph(QXmlStreamWriter& w, const Document::Paragraph& para, bool after_table);
    void write_run_format(QXmlStreamWriter& w, const CharFormat& f) const;
    void write_text(QXmlStreamWriter& w, const QString& text) const;
    void write_picture(QXmlStreamWriter& w, int index);
    // Widths and the cell margin are in twips; size is in points and may be smaller than the
    // table's own size.
    struct TableFit {
        std::vector<int> widths;  // twips
        double size = kDefaultFontSize;
        int cell_margin = 0;
    };
    TableFit fit_table(const Table& table) const;
    static std::vector<double> balanced_widths(const Table& table, const TextMetrics& metrics,
                                               const std::vector<double>& wanted,
                                               const std::vector<double>& least, double pad,
                                               double usable);
    void write_table(QXmlStreamWriter& w, const Table& table);
    void write_section(QXmlStreamWriter& w) const;
    int text_width() const;

    const Document& m_doc;
    // One entry for each picture, in the same order as m_pictures.
    std::vector<int> m_picture_media;  // picture index -> m_media index
    std::vector<Media> m_media;
    // Kept parallel to m_media: entry i holds the bytes of m_media[i].
    std::vector<QByteArray> m_media_bytes;
    // The distinct extensions, each written as one Default content type.
    QSet<QString> m_extensions;
};

namespace {

// Writes an empty element in the w namespace with at most one w attribute. Callers add more
// attributes with writeAttribute while the element is still open.
void empty_element(QXmlStreamWriter& w, const char* name, const char* attr = nullptr,
                   const QString& value = QString()) {
    w.writeEmptyElement(kW, QLatin1String(name));
    if (attr) w.writeAttribute(kW, QLatin1String(attr), value);
}

// Lines are exactly as high as Word's single spacing of the fonts the documents
// were laid out for (1.15 em), in every word processor and with every font:
// Amiri's own spacing (1.8 em) would run each sheet onto a second page.
void write_spacing(QXmlStreamWriter& w, double before, double after, double line) {
    // Spacing before and after is left out when it is zero. The line is never under 20 twips: 12
    // pt text at 1.15 em gives 276.
    w.writeEmptyElement(kW, "spacing");
    if (before > 0) w.writeAttribute(kW, "before", QString::number(twips(before)));
    if (after > 0) w.writeAttribute(kW, "after", QString::number(twips(after)));
    w.writeAttribute(kW, "line", QString::number(std::max(20, twips(line))));
    w.writeAttribute(kW, "lineRule", "exact");
}

// Single thin lines on every side and between all cells: the Table Grid border.
void write_grid_borders(QXmlStreamWriter& w) {
    // sz counts eighths of a point, so 4 draws half-point lines.
    w.writeStartElement(kW, "tblBorders");
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
        empty_element(w, side, "val", "single");
        w.writeAttribute(kW, "sz", "4");
        w.writeAttribute(kW, "space", "0");
        w.writeAttribute(kW, "color", "auto");
    }
    w.writeEndElement();  // tblBorders
}

struct Relationship {
    QString id;
    QString type;  // after the relationships namespace, e.g. "/styles"
    QString target;
};

// Relationship Ids only need to be unique within one part: the package uses rId1, and the document
// uses rIdStyles and rIdImageN.
QByteArray relationships_xml(const std::vector<Relationship>& relationships) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeDefaultNamespace(kPackageRels);
    w.writeStartElement(kPackageRels, "Relationships");
    for (const Relationship& r : relationships) {
        w.writeEmptyElement(kPackageRels, "Relationship");
        w.writeAttribute("Id", r.id);
        w.writeAttribute("Type", QLatin1String(kR) + r.type);
        w.writeAttribute("Target", r.target);
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

double total(const std::vector<double>& widths) {
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

// Encodes the image as PNG into memory.
QByteArray encode_png(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

}  // namespace

// Rounded down, so widths that add up to it stay within the margins: 451.3 pt gives 9026.
int DocumentWriter::text_width() const {
    return int(std::floor(m_doc.line_width() * 20));
}

// Goes through the pictures in order. For each it chooses the bytes and extension to write, then
// looks up SHA-1 of those bytes plus the extension, so a picture already added reuses its media
// entry. New entries are numbered image1, image2, … with matching rIdImageN ids.
Status DocumentWriter::prepare_media() {
    QHash<QByteArray, int> by_digest;
    for (const auto& p : m_doc.m_pictures) {
        QByteArray bytes;
        QString extension;
        // Word and the desktop viewers all read PNG, JPEG and GIF as they are;
        // anything else, and a picture whose white must become transparent, goes as PNG.
        if (!p.white_transparent &&
            (p.format == "png" || p.format == "jpeg" || p.format == "gif")) {
            bytes = p.bytes;
            // The extension is also the content-type subtype in content_types_xml, so JPEG keeps
            // "jpeg" to give image/jpeg.
            extension = p.format == "jpeg" ? QStringLiteral("jpeg") : QString::fromLatin1(p.format);
        } else {
            // Other formats, such as BMP, and every picture that needs transparency are decoded
            // again here from the original bytes.
            QImage image = QImage::fromData(p.bytes);
            if (image.isNull()) return Status::fail(QStringLiteral("تعذر قراءة صورة في المستند"));
            if (p.white_transparent) {
                image = image.convertToFormat(QImage::Format_ARGB32);
                for (int y = 0; y < image.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                    for (int x = 0; x < image.width(); ++x)
                        if ((line[x] & 0xFFFFFFu) == 0xFFFFFFu) line[x] = qRgba(255, 255, 255, 0);
                }
            }
            bytes = encode_png(image);
            extension = QStringLiteral("png");
        }
        const QByteArray digest =
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha1) + extension.toLatin1();
        auto found = by_digest.constFind(digest);
        if (found != by_digest.constEnd()) {
            m_picture_media.push_back(*found);
            continue;
        }
        // 1-based, so the first distinct image is image1.<extension> with id rIdImage1.
        const int n = int(m_media.size()) + 1;
        m_media.push_back({QStringLiteral("image%1.%2").arg(n).arg(extension),
                           QStringLiteral("rIdImage%1").arg(n)});
        m_media_bytes.push_back(std::move(bytes));
        m_extensions.insert(extension);
        by_digest.insert(digest, int(m_media.size()) - 1);
        m_picture_media.push_back(int(m_media.size()) - 1);
    }
    return {};
}

// The font is written only when set; otherwise the document default from styles_xml applies. sz
// and szCs get the same half-point size, and every run is marked right-to-left.
void DocumentWriter::write_run_format(QXmlStreamWriter& w, const CharFormat& f) const {
    w.writeStartElement(kW, "rPr");
    if (!f.font.isEmpty()) {
        w.writeEmptyElement(kW, "rFonts");
        w.writeAttribute(kW, "ascii", f.font);
        w.writeAttribute(kW, "hAnsi", f.font);
        w.writeAttribute(kW, "cs", f.font);
    }
    // Right-to-left runs take the complex-script settings; the plain ones are set
    // alike so digits and Latin letters look the same in every viewer.
    if (f.bold) {
        empty_element(w, "b");
        empty_element(w, "bCs");
    }
    if (f.colour) empty_element(w, "color", "val", colour_hex(*f.colour));
    const QString size = QString::number(half_points(f.size));
    empty_element(w, "sz", "val", size);
    empty_element(w, "szCs", "val", size);
    empty_element(w, "rtl");
    w.writeEndElement();
}

// Breaks the cleaned text into w:t pieces. A tab becomes a tab element, and CR, LF or CRLF each
// become one br. For example, "a\r\nb\tc" gives t "a", br, t "b", tab, t "c".
void DocumentWriter::write_text(QXmlStreamWriter& w, const QString& text) const {
    const QString safe = xml_safe(text);
    QString chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        w.writeStartElement(kW, "t");
        // Without preserve, readers would drop leading and trailing spaces.
        w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        w.writeCharacters(chunk);
        w.writeEndElement();
        chunk.clear();
    };
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const QChar c = safe[i];
        if (c == u'\t') {
            flush();
            empty_element(w, "tab");
        } else if (c == u'\r' || c == u'\n') {
            flush();
            empty_element(w, "br");
            if (c == u'\r' && i + 1 < safe.size() && safe[i + 1] == u'\n') ++i;
        } else {
            chunk += c;
        }
    }
    flush();
}

// Writes an anchored, floating drawing with no text wrapping. id is the 1-based picture index, so
// docPr and cNvPr ids stay distinct even when pictures share one media file.
void DocumentWriter::write_picture(QXmlStreamWriter& w, int index) {
    const auto& p = m_doc.m_pictures[size_t(index)];
    const Media& media = m_media[size_t(m_picture_media[size_t(index)])];
    const int id = index + 1;
    const QString cx = QString::number(emu(std::max(0.0, p.width)));
    const QString cy = QString::number(emu(std::max(0.0, p.height)));

    w.writeStartElement(kW, "drawing");
    w.writeStartElement(kWp, "anchor");
    for (const char* d : {"distT", "distB", "distL", "distR"}) w.writeAttribute(d, "0");
    w.writeAttribute("simplePos", "0");
    // Later pictures lie above earlier ones, as Word stacks them.
    w.writeAttribute("relativeHeight", QString::number(251658240 + id * 1024));
    w.writeAttribute("behindDoc", p.stacking == Stacking::BehindText ? "1" : "0");
    w.writeAttribute("locked", "0");
    w.writeAttribute("layoutInCell", "1");
    w.writeAttribute("allowOverlap", "1");
    w.writeEmptyElement(kWp, "simplePos");
    w.writeAttribute("x", "0");
    w.writeAttribute("y", "0");

    auto position = [&](const char* element, std::optional<AlignCommand> align, double offset) {
        w.writeStartElement(kWp, element);
        if (align) {
            w.writeAttribute("relativeFrom", "page");
            // Read by AlignCommand's integer value, so it matches only while the enum runs Lefts,
            // Centers, Rights, Tops, Middles, Bottoms from zero.
            static const char* names[] = {"left", "center", "right", "top", "center", "bottom"};
            w.writeTextElement(kWp, "align", names[int(*align)]);
        } else {
            w.writeAttribute("relativeFrom", "margin");
            // The stored offset is in points from the margin and is written in EMU.
            w.writeTextElement(kWp, "posOffset", QString::number(emu(offset)));
        }
        w.writeEndElement();
    };
    position("positionH", p.align_h, p.left);
    position("positionV", p.align_v, p.top);

    w.writeEmptyElement(kWp, "extent");
    w.writeAttribute("cx", cx);
    w.writeAttribute("cy", cy);
    w.writeEmptyElement(kWp, "effectExtent");
    for (const char* e : {"l", "t", "r", "b"}) w.writeAttribute(e, "0");
    w.writeEmptyElement(kWp, "wrapNone");
    w.writeEmptyElement(kWp, "docPr");
    w.writeAttribute("id", QString::number(id));
    w.writeAttribute("name", QStringLiteral("Picture %1").arg(id));
    w.writeStartElement(kWp, "cNvGraphicFramePr");
    w.writeEmptyElement(kA, "graphicFrameLocks");
    w.writeAttribute("noChangeAspect", "1");
    w.writeEndElement();

    w.writeStartElement(kA, "graphic");
    w.writeStartElement(kA, "graphicData");
    w.writeAttribute("uri", kPic);
    w.writeStartElement(kPic, "pic");
    w.writeStartElement(kPic, "nvPicPr");
    w.writeEmptyElement(kPic, "cNvPr");
    w.writeAttribute("id", QString::number(id));
    w.writeAttribute("name", media.name);
    w.writeEmptyElement(kPic, "cNvPicPr");
    w.writeEndElement();  // nvPicPr
    w.writeStartElement(kPic, "blipFill");
    w.writeEmptyElement(kA, "blip");
    w.writeAttribute(kR, "embed", media.rel_id);
    w.writeStartElement(kA, "stretch");
    w.writeEmptyElement(kA, "fillRect");
    w.writeEndElement();  // stretch
    w.writeEndElement();  // blipFill
    w.writeStartElement(kPic, "spPr");
    w.writeStartElement(kA, "xfrm");
    w.writeEmptyElement(kA, "off");
    w.writeAttribute("x", "0");
    w.writeAttribute("y", "0");
    w.writeEmptyElement(kA, "ext");
    w.writeAttribute("cx", cx);
    w.writeAttribute("cy", cy);
    w.writeEndElement();  // xfrm
    w.writeStartElement(kA, "prstGeom");
    w.writeAttribute("prst", "rect");
    w.writeEmptyElement(kA, "avLst");
    w.writeEndElement();  // prstGeom
    w.writeEndElement();  // spPr
    w.writeEndElement();  // pic
    w.writeEndElement();  // graphicData
    w.writeEndElement();  // graphic
    w.writeEndElement();  // anchor
    w.writeEndElement();  // drawing
}

// A paragraph without pictures is written as one w:p. With pictures it becomes up to three: the
// runs up to a page break, then a left-to-right paragraph holding every picture, then the
// remaining runs.
void DocumentWriter::write_paragraph(QXmlStreamWriter& w, const Document::Paragraph& para,
                                     bool after_table) {
    using Kind = Document::Run::Kind;
    // The paragraph every table is followed by, when it holds no text, is one
    // point high: a table that fills its page leaves no blank line (and no blank
    // page after a page break) over to the next.
    const bool filler =
        after_table && std::none_of(para.runs.begin(), para.runs.end(), [](const auto& r) {
            // Pages breaks alone, or no runs at all, still count as empty.
            return r.kind != Kind::PageBreak;
        });
    // Writes the runs the filter accepts, in their order, each in its own w:r with its own rPr.
    const auto write_runs = [&](auto&& wanted) {
        for (const auto& run : para.runs) {
            if (!wanted(run)) continue;
            w.writeStartElement(kW, "r");
            write_run_format(w, run.format);
            switch (run.kind) {
                case Kind::Text:
                    write_text(w, run.text);
                    break;
                case Kind::PageBreak:
                    empty_element(w, "br", "type", "page");
                    break;
                case Kind::Picture:
                    write_picture(w, run.picture);
                    break;
            }
            w.writeEndElement();
        }
    };
    // Opens the paragraph with its right-to-left properties, spacing, end indent, centring and
    // mark. A filler gets a 1 pt line and a 1 pt mark.
    const auto open_paragraph = [&] {
        w.writeStartElement(kW, "p");
        w.writeStartElement(kW, "pPr");
        empty_element(w, "bidi");
        write_spacing(w, para.format.space_before, para.format.space_after,
                      filler ? 1 : Document::line_height(para));
        // In a right-to-left paragraph Word's "right" indent is its end, the left side.
        if (para.format.end_indent > 0)
            empty_element(w, "ind", "right", QString::number(twips(para.format.end_indent)));
        if (para.format.centered) empty_element(w, "jc", "val", QStringLiteral("center"));
        CharFormat mark = para.mark;
        if (filler) mark.size = 1;
        write_run_format(w, mark);
        w.writeEndElement();
    };

    const auto first_picture = std::find_if(para.runs.begin(), para.runs.end(),
                                            [](const auto& r) { return r.kind == Kind::Picture; });
    if (first_picture == para.runs.end()) {
        open_paragraph();
        write_runs([](const auto&) { return true; });
        w.writeEndElement();
        return;
    }
    // LibreOffice mirrors the offsets of a picture anchored in a right-to-left
    // paragraph; Word does not. So the pictures anchor in a left-to-right
    // paragraph of their own, one point high, just before the text they came
    // with: their places are measured from the page margins either way. A page
    // break before them stays before them, so they keep their page.
    const auto last_break =
        std::find_if(std::make_reverse_iterator(first_picture), para.runs.rend(),
                     [](const auto& r) { return r.kind == Kind::PageBreak; });
    // Compares addresses, which works because every run lives in the same vector; only a break
    // before the first picture counts.
    const auto before = [&](const Document::Run& r) {
        return last_break != para.runs.rend() && &r <= &*last_break;
    };
    // For example, runs [A, break, B, picture, C] give one paragraph with A and the break, the
    // picture paragraph, then one with B and C.
    if (last_break != para.runs.rend()) {
        open_paragraph();
        write_runs(before);
        w.writeEndElement();
    }
    // A 20-twip exact line and a 1 pt mark keep this paragraph one point high, the point that
    // extents_from and start_below count.
    w.writeStartElement(kW, "p");
    w.writeStartElement(kW, "pPr");
    empty_element(w, "bidi", "val", QStringLiteral("0"));
    w.writeEmptyElement(kW, "spacing");
    w.writeAttribute(kW, "before", "0");
    w.writeAttribute(kW, "after", "0");
    w.writeAttribute(kW, "line", "20");
    w.writeAttribute(kW, "lineRule", "exact");
    CharFormat tiny;
    tiny.size = 1;
    write_run_format(w, tiny);
    w.writeEndElement();
    write_runs([](const auto& r) { return r.kind == Kind::Picture; });
    w.writeEndElement();

    // The remaining text and breaks, in the paragraph's own format.
    open_paragraph();
    write_runs([&](const auto& r) { return r.kind != Kind::Picture && !before(r); });
    w.writeEndElement();
}

// Column widths that keep a table between the page margins: fitted columns
// take the width of their widest line, the others their equal share of the
// line. When that is more than the page holds, the widest columns give way and
// their text wraps at blanks; when even the longest words do not fit side by
// side, the cells' inner margins narrow and then the text gets smaller.
DocumentWriter::TableFit DocumentWriter::fit_table(const Table& table) const {
    const int usable = text_width();
    const int n = table.columns();
    // An equal share in twips, e.g. 9026 / 4 = 2256.
    const int share = usable / n;
    const CharFormat& format = table.m_format;

    TableFit fit;
    fit.size = format.size;
    fit.cell_margin = kCellMargin;
    // For each column, the width of its longest word over all rows, in twips, at the given
    // metrics.
    const auto column_words = [&](const TextMetrics& metrics) {
        std::vector<double> words(static_cast<size_t>(n), 0.0);
        for (const auto& row : table.m_cells)
            for (int c = 0; c < n; ++c)
                words[size_t(c)] =
                    std::max(words[size_t(c)], metrics.widest_word(row[size_t(c)].text));
        return words;
    };
    const auto pad = [](int margin) { return 2 * margin + kCellBorders; };
    // The least width each column can take without breaking its words. An unfitted column is
    // capped at its share even when one of its words is wider.
    const auto minimum = [&](const std::vector<double>& words, double scale, int margin) {
        std::vector<double> out(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
            const double need = words[size_t(c)] * scale * kMeasureSlack + pad(margin);
            out[size_t(c)] = table.m_fitted[size_t(c)] ? need : std::min<double>(share, need);
        }
        return out;
    };
    TextMetrics metrics(*m_doc.m_measures, format.font, format.size, format.bold);
    // Fitted columns want their widest cell on one line, while the others want their share.
    // metrics is captured by reference, so the later call measures at any reduced size.
    const auto widest_lines = [&](int margin) {
        std::vector<double> out(static_cast<size_t>(n), double(share));
        for (int c = 0; c < n; ++c) {
            if (!table.m_fitted[size_t(c)]) continue;
            double widest = 0;
            for (const auto& row : table.m_cells)
                widest = std::max(widest, metrics.width(row[size_t(c)].text));
            out[size_t(c)] = widest * kMeasureSlack + pad(margin);
        }
        return out;
    };
    std::vector<double> wanted = widest_lines(kCellMargin);
    // Most tables fit as they are: their words need no measuring.
    if (total(wanted) <= usable) {
        for (double w : wanted) fit.widths.push_back(std::max(1, int(std::floor(w))));
        return fit;
    }

    std::vector<double> words = column_words(metrics);
    std::vector<double> least = minimum(words, 1, kCellMargin);
    if (total(least) > usable) {
        fit.cell_margin = kNarrowCellMargin;
        least = minimum(words, 1, kNarrowCellMargin);
    }
    if (total(least) > usable) {
        // Words scale with the size: the largest half point at which they fit.
        double size = format.size;
        // Word widths scale with the size, so no re-measuring is needed here. From 11 pt the loop
        // tries 10.5, 10, … and stops at the first size that fits, or at 6.
        while (size - 0.5 >= kSmallestTableText &&
               total(minimum(words, size / format.size, kNarrowCellMargin)) > usable)
            size -= 0.5;
        if (size != format.size) {
            fit.size = size;
            metrics = TextMetrics(*m_doc.m_measures, format.font, size, format.bold);
            words = column_words(metrics);
        }
        // Measured again at scale 1, since the words were re-measured at the new size.
        least = minimum(words, 1, kNarrowCellMargin);
    }

    wanted = widest_lines(fit.cell_margin);

    std::vector<double> widths = wanted;
    if (total(wanted) > usable) {
        // Every column shrinks in proportion: least widths totalling 12000 on a 9026 line are each
        // multiplied by about 0.752.
        if (total(least) >= usable) {
            // Nothing left to give: the words themselves must break.
            const double scale = usable / total(least);
            for (int c = 0; c < n; ++c) widths[size_t(c)] = least[size_t(c)] * scale;
        } else {
            widths = balanced_widths(table, metrics, wanted, least, pad(fit.cell_margin), usable);
        }
    }
    fit.widths.reserve(size_t(n));
    // Whole twips, at least 1 each.
    for (double w : widths) fit.widths.push_back(std::max(1, int(std::floor(w))));
    return fit;
}

// Widths for a table wider than the line: a row is as high as its tallest cell,
// so the wrapped columns share the room to need as few lines as they can, each
// the same number, rather than the longest text taking the most lines.
std::vector<double> DocumentWriter::balanced_widths(const Table& table, const TextMetrics& metrics,
                                                    const std::vector<double>& wanted,
                                                    const std::vector<double>& least, double pad,
                                                    double usable) {
    // Tries 2 up to 30 lines per row. For each count, every column gets the narrowest width that
    // fits all its cells in that many lines, kept between least and max(least, wanted). The first
    // count whose total fits is kept; if none fits, least is returned.
    const int n = table.columns();
    std::vector<double> widths = least;
    for (int lines = 2; lines <= kMostWrappedLines; ++lines) {
        // A cache per text, rebuilt for each line count because the answer depends on it.
        QHash<QString, double> needed;  // the narrowest width of a text in `lines` lines
        std::vector<double> tried(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
            double widest = 0;
            for (const auto& row : table.m_cells) {
                const QString& text = row[size_t(c)].text;
                if (text.isEmpty()) continue;
                auto found = needed.constFind(text);
                if (found == needed.constEnd()) {
                    // Bisects between the longest word and the full one-line width until the two
                    // are within 10 twips; high is always a width that was found to fit.
                    double low = metrics.widest_word(text), high = metrics.width(text);
                    while (high - low > 10) {
                        const double mid = (low + high) / 2;
                        (metrics.lines(text, mid) <= lines ? high : low) = mid;
                    }
                    found = needed.insert(text, high);
                }
                widest = std::max(widest, *found);
            }
            tried[size_t(c)] = std::clamp(widest * kMeasureSlack + pad, least[size_t(c)],
                                          std::max(least[size_t(c)], wanted[size_t(c)]));
        }
        widths = tried;
        if (total(tried) <= usable) break;
    }
    if (total(widths) > usable) return least;

    // What is left brings whole rows back to one line, the cheapest first: a
    // row is only lower when none of its cells wraps.
    std::vector<std::vector<double>> rows;
    // For each row and column, the width that puts that cell on one line, capped at the column's
    // wanted width; empty cells need nothing.
    for (const auto& row : table.m_cells) {
        std::vector<double> needs(static_cast<size_t>(n), 0.0);
        for (int c = 0; c < n; ++c)
            if (!row[size_t(c)].text.isEmpty())
                needs[size_t(c)] = std::min(
                    wanted[size_t(c)], metrics.width(row[size_t(c)].text) * kMeasureSlack + pad);
        rows.push_back(std::move(needs));
    }
    // How much wider the columns must grow in total for the row to stand on one line.
    const auto cost = [&](const std::vector<double>& needs) {
        double more = 0;
        for (int c = 0; c < n; ++c) more += std::max(0.0, needs[size_t(c)] - widths[size_t(c)]);
        return more;
    };
    double left = usable - total(widths);
    // Greedy: the cheapest row is widened for first, and the first one found wins a tie. Scanning
    // stops at a zero cost, so rows that already fit are dropped for free, and the loop ends at
    // the first cheapest row the remaining room cannot pay for.
    while (!rows.empty()) {
        size_t cheapest = 0;
        double least_cost = cost(rows[0]);
        for (size_t r = 1; r < rows.size() && least_cost > 0; ++r) {
            const double more = cost(rows[r]);
            if (more < least_cost) {
                least_cost = more;
                cheapest = r;
            }
        }
        if (least_cost > left) break;
        for (int c = 0; c < n; ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], rows[cheapest][size_t(c)]);
        left -= least_cost;
        rows.erase(rows.begin() + std::ptrdiff_t(cheapest));
    }
    // The rest widens the columns that still wrap, in proportion to what they lack.
    double short_of = 0;
    for (int c = 0; c < n; ++c) short_of += std::max(0.0, wanted[size_t(c)] - widths[size_t(c)]);
    if (short_of > 0 && left > 0)
        for (int c = 0; c < n; ++c)
            widths[size_t(c)] +=
                left * std::max(0.0, wanted[size_t(c)] - widths[size_t(c)]) / short_of;
    return widths;
}

// Widths, and possibly a smaller size and narrower margins, come from fit_table; every cell is
// written in the table's format at that size.
void DocumentWriter::write_table(QXmlStreamWriter& w, const Table& table) {
    const TableFit fit = fit_table(table);
    const std::vector<int>& widths = fit.widths;
    CharFormat format = table.m_format;
    format.size = fit.size;

    w.writeStartElement(kW, "tbl");
    w.writeStartElement(kW, "tblPr");
    if (table.m_grid) empty_element(w, "tblStyle", "val", QStringLiteral("TableGrid"));
    // Lays the columns out right to left, so column 1 stands on the right.
    empty_element(w, "bidiVisual");
    // The whole width given, so that no reader makes the table wider than the page.
    empty_element(w, "tblW", "w",
                  QString::number(std::accumulate(widths.begin(), widths.end(), 0)));
    w.writeAttribute(kW, "type", "dxa");
    if (table.m_centered) empty_element(w, "jc", "val", QStringLiteral("center"));
    if (table.m_grid) {
        // Also given directly, for readers that do not resolve table styles.
        write_grid_borders(w);
    }
    // Autofit, but with every gridCol and tcW given from the fitted widths.
    empty_element(w, "tblLayout", "type", "autofit");
    // Only narrowed margins are written; otherwise the default of 108 twips applies.
    if (fit.cell_margin != kCellMargin) {
        w.writeStartElement(kW, "tblCellMar");
        for (const char* side : {"left", "right"}) {
            empty_element(w, side, "w", QString::number(fit.cell_margin));
            w.writeAttribute(kW, "type", "dxa");
        }
        w.writeEndElement();
    }
    w.writeEndElement();  // tblPr

    w.writeStartElement(kW, "tblGrid");
    for (int width : widths) empty_element(w, "gridCol", "w", QString::number(width));
    w.writeEndElement();

    for (size_t r = 0; r < table.m_cells.size(); ++r) {
        w.writeStartElement(kW, "tr");
        // Row 1 holds the column titles: a table that runs onto another page
        // shows them again at its top.
        const bool heading = r == 0 && table.m_cells.size() > 1;
        if (table.m_centered || heading) {
            w.writeStartElement(kW, "trPr");
            if (heading) empty_element(w, "tblHeader");
            if (table.m_centered) empty_element(w, "jc", "val", "center");
            w.writeEndElement();
        }
        for (size_t c = 0; c < table.m_cells[r].size(); ++c) {
            const auto& cell = table.m_cells[r][c];
            w.writeStartElement(kW, "tc");
            w.writeStartElement(kW, "tcPr");
            empty_element(w, "tcW", "w", QString::number(widths[c]));
            w.writeAttribute(kW, "type", "dxa");
            if (const auto& shade = table.m_row_shading[r]) {
                empty_element(w, "shd", "val", "clear");
                w.writeAttribute(kW, "color", "auto");
                w.writeAttribute(kW, "fill", colour_hex(*shade));
            }
            w.writeEndElement();  // tcPr

            w.writeStartElement(kW, "p");
            w.writeStartElement(kW, "pPr");
            empty_element(w, "bidi");
            // The cell line follows the fitted size: 9 pt gives 10.35 pt, or 207 twips.
            write_spacing(w, 0, 0, format.size * kLinePitch);
            if (cell.centered) empty_element(w, "jc", "val", QStringLiteral("center"));
            write_run_format(w, format);
            w.writeEndElement();
            // An empty cell keeps just its paragraph, whose mark still has the fitted size.
            if (!cell.text.isEmpty()) {
                w.writeStartElement(kW, "r");
                write_run_format(w, format);
                write_text(w, cell.text);
                w.writeEndElement();
            }
            w.writeEndElement();  // p
            w.writeEndElement();  // tc
        }
        w.writeEndElement();  // tr
    }
    w.writeEndElement();  // tbl
}

// A4, with width and height swapped for landscape; margins go in twips, while header, footer and
// gutter are fixed.
void DocumentWriter::write_section(QXmlStreamWriter& w) const {
    const bool landscape = m_doc.m_orientation == Orientation::Landscape;
    w.writeStartElement(kW, "sectPr");
    empty_element(w, "pgSz", "w", QString::number(landscape ? kA4Long : kA4Short));
    w.writeAttribute(kW, "h", QString::number(landscape ? kA4Short : kA4Long));
    if (landscape) w.writeAttribute(kW, "orient", "landscape");
    empty_element(w, "pgMar", "top", QString::number(twips(m_doc.m_margin_top)));
    w.writeAttribute(kW, "right", QString::number(twips(m_doc.m_margin_right)));
    w.writeAttribute(kW, "bottom", QString::number(twips(m_doc.m_margin_bottom)));
    w.writeAttribute(kW, "left", QString::number(twips(m_doc.m_margin_left)));
    w.writeAttribute(kW, "header", "708");
    w.writeAttribute(kW, "footer", "708");
    w.writeAttribute(kW, "gutter", "0");
    empty_element(w, "bidi");
    w.writeEndElement();
}

// All namespaces are declared once on the root element. after_table tells each paragraph whether
// the block before it was a table, which is what makes an empty one a one-point filler.
QByteArray DocumentWriter::document_xml() {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeNamespace(kW, "w");
    w.writeNamespace(kR, "r");
    w.writeNamespace(kWp, "wp");
    w.writeNamespace(kA, "a");
    w.writeNamespace(kPic, "pic");
    w.writeStartElement(kW, "document");
    w.writeStartElement(kW, "body");
    bool after_table = false;
    for (const auto& block : m_doc.m_body) {
        if (block.table)
            write_table(w, *m_doc.m_tables[size_t(block.index)]);
        else
            write_paragraph(w, *m_doc.m_paragraphs[size_t(block.index)], after_table);
        after_table = block.table;
    }
    write_section(w);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Document defaults give the default font and size for every script, English with an Arabic bidi
// language, and paragraphs with no space after and single auto lines. The TableGrid style carries
// the grid borders and the default cell margins.
QByteArray DocumentWriter::styles_xml() const {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeNamespace(kW, "w");
    w.writeStartElement(kW, "styles");

    w.writeStartElement(kW, "docDefaults");
    w.writeStartElement(kW, "rPrDefault");
    w.writeStartElement(kW, "rPr");
    const QString font = QString::fromLatin1(kDefaultFontName);
    empty_element(w, "rFonts", "ascii", font);
    w.writeAttribute(kW, "hAnsi", font);
    w.writeAttribute(kW, "cs", font);
    const QString size = QString::number(half_points(kDefaultFontSize));
    empty_element(w, "sz", "val", size);
    empty_element(w, "szCs", "val", size);
    empty_element(w, "lang", "val", "en-US");
    w.writeAttribute(kW, "bidi", "ar-SA");
    w.writeEndElement();  // rPr
    w.writeEndElement();  // rPrDefault
    w.writeStartElement(kW, "pPrDefault");
    w.writeStartElement(kW, "pPr");
    empty_element(w, "spacing", "after", "0");
    w.writeAttribute(kW, "line", "240");
    w.writeAttribute(kW, "lineRule", "auto");
    w.writeEndElement();  // pPr
    w.writeEndElement();  // pPrDefault
    w.writeEndElement();  // docDefaults

    w.writeStartElement(kW, "style");
    w.writeAttribute(kW, "type", "table");
    w.writeAttribute(kW, "styleId", "TableGrid");
    empty_element(w, "name", "val", "Table Grid");
    w.writeStartElement(kW, "tblPr");
    write_grid_borders(w);
    w.writeStartElement(kW, "tblCellMar");
    empty_element(w, "left", "w", QString::number(kCellMargin));
    w.writeAttribute(kW, "type", "dxa");
    empty_element(w, "right", "w", QString::number(kCellMargin));
    w.writeAttribute(kW, "type", "dxa");
    w.writeEndElement();  // tblCellMar
    w.writeEndElement();  // tblPr
    w.writeEndElement();  // style

    w.writeEndElement();  // styles
    w.writeEndDocument();
    return out;
}

// Image extensions are sorted so the same document always gives the same part; each maps to
// "image/" plus the extension.
QByteArray DocumentWriter::content_types_xml() const {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeDefaultNamespace(kContentTypes);
    w.writeStartElement(kContentTypes, "Types");
    auto add_default = [&](const QString& extension, const QString& type) {
        w.writeEmptyElement(kContentTypes, "Default");
        w.writeAttribute("Extension", extension);
        w.writeAttribute("ContentType", type);
    };
    add_default("rels", "application/vnd.openxmlformats-package.relationships+xml");
    add_default("xml", "application/xml");
    QStringList extensions(m_extensions.begin(), m_extensions.end());
    extensions.sort();
    for (const QString& e : extensions) add_default(e, "image/" + e);
    auto add_override = [&](const QString& part, const QString& type) {
        w.writeEmptyElement(kContentTypes, "Override");
        w.writeAttribute("PartName", part);
        w.writeAttribute("ContentType", type);
    };
    add_override(
        "/word/document.xml",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    add_override("/word/styles.xml",
                 "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The package's only relationship, pointing at the main document.
QByteArray DocumentWriter::package_rels_xml() const {
    return relationships_xml({{QStringLiteral("rId1"), QStringLiteral("/officeDocument"),
                               QStringLiteral("word/document.xml")}});
}

// Styles plus one relationship per distinct media file; targets are relative to the word folder.
QByteArray DocumentWriter::document_rels_xml() const {
    std::vector<Relationship> relationships{
        {QStringLiteral("rIdStyles"), QStringLiteral("/styles"), QStringLiteral("styles.xml")}};
    for (const auto& media : m_media)
        relationships.push_back({media.rel_id, QStringLiteral("/image"), "media/" + media.name});
    return relationships_xml(relationships);
}

// prepare_media must run first: the content types, write_picture and the document relationships
// all read what it fills in. A failure there ends the packaging with its Status.
Result<QByteArray> DocumentWriter::package() {
    if (auto s = prepare_media(); !s) return s;
    std::vector<ZipEntry> entries;
    entries.push_back({"[Content_Types].xml", content_types_xml()});
    entries.push_back({"_rels/.rels", package_rels_xml()});
    entries.push_back({"word/document.xml", document_xml()});
    entries.push_back({"word/styles.xml", styles_xml()});
    entries.push_back({"word/_rels/document.xml.rels", document_rels_xml()});
    for (size_t i = 0; i < m_media.size(); ++i)
        entries.push_back({"word/media/" + m_media[i].name, m_media_bytes[i]});
    return zip_entries(entries);
}

// Builds a fresh writer each call, leaving the document itself unchanged.
Result<QByteArray> Document::to_docx() const {
    return DocumentWriter(*this).package();
}

}  // namespace tawlex::docx

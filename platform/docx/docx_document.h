#pragma once
// A Word document built in memory and written as an Office Open XML (.docx) file.
//
// Text goes in through an insertion point that behaves like Word's selection:
// every insertion grows the selection, so font and paragraph settings given next
// apply to the block just written (and carry on to what is typed after it, as
// Word's inherited formatting does); collapsing sends the next block to the end.
// Everything is right-to-left: paragraphs, runs and tables. Lines have the same
// height in every word processor, whatever font it substitutes, so that pages
// break where they were laid out to.
// Lengths are points; colours are Word colour numbers (red + 256 green + 65536 blue).
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/fonts.h"
#include "platform/result.h"

namespace tawlex::docx {

class TextMeasures;

// The font of documents that name none.
inline constexpr const char* kDefaultFontName = kArabicFontFamily;
// Word's default text size, in points.
inline constexpr double kDefaultFontSize = 12;

enum class Orientation { Portrait = 0, Landscape = 1 };

// Word's alignment commands for a picture, here always relative to the page.
enum class AlignCommand { Lefts = 0, Centers = 1, Rights = 2, Tops = 3, Middles = 4, Bottoms = 5 };

enum class Stacking { InFrontOfText, BehindText };

// "RRGGBB" of a Word colour number (red + 256 green + 65536 blue).
QString colour_hex(int word_colour);

struct CharFormat {
    bool bold = false;
    double size = kDefaultFontSize;
    QString font;               // empty: the document's default font
    std::optional<int> colour;  // Word colour number; none: automatic
    bool operator==(const CharFormat&) const = default;
};

class Document;

// A table of the document; rows and columns are counted from 1.
class Table {
public:
    int rows() const { return int(m_cells.size()); }
    int columns() const { return m_columns; }

    // Word's automatic format 16 (a plain grid) with its borders.
    void apply_grid_format() { m_grid = true; }
    // The whole table's text bold, also for cells written later.
    void set_bold(bool bold) { m_format.bold = bold; }
    Status set_cell_text(int row, int column, const QString& text);
    QString cell_text(int row, int column) const;
    // A new last row, with the paragraph alignment of the row above.
    void append_row();
    // The rows centred on the page.
    void center_rows() { m_centered = true; }
    Status shade_row(int row, int word_colour);
    // The column sized to its contents instead of an equal share of the page.
    Status fit_column(int column);
    // The paragraphs of every cell now in the column, or in the row, centred.
    Status center_column(int column);
    Status center_row(int row);

private:
    friend class Document;
    friend class DocumentWriter;
    struct Cell {
        QString text;
        bool centered = false;
    };
    Table(int rows, int columns, CharFormat format);
    Status check(int row, int column) const;

    int m_columns;
    std::vector<std::vector<Cell>> m_cells;
    std::vector<std::optional<int>> m_row_shading;
    std::vector<bool> m_fitted;
    CharFormat m_format;
    bool m_grid = false;
    bool m_centered = false;
};

class Document {
public:
    // A blank document with Word's defaults: A4 portrait, one-inch margins.
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    // Page setup (one section: the last setting holds for the whole document).
    void set_orientation(Orientation orientation) { m_orientation = orientation; }
    void set_margins(double top, double bottom, double left, double right);
    Orientation orientation() const { return m_orientation; }

    // The insertion point.
    void insert_text(const QString& text);
    void insert_paragraph();
    void collapse_to_end();
    void set_bold(bool bold);
    void set_size(double points);
    void set_font_name(const QString& name);
    void set_colour(int word_colour);
    // Paragraph settings, for the paragraphs of the selection (the insertion
    // point's paragraph after a collapse); a new paragraph takes those of the one
    // it follows, except the space before and after, which stay where given.
    void center_paragraphs();
    void set_space_before(double points);
    void set_space_after(double points);
    // Room kept free at the paragraph's end: on the left, as text runs right to left.
    void set_end_indent(double points);
    // The height of each line of paragraph `paragraph` (counted from 0), instead
    // of the one its text size gives: a blank line made lower where a page must
    // hold more than it was spaced for. Not taken on by the paragraphs after it.
    void set_line_height(int paragraph, double points);

    // Floating pictures, numbered 1, 2, ... in the order added. The picture goes
    // with the insertion point's paragraph (written into a left-to-right paragraph
    // of its own just before it, where every word processor measures it alike);
    // left and top are measured from the page margins. Without a width or height
    // the picture keeps its own size.
    // A missing or unreadable file is a failure and takes no number.
    Result<int> add_picture(const QString& file, std::optional<double> left, double top,
                            std::optional<double> width = std::nullopt,
                            std::optional<double> height = std::nullopt);
    int picture_count() const;
    Status align_picture(int number, AlignCommand command);
    Status set_stacking(int number, Stacking stacking);
    Status make_white_transparent(int number);

    // A table at the end of the document, with the character format of the
    // insertion point. The reference stays valid for the document's life.
    Table& add_table(int rows, int columns);

    // What follows starts a new page.
    void page_break();

    // Where the paragraphs lie on the page, in points down from the top margin:
    // lines as high as they are written, text wrapped at blanks as the installed
    // fonts measure it. One per paragraph in body order; tables and page breaks
    // are not laid out.
    struct Extent {
        double top = 0, bottom = 0;
    };
    std::vector<Extent> paragraph_extents() const;
    int paragraph_count() const { return int(m_paragraphs.size()); }
    // Space before the insertion point's paragraph, as much as it needs to start
    // `depth` points below the top of paragraph `paragraph` (counted from 0; the
    // top where pictures anchored in it count from): clear of a picture beside
    // the lines between.
    void start_below(int paragraph, double depth);
    // The width and the height between the margins, in points.
    double line_width() const;
    double body_height() const;

    // The whole package, ready to be written to a file.
    Result<QByteArray> to_docx() const;

    // How many texts the document's fonts have shaped so far: each distinct word
    // (a number by its figures) once per font, however often it is laid out.
    int texts_measured() const;

private:
    friend class DocumentWriter;
    struct Picture;
    struct Run;
    struct Paragraph;
    struct Block;

    struct ParagraphFormat {
        bool centered = false;
        double space_before = 0, space_after = 0;
        double end_indent = 0;
        std::optional<double> line_height;
    };

    static double line_height(const Paragraph& para);
    std::vector<Extent> extents_from(int first) const;
    Paragraph& current();
    // A new last paragraph in the format of the one before it.
    void append_paragraph();
    void apply_to_selection(const std::function<void(CharFormat&)>& change);
    void apply_to_paragraphs(const std::function<void(ParagraphFormat&)>& change);

    Orientation m_orientation = Orientation::Portrait;
    double m_margin_top = 72, m_margin_bottom = 72, m_margin_left = 72, m_margin_right = 72;

    std::vector<Block> m_body;
    std::vector<std::unique_ptr<Paragraph>> m_paragraphs;
    std::vector<std::unique_ptr<Table>> m_tables;
    std::vector<Picture> m_pictures;

    // The selection runs from this run of this paragraph to the end of the document.
    int m_sel_paragraph = 0;
    int m_sel_run = 0;
    CharFormat m_format;

    // Widths of the text laid out so far, kept for every later layout and table.
    std::unique_ptr<TextMeasures> m_measures;
};

}  // namespace tawlex::docx

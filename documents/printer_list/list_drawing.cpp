#include "documents/printer_list/list_drawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace tawlex::printer_list {

namespace {

const QString kKingdom = QStringLiteral("المملكة العربية السعودية");
const QString kMinistry = QStringLiteral("وزارة التربية والتعليم");
const QString kClassLine = QStringLiteral("طلاب الصف");

// The printed page's texts and lines fall together on a surface this wide.
constexpr int kPrintSurface = 16330;
constexpr int kRowsFirst = 2200;
constexpr int kRowStep = 300;
constexpr int kBandTop = 2000;
// The header block's frame, and the left side it shares with the table.
constexpr int kHeadTop = 200;
constexpr int kHeadBottom = 1800;
constexpr int kFrameLeft = 300;
// Lines are this wide; a text keeps kInset from the line beside it, and its
// letters kInkInset from the rules above and below its row.
constexpr int kPen = 15;
constexpr int kInset = 60;
constexpr int kInkInset = 10;
// The preview writes a row's values this far left of their column's line.
constexpr int kPreviewPad = 80;
// The header's parts keep this far apart side by side, and this far one above
// the other; a school name is wrapped at a readable size before it is drawn
// smaller, and nothing is drawn smaller than kSmallestPoints.
constexpr int kApart = 120;
constexpr int kApartBelow = 20;
constexpr int kReadablePoints = 8;
constexpr int kSmallestPoints = 6;
constexpr int kTitlePoints = 24;

QFont list_font(const QString& family, double points) {
    QFont font(family);
    font.setBold(true);
    font.setItalic(false);
    font.setPixelSize(std::max(1, int(std::lround(points * 20))));  // painted in twips
    return font;
}

double line_height(const QString& family, double points) {
    return QFontMetricsF(list_font(family, points)).lineSpacing();
}

// Lines set one under another are this far apart: whole twips, so that their
// boxes follow each other without overlapping.
int line_step(const QString& family, double points) {
    return int(std::ceil(line_height(family, points)));
}

double advance(const QString& text, const QString& family, double points) {
    return QFontMetricsF(list_font(family, points)).horizontalAdvance(text);
}

// Sizes are kept to whole twips of font height, rounded down.
double floor_points(double points) { return std::floor(points * 20) / 20; }

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

int caption_pad(int width, int caption_length) {
    const int diff = std::abs(caption_length - width);
    return width > 14 ? diff * 40 : diff + 100;
}

int preview_step(int w) { return w > 14 ? (w + 1) * 80 : (w + 1) * 120; }
int print_step(int w) { return w > 14 ? (w + 1) * 95 : (w + 1) * 135; }

QString cell_text(const ListContent& c, int k, const ListRow& row, int serial) {
    const int source = c.source[k];
    if (source == 0) return QString::number(serial);
    if (source < 1 || source >= c.marker || !row || source >= row->size()) return {};
    return row->at(source).toString();  // Null reads as nothing
}

int column_count(const ListContent& c) { return std::min<int>(c.captions.size(), kMaxColumns); }

int lead_blanks(const QString& text) {
    int lead = 0;
    while (lead < text.size() && text.at(lead) == QLatin1Char(' ')) ++lead;
    return lead;
}

// Where a placed text lies across the surface: its right end and its width.
struct TextSpan {
    double right;
    double width;
    double left() const { return right - width; }
};

TextSpan text_span(int surface_width, const PlacedText& t, const QString& family) {
    const QFontMetricsF fm(list_font(family, t.points));
    const int lead = lead_blanks(t.text);
    return {surface_width - t.distance - lead * fm.horizontalAdvance(QLatin1Char(' ')),
            fm.horizontalAdvance(t.text.mid(lead))};
}

// The distance that puts a text's right end at `right`, or just left of it.
int distance_for(int surface_width, double right) { return int(std::ceil(surface_width - right)); }

// Moves a text left until its right end lies at `right` or left of it.
void keep_left_of(PlacedText& t, double right, int surface_width, const QString& family) {
    const TextSpan span = text_span(surface_width, t, family);
    if (span.right > right) t.distance += int(std::ceil(span.right - right));
}

// The text broken into lines no wider than `width` at a size.
QStringList wrapped(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignRight);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// A text set in lines within a box: the largest whole size from `largest` down
// to `smallest` whose lines all fit. When none does and `elide` is set, the
// lines that fit at the smallest size, the last one cut short with an ellipsis;
// otherwise `fits` is false.
struct Setting {
    double points = 0;
    QStringList lines;
    bool fits = false;
};

Setting set_in_box(const QString& text, const QString& family, int largest, int smallest,
                   double width, double height, bool elide) {
    const double room = std::max(width, 1.0);
    for (int points = largest; points >= smallest; --points) {
        const QFont font = list_font(family, points);
        const QStringList lines = wrapped(text, font, room);
        const QFontMetricsF fm(font);
        bool fits = lines.size() * line_step(family, points) <= height;
        for (const QString& line : lines) fits = fits && fm.horizontalAdvance(line) <= room;
        if (fits) return {double(points), lines, true};
    }
    if (!elide) return {};
    const QFont font = list_font(family, smallest);
    const QFontMetricsF fm(font);
    const QStringList lines = wrapped(text, font, room);
    const int kept = std::clamp(int(height / line_step(family, smallest)), 1, int(lines.size()));
    QStringList shown = lines.mid(0, kept);
    const QString rest = QStringList(lines.mid(kept - 1)).join(QLatin1Char(' '));
    shown.last() = fm.elidedText(rest, Qt::ElideRight, room);
    return {double(smallest), shown, true};
}

// The block of the ministry's lines, the school's name, the list title and the
// class line, each part clear of the others and inside the block's frame. The
// parts stand where the page puts them while they fit there; a long school name
// wraps within the room beside the title (at least the width of the ministry's
// lines) and a long title wraps or shrinks in the room the header lines leave.
void add_head(ListPage& page, const ListContent& c, bool print, int frame_right) {
    const QString& family = c.font_family;
    const int surface = page.surface_width;
    const double points = page.points;
    const int lh = line_step(family, points);
    const double left = kFrameLeft + kInset;
    const double right = frame_right - kInset;
    const double top = kHeadTop + kApartBelow;
    const double bottom = kHeadBottom - kApartBelow;

    PlacedText kingdom{0, lh, blanks(print ? 12 : 7) + kKingdom + blanks(5), points};
    PlacedText ministry{0, 2 * lh, blanks(print ? 13 : 8) + kMinistry + blanks(6), points};
    keep_left_of(kingdom, right, surface, family);
    keep_left_of(ministry, right, surface, family);
    double block_left = std::min(text_span(surface, kingdom, family).left(),
                                 text_span(surface, ministry, family).left());

    std::optional<PlacedText> class_line;
    if (c.students) {
        const QString tail = kClassLine + QLatin1Char(' ') + c.grade.trimmed() + QLatin1Char('/') +
                             c.fasel.trimmed();
        class_line = print ? PlacedText{6516, 1400, tail, points}
                           : PlacedText{6516, 1450, blanks(10) + tail, points};
        class_line->y = std::min(class_line->y, int(std::floor(bottom)) - lh);
    }
    const PlacedText title{(kPageWidth - 200 * int(c.title.size())) / 2, 800, c.title,
                           double(kTitlePoints)};
    const bool has_title = !c.title.trimmed().isEmpty();

    // The school's line, as it stands when the name fits beside the title and
    // the class line where they stand; wrapped within that room otherwise.
    QVector<PlacedText> school_lines;
    PlacedText school{0, 3 * lh, blanks(print ? 11 : 6) + c.school, points};
    keep_left_of(school, right, surface, family);
    const TextSpan start = text_span(surface, school, family);
    double beside = left;
    QVector<PlacedText> others;
    if (has_title) others << title;
    if (class_line) others << *class_line;
    for (const PlacedText& other : others) {
        const double other_top = other.y;
        const double other_bottom = other_top + line_height(family, other.points);
        if (other_bottom <= school.y || other_top >= bottom) continue;
        const TextSpan span = text_span(surface, other, family);
        if (span.left() < start.right) beside = std::max(beside, span.right + kApart);
    }
    const double room = std::max(start.right - std::min(beside, block_left), 1.0);
    const double height = bottom - school.y;
    if (c.school.trimmed().isEmpty() || (start.width <= room && lh <= height)) {
        school_lines << school;
    } else {
        // Wider than the room only as far as half the frame, and only when the
        // name would otherwise be smaller than readable.
        const double widest = std::max(room, start.right - (left + right) / 2);
        Setting set;
        for (double width = room; !set.fits && width <= widest + 1; width += 600)
            set = set_in_box(c.school.trimmed(), family, int(points), kReadablePoints,
                             std::min(width, widest), height, false);
        if (!set.fits)
            set = set_in_box(c.school.trimmed(), family, int(points), kSmallestPoints, widest,
                             height, true);
        const int step = line_step(family, set.points);
        for (int i = 0; i < set.lines.size(); ++i) {
            school_lines.push_back({distance_for(surface, start.right), school.y + i * step,
                                    set.lines.at(i), set.points});
        }
    }
    for (const PlacedText& line : school_lines)
        block_left = std::min(block_left, text_span(surface, line, family).left());

    // The title and the class line share the room left of the header lines;
    // the title stands above the class line.
    const double zone_left = left;
    const double zone_right = block_left - kApart;
    const double zone = std::max(zone_right - zone_left, 1.0);
    QVector<PlacedText> title_lines;
    if (has_title) {
        const double title_bottom = class_line ? class_line->y - kApartBelow : bottom;
        const TextSpan span = text_span(surface, title, family);
        const int title_lh = line_step(family, kTitlePoints);
        if (span.width <= zone && title_lh <= title_bottom - top) {
            PlacedText line = title;
            double end = std::min(span.right, zone_right);
            end = std::max(end, zone_left + span.width);
            if (end != span.right) line.distance += int(std::ceil(span.right - end));
            line.y = int(std::max(std::ceil(top),
                                  std::min<double>(line.y, std::floor(title_bottom) - title_lh)));
            title_lines << line;
        } else {
            const Setting set = set_in_box(c.title.trimmed(), family, kTitlePoints, kSmallestPoints,
                                           zone, title_bottom - top, true);
            const int step = line_step(family, set.points);
            const int first =
                int(std::max(std::ceil(top),
                             std::min(800.0, std::floor(title_bottom - set.lines.size() * step))));
            const double middle = (zone_left + zone_right) / 2;
            for (int i = 0; i < set.lines.size(); ++i) {
                const double width = advance(set.lines.at(i), family, set.points);
                title_lines.push_back({distance_for(surface, middle + width / 2), first + i * step,
                                       set.lines.at(i), set.points});
            }
        }
    }
    if (class_line) {
        keep_left_of(*class_line, zone_right, surface, family);
        const TextSpan span = text_span(surface, *class_line, family);
        if (span.left() < zone_left) {
            // Narrower than its text: drawn smaller, from the room's right end.
            const QString text = class_line->text.trimmed();
            const Setting set =
                set_in_box(text, family, int(points), kSmallestPoints, zone, lh, true);
            class_line = PlacedText{distance_for(surface, zone_right), class_line->y,
                                    set.lines.value(0), set.points};
        }
    }

    page.texts << kingdom << ministry << school_lines << title_lines;
    if (class_line) page.texts << *class_line;
}

// One size and one base line for every value of the list's rows: the largest
// size up to the page's whose letters, from the highest mark to the lowest tail,
// stay between the rules of a row.
struct RowSetting {
    double points;
    double baseline;  // below the row's rule
};

RowSetting row_setting(const QStringList& texts, const QString& family, double points) {
    const double room = kRowStep - kPen - 2 * kInkInset;
    const auto ink = [&](double size) {
        const QFontMetricsF fm(list_font(family, size));
        double above = 0, below = 0;
        for (const QString& text : texts) {
            const QRectF box = fm.tightBoundingRect(text);
            above = std::max(above, -box.top());
            below = std::max(below, box.bottom());
        }
        return std::pair(above, below);
    };
    double size = points;
    auto [above, below] = ink(size);
    if (above + below > room) {
        size = std::max<double>(kSmallestPoints, floor_points(points * room / (above + below)));
        std::tie(above, below) = ink(size);
        while (above + below > room && size > kSmallestPoints) {
            size = floor_points(size - 0.05);
            std::tie(above, below) = ink(size);
        }
    }
    const double slack = std::max(0.0, room - above - below);
    return {size, kPen / 2.0 + kInkInset + slack / 2 + above};
}

// A value in its cell: right-aligned at `right`, on the row's base line, drawn
// smaller (down to the smallest size, then cut short) when wider than the cell.
PlacedText in_cell(int surface, const QString& family, const QString& text, double right,
                   double left, int row_top, const RowSetting& row) {
    const double room = std::max(right - left, 1.0);
    double size = row.points;
    double width = advance(text, family, size);
    QString shown = text;
    if (width > room) {
        size = std::max<double>(kSmallestPoints, floor_points(size * room / width));
        while ((width = advance(text, family, size)) > room && size > kSmallestPoints)
            size = floor_points(size - 0.05);
        if (width > room)
            shown = QFontMetricsF(list_font(family, size)).elidedText(text, Qt::ElideRight, room);
    }
    const double ascent = QFontMetricsF(list_font(family, size)).ascent();
    return {distance_for(surface, right), int(std::lround(row_top + row.baseline - ascent)), shown,
            size};
}

// A column title in the band: where the page puts it, moved or drawn smaller
// only as far as it takes to stay between the column's lines.
PlacedText in_band(int surface, const QString& family, const PlacedText& placed, double right,
                   double left) {
    const TextSpan span = text_span(surface, placed, family);
    const double room = std::max(right - left, 1.0);
    if (span.width > room) {
        const RowSetting band{placed.points,
                              QFontMetricsF(list_font(family, placed.points)).ascent()};
        return in_cell(surface, family, placed.text.trimmed(), right, left, placed.y, band);
    }
    PlacedText t = placed;
    double end = std::min(span.right, right);
    end = std::max(end, left + span.width);
    if (end != span.right) t.distance += int(std::ceil(span.right - end));
    return t;
}

// Where each column's values may lie: from its own line (or the frame's side)
// to the next column's line, kept clear of both.
struct Cell {
    double right;
    double left;
};

QVector<Cell> cells(const ListPage& page, int n, int frame_right, int pad) {
    QVector<Cell> out;
    for (int k = 0; k < n; ++k) {
        const double right =
            std::min<double>(page.column_origin - page.col_x[k] - pad, frame_right - kInset);
        out.push_back({right, double(page.column_origin - page.col_x[k + 1] + kInset)});
    }
    return out;
}

QStringList all_values(const ListContent& c, const QVector<ListRow>& rows) {
    QStringList texts;
    const int n = column_count(c);
    for (int r = 0; r < rows.size(); ++r) {
        for (int k = 0; k < n; ++k) {
            const QString text = cell_text(c, k, rows.at(r), r + 1);
            if (!text.isEmpty()) texts << text;
        }
    }
    texts.removeDuplicates();
    return texts;
}

QLine head_side(int x) { return QLine(x, kHeadTop, x, kHeadBottom); }
QLine table_side(int x, int bottom) { return QLine(x, kBandTop, x, bottom); }

void add_frame(ListPage& page, int right, int bottom) {
    const int left = kFrameLeft;
    auto& l = page.lines;
    l << QLine(right, kBandTop, left, kBandTop) << QLine(right, bottom, left, bottom)
      << table_side(right, bottom) << table_side(left, bottom);
    l << QLine(right, kHeadTop, left, kHeadTop) << QLine(right, kHeadBottom, left, kHeadBottom)
      << head_side(right) << head_side(left);
    page.table_bottom = bottom;
}

}  // namespace

QVector<QPair<int, int>> print_page_ranges(int entries) {
    QVector<QPair<int, int>> pages;
    int first = 0;
    for (;;) {
        int last = first - 1;
        for (int r = first; r < entries; ++r) {
            last = r;
            if (r > 1 && r % 25 == 0) break;
        }
        pages.push_back({first, last});
        if (last < 0 || last >= entries - 1) return pages;
        first = last + 1;
    }
}

ListPage compose_preview(const ListContent& c, const QVector<ListRow>& rows) {
    const QString& family = c.font_family;
    const int frame_right = kPageWidth - 50;
    ListPage page;
    page.surface_width = kPageWidth;
    page.points = 10;
    page.column_origin = kPageWidth;
    add_head(page, c, false, frame_right);
    page.band = QRect(QPoint(kFrameLeft, kBandTop), QPoint(frame_right, 2500));
    page.band_colour = c.head_colour;

    const int n = column_count(c);
    page.col_x.resize(n + 1);
    int a = 0;
    for (int k = 0; k < n; ++k) {
        page.col_x[k] = a;
        a += preview_step(c.width[k]);
    }
    page.col_x[n] = a;
    const QVector<Cell> cell = cells(page, n, frame_right, kPreviewPad);
    for (int k = 0; k < n; ++k) {
        const QString& caption = c.captions.at(k);
        const PlacedText placed{page.col_x[k] + 80 + caption_pad(c.width[k], int(caption.size())),
                                kBandTop, caption.trimmed(), 10};
        page.texts.push_back(
            in_band(page.surface_width, family, placed, cell[k].right, cell[k].left));
    }

    const RowSetting row_set = row_setting(all_values(c, rows), family, page.points);
    int y = kRowsFirst;
    int serial = 0;
    for (const ListRow& row : rows) {
        ++serial;
        y += kRowStep;
        for (int k = 0; k < n; ++k) {
            const QString text = cell_text(c, k, row, serial);
            if (!text.isEmpty())
                page.texts.push_back(in_cell(page.surface_width, family, text, cell[k].right,
                                             cell[k].left, y, row_set));
        }
        page.lines << QLine(frame_right, y, kFrameLeft, y);
    }
    y += kRowStep;
    add_frame(page, frame_right, y);
    for (int k = 0; k <= n; ++k) {
        const int x = page.column_origin - page.col_x[k];
        if (x > 600) page.lines << table_side(x, y);
    }
    return page;
}

QVector<ListPage> compose_print(const ListContent& c, const QVector<ListRow>& rows, int offset) {
    const QString& family = c.font_family;
    QVector<ListPage> pages;
    const int n = column_count(c);
    const int right = kPageWidth - 540;
    const RowSetting row_set = row_setting(all_values(c, rows), family, 12);
    for (const auto& [first, last] : print_page_ranges(int(rows.size()))) {
        ListPage page;
        page.surface_width = kPrintSurface;
        page.points = 12;
        page.column_origin = kPageWidth + 600;
        add_head(page, c, true, right);
        page.band = QRect(QPoint(kFrameLeft, kBandTop), QPoint(right, 2500));
        page.band_colour = c.head_colour;
        page.col_x.resize(n + 1);
        int a = offset;
        for (int k = 0; k < n; ++k) {
            page.col_x[k] = a;
            a += print_step(c.width[k]);
        }
        page.col_x[n] = a;
        const QVector<Cell> cell = cells(page, n, right, kInset);
        for (int k = 0; k < n; ++k) {
            const QString& caption = c.captions.at(k);
            const PlacedText placed{
                page.col_x[k] - 540 + caption_pad(c.width[k], int(caption.size())), kBandTop,
                caption.trimmed(), 12};
            page.texts.push_back(
                in_band(page.surface_width, family, placed, cell[k].right, cell[k].left));
        }

        int y = kRowsFirst;
        int serial = first;
        for (int r = first; r <= last; ++r) {
            const ListRow& row = rows.at(r);
            if (row) ++serial;
            y += kRowStep;
            for (int k = 0; k < n; ++k) {
                const QString text = cell_text(c, k, row, serial);
                if (!text.isEmpty())
                    page.texts.push_back(in_cell(page.surface_width, family, text, cell[k].right,
                                                 cell[k].left, y, row_set));
            }
            page.lines << QLine(right, y, kFrameLeft, y);
        }
        y += kRowStep;
        add_frame(page, right, y);
        for (int k = 1; k <= n; ++k) {
            page.lines << table_side(page.column_origin - page.col_x[k], y);
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

ListPage widened_to_table(const ListPage& page) {
    if (page.col_x.size() < 2) return page;
    const int end = page.column_origin - page.col_x.back();
    if (end >= kFrameLeft) return page;
    ListPage whole = page;
    whole.band.setLeft(end);
    const int bottom = page.table_bottom;
    for (QLine& line : whole.lines) {
        if (line.y1() == line.y2() && line.x2() == kFrameLeft) line.setP2(QPoint(end, line.y2()));
    }
    // The sides as the frame drew them; a column line that happens to lie there stays.
    if (const auto i = whole.lines.indexOf(head_side(kFrameLeft)); i >= 0)
        whole.lines[i] = head_side(end);
    if (const auto i = whole.lines.indexOf(table_side(kFrameLeft, bottom)); i >= 0)
        whole.lines[i] = table_side(end, bottom);
    // Every column boundary within the table gets its line.
    for (int k = 1; k < page.col_x.size(); ++k) {
        const QLine line = table_side(page.column_origin - page.col_x[k], bottom);
        if (!whole.lines.contains(line)) whole.lines << line;
    }
    return whole;
}

double drawing_left(const ListPage& page, const QString& family) {
    double left = page.band.isNull() ? page.surface_width : page.band.left();
    for (const QLine& line : page.lines)
        left = std::min(left, double(std::min(line.x1(), line.x2())));
    for (const PlacedText& t : page.texts) {
        const TextSpan span = text_span(page.surface_width, t, family);
        left = std::min(left, span.right - span.width);
    }
    return left;
}

QTransform page_to_device(const ListPage& page, const QString& family, double device_width,
                          double natural) {
    // Columns the gauge allows may run past the surface's left edge: the drawing
    // then takes that much more room, with the frame's margin beyond its end.
    const double left = std::min(0.0, drawing_left(page, family) - kFrameLeft);
    const double needed = page.surface_width - left;
    const double scale = std::min(natural, device_width / needed);
    QTransform transform;
    transform.translate(device_width - page.surface_width * scale, 0);
    transform.scale(scale, scale);
    return transform;
}

void paint_list_page(QPainter& p, const ListPage& page, const QString& family) {
    p.save();
    p.setLayoutDirection(Qt::RightToLeft);
    p.fillRect(page.band, page.band_colour);
    p.setPen(QPen(Qt::black, 15));
    for (const QLine& line : page.lines) p.drawLine(line);
    for (const PlacedText& t : page.texts) {
        const QFont font = list_font(family, t.points);
        p.setFont(font);
        const TextSpan span = text_span(page.surface_width, t, family);
        // The text's right end lies on the place; it runs leftwards from there.
        const QRectF box(span.right - 100000, t.y, 100000, QFontMetricsF(font).lineSpacing() * 2);
        p.drawText(box, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextSingleLine,
                   t.text.mid(lead_blanks(t.text)));
    }
    p.restore();
}

void paint_on_device(QPainter& p, const ListPage& page, const QString& family, double device_width,
                     double natural) {
    const ListPage whole = widened_to_table(page);
    p.setTransform(page_to_device(whole, family, device_width, natural));
    paint_list_page(p, whole, family);
}

bool paint_on_printer(QPrinter& printer, const ListPage& page, const QString& family) {
    QPainter p;
    if (!p.begin(&printer)) return false;
    paint_on_device(p, page, family, printer.width(), printer.resolution() / 1440.0);
    return p.end();
}

}  // namespace tawlex::printer_list

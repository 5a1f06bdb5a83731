#include "documents/printer_list/list_drawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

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
// A long school name keeps this far from the title and the class line, and is
// drawn no smaller than this.
constexpr int kApart = 120;
constexpr int kSmallestPoints = 6;

QFont list_font(const QString& family, int points) {
    QFont font(family);
    font.setBold(true);
    font.setItalic(false);
    font.setPixelSize(points * 20);  // painted in twips
    return font;
}

int line_height(const QString& family, int points) {
    return int(QFontMetricsF(list_font(family, points)).lineSpacing());
}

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
};

TextSpan text_span(int surface_width, const PlacedText& t, const QString& family) {
    const QFontMetricsF fm(list_font(family, t.points));
    const int lead = lead_blanks(t.text);
    return {surface_width - t.distance - lead * fm.horizontalAdvance(QLatin1Char(' ')),
            fm.horizontalAdvance(t.text.mid(lead))};
}

// The name broken into lines no wider than `width` at a size.
QStringList wrapped(const QString& name, const QFont& font, double width) {
    QTextLayout layout(name, font);
    QTextOption option(Qt::AlignRight);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << name.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// The school's line: as it stands when the name fits beside the title and the
// class line. A longer name would be drawn over them: it wraps within the room
// on their right, at the largest size whose lines end above the header's frame.
void add_school(ListPage& page, const ListContent& c, int lead, int y,
                const QVector<PlacedText>& others) {
    const QString& family = c.font_family;
    const PlacedText as_it_stands{0, y, blanks(lead) + c.school, page.points};
    const TextSpan start = text_span(page.surface_width, as_it_stands, family);
    double room_left = kFrameLeft + kApart;
    for (const PlacedText& other : others) {
        const double top = other.y, bottom = top + line_height(family, other.points);
        if (bottom <= y || top >= kHeadBottom) continue;
        const TextSpan span = text_span(page.surface_width, other, family);
        if (span.right - span.width < start.right)
            room_left = std::max(room_left, span.right + kApart);
    }
    const double room = start.right - room_left;
    if (start.width <= room || c.school.trimmed().isEmpty()) {
        page.texts.push_back(as_it_stands);
        return;
    }
    const int distance = int(std::lround(page.surface_width - start.right));
    QStringList lines;
    int points = page.points;
    for (; points >= kSmallestPoints; --points) {
        lines = wrapped(c.school.trimmed(), list_font(family, points), std::max(room, 1.0));
        if (y + lines.size() * line_height(family, points) <= kHeadBottom) break;
    }
    points = std::max(points, kSmallestPoints);
    for (int i = 0; i < lines.size(); ++i)
        page.texts.push_back({distance, y + i * line_height(family, points), lines.at(i), points});
}

// Header lines, title and class line, as the preview or the print places them.
void add_head(ListPage& page, const ListContent& c, bool print) {
    const int points = page.points;
    const int lh = line_height(c.font_family, points);
    page.texts.push_back({0, lh, blanks(print ? 12 : 7) + kKingdom + blanks(5), points});
    page.texts.push_back({0, 2 * lh, blanks(print ? 13 : 8) + kMinistry + blanks(6), points});
    QVector<PlacedText> below{{(kPageWidth - 200 * int(c.title.size())) / 2, 800, c.title, 24}};
    if (c.students) {
        const QString tail = kClassLine + QLatin1Char(' ') + c.grade.trimmed() + QLatin1Char('/') +
                             c.fasel.trimmed();
        if (print)
            below.push_back({6516, 1400, tail, points});
        else
            below.push_back({6516, 1450, blanks(10) + tail, points});
    }
    add_school(page, c, print ? 11 : 6, 3 * lh, below);
    page.texts << below;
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
    ListPage page;
    page.surface_width = kPageWidth;
    page.points = 10;
    page.column_origin = kPageWidth;
    add_head(page, c, false);
    page.band = QRect(QPoint(kFrameLeft, kBandTop), QPoint(kPageWidth - 50, 2500));
    page.band_colour = c.head_colour;

    const int n = column_count(c);
    page.col_x.resize(n + 1);
    int a = 0;
    for (int k = 0; k < n; ++k) {
        const QString& caption = c.captions.at(k);
        page.texts.push_back({a + 80 + caption_pad(c.width[k], int(caption.size())), kBandTop,
                              caption.trimmed(), 10});
        page.col_x[k] = a;
        a += preview_step(c.width[k]);
    }
    page.col_x[n] = a;

    int y = kRowsFirst;
    int serial = 0;
    for (const ListRow& row : rows) {
        ++serial;
        y += kRowStep;
        for (int k = 0; k < n; ++k) {
            const QString text = cell_text(c, k, row, serial);
            if (!text.isEmpty()) page.texts.push_back({page.col_x[k] + 80, y, text, 10});
        }
        page.lines << QLine(kPageWidth - 50, y, kFrameLeft, y);
    }
    y += kRowStep;
    add_frame(page, kPageWidth - 50, y);
    for (int k = 0; k <= n; ++k) {
        const int x = page.column_origin - page.col_x[k];
        if (x > 600) page.lines << table_side(x, y);
    }
    return page;
}

QVector<ListPage> compose_print(const ListContent& c, const QVector<ListRow>& rows, int offset) {
    QVector<ListPage> pages;
    const int n = column_count(c);
    const int right = kPageWidth - 540;
    for (const auto& [first, last] : print_page_ranges(int(rows.size()))) {
        ListPage page;
        page.surface_width = kPrintSurface;
        page.points = 12;
        page.column_origin = kPageWidth + 600;
        add_head(page, c, true);
        page.band = QRect(QPoint(kFrameLeft, kBandTop), QPoint(right, 2500));
        page.band_colour = c.head_colour;
        page.col_x.resize(n + 1);
        int a = offset;
        for (int k = 0; k < n; ++k) {
            const QString& caption = c.captions.at(k);
            page.texts.push_back({a - 540 + caption_pad(c.width[k], int(caption.size())), kBandTop,
                                  caption.trimmed(), 12});
            page.col_x[k] = a;
            a += print_step(c.width[k]);
        }
        page.col_x[n] = a;

        int y = kRowsFirst;
        int serial = first;
        for (int r = first; r <= last; ++r) {
            const ListRow& row = rows.at(r);
            if (row) ++serial;
            y += kRowStep;
            for (int k = 0; k < n; ++k) {
                const QString text = cell_text(c, k, row, serial);
                if (!text.isEmpty()) page.texts.push_back({page.col_x[k] - 560, y, text, 12});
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

#include "platform/report/report_layout.h"
#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/fonts.h"
#include "platform/report/report_picture.h"

#include <QDate>
#include <QFont>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QTextOption>
#include <algorithm>
#include <map>

namespace tawlex::report {

namespace {

// Stands for the page count until the last page is known.
const QChar kPageCountMark(0xE000);
const double kPadding = 1.5 * kTwipsPerMm;  // text inside a table cell
const double kLineWidth = 10;               // half a point
const double kFitSlack = 0.01;              // twips
const double kFrameInset = 1.5 * kTwipsPerMm;  // a band's content inside its frame
const double kLogoHeight = 18 * kTwipsPerMm;   // the ministry header's logo
const double kLogoGap = 1 * kTwipsPerMm;
const double kTwipsPerPoint = 20;

QFont make_font(const QString& family, double size, bool bold) {
    QFont f(family);
    // Pixel size in twips: the painter scales twips to the device, so the
    // same font measures and paints alike on screen, image and printer.
    f.setPixelSize(std::max(1, qRound(size * 20)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

Qt::Alignment flags_of(Align a) {
    switch (a) {
        case Align::Left:
            return Qt::AlignLeft | Qt::AlignAbsolute;
        case Align::Center:
            return Qt::AlignHCenter;
        case Align::Right:
            break;
    }
    return Qt::AlignRight | Qt::AlignAbsolute;
}

class Fonts {
public:
    explicit Fonts(QString family) : m_family(std::move(family)) {}
    const QFontMetricsF& metrics(double size, bool bold) {
        const auto key = std::make_pair(size, bold);
        auto it = m_metrics.find(key);
        if (it == m_metrics.end())
            it = m_metrics.emplace(key, QFontMetricsF(make_font(m_family, size, bold))).first;
        return it->second;
    }
    // Height of a text wrapped into width (at least one line).
    double height(const QString& text, double size, bool bold, double width) {
        const auto& fm = metrics(size, bold);
        if (text.isEmpty()) return fm.height();
        const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e9),
                                         Qt::TextWordWrap | Qt::AlignRight, text);
        return std::max(fm.height(), r.height());
    }

    // Whether a text needs more than one line in width.
    bool wraps(const QString& text, double size, bool bold, double width) {
        return metrics(size, bold).horizontalAdvance(text) > width;
    }

private:
    QString m_family;
    std::map<std::pair<double, bool>, QFontMetricsF> m_metrics;
};

struct Context {
    int row = -1;  // the data row fields read; -1 = none
    int running = 0;
    int group_count = 0;
};

class Layouter {
public:
    Layouter(const ReportDefinition& def, const ReportData& data, const LayoutOptions& options)
        : m_def(def),
          m_data(data),
          m_fonts(options.font_family.isEmpty() ? report_font_family() : options.font_family) {
        m_today = options.today_text ? options.today_text()
                                     : QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
        QSizeF paper = QPageSize(def.page_size).size(QPageSize::Millimeter);
        if (def.orientation == QPageLayout::Landscape) paper.transpose();
        m_out.title = def.title;
        m_out.font_family =
            options.font_family.isEmpty() ? report_font_family() : options.font_family;
        m_out.page_size = def.page_size;
        m_out.orientation = def.orientation;
        m_out.paper = paper * kTwipsPerMm;
        m_left = def.margins.left() * kTwipsPerMm;
        m_right = m_out.paper.width() - def.margins.right() * kTwipsPerMm;
        m_top = def.margins.top() * kTwipsPerMm;
        m_bottom = m_out.paper.height() - def.margins.bottom() * kTwipsPerMm;
        for (const auto& g : def.groups) m_group_columns.push_back(data.column(g.field));
        for (const auto& c : def.detail.columns) m_column_total += c.width;
        count_groups();
    }

    RenderedReport run() {
        const int n = m_data.row_count();
        const int levels = int(m_def.groups.size());
        start_page(n > 0 ? 0 : -1);
        for (int r = 0; r < n; ++r) {
            const int change = first_change(r);
            if (r > 0) {
                for (int i = levels - 1; i >= change; --i) group_footer(i, r - 1);
            }
            // One new page for all the groups starting here, before their headers.
            bool new_page = false;
            for (int i = change; i < levels; ++i)
                new_page = new_page || m_def.groups[size_t(i)].new_page;
            if (new_page && m_body_started) {
                finish_page();
                start_page(r);
            }
            if (change < levels) {
                // The headers go on together with the heading and the first row
                // (and the footers that row closes), never alone at a page's foot.
                const QStringList texts = row_texts(r);
                double first = prints(texts, true) ? heading_height() + row_height(r, &texts) : 0;
                for (int i = change; i < levels; ++i)
                    first += band_height(m_def.groups[size_t(i)].header, context(r, i));
                keep_together(first + closing_footers_height(r), first, r);
            }
            for (int i = change; i < levels; ++i) group_header(i, r);
            if (change < levels) m_running = 0;
            ++m_running;
            detail_row(r, change < levels);
        }
        if (n > 0) {
            for (int i = levels - 1; i >= 0; --i) group_footer(i, n - 1);
        }
        Context ctx = context(n - 1);
        place_band_flowing(m_def.report_footer, ctx);
        finish_page();
        read_pictures();

        const QString count = QString::number(m_out.pages.size());
        for (auto& page : m_out.pages) {
            for (auto& item : page.items) {
                if (item.kind == PageItem::Kind::Text) item.text.replace(kPageCountMark, count);
            }
        }
        return std::move(m_out);
    }

private:
    // For each group level and row, how many rows its group has.
    void count_groups() {
        const int n = m_data.row_count();
        const int levels = int(m_def.groups.size());
        m_group_counts.assign(size_t(levels), std::vector<int>(size_t(n), 0));
        for (int level = 0; level < levels; ++level) {
            int start = 0;
            for (int r = 1; r <= n; ++r) {
                // A group ends where its value or an outer one changes, and after the last row.
                if (r < n && first_change(r) > level) continue;
                for (int k = start; k < r; ++k)
                    m_group_counts[size_t(level)][size_t(k)] = r - start;
                start = r;
            }
        }
    }

    // The outermost group level whose value changes at this row: 0 at the
    // first row, the number of levels when the row stays in its groups.
    int first_change(int row) const {
        const int levels = int(m_def.groups.size());
        if (row == 0) return 0;
        for (int i = 0; i < levels; ++i) {
            if (m_data.text(row, m_group_columns[i]) != m_data.text(row - 1, m_group_columns[i]))
                return i;
        }
        return levels;
    }

    // The footers printed right after this row: those of the groups it ends.
    double closing_footers_height(int row) {
        const int levels = int(m_def.groups.size());
        const int from = row + 1 < m_data.row_count() ? first_change(row + 1) : 0;
        double h = 0;
        for (int i = from; i < levels; ++i)
            h += band_height(m_def.groups[size_t(i)].footer, context(row, i));
        return h;
    }

    Context context(int row, int level = -1) const {
        Context c;
        c.row = row;
        c.running = m_running;
        if (row < 0) return c;
        if (level < 0) level = int(m_def.groups.size()) - 1;
        c.group_count = level < 0 ? m_data.row_count() : m_group_counts[size_t(level)][size_t(row)];
        return c;
    }

    QString resolve(const TextTemplate& t, const Context& ctx) const {
        return fill_template(t, [&](const TextTemplate::Part& p) -> QString {
            if (p.kind == TextTemplate::Part::Kind::Field)
                return field_text(ctx, m_data.column(p.field));
            switch (p.special) {
                case Special::PageNumber:
                    return QString::number(m_out.pages.size());
                case Special::PageCount:
                    return QString(kPageCountMark);
                case Special::RunningNumber:
                    return QString::number(ctx.running);
                case Special::GroupCount:
                    return QString::number(ctx.group_count);
                case Special::Today:
                    return m_today;
            }
            return {};
        });
    }

    // Single-row tables read the same with or without a data row.
    QString field_text(const Context& ctx, int column) const {
        if (column < 0) return {};
        if (column >= m_data.m_row_width) return m_data.text(0, column);
        return ctx.row >= 0 ? m_data.text(ctx.row, column) : QString();
    }

    static QStringList ministry_lines() {
        return {QStringLiteral("المملكة العربية السعودية"),
                QStringLiteral(" وزارة التربية والتعليم ")};
    }

    // Lays one element out in [x, x + width] at y; returns its height. With
    // draw false, only measures.
    double element(const Element& e, double x, double width, double y, const Context& ctx,
                   bool draw) {
        switch (e.kind) {
            case Element::Kind::Space:
                return e.height * kTwipsPerMm;
            case Element::Kind::Text: {
                const QString text = resolve(e.text, ctx);
                const double h = m_fonts.height(text, e.style.size, e.style.bold, width);
                if (draw) text_item(QRectF(x, y, width, h), text, e.style);
                return h;
            }
            case Element::Kind::MinistryHeader: {
                QStringList lines = ministry_lines();
                lines << field_text(
                    ctx, m_data.column({QStringLiteral("تنسيق"), QStringLiteral("اسم المدرسة")}));
                double total = e.logo ? ministry_logo(e, x, width, y, draw) : 0;
                for (const auto& line : lines) {
                    const double h = m_fonts.height(line, e.style.size, e.style.bold, width);
                    if (draw) text_item(QRectF(x, y + total, width, h), line, e.style);
                    total += h;
                }
                return total;
            }
            case Element::Kind::Row: {
                double weights = 0;
                for (const auto& c : e.cells) weights += c.width;
                double right = x + width, tallest = 0;
                std::vector<std::pair<double, double>> spans;
                for (const auto& c : e.cells) {
                    const double w = width * c.width / weights;
                    spans.emplace_back(right - w, w);
                    tallest = std::max(tallest, element(c, right - w, w, y, ctx, false));
                    right -= w;
                }
                if (draw) {
                    for (size_t i = 0; i < e.cells.size(); ++i) {
                        m_source.cell = std::int16_t(i);
                        row_cell(e.cells[i], spans[i].first, spans[i].second, y, tallest, ctx);
                    }
                    m_source.cell = -1;
                }
                return tallest;
            }
            case Element::Kind::Picture:
                return picture(e.file, e.height * kTwipsPerMm, e.style.align, x, width, y, draw);
            case Element::Kind::Line: {
                const double h = e.thickness * kTwipsPerPoint;
                if (draw) line_item(e, x, width, y);
                return h;
            }
            case Element::Kind::Box: {
                // Without a height it frames its band (or its row's cell) and takes no room.
                const double h = e.height * kTwipsPerMm;
                if (draw && h > 0) frame_item(QRectF(x, y, width, h), e.thickness);
                return h;
            }
        }
        return 0;
    }

    // A cell of a row once the row's height is known: a line stands at the foot of
    // the row, beside the text it is signed under; a frame takes the row's height.
    void row_cell(const Element& c, double x, double width, double y, double row_height,
                  const Context& ctx) {
        if (c.kind == Element::Kind::Line) {
            line_item(c, x, width, y + row_height - c.thickness * kTwipsPerPoint);
        } else if (c.kind == Element::Kind::Box && c.height <= 0) {
            frame_item(QRectF(x, y, width, row_height), c.thickness);
        } else {
            element(c, x, width, y, ctx, true);
        }
    }

    void line_item(const Element& e, double x, double width, double y) {
        const double length = e.length > 0 ? std::min(width, e.length * kTwipsPerMm) : width;
        PageItem item;
        item.kind = PageItem::Kind::Line;
        item.rect = QRectF(aligned_left(e.style.align, x, width, length), y, length,
                           e.thickness * kTwipsPerPoint);
        item.source = m_source;
        m_page->items.push_back(std::move(item));
    }

    void frame_item(const QRectF& rect, double thickness) {
        PageItem item;
        item.kind = PageItem::Kind::Box;
        item.rect = rect;
        item.border = true;
        item.line_width = float(thickness * kTwipsPerPoint);
        item.source = m_source;
        m_page->items.push_back(std::move(item));
    }

    static double aligned_left(Align align, double x, double width, double w) {
        switch (align) {
            case Align::Left:
                return x;
            case Align::Center:
                return x + (width - w) / 2;
            case Align::Right:
                break;
        }
        return x + width - w;
    }

    // A picture of the data folder height twips tall, as wide as its proportions
    // make it; narrowed to the width it has, still in proportion. A file that is
    // missing or unreadable keeps its place empty and is said once in the warnings.
    double picture(const QString& file, double height, Align align, double x, double width,
                   double y, bool draw) {
        const int index = picture_index(file);
        double ratio = 1;  // an unreadable picture keeps a square place
        if (index >= 0) {
            const QSize size = m_picture_files[size_t(index)].file.size();
            ratio = double(size.width()) / std::max(1, size.height());
        }
        double w = height * ratio, h = height;
        if (w > width) {
            w = std::max(1.0, width);
            h = index < 0 ? h : w / ratio;
        }
        if (draw) {
            PageItem item;
            item.kind = PageItem::Kind::Picture;
            item.rect = QRectF(aligned_left(align, x, width, w), y, w, h);
            item.picture = index;
            item.source = m_source;
            m_page->items.push_back(std::move(item));
            if (index >= 0) {
                QSizeF& most = m_picture_files[size_t(index)].printed;
                most = most.expandedTo(QSizeF(w, h));
            }
        }
        return h;
    }

    double ministry_logo(const Element& e, double x, double width, double y, bool draw) {
        const QString logo = QFileInfo(data_folder::logo_file()).fileName();
        return picture(logo, kLogoHeight, e.style.align, x, width, y, draw) + kLogoGap;
    }

    // The picture's place in the report's pictures, looked at once; -1 when it cannot
    // be read. Its proportions are known at once; it is decoded when the pages are
    // laid out, at the largest size it prints at (read_pictures()).
    int picture_index(const QString& file) {
        auto it = m_pictures.find(file);
        if (it != m_pictures.end()) return it->second;
        const QString path = data_folder::path(file);
        int index = -1;
        if (!QFileInfo(path).isFile()) {
            m_out.warnings << QStringLiteral(
                                  "صورة التقرير غير موجودة: %1\nيطبع باقي التقرير بدونها.")
                                  .arg(isolate(path));
        } else if (PictureFile found(path); !found.usable()) {
            m_out.warnings << unreadable(path, found.problem());
        } else {
            index = int(m_picture_files.size());
            m_picture_files.push_back({path, std::move(found), QSizeF()});
        }
        return m_pictures.emplace(file, index).first->second;
    }

    static QString unreadable(const QString& path, const PictureProblem& problem) {
        return picture_message(QStringLiteral("تعذرت قراءة صورة التقرير"), path, problem,
                               QStringLiteral("يطبع باقي التقرير بدونها."));
    }

    // Decodes the pictures the pages show, each at the largest size it prints at; one
    // that does not decode leaves its places empty and is said in the warnings.
    void read_pictures() {
        std::vector<int> place(m_picture_files.size(), -1);
        for (size_t i = 0; i < m_picture_files.size(); ++i) {
            auto& p = m_picture_files[i];
            if (p.printed.isEmpty()) continue;  // on no page
            QImage image = p.file.read(print_pixels(p.printed));
            if (image.isNull()) {
                m_out.warnings << unreadable(p.path, p.file.problem());
                continue;
            }
            place[i] = int(m_out.pictures.size());
            m_out.pictures.push_back(std::move(image));
        }
        for (auto& page : m_out.pages) {
            for (auto& item : page.items) {
                if (item.kind == PageItem::Kind::Picture && item.picture >= 0)
                    item.picture = place[size_t(item.picture)];
            }
        }
    }

    // Which band of the report a band is, by its place in the definition.
    ItemSource band_source(const Band& band) const {
        using B = ItemSource::Band;
        const std::pair<const Band*, B> fixed[] = {{&m_def.report_header, B::ReportHeader},
                                                   {&m_def.page_header, B::PageHeader},
                                                   {&m_def.page_footer, B::PageFooter},
                                                   {&m_def.report_footer, B::ReportFooter}};
        for (const auto& [b, kind] : fixed) {
            if (b == &band) return {kind};
        }
        for (size_t g = 0; g < m_def.groups.size(); ++g) {
            if (&m_def.groups[g].header == &band) return {B::GroupHeader, std::int16_t(g)};
            if (&m_def.groups[g].footer == &band) return {B::GroupFooter, std::int16_t(g)};
        }
        return {};
    }

    static bool framed(const Band& band) {
        return std::any_of(band.begin(), band.end(), [](const Element& e) {
            return e.kind == Element::Kind::Box && e.height <= 0;
        });
    }

    // Lays a band out from y down across the printable width; returns its height.
    // A box without a height frames the band, its content a little inside.
    double band_block(const Band& band, double y, const Context& ctx, bool draw) {
        if (band.empty()) return 0;
        const double inset = framed(band) ? kFrameInset : 0;
        const double x = m_left + inset, width = m_right - m_left - 2 * inset;
        const ItemSource source = draw ? band_source(band) : ItemSource{};
        double h = inset;
        for (size_t i = 0; i < band.size(); ++i) {
            m_source = source;
            m_source.index = std::int16_t(i);
            h += element(band[i], x, width, y + h, ctx, draw);
        }
        h += inset;
        m_source = {};
        if (draw) {
            const QRectF area(m_left, y, m_right - m_left, h);
            for (size_t i = 0; i < band.size(); ++i) {
                if (band[i].kind != Element::Kind::Box || band[i].height > 0) continue;
                m_source = source;
                m_source.index = std::int16_t(i);
                frame_item(area, band[i].thickness);
            }
            m_source = {};
            m_page->bands.push_back({area, source});
        }
        return h;
    }

    double band_height(const Band& band, const Context& ctx) {
        return band_block(band, 0, ctx, false);
    }

    void place_band(const Band& band, const Context& ctx) {
        m_y += band_block(band, m_y, ctx, true);
    }

    // A band of the body where the page has got to.
    void place_in_body(const Band& band, const Context& ctx) {
        if (band.empty()) return;
        const double top = m_y;
        place_band(band, ctx);
        say_if_past_foot(band, top, m_y - top, foot(), cut_at_foot());
        m_body_started = true;
    }

    // A band in the body: on the next page when it does not fit.
    void place_band_flowing(const Band& band, const Context& ctx) {
        if (band.empty()) return;
        ensure_room(band_height(band, ctx), ctx.row);
        place_in_body(band, ctx);
    }

    // The report header and the page header: where the page puts them, not moved on.
    void place_page_band(const Band& band, const Context& ctx) {
        const double top = m_y;
        place_band(band, ctx);
        say_if_past_foot(band, top, m_y - top, foot(), cut_at_foot());
    }

    static QString band_name(const ItemSource& source) {
        using B = ItemSource::Band;
        const QString group = isolate(QString::number(source.group + 1));
        switch (source.band) {
            case B::ReportHeader:
                return QStringLiteral("رأس التقرير");
            case B::PageHeader:
                return QStringLiteral("رأس الصفحة");
            case B::GroupHeader:
                return QStringLiteral("رأس المجموعة %1").arg(group);
            case B::GroupFooter:
                return QStringLiteral("تذييل المجموعة %1").arg(group);
            case B::PageFooter:
                return QStringLiteral("تذييل الصفحة");
            case B::ReportFooter:
                return QStringLiteral("تذييل التقرير");
            case B::Detail:
            case B::None:
                break;
        }
        return {};
    }

    // A band placed at top that reaches past limit runs out of the room the page
    // leaves it: said once per band, with the height it needs, the room it has and
    // what becomes of the rest (cut off above the page footer, or printed past the
    // margin towards the paper's edge).
    void say_if_past_foot(const Band& band, double top, double height, double limit, bool cut) {
        if (band.empty() || top + height <= limit + kFitSlack) return;
        const ItemSource source = band_source(band);
        if (std::find(m_past_foot.begin(), m_past_foot.end(), source) != m_past_foot.end()) return;
        m_past_foot.push_back(source);
        const auto mm = [](double twips) {
            return isolate(QString::number(std::max(0.0, twips) / kTwipsPerMm, 'f', 0));
        };
        const QString rest = cut ? QStringLiteral("فيقطع عند تذييل الصفحة ولا يطبع ما زاد منه.")
                                 : QStringLiteral("فيطبع ما زاد منه خارج حدود الطباعة.");
        m_out.warnings << QStringLiteral(
                              "لا يتسع %1 في الصفحة %2: ارتفاعه %3 مم والمتاح له %4 مم، %5\nقصّر "
                              "عناصره أو غيّر مقاس الورق أو اتجاهه.")
                              .arg(band_name(source), isolate(QString::number(m_out.pages.size())),
                                   mm(height), mm(limit - top), rest);
    }

    void text_item(const QRectF& rect, const QString& text, const TextStyle& style) {
        PageItem item;
        item.rect = rect;
        item.text = text;
        item.size = style.size;
        item.bold = style.bold;
        item.align = style.align;
        item.source = m_source;
        m_page->items.push_back(std::move(item));
    }

    void box_item(const QRectF& rect, bool border, const QColor& fill) {
        PageItem item;
        item.kind = PageItem::Kind::Box;
        item.rect = rect;
        item.border = border;
        item.fill = fill;
        item.source = m_source;
        m_page->items.push_back(std::move(item));
    }

    void start_page(int row) {
        m_out.pages.emplace_back();
        m_page = &m_out.pages.back();
        m_y = m_top;
        m_body_started = false;
        m_heading_needed = true;
        m_last_row_on_page = row;
        m_footer_height = band_height(m_def.page_footer, context(row));
        say_if_past_foot(m_def.page_footer, m_top, m_footer_height, m_bottom, false);
        if (m_out.pages.size() == 1 && !m_def.report_header.empty()) {
            // The report header may take the first page whole; the page header joins
            // it there only with the body's first lines under it (ensure_room()).
            place_page_band(m_def.report_header, context(row));
            m_page_header_due = true;
            return;
        }
        place_page_band(m_def.page_header, context(row));
        m_body_top = m_y;
    }

    void finish_page() {
        // A first page without body: its page header, when the report header leaves room.
        if (m_page_header_due && fits(band_height(m_def.page_header, context(m_last_row_on_page))))
            place_page_band(m_def.page_header, context(m_last_row_on_page));
        m_page_header_due = false;
        if (cut_at_foot() && m_y > foot() + kFitSlack) cut_page(foot());
        m_y = foot();
        place_band(m_def.page_footer, context(m_last_row_on_page));
    }

    // Where the body's room ends on this page.
    double foot() const { return m_bottom - m_footer_height; }
    // Whether what runs past the foot is cut off there, not printed over the page footer.
    bool cut_at_foot() const { return !m_def.page_footer.empty(); }

    // Takes off what ran past the foot: boxes and lines end there, texts and bands
    // that reach below it go; a picture is cut where the page is painted.
    void cut_page(double at) {
        auto& items = m_page->items;
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const PageItem& item) {
                                       return item.rect.top() >= at - kFitSlack ||
                                              (item.kind == PageItem::Kind::Text &&
                                               item.rect.bottom() > at + kFitSlack);
                                   }),
                    items.end());
        for (auto& item : items) {
            if (item.rect.bottom() <= at) continue;
            if (item.kind == PageItem::Kind::Box) {
                // The frame's line keeps inside the body.
                const double pen =
                    item.border ? (item.line_width > 0 ? item.line_width : kLineWidth) : 0;
                item.rect.setBottom(at - pen / 2);
            } else if (item.kind == PageItem::Kind::Line) {
                item.rect.setBottom(at);
            }
        }
        auto& bands = m_page->bands;
        bands.erase(
            std::remove_if(bands.begin(), bands.end(),
                           [&](const BandArea& b) { return b.rect.top() >= at - kFitSlack; }),
            bands.end());
        for (auto& b : bands) b.rect.setBottom(std::min(b.rect.bottom(), at));
        m_page->foot = at;
    }

    bool fits(double height) const {
        // The slack lets a block measured as one sum fit again when its parts
        // are placed one by one.
        return m_y + height <= foot() + kFitSlack;
    }

    bool fits_on_a_new_page(double height, int row) {
        const double top = m_top + band_height(m_def.page_header, context(row));
        return top + height <= m_bottom - band_height(m_def.page_footer, context(row)) + kFitSlack;
    }

    // A block that does not fit goes on the next page, the page header on top of it.
    // A block taller than a new page's room starts a page of its own and runs past
    // its foot (said in the warnings): nothing is gained by a break on a page whose
    // body is still empty.
    void ensure_room(double height, int row) {
        if (m_page_header_due) {
            m_page_header_due = false;
            if (fits(band_height(m_def.page_header, context(row)) + height)) {
                place_page_band(m_def.page_header, context(row));
                m_body_top = m_y;
                return;
            }
        } else if (fits(height) || m_y <= m_body_top + kFitSlack) {
            return;
        }
        finish_page();
        start_page(row);
    }

    // Room for a whole block kept together; when even a new page cannot hold it,
    // for the part of it that must not be parted.
    void keep_together(double whole, double least, int row) {
        if (!m_page_header_due && fits(whole)) return;
        ensure_room(fits_on_a_new_page(whole, row) ? whole : least, row);
    }

    // Room for it was made with the first row of its group (run()).
    void group_header(int level, int row) {
        place_in_body(m_def.groups[size_t(level)].header, context(row, level));
        m_heading_needed = true;
    }

    void group_footer(int level, int row) {
        place_band_flowing(m_def.groups[size_t(level)].footer, context(row, level));
    }

    QVector<double> column_widths() const {
        QVector<double> w;
        for (const auto& c : m_def.detail.columns)
            w << (m_right - m_left) * c.width / m_column_total;
        return w;
    }

    // A table line keeps the report's row height unless a text needs more
    // than one line; Arabic fonts' line spacing is generous, so one line of
    // text is given the row height as it is.
    double cell_height(const QString& text, double size, bool bold, double width) {
        if (text.isEmpty() || !m_fonts.wraps(text, size, bold, width)) return 0;
        return m_fonts.height(text, size, bold, width) + kPadding;
    }

    double heading_height() {
        const auto& d = m_def.detail;
        const auto widths = column_widths();
        double h = d.row_height * kTwipsPerMm;
        for (size_t i = 0; i < d.columns.size(); ++i) {
            h = std::max(h, cell_height(d.columns[i].heading, d.heading_size, d.heading_bold,
                                        widths[int(i)] - 2 * kPadding));
        }
        return h;
    }

    QStringList row_texts(int row) {
        QStringList texts;
        const Context ctx = context(row);
        for (const auto& c : m_def.detail.columns) texts << resolve(c.value, ctx);
        return texts;
    }

    double row_height(int row, const QStringList* texts = nullptr) {
        const auto& d = m_def.detail;
        QStringList own;
        if (!texts) {
            own = row_texts(row);
            texts = &own;
        }
        const auto widths = column_widths();
        double h = d.row_height * kTwipsPerMm;
        for (int i = 0; i < texts->size(); ++i)
            h = std::max(h, cell_height((*texts)[i], d.font_size, false, widths[i] - 2 * kPadding));
        return h;
    }

    // One table line, cells from the right edge leftwards.
    void table_line(const QStringList& texts, double height, double size, bool bold,
                    const QColor& fill, bool heading) {
        const auto& d = m_def.detail;
        const auto widths = column_widths();
        double right = m_right;
        for (size_t i = 0; i < d.columns.size(); ++i) {
            m_source = {ItemSource::Band::Detail, -1, std::int16_t(i)};
            const QRectF cell(right - widths[int(i)], m_y, widths[int(i)], height);
            if (d.borders || fill.isValid()) box_item(cell, d.borders, fill);
            TextStyle style;
            style.size = size;
            style.bold = bold;
            style.align = heading ? Align::Center : d.columns[i].align;
            text_item(cell.adjusted(kPadding, 0, -kPadding, 0), texts[int(i)], style);
            right -= widths[int(i)];
        }
        m_source = {};
        m_y += height;
    }

    // A line of the table that prints nothing (no borders, no text), as in a letter
    // whose bands say everything, never takes a page of its own.
    bool prints(const QStringList& texts, bool with_heading) const {
        const auto& d = m_def.detail;
        if (d.borders) return true;
        const auto any = [](const QStringList& l) {
            return std::any_of(l.begin(), l.end(), [](const QString& t) { return !t.isEmpty(); });
        };
        if (any(texts)) return true;
        if (!with_heading) return false;
        QStringList headings;
        for (const auto& c : d.columns) headings << c.heading;
        return d.heading_fill.isValid() || any(headings);
    }

    // first: the first row of its groups, room for it made with their headers (run()).
    void detail_row(int row, bool first) {
        const auto& d = m_def.detail;
        const QStringList texts = row_texts(row);
        const double h = row_height(row, &texts);
        const double line = h + (m_heading_needed ? heading_height() : 0);
        if (!prints(texts, m_heading_needed)) {
            if (m_page_header_due) ensure_room(0, row);
        } else if (first) {
            // Not parted from its headers unless they took the page.
            ensure_room(line, row);
        } else {
            // The last row of a group goes on with its footers when they do not fit after it.
            keep_together(line + closing_footers_height(row), line, row);
        }
        if (m_heading_needed) {
            QStringList headings;
            for (const auto& c : d.columns) headings << c.heading;
            table_line(headings, heading_height(), d.heading_size, d.heading_bold, d.heading_fill,
                       true);
            m_heading_needed = false;
        }
        table_line(texts, h, d.font_size, false, QColor(), false);
        m_body_started = true;
        m_last_row_on_page = row;
    }

    const ReportDefinition& m_def;
    const ReportData& m_data;
    RenderedReport m_out;
    RenderedPage* m_page = nullptr;
    Fonts m_fonts;
    QString m_today;
    double m_left = 0, m_right = 0, m_top = 0, m_bottom = 0, m_y = 0, m_footer_height = 0;
    double m_body_top = 0;  // where this page's body started, below its page header
    double m_column_total = 0;
    std::vector<int> m_group_columns;
    std::vector<std::vector<int>> m_group_counts;
    int m_running = 0;
    ItemSource m_source;  // of the items being placed
    struct PictureUse {
        QString path;
        PictureFile file;
        QSizeF printed;  // twips: the largest it prints at
    };
    std::vector<ItemSource> m_past_foot;  // bands said to reach past a page's foot
    std::map<QString, int> m_pictures;    // file -> index into m_picture_files
    std::vector<PictureUse> m_picture_files;
    int m_last_row_on_page = -1;
    bool m_body_started = false;
    bool m_page_header_due = false;  // the first page's, after the report header
    bool m_heading_needed = true;
};

}  // namespace

QString report_font_family() { return QString::fromLatin1(kArabicFontFamily); }

Result<RenderedReport> layout_report(const ReportDefinition& report, const ReportData& data,
                                     const LayoutOptions& options) {
    if (report.detail.columns.empty())
        return Result<RenderedReport>::fail(QStringLiteral("التقرير بلا أعمدة"));
    Layouter layouter(report, data, options);
    return layouter.run();
}

namespace {

// Pictures and lines of a band; false for boxes and texts.
bool paint_graphic(QPainter& painter, const RenderedReport& report, const PageItem& item) {
    switch (item.kind) {
        case PageItem::Kind::Picture:
            if (item.picture >= 0 && item.picture < int(report.pictures.size())) {
                painter.save();
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(item.rect, report.pictures[size_t(item.picture)]);
                painter.restore();
            }
            return true;
        case PageItem::Kind::Line:
            painter.fillRect(item.rect, Qt::black);
            return true;
        case PageItem::Kind::Box:
        case PageItem::Kind::Text:
            break;
    }
    return false;
}

}  // namespace

void paint_page(QPainter& painter, const RenderedReport& report, int page) {
    if (page < 0 || page >= int(report.pages.size())) return;
    std::map<std::pair<double, bool>, QFont> fonts;
    const RenderedPage& shown = report.pages[size_t(page)];
    for (const auto& item : shown.items) {
        // A picture that ran past the body's foot ends there.
        if (shown.foot > 0 && item.kind == PageItem::Kind::Picture &&
            item.source.band != ItemSource::Band::PageFooter && item.rect.bottom() > shown.foot) {
            painter.save();
            painter.setClipRect(QRectF(0, 0, report.paper.width(), shown.foot), Qt::IntersectClip);
            paint_graphic(painter, report, item);
            painter.restore();
            continue;
        }
        if (paint_graphic(painter, report, item)) continue;
        if (item.kind == PageItem::Kind::Box) {
            if (item.fill.isValid()) painter.fillRect(item.rect, item.fill);
            if (item.border) {
                painter.setPen(QPen(Qt::black, item.line_width > 0 ? item.line_width : kLineWidth));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(item.rect);
            }
            continue;
        }
        if (item.text.isEmpty()) continue;
        auto key = std::make_pair(item.size, item.bold);
        auto it = fonts.find(key);
        if (it == fonts.end())
            it = fonts.emplace(key, make_font(report.font_family, item.size, item.bold)).first;
        painter.setFont(it->second);
        painter.setPen(Qt::black);
        QTextOption option(flags_of(item.align) | Qt::AlignVCenter);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::WordWrap);
        painter.drawText(item.rect, item.text, option);
    }
}

QImage render_page(const RenderedReport& report, int page, double dpi) {
    const double scale = dpi / kTwipsPerInch;
    const QSize size(std::max(1, qRound(report.paper.width() * scale)),
                     std::max(1, qRound(report.paper.height() * scale)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    paint_page(painter, report, page);
    return image;
}

namespace {

// Paints every page on a paged device the painter is open on, one device page each;
// false when the device refused a new page.
bool paint_pages(QPainter& painter, QPagedPaintDevice& device, const RenderedReport& report) {
    const double scale = device.logicalDpiX() / kTwipsPerInch;
    for (int page = 0; page < int(report.pages.size()); ++page) {
        if (page > 0 && !device.newPage()) return false;
        painter.save();
        painter.scale(scale, scale);
        paint_page(painter, report, page);
        painter.restore();
    }
    return true;
}

}  // namespace

DrawFailure draw_report(const RenderedReport& report, QPagedPaintDevice& device) {
    device.setPageLayout(
        QPageLayout(QPageSize(report.page_size), report.orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device)) return DrawFailure::Begin;
    if (!paint_pages(painter, device, report)) {
        painter.end();
        return DrawFailure::NewPage;
    }
    if (!painter.end()) return DrawFailure::End;
    return DrawFailure::None;
}

Status print_report(const RenderedReport& report, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setDocName(report.title);
    // One copy a run: the print area runs a report again for every further copy.
    if (printer.supportsMultipleCopies()) printer.setCopyCount(1);
    switch (draw_report(report, printer)) {
        case DrawFailure::Begin:
            return Status::fail(QStringLiteral("تعذر بدء الطباعة على الطابعة %1")
                                    .arg(isolate(printer.printerName())));
        case DrawFailure::NewPage:
            return Status::fail(QStringLiteral("توقفت الطباعة قبل تمام الصفحات"));
        case DrawFailure::End:
            return Status::fail(QStringLiteral("تعذر إتمام الطباعة"));
        case DrawFailure::None:
            break;
    }
    return {};
}

}  // namespace tawlex::report

/*
 * Links the rendered pages of a report to the structure tree's nodes, and draws the preview
 * widget. The free functions turn an engine item source into a Node, test whether an item belongs
 * to a node, find the item under a point, and compute the resolution for a zoom. PreviewPage keeps
 * the rendered image in m_base and the page's items in m_shown. show_page, set_selection and
 * set_band_edges all end in redraw, which paints over a copy of m_base, so the outlines change
 * without rendering the page again. A click is turned into twips with the same m_dpi the page was
 * drawn at.
 */
#include "preview_page.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>

namespace tawlex::designer {

using report::ItemSource;
using report::kTwipsPerInch;
using report::kTwipsPerMm;

namespace {

// A line is a hair thick: it is hit within this much of it.
const double kHitSlack = 1.5 * kTwipsPerMm;

// Only the six bands that a BandRef can name are mapped. None and Detail give nullopt, and callers
// handle Detail on their own.
std::optional<BandKind> band_kind(ItemSource::Band band) {
    switch (band) {
        case ItemSource::Band::ReportHeader:
            return BandKind::ReportHeader;
        case ItemSource::Band::PageHeader:
            return BandKind::PageHeader;
        case ItemSource::Band::GroupHeader:
            return BandKind::GroupHeader;
        case ItemSource::Band::GroupFooter:
            return BandKind::GroupFooter;
        case ItemSource::Band::PageFooter:
            return BandKind::PageFooter;
        case ItemSource::Band::ReportFooter:
            return BandKind::ReportFooter;
        case ItemSource::Band::None:
        case ItemSource::Band::Detail:
            break;
    }
    return std::nullopt;
}

// The parts of a page an element covers: its items, those that touch (the lines
// of a header, the cells of a column) made one.
std::vector<QRectF> outlines(const report::RenderedPage& page, const Node& node, int column,
                             double touch) {
    std::vector<QRectF> rects;
    for (const auto& item : page.items) {
        if (belongs(item.source, node, column)) rects.push_back(item.rect);
    }
    // Whole passes repeat until one merges nothing, because a union can reach rects that neither
    // part touched before. After each merge the pass starts again from the beginning. For example,
    // cells A, B and C in a row, each touching the next, first become A∪B, then one rect.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
                // The touch distance widens rect i on every side, so a gap of up to touch between
                // items still joins them. redraw passes one screen pixel as touch.
                if (!rects[i].adjusted(-touch, -touch, touch, touch).intersects(rects[j])) continue;
                rects[i] = rects[i].united(rects[j]);
                rects.erase(rects.begin() + long(j));
                merged = true;
            }
        }
    }
    return rects;
}

// A rect is widened only along a side shorter than twice kHitSlack, and only up to that size. A
// horizontal line of zero height gets 1.5 mm above and below, while a box 10 mm high keeps its
// height.
QRectF hit_rect(const QRectF& r) {
    const double dy = std::max(0.0, kHitSlack - r.height() / 2);
    const double dx = std::max(0.0, kHitSlack - r.width() / 2);
    return r.adjusted(-dx, -dy, dx, dy);
}

}  // namespace

double preview_dpi(int zoom, const QSizeF& paper_twips, const QSize& area, double screen_dpi) {
    // A percentage scales the screen's resolution: 150 on a 96-dpi screen gives 144.
    if (zoom > 0) return screen_dpi * zoom / 100.0;
    const double paper_w = paper_twips.width() / kTwipsPerInch;
    const double paper_h = paper_twips.height() / kTwipsPerInch;
    // The width fit leaves 24 pixels of the area unused, with at least 200 pixels kept. An
    // 824-pixel area and a paper 8 inches wide give 800 / 8 = 100 dpi.
    const double fit_w = std::max(200, area.width() - 24) / paper_w;
    if (zoom == kFitWidth) return fit_w;
    // The page fit takes the smaller of the width fit and the height fit, and never goes below 20
    // dpi.
    return std::max(20.0, std::min(fit_w, std::max(100, area.height() - 24) / paper_h));
}

std::optional<ItemSource> source_at(const report::RenderedPage& page, QPointF twips) {
    const report::PageItem* best = nullptr;
    double best_area = 0;
    for (const auto& item : page.items) {
        // Items with no band cannot be picked.
        if (item.source.band == ItemSource::Band::None) continue;
        const QRectF r = hit_rect(item.rect);
        if (!r.contains(twips)) continue;
        const double area = r.width() * r.height();
        // The smallest hit area wins, so a field drawn inside a box is picked over the box.
        // Because the test is strict, an equal area keeps the earlier item.
        if (!best || area < best_area) {
            best = &item;
            best_area = area;
        }
    }
    if (best) return best->source;
    // With no item under the point, the first band whose rect holds it is returned.
    for (const auto& band : page.bands) {
        if (band.rect.contains(twips)) return band.source;
    }
    return std::nullopt;
}

std::optional<Node> node_of(const ItemSource& source) {
    // The detail table is one line of the tree, so the column that was hit, in source.index, does
    // not go into the node.
    if (source.band == ItemSource::Band::Detail) return Node{Node::Kind::Detail};
    const auto kind = band_kind(source.band);
    if (!kind) return std::nullopt;
    Node node;
    node.element.band = {*kind, source.group};
    // A negative index stands for the band itself rather than an element in it.
    if (source.index < 0) {
        node.kind = Node::Kind::Band;
        return node;
    }
    node.kind = Node::Kind::Element;
    node.element.index = source.index;
    node.element.cell = source.cell;
    return node;
}

bool belongs(const ItemSource& source, const Node& node, int column) {
    // Detail items are matched by column, so all cells of the chosen column are outlined together.
    if (node.kind == Node::Kind::Detail)
        return source.band == ItemSource::Band::Detail && source.index == column;
    // A band node owns no items, so choosing a band outlines nothing, and first_page_of gives -1
    // for it.
    if (node.kind != Node::Kind::Element) return false;
    const auto kind = band_kind(source.band);
    if (!kind || BandRef{*kind, source.group} != node.element.band) return false;
    if (source.index != node.element.index) return false;
    // A row's line covers its cells; a cell's line only itself.
    return node.element.cell < 0 || source.cell == node.element.cell;
}

int first_page_of(const report::RenderedReport& report, const Node& node, int column) {
    for (size_t p = 0; p < report.pages.size(); ++p) {
        for (const auto& item : report.pages[p].items) {
            if (belongs(item.source, node, column)) return int(p);
        }
    }
    return -1;
}

PreviewPage::PreviewPage(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("PreviewPage"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("انقر عنصراً لاختياره في أجزاء التقرير"));
}

void PreviewPage::show_page(const report::RenderedReport& report, int page, double dpi,
                            double ratio) {
    // A page outside the report leaves an empty item list, so clicks and outlines find nothing.
    m_shown = page >= 0 && page < int(report.pages.size()) ? report.pages[size_t(page)]
                                                           : report::RenderedPage{};
    m_dpi = dpi;
    // The page is rendered at dpi * ratio device pixels and tagged with ratio. On a screen with
    // ratio 2, a 96-dpi page holds 192-dpi pixels but is laid out at its logical size.
    m_base = report::render_page(report, page, dpi * ratio);
    m_base.setDevicePixelRatio(ratio);
    redraw();
}

void PreviewPage::clear_page() {
    m_shown = {};
    m_base = QImage();
    clear();
    resize(0, 0);
}

void PreviewPage::set_selection(const std::optional<Node>& node, int column) {
    // Nothing is redrawn when both the node and the column are unchanged.
    if (m_node == node && m_column == column) return;
    m_node = node;
    m_column = column;
    redraw();
}

void PreviewPage::set_band_edges(bool shown) {
    if (m_edges == shown) return;
    m_edges = shown;
    redraw();
}

void PreviewPage::redraw() {
    if (m_base.isNull()) return;
    // px is the size of one logical pixel in twips. After painter.scale(1/px), all drawing is in
    // the page's twips, and widths given in px still come out in screen pixels.
    const double px = kTwipsPerInch / m_dpi;  // one pixel of the screen, in twips
    const std::vector<QRectF> outlined =
        m_node ? outlines(m_shown, *m_node, m_column, px) : std::vector<QRectF>{};
    // The page as drawn is shared, not copied, while nothing is drawn over it.
    QImage image = m_base;
    if (m_edges || !outlined.empty()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(1 / px, 1 / px);
        if (m_edges) {
            QFont font = painter.font();
            // The label font is 9 screen pixels high. A pixel size must be a whole number of at
            // least 1.
            font.setPixelSize(std::max(1, qRound(9 * px)));
            painter.setFont(font);
            for (const auto& band : m_shown.bands) {
                painter.setPen(QPen(QColor(0, 120, 215), px, Qt::DashLine));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(band.rect);
                const auto kind = band_kind(band.source.band);
                if (!kind) continue;
                // The band's name just inside its top right corner, on a ground of its own.
                const QString name = band_title({*kind, band.source.group});
                const QRectF label =
                    painter.boundingRect(band.rect.adjusted(px * 3, px * 2, -px * 3, 0),
                                         Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop, name);
                painter.fillRect(label.adjusted(-px, 0, px, 0), QColor(255, 255, 255, 220));
                painter.drawText(label, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop, name);
            }
        }
        painter.setPen(QPen(QColor(230, 80, 0), 2 * px));
        painter.setBrush(QColor(230, 80, 0, 28));
        // Each outline is grown by one pixel, so its stroke falls just outside the items it
        // surrounds.
        for (const QRectF& r : outlined) painter.drawRect(r.adjusted(-px, -px, px, px));
    }
    setPixmap(QPixmap::fromImage(image));
    // The label takes the size of the new pixmap.
    resize(sizeHint());
}

void PreviewPage::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_base.isNull()) {
        QLabel::mousePressEvent(event);
        return;
    }
    // The event's position is in logical pixels, so it is scaled by m_dpi, not by the device
    // resolution.
    const QPointF twips = event->position() * (kTwipsPerInch / m_dpi);
    if (const auto source = source_at(m_shown, twips)) emit picked(*source);
}

}  // namespace tawlex::designer

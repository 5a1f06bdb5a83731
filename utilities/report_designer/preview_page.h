#pragma once
// The designer's preview page: the engine's page drawn at a zoom, the parts of
// the element chosen in the structure tree outlined on it and, when asked, the
// edges of the bands. A click on the page names the element under it.
#include <QImage>
#include <QLabel>
#include <QPointF>
#include <QSize>
#include <optional>

#include "designer_page.h"
#include "platform/report/report_layout.h"

class QMouseEvent;

namespace tawlex::designer {

// Zoom choices: a percentage, or one of these.
inline constexpr int kFitWidth = 0;
inline constexpr int kFitPage = -1;

// The resolution a page is drawn at: a percentage of the screen's, or what fits
// the page's width (or the whole page) into the area.
double preview_dpi(int zoom, const QSizeF& paper_twips, const QSize& area, double screen_dpi);

// The item a click at a point of the page (twips) is on: the smallest that holds
// it, thin lines given a few millimetres; a band's area when no item is there.
std::optional<report::ItemSource> source_at(const report::RenderedPage& page, QPointF twips);

// The structure tree's line of an item, and whether an item is part of a line
// (for the detail table: of its column `column`).
std::optional<Node> node_of(const report::ItemSource& source);
bool belongs(const report::ItemSource& source, const Node& node, int column);

// The first page showing something of the node; -1 when none does.
int first_page_of(const report::RenderedReport& report, const Node& node, int column);

class PreviewPage : public QLabel {
    Q_OBJECT
public:
    explicit PreviewPage(QWidget* parent = nullptr);

    // Draws the page at dpi (device pixels per inch) for a screen of the given ratio.
    void show_page(const report::RenderedReport& report, int page, double dpi, double ratio);
    void clear_page();
    void set_selection(const std::optional<Node>& node, int column);
    void set_band_edges(bool shown);
    bool band_edges() const { return m_edges; }

signals:
    void picked(const report::ItemSource& source);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void redraw();

    report::RenderedPage m_shown;  // the items of the page shown, for clicks and outlines
    double m_dpi = 96;
    QImage m_base;  // the page without outlines
    std::optional<Node> m_node;
    int m_column = -1;
    bool m_edges = false;
};

}  // namespace tawlex::designer

#pragma once
// Lays a report's rows out on pages and paints the pages. The layout is a list
// of boxes and texts per page in twips from the paper's top-left corner, so the
// preview (images at any zoom) and the printer paint the same pages the same way.
#include "platform/report/report_data.h"
#include "platform/report/report_definition.h"
#include "platform/result.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace tawlex::report {

// The one font every report prints in (fonts-hosny-amiri). Its contextual
// letter forms have no code points of their own, so a PDF printed with it
// shows Arabic well but gives little text back to a PDF reader.
QString report_font_family();

inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kTwipsPerMm = kTwipsPerInch / 25.4;

// Where a page item comes from in the report, so a preview can point back at it.
// Small, as every item carries one: no band holds 32,767 elements.
struct ItemSource {
    enum class Band : std::uint8_t {
        None,
        ReportHeader,
        PageHeader,
        GroupHeader,
        GroupFooter,
        PageFooter,
        ReportFooter,
        Detail
    };
    Band band = Band::None;
    std::int16_t group = -1;  // group bands
    std::int16_t index = -1;  // the band's element; Detail: the column
    std::int16_t cell = -1;   // the cell of a row
    bool operator==(const ItemSource&) const = default;
};

// A report has many thousands of these: the members stand in an order that packs them.
struct PageItem {
    enum class Kind : std::uint8_t { Text, Box, Picture, Line };
    QRectF rect;  // twips
    QString text;
    double size = 12;  // points
    QColor fill;       // Box; invalid = none
    ItemSource source;
    float line_width = 0;  // Box: twips, 0 = the table's hairline
    int picture = -1;      // Picture: its place in RenderedReport::pictures; -1 = unreadable
    Align align = Align::Right;
    Kind kind = Kind::Text;
    bool bold = false;
    bool border = false;  // Box
};

// The part of a page a band took, for showing band edges.
struct BandArea {
    QRectF rect;  // twips
    ItemSource source;
};

struct RenderedPage {
    std::vector<PageItem> items;
    std::vector<BandArea> bands;
    // Twips: where the body was cut off above the page footer, what ran past it
    // taken off (a band taller than the page's room); 0 = nowhere.
    double foot = 0;
};

struct RenderedReport {
    QString title;
    QPageSize::PageSizeId page_size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF paper;  // twips, as oriented
    QString font_family;
    std::vector<RenderedPage> pages;
    std::vector<QImage> pictures;  // each picture file once, for every page that shows it
    // What the reader should know though the pages printed: a picture missing or
    // unreadable, in Arabic, one message per file.
    QStringList warnings;
};

struct LayoutOptions {
    // The text of {today}; the program gives today's Hijri date.
    std::function<QString()> today_text;
    // Empty: report_font_family().
    QString font_family;
};

Result<RenderedReport> layout_report(const ReportDefinition& report, const ReportData& data,
                                     const LayoutOptions& options);

// Paints one page on a painter whose unit is the twip (callers scale).
void paint_page(QPainter& painter, const RenderedReport& report, int page);
// One page as an image at the given resolution, white paper.
QImage render_page(const RenderedReport& report, int page, double dpi);
// The step at which drawing on a paged device stopped.
enum class DrawFailure { None, Begin, NewPage, End };
// Draws every page on a paged device (a printer or a PDF writer) in the report's paper
// size and orientation without margins, one device page each.
DrawFailure draw_report(const RenderedReport& report, QPagedPaintDevice& device);
// Prints every page once on a printer.
Status print_report(const RenderedReport& report, QPrinter& printer);

}  // namespace tawlex::report

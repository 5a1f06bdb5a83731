#pragma once
// The designed list as drawn on the preview picture and on printed pages: the
// framed header block with the school, the title, the class line, the coloured
// band of column titles and one ruled row per entry. Composing gives the texts
// and lines in twips; painting puts them on any QPainter, so the preview, the
// printer and the tests' PDF files share one path.
#include <QColor>
#include <QLine>
#include <QRect>
#include <QVector>

#include "documents/printer_list/list_design.h"

class QPainter;
class QPrinter;

namespace tawlex::printer_list {

// A text that begins `distance` twips from the right edge and runs leftwards;
// leading blanks move it further left.
struct PlacedText {
    int distance = 0;
    int y = 0;
    QString text;
    int points = 10;
};

struct ListPage {
    int surface_width = kPageWidth;  // twips; texts count from its right edge
    int points = 10;                 // the page's text size (header lines, rows)
    QVector<PlacedText> texts;
    QVector<QLine> lines;  // x from the left edge
    QRect band;
    QColor band_colour = Qt::white;
    QVector<int> col_x;  // n + 1 entries
};

struct ListContent {
    QString title;
    QString school;
    bool students = false;
    QString grade;
    QString fasel;
    QStringList captions;
    std::array<int, kPositions> width{};
    std::array<int, kPositions> source{};
    int marker = 50;
    QColor head_colour = Qt::white;
    QString font_family;
};

// Rows per printed page: entries 0..25 on the first page, 25 on every later one.
// An empty list still gives one page. Pairs of first and last entry (-1 for none).
QVector<QPair<int, int>> print_page_ranges(int entries);

ListPage compose_preview(const ListContent& content, const QVector<ListRow>& rows);
// One page per range; `offset` is the printer offset of Text2.
QVector<ListPage> compose_print(const ListContent& content, const QVector<ListRow>& rows,
                                int offset);

// Paints a page in twips: the caller's transform maps twips onto the device.
void paint_list_page(QPainter& painter, const ListPage& page, const QString& font_family);
// Paints a page on a landscape printer page, the surface's right edge on the
// printable area's right edge, scaled down when the paper is narrower.
bool paint_on_printer(QPrinter& printer, const ListPage& page, const QString& font_family);

}  // namespace tawlex::printer_list

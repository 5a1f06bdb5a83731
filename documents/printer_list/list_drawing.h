#pragma once
// The designed list as drawn on the preview picture and on printed pages: the
// framed header block with the school, the title, the class line, the coloured
// band of column titles and one ruled row per entry. Composing gives the texts
// and lines in twips; painting puts them on any QPainter, so the preview, the
// printer and the tests' PDF files share one path. Every text stays within its
// cell, or its part of the header block: a value or a column title wider than
// its column is drawn smaller, the rows' values take the size at which their
// letters stay between the rules, and a long title or school name wraps or
// shrinks in the room the other header texts leave it.
#include <QColor>
#include <QLine>
#include <QRect>
#include <QTransform>
#include <QVector>

#include "documents/printer_list/list_design.h"

class QPainter;
class QPrinter;

namespace tawlex::printer_list {

// A text that begins `distance` twips from the right edge and runs leftwards;
// leading blanks move it further left. `y` is the top of its line.
struct PlacedText {
    int distance = 0;
    int y = 0;
    QString text;
    double points = 10;
};

struct ListPage {
    int surface_width = kPageWidth;  // twips; texts count from its right edge
    int points = 10;                 // the page's text size (header lines, rows)
    QVector<PlacedText> texts;
    QVector<QLine> lines;  // x from the left edge
    QRect band;
    QColor band_colour = Qt::white;
    QVector<int> col_x;              // n + 1 entries
    int column_origin = kPageWidth;  // the x that col_x counts leftwards from
    int table_bottom = 0;            // the table's last line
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

// The page as it meets paper: when the columns run past the frame's left side,
// the band, the rules and both frames reach to the table's end, with a line at
// every column boundary; otherwise the page as composed.
ListPage widened_to_table(const ListPage& page);
// The leftmost x the page's drawing reaches (texts measured in the family); below
// 0 when columns run past the surface's left edge.
double drawing_left(const ListPage& page, const QString& font_family);
// How a page meets a device `device_width` units wide that takes `natural` units
// per twip: the surface's right edge on the device's right edge, at its natural
// size, or scaled down so that the whole drawing fits the width. The preview
// picture and the printed page both go through it.
QTransform page_to_device(const ListPage& page, const QString& font_family, double device_width,
                          double natural);
// Paints a page in twips: the caller's transform maps twips onto the device.
void paint_list_page(QPainter& painter, const ListPage& page, const QString& font_family);
// Paints the page widened to its table, through page_to_device: the one way both
// the preview picture and the printer meet a page.
void paint_on_device(QPainter& painter, const ListPage& page, const QString& font_family,
                     double device_width, double natural);
// Paints a page on a landscape printer page through paint_on_device.
bool paint_on_printer(QPrinter& printer, const ListPage& page, const QString& font_family);

}  // namespace tawlex::printer_list

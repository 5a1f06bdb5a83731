#pragma once
// A page scan made from tables of cell texts, as the browser would return it for a
// page whose tables are not nested: the cells in document order are the tables'
// cells one table after another. page() gives the tables no rows; page_of_rows()
// takes each table as its rows.
#include <QStringList>
#include <vector>

#include "platform/browser/page_scripts.h"

namespace tawlex::test {

inline PageScan page(std::vector<QStringList> tables) {
    PageScan scan;
    for (QStringList& cells : tables) {
        ScannedTable table;
        table.cells = std::move(cells);
        scan.all_cells += table.cells;
        scan.tables.push_back(std::move(table));
    }
    return scan;
}

inline PageScan page_of_rows(std::vector<std::vector<QStringList>> tables) {
    PageScan scan;
    for (std::vector<QStringList>& rows : tables) {
        ScannedTable table;
        for (const QStringList& row : rows) table.cells += row;
        table.rows = std::move(rows);
        scan.all_cells += table.cells;
        scan.tables.push_back(std::move(table));
    }
    return scan;
}

}  // namespace tawlex::test

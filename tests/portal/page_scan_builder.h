#pragma once
// A page scan made from tables of cell texts, as the browser would return it for a
// page whose tables are not nested: the cells in document order are the tables'
// cells one table after another.
#include "platform/browser/page_scripts.h"

#include <QStringList>
#include <vector>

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

}  // namespace tawlex::test

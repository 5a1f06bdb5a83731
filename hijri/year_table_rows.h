#pragma once
// The stored rows of the year table (year_table_rows.cpp); read by the table build only.
#include <cstdint>

#include "hijri/hijri_table.h"

namespace tawlex::hijri::detail {

struct StoredYearRow {
    const char* start;       // 1 Muharram as "dd-mm-yyyy" (Gregorian)
    std::uint8_t flags[12];  // months 1 to 12: 1 = 30 days, 0 = 29 days
};

extern const StoredYearRow kStoredRows[kTableYears];

}  // namespace tawlex::hijri::detail

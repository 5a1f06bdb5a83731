#pragma once
// The Hijri year table: one row per Hijri year from 1300 to 1500 (the Umm al-Qura calendar),
// giving the day number of 1 Muharram and the running month lengths. The table is built once,
// on first use, from the rows compiled into the program, and read only afterwards.
#include <QString>
#include <array>
#include <cstdint>

namespace tawlex::hijri {

constexpr int kFirstTableYear = 1300;
constexpr int kLastTableYear = 1500;
constexpr int kTableYears = kLastTableYear - kFirstTableYear + 1;

struct HijriYearRow {
    std::int16_t year = 0;
    // Entry k is the number of days in months 1 to k; entry 12 is the length of the year.
    std::array<std::int16_t, 13> month_end{};
    // Day number of 1 Muharram.
    std::int32_t start_day = 0;
};

// The row being stored while the table is built: start day and twelve month-length flags
// (1 = 30 days, 0 = 29 days).
struct RowLoadingState {
    std::int32_t start_day = 0;
    std::array<std::uint8_t, 12> flags{};
};

namespace detail {
extern bool g_table_built;
extern std::array<HijriYearRow, kTableYears> g_table;
void build_hijri_table();
}  // namespace detail

// Builds the table once; returns at once when it exists.
inline void ensure_hijri_table() {
    if (!detail::g_table_built) detail::build_hijri_table();
}

// Hands the stored row of a year (1300 to 1500) to set_year_row; any other year hands nothing.
void load_year_row(int year);
// Stores a row into the row loading state: start_text is the Gregorian date of 1 Muharram as
// "dd-mm-yyyy". A text that is not such a date leaves the state as it was and gives false.
bool set_year_row(const QString& start_text, const std::array<std::uint8_t, 12>& flags);
const RowLoadingState& row_loading_state();

// The row of a table year, or nullptr outside 1300 to 1500. Loads the table first.
inline const HijriYearRow* hijri_year_row(int year) {
    ensure_hijri_table();
    if (year < kFirstTableYear || year > kLastTableYear) return nullptr;
    return &detail::g_table[std::size_t(year - kFirstTableYear)];
}

int first_table_year();
int last_table_year();

// Days (29 or 30) of a month; month 0 is month 12 of the previous year and months above 12
// run into the following years. 0 when the year lies outside the table.
int days_in_hijri_month(int month, int year);
// Day number of the first day after the first k months of the year (k = 0 to 12);
// 0 when k is 13 or more or the year lies outside the table.
int hijri_month_boundary(int k, int year);

// How many times the table was built in this process (once, after the first look-up).
int hijri_table_builds();

}  // namespace tawlex::hijri

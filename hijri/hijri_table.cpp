/*
 * Builds, once and on first look-up, one row per Hijri year from the stored rows, and answers
 * month lengths and month boundaries from it. Each stored row passes through set_year_row, which
 * parses its start text into a day number and leaves it, with the month flags, in g_loading. The
 * build then copies that state into the year's row as running month totals. Readers reach the
 * table through ensure_hijri_table or hijri_year_row, which build it first.
 */
#include "hijri/hijri_table.h"

#include "hijri/day_number.h"
#include "hijri/year_table_rows.h"
#include "platform/calendar_setting.h"

namespace tawlex::hijri {

namespace detail {
bool g_table_built = false;
std::array<HijriYearRow, kTableYears> g_table{};

}  // namespace detail

namespace {
// Written by set_year_row and read by the build straight after each successful hand-over; it holds
// only the last row stored.
RowLoadingState g_loading;
int g_builds = 0;

// Hands a stored row over; false when nothing was stored.
bool hand_over_row(int year) {
    if (year < kFirstTableYear || year > kLastTableYear) return false;
    const detail::StoredYearRow& row = detail::kStoredRows[year - kFirstTableYear];
    std::array<std::uint8_t, 12> flags{};
    for (int k = 0; k < 12; ++k) flags[std::size_t(k)] = row.flags[k];
    return set_year_row(QString::fromLatin1(row.start), flags);
}
}  // namespace

void load_year_row(int year) { hand_over_row(year); }

bool set_year_row(const QString& start_text, const std::array<std::uint8_t, 12>& flags) {
    // Only characters 0–1, 3–4 and 6–9 are read, as day, month and year; the two characters
    // between them are skipped.
    if (start_text.size() != 10) return false;
    bool ok_day = false, ok_month = false, ok_year = false;
    const int day = start_text.left(2).toInt(&ok_day);
    const int month = start_text.mid(3, 2).toInt(&ok_month);
    const int year = start_text.right(4).toInt(&ok_year);
    if (!ok_day || !ok_month || !ok_year) return false;
    const auto start = date_from_parts_in(&gregorian_month_start, year, month, day);
    // A failed parse or an impossible date returns here, before g_loading changes.
    if (!start) return false;
    g_loading.start_day = *start;
    g_loading.flags = flags;
    return true;
}

const RowLoadingState& row_loading_state() { return g_loading; }

void detail::build_hijri_table() {
    if (g_table_built) return;
    // Start dates are Gregorian dates, whatever calendar the program runs in.
    CalendarGuard gregorian(Calendar::Gregorian);
    // Every row is reset to zero first, so a year whose stored row fails keeps year 0 and all-zero
    // totals.
    g_table = {};
    for (int y = kFirstTableYear; y <= kLastTableYear; ++y) {
        HijriYearRow& row = g_table[std::size_t(y - kFirstTableYear)];
        // A row whose stored data cannot be read stays zeroed.
        if (!hand_over_row(y)) continue;
        row.year = std::int16_t(y);
        row.start_day = g_loading.start_day;
        int sum = 0;
        for (int k = 1; k <= 12; ++k) {
            // Running total: flags 1, 0, 1 give month_end[1..3] = 30, 59, 89, while month_end[0]
            // stays 0.
            sum += 29 + (g_loading.flags[std::size_t(k - 1)] ? 1 : 0);
            row.month_end[std::size_t(k)] = std::int16_t(sum);
        }
    }
    ++g_builds;
    g_table_built = true;
}

int first_table_year() {
    ensure_hijri_table();
    return kFirstTableYear;
}

int last_table_year() {
    ensure_hijri_table();
    return kLastTableYear;
}

int days_in_hijri_month(int month, int year) {
    if (month < 0) return 0;  // not a month number
    if (month == 0) {
        month = 12;
        --year;
    }
    std::int64_t y = year;
    if (month > 12) {
        // Months above 12 carry into later years: month 14 gives year + 1 and month 2, and month
        // 25 gives year + 2 and month 1.
        y += (month - 1) / 12;
        month = (month - 1) % 12 + 1;
    }
    if (y < kFirstTableYear || y > kLastTableYear) {
        // An out-of-range year still triggers the build, as every other reader does.
        ensure_hijri_table();
        return 0;
    }
    const HijriYearRow* row = hijri_year_row(int(y));
    if (!row) return 0;
    // The difference of two running totals, so 29 or 30; a zeroed row gives 0.
    return row->month_end[std::size_t(month)] - row->month_end[std::size_t(month - 1)];
}

int hijri_month_boundary(int k, int year) {
    if (k >= 13 || k < 0) return 0;
    const HijriYearRow* row = hijri_year_row(year);
    if (!row) return 0;
    // k = 0 gives the start day itself, and k = 12 gives the day after the year's last day.
    return row->start_day + row->month_end[std::size_t(k)];
}

int hijri_table_builds() { return g_builds; }

}  // namespace tawlex::hijri

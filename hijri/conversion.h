#pragma once
// Conversion between the Hijri calendar of the year table and the Gregorian calendar, on day
// numbers. Operations that use the date functions switch the calendar_setting to the calendar
// they need and put back the one they found, on every path.
#include <QString>
#include <optional>

#include "hijri/hijri_table.h"
#include "hijri/value.h"

namespace tawlex::hijri {

struct HijriDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const HijriDate&, const HijriDate&) = default;
};

// Day number of a Hijri date of the table; nullopt when the year lies outside the table, the
// month is 0 or above 13, or day or month is not a byte (0 to 255). The day is not checked
// against the month: day 0 is the last day of the previous month, a day beyond the month runs
// on, month 13 counts from 1 Muharram of the next year (is_valid_hijri validates).
inline std::optional<int> hijri_to_date(int day, int month, int year) {
    if (day < 0 || day > 255 || month < 1 || month > 13) return std::nullopt;
    const HijriYearRow* row = hijri_year_row(year);
    if (!row) return std::nullopt;
    return row->start_day + row->month_end[std::size_t(month - 1)] + day - 1;
}

// The table's Hijri date of a day number. The year is first estimated by the arithmetic
// calendar and corrected by one step against the table, up or down; days outside the table
// give nullopt.
std::optional<HijriDate> table_hijri_of_day(int day_number);

// The dmy_text of the Hijri date of a Gregorian date given as parts (carried by the
// date-from-parts rule: day 31, month 2, year 2024 is 2 March 2024); nullopt outside the table.
std::optional<QString> gregorian_to_hijri(int day, int month, int year);
// The same for a day number: the dmy_text of its Hijri date; nullopt outside the table.
std::optional<QString> hijri_text_of_day(int day_number);

// True when the three parts name a date of the table.
bool is_valid_hijri(int day, int month, int year);

// The Hijri year of a Gregorian date by the date functions' own (arithmetic) Hijri calendar:
// the estimate the table conversion starts from. 0 when the parts give no date.
int builtin_hijri_year(int day, int month, int year);
// Days of a month of the date functions' own Hijri calendar; months outside 1 to 12 move the
// year by steps of 12. 0 when the month cannot be built.
int builtin_days_in_month(int month, int year);

// The value when it is not Null, else the default, else an empty text.
Value null_to_default(const Value& value, const Value& fallback);

}  // namespace tawlex::hijri

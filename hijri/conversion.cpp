#include "hijri/conversion.h"

#include "hijri/arithmetic.h"
#include "hijri/date_functions.h"
#include "hijri/date_text.h"
#include "hijri/hijri_table.h"
#include "platform/calendar_setting.h"

namespace tawlex::hijri {
namespace {

int last_table_day() {
    const HijriYearRow* last = hijri_year_row(kLastTableYear);
    return last->start_day + last->month_end[12] - 1;
}

// The table's date of day g, starting from the estimated year y. The estimate may name
// the neighbouring year at either end of the table (1 Muharram 1300 estimates as 1299),
// so the first step moves it back into the table either way.
std::optional<HijriDate> correct_against_table(int g, int y) {
    if (y > kLastTableYear && g <= last_table_day()) --y;
    if (y < kFirstTableYear && g >= hijri_year_row(kFirstTableYear)->start_day) ++y;
    const HijriYearRow* row = hijri_year_row(y);
    if (!row) return std::nullopt;
    if (g < row->start_day)
        --y;
    else if (g > row->start_day + row->month_end[12] - 1)
        ++y;
    row = hijri_year_row(y);
    if (!row) return std::nullopt;
    const int n = g - row->start_day + 1;
    int m = 1;
    while (m < 12 && row->month_end[std::size_t(m)] < n) ++m;
    return HijriDate{y, m, n - row->month_end[std::size_t(m - 1)]};
}

}  // namespace

std::optional<HijriDate> table_hijri_of_day(int day_number) {
    ensure_hijri_table();
    // The same year builtin_hijri_year gives for this date.
    return correct_against_table(day_number, civil_hijri_of_day(day_number).year);
}

std::optional<QString> gregorian_to_hijri(int day, int month, int year) {
    CalendarGuard gregorian(Calendar::Gregorian);
    ensure_hijri_table();
    const auto g = date_from_parts(year, month, day);
    if (!g) return std::nullopt;
    return hijri_text_of_day(*g);
}

std::optional<QString> hijri_text_of_day(int day_number) {
    const auto h = table_hijri_of_day(day_number);
    if (!h) return std::nullopt;
    return dmy_text(h->day, h->month, h->year);
}

bool is_valid_hijri(int day, int month, int year) {
    // There and back: a day beyond its month, month 0 or 13 and above come back as another
    // date, and a day outside the table (day 1 stands in for no date) as none.
    const int g = hijri_to_date(day, month, year).value_or(1);
    const auto h = table_hijri_of_day(g);
    return h && h->day == day && h->month == month && h->year == year;
}

int builtin_hijri_year(int day, int month, int year) {
    std::optional<int> g;
    {
        CalendarGuard gregorian(Calendar::Gregorian);
        g = date_from_parts(year, month, day);
    }
    if (!g) return 0;
    CalendarGuard hijri(Calendar::Hijri);
    return date_parts(*g).year;
}

int builtin_days_in_month(int month, int year) {
    CalendarGuard hijri(Calendar::Hijri);
    // Into 1 to 12, the year moving with every 12 months.
    std::int64_t m = month, y = year;
    const std::int64_t shift = (m - 1 >= 0 ? (m - 1) / 12 : -((12 - m) / 12));
    m -= 12 * shift;
    y += shift;
    const auto first = date_from_parts(y, m, 1);
    const auto next = date_from_parts(y, m + 1, 1);
    if (!first || !next) return 0;
    return *next - *first;
}

Value null_to_default(const Value& value, const Value& fallback) {
    if (!value.is_null()) return value;
    if (!fallback.is_null()) return fallback;
    return Value(QString());
}

}  // namespace tawlex::hijri

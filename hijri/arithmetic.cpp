#include "hijri/arithmetic.h"

#include <algorithm>

#include "platform/text_numbers.h"

namespace tawlex::hijri {
namespace {

constexpr std::int64_t kEpoch = 1948440;  // 1 Muharram of year 1, Julian Day Number

// Julian Day Number of day 1 of a month of the arithmetic calendar.
std::int64_t civil_month_start(std::int64_t year, std::int64_t month) {
    return (59 * (month - 1) + 1) / 2 + (year - 1) * 354 + floor_div(3 + 11 * year, 30) + kEpoch;
}

}  // namespace

std::int64_t julian_day_from_gregorian(std::int64_t day, std::int64_t month, std::int64_t year) {
    const std::int64_t a = (month - 14) / 12;
    return day - 32075 + (1461 * (year + 4800 + a)) / 4 + (367 * (month - 2 - 12 * a)) / 12 -
           (3 * ((year + 4900 + a) / 100)) / 4;
}

std::int64_t julian_day_from_julian(std::int64_t day, std::int64_t month, std::int64_t year) {
    return 367 * year - (7 * (year + 5001 + (month - 9) / 7)) / 4 + (275 * month) / 9 + day +
           1729777;
}

JulianDayHijri hijri_from_julian_day(std::int64_t julian_day) {
    std::int64_t l = julian_day - kEpoch + 10632;
    const std::int64_t n = (l - 1) / 10631;
    l = l - 10631 * n + 354;
    const std::int64_t j =
        ((10985 - l) / 5316) * ((50 * l) / 17719) + (l / 5670) * ((43 * l) / 15238);
    l = l - ((30 - j) / 15) * ((17719 * j) / 50) - (j / 16) * ((15238 * j) / 43) + 29;
    const std::int64_t month = (24 * l) / 709;
    const std::int64_t day = l - (709 * month) / 24;
    const std::int64_t year = 30 * n + j - 30;
    return {year, month, day};
}

QString gregorian_to_hijri_arithmetic(int day, int month, int year) {
    const bool gregorian =
        year > 1582 || (year == 1582 && month > 10) || (year == 1582 && month == 10 && day > 14);
    const std::int64_t j = gregorian ? julian_day_from_gregorian(day, month, year)
                                     : julian_day_from_julian(day, month, year);
    const JulianDayHijri h = hijri_from_julian_day(j);
    return QString::number(h.year) + QLatin1Char('/') + padded(h.month, 2) + QLatin1Char('/') +
           padded(h.day, 2);
}

CivilDate civil_hijri_of_day(int day_number) {
    // Floor divisions, so that dates before the epoch come out right as well; from the
    // epoch on this gives the same dates as hijri_from_julian_day.
    const std::int64_t jd = std::int64_t(day_number) + kJulianDayOfDayZero;
    std::int64_t year = floor_div(30 * (jd - kEpoch) + 10646, 10631);
    if (civil_month_start(year, 1) > jd) --year;
    if (civil_month_start(year + 1, 1) <= jd) ++year;
    // Month k + 1 starts (59k + 1) / 2 days into the year.
    const std::int64_t day_of_year = jd - civil_month_start(year, 1);
    const std::int64_t month = std::min<std::int64_t>(12, 2 * day_of_year / 59 + 1);
    return {int(year), int(month), int(jd - civil_month_start(year, month) + 1)};
}

std::optional<int> civil_hijri_date_from_parts(std::int64_t year, std::int64_t month,
                                               std::int64_t day) {
    const auto ym = carry_month(year, month, day);
    if (!ym) return std::nullopt;
    const std::int64_t n = civil_month_start(ym->year, ym->month) + day - 1 - kJulianDayOfDayZero;
    if (n < kFirstPlatformDay || n > kLastPlatformDay) return std::nullopt;
    return int(n);
}

int civil_hijri_month_length(std::int64_t year, int month) {
    const std::int64_t next =
        month == 12 ? civil_month_start(year + 1, 1) : civil_month_start(year, month + 1);
    return int(next - civil_month_start(year, month));
}

}  // namespace tawlex::hijri

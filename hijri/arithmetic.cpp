#include "hijri/arithmetic.h"

#include "platform/text_numbers.h"

namespace tawlex::hijri {
namespace {

constexpr std::int64_t kEpoch = 1948440;  // 1 Muharram of year 1, Julian Day Number
constexpr std::int64_t kCycleDays = 10631;  // days in 30 years

// Julian Day Number of day 1 of a month of the arithmetic calendar.
std::int64_t civil_month_start(std::int64_t year, std::int64_t month) {
    return (59 * (month - 1) + 1) / 2 + (year - 1) * 354 + floor_div(3 + 11 * year, 30) + kEpoch;
}

struct JulianDayHijri {
    std::int64_t year = 0;
    std::int64_t month = 0;
    std::int64_t day = 0;
};

// The published formulas: the Julian Day Number of a Gregorian and of a Julian-calendar date,
// and the arithmetic Hijri date of a Julian Day Number. Every division truncates toward
// zero, as the formulas expect.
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

}  // namespace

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
    std::int64_t jd = std::int64_t(day_number) + kJulianDayOfDayZero;
    // The formula's divisions truncate, which is right from 1 Muharram of year -29 on (no
    // dividend is negative there). Earlier days are moved forward by whole 30-year cycles,
    // which the calendar repeats exactly, and the years moved back.
    const std::int64_t first = kEpoch - kCycleDays;
    std::int64_t cycles = 0;
    if (jd < first) {
        cycles = (first - jd + kCycleDays - 1) / kCycleDays;
        jd += cycles * kCycleDays;
    }
    const JulianDayHijri h = hijri_from_julian_day(jd);
    return {int(h.year - 30 * cycles), int(h.month), int(h.day)};
}

std::int64_t civil_hijri_month_start(std::int64_t year, int month) {
    return civil_month_start(year, month) - kJulianDayOfDayZero;
}

}  // namespace tawlex::hijri

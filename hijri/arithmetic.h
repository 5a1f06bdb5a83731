#pragma once
// The arithmetic (tabular) Islamic calendar: leap years 2, 5, 7, 10, 13, 16, 18, 21, 24, 26
// and 29 of each 30-year cycle, 1 Muharram of year 1 on Julian Day 1948440. It differs from
// the year table by a day or two; it serves the Gregorian-to-Hijri converter of the phones
// window and stands in as the date functions' own Hijri calendar.
#include <QString>
#include <cstdint>

#include "hijri/day_number.h"

namespace tawlex::hijri {

// Gregorian date (Julian calendar up to 14 October 1582) to the arithmetic Hijri date,
// written year "/" month "/" day with two-digit month and day: "1445/01/01", "990/09/17".
// Any whole numbers give a text; out-of-range parts run through the formulas.
QString gregorian_to_hijri_arithmetic(int day, int month, int year);

// The same calendar on day numbers, as the date functions use it: the date of a day, and the
// day number of the first day of a month (1 to 12).
CivilDate civil_hijri_of_day(int day_number);
std::int64_t civil_hijri_month_start(std::int64_t year, int month);

}  // namespace tawlex::hijri

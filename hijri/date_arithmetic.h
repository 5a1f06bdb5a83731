#pragma once
// Date arithmetic in the Hijri calendar of the year table. Intervals by the platform's
// letters (case ignored): "yyyy" year, "q" quarter, "m" month, "y" day of the year, "d" day,
// "w" weekday, "ww" week, "h" hour, "n" minute, "s" second. Values are anything
// to_canonical_hijri accepts. first_day: 1 = Sunday to 7 = Saturday, 0 the locale's;
// first_week: 1, 2 (at least four days), 3 (a full week), 0 the locale's.
#include <QString>
#include <cstdint>
#include <optional>

#include "hijri/value.h"

namespace tawlex::hijri {

// The date of a Hijri year, month and day, months carried into the year and the day running
// on from the first of the month. A date value, or with as_hijri its dmy_text; Null outside
// the table.
Value hijri_date_serial(int year, int month, int day, bool as_hijri);

// The date-time number intervals after the value (number truncated toward zero): a serial
// number, or with as_hijri the canonical text without a midnight time. Null when the value
// is no valid Hijri date or the result leaves the table. A day that does not exist in the
// target month runs on into the next. value is replaced by its canonical text.
Value hijri_date_add(const QString& interval, double number, Value& value, bool as_hijri);

// Intervals from the first to the second date; nullopt when either is no valid Hijri date or
// the interval is unknown.
std::optional<std::int64_t> hijri_date_diff(const QString& interval, const Value& first,
                                            const Value& second, int first_day = 0,
                                            int first_week = 0);

// A part of the value; 0 when it is no valid Hijri date or the interval is unknown.
int hijri_date_part(const QString& interval, const Value& value, int first_day = 0,
                    int first_week = 0);

int hijri_day_of(const Value& value);
int hijri_month_of(const Value& value);
int hijri_year_of(const Value& value);

// Weekday counted from the first day of the week (1); 0 when the value is no valid date.
int hijri_weekday(const Value& value, int first_day = 0);
// Week of the Hijri year; value (which must be a valid date) is replaced by its canonical text.
int hijri_week_of_year(Value& value, int first_day = 0, int first_week = 0);
// Week of the second date counted from 1 Muharram of the first date's year.
int hijri_week_index(const Value& first, const Value& second, int first_day = 0,
                     int first_week = 0);

// With as_hijri the canonical text without midnight time; otherwise the Gregorian date value
// (a text through the table with its time dropped, a number as a day number, a date value
// unchanged), an empty text for anything that is no date.
Value to_hijri_value(const Value& value, bool as_hijri);
// With as_hijri the value formatted by the short pattern; otherwise its Gregorian date
// without time; an empty text for anything that is no date.
Value hijri_date_value(const Value& value, bool as_hijri);

int sign_of(double value);
void swap_values(Value& a, Value& b);

}  // namespace tawlex::hijri

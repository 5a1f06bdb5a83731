#pragma once
// The date functions the rest of the engine builds on: today's date, dates from parts,
// the parts of a date, and date and time texts. Like the platform functions they stand
// in for, they follow the process-wide calendar_setting: Gregorian, or the platform's own
// Hijri calendar, which is the arithmetic calendar of hijri/arithmetic.h (not the table).
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "hijri/day_number.h"
#include "hijri/value.h"

namespace tawlex::hijri {

// The clock. Tests fix it with ScopedClock.
QDateTime current_date_time();
DateValue now();
int today();

class ScopedClock {
public:
    explicit ScopedClock(const QDateTime& fixed);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::optional<QDateTime> m_saved;
};

// Date from parts in the calendar of the setting, months and days carried (31 February
// 2024 is 2 March 2024); nullopt outside the range of dates the functions hold.
std::optional<int> date_from_parts(std::int64_t year, std::int64_t month, std::int64_t day);
// Year, month and day of a date in the calendar of the setting.
CivilDate date_parts(int day_number);

// A time of day (seconds since midnight) in the locale's long time format:
// "hh:mm:ss" on the 12-hour clock, a blank and the designator ("10:30:00 م").
QString long_time_text(int seconds);
// The long time text of midnight, "12:00:00 ص".
QString midnight_text();
// Reads a time of day such as "10:30", "22:30:15", "10:30:00 م" or "10:30 pm";
// nullopt when the text is not one.
std::optional<int> read_time_of_day(const QString& text);

// A date as the platform writes it: the short-date pattern in the calendar of the setting,
// followed by a blank and the long time text when the time is not midnight.
QString date_text(const DateValue& value);
// Formats a date of the setting's calendar by a locale date pattern (d, dd, M, MM, MMM,
// MMMM, y, yy, yyyy; text in single quotes is copied).
QString format_date_pattern(int day_number, const QString& pattern);
// Reads a date text (day/month/year in the locale's order, or year/month/day with a long
// first part; "/", "-", "." or blanks between; an optional time) in the calendar of the
// setting; nullopt when the text is not a date.
std::optional<DateValue> read_date_text(const QString& text);

// The date a value stands for, when the date functions take it for one: a date value, a
// number (as a serial date) or a text that reads as a date.
std::optional<DateValue> as_date(const Value& value);

}  // namespace tawlex::hijri

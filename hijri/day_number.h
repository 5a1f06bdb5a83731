#pragma once
// Day numbers and date values: the serial form in which dates travel through the program.
// Day 0 is 30 December 1899, 31 December 1899 is 1, earlier dates are negative.
#include <QDate>
#include <cstdint>
#include <optional>

namespace tawlex::hijri {

// Julian Day Number of day number 0.
constexpr int kJulianDayOfDayZero = 2415019;

// The range of dates the date functions can hold: 1 January 100 to 31 December 9999.
constexpr int kFirstPlatformDay = -657434;
constexpr int kLastPlatformDay = 2958465;

// Year, month and day of a date in one calendar.
struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The Gregorian date of a day number (proleptic before 1582, no range check).
CivilDate gregorian_of_day(int day_number);

QDate to_qdate(int day_number);
int day_number_of(const QDate& date);

// Weekday of a day number, 1 = Sunday to 7 = Saturday.
int weekday_of_day(int day_number);

// Integer division rounding towards minus infinity.
std::int64_t floor_div(std::int64_t a, std::int64_t b);

// A calendar of the date functions, given by the day number of the first day of each of its
// months (month 1 to 12).
using MonthStart = std::int64_t (*)(std::int64_t year, int month);
// The Gregorian calendar's, counted with a year 0 before year 1.
std::int64_t gregorian_month_start(std::int64_t year, int month);

// The date functions' date-from-parts rule in a calendar: a month beyond 1..12 carries into
// the year (month 0 is the last month of the year before), the day runs on from the first
// of the month (day 0 is the last day of the month before; 31 February 2024 is 2 March).
// nullopt outside the range of dates the functions hold, and for parts far beyond any date.
std::optional<int> date_from_parts_in(MonthStart month_start, std::int64_t year, std::int64_t month,
                                      std::int64_t day);
// Days in a month (1 to 12) of a calendar.
int days_in_month_of(MonthStart month_start, std::int64_t year, int month);

// A date with a time of day, held as its day number and the seconds since midnight. Its
// serial form is the day number plus the time as a fraction of a day; before day 0 the time
// is subtracted (-1.25 is 29 December 1899, 06:00), so whole part and fraction never mix.
class DateValue {
public:
    DateValue() = default;
    explicit DateValue(double serial);
    static DateValue from_day(int day_number, int seconds = 0);
    // From seconds on a continuous time line (day number * 86400 + time of day).
    static DateValue from_timeline(std::int64_t seconds);

    int day() const { return m_day; }
    int seconds() const { return m_seconds; }
    double serial() const;
    std::int64_t timeline() const { return std::int64_t(m_day) * 86400 + m_seconds; }

    friend bool operator==(const DateValue&, const DateValue&) = default;

private:
    int m_day = 0;
    int m_seconds = 0;
};

}  // namespace tawlex::hijri

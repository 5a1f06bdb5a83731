#include "hijri/day_number.h"

#include <cmath>

namespace tawlex::hijri {
namespace {

// The proleptic Gregorian calendar, counted from 1 March so that the leap day ends the
// year, with a year 0 before year 1 as the date functions count. Day numbers are from
// 1 January 1970 here. Every Gregorian date of the date functions is counted by these two
// steps; QDate only carries a day to and from Qt, by its Julian Day.
constexpr std::int64_t kUnixDayOfDayZero = -25569;  // 30 December 1899 from 1 January 1970

std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2;
    const std::int64_t era = floor_div(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {int(yoe + era * 400 + (m <= 2)), int(m), int(d)};
}

}  // namespace

CivilDate gregorian_of_day(int day_number) {
    return civil_from_days(std::int64_t(day_number) + kUnixDayOfDayZero);
}

QDate to_qdate(int day_number) {
    return QDate::fromJulianDay(qint64(day_number) + kJulianDayOfDayZero);
}

int day_number_of(const QDate& date) { return int(date.toJulianDay() - kJulianDayOfDayZero); }

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int weekday_of_day(int day_number) {
    // Day 0 was a Saturday.
    return int(((std::int64_t(day_number) + 6) % 7 + 7) % 7) + 1;
}

std::int64_t gregorian_month_start(std::int64_t year, int month) {
    return days_from_civil(year, month, 1) - kUnixDayOfDayZero;
}

std::optional<int> date_from_parts_in(MonthStart month_start, std::int64_t year, std::int64_t month,
                                      std::int64_t day) {
    // Far beyond any date; keeps the sums in range.
    constexpr std::int64_t kLimit = 100'000'000;
    if (year < -kLimit || year > kLimit || month < -kLimit || month > kLimit || day < -kLimit ||
        day > kLimit)
        return std::nullopt;
    const std::int64_t months = year * 12 + (month - 1);
    const std::int64_t y = floor_div(months, 12);
    const std::int64_t n = month_start(y, int(months - y * 12 + 1)) + day - 1;
    if (n < kFirstPlatformDay || n > kLastPlatformDay) return std::nullopt;
    return int(n);
}

int days_in_month_of(MonthStart month_start, std::int64_t year, int month) {
    const std::int64_t next = month == 12 ? month_start(year + 1, 1) : month_start(year, month + 1);
    return int(next - month_start(year, month));
}

DateValue::DateValue(double serial) {
    double whole = std::trunc(serial);
    double frac = std::fabs(serial - whole);
    long long secs = std::llround(frac * 86400.0);
    if (secs >= 86400) {
        // A fraction that rounds to a whole day belongs to the next day away from zero.
        secs = 0;
        whole += serial < 0 ? -1 : 1;
    }
    m_day = int(whole);
    m_seconds = int(secs);
}

DateValue DateValue::from_day(int day_number, int seconds) {
    DateValue v;
    v.m_day = day_number;
    v.m_seconds = seconds;
    return v;
}

DateValue DateValue::from_timeline(std::int64_t seconds) {
    const std::int64_t day = floor_div(seconds, 86400);
    return from_day(int(day), int(seconds - day * 86400));
}

double DateValue::serial() const {
    const double time = m_seconds / 86400.0;
    return m_day < 0 ? m_day - time : m_day + time;
}

}  // namespace tawlex::hijri

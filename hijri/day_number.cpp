#include "hijri/day_number.h"

#include <cmath>

namespace tawlex::hijri {
namespace {

// QDate has no year 0: 1 BC is its year -1. The date functions count as the formulas do,
// with a year 0 before year 1.
int qdate_year(std::int64_t year) { return int(year <= 0 ? year - 1 : year); }

}  // namespace

CivilDate gregorian_of_day(int day_number) {
    int year = 0, month = 0, day = 0;
    to_qdate(day_number).getDate(&year, &month, &day);
    return {year < 0 ? year + 1 : year, month, day};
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
    return QDate(qdate_year(year), month, 1).toJulianDay() - kJulianDayOfDayZero;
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

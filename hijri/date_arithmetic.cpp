/*
 * Date arithmetic, date parts and weeks in the Hijri calendar of the year table. Every entry point
 * first runs its value through canonical_of, which yields the canonical text, its day/month/year
 * parts, the table's day number and the seconds since midnight. Years, quarters and months are
 * added by shifting the parts and resolving them with serial_day, which carries months into the
 * year and lets days run on. Hours, minutes and seconds move along the timeline in seconds
 * instead. Week numbers count from week_start's offset to the first first-day-of-week of 1
 * Muharram, with the platform's own Hijri calendar used for days before the table's first counted
 * week.
 */
#include "hijri/date_arithmetic.h"

#include <cmath>

#include "hijri/arithmetic.h"
#include "hijri/conversion.h"
#include "hijri/date_functions.h"
#include "hijri/date_text.h"
#include "hijri/day_number.h"
#include "hijri/format.h"
#include "hijri/hijri_table.h"
#include "hijri/locale_data.h"
#include "platform/calendar_setting.h"

namespace tawlex::hijri {
namespace {

// Day number of a Hijri year, month (carried into the year) and day (running on).
std::optional<int> serial_day(std::int64_t year, std::int64_t month, std::int64_t day) {
    // floor_div carries the month into the year: month 14 gives shift 1, so it becomes month 2 of
    // the next year; month 0 gives shift -1, so it becomes month 12 of the previous year.
    const std::int64_t shift = floor_div(month - 1, 12);
    month -= 12 * shift;
    year += shift;
    // The range is checked after the carry, since the table only converts its own years.
    if (year < kFirstTableYear || year > kLastTableYear) return std::nullopt;
    const auto first = hijri_to_date(1, int(month), int(year));
    if (!first) return std::nullopt;
    // The day runs on from the 1st of the month: day 31 in a 29-day month lands on the 2nd of the
    // next month, and day 0 lands on the previous month's last day.
    const std::int64_t n = *first + day - 1;
    // The result must also lie within the platform's day range, not just the table's years.
    if (n < kFirstPlatformDay || n > kLastPlatformDay) return std::nullopt;
    return int(n);
}

// The canonical text of a value with its parts; nullopt when the value is no valid date.
struct Canonical {
    // Canonical text as to_canonical_hijri gives it; day_number is the table's day number of its
    // date and seconds is its time of day, 0 when the text has no time.
    QString text;
    CanonicalDate date;
    int day_number = 0;
    int seconds = 0;
    DateValue moment() const { return DateValue::from_day(day_number, seconds); }
};

// nullopt when the text does not read as day/month/year or the table has no such date.
std::optional<Canonical> canonical_of(const Value& value) {
    Canonical c;
    c.text = to_canonical_hijri(value);
    const auto date = read_canonical(c.text);
    if (!date) return std::nullopt;
    const auto g = hijri_to_date(date->day, date->month, date->year);
    if (!g) return std::nullopt;
    c.date = *date;
    c.day_number = *g;
    c.seconds = date->seconds.value_or(0);
    return c;
}

int minimum_first_week_days(int first_week) {
    // First-week rule 2 needs at least 4 days in the first week and rule 3 needs a full 7; any
    // other rule sets no minimum (0).
    return first_week == 2 ? 4 : first_week == 3 ? 7 : 0;
}

// Days from 1 Muharram to the first first-day-of-week on or after it, and whether the short
// week before that day counts as a week of its own.
struct WeekStart {
    int e = 0;
    int extra = 0;
};

WeekStart week_start(const HijriYearRow& row, int first_day, int first_week) {
    WeekStart w;
    // Days forward from 1 Muharram's weekday to first_day, kept in 0..6: with first_day 1 and a
    // year starting on weekday 3, ((1 - 3) % 7 + 7) % 7 = 5.
    w.e = ((first_day - weekday_of_day(row.start_day)) % 7 + 7) % 7;
    const int minimum = minimum_first_week_days(first_week);
    // The short week counts only when it exists (e > 0), a minimum applies and e reaches it. For
    // rule 3 the minimum 7 is beyond e's range of 0..6, so extra stays 0.
    w.extra = (w.e > 0 && minimum != 0 && w.e >= minimum) ? 1 : 0;
    return w;
}

// Week of the year in the date functions' own Hijri calendar (used before the table's
// first counted week of 1300, where the table has no previous year).
int platform_week_of_year(int day_number, int first_day, int first_week) {
    // Start day of week 1 of a civil Hijri year: the first_day on or before 1 Muharram, moved a
    // week on when that week is too short for the rule.
    auto week_one = [&](std::int64_t year) -> std::int64_t {
        const int start =
            date_from_parts_in(&civil_hijri_month_start, year, 1, 1).value_or(day_number);
        const int offset = ((weekday_of_day(start) - first_day) % 7 + 7) % 7;
        const std::int64_t first = start - offset;
        // offset days of the week fall before 1 Muharram, so 7 - offset lie in the new year; rule
        // 2 keeps that week only when at least 4 do.
        if (first_week == 2) return 7 - offset >= 4 ? first : first + 7;
        if (first_week == 3) return offset == 0 ? first : first + 7;
        return first;
    };
    std::int64_t year = civil_hijri_of_day(day_number).year;
    std::int64_t start = week_one(year);
    // A day before its own year's week 1 is counted from week 1 of the previous year.
    if (day_number < start) start = week_one(year - 1);
    return int((day_number - start) / 7 + 1);
}

int time_part(int seconds, QChar unit) {
    // Hours of the day, minutes within the hour, else seconds within the minute: 45296 seconds
    // gives 12, 34 and 56.
    if (unit == QLatin1Char('h')) return seconds / 3600;
    if (unit == QLatin1Char('n')) return seconds / 60 % 60;
    return seconds % 60;
}

}  // namespace

Value hijri_date_serial(int year, int month, int day, bool as_hijri) {
    const auto n = serial_day(year, month, day);
    if (!n) return {};
    // A date value at midnight; with as_hijri the table's text of the day instead, Null when the
    // table has none.
    if (!as_hijri) return Value(DateValue::from_day(*n));
    const auto text = hijri_text_of_day(*n);
    return text ? Value(*text) : Value();
}

Value hijri_date_add(const QString& interval, double number, Value& value, bool as_hijri) {
    const auto c = canonical_of(value);
    // The caller's value is replaced before any check, so even a value that is no date leaves with
    // its canonical text, which may be empty.
    value = Value(c ? c->text : to_canonical_hijri(value));
    if (!c) return {};
    const CanonicalDate& d = c->date;
    // Far beyond any date; keeps the sums in range.
    const std::int64_t k =
        std::isfinite(number) ? std::int64_t(std::clamp(std::trunc(number), -1e12, 1e12)) : 0;
    const QString iv = interval.toLower();
    std::optional<int> day;
    std::optional<DateValue> result;
    // The day stays as it is, so 30 Safar in a year whose Safar has 29 days runs on to 1 Rabi'
    // al-Awwal.
    if (iv == QLatin1String("yyyy"))
        day = serial_day(d.year + k, d.month, d.day);
    else if (iv == QLatin1String("q"))
        day = serial_day(d.year, d.month + 3 * k, d.day);
    else if (iv == QLatin1String("m"))
        day = serial_day(d.year, d.month + k, d.day);
    else if (iv == QLatin1String("y") || iv == QLatin1String("d") || iv == QLatin1String("w"))
        day = serial_day(d.year, d.month, d.day + k);
    else if (iv == QLatin1String("ww"))
        day = serial_day(d.year, d.month, d.day + 7 * k);
    else if (iv == QLatin1String("h") || iv == QLatin1String("n") || iv == QLatin1String("s")) {
        const std::int64_t unit = iv == QLatin1String("h")   ? 3600
                                  : iv == QLatin1String("n") ? 60
                                                             : 1;
        // Time units move the exact moment, so the date can change: adding 2 hours to 23:00 gives
        // 01:00 the next day.
        const std::int64_t t = c->moment().timeline() + k * unit;
        // The moment must fall within the platform's first day through the end of its last day;
        // the upper bound is exclusive.
        if (t < std::int64_t(kFirstPlatformDay) * 86400 ||
            t >= (std::int64_t(kLastPlatformDay) + 1) * 86400)
            return {};
        result = DateValue::from_timeline(t);
    } else {
        // An unknown interval gives back the date unchanged.
        result = c->moment();
    }
    if (!result) {
        if (!day) return {};
        // Calendar-unit results keep the original time of day.
        result = DateValue::from_day(*day, c->seconds);
    }
    if (!as_hijri) return Value(result->serial());
    // A midnight result is written as the date alone.
    const QString text = drop_midnight_time(to_canonical_hijri(Value(*result)));
    return text.isEmpty() ? Value() : Value(text);
}

std::optional<std::int64_t> hijri_date_diff(const QString& interval, const Value& first,
                                            const Value& second, int first_day, int first_week) {
    const auto a = canonical_of(first);
    const auto b = canonical_of(second);
    if (!a || !b) return std::nullopt;
    // Zero for either rule is replaced by the locale's choice before any week is counted.
    first_day = first_day_of_week_or_locale(first_day);
    first_week = first_week_of_year_or_locale(first_week);
    CalendarGuard hijri(Calendar::Hijri);
    const QString iv = interval.toLower();
    const CanonicalDate& x = a->date;
    const CanonicalDate& y = b->date;
    auto quarter = [](int month) { return (month - 1) / 3 + 1; };
    // Year, quarter and month differences count the boundaries crossed and ignore the day:
    // 29/12/1444 to 01/01/1445 is 1 year.
    if (iv == QLatin1String("yyyy")) return y.year - x.year;
    if (iv == QLatin1String("q"))
        return (4 * y.year + quarter(y.month)) - (4 * x.year + quarter(x.month));
    if (iv == QLatin1String("m")) return (12 * y.year + y.month) - (12 * x.year + x.month);
    if (iv == QLatin1String("ww")) {
        const Value t1(a->text), t2(b->text);
        // Both week indexes count from 1 Muharram of the first date's year, so the difference is
        // the number of week starts between the two dates.
        return hijri_week_index(t1, t2, first_day, first_week) -
               hijri_week_index(t1, t1, first_day, first_week);
    }
    const std::int64_t t1 = a->moment().timeline(), t2 = b->moment().timeline();
    // Day of the year and day both give the plain difference in days.
    if (iv == QLatin1String("y") || iv == QLatin1String("d")) return b->day_number - a->day_number;
    // C++ integer division truncates toward zero: -10 days is -1 week.
    if (iv == QLatin1String("w")) return (b->day_number - a->day_number) / 7;
    // floor_div counts the hour boundaries crossed, so 10:59 to 11:00 is 1 hour.
    if (iv == QLatin1String("h")) return floor_div(t2, 3600) - floor_div(t1, 3600);
    if (iv == QLatin1String("n")) return floor_div(t2, 60) - floor_div(t1, 60);
    if (iv == QLatin1String("s")) return t2 - t1;
    return std::nullopt;
}

int hijri_date_part(const QString& interval, const Value& value, int first_day, int first_week) {
    const auto c = canonical_of(value);
    if (!c) return 0;
    CalendarGuard hijri(Calendar::Hijri);
    const QString iv = interval.toLower();
    const CanonicalDate& d = c->date;
    if (iv == QLatin1String("yyyy")) return d.year;
    if (iv == QLatin1String("q")) return (d.month - 1) / 3 + 1;
    if (iv == QLatin1String("m")) return d.month;
    // Day of the year from the table's start of the year: 1 Muharram gives 1.
    if (iv == QLatin1String("y")) return c->day_number - hijri_year_row(d.year)->start_day + 1;
    if (iv == QLatin1String("d")) return d.day;
    if (iv == QLatin1String("w")) return hijri_weekday(Value(c->text), first_day);
    if (iv == QLatin1String("ww")) {
        Value v(c->text);
        return hijri_week_of_year(v, first_day, first_week);
    }
    if (iv == QLatin1String("h") || iv == QLatin1String("n") || iv == QLatin1String("s"))
        return time_part(c->seconds, iv[0]);
    return 0;
}

int hijri_day_of(const Value& value) {
    const auto d = read_canonical(to_canonical_hijri(value));
    return d ? d->day : 0;
}

int hijri_month_of(const Value& value) {
    const auto d = read_canonical(to_canonical_hijri(value));
    return d ? d->month : 0;
}

int hijri_year_of(const Value& value) {
    const auto d = read_canonical(to_canonical_hijri(value));
    return d ? d->year : 0;
}

int hijri_weekday(const Value& value, int first_day) {
    const auto c = canonical_of(value);
    if (!c) return 0;
    first_day = first_day_of_week_or_locale(first_day);
    // Position of the day counted from first_day: weekday 3 with first_day 7 gives ((3 - 7) % 7 +
    // 7) % 7 + 1 = 4.
    return ((weekday_of_day(c->day_number) - first_day) % 7 + 7) % 7 + 1;
}

int hijri_week_of_year(Value& value, int first_day, int first_week) {
    const auto c = canonical_of(value);
    // The caller's value is replaced by its canonical text before the check, as in hijri_date_add.
    value = Value(c ? c->text : to_canonical_hijri(value));
    if (!c) return 0;
    first_day = first_day_of_week_or_locale(first_day);
    first_week = first_week_of_year_or_locale(first_week);
    const CanonicalDate& d = c->date;
    const HijriYearRow* row = hijri_year_row(d.year);
    // month_end[month - 1] is added as the days before the month, so n is the day of the year, 1
    // on 1 Muharram; below, month_end[12] serves as the whole year's length.
    const int n = d.day + row->month_end[std::size_t(d.month - 1)];
    const WeekStart w = week_start(*row, first_day, first_week);
    // With e = 5, day 6 gives (6 - 5 + 6) / 7 = 1 and day 1 gives 0, which is a week of the
    // previous year.
    const int week = (n - w.e + 6) / 7 + w.extra;
    if (week != 0) return week;
    // Before the first counted week: a week of the previous year.
    if (d.year == kFirstTableYear) {
        CalendarGuard hijri(Calendar::Hijri);
        return platform_week_of_year(c->day_number, first_day, first_week);
    }
    const HijriYearRow* previous = hijri_year_row(d.year - 1);
    const WeekStart p = week_start(*previous, first_day, first_week);
    // n is moved on by the previous year's length, so the day is counted in that year's weeks.
    return (previous->month_end[12] + n - p.e + 6) / 7 + p.extra;
}

int hijri_week_index(const Value& first, const Value& second, int first_day, int first_week) {
    const auto a = canonical_of(first);
    const auto b = canonical_of(second);
    if (!a || !b) return 0;
    first_day = first_day_of_week_or_locale(first_day);
    first_week = first_week_of_year_or_locale(first_week);
    const HijriYearRow* row = hijri_year_row(a->date.year);
    const WeekStart w = week_start(*row, first_day, first_week);
    // n is counted from the first date's 1 Muharram, so it can be 0 or less, or beyond that year's
    // length.
    const int n = b->day_number - row->start_day + 1;
    int s = n - w.e + 6;
    if (s < 0) s += 7;
    return s / 7 + w.extra;
}

Value to_hijri_value(const Value& value, bool as_hijri) {
    // With as_hijri, any input goes through to_canonical_hijri, and a midnight time is dropped.
    if (as_hijri) return Value(drop_midnight_time(to_canonical_hijri(value)));
    switch (value.kind()) {
        case Value::Kind::Date:
            return value;
        case Value::Kind::Number: {
            const auto d = as_date(value);
            // A number becomes a date only inside the platform's day range.
            return d ? Value(*d) : Value(QString());
        }
        case Value::Kind::Text: {
            const auto c = canonical_of(value);
            // A Hijri text becomes its Gregorian day and loses its time.
            return c ? Value(DateValue::from_day(c->day_number)) : Value(QString());
        }
        case Value::Kind::Null:
            break;
    }
    return Value(QString());
}

Value hijri_date_value(const Value& value, bool as_hijri) {
    if (as_hijri)
        return Value(
            format_hijri_date(Value(to_canonical_hijri(value)), locale_short_date_pattern(), 1, 1));
    if (value.is_text()) {
        const auto c = canonical_of(value);
        return c ? Value(DateValue::from_day(c->day_number)) : Value(QString());
    }
    const auto d = as_date(value);
    // from_day of the day alone drops any time of day.
    return d ? Value(DateValue::from_day(d->day())) : Value(QString());
}

// Zero counts as positive.
int sign_of(double value) { return value < 0 ? -1 : 1; }

void swap_values(Value& a, Value& b) { std::swap(a, b); }

}  // namespace tawlex::hijri

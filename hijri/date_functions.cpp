/*
 * Clock, dates from parts, date parts, time texts and date texts, all worked out in the calendar
 * of the process-wide setting. That calendar is read again on every call through hijri_mode, so a
 * change of setting between calls changes their results. g_fixed_now replaces the system clock
 * while a ScopedClock lives. Each ScopedClock saves the fixed time it found and puts it back when
 * destroyed, so nested clocks unwind in reverse order. read_date_text takes a time off with
 * read_time_of_day and builds the date with date_from_parts; date_text writes one with
 * format_date_pattern and long_time_text.
 */
#include "hijri/date_functions.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "hijri/arithmetic.h"
#include "hijri/locale_data.h"
#include "platform/calendar_setting.h"
#include "platform/text_numbers.h"

namespace tawlex::hijri {
namespace {

// Empty while no ScopedClock is alive, which means the system clock is used.
std::optional<QDateTime> g_fixed_now;

bool hijri_mode() { return calendar_setting() == Calendar::Hijri; }

// The calendar of the setting.
MonthStart calendar() { return hijri_mode() ? &civil_hijri_month_start : &gregorian_month_start; }

}  // namespace

QDateTime current_date_time() { return g_fixed_now ? *g_fixed_now : QDateTime::currentDateTime(); }

DateValue now() {
    const QDateTime t = current_date_time();
    // Milliseconds are truncated to whole seconds.
    return DateValue::from_day(day_number_of(t.date()), t.time().msecsSinceStartOfDay() / 1000);
}

int today() { return day_number_of(current_date_time().date()); }

ScopedClock::ScopedClock(const QDateTime& fixed) : m_saved(g_fixed_now) { g_fixed_now = fixed; }
ScopedClock::~ScopedClock() { g_fixed_now = m_saved; }

std::optional<int> date_from_parts(std::int64_t year, std::int64_t month, std::int64_t day) {
    return date_from_parts_in(calendar(), year, month, day);
}

CivilDate date_parts(int day_number) {
    return hijri_mode() ? civil_hijri_of_day(day_number) : gregorian_of_day(day_number);
}

QString long_time_text(int seconds) {
    // Any second count is wrapped into one day: -1 gives 86399, 23:59:59.
    seconds = ((seconds % 86400) + 86400) % 86400;
    const int hour = seconds / 3600;
    // On the 12-hour clock, hour 0 shows as 12 and hour 13 as 1.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    const LocaleData& locale = locale_data();
    return padded(hour12, 2) + QLatin1Char(':') + padded(seconds / 60 % 60, 2) + QLatin1Char(':') +
           padded(seconds % 60, 2) + QLatin1Char(' ') +
           (hour < 12 ? locale.morning_designator : locale.evening_designator);
}

QString midnight_text() { return long_time_text(0); }

std::optional<int> read_time_of_day(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*(\\S*)$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString designator = m.captured(4).toLower();
    const LocaleData& locale = locale_data();
    // The 24-hour range is checked before the designator is applied.
    if (minute > 59 || second > 59 || hour > 23) return std::nullopt;
    if (!designator.isEmpty()) {
        const bool morning = designator == QLatin1String("am") ||
                             designator == QLatin1String("a") ||
                             designator == locale.morning_designator.toLower();
        const bool evening = designator == QLatin1String("pm") ||
                             designator == QLatin1String("p") ||
                             designator == locale.evening_designator.toLower();
        if (!morning && !evening) return std::nullopt;
        // 12 am becomes hour 0, 3 pm becomes 15, and 12 pm stays 12.
        if (hour <= 12) {
            if (morning && hour == 12) hour = 0;
            if (evening && hour < 12) hour += 12;
        } else if (morning) {
            return std::nullopt;
        }
    }
    return hour * 3600 + minute * 60 + second;
}

QString format_date_pattern(int day_number, const QString& pattern) {
    const CivilDate d = date_parts(day_number);
    const LocaleData& locale = locale_data();
    QString out;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'')) {
            // An unclosed quote copies the rest of the pattern as it stands.
            const int end = pattern.indexOf(QLatin1Char('\''), i + 1);
            out += pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? int(pattern.size()) : end + 1;
            continue;
        }
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        if (c == QLatin1Char('d')) {
            out += run >= 2 ? padded(d.day, 2) : QString::number(d.day);
        } else if (c == QLatin1Char('M')) {
            if (run >= 3) {
                const bool full = run >= 4;
                if (hijri_mode()) {
                    out += (full ? locale.hijri_month_names : locale.abbreviated_hijri_month_names)
                               .value(d.month - 1);
                } else {
                    out +=
                        QLocale(QLocale::Arabic, QLocale::SaudiArabia)
                            .monthName(d.month, full ? QLocale::LongFormat : QLocale::ShortFormat);
                }
            } else {
                out += run == 2 ? padded(d.month, 2) : QString::number(d.month);
            }
        } else if (c == QLatin1Char('y')) {
            // "y" and "yy" give the year modulo 100, kept non-negative; three or more y give four
            // digits.
            out += run <= 2 ? padded(((d.year % 100) + 100) % 100, run) : padded(d.year, 4);
        } else {
            // Characters that are not fields are copied as often as they repeat.
            out += QString(run, c);
        }
        i += run;
    }
    return out;
}

QString date_text(const DateValue& value) {
    QString text = format_date_pattern(value.day(), locale_short_date_pattern());
    if (value.seconds() != 0) text += QLatin1Char(' ') + long_time_text(value.seconds());
    return text;
}

std::optional<DateValue> read_date_text(const QString& input) {
    QString text = input.trimmed();
    int seconds = 0;
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        // The time is the last blank-separated stretch that holds the colon.
        int start = colon;
        while (start > 0 && text[start - 1].isDigit()) --start;
        const auto time = read_time_of_day(text.mid(start));
        if (!time) return std::nullopt;
        seconds = *time;
        text = text.left(start).trimmed();
        // A time with no date is taken as day 0 with that time.
        if (text.isEmpty()) return DateValue::from_day(0, seconds);
    }
    static const QRegularExpression separators(QStringLiteral("[/\\-.\\s]+"));
    const QStringList parts = text.split(separators);
    if (parts.size() != 3) return std::nullopt;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        // Parts of more than four characters, and negative parts, are refused.
        if (!ok || parts[i].size() > 4 || numbers[i] < 0) return std::nullopt;
    }
    int year, month, day;
    // A first part of three or more characters is the year (year/month/day); otherwise the order
    // is day/month/year.
    if (parts[0].size() >= 3) {
        year = numbers[0], month = numbers[1], day = numbers[2];
    } else {
        day = numbers[0], month = numbers[1], year = numbers[2];
        // Two-digit years: in Hijri mode 1400 is added ("5/9/45" is 1445); in Gregorian mode 00 to
        // 29 become 2000s and 30 to 99 become 1900s.
        if (parts[2].size() <= 2) {
            if (hijri_mode())
                year += 1400;
            else
                year += year < 30 ? 2000 : 1900;
        }
    }
    // An overflowing day is refused here, though date_from_parts would carry it on.
    if (month < 1 || month > 12 || day < 1 || year < 1 ||
        day > days_in_month_of(calendar(), year, month))
        return std::nullopt;
    const auto n = date_from_parts(year, month, day);
    if (!n) return std::nullopt;
    return DateValue::from_day(*n, seconds);
}

std::optional<DateValue> as_date(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Date:
            return value.date();
        case Value::Kind::Number: {
            const double n = value.number();
            // The upper bound is exclusive after adding one, so a fractional serial on the last
            // day is still accepted.
            if (!std::isfinite(n) || n < kFirstPlatformDay || n >= kLastPlatformDay + 1.0)
                return std::nullopt;
            return DateValue(n);
        }
        case Value::Kind::Text:
            return read_date_text(value.text());
        case Value::Kind::Null:
            break;
    }
    return std::nullopt;
}

}  // namespace tawlex::hijri

/*
 * Formats Hijri dates by the platform's date-format tokens and supplies month and weekday names,
 * today's Hijri text and conversions of date text between the date functions' calendars.
 * format_hijri_date reads the value's canonical text into a FormatContext and resolves named
 * formats to locale patterns. When the pattern uses c, ddddd or dddddd, it first expands the short
 * or long pattern into the context. expand then walks the pattern, turning designators into AM/PM
 * text and handing each run of equal letters to format_date_token. Calendar-dependent calls run
 * under a CalendarGuard.
 */
#include "hijri/format.h"

#include <algorithm>
#include <functional>

#include "hijri/conversion.h"
#include "hijri/date_arithmetic.h"
#include "hijri/date_functions.h"
#include "hijri/hijri_table.h"
#include "hijri/locale_data.h"
#include "platform/text_numbers.h"

namespace tawlex::hijri {
namespace {

const QString kDesignators[] = {QStringLiteral("am/pm"), QStringLiteral("ampm"),
                                QStringLiteral("a/p")};

// Length of the designator token starting at i, or 0.
int designator_at(const QString& pattern, int i) {
    // The comparison ignores letter case, and near the pattern's end mid() returns fewer
    // characters, so the token does not match there.
    for (const QString& d : kDesignators)
        if (QStringView(pattern).mid(i, d.size()).compare(d, Qt::CaseInsensitive) == 0)
            return int(d.size());
    return 0;
}

// The designator token formatted as written: "AM/PM" gives AM or PM, "a/p" gives a or p,
// "ampm" the locale's designators.
QString designator_text(const QString& written, int seconds) {
    const bool morning = seconds < 12 * 3600;
    // The written letters are kept: "AM/PM" gives "AM" or "PM" and "a/p" gives "a" or "p"; only
    // the four-letter "ampm" uses the locale's designators.
    if (written.size() == 5) return morning ? written.left(2) : written.mid(3, 2);
    if (written.size() == 3) return morning ? written.left(1) : written.mid(2, 1);
    const LocaleData& locale = locale_data();
    return morning ? locale.morning_designator : locale.evening_designator;
}

// The longest run each letter has as a single token; format_date_token splits longer runs. 0 means
// the letter is not split here: m, n and s are cut into pieces by platform_run, h is padded to the
// run's width, and other letters are copied as written.
int longest_token(QChar letter) {
    switch (letter.unicode()) {
        case 'c':
            return 1;
        case 'd':
            return 6;
        case 'w':
            return 2;
        case 'q':
            return 1;
        case 'y':
            return 4;
        case 't':
            return 5;
        default:
            return 0;
    }
}

// Adds the table's month_end entry for the month to the day; gives 0 when the year has no row or
// the month is outside 1..12.
int day_of_year(const CanonicalDate& d) {
    const HijriYearRow* row = hijri_year_row(d.year);
    if (!row || d.month < 1 || d.month > 12) return 0;
    return d.day + row->month_end[std::size_t(d.month - 1)];
}

// A run of a letter the platform formats in pieces of at most `piece` letters.
QString platform_run(int run, int piece, const std::function<QString(int)>& token) {
    QString out;
    while (run > 0) {
        const int n = std::min(run, piece);
        out += token(n);
        run -= n;
    }
    return out;
}

QString expand(const QString& pattern, FormatContext& context) {
    // Any designator, in any letter case, puts the hours on the 12-hour clock.
    context.twelve_hour = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                          pattern.contains(QLatin1String("ampm"), Qt::CaseInsensitive) ||
                          pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    QString out;
    const int length = int(pattern.size());
    for (int i = 0; i < length;) {
        if (const int d = designator_at(pattern, i)) {
            out += designator_text(pattern.mid(i, d), context.seconds);
            i += d;
            continue;
        }
        const QChar letter = pattern[i].toLower();
        // Letters match regardless of case, so "Dd" is one run of d. The run also stops where a
        // designator begins, so the designator is later taken whole.
        int run = 1;
        while (i + run < length && pattern[i + run].toLower() == letter &&
               designator_at(pattern, i + run) == 0)
            ++run;
        out += format_date_token(context, pattern.mid(i, run), longest_token(letter));
        i += run;
    }
    return out;
}

}  // namespace

QString format_date_token(const FormatContext& context, const QString& token, int longest) {
    const int run = int(token.size());
    if (run == 0) return {};
    const QChar letter = token[0].toLower();
    // For example, seven d's with longest 6 give "dddddd" followed by "d".
    if (longest > 0 && run > longest) {
        // The longest token, then the rest by the same rules.
        return format_date_token(context, token.left(longest), longest) +
               format_date_token(context, token.mid(longest), longest);
    }
    const CanonicalDate& d = context.date;
    switch (letter.unicode()) {
        case 'c':
            return context.short_text;
        case 'd':
            switch (run) {
                case 1:
                    return QString::number(d.day);
                case 2:
                    return padded(d.day, 2);
                case 3:
                case 4: {
                    // Weekday names need the day number of the table's date; the name is counted
                    // from Sunday (first_day 1), abbreviated for ddd.
                    const auto g = hijri_to_date(d.day, d.month, d.year);
                    if (!g) return {};
                    return hijri_weekday_name(weekday_of_day(*g), run == 3, 1);
                }
                case 5:
                    return context.short_text.left(10);
                default:
                    return context.long_text;
            }
        case 'w': {
            if (run == 1)
                return QString::number(hijri_weekday(Value(context.canonical), context.first_day));
            Value v(context.canonical);
            return QString::number(hijri_week_of_year(v, context.first_day, context.first_week));
        }
        case 'm': {
            // Month number and names come from the date functions' Hijri calendar, read at the
            // 16th rather than at the date's own day, so a day near the start or end of the month
            // still falls in the same month there.
            CalendarGuard hijri(Calendar::Hijri);
            const CivilDate m = date_parts(context.month_value.day());
            const LocaleData& locale = locale_data();
            return platform_run(run, 4, [&](int n) {
                switch (n) {
                    case 1:
                        return QString::number(m.month);
                    case 2:
                        return padded(m.month, 2);
                    case 3:
                        return locale.abbreviated_hijri_month_names.value(m.month - 1);
                    default:
                        return locale.hijri_month_names.value(m.month - 1);
                }
            });
        }
        case 'q':
            // Month 9 gives (9 - 1) / 3 + 1 = 3.
            return QString::number((d.month - 1) / 3 + 1);
        case 'y':
            switch (run) {
                case 1:
                    return QString::number(day_of_year(d));
                case 2:
                    // For 1445, yy gives "45" and yyy gives "45" followed by the day of the year.
                    return padded(d.year % 100, 2);
                case 3:
                    return padded(d.year % 100, 2) + QString::number(day_of_year(d));
                default:
                    return padded(d.year, 4);
            }
        case 't':
            // Only ttttt is the long time; runs of one to four t stay literal.
            return run == 5 ? long_time_text(context.seconds) : token;
        case 'h': {
            const int hour = context.seconds / 3600;
            // Hour 0 shows as 12 and hour 13 as 1 on the 12-hour clock; the value is padded to the
            // run's length.
            const int shown = context.twelve_hour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            return padded(shown, run);
        }
        case 'n':
        case 's': {
            const int value =
                letter == QLatin1Char('n') ? context.seconds / 60 % 60 : context.seconds % 60;
            return platform_run(
                run, 2, [&](int n) { return n == 1 ? QString::number(value) : padded(value, 2); });
        }
        default:
            return token;
    }
}

QString format_hijri_date(const Value& value, const QString& format, int first_day,
                          int first_week) {
    CalendarGuard hijri(Calendar::Hijri);
    FormatContext context;
    context.canonical = to_canonical_hijri(value);
    if (context.canonical.isEmpty()) return {};
    const auto date = read_canonical(context.canonical);
    if (!date) return {};
    context.date = *date;
    context.seconds = date->seconds.value_or(0);
    // The 16th must exist in the date functions' Hijri calendar; otherwise the value cannot be
    // formatted and the result is empty.
    const auto sixteenth = date_from_parts(date->year, date->month, 16);
    if (!sixteenth) return {};
    context.month_value = DateValue::from_day(*sixteenth, context.seconds);
    context.first_day = first_day_of_week_or_locale(first_day);
    context.first_week = first_week_of_year_or_locale(first_week);

    // The general pattern, which includes the time, is used only when the time is not midnight.
    const bool midnight = context.seconds == 0;
    const QString short_or_general =
        midnight ? locale_short_date_pattern() : general_date_pattern();
    QString f = format;
    if (f == QLatin1String("General Date") || f == QLatin1String("c") || f.isEmpty())
        f = short_or_general;
    else if (f == QLatin1String("Short Date") || f == QLatin1String("ddddd"))
        f = locale_short_date_pattern();
    else if (f == QLatin1String("Long Date") || f == QLatin1String("dddddd"))
        f = locale_long_date_pattern();

    // The short and long texts are expanded before f because c, ddddd and dddddd paste them in.
    // Each expand sets twelve_hour again, so the final expand of f decides the clock used for f.
    if (f.contains(QLatin1Char('c')) || f.contains(QLatin1String("ddddd")))
        context.short_text = expand(short_or_general, context);
    if (f.contains(QLatin1String("dddddd")))
        context.long_text = expand(locale_long_date_pattern(), context);
    return expand(f, context);
}

QString hijri_month_name(int month, bool abbreviated) {
    CalendarGuard hijri(Calendar::Hijri);
    // Month 13 becomes 1, month 0 becomes 12 and month -1 becomes 11.
    month = ((month - 1) % 12 + 12) % 12 + 1;
    const LocaleData& locale = locale_data();
    return (abbreviated ? locale.abbreviated_hijri_month_names : locale.hijri_month_names)
        .value(month - 1);
}

QString hijri_weekday_name(int weekday, bool abbreviated, int first_day) {
    first_day = first_day_of_week_or_locale(first_day);
    weekday = ((weekday - 1) % 7 + 7) % 7 + 1;
    // Counted from the first day of the week: weekday 1 is that day itself.
    const int sunday_based = (first_day - 1 + weekday - 1) % 7;
    const LocaleData& locale = locale_data();
    return (abbreviated ? locale.abbreviated_day_names : locale.day_names).value(sunday_based);
}

QString hijri_now() {
    // The locale's short pattern is read under the Gregorian setting, and every run of y is
    // widened to yyyy, so "dd/MM/yy" becomes "dd/MM/yyyy".
    CalendarGuard gregorian(Calendar::Gregorian);
    QString pattern;
    const QString shortp = locale_short_date_pattern();
    for (int i = 0; i < shortp.size();) {
        if (shortp[i].toLower() == QLatin1Char('y')) {
            while (i < shortp.size() && shortp[i].toLower() == QLatin1Char('y')) ++i;
            pattern += QLatin1String("yyyy");
        } else {
            pattern += shortp[i++];
        }
    }
    const DateValue n = now();
    const auto today_hijri = hijri_text_of_day(n.day());
    // When today has no Hijri text, the date part is empty, but the blank and the time are still
    // written.
    const QString date =
        today_hijri ? format_hijri_date(Value(*today_hijri), pattern, 1, 1) : QString();
    return date + QLatin1Char(' ') + long_time_text(n.seconds());
}

QString today_text(bool as_hijri) {
    if (!as_hijri) return date_text(DateValue::from_day(today()));
    // Gives an empty text when today lies outside the table.
    return hijri_text_of_day(today()).value_or(QString());
}

QString convert_date_text(const QString& text, Calendar from, Calendar to, const QString& format) {
    CalendarGuard guard(from);
    const auto date = read_date_text(text);
    if (!date) return {};
    // The date is read under the source calendar. It is then written and read back under the
    // target setting, so the day is formatted in the target calendar.
    set_calendar_setting(to);
    const auto written = read_date_text(date_text(*date));
    if (!written) return {};
    // The format's date letters: m is the month here, as in a date-only format.
    QString pattern = format;
    // For example, "dd/mm/yyyy" becomes "dd/MM/yyyy" before formatting.
    pattern.replace(QLatin1Char('m'), QLatin1Char('M'));
    return format_date_pattern(written->day(), pattern);
}

QString gregorian_text_to_hijri(const QString& text) {
    return convert_date_text(text, Calendar::Gregorian, Calendar::Hijri,
                             QStringLiteral("dd/mm/yyyy"));
}

QString hijri_text_to_gregorian(const QString& text) {
    return convert_date_text(text, Calendar::Hijri, Calendar::Gregorian,
                             QStringLiteral("dd/mm/yyyy"));
}

}  // namespace tawlex::hijri

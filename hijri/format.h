#pragma once
// Formatting of Hijri dates by the platform's date format tokens, with the day, the day of the
// year and the weekday taken from the year table; month and weekday names; today as Hijri
// text; and two conversions of date text through the date functions' own calendars.
#include <QString>

#include "hijri/date_text.h"
#include "hijri/day_number.h"
#include "hijri/value.h"
#include "platform/calendar_setting.h"

namespace tawlex::hijri {

// Formats any value to_canonical_hijri accepts; an empty text when it is no valid Hijri date.
// Named formats: "General Date", "c" or "" (short pattern, with the time when it is not
// midnight), "Short Date" or "ddddd", "Long Date" or "dddddd". Tokens: c, d..dddddd, w, ww,
// m..mmmm, q, y..yyyy, ttttt, h, n, s and the designators am/pm, ampm, a/p. first_day: 1 =
// Sunday to 7 = Saturday, 0 the locale's; first_week: 1, 2, 3, 0 the locale's.
QString format_hijri_date(const Value& value, const QString& format, int first_day = 0,
                          int first_week = 0);

// What format_date_token needs to know about the date being formatted.
struct FormatContext {
    QString canonical;   // canonical text of the date
    CanonicalDate date;  // its day, month and year
    DateValue
        month_value;  // the 16th of its month in the date functions' Hijri calendar, plus the time
    int seconds = 0;  // time of day
    QString short_text;  // expansion of the short (or general) pattern
    QString long_text;   // expansion of the long pattern
    int first_day = 1;
    int first_week = 1;
    bool twelve_hour = false;
};
// One run of equal letters; longest is the letter's longest token (0: none).
QString format_date_token(const FormatContext& context, const QString& token, int longest);

// Name of a Hijri month (months outside 1 to 12 are brought in by steps of 12).
QString hijri_month_name(int month, bool abbreviated);
// The locale's name of a weekday counted from the first day of the week (1 = that day).
QString hijri_weekday_name(int weekday, bool abbreviated, int first_day);

// Today's Hijri date by the short pattern (four-digit year), a blank and the current time.
QString hijri_now();
// Today as Hijri dmy_text (as_hijri), or as the date functions write it under the setting.
QString today_text(bool as_hijri);

// Reads text as a date of one of the date functions' calendars and writes it in the other,
// formatted by format (d, dd, m, mm, mmm, mmmm, yy, yyyy); an empty text when it is no date.
QString convert_date_text(const QString& text, Calendar from, Calendar to, const QString& format);
QString gregorian_text_to_hijri(const QString& text);
QString hijri_text_to_gregorian(const QString& text);

}  // namespace tawlex::hijri

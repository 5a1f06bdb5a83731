/*
 * Reads and writes Hijri date texts. parse_hijri_text reads them: cut_time takes out a time and
 * rewrites it in the long time format, and read_date_parts evens out the separators, assigns day,
 * month and year by the parts' sizes and checks the result with is_valid_hijri. The result is
 * dd/mm/yyyy, followed by a blank and the time when there is one. to_canonical_hijri builds on it
 * and always adds a time for date and number values. read_canonical, hijri_display_text and
 * drop_midnight_time take that layout apart by fixed positions: day 1-2, month 4-5, year 7-10,
 * time from 12.
 */
#include "hijri/date_text.h"

#include <QRegularExpression>

#include "hijri/conversion.h"
#include "hijri/date_functions.h"
#include "hijri/locale_data.h"
#include "platform/blanks.h"
#include "platform/calendar_setting.h"
#include "platform/text_numbers.h"

namespace tawlex::hijri {
namespace {

// Positions below are counted from 1, as in the date texts' definitions.
QString mid(const QString& s, int pos, int n = -1) { return s.mid(pos - 1, n); }

bool is_digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString ltrim_blanks(const QString& s) {
    int a = 0;
    while (a < s.size() && s[a] == QLatin1Char(' ')) ++a;
    return s.mid(a);
}

// A date part: the number formed by its leading digits; 0 when there are none or it does not
// fit 16 bits.
int part_number(const QString& s) {
    // leading_number reads the leading digits. Values above 32767 become 0, which read_date_parts
    // then refuses like a missing part.
    const double n = leading_number(s, Blanks::Stop);
    return n > 32767 ? 0 : int(n);
}

// Cuts a time out of a text holding a ":"; gives the time (in the long time format, or empty
// when it is not a time of day) and the date text around it.
void cut_time(const QString& s, QString& time_text, QString& date_text) {
    const int len = int(s.size());
    // c is the 1-based position of the first colon.
    const int c = int(s.indexOf(QLatin1Char(':'))) + 1;

    // Start: left over the hours and the blanks before them.
    int i = c - 1;
    bool digit = false;
    // Goes left over the hour digits, and over blanks only until the first digit is met, so blanks
    // between the hours and the colon go with the time.
    while (i >= 1) {
        const QChar ch = s[i - 1];
        if (is_digit(ch)) {
            digit = true;
            --i;
        } else if (ch == QLatin1Char(' ') && !digit) {
            --i;
        } else {
            break;
        }
    }
    const int start = i < 1 ? 1 : i;

    // End: the designator's last character, or the end of the digits after the last ":".
    const LocaleData& locale = locale_data();
    int end = 0;
    const struct {
        QString needle;
        int from;
    } designators[] = {{QStringLiteral("am"), c + 1},
                       {QStringLiteral("pm"), 1},
                       {QLatin1Char(' ') + locale.morning_designator, 1},
                       {QLatin1Char(' ') + locale.evening_designator, 1}};
    for (const auto& d : designators) {
        const int p = int(s.indexOf(d.needle, d.from - 1, Qt::CaseInsensitive)) + 1;
        if (p > 0) {
            end = p + int(d.needle.size()) - 1;
            break;
        }
    }
    if (end == 0) {
        // Without a designator, the time ends after the digits following the second colon, or the
        // first when there is only one.
        int c2 = int(s.indexOf(QLatin1Char(':'), c)) + 1;
        if (c2 == 0) c2 = c;
        int j = c2 + 1;
        digit = false;
        while (j <= len) {
            const QChar ch = s[j - 1];
            if (is_digit(ch)) {
                digit = true;
                ++j;
            } else if (ch == QLatin1Char(' ') && !digit) {
                ++j;
            } else {
                break;
            }
        }
        end = j;
    }

    const QString time = trim_blanks(mid(s, start, end - start + 1));
    const auto seconds = read_time_of_day(time);
    // A stretch that does not read as a time of day leaves time_text empty, but it is still cut
    // out of the date text.
    time_text = seconds ? long_time_text(*seconds) : QString();
    // The text before and after the time is joined by a blank and trimmed.
    date_text = trim_blanks(s.left(start - 1) + QLatin1Char(' ') + mid(s, end + 1));
}

bool is_separator(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('/');
}

// Brings the separators to single "/" characters.
QString normalise_separators(const QString& text) {
    // tidy_date_text runs first, so the blanks around "-" and "/" are already gone.
    QString t = tidy_date_text(text);
    const int length = int(t.size());
    // length is fixed at the start while t shrinks, hence the size check. Each separator becomes
    // "/", blanks after it are dropped, and at most 8 characters are kept after it.
    for (int n = 1; n <= length; ++n) {
        if (n > t.size() || !is_separator(t[n - 1])) continue;
        t = t.left(n - 1) + QLatin1Char('/') + ltrim_blanks(mid(t, n + 1, 8));
    }
    // Doubled slashes are collapsed one at a time, again keeping at most 8 characters after each.
    for (int k = int(t.indexOf(QStringLiteral("//"))); k >= 0;
         k = int(t.indexOf(QStringLiteral("//")))) {
        t = t.left(k + 1) + t.mid(k + 2, 8);
    }
    return t;
}

int current_hijri_year() {
    // 0 when today falls outside the table.
    const auto h = table_hijri_of_day(today());
    return h ? h->year : 0;
}

// Steps after the time was taken off: the date text to day, month and year.
std::optional<HijriDate> read_date_parts(const QString& date_text) {
    const QString t = normalise_separators(date_text);
    const int slashes = int(t.count(QLatin1Char('/')));
    // Only two-part (day and month, or month and year) and three-part dates are read.
    if (slashes < 1 || slashes > 2) return std::nullopt;

    // After each part only the next 9 characters remain for the parts that follow.
    int parts[3] = {0, 0, 0};
    QString rest = t;
    for (int k = 0; k < slashes; ++k) {
        const int slash = int(rest.indexOf(QLatin1Char('/')));
        if (slash < 0) return std::nullopt;
        parts[k] = part_number(rest.left(slash));
        rest = rest.mid(slash + 1, 9);
    }
    parts[slashes] = part_number(rest);
    const int count = slashes + 1;
    for (int k = 0; k < count; ++k)
        if (parts[k] == 0 || (parts[k] >= 100 && parts[k] <= 999)) return std::nullopt;

    int day, month, year;
    const int a = parts[0], b = parts[1], c = parts[2];
    if (count == 3) {
        // When both outer parts exceed 30, neither of them can be the day.
        if (a > 30 && c > 30) return std::nullopt;
        month = b;
        // A four-digit part is the year. Otherwise the outer part of at most 30 is the day and the
        // other is a two-digit year plus 1400.
        if (a >= 1000)
            year = a, day = c;
        else if (c >= 1000)
            year = c, day = a;
        else if (a <= 30)
            year = 1400 + c, day = a;
        else
            year = 1400 + a, day = c;
    } else if (a <= 12 && b > 30) {
        // Month and year ("9/45"): a second part above 30 is the year, and the day is the 1st.
        day = 1, month = a, year = b;
    } else if (b <= 12 && a > 30) {
        day = 1, month = b, year = a;
    } else if (a <= 12 && b >= 13 && b <= 30) {
        day = b, month = a, year = current_hijri_year();
    } else if (b <= 12 && a >= 13 && a <= 30) {
        day = a, month = b, year = current_hijri_year();
    } else {
        // When both parts are 12 or less, the first is the day.
        day = a, month = b, year = current_hijri_year();
    }
    // Two-digit years from the two-part cases: "9/45" becomes 1445.
    if (year < 100) year += 1400;
    if (day > 255 || month > 255 || !is_valid_hijri(day, month, year)) return std::nullopt;
    return HijriDate{year, month, day};
}

}  // namespace

QString tidy_date_text(const QString& text) {
    // A separator with blanks around it ("15 - 9 - 1445") is one separator.
    static const QRegularExpression padded_separator(QStringLiteral(" *([-/]) *"));
    QString t = trim_blanks(text);
    t.replace(padded_separator, QStringLiteral("\\1"));
    return t;
}

namespace {
// Writes n with exactly `width` digits; the caller checked that it fits.
QChar* put_digits(QChar* p, int n, int width) {
    // Digits are filled in from the right, so n must fit in width digits.
    for (int i = width - 1; i >= 0; --i, n /= 10) p[i] = QChar(u'0' + n % 10);
    return p + width;
}

// Width 2 holds 0 to 99; any other width holds 0 to 9999.
bool fits(int n, int width) { return n >= 0 && n < (width == 2 ? 100 : 10000); }

// "a/b/c" with each part zero-padded to its width. Built character by character:
// these texts are made for every date converted.
QString slash_text(int a, int wa, int b, int wb, int c, int wc) {
    // Negative or oversized parts go the slower way through padded.
    if (!fits(a, wa) || !fits(b, wb) || !fits(c, wc))
        return padded(a, wa) + QLatin1Char('/') + padded(b, wb) + QLatin1Char('/') + padded(c, wc);
    // Three parts and two slashes: 10 characters for both dd/mm/yyyy and yyyy/mm/dd.
    QString s(wa + wb + wc + 2, Qt::Uninitialized);
    QChar* p = put_digits(s.data(), a, wa);
    *p++ = QLatin1Char('/');
    p = put_digits(p, b, wb);
    *p++ = QLatin1Char('/');
    put_digits(p, c, wc);
    return s;
}
}  // namespace

QString dmy_text(int day, int month, int year) { return slash_text(day, 2, month, 2, year, 4); }

QString ymd_text(int day, int month, int year) { return slash_text(year, 4, month, 2, day, 2); }

DateTriple date_triple(const QString& dmy) {
    // Positions of dd/mm/yyyy: characters 1-2, 4-5 and 7-10.
    return {mid(dmy, 1, 2), mid(dmy, 4, 2), mid(dmy, 7, 4)};
}

QString dmy_text(const DateTriple& triple) {
    const QString parts[3] = {triple.day.trimmed(), triple.month.trimmed(), triple.year.trimmed()};
    int numbers[3];
    for (int k = 0; k < 3; ++k) {
        // Each trimmed part must be one to four digits, or the parts are joined as they came;
        // {"5", "9", "1445"} gives "05/09/1445".
        bool ok = !parts[k].isEmpty() && parts[k].size() <= 4;
        for (QChar c : parts[k]) ok = ok && is_digit(c);
        if (!ok)
            return triple.day + QLatin1Char('/') + triple.month + QLatin1Char('/') + triple.year;
        numbers[k] = parts[k].toInt();
    }
    return dmy_text(numbers[0], numbers[1], numbers[2]);
}

QString parse_hijri_text(const Value& value) {
    CalendarGuard gregorian(Calendar::Gregorian);
    QString time_text, date_text;
    if (value.is_date()) {
        const DateValue v = value.date();
        if (v.seconds() != 0) time_text = long_time_text(v.seconds());  // midnight: no time
        // A date outside the table gives an empty date text, and so an empty result.
        date_text = hijri_text_of_day(v.day()).value_or(QString());
    } else if (value.is_text()) {
        const QString s = value.text();
        if (s.contains(QLatin1Char(':')))
            cut_time(s, time_text, date_text);
        else
            date_text = s;
    } else {
        return {};
    }
    if (date_text.isEmpty()) return {};
    const auto date = read_date_parts(date_text);
    if (!date) return {};
    QString result = dmy_text(date->day, date->month, date->year);
    if (!time_text.isEmpty()) result += QLatin1Char(' ') + time_text;
    return result;
}

QString to_canonical_hijri(const Value& value) {
    DateValue date;
    // A text keeps a time only when it had one.
    if (value.is_text()) return parse_hijri_text(value);
    if (value.is_date()) {
        date = value.date();
    } else if (value.is_number()) {
        const auto d = as_date(value);
        if (!d) return {};
        date = *d;
    } else {
        return {};
    }
    const auto hijri = hijri_text_of_day(date.day());
    // The table's text is read again so that it takes the canonical form.
    const QString text = hijri ? parse_hijri_text(Value(*hijri)) : QString();
    // A date outside the table has no canonical text, time or no time.
    if (text.isEmpty()) return {};
    // Date and number values always carry a time, midnight included as long_time_text(0).
    return text + QLatin1Char(' ') + long_time_text(date.seconds());
}

QString hijri_display_text(const Value& value) {
    const QString c = to_canonical_hijri(value);
    if (c.isEmpty()) return {};
    QString time_part;
    // A time is shown only when the canonical text has one that is not midnight.
    if (!c.endsWith(midnight_text()) && c.size() > 10) {
        // The designator follows "dd/mm/yyyy hh:mm:ss " and starts at position 21; the time is
        // positions 12 to 19.
        const QString designator = mid(c, 21);
        QString time = mid(c, 12, 8);
        if (const auto seconds = read_time_of_day(time)) {
            const int hour = *seconds / 3600;
            // The time is written again on the 12-hour clock, without its designator.
            time = padded(hour % 12 == 0 ? 12 : hour % 12, 2) + QLatin1Char(':') +
                   padded(*seconds / 60 % 60, 2) + QLatin1Char(':') + padded(*seconds % 60, 2);
        }
        // The designator comes first, then the time, then the date: "<designator> 10:30:00
        // 1445/09/05".
        time_part = designator.isEmpty() ? time : designator + QLatin1Char(' ') + time;
    }
    const QString ymd =
        mid(c, 7, 4) + QLatin1Char('/') + mid(c, 4, 2) + QLatin1Char('/') + mid(c, 1, 2);
    return time_part.isEmpty() ? ymd : time_part + QLatin1Char(' ') + ymd;
}

QString drop_midnight_time(const QString& text) {
    if (!text.endsWith(midnight_text())) return text;
    const QString date = trim_blanks(text.left(10));
    // Fewer than 10 characters after trimming cannot be a dd/mm/yyyy date, so the result is empty.
    return date.size() < 10 ? QString() : date;
}

QString compact_date_text(const QString& text, int order) {
    QString d, m, y;
    const int slash = int(text.indexOf(QLatin1Char('/'))) + 1;
    // A slash at position 3 means dd/mm/yyyy and one at position 5 means yyyy/mm/dd. Order 1 gives
    // yyyymmdd and order 2 gives ddmmyyyy; any other order gives empty.
    if (slash == 3) {
        d = mid(text, 1, 2), m = mid(text, 4, 2), y = mid(text, 7, 4);
    } else if (slash == 5) {
        y = mid(text, 1, 4), m = mid(text, 6, 2), d = mid(text, 9, 2);
    } else {
        return {};
    }
    if (order == 1) return y + m + d;
    if (order == 2) return d + m + y;
    return {};
}

std::optional<CanonicalDate> read_canonical(const QString& canonical) {
    if (canonical.size() < 10) return std::nullopt;
    bool ok_d = false, ok_m = false, ok_y = false;
    CanonicalDate c;
    c.day = mid(canonical, 1, 2).toInt(&ok_d);
    c.month = mid(canonical, 4, 2).toInt(&ok_m);
    c.year = mid(canonical, 7, 4).toInt(&ok_y);
    if (!ok_d || !ok_m || !ok_y) return std::nullopt;
    // A time that does not read leaves seconds empty without failing the date.
    if (canonical.size() > 10) c.seconds = read_time_of_day(mid(canonical, 12));
    return c;
}

}  // namespace tawlex::hijri

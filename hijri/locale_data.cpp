/*
 * Builds the Arabic (Saudi Arabia) locale data once, from Qt's locale and fixed patterns, and
 * serves single items of it. A ScopedLocaleData can put other data in force through g_override.
 * locale_info picks one item and caps its length. The two _or_locale helpers turn the week items
 * into numbers when the caller passes 0.
 */
#include "hijri/locale_data.h"

#include <QCalendar>
#include <QLocale>
#include <algorithm>

#include "platform/text_numbers.h"

namespace tawlex::hijri {
namespace {

// Null means the built-in data. Each ScopedLocaleData points it at its own copy and restores the
// previous value when it ends.
const LocaleData* g_override = nullptr;

// A locale item read as a number, as the platform reads one. Only 0 to 6 mean anything; the
// cap keeps odd data in range.
int locale_number(const QString& text) {
    // The cap is applied while the value is still a double, so a huge number cannot overflow the
    // conversion to int.
    return int(std::min(leading_number(text, Blanks::Skip), 100000.0));
}

}  // namespace

LocaleData LocaleData::saudi_arabic() {
    const QLocale locale(QLocale::Arabic, QLocale::SaudiArabia);
    LocaleData d;
    // The Windows patterns of the locale; Qt's own carry direction marks.
    d.long_date_pattern = QStringLiteral("dd/MMMM/yyyy");
    d.short_date_pattern = QStringLiteral("dd/MM/yyyy");
    d.time_pattern = QStringLiteral("hh:mm:ss tt");
    // Qt counts Monday = 1 to Sunday = 7; the locale item counts Monday = 0 to Sunday = 6.
    d.first_day_of_week = QString::number(int(locale.firstDayOfWeek()) - 1);
    d.first_week_of_year = QStringLiteral("0");
    d.morning_designator = locale.amText();
    d.evening_designator = locale.pmText();
    for (int i = 0; i < 7; ++i) {
        // i = 0 maps to Qt's 7 (Sunday) and 1 to 6 map to Monday to Saturday, so both lists start
        // on Sunday.
        const int qt_day = i == 0 ? 7 : i;  // Sunday first
        d.day_names << locale.dayName(qt_day, QLocale::LongFormat);
        d.abbreviated_day_names << locale.dayName(qt_day, QLocale::ShortFormat);
    }
    const QCalendar hijri(QCalendar::System::IslamicCivil);
    for (int m = 1; m <= 12; ++m) {
        // monthName takes a year, so a fixed one is passed.
        d.hijri_month_names << hijri.monthName(locale, m, 1445, QLocale::LongFormat);
        d.abbreviated_hijri_month_names << hijri.monthName(locale, m, 1445, QLocale::ShortFormat);
    }
    return d;
}

const LocaleData& locale_data() {
    if (g_override) return *g_override;
    // Built on the first call that finds no override, then kept for the rest of the process.
    static const LocaleData data = LocaleData::saudi_arabic();
    return data;
}

ScopedLocaleData::ScopedLocaleData(const LocaleData& data) : m_saved(g_override), m_data(data) {
    // The saved pointer lets nested scopes undo in reverse order. m_data is a copy, so the
    // caller's data may end before this scope does.
    g_override = &m_data;
}

ScopedLocaleData::~ScopedLocaleData() { g_override = m_saved; }

QString locale_info(LocaleItem item) {
    const LocaleData& d = locale_data();
    QString text;
    // There is no default case: an item outside the enumeration leaves the text empty.
    switch (item) {
        case LocaleItem::LongDatePattern:
            text = d.long_date_pattern;
            break;
        case LocaleItem::ShortDatePattern:
            text = d.short_date_pattern;
            break;
        case LocaleItem::TimePattern:
            text = d.time_pattern;
            break;
        case LocaleItem::FirstDayOfWeek:
            text = d.first_day_of_week;
            break;
        case LocaleItem::FirstWeekOfYear:
            text = d.first_week_of_year;
            break;
        case LocaleItem::MorningDesignator:
            text = d.morning_designator;
            break;
        case LocaleItem::EveningDesignator:
            text = d.evening_designator;
            break;
    }
    return text.left(254);
}

QString locale_long_date_pattern() { return locale_info(LocaleItem::LongDatePattern); }
QString locale_short_date_pattern() { return locale_info(LocaleItem::ShortDatePattern); }
QString locale_time_pattern() { return locale_info(LocaleItem::TimePattern); }
QString locale_first_day_of_week() { return locale_info(LocaleItem::FirstDayOfWeek); }
QString locale_first_week_of_year() { return locale_info(LocaleItem::FirstWeekOfYear); }

QString general_date_pattern() {
    // The time part is fixed and does not follow the locale's time pattern.
    return locale_short_date_pattern() + QStringLiteral(" hh:nn:ss ampm");
}

int first_day_of_week_or_locale(int n) {
    if (n != 0) return n;
    // Maps 0 = Monday … 6 = Sunday onto 1 = Sunday … 7 = Saturday. Monday gives 0 + 2 = 2; Sunday
    // gives 6 + 2 = 8, which is 1 mod 7; Saturday gives 5 + 2 = 7, which is 0 mod 7 and is read as
    // 7.
    const int day = (locale_number(locale_first_day_of_week()) + 2) % 7;
    return day == 0 ? 7 : day;
}

int first_week_of_year_or_locale(int n) {
    if (n != 0) return n;
    const int rule = locale_number(locale_first_week_of_year());
    return rule == 0 ? 1 : rule;
}

}  // namespace tawlex::hijri

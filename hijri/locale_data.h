#pragma once
// The locale the program runs in (Arabic, Saudi Arabia), in one place: date and time
// patterns, week settings, designators and names. Tests may put other data in force.
#include <QString>
#include <QStringList>

namespace tawlex::hijri {

struct LocaleData {
    QString long_date_pattern;          // "dd/MMMM/yyyy"
    QString short_date_pattern;         // "dd/MM/yyyy"
    QString time_pattern;               // "hh:mm:ss tt"
    QString first_day_of_week;          // 0 = Monday ... 6 = Sunday, as text
    QString first_week_of_year;         // 0, 1 or 2, as text
    QString morning_designator;         // "ص"
    QString evening_designator;         // "م"
    QStringList day_names;              // Sunday first
    QStringList abbreviated_day_names;  // Sunday first
    QStringList hijri_month_names;      // Muharram first
    QStringList abbreviated_hijri_month_names;

    static LocaleData saudi_arabic();
};

// The locale data in force.
const LocaleData& locale_data();

// Puts other locale data in force for its lifetime (tests).
class ScopedLocaleData {
public:
    explicit ScopedLocaleData(const LocaleData& data);
    ~ScopedLocaleData();
    ScopedLocaleData(const ScopedLocaleData&) = delete;
    ScopedLocaleData& operator=(const ScopedLocaleData&) = delete;

private:
    const LocaleData* m_saved;
    LocaleData m_data;
};

enum class LocaleItem {
    LongDatePattern,
    ShortDatePattern,
    TimePattern,
    FirstDayOfWeek,
    FirstWeekOfYear,
    MorningDesignator,
    EveningDesignator,
};

// One locale string, at most 254 characters; empty when the locale has none.
QString locale_info(LocaleItem item);
QString locale_long_date_pattern();
QString locale_short_date_pattern();
QString locale_time_pattern();
QString locale_first_day_of_week();
QString locale_first_week_of_year();
// The short-date pattern followed by " hh:nn:ss ampm".
QString general_date_pattern();

// n when it is not 0, else the locale's first day of the week as 1 = Sunday to 7 = Saturday.
int first_day_of_week_or_locale(int n);
// n when it is not 0, else the locale's first-week rule (0 read as 1).
int first_week_of_year_or_locale(int n);

}  // namespace tawlex::hijri

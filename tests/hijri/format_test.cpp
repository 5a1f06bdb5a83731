// Formatting of Hijri dates, names, today's date and the calendar text conversions.
#include "hijri/format.h"

#include <gtest/gtest.h>

#include "hijri/arithmetic.h"
#include "hijri/date_functions.h"
#include "hijri/locale_data.h"
#include "platform/calendar_setting.h"

namespace tawlex::hijri {
namespace {

// Gives each test its own copy of the Saudi Arabic locale data, with fixed date patterns and week
// settings. ScopedLocaleData installs it only for one scope.
class HijriFormat : public ::testing::Test {
protected:
    HijriFormat() {
        data.short_date_pattern = "dd/MM/yyyy";
        data.long_date_pattern = "dddd dd MMMM yyyy";
        data.first_day_of_week = "6";  // Sunday
        // "0" here makes the locale's first-week rule come out as 1, as
        // FirstDayAndWeekFromTheLocale shows.
        data.first_week_of_year = "0";
    }
    LocaleData data = LocaleData::saudi_arabic();
};

// Tokens are taken longest first, so a longer run splits into known tokens. "yyy" is "yy" then
// "y", "www" is "ww" then "w", and eight d's are the six-d long date then "dd". Characters outside
// the tokens, quotes included, are copied as they are.
TEST_F(HijriFormat, Tokens) {
    ScopedLocaleData locale(data);
    const struct {
        const char* value;
        const char* format;
        const char* text;
    } cases[] = {
        {"15/09/1445", "c", "15/09/1445"},
        {"15/09/1445", "", "15/09/1445"},
        {"15/09/1445 10:30", "c", "15/09/1445 10:30:00 ص"},
        {"15/09/1445 22:30", "General Date", "15/09/1445 10:30:00 م"},
        {"15/09/1445", "Short Date", "15/09/1445"},
        {"15/09/1445", "Long Date", "الاثنين 15 رمضان 1445"},
        {"05/09/1445", "d", "5"},
        {"05/09/1445", "dd", "05"},
        {"05/09/1445", "ddd", "الجمعة"},
        {"05/09/1445", "dddd", "الجمعة"},
        {"05/09/1445", "y", "241"},  // 236 days in months 1 to 8, plus 5
        {"05/09/1445", "yy", "45"},
        {"05/09/1445", "yyy", "45241"},
        {"05/09/1445", "yyyy", "1445"},
        {"05/09/1445", "q", "3"},
        {"05/09/1445", "m", "9"},
        {"05/09/1445", "mm", "09"},
        {"05/09/1445", "mmm", "رمضان"},
        {"05/09/1445", "mmmm", "رمضان"},
        {"05/09/1445", "yyyy/mm/dd", "1445/09/05"},
        {"05/09/1445", "w", "6"},  // a Friday, Sunday first
        {"05/09/1445", "ww", "34"},
        {"05/09/1445", "www", "346"},                          // week of the year, then the weekday
        {"05/09/1445", "dddddddd", "الجمعة 05 رمضان 144505"},  // long text, then dd
        {"05/09/1445", "ddddd", "05/09/1445"},
        {"05/09/1445", "cc", "05/09/144505/09/1445"},
        {"05/09/1445", "tt", "tt"},
        {"05/09/1445 22:30:05", "ttttt", "10:30:05 م"},
        {"05/09/1445 22:30:05", "hh:nn:ss", "22:30:05"},
        {"05/09/1445 22:30:05", "h:n:s", "22:30:5"},
        {"05/09/1445 22:30:05", "hh:nn AM/PM", "10:30 PM"},
        {"05/09/1445 09:30:05", "hh:nn am/pm", "09:30 am"},
        {"05/09/1445 22:30:05", "h a/p", "10 p"},
        {"05/09/1445 22:30:05", "hh ampm", "10 م"},
        {"05/09/1445 00:15:00", "hh:nn ampm", "12:15 ص"},
        {"05/09/1445", "'x' ", "'x' "},
        {"30/08/1445", "dd", ""},
        {"", "dd", ""},
    };
    // The trailing 1, 1 pass Sunday first and rule 1. An hour is in 24-hour form unless an AM/PM
    // token appears, which makes it twelve-hour, so 00:15 shows as 12:15. AM/PM, am/pm and a/p
    // keep their letters' case, while ampm takes the locale's suffix.
    for (const auto& c : cases)
        EXPECT_EQ(format_hijri_date(Value(c.value), c.format, 1, 1), QString::fromUtf8(c.text))
            << c.value << " / " << c.format;
}

TEST_F(HijriFormat, DateValuesAndLocaleWeekSettings) {
    ScopedLocaleData locale(data);
    const int march15 = day_number_of(QDate(2024, 3, 15));
    // With a date value as with text, "mm" is the month; minutes are "nn".
    EXPECT_EQ(format_hijri_date(Value(DateValue::from_day(march15)), "dd/mm/yyyy"), "05/09/1445");
    // A plain number is read as a day number: 15 March 2024 is 5 Ramadan 1445.
    EXPECT_EQ(format_hijri_date(Value(double(march15)), "d"), "5");
    // First day 0 takes the locale's (Sunday here): Friday is day 6.
    EXPECT_EQ(format_hijri_date(Value("05/09/1445"), "w"), "6");
}

// A zero argument takes the locale's setting, and any other value is used as it is. The locale's
// day codes count from Monday as 0, so "5" is Saturday, returned as 7, and "6" is Sunday, returned
// as 1.
TEST_F(HijriFormat, FirstDayAndWeekFromTheLocale) {
    data.first_day_of_week = "5";  // Saturday
    {
        ScopedLocaleData locale(data);
        EXPECT_EQ(first_day_of_week_or_locale(0), 7);
        EXPECT_EQ(first_day_of_week_or_locale(3), 3);
    }
    data.first_day_of_week = "6";
    data.first_week_of_year = "2";
    {
        ScopedLocaleData locale(data);
        EXPECT_EQ(first_day_of_week_or_locale(0), 1);
        EXPECT_EQ(first_week_of_year_or_locale(0), 2);
        EXPECT_EQ(first_week_of_year_or_locale(3), 3);
    }
    data.first_day_of_week = "0";  // Monday
    data.first_week_of_year = "0";
    ScopedLocaleData locale(data);
    EXPECT_EQ(first_day_of_week_or_locale(0), 2);
    EXPECT_EQ(first_week_of_year_or_locale(0), 1);
    // The general pattern is the short date pattern followed by a fixed time part.
    EXPECT_EQ(general_date_pattern(), "dd/MM/yyyy hh:nn:ss ampm");
}

// Month numbers wrap around twelve: 13 is month 1, 0 is month 12 and -3 is month 9.
TEST(HijriNames, MonthsAndWeekdays) {
    EXPECT_EQ(hijri_month_name(1, false), "محرم");
    EXPECT_EQ(hijri_month_name(13, false), hijri_month_name(1, false));
    EXPECT_EQ(hijri_month_name(0, true), hijri_month_name(12, true));
    EXPECT_EQ(hijri_month_name(12, false), "ذو الحجة");
    EXPECT_EQ(hijri_month_name(-3, false), "رمضان");
    EXPECT_EQ(hijri_weekday_name(1, false, 1), "الأحد");
    EXPECT_EQ(hijri_weekday_name(7, false, 1), "السبت");
    EXPECT_EQ(hijri_weekday_name(8, false, 1), "الأحد");
    // Weekday numbers wrap around seven in the same way: 8 is 1 and 0 is 7.
    EXPECT_EQ(hijri_weekday_name(0, false, 1), "السبت");
    // Counted from the first day of the week.
    EXPECT_EQ(hijri_weekday_name(1, false, 7), "السبت");
    EXPECT_EQ(hijri_weekday_name(2, false, 7), "الأحد");
    EXPECT_EQ(hijri_weekday_name(7, true, 2), "الأحد");
}

TEST(HijriToday, NowAndTodayTexts) {
    ScopedClock clock(QDateTime(QDate(2026, 1, 1), QTime(21, 5, 7)));
    // 21:05:07 shows as 09:05:07 with the evening suffix.
    EXPECT_EQ(hijri_now(), "12/07/1447 09:05:07 م");
    EXPECT_EQ(today_text(true), "12/07/1447");
    {
        CalendarGuard gregorian(Calendar::Gregorian);
        // Without the flag, the date comes from the current calendar setting, here Gregorian.
        EXPECT_EQ(today_text(false), "01/01/2026");
    }
}

TEST(HijriToday, WithoutTheFlagTheOwnCalendarIsUsed) {
    // On 1 June 2025 the table and the arithmetic calendar are a day apart.
    ScopedClock clock(QDateTime(QDate(2025, 6, 1), QTime(8, 0)));
    CalendarGuard hijri(Calendar::Hijri);
    // The flag chooses whether the table or the arithmetic calendar answers, and here they differ
    // by a day. The setting stays Hijri either way.
    EXPECT_EQ(today_text(true), "05/12/1446");
    EXPECT_EQ(today_text(false), "04/12/1446");
    EXPECT_EQ(calendar_setting(), Calendar::Hijri);
}

// Texts are read and written as dd/mm/yyyy, and a Gregorian text may also be in ISO order. An
// impossible date such as 31 February, or unreadable text, gives an empty result.
TEST(CalendarTexts, ConvertThroughTheOwnCalendars) {
    CalendarGuard hijri(Calendar::Hijri);
    EXPECT_EQ(gregorian_text_to_hijri("11/03/2024"), "01/09/1445");
    EXPECT_EQ(gregorian_text_to_hijri("2024-03-11"), "01/09/1445");
    EXPECT_EQ(hijri_text_to_gregorian("01/09/1445"), "11/03/2024");
    EXPECT_EQ(hijri_text_to_gregorian("1/9/1445"), "11/03/2024");
    EXPECT_EQ(gregorian_text_to_hijri("31/02/2024"), "");
    EXPECT_EQ(gregorian_text_to_hijri("not a date"), "");
    // convert_date_text names both calendars and writes the result with the pattern it is given.
    EXPECT_EQ(convert_date_text("11/03/2024", Calendar::Gregorian, Calendar::Hijri, "yyyy-mm-dd"),
              "1445-09-01");
    EXPECT_EQ(calendar_setting(), Calendar::Hijri);
}

// Formatting, the names and today's texts must each give back the setting they found.
TEST(CalendarTexts, SettingRestoredByFormatting) {
    for (Calendar found : {Calendar::Hijri, Calendar::Gregorian}) {
        set_calendar_setting(found);
        format_hijri_date(Value("05/09/1445"), "dddd mmmm ww", 0, 0);
        format_hijri_date(Value("bad"), "c", 0, 0);
        hijri_month_name(3, false);
        hijri_now();
        today_text(true);
        EXPECT_EQ(calendar_setting(), found);
    }
    set_calendar_setting(Calendar::Gregorian);
}

}  // namespace
}  // namespace tawlex::hijri

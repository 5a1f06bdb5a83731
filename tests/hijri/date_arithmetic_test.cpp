// Date arithmetic in the Hijri calendar of the year table.
#include "hijri/date_arithmetic.h"

#include <gtest/gtest.h>

#include "hijri/date_functions.h"
#include "hijri/locale_data.h"
#include "platform/calendar_setting.h"

namespace tawlex::hijri {
namespace {

// Turns a Gregorian date into the day number that DateValue and the serial results use, so
// expectations can be written as calendar dates.
int day(int y, int m, int d) { return day_number_of(QDate(y, m, d)); }

// Month and day overflow carry through the year table instead of being refused. The fourth
// argument chooses a canonical dd/mm/yyyy text over a date value.
TEST(HijriDateSerial, CarriesMonthsAndDays) {
    // Month 13 of 1445 carries into Muharram 1446, which the table starts on 7 July 2024.
    EXPECT_EQ(hijri_date_serial(1445, 13, 1, false), Value(DateValue::from_day(day(2024, 7, 7))));
    // Month 0 is month 12 of the year before: 1 Dhu al-Hijja 1444, which is 19 June 2023.
    EXPECT_EQ(hijri_date_serial(1445, 0, 1, false), Value(DateValue::from_day(day(2023, 6, 19))));
    // Month 9 of 1445 has 30 days, so day 31 is 1 Shawwal, which is 10 April 2024.
    EXPECT_EQ(hijri_date_serial(1445, 9, 31, false), Value(DateValue::from_day(day(2024, 4, 10))));
    EXPECT_EQ(hijri_date_serial(1445, 9, 31, true), Value("01/10/1445"));
    // Day 0 is the last day of the month before, and month 8 of 1445 has 29 days.
    EXPECT_EQ(hijri_date_serial(1445, 9, 0, true), Value("29/08/1445"));
    // Month -11 is twelve months before month 1, so only the year drops by one.
    EXPECT_EQ(hijri_date_serial(1445, -11, 1, true), Value("01/01/1444"));
    EXPECT_TRUE(hijri_date_serial(1501, 1, 1, false).is_null());
    // Month 13 of 1500 carries into 1501, past the last table year, and gives Null just as an
    // out-of-range year does.
    EXPECT_TRUE(hijri_date_serial(1500, 13, 1, false).is_null());
    EXPECT_TRUE(hijri_date_serial(1500, 12, 31, true).is_null());  // beyond the table
}

// Additions go through the table, so a month added to day 30 of a 29-day month runs into the next
// month instead of stopping at its end. "y" and "w" add days, "ww" adds weeks and "q" adds three
// months. The interval letters are read without regard to case. For example, "q" 2 from month 9
// gives month 15, which carries to month 3 of 1446.
TEST(HijriDateAdd, Intervals) {
    // Holds one call per row. A null result pointer means the call must give Null.
    const struct {
        const char* interval;
        double number;
        const char* value;
        const char* result;  // nullptr: Null
    } cases[] = {
        {"yyyy", 100, "15/09/1445", nullptr},
        {"m", 1, "30/09/1445", "01/11/1445"},  // Shawwal 1445 has 29 days: runs on
        {"yyyy", 1, "15/09/1445", "15/09/1446"},
        {"YYYY", 1, "30/12/1445", "01/01/1447"},  // month 12 of 1446 has 29 days
        {"d", 20, "15/09/1445", "05/10/1445"},
        {"ww", -1, "03/09/1445", "25/08/1445"},
        {"q", 1, "15/09/1445", "15/12/1445"},
        {"q", 2, "15/09/1445", "15/03/1446"},
        {"m", -9, "15/09/1445", "15/12/1444"},
        {"d", 1.9, "15/09/1445", "16/09/1445"},  // truncated toward zero
        {"d", -1.9, "15/09/1445", "14/09/1445"},
        {"y", 1, "30/12/1445", "01/01/1446"},
        {"w", 2, "15/09/1445", "17/09/1445"},
        {"h", 5, "15/09/1445 22:00", "16/09/1445 03:00:00 ص"},
        {"n", 90, "15/09/1445 22:00", "15/09/1445 11:30:00 م"},
        {"s", 3600 * 2, "15/09/1445 22:00", "16/09/1445"},  // midnight is dropped
        {"d", 1, "15/09/1445 10:30", "16/09/1445 10:30:00 ص"},
        {"x", 1, "15/09/1445 10:30", "15/09/1445 10:30:00 ص"},
        {"d", 1, "30/12/1500", nullptr},  // leaves the table
        {"d", 1, "30/08/1445", nullptr},  // not a date
        {"d", 1e300, "15/09/1445", nullptr},
    };
    // Each case reads from and writes back to its own Value, since hijri_date_add rewrites the
    // value it is given.
    for (const auto& c : cases) {
        Value v(c.value);
        // True asks for the result as display text. That text shows a time in twelve-hour form
        // with a suffix and drops a time of exactly midnight.
        const Value r = hijri_date_add(c.interval, c.number, v, true);
        // An interval the function does not know gives the date back unchanged rather than Null,
        // as the "x" row shows.
        if (c.result)
            EXPECT_EQ(r, Value(c.result)) << c.interval << " " << c.number << " " << c.value;
        else
            EXPECT_TRUE(r.is_null()) << c.interval << " " << c.number << " " << c.value;
    }
}

// The value argument is read as free text and written back in canonical form, even when the result
// is a serial number. An unreadable value is emptied.
TEST(HijriDateAdd, ReplacesTheValueAndGivesSerialNumbers) {
    Value v("15-9-1445");
    // With the flag false, the result is the day number of 16 Ramadan, 26 March 2024, as a plain
    // double.
    EXPECT_EQ(hijri_date_add("d", 1, v, false), Value(double(day(2024, 3, 26))));
    EXPECT_EQ(v, Value("15/09/1445"));
    Value bad("30/8/1445");
    EXPECT_TRUE(hijri_date_add("d", 1, bad, false).is_null());
    // The unreadable date is rewritten as an empty text as well as giving Null.
    EXPECT_EQ(bad, Value(""));
    Value with_time("15/09/1445 18:00");
    // A time is kept as the fraction of a day: 18:00 adds 0.75 to the day number.
    EXPECT_DOUBLE_EQ(hijri_date_add("d", 1, with_time, false).number(), day(2024, 3, 26) + 0.75);
}

// For a day number below zero, the fraction of the day is subtracted rather than added, so the
// whole part still names the day.
TEST(HijriDateAdd, TimeBeforeDayZeroIsSubtracted) {
    // 1 Muharram 1317 is 10 May 1899, a negative day number: its time counts away from zero.
    const int may10 = day(1899, 5, 10);
    ASSERT_LT(may10, 0);
    Value v("01/01/1317 23:30");
    const Value r = hijri_date_add("h", 1, v, false);
    // 23:30 plus one hour is 00:30 on 11 May. Its 1800 seconds are taken away from may10 + 1 as a
    // fraction of 86400.
    EXPECT_DOUBLE_EQ(r.number(), (may10 + 1) - 1800.0 / 86400);
    // Read back, the negative number gives day may10 + 1 with 1800 seconds, not the day before.
    EXPECT_EQ(DateValue(r.number()), DateValue::from_day(may10 + 1, 1800));
    Value again("01/01/1317 23:30");
    // As text, the same result shows half past midnight as 12:30 in twelve-hour form.
    EXPECT_EQ(hijri_date_add("h", 1, again, true), Value("02/01/1317 12:30:00 ص"));
}

// The counts are of boundaries crossed between the two values, not of whole spans. For example, 15
// Ramadan to 1 Muharram crosses four month starts, and 23:59 to 00:01 crosses one hour. "w" counts
// whole seven-day spans and truncates toward zero in both directions.
TEST(HijriDateDiff, Intervals) {
    const struct {
        const char* interval;
        const char* first;
        const char* second;
        // Empty when the interval is unknown or either date cannot be read.
        std::optional<std::int64_t> diff;
    } cases[] = {
        {"m", "15/09/1445", "01/01/1446", 4},
        {"yyyy", "29/12/1445", "01/01/1446", 1},
        {"d", "01/09/1445", "01/10/1445", 30},
        {"y", "01/10/1445", "01/09/1445", -30},
        {"q", "30/03/1445", "01/04/1445", 1},
        {"w", "01/09/1445", "14/09/1445", 1},
        {"w", "14/09/1445", "01/09/1445", -1},
        {"h", "15/09/1445 23:59", "16/09/1445 00:01", 1},
        {"n", "15/09/1445 23:59:59", "16/09/1445", 1},
        {"s", "15/09/1445 23:59:59", "16/09/1445", 1},
        {"ww", "29/12/1445", "01/01/1446", 1},  // 29 Dhu al-Hijja is a Saturday
        {"ww", "01/01/1446", "08/01/1446", 1},
        {"x", "15/09/1445", "01/01/1446", std::nullopt},
        {"d", "30/08/1445", "01/01/1446", std::nullopt},
    };
    // The trailing 1, 1 select Sunday as the first day of the week and rule 1 for the first week,
    // as in the week tests below.
    for (const auto& c : cases)
        EXPECT_EQ(hijri_date_diff(c.interval, Value(c.first), Value(c.second), 1, 1), c.diff)
            << c.interval << " " << c.first << " " << c.second;
}

// With Sunday first, 5 Ramadan 1445, a Friday, is weekday 6. "y" is the day of the year: the 236
// days of months 1 to 8, plus 5. An unknown interval or an unreadable date gives 0.
TEST(HijriDatePart, Parts) {
    const struct {
        const char* interval;
        const char* value;
        int part;
    } cases[] = {
        {"y", "05/09/1445", 241},         {"q", "05/09/1445", 3},
        {"m", "05/09/1445", 9},           {"d", "05/09/1445", 5},
        {"yyyy", "05/09/1445", 1445},     {"w", "05/09/1445", 6},
        {"ww", "05/09/1445", 34},         {"h", "05/09/1445 22:30:15", 22},
        {"n", "05/09/1445 22:30:15", 30}, {"s", "05/09/1445 22:30:15", 15},
        {"x", "05/09/1445", 0},           {"d", "30/08/1445", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hijri_date_part(c.interval, Value(c.value), 1, 1), c.part)
            << c.interval << " " << c.value;
    EXPECT_EQ(hijri_day_of(Value("05/09/1445")), 5);
    EXPECT_EQ(hijri_month_of(Value("05/09/1445")), 9);
    EXPECT_EQ(hijri_year_of(Value("05/09/1445")), 1445);
    // Text that holds no date gives 0 rather than failing.
    EXPECT_EQ(hijri_year_of(Value("nothing")), 0);
}

// The first-week rule decides where 1 Muharram falls. 1 Muharram 1446 is a Sunday, so with
// Saturday (7) first it begins a six-day stretch before 7 Muharram. Rule 2 counts that stretch as
// week 1, while rules 1 and 3 leave it in week 51, the last week of 1445.
TEST(HijriWeeks, WeekOfYearByFirstDayAndRule) {
    const struct {
        const char* value;
        int first_day, first_week, week;
    } cases[] = {
        {"01/01/1446", 1, 1, 1},  // a Sunday
        {"08/01/1446", 1, 1, 2},
        {"01/01/1446", 7, 1, 51},  // before the first counted week: week 51 of 1445
        {"01/01/1446", 7, 2, 1},   // the short week of six days counts
        {"01/01/1446", 7, 3, 51},
        {"07/01/1446", 7, 1, 1},  // the first Saturday
        {"30/12/1445", 1, 1, 50},
    };
    for (const auto& c : cases) {
        Value v(c.value);
        // v is passed as a variable because the call rewrites it, as the check below shows.
        EXPECT_EQ(hijri_week_of_year(v, c.first_day, c.first_week), c.week)
            << c.value << " " << c.first_day << " " << c.first_week;
    }
    Value typed("1/1/1446");
    hijri_week_of_year(typed, 1, 1);
    // The one-digit day and month come back padded to two digits.
    EXPECT_EQ(typed, Value("01/01/1446"));
}

// Before the first counted week of 1300 the table has no previous year: the week comes from
// the date functions' own calendar. 1 Muharram 1300 is a Saturday, so with Fridays first and
// only whole weeks counted its first week begins on 7 Muharram.
TEST(HijriWeeks, TheFirstDaysOf1300FallBackToTheDateFunctionsWeekCount) {
    // Rows 1 and 2 fall in 1 to 6 Muharram, before the first whole week that starts on a Friday.
    // The last row counts the same kind of day straight from the table once Saturday is first.
    const struct {
        const char* value;
        int first_day, first_week, week;
    } cases[] = {
        {"05/01/1300", 6, 3, 51},  // in the last week of 1299
        {"01/01/1300", 6, 3, 51},
        {"07/01/1300", 6, 3, 1},  // the table's own first week
        {"05/01/1300", 7, 3, 1},  // a year that starts on the first day: no fallback
    };
    for (const auto& c : cases) {
        Value v(c.value);
        EXPECT_EQ(hijri_week_of_year(v, c.first_day, c.first_week), c.week)
            << c.value << " " << c.first_day << " " << c.first_week;
    }
}

TEST(HijriWeeks, WeekdayAndWeekIndex) {
    // hijri_weekday counts from the given first day: Sunday 1 Muharram 1446 is 1 with Sunday first
    // and 2 with Saturday first.
    EXPECT_EQ(hijri_weekday(Value("01/01/1446"), 1), 1);
    EXPECT_EQ(hijri_weekday(Value("01/01/1446"), 7), 2);
    EXPECT_EQ(hijri_weekday(Value("01/01/1445"), 1), 4);  // a Wednesday
    // An unreadable date gives weekday 0.
    EXPECT_EQ(hijri_weekday(Value("30/08/1445"), 1), 0);
    // The first date itself is in week 1, and 15 Muharram, two Sundays later, is in week 3.
    EXPECT_EQ(hijri_week_index(Value("01/01/1446"), Value("01/01/1446"), 1, 1), 1);
    EXPECT_EQ(hijri_week_index(Value("01/01/1446"), Value("15/01/1446"), 1, 1), 3);
    // The second date counted from 1 Muharram of the first date's year, even across years.
    EXPECT_EQ(hijri_week_index(Value("10/05/1446"), Value("01/01/1447"), 1, 1), 51);
}

// to_hijri_value gives canonical text with the flag true and a DateValue with it false, keeping
// any time. hijri_date_value does the same but drops the time. Empty or unreadable input gives an
// empty text in both.
TEST(HijriValues, ToValueAndDateValue) {
    const int march25 = day(2024, 3, 25);
    EXPECT_EQ(to_hijri_value(Value("15/09/1445 10:30"), true), Value("15/09/1445 10:30:00 ص"));
    EXPECT_EQ(to_hijri_value(Value(DateValue::from_day(march25)), true), Value("15/09/1445"));
    EXPECT_EQ(to_hijri_value(Value("15/09/1445 10:30"), false),
              Value(DateValue::from_day(march25)));
    // 60 seconds past midnight survive the conversion.
    EXPECT_EQ(to_hijri_value(Value(DateValue::from_day(march25, 60)), false),
              Value(DateValue::from_day(march25, 60)));
    // A plain number is read as a day number.
    EXPECT_EQ(to_hijri_value(Value(double(march25)), false), Value(DateValue::from_day(march25)));
    EXPECT_EQ(to_hijri_value(Value("nonsense"), false), Value(""));
    EXPECT_EQ(to_hijri_value(Value(), false), Value(""));

    EXPECT_EQ(hijri_date_value(Value(DateValue::from_day(march25, 3600)), true),
              Value("15/09/1445"));
    EXPECT_EQ(hijri_date_value(Value("15/09/1445"), true), Value("15/09/1445"));
    EXPECT_EQ(hijri_date_value(Value(DateValue::from_day(march25, 3600)), false),
              Value(DateValue::from_day(march25)));
    EXPECT_EQ(hijri_date_value(Value("15/09/1445 10:30"), false),
              Value(DateValue::from_day(march25)));
    // The quarter day, 06:00, is dropped.
    EXPECT_EQ(hijri_date_value(Value(march25 + 0.25), false), Value(DateValue::from_day(march25)));
    EXPECT_EQ(hijri_date_value(Value(), false), Value(""));

    // Zero counts as positive.
    EXPECT_EQ(sign_of(-0.5), -1);
    EXPECT_EQ(sign_of(0), 1);
    Value a("x"), b(3);
    // swap_values exchanges values of different kinds, here a text and a number.
    swap_values(a, b);
    EXPECT_EQ(a, Value(3));
    EXPECT_EQ(b, Value("x"));
}

// Each function may switch the calendar setting while it works. Afterwards the setting must be
// what the loop set, for both starting settings.
TEST(HijriValues, CalendarSettingComesBack) {
    for (Calendar found : {Calendar::Hijri, Calendar::Gregorian}) {
        set_calendar_setting(found);
        Value v("15/09/1445");
        hijri_date_add("m", 1, v, true);
        hijri_date_diff("ww", Value("01/01/1446"), Value("08/01/1446"), 0, 0);
        hijri_date_part("ww", Value("01/01/1300"), 0, 0);
        hijri_date_serial(1445, 9, 1, true);
        hijri_date_value(Value("15/09/1445"), true);
        EXPECT_EQ(calendar_setting(), found);
    }
    // Leaves the setting Gregorian for the tests that follow.
    set_calendar_setting(Calendar::Gregorian);
}

}  // namespace
}  // namespace tawlex::hijri

// The year table, the table conversions and the arithmetic conversion.
#include "hijri/hijri_table.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "hijri/arithmetic.h"
#include "hijri/conversion.h"
#include "hijri/date_functions.h"
#include "platform/calendar_setting.h"

namespace tawlex::hijri {
namespace {

// Turns a Gregorian date into a day number, so table values can be checked against calendar dates.
int day(int y, int m, int d) { return day_number_of(QDate(y, m, d)); }

// Kept first in this file: the table does not exist until the first look-up.
TEST(HijriTable, BuiltOnceOnFirstLookUpAndCalendarRestored) {
    // The build counter shows the table is made on demand, so it must read 0 before any look-up in
    // this process.
    ASSERT_EQ(hijri_table_builds(), 0);
    CalendarGuard hijri(Calendar::Hijri);
    EXPECT_EQ(last_table_year(), 1500);
    EXPECT_EQ(first_table_year(), 1300);
    EXPECT_EQ(days_in_hijri_month(9, 1445), 30);
    // The three look-ups above built it only once.
    EXPECT_EQ(hijri_table_builds(), 1);
    EXPECT_EQ(calendar_setting(), Calendar::Hijri);
}

// Each row holds the year's first day number and the running day count at the end of each month,
// so month k spans month_end[k-1] to month_end[k]. A year is 354 or 355 days, and each year starts
// where the previous one ends.
TEST(HijriTable, RowsJoinAndCoverTheStatedRange) {
    int short_years = 0, long_years = 0;
    for (int y = kFirstTableYear; y <= kLastTableYear; ++y) {
        const HijriYearRow* row = hijri_year_row(y);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->year, y);
        EXPECT_EQ(row->month_end[0], 0);
        for (int k = 1; k <= 12; ++k) {
            const int length = row->month_end[k] - row->month_end[k - 1];
            EXPECT_TRUE(length == 29 || length == 30) << y << " month " << k;
        }
        (row->month_end[12] == 354 ? short_years : long_years)++;
        if (y < kLastTableYear)
            EXPECT_EQ(hijri_year_row(y + 1)->start_day, row->start_day + row->month_end[12]) << y;
    }
    // 126 + 75 = 201 rows, for 1300 to 1500 inclusive.
    EXPECT_EQ(short_years, 126);
    EXPECT_EQ(long_years, 75);
    // The value is negative because 11 November 1882 lies before day 0, 30 December 1899.
    EXPECT_EQ(hijri_year_row(1300)->start_day, -6258);
    EXPECT_EQ(hijri_year_row(1300)->start_day, day(1882, 11, 11));
    // The boundary after month 12 of 1500 is the day after the table's last day, hence the minus
    // one.
    EXPECT_EQ(hijri_month_boundary(12, 1500) - 1, 64970);
    EXPECT_EQ(hijri_month_boundary(12, 1500) - 1, day(2077, 11, 16));
    EXPECT_EQ(hijri_year_row(1299), nullptr);
    EXPECT_EQ(hijri_year_row(1501), nullptr);
}

// Months outside 1 to 12 carry into neighbouring years: month 0 of 1446 is month 12 of 1445, and
// month 25 of 1443 is month 1 of 1445. Carrying out of the table, as with month 13 of 1500 or
// month 0 of 1300, gives 0.
TEST(HijriTable, DaysInMonth) {
    const struct {
        int month, year, days;
    } cases[] = {
        {9, 1445, 30},  {1, 1445, 29}, {8, 1445, 29},  {0, 1446, 30},  // month 12 of 1445
        {13, 1444, 29},                                                // month 1 of 1445
        {25, 1443, 29},                                                // month 1 of 1445
        {1, 1299, 0},   {1, 1501, 0},  {12, 1500, 30}, {13, 1500, 0}, {0, 1300, 0}, {-1, 1445, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(days_in_hijri_month(c.month, c.year), c.days) << c.month << "/" << c.year;
}

// hijri_month_boundary(m, y) is the first day after month m, so m = 0 gives the year's first day
// and m = 8 the first day of month 9. It gives 0 when m is past 12 or the year is outside the
// table.
TEST(HijriTable, MonthBoundaries) {
    EXPECT_EQ(hijri_month_boundary(0, 1445), 45126);
    EXPECT_EQ(hijri_month_boundary(0, 1445), day(2023, 7, 19));
    // 45480 is 45126 + 354, because 1445 is a 354-day year.
    EXPECT_EQ(hijri_month_boundary(12, 1445), 45480);
    EXPECT_EQ(hijri_month_boundary(12, 1445), hijri_month_boundary(0, 1446));
    EXPECT_EQ(hijri_month_boundary(8, 1445), day(2024, 3, 11));
    EXPECT_EQ(hijri_month_boundary(13, 1445), 0);
    EXPECT_EQ(hijri_month_boundary(0, 1299), 0);
    EXPECT_EQ(hijri_month_boundary(0, 1501), 0);
}

// load_year_row copies a table row into a separate loading state. set_year_row fills that state
// from a dd-mm-yyyy Gregorian text and twelve flags. When the text does not read, it returns false
// and leaves the state as it was.
TEST(HijriTable, RowLoading) {
    load_year_row(1300);
    EXPECT_EQ(row_loading_state().start_day, -6258);
    const std::array<std::uint8_t, 12> flags_1300 = {1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
    EXPECT_EQ(row_loading_state().flags, flags_1300);
    // A year outside the table hands nothing over; the previous row stays.
    load_year_row(1501);
    load_year_row(1299);
    EXPECT_EQ(row_loading_state().start_day, -6258);
    EXPECT_EQ(row_loading_state().flags, flags_1300);

    const std::array<std::uint8_t, 12> ones = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    {
        // The start text is a Gregorian date whatever the setting.
        CalendarGuard hijri(Calendar::Hijri);
        EXPECT_TRUE(set_year_row("19-07-2023", ones));
    }
    EXPECT_EQ(row_loading_state().start_day, 45126);
    EXPECT_EQ(row_loading_state().flags, ones);
    // Text with slashes and an unpadded month is refused.
    EXPECT_FALSE(set_year_row("19/7/2023", flags_1300));
    EXPECT_FALSE(set_year_row("xx-07-2023", flags_1300));
    EXPECT_EQ(row_loading_state().flags, ones);
    // Loading rows never changes the built table.
    EXPECT_EQ(hijri_year_row(1445)->start_day, 45126);
}

// The Gregorian parts carry as date_from_parts carries them. The result is dd/mm/yyyy text from
// the table, or nothing outside it.
TEST(TableConversion, GregorianToHijri) {
    const struct {
        int d, m, y;
        const char* hijri;  // nullptr: no date
    } cases[] = {
        {19, 7, 2023, "01/01/1445"},
        {11, 3, 2024, "01/09/1445"},
        {10, 4, 2024, "01/10/1445"},
        {7, 7, 2024, "01/01/1446"},
        {25, 3, 2024, "15/09/1445"},
        {16, 11, 2077, "30/12/1500"},
        {17, 11, 2077, nullptr},
        {10, 11, 1882, nullptr},
        // 1 Muharram 1300: the arithmetic estimate says 1299, below the table, and is
        // corrected up into it.
        {11, 11, 1882, "01/01/1300"},
        {12, 11, 1882, "02/01/1300"},
        {31, 2, 2024, "21/08/1445"},  // carried: 2 March 2024
        {1, 13, 2023, "19/06/1445"},  // carried: 1 January 2024
        {0, 3, 2024, "19/08/1445"},   // carried: 29 February 2024
        {1, 1, 10000, nullptr},
    };
    for (const auto& c : cases) {
        const auto text = gregorian_to_hijri(c.d, c.m, c.y);
        if (c.hijri) {
            EXPECT_EQ(text.value_or("none"), QString(c.hijri)) << c.d << "-" << c.m << "-" << c.y;
        } else {
            EXPECT_FALSE(text) << c.d << "-" << c.m << "-" << c.y << " gave " << qPrintable(*text);
        }
    }
}

// Day 0 and month 13 carry, but month 0, month 14 and day 256 give nothing.
TEST(TableConversion, HijriToDate) {
    const struct {
        int d, m, y;
        int gregorian;  // day number, or 0 for no date
    } cases[] = {
        {1, 1, 1445, day(2023, 7, 19)},
        {30, 8, 1445, day(2024, 3, 11)},
        {1, 13, 1445, day(2024, 7, 7)},
        {0, 1, 1445, day(2023, 7, 18)},
        {15, 9, 1445, day(2024, 3, 25)},
        {2, 1, 1300, day(1882, 11, 12)},
        {1, 0, 1445, 0},
        {1, 14, 1445, 0},
        {1, 1, 1299, 0},
        {1, 1, 1501, 0},
        {256, 1, 1445, 0},
    };
    for (const auto& c : cases) {
        const auto g = hijri_to_date(c.d, c.m, c.y);
        if (c.gregorian)
            EXPECT_EQ(g.value_or(-1), c.gregorian) << c.d << "/" << c.m << "/" << c.y;
        else
            EXPECT_FALSE(g) << c.d << "/" << c.m << "/" << c.y;
    }
}

// Unlike the conversions, validation carries nothing: day and month must lie within a table month.
TEST(TableConversion, Validation) {
    const struct {
        int d, m, y;
        bool valid;
    } cases[] = {
        {29, 8, 1445, true},   {30, 8, 1445, false}, {30, 9, 1445, true},  {30, 12, 1500, true},
        {31, 12, 1500, false}, {1, 1, 1501, false},  {1, 1, 1300, true},   {2, 1, 1300, true},
        {0, 9, 1445, false},   {1, 0, 1445, false},  {1, 13, 1445, false}, {31, 9, 1445, false},
        {-1, 9, 1445, false},  {1, 1, 1299, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_valid_hijri(c.d, c.m, c.y), c.valid) << c.d << "/" << c.m << "/" << c.y;
}

// Covers all 71229 table days, from 11 November 1882 to 16 November 2077. Each day number must map
// to a valid date that maps back to it.
TEST(TableConversion, EveryDayRoundTrips) {
    const int first = hijri_month_boundary(0, 1300), last = hijri_month_boundary(12, 1500) - 1;
    for (int g = first; g <= last; ++g) {
        const auto h = table_hijri_of_day(g);
        ASSERT_TRUE(h) << g;
        ASSERT_EQ(hijri_to_date(h->day, h->month, h->year).value_or(0), g);
        ASSERT_TRUE(h->day >= 1 && h->day <= days_in_hijri_month(h->month, h->year)) << g;
    }
    // The days just outside the table have no table date.
    EXPECT_FALSE(table_hijri_of_day(first - 1));
    EXPECT_FALSE(table_hijri_of_day(last + 1));
}

// Every day from 0 to 31 in months 0 to 14 is tried, in years at both ends and in the middle of
// the table.
TEST(TableConversion, ValidDatesAreExactlyTheTableDays) {
    for (int y : {1300, 1301, 1444, 1445, 1499, 1500}) {
        for (int m = 0; m <= 14; ++m) {
            for (int d = 0; d <= 31; ++d) {
                const bool in_table = m >= 1 && m <= 12 && d >= 1 && d <= days_in_hijri_month(m, y);
                ASSERT_EQ(is_valid_hijri(d, m, y), in_table) << d << "/" << m << "/" << y;
            }
        }
    }
}

// Each conversion may switch the calendar while it works. Every path, including a date that cannot
// be built, must restore it.
TEST(TableConversion, CalendarSettingComesBackOnEveryPath) {
    for (Calendar found : {Calendar::Hijri, Calendar::Gregorian}) {
        set_calendar_setting(found);
        gregorian_to_hijri(19, 7, 2023);
        EXPECT_EQ(calendar_setting(), found);
        gregorian_to_hijri(17, 11, 2077);  // no date
        EXPECT_EQ(calendar_setting(), found);
        gregorian_to_hijri(1, 1, 20000);  // cannot be built
        EXPECT_EQ(calendar_setting(), found);
        is_valid_hijri(30, 8, 1445);
        EXPECT_EQ(calendar_setting(), found);
        builtin_hijri_year(1, 1, 2000);
        EXPECT_EQ(calendar_setting(), found);
        builtin_days_in_month(9, 1445);
        EXPECT_EQ(calendar_setting(), found);
        hijri_to_date(1, 1, 1445);
        EXPECT_EQ(calendar_setting(), found);
    }
    set_calendar_setting(Calendar::Gregorian);
}

// civil_hijri_of_day is the arithmetic calendar. The walk keeps the table year in year and counts
// the days on which the two disagree.
TEST(TableConversion, ArithmeticEstimateMissesTheTableYearOn157Days) {
    const int first = hijri_month_boundary(0, 1300), last = hijri_month_boundary(12, 1500) - 1;
    ASSERT_EQ(last - first + 1, 71229);
    int differing = 0;
    int year = 1300;
    for (int g = first; g <= last; ++g) {
        // Moves to the next table year when g reaches the day after month 12 of the current one.
        if (g >= hijri_month_boundary(12, year)) ++year;
        const int estimate = civil_hijri_of_day(g).year;
        const CivilDate parts = gregorian_of_day(g);
        // The estimate from the day number must equal builtin_hijri_year given the same day as
        // Gregorian parts.
        ASSERT_EQ(estimate, builtin_hijri_year(parts.day, parts.month, parts.year));
        if (estimate != year) {
            ++differing;
            // Always the neighbouring year, next to a year boundary.
            ASSERT_EQ(std::abs(estimate - year), 1) << g;
            // Distance from g to the nearer end of its table year.
            const int to_boundary =
                std::min(g - hijri_month_boundary(0, year), hijri_month_boundary(12, year) - 1 - g);
            ASSERT_LE(to_boundary, 3) << g;
        }
    }
    EXPECT_EQ(differing, 157);
}

// The built-in calendar alternates 30-day and 29-day months, and month 12 of a leap year has 30.
// Out-of-range months carry, so month 14 of 1445 is month 2 of 1446.
TEST(BuiltinCalendar, DaysInMonth) {
    const struct {
        int month, year, days;
    } cases[] = {
        {1, 1445, 30},  {2, 1445, 29}, {12, 1445, 30},  // 1445 is a leap year of the cycle
        {12, 1446, 29}, {0, 1446, 30}, {13, 1444, 30}, {-11, 1446, 30}, {14, 1445, 29},
    };
    for (const auto& c : cases)
        EXPECT_EQ(builtin_days_in_month(c.month, c.year), c.days) << c.month << "/" << c.year;
}

// The arithmetic conversion writes year/mm/dd with an unpadded year and works beyond the table.
// Before 15 October 1582 the parts are read as Julian, so 14 October gives the same day as 24
// October. 16 July 622 is 1/01/01, and the day before falls in year 0.
TEST(ArithmeticConversion, PublishedCases) {
    const struct {
        int d, m, y;
        const char* hijri;
    } cases[] = {
        {1, 1, 2000, "1420/09/24"},   {19, 7, 2023, "1445/01/01"},  {29, 2, 2024, "1445/08/19"},
        {11, 3, 2024, "1445/09/01"},  {15, 10, 1582, "990/09/17"},  {14, 10, 1582, "990/09/26"},
        {24, 10, 1582, "990/09/26"},  {16, 7, 622, "1/01/01"},      {15, 7, 622, "0/12/29"},
        {11, 11, 1882, "1299/12/29"}, {17, 11, 2077, "1501/01/01"}, {12, 11, 1882, "1300/01/01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gregorian_to_hijri_arithmetic(c.d, c.m, c.y), QString(c.hijri))
            << c.d << "-" << c.m << "-" << c.y;
    // Out-of-range parts run through the formulas without complaint.
    EXPECT_FALSE(gregorian_to_hijri_arithmetic(40, 13, 2024).isEmpty());
}

// Samples every 7th day from the epoch to the year 3000, and every 13th day from the first
// platform day to the year 700.
TEST(ArithmeticConversion, DateFunctionsCalendarInvertsItself) {
    // Day to date runs the published formula, date to day counts the month starts; the two
    // must name the same calendar, before the epoch as well as after it.
    for (int g = day(622, 7, 16); g <= day(3000, 1, 1); g += 7) {
        const CivilDate c = civil_hijri_of_day(g);
        ASSERT_EQ(date_from_parts_in(&civil_hijri_month_start, c.year, c.month, c.day).value_or(0),
                  g);
    }
    for (int g = kFirstPlatformDay; g < day(700, 1, 1); g += 13) {
        const CivilDate c = civil_hijri_of_day(g);
        ASSERT_EQ(date_from_parts_in(&civil_hijri_month_start, c.year, c.month, c.day).value_or(0),
                  g);
    }
}

// date_from_parts counts in the calendar of the current setting. Month and day overflow carry, and
// years outside the platform range give nothing.
TEST(DateFunctions, DateFromPartsCarries) {
    CalendarGuard gregorian(Calendar::Gregorian);
    EXPECT_EQ(date_from_parts(2024, 2, 31), day(2024, 3, 2));
    EXPECT_EQ(date_from_parts(2024, 0, 1), day(2023, 12, 1));
    EXPECT_EQ(date_from_parts(2024, 3, 0), day(2024, 2, 29));
    EXPECT_EQ(date_from_parts(2024, 25, 1), day(2026, 1, 1));
    EXPECT_EQ(date_from_parts(2024, -1, 1), day(2023, 11, 1));
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2.
    EXPECT_EQ(date_from_parts(1899, 12, 30), 0);
    EXPECT_EQ(date_from_parts(1900, 1, 1), 2);
    EXPECT_FALSE(date_from_parts(10000, 1, 1));
    // Year 99 lies before kFirstPlatformDay, 1 January 100.
    EXPECT_FALSE(date_from_parts(99, 12, 31));
    // Counted as the formulas count, with a leap year 0 before year 1.
    EXPECT_EQ(date_from_parts(0, 1, 36526), kFirstPlatformDay);  // 1 January 100
    EXPECT_EQ(gregorian_of_day(kFirstPlatformDay - 36525), (CivilDate{0, 1, 1}));
    // With the setting Hijri, date_from_parts and date_parts use the arithmetic calendar.
    set_calendar_setting(Calendar::Hijri);
    EXPECT_EQ(date_from_parts(1445, 1, 1), day(2023, 7, 19));  // the arithmetic calendar
    EXPECT_EQ(date_parts(day(2024, 3, 11)), (CivilDate{1445, 9, 1}));
}

// The date functions count Gregorian dates with their own arithmetic and hand them to Qt
// by Julian Day: both must name the same date for every day they accept.
TEST(DateFunctions, GregorianDaysAgreeWithQtOverTheWholeRange) {
    CalendarGuard gregorian(Calendar::Gregorian);
    int mismatches = 0;
    // Checks every accepted day against Qt in both directions, stopping after five failures to
    // keep the output short.
    for (int n = kFirstPlatformDay; n <= kLastPlatformDay && mismatches < 5; ++n) {
        int y = 0, m = 0, d = 0;
        to_qdate(n).getDate(&y, &m, &d);
        const CivilDate parts = gregorian_of_day(n);
        // A mismatch is either a different date for the day, or a different day for Qt's date.
        if (parts != CivilDate{y, m, d} || date_from_parts(y, m, d) != n) {
            ++mismatches;
            ADD_FAILURE() << "day " << n << ": " << parts.year << "-" << parts.month << "-"
                          << parts.day << " against Qt's " << y << "-" << m << "-" << d;
        }
    }
}

}  // namespace
}  // namespace tawlex::hijri

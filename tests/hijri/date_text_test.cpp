// Hijri date texts: reading free text, canonical and display texts.
#include "hijri/date_text.h"

#include <gtest/gtest.h>

#include "hijri/date_functions.h"
#include "platform/calendar_setting.h"

namespace tawlex::hijri {
namespace {

// Today is 12 Rajab 1447 (1 January 2026).
class HijriText : public ::testing::Test {
protected:
    // Fixing the clock fixes the year given to a two-part date without a year: 1447.
    ScopedClock clock{QDateTime(QDate(2026, 1, 1), QTime(9, 0))};
};

// Pairs one input with the canonical text it must give.
struct ParseCase {
    const char* input;
    const char* canonical;  // "" = refused
};

// A two-digit year gains 1400, and the year may come first or last. With two parts, a part that
// reads as a year gives day 1 of the other part's month. Otherwise the parts are day then month in
// the current year, swapped when the second part cannot be a month. Refused input gives an empty
// text.
TEST_F(HijriText, ParsesFreeText) {
    const ParseCase cases[] = {
        // One date, many spellings.
        {"15/09/1445", "15/09/1445"},
        {"1445/09/15", "15/09/1445"},
        {"15-9-1445", "15/09/1445"},
        {"15 9 1445", "15/09/1445"},
        {"15/9/45", "15/09/1445"},
        {"45/9/15", "15/09/1445"},
        {"  15/09/1445  ", "15/09/1445"},
        {"15  9  1445", "15/09/1445"},
        {"1445/09/15x", "15/09/1445"},  // the last part reads its leading digits
        // A separator with blanks around it is one separator.
        {"15 - 9 - 1445", "15/09/1445"},
        {"15 / 09 / 1445", "15/09/1445"},
        {"1445 -9- 15", "15/09/1445"},
        // Two parts.
        {"9/1445", "01/09/1445"},
        {"1445/9", "01/09/1445"},
        {"9/45", "01/09/1445"},
        {"15/9", "15/09/1447"},
        {"9/15", "15/09/1447"},
        {"5/9", "05/09/1447"},
        // The table's edges.
        {"1/1/1300", "01/01/1300"},
        {"2/1/1300", "02/01/1300"},
        {"30/12/1500", "30/12/1500"},
        // Refused.
        {"30/8/1445", ""},  // month 8 of 1445 has 29 days
        {"31/9/1445", ""},
        {"0/9/1445", ""},
        {"15/0/1445", ""},
        {"15/09/445", ""},
        {"1/2/3/4", ""},
        {"1445", ""},
        {"1445/9/15/", ""},
        {"45/9/46", ""},
        {"1/1/1501", ""},
        {"30/12/1299", ""},
        {"", ""},
        {"15//09//1445", ""},
        {"15/09/1445 extra", ""},
        {"99999/9/15", ""},  // beyond 16 bits reads 0
        {"abc", ""},
    };
    // An empty expectation stands for a refusal, which comes back as an empty QString.
    for (const auto& c : cases)
        EXPECT_EQ(parse_hijri_text(Value(c.input)), QString::fromUtf8(c.canonical)) << c.input;
}

// A time before or after the date is moved to the end in twelve-hour form with its suffix, so
// 22:30 becomes 10:30 with the evening suffix. An impossible time such as 25:00 is dropped and the
// date kept. An impossible date refuses the whole text.
TEST_F(HijriText, CutsTheTimeOut) {
    const ParseCase cases[] = {
        {"15/09/1445 10:30", "15/09/1445 10:30:00 ص"},
        {"15/09/1445 22:30:15", "15/09/1445 10:30:15 م"},
        {"15/09/1445 10:30:00 م", "15/09/1445 10:30:00 م"},
        {"15/09/1445 10:30 pm", "15/09/1445 10:30:00 م"},
        {"10:30 pm 15/09/1445", "15/09/1445 10:30:00 م"},
        {"10:30 1445/9/15", "15/09/1445 10:30:00 ص"},
        {"15/09/1445 12:00:00 ص", "15/09/1445 12:00:00 ص"},  // typed midnight stays
        {"15/09/1445 25:00", "15/09/1445"},                  // not a time of day
        {"30/08/1445 10:30", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_hijri_text(Value(c.input)), QString::fromUtf8(c.canonical)) << c.input;
}

// Date values go through the table by day number; 37800 seconds is 10:30.
TEST_F(HijriText, DateValuesAndOtherValues) {
    const int march25 = day_number_of(QDate(2024, 3, 25));
    EXPECT_EQ(parse_hijri_text(Value(DateValue::from_day(march25))), "15/09/1445");
    EXPECT_EQ(parse_hijri_text(Value(DateValue::from_day(march25, 37800))),
              "15/09/1445 10:30:00 ص");
    // 17 November 2077 is the day after 30/12/1500, the table's last day, so it has no Hijri text.
    EXPECT_EQ(parse_hijri_text(Value(DateValue::from_day(day_number_of(QDate(2077, 11, 17))))), "");
    EXPECT_EQ(parse_hijri_text(Value(double(march25))), "");  // numbers are not read as text
    EXPECT_EQ(parse_hijri_text(Value()), "");

    // The canonical text of a date value always carries its time.
    EXPECT_EQ(to_canonical_hijri(Value(DateValue::from_day(march25))), "15/09/1445 12:00:00 ص");
    // Half a day past midnight is noon, shown as 12:00:00 with the evening suffix.
    EXPECT_EQ(to_canonical_hijri(Value(march25 + 0.5)), "15/09/1445 12:00:00 م");
    // Unlike parse_hijri_text, to_canonical_hijri reads a number as a day number: 45376 is 25
    // March 2024.
    EXPECT_EQ(to_canonical_hijri(Value(45376)), "15/09/1445 12:00:00 ص");
    // Text input gains no time.
    EXPECT_EQ(to_canonical_hijri(Value("15-9-1445")), "15/09/1445");
    // A date outside the table has no canonical text (not a bare time).
    EXPECT_EQ(
        to_canonical_hijri(Value(DateValue::from_day(day_number_of(QDate(2100, 1, 1)), 3600))), "");
    // A day number this large is far beyond the table.
    EXPECT_EQ(to_canonical_hijri(Value(1e12)), "");
    EXPECT_EQ(to_canonical_hijri(Value()), "");
}

// Display text puts the year first. A time goes before the date, with its suffix leading.
TEST_F(HijriText, DisplayText) {
    const int march25 = day_number_of(QDate(2024, 3, 25));
    EXPECT_EQ(hijri_display_text(Value("15/09/1445")), "1445/09/15");
    EXPECT_EQ(hijri_display_text(Value(DateValue::from_day(march25))), "1445/09/15");
    EXPECT_EQ(hijri_display_text(Value("15/09/1445 22:30")), "م 10:30:00 1445/09/15");
    // 3600 * 9 + 5 seconds is 09:00:05.
    EXPECT_EQ(hijri_display_text(Value(DateValue::from_day(march25, 3600 * 9 + 5))),
              "ص 09:00:05 1445/09/15");
    EXPECT_EQ(hijri_display_text(Value("30/08/1445")), "");
}

TEST_F(HijriText, CanonicalTextHelpers) {
    // Only a time of exactly midnight is removed. A text that is nothing but that time becomes
    // empty.
    EXPECT_EQ(drop_midnight_time("15/09/1445 12:00:00 ص"), "15/09/1445");
    EXPECT_EQ(drop_midnight_time("15/09/1445 10:30:00 ص"), "15/09/1445 10:30:00 ص");
    EXPECT_EQ(drop_midnight_time("15/09/1445"), "15/09/1445");
    EXPECT_EQ(drop_midnight_time(" 12:00:00 ص"), "");

    // Mode 1 gives year, month, day, and mode 2 gives day, month, year, from either order of
    // input. Any other mode gives an empty text.
    EXPECT_EQ(compact_date_text("15/09/1445", 1), "14450915");
    EXPECT_EQ(compact_date_text("15/09/1445", 2), "15091445");
    EXPECT_EQ(compact_date_text("15/09/1445", 3), "");
    EXPECT_EQ(compact_date_text("1445/09/15", 1), "14450915");
    EXPECT_EQ(compact_date_text("1445/09/15", 2), "15091445");
    // Day and month must already have two digits, and a text without separators is not read.
    EXPECT_EQ(compact_date_text("5/09/1445", 1), "");
    EXPECT_EQ(compact_date_text("15091445", 1), "");

    EXPECT_EQ(dmy_text(5, 9, 1445), "05/09/1445");
    EXPECT_EQ(ymd_text(5, 9, 1445), "1445/09/05");
    EXPECT_EQ(date_triple("07/03/1428"), (DateTriple{"07", "03", "1428"}));
    // The parts are padded to two digits, but an empty part leaves all of them as given.
    EXPECT_EQ(dmy_text(DateTriple{"7", "3", "1428"}), "07/03/1428");
    EXPECT_EQ(dmy_text(DateTriple{"07", "03", "1428"}), "07/03/1428");
    EXPECT_EQ(dmy_text(DateTriple{"", "3", "1428"}), "/3/1428");

    // The suffix is folded into the seconds: 10:30 in the evening is 22 * 3600 + 30 * 60.
    const auto c = read_canonical("15/09/1445 10:30:00 م");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->day, 15);
    EXPECT_EQ(c->month, 9);
    EXPECT_EQ(c->year, 1445);
    EXPECT_EQ(c->seconds, 22 * 3600 + 30 * 60);
    // A two-digit year is not canonical.
    EXPECT_FALSE(read_canonical("15/09/14"));
}

// Each call may switch the calendar setting while it works. Afterwards the setting must be what
// the loop set.
TEST_F(HijriText, CalendarSettingComesBack) {
    for (Calendar found : {Calendar::Hijri, Calendar::Gregorian}) {
        set_calendar_setting(found);
        parse_hijri_text(Value("15/9"));
        parse_hijri_text(Value("30/8/1445"));
        to_canonical_hijri(Value(45376.25));
        hijri_display_text(Value("15/09/1445"));
        EXPECT_EQ(calendar_setting(), found);
    }
    set_calendar_setting(Calendar::Gregorian);
}

TEST(HijriTextNoToday, TwoPartsOutsideTheTableTakeYear1400) {
    // With today beyond the table the current Hijri year reads 0, and 0 + 1400 follows.
    ScopedClock clock(QDateTime(QDate(2090, 1, 1), QTime(0, 0)));
    // Day 15 and month 9 are kept; only the year comes from 0 + 1400.
    EXPECT_EQ(parse_hijri_text(Value("15/9")), "15/09/1400");
}

}  // namespace
}  // namespace tawlex::hijri

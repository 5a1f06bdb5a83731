// The year table and the arithmetic conversion against ICU's calendars.
#include <gtest/gtest.h>
#include <unicode/ucal.h>

#include <memory>

#include "hijri/arithmetic.h"
#include "hijri/conversion.h"
#include "hijri/day_number.h"
#include "hijri/hijri_table.h"

namespace tawlex::hijri {
namespace {

// Held as a double so that day offsets times this value are computed in floating point and do not
// overflow int.
constexpr double kMillisPerDay = 86400000.0;
constexpr int kUnixDayZero = 25569;  // day number of 1 January 1970

// Wraps one ICU calendar in the UTC zone, so each day number maps to a whole multiple of a day in
// milliseconds. Check ok() first, since of_day and day_of use the handle without checking it.
class IcuCalendar {
public:
    explicit IcuCalendar(const char* locale) {
        UErrorCode status = U_ZERO_ERROR;
        const UChar utc[] = {'U', 'T', 'C', 0};
        // A length of -1 tells ICU the zone id is null-terminated; on failure the handle is reset
        // to null so ok() reports it.
        m_cal = ucal_open(utc, -1, locale, UCAL_DEFAULT, &status);
        if (U_FAILURE(status)) m_cal = nullptr;
    }
    ~IcuCalendar() {
        if (m_cal) ucal_close(m_cal);
    }
    bool ok() const { return m_cal != nullptr; }

    CivilDate of_day(int day_number) {
        UErrorCode status = U_ZERO_ERROR;
        // Midnight UTC of the day. For example, day 25570 gives 86,400,000 ms, which is 2 January
        // 1970.
        ucal_setMillis(m_cal, (day_number - kUnixDayZero) * kMillisPerDay, &status);
        // The extended year avoids era-relative years, and ICU months start at zero. One status
        // collects errors from all three reads, so one check covers them.
        CivilDate d{ucal_get(m_cal, UCAL_EXTENDED_YEAR, &status),
                    ucal_get(m_cal, UCAL_MONTH, &status) + 1, ucal_get(m_cal, UCAL_DATE, &status)};
        EXPECT_TRUE(U_SUCCESS(status));
        return d;
    }

    int day_of(int year, int month, int day) {
        UErrorCode status = U_ZERO_ERROR;
        // Clearing drops fields and time of day from earlier calls, so the computed instant is
        // midnight UTC.
        ucal_clear(m_cal);
        ucal_set(m_cal, UCAL_EXTENDED_YEAR, year);
        ucal_set(m_cal, UCAL_MONTH, month - 1);
        ucal_set(m_cal, UCAL_DATE, day);
        const double ms = ucal_getMillis(m_cal, &status);
        EXPECT_TRUE(U_SUCCESS(status));
        // Because the instant is an exact number of days, the division has no remainder even
        // before 1970.
        return int(ms / kMillisPerDay) + kUnixDayZero;
    }

private:
    UCalendar* m_cal = nullptr;
};

QString two_digits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

TEST(IcuOracle, TableAgreesWithUmmAlQuraFrom1420To1450) {
    IcuCalendar icu("en@calendar=islamic-umalqura");
    ASSERT_TRUE(icu.ok());
    int days = 0;
    for (int y = 1420; y <= 1450; ++y) {
        for (int m = 1; m <= 12; ++m) {
            // Month lengths: the table's against ICU's.
            const int icu_length =
                icu.day_of(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1) - icu.day_of(y, m, 1);
            ASSERT_EQ(days_in_hijri_month(m, y), icu_length) << m << "/" << y;
            for (int d = 1; d <= days_in_hijri_month(m, y); ++d, ++days) {
                const int g = hijri_to_date(d, m, y).value();
                ASSERT_EQ(g, icu.day_of(y, m, d)) << d << "/" << m << "/" << y;
                const CivilDate back = icu.of_day(g);
                ASSERT_EQ(back, (CivilDate{y, m, d})) << g;
                const CivilDate parts = gregorian_of_day(g);
                // An empty result from value_or makes the comparison fail instead of throwing.
                ASSERT_EQ(gregorian_to_hijri(parts.day, parts.month, parts.year).value_or(""),
                          two_digits(d) + "/" + two_digits(m) + "/" + QString::number(y));
            }
        }
    }
    // Thirty-one Hijri years are about 10,985 days, so this confirms that the loops ran over the
    // whole range.
    EXPECT_GT(days, 10900);
}

TEST(IcuOracle, ArithmeticConversionAgreesWithIslamicCivil1900To2076) {
    IcuCalendar icu("en@calendar=islamic-civil");
    ASSERT_TRUE(icu.ok());
    const int first = day_number_of(QDate(1900, 1, 1)), last = day_number_of(QDate(2076, 12, 31));
    for (int g = first; g <= last; ++g) {
        const CivilDate parts = gregorian_of_day(g);
        const CivilDate h = icu.of_day(g);
        // The arithmetic string runs year/month/day, unlike the table's day/month/year.
        ASSERT_EQ(gregorian_to_hijri_arithmetic(parts.day, parts.month, parts.year),
                  QString::number(h.year) + "/" + two_digits(h.month) + "/" + two_digits(h.day))
            << parts.day << "-" << parts.month << "-" << parts.year;
        ASSERT_EQ(civil_hijri_of_day(g), h) << g;
    }
}

TEST(IcuOracle, DateFunctionsHijriCalendarAgreesWithIslamicCivilBeforeTheEpoch) {
    // Where the published formula is moved forward by whole cycles.
    IcuCalendar icu("en@calendar=islamic-civil");
    ASSERT_TRUE(icu.ok());
    // Every third day keeps the long span before year 700 fast while still covering all the
    // months.
    for (int g = kFirstPlatformDay; g <= day_number_of(QDate(700, 1, 1)); g += 3)
        ASSERT_EQ(civil_hijri_of_day(g), icu.of_day(g)) << g;
}

}  // namespace
}  // namespace tawlex::hijri

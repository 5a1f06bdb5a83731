// Conversions by the year table over every day it covers, and the same days through ICU's
// Umm al-Qura calendar. Items are single conversions; compare the items-per-second figures.
// Hijri to Gregorian is measured twice: to the date value (day number; ICU: milliseconds)
// and on to the Gregorian day, month and year.
#include <benchmark/benchmark.h>
#include <unicode/ucal.h>

#include <vector>

#include "hijri/conversion.h"
#include "hijri/day_number.h"
#include "hijri/hijri_table.h"

namespace {

using namespace tawlex::hijri;

// number is the day number used by the table conversion. gregorian and hijri are that day's dates,
// computed once so the loops only convert.
struct Day {
    int number;
    CivilDate gregorian;
    HijriDate hijri;
};

// Every day of the table, as the table conversion places it.
const std::vector<Day>& table_days() {
    static const std::vector<Day> days = [] {
        std::vector<Day> v;
        const int first = hijri_month_boundary(0, kFirstTableYear);
        const int last = hijri_month_boundary(12, kLastTableYear) - 1;
        for (int g = first; g <= last; ++g)
            if (const auto h = table_hijri_of_day(g)) v.push_back({g, gregorian_of_day(g), *h});
        return v;
    }();
    return days;
}

// The zone is UTC, so the millisecond values below fall on whole days with no local offset. The
// status is not read, and each caller closes the calendar with ucal_close.
UCalendar* umm_al_qura() {
    UErrorCode status = U_ZERO_ERROR;
    const UChar utc[] = {'U', 'T', 'C', 0};
    return ucal_open(utc, -1, "en@calendar=islamic-umalqura", UCAL_DEFAULT, &status);
}

// This variant starts from the Gregorian day, month and year fields, not the day number.
void BM_TableGregorianToHijriText(benchmark::State& state) {
    const auto& days = table_days();
    for (auto _ : state)
        for (const Day& d : days)
            benchmark::DoNotOptimize(
                gregorian_to_hijri(d.gregorian.day, d.gregorian.month, d.gregorian.year));
    // One item is one conversion, so items = iterations × table days.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(days.size()));
}

void BM_TableGregorianToHijri(benchmark::State& state) {
    const auto& days = table_days();
    for (auto _ : state)
        for (const Day& d : days) benchmark::DoNotOptimize(table_hijri_of_day(d.number));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(days.size()));
}

void BM_TableHijriToGregorian(benchmark::State& state) {
    const auto& days = table_days();
    for (auto _ : state)
        for (const Day& d : days)
            benchmark::DoNotOptimize(hijri_to_date(d.hijri.day, d.hijri.month, d.hijri.year));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(days.size()));
}

void BM_IcuGregorianToHijri(benchmark::State& state) {
    const auto& days = table_days();
    UCalendar* cal = umm_al_qura();
    for (auto _ : state) {
        for (const Day& d : days) {
            UErrorCode status = U_ZERO_ERROR;
            // ucal_setMillis takes milliseconds since 1970 UTC. The day number minus 25569, times
            // 86,400,000 ms per day, gives that instant, and day 25569 itself maps to 0.
            ucal_setMillis(cal, (d.number - 25569) * 86400000.0, &status);
            benchmark::DoNotOptimize(ucal_get(cal, UCAL_EXTENDED_YEAR, &status));
            benchmark::DoNotOptimize(ucal_get(cal, UCAL_MONTH, &status));
            benchmark::DoNotOptimize(ucal_get(cal, UCAL_DATE, &status));
        }
    }
    ucal_close(cal);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(days.size()));
}

void BM_IcuHijriToGregorian(benchmark::State& state) {
    const auto& days = table_days();
    UCalendar* cal = umm_al_qura();
    for (auto _ : state) {
        for (const Day& d : days) {
            UErrorCode status = U_ZERO_ERROR;
            // Clearing first ensures that no field left from the previous day takes part in the
            // next computation.
            ucal_clear(cal);
            ucal_set(cal, UCAL_EXTENDED_YEAR, d.hijri.year);
            // ICU counts months from 0, and the table counts them from 1.
            ucal_set(cal, UCAL_MONTH, d.hijri.month - 1);
            ucal_set(cal, UCAL_DATE, d.hijri.day);
            // Only reading the milliseconds makes ICU compute the date from the fields just set.
            benchmark::DoNotOptimize(ucal_getMillis(cal, &status));
        }
    }
    ucal_close(cal);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(days.size()));
}

// Hijri to the Gregorian day, month and year on both sides.
void BM_TableHijriToGregorianFields(benchmark::State& state) {
    const auto& days = table_days();
    for (auto _ : state)
        for (const Day& d : days)
            benchmark::DoNotOptimize(
                gregorian_of_day(*hijri_to_date(d.hijri.day, d.hijri.month, d.hijri.year)));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(days.size()));
}

void BM_IcuHijriToGregorianFields(benchmark::State& state) {
    const auto& days = table_days();
    UCalendar* cal = umm_al_qura();
    UErrorCode status = U_ZERO_ERROR;
    const UChar utc[] = {'U', 'T', 'C', 0};
    // A second, Gregorian calendar receives the Umm al-Qura milliseconds, so both sides end with
    // the Gregorian day, month and year fields.
    UCalendar* gregorian = ucal_open(utc, -1, "en@calendar=gregorian", UCAL_GREGORIAN, &status);
    for (auto _ : state) {
        for (const Day& d : days) {
            ucal_clear(cal);
            ucal_set(cal, UCAL_EXTENDED_YEAR, d.hijri.year);
            ucal_set(cal, UCAL_MONTH, d.hijri.month - 1);
            ucal_set(cal, UCAL_DATE, d.hijri.day);
            ucal_setMillis(gregorian, ucal_getMillis(cal, &status), &status);
            benchmark::DoNotOptimize(ucal_get(gregorian, UCAL_YEAR, &status));
            benchmark::DoNotOptimize(ucal_get(gregorian, UCAL_MONTH, &status));
            benchmark::DoNotOptimize(ucal_get(gregorian, UCAL_DATE, &status));
        }
    }
    ucal_close(gregorian);
    ucal_close(cal);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(days.size()));
}

// The benchmarks run and print in this order of registration, not the order in which they are
// defined.
BENCHMARK(BM_TableGregorianToHijri)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableGregorianToHijriText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableHijriToGregorian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IcuGregorianToHijri)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IcuHijriToGregorian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableHijriToGregorianFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IcuHijriToGregorianFields)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

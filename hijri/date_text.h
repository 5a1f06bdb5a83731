#pragma once
// Hijri date texts shared by the whole program, and the reading of free Hijri date text.
//   dmy_text     "dd/mm/yyyy" (05/09/1445): the canonical Hijri text, optionally followed by a
//                blank and a time in the locale's long time format ("05/09/1445 10:30:00 م");
//   ymd_text     "yyyy/mm/dd" (1445/09/05): what a date box shows;
//   date_triple  day, month and year kept as three texts (the phone table's sd/sm/sy, fd/fm/fy).
#include <QString>
#include <optional>

#include "hijri/value.h"

namespace tawlex::hijri {

QString dmy_text(int day, int month, int year);
QString ymd_text(int day, int month, int year);

struct DateTriple {
    QString day;
    QString month;
    QString year;
    friend bool operator==(const DateTriple&, const DateTriple&) = default;
};

// The triple of a dmy_text: characters 1-2, 4-5 and 7-10, as they stand.
DateTriple date_triple(const QString& dmy);
// Day, month and year joined by "/" and brought to "dd/mm/yyyy" (each part that is a number
// is zero-padded; a triple with a part that is not a number is joined as it stands).
QString dmy_text(const DateTriple& triple);

// A date text without its outer blanks and with the blanks around each "-" or "/" dropped
// ("15 - 9 - 1445" becomes "15-9-1445"): what the reading below starts from.
QString tidy_date_text(const QString& text);

// The canonical text (dmy_text, optionally a blank and a time) of a Hijri date given as text
// ("15-9-1445", "1445/9/15", "15 9 45", "9/1445", "15/9" in the current Hijri year, with or
// without a time) or as a date value; an empty text when it is not a valid date of the table.
QString parse_hijri_text(const Value& value);
// The canonical text of a text, a date value (its time always written, midnight included) or
// a number (a day number); an empty text for anything else or a date outside the table.
QString to_canonical_hijri(const Value& value);
// What a date box shows: the ymd_text, preceded by designator and time when the value carries
// a time other than midnight ("م 10:30:00 1445/09/15"); an empty text for no date.
QString hijri_display_text(const Value& value);
// A canonical text without a midnight time.
QString drop_midnight_time(const QString& text);
// The digits of a dmy_text or ymd_text: order 1 gives yyyymmdd, order 2 ddmmyyyy; any other
// order, or a text whose first "/" is not its 3rd or 5th character, gives an empty text.
QString compact_date_text(const QString& text, int order);

// Day, month, year and time (seconds; nullopt when none) read from a canonical text.
struct CanonicalDate {
    int day = 0;
    int month = 0;
    int year = 0;
    std::optional<int> seconds;
};
std::optional<CanonicalDate> read_canonical(const QString& canonical);

}  // namespace tawlex::hijri

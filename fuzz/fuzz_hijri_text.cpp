// Hijri dates typed by the user or read from old rows, in every form the program
// accepts ("15-9-1445", "1445/9/15", "15 9 45", "9/1445", with or without a time).
// Any text must read as a valid date of the table or as nothing, and what it reads as
// must read as itself.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "hijri/conversion.h"
#include "hijri/date_text.h"

using namespace tawlex;
using namespace tawlex::hijri;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString canonical = parse_hijri_text(Value(text));
    if (!canonical.isEmpty()) {
        const auto parts = read_canonical(canonical);
        if (!parts)
            fuzz::fail("reading gives a text that is not canonical", text + " -> " + canonical);
        if (!is_valid_hijri(parts->day, parts->month, parts->year)) {
            fuzz::fail("reading gives a date outside the table", text + " -> " + canonical);
        }
        if (canonical.left(10) != dmy_text(parts->day, parts->month, parts->year)) {
            fuzz::fail("canonical date is not dd/mm/yyyy", text + " -> " + canonical);
        }
        const QString again = parse_hijri_text(Value(canonical));
        if (again != canonical) {
            fuzz::fail("canonical text does not read as itself",
                       text + " -> " + canonical + " -> " + again);
        }
        if (hijri_display_text(Value(text)).isEmpty()) {
            fuzz::fail("a date that reads has no display text", text);
        }
    } else if (!to_canonical_hijri(Value(text)).isEmpty()) {
        fuzz::fail("to_canonical_hijri reads what parse_hijri_text refused", text);
    }

    // The small helpers around it take any text.
    (void)tidy_date_text(text);
    (void)drop_midnight_time(text);
    (void)compact_date_text(text, 1);
    (void)compact_date_text(text, 2);
    (void)dmy_text(date_triple(text));
    (void)read_canonical(text);
    return 0;
}

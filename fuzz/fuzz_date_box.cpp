// A date box's text through the box-to-date conversion: the warning, the cleaning of
// the box, its rewriting as a date and the conversion. Whatever was typed, the call
// ends with a date that the box shows, or with no date; a warned box is empty, and a
// text accepted without a warning gives the date it was accepted as.
#include <QApplication>
#include <QLineEdit>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "hijri/conversion.h"
#include "hijri/date_box.h"
#include "hijri/date_text.h"
#include "platform/dialogs.h"

using namespace tawlex;
using namespace tawlex::hijri;

namespace {

// Answers every message box with OK and counts them; no other dialog is expected.
class CountingDialogs : public DialogSeam {
public:
    Answer message(const MessageRequest&) override {
        ++messages;
        return Answer::Ok;
    }
    std::optional<QString> input(const InputRequest&) override {
        fuzz::fail("date box asked for input");
    }
    QString file(const FileRequest&) override { fuzz::fail("date box asked for a file"); }
    void beep() override {}
    int messages = 0;
};

CountingDialogs* g_dialogs = nullptr;
QLineEdit* g_box = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static CountingDialogs dialogs;
    static QLineEdit box;
    g_dialogs = &dialogs;
    g_box = &box;
    set_dialogs(g_dialogs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    g_box->setText(typed);
    g_dialogs->messages = 0;

    const std::optional<int> day = hijri_box_to_date(g_box);
    const QString shown = g_box->text();

    if (g_dialogs->messages > 1) fuzz::fail("more than one warning", typed);
    if (g_dialogs->messages == 1 && (day || !shown.isEmpty())) {
        fuzz::fail("a warned box gives a date or keeps text", typed + " -> " + shown);
    }
    const QString accepted = parse_hijri_text(Value(typed));
    if (g_dialogs->messages == 1 && !accepted.isEmpty()) {
        fuzz::fail("warning for a text that reads as a date", typed);
    }
    if (!accepted.isEmpty()) {
        const auto parts = read_canonical(accepted);
        if (!parts || day != hijri_to_date(parts->day, parts->month, parts->year)) {
            fuzz::fail("an accepted text does not give its date", typed + " -> " + shown);
        }
    }
    if (!day) return 0;
    // The date given is the one the box now shows (yyyy/mm/dd at its end).
    const QString canonical = parse_hijri_text(Value(shown.right(10)));
    const auto parts = read_canonical(canonical);
    if (!parts) fuzz::fail("box shows no readable date but gave one", typed + " -> " + shown);
    if (hijri_to_date(parts->day, parts->month, parts->year) != day) {
        fuzz::fail("date given differs from the date shown", typed + " -> " + shown);
    }
    if (!shown.endsWith(ymd_text(parts->day, parts->month, parts->year))) {
        fuzz::fail("box does not end with yyyy/mm/dd", typed + " -> " + shown);
    }
    return 0;
}

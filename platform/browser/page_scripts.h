#pragma once
// The browser-free half of the browser layer: building the scripts that run in
// portal pages, reading their answers back, and the small checks around them.
// Every value that goes into a script passes through js_string(), so no text
// from the settings, the database or a page can change what a script does.
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <optional>
#include <vector>

#include "platform/result.h"

namespace tawlex {

// A script string literal for `text` (JSON encoding, double quotes).
QString js_string(const QString& text);

// The two values a page's postback function receives.
struct Postback {
    QString target;
    QString argument;
    bool operator==(const Postback&) const = default;
};

// "__doPostBack(<target>, <argument>);" with both values as string literals.
QString postback_script(const Postback& postback);

// Reads a postback script written as the portal code gives it,
// "__doPostBack('target','argument')" with an optional closing ";", the two values
// being single-quoted script strings (\\ and \' escapes). nullopt for anything else.
std::optional<Postback> parse_postback_script(const QString& script_text);

// A profile number: exactly one digit 0 to 8.
bool is_profile_digit(const QString& text);

// The user-switch postback for a profile number: target "ctl00$MenuUserExtraProfiles",
// argument "تحويل المستخدم" followed by one backslash and the digit.
Result<Postback> user_switch_postback(const QString& profile_digit);

// True for an https address and for an http address on the loopback host
// (127.0.0.0/8 or "localhost"); the login hands over the password only then.
bool is_secure_or_loopback(const QUrl& url);

// A Hijri date input's text, dd/mm/yyyy, cut into its parts by position
// (day = characters 1-2, month = 4-5, year = 7-10; shorter texts give shorter parts).
struct HijriInput {
    QString text;
    QString day;
    QString month;
    QString year;
};
HijriInput split_hijri_input(const QString& text);

// One table of a page scan. `cells` are all td elements of the table in document
// order, those of nested tables included (the walk the grid scans make); `rows`
// are the table's own rows, each with its own td and th cells.
struct ScannedTable {
    std::vector<QStringList> rows;
    QStringList cells;
};

// Every table of the document body in document order, and every td of the body
// once, in document order. Texts are the cells' inner texts.
struct PageScan {
    std::vector<ScannedTable> tables;
    QStringList all_cells;
};

namespace page_scripts {

// Scripts answer with a JSON text {"ok":true,"value":...} or {"ok":false,...}.
// run_postback and click_element answer whether they started a form submission.
// Element look-ups: `form` = by id or name in the page's first form (its controls,
// then any element inside it); `document` = by id, then by name, in the document.
QString run_postback(const Postback& postback);
QString field_value(const QString& id_or_name);
QString set_field_value(const QString& id_or_name, const QString& value);
QString click_element(const QString& id_or_name);
QString inner_text(const QString& id_or_name);
QString selected_index(const QString& id_or_name);
QString set_selected_index(const QString& id_or_name, int index);
QString selected_option_text(const QString& id_or_name);
QString first_radio_checked(const QString& name);
QString scan_page();

// The value of a script's answer, or the failure it reports.
Result<QJsonValue> parse_answer(const QVariant& answer);

}  // namespace page_scripts

// The value of page_scripts::scan_page()'s answer.
Result<PageScan> parse_page_scan(const QJsonValue& value);

}  // namespace tawlex

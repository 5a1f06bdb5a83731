/*
 * Builds the JavaScript texts the program runs in the portal's page and reads their answers back.
 * Every operation script is a body placed between a shared prelude and epilogue: a function called
 * at once whose value is a JSON string. That string is either {ok: true, value} or {ok: false}
 * with a missing element's name or an error text. parse_answer turns the string into a Result, and
 * parse_page_scan checks the shape of the scan_page value. Smaller helpers make and read
 * __doPostBack calls, build the profile-switch postback, test addresses and cut a Hijri date text
 * into parts.
 */
#include "page_scripts.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tawlex {

QString js_string(const QString& text) {
    // A one-element array is the simplest way to have Qt write a string literal.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Compact JSON of a one-string array is ["…"]; dropping the first and last byte leaves the
    // quoted, escaped string, so a"b becomes "a\"b".
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString postback_script(const Postback& postback) {
    // Both arguments go in as quoted literals, so any quotes and backslashes in them stay text.
    return QStringLiteral("__doPostBack(%1, %2);")
        .arg(js_string(postback.target), js_string(postback.argument));
}

namespace {

// The value of a single-quoted script string without its quotes; only the escapes
// the portal code uses are understood, anything else is refused.
std::optional<QString> unquote_single(const QString& body) {
    QString out;
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c != u'\\') {
            out.append(c);
            continue;
        }
        // A backslash at the very end has nothing to escape, so the whole string is refused.
        if (++i >= body.size()) return std::nullopt;
        const QChar escaped = body.at(i);
        // Only \\, \' and \" are understood: a\'b gives a'b, while \n refuses the string.
        if (escaped != u'\\' && escaped != u'\'' && escaped != u'"') return std::nullopt;
        out.append(escaped);
    }
    return out;
}

}  // namespace

std::optional<Postback> parse_postback_script(const QString& script_text) {
    // The whole text must be one call with two single-quoted arguments and no blank after the
    // comma, with an optional semicolon at the end. A quote inside an argument must be escaped.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*__doPostBack\('((?:[^'\\]|\\.)*)','((?:[^'\\]|\\.)*)'\)\s*;?\s*$)"));
    const auto match = pattern.match(script_text);
    if (!match.hasMatch()) return std::nullopt;
    auto target = unquote_single(match.captured(1));
    auto argument = unquote_single(match.captured(2));
    // An unknown escape in either argument refuses the whole call.
    if (!target || !argument) return std::nullopt;
    return Postback{*target, *argument};
}

bool is_profile_digit(const QString& text) {
    // Exactly one character, a digit from 0 to 8; "9" and "10" are refused.
    return text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'8';
}

Result<Postback> user_switch_postback(const QString& profile_digit) {
    if (!is_profile_digit(profile_digit)) {
        return Result<Postback>::fail(
            QStringLiteral("profile number must be one digit 0 to 8, not \"%1\"")
                .arg(profile_digit));
    }
    // The argument is a fixed Arabic text, one backslash and the digit.
    return Postback{QStringLiteral("ctl00$MenuUserExtraProfiles"),
                    QStringLiteral("تحويل المستخدم\\") + profile_digit};
}

bool is_secure_or_loopback(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // https is accepted for any host, plain http only for localhost or a loopback IPv4 host, and
    // every other scheme is refused.
    if (scheme == u"https") return true;
    if (scheme != u"http") return false;
    const QString host = url.host().toLower();
    if (host == u"localhost") return true;
    QHostAddress address;
    // A host name other than localhost, and any IPv6 address, is refused here.
    if (!address.setAddress(host) || address.protocol() != QAbstractSocket::IPv4Protocol) {
        return false;
    }
    // The top 8 bits of the 32-bit address hold its first byte, which must be 127.
    return (address.toIPv4Address() >> 24) == 127;
}

HijriInput split_hijri_input(const QString& text) {
    // Reads the fixed positions of dd/mm/yyyy: characters 0–1, 3–4 and 6–9. The separators are not
    // looked at, and a shorter text gives short or empty parts.
    return HijriInput{text, text.mid(0, 2), text.mid(3, 2), text.mid(6, 4)};
}

namespace page_scripts {
namespace {

// Shared helpers of every operation script; BODY returns through done() or missing().
constexpr const char* kPrelude = R"JS((function () {
"use strict";
function formItem(key) {
    var form = document.forms[0];
    if (!form) return null;
    var item = form.elements.namedItem(key);
    if (item && !(item instanceof Element)) item = item.length ? item[0] : null;
    if (item) return item;
    var all = form.getElementsByTagName("*");
    for (var i = 0; i < all.length; ++i) {
        if (all[i].id === key || all[i].getAttribute("name") === key) return all[i];
    }
    return null;
}
function documentItem(key) {
    var item = document.getElementById(key);
    if (item) return item;
    var named = document.getElementsByName(key);
    return named.length ? named[0] : null;
}
function done(value) {
    return JSON.stringify({ok: true, value: value === undefined ? null : value});
}
function missing(key) { return JSON.stringify({ok: false, missing: key}); }
function failed(text) { return JSON.stringify({ok: false, error: text}); }
// Runs action() and tells whether it started a form submission, through the
// form's submit() or a submit event that nothing cancelled.
function submits(action) {
    var started = false, events = [];
    var proto = HTMLFormElement.prototype, submit = proto.submit;
    proto.submit = function () { started = true; return submit.apply(this, arguments); };
    function onSubmit(e) { events.push(e); }
    document.addEventListener("submit", onSubmit, true);
    try {
        action();
    } finally {
        proto.submit = submit;
        document.removeEventListener("submit", onSubmit, true);
    }
    for (var i = 0; i < events.length; ++i) if (!events[i].defaultPrevented) started = true;
    return started;
}
function texts(list) {
    var out = [];
    for (var i = 0; i < list.length; ++i) out.push(list[i].innerText);
    return out;
}
try {
)JS";

// Closes the try opened at the end of the prelude, so an exception in any body answers
// failed(String(e)). It then closes and calls the function whose value the engine hands back.
constexpr const char* kEpilogue = R"JS(
} catch (e) { return failed(String(e)); }
})())JS";

QString wrap(const QString& body) {
    // The body runs inside the try and must return through done(), missing() or failed().
    return QString::fromUtf8(kPrelude) + body + QString::fromUtf8(kEpilogue);
}

// `var item = <lookup>(key)`, answering "missing" when there is none.
QString find(const char* lookup, const QString& key) {
    // Declares key and item for the body that follows. lookup is pasted in unquoted, so it must
    // name a prelude function, formItem or documentItem.
    return QStringLiteral("var key = %1;\nvar item = %2(key);\nif (!item) return missing(key);\n")
        .arg(js_string(key), QString::fromUtf8(lookup));
}

QString find_list(const QString& key) {
    // Only an element with an options collection, a drop-down, passes; anything else fails with
    // the key in the error text.
    return find("formItem", key) +
           QStringLiteral("if (!item.options) return failed(key + \" is not a drop-down\");\n");
}

}  // namespace

QString run_postback(const Postback& postback) {
    // The answer tells whether the postback started a form submission, as submits() detects it.
    return wrap(
        QStringLiteral(
            "if (typeof __doPostBack !== \"function\") return missing(\"__doPostBack\");\n") +
        QStringLiteral("return done(submits(function () { %1 }));").arg(postback_script(postback)));
}

QString field_value(const QString& id_or_name) {
    // An undefined or null value answers an empty text; any other value answers its String form.
    return wrap(find("formItem", id_or_name) +
                QStringLiteral("return done(item.value === undefined || item.value === null "
                               "? \"\" : String(item.value));"));
}

QString set_field_value(const QString& id_or_name, const QString& value) {
    // Only the value property is assigned, and the answer is true whenever the element is found.
    return wrap(find("formItem", id_or_name) +
                QStringLiteral("item.value = %1;\nreturn done(true);").arg(js_string(value)));
}

QString click_element(const QString& id_or_name) {
    // documentItem searches the whole document, by id and then by name, not only the first form.
    return wrap(find("documentItem", id_or_name) +
                QStringLiteral("return done(submits(function () { item.click(); }));"));
}

QString inner_text(const QString& id_or_name) {
    return wrap(find("formItem", id_or_name) + QStringLiteral("return done(item.innerText);"));
}

QString selected_index(const QString& id_or_name) {
    // selectedIndex is -1 when nothing is selected.
    return wrap(find_list(id_or_name) + QStringLiteral("return done(item.selectedIndex);"));
}

QString set_selected_index(const QString& id_or_name, int index) {
    // The index is written into the script as a number and checked against the option count before
    // it is set. The answer reads selectedIndex back.
    return wrap(find_list(id_or_name) +
                QStringLiteral("var index = %1;\n"
                               "if (index < 0 || index >= item.options.length)\n"
                               "    return failed(key + \" has no option \" + index);\n"
                               "item.selectedIndex = index;\n"
                               "return done(item.selectedIndex);")
                    .arg(index));
}

// Answers null when no option's value matches the list's value.
QString selected_option_text(const QString& id_or_name) {
    // Every option whose value is the list's value is read, the last one standing.
    return wrap(find_list(id_or_name) +
                QStringLiteral("var text = null;\n"
                               "for (var i = 0; i < item.options.length; ++i) {\n"
                               "    if (item.options[i].value === item.value)\n"
                               "        text = item.options[i].innerText;\n"
                               "}\n"
                               "return done(text);"));
}

QString first_radio_checked(const QString& name) {
    // When a radio group shares the name, formItem returns its first member, so only that button's
    // state is read; !! turns it into a boolean.
    return wrap(find("formItem", name) + QStringLiteral("return done(!!item.checked);"));
}

QString scan_page() {
    // Answers {tables: [{rows, cells}], cells}. rows holds the cell texts of each row, a table's
    // cells holds every td below it (nested tables included), and the outer cells holds every td
    // in the body. A page without a body answers empty lists.
    return wrap(QStringLiteral(
        "var body = document.body;\n"
        "if (!body) return done({tables: [], cells: []});\n"
        "var tables = body.getElementsByTagName(\"table\");\n"
        "var out = [];\n"
        "for (var t = 0; t < tables.length; ++t) {\n"
        "    var rows = [];\n"
        "    for (var r = 0; r < tables[t].rows.length; ++r)\n"
        "        rows.push(texts(tables[t].rows[r].cells));\n"
        "    out.push({rows: rows, cells: texts(tables[t].getElementsByTagName(\"td\"))});\n"
        "}\n"
        "return done({tables: out, cells: texts(body.getElementsByTagName(\"td\"))});"));
}

Result<QJsonValue> parse_answer(const QVariant& answer) {
    // An answer that is not a string is refused before any parsing.
    if (answer.typeId() != QMetaType::QString) {
        return Result<QJsonValue>::fail(QStringLiteral("the page gave no answer to the script"));
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        return Result<QJsonValue>::fail(QStringLiteral("the page's answer is not readable"));
    }
    const QJsonObject object = doc.object();
    // When ok is true the result is the value field, which is null when done() got undefined.
    if (object.value(QStringLiteral("ok")).toBool()) return object.value(QStringLiteral("value"));
    if (object.contains(QStringLiteral("missing"))) {
        return Result<QJsonValue>::fail(
            QStringLiteral("the page has no element \"%1\"")
                .arg(object.value(QStringLiteral("missing")).toString()));
    }
    // Any other failed answer reports its error field, which is empty when there is none.
    return Result<QJsonValue>::fail(QStringLiteral("page script failed: %1")
                                        .arg(object.value(QStringLiteral("error")).toString()));
}

}  // namespace page_scripts

namespace {

// A list of texts; nullopt when the value is not an array of strings.
std::optional<QStringList> text_list(const QJsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    QStringList out;
    for (const QJsonValue& item : value.toArray()) {
        // One element that is not a string refuses the whole list.
        if (!item.isString()) return std::nullopt;
        out.append(item.toString());
    }
    return out;
}

}  // namespace

Result<PageScan> parse_page_scan(const QJsonValue& value) {
    // Any malformed part refuses the whole scan; no partial scan is returned.
    const auto bad = [] { return Result<PageScan>::fail(QStringLiteral("page scan unreadable")); };
    if (!value.isObject()) return bad();
    const QJsonObject object = value.toObject();
    PageScan scan;
    auto all = text_list(object.value(QStringLiteral("cells")));
    if (!all || !object.value(QStringLiteral("tables")).isArray()) return bad();
    scan.all_cells = std::move(*all);
    for (const QJsonValue& t : object.value(QStringLiteral("tables")).toArray()) {
        if (!t.isObject()) return bad();
        ScannedTable table;
        auto cells = text_list(t.toObject().value(QStringLiteral("cells")));
        const QJsonValue rows = t.toObject().value(QStringLiteral("rows"));
        if (!cells || !rows.isArray()) return bad();
        table.cells = std::move(*cells);
        for (const QJsonValue& r : rows.toArray()) {
            auto row = text_list(r);
            if (!row) return bad();
            table.rows.push_back(std::move(*row));
        }
        scan.tables.push_back(std::move(table));
    }
    return scan;
}

}  // namespace tawlex

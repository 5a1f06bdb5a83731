/*
 * Reads a report definition written as JSON into a ReportDefinition, checking every key, type and
 * range as it goes and failing with an Arabic message that names the place of the first fault as a
 * dotted path such as "data.joins[1].on". parse_report parses the JSON and then runs the section
 * parsers, in a fixed order, over one ReportDefinition. They all use small typed getters that
 * leave a member's default alone when its key is absent. The last step checks that every field
 * used anywhere names a table the report reads. Text with fields is split into TextTemplate parts,
 * and load_report_file adds the file's path under the first line of any message.
 */
#include "platform/report/report_definition.h"

#include "platform/bidi_text.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSizeF>

namespace tawlex::report {

namespace {

// Table and column that a ministry header reads; collect_band_fields adds this field for each such
// element, so a report using that header must also read this table.
const QString kSchoolHeaderTable = QStringLiteral("تنسيق");
const QString kSchoolNameColumn = QStringLiteral("اسم المدرسة");

// Name and value pairs, searched in order by name_in and named_in; each table below serves both
// directions of the mapping.
template <class T>
using NameTable = std::initializer_list<std::pair<const char*, T>>;

// The names accepted inside braces in a text, and printed back by special_name.
const NameTable<Special> kSpecials = {{"page_number", Special::PageNumber},
                                      {"page_count", Special::PageCount},
                                      {"running_number", Special::RunningNumber},
                                      {"group_count", Special::GroupCount},
                                      {"today", Special::Today}};
// Only these page sizes can be named under "page.size".
const NameTable<QPageSize::PageSizeId> kPageSizes = {
    {"A3", QPageSize::A3}, {"A4", QPageSize::A4},         {"A5", QPageSize::A5},
    {"B5", QPageSize::B5}, {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}};
const NameTable<Align> kAligns = {
    {"right", Align::Right}, {"center", Align::Center}, {"left", Align::Left}};

// Reverse lookup: the first name whose value matches, or an empty string when the value is not in
// the table.
template <class T>
QString name_in(NameTable<T> table, T value) {
    for (const auto& [name, v] : table) {
        if (v == value) return QString::fromLatin1(name);
    }
    return {};
}

// Forward lookup by exact, case-sensitive name, so "a4" is not found and "A4" is; an unknown name
// gives nullopt and the caller reports it.
template <class T>
std::optional<T> named_in(NameTable<T> table, const QString& name) {
    for (const auto& [n, v] : table) {
        if (name == QLatin1String(n)) return v;
    }
    return std::nullopt;
}

// Evaluates expr once and returns its Status from the enclosing function at the first failure; it
// only fits functions and lambdas that return Status.
#define TRY(expr)                                      \
    do {                                               \
        const Status tried_status_ = (expr);           \
        if (!tried_status_.ok()) return tried_status_; \
    } while (false)

// Every definition error goes through here so it always carries the place in the file before the
// reason.
Status bad(const QString& place, const QString& what) {
    return Status::fail(QStringLiteral("خطأ في ملف التقرير عند %1: %2").arg(place, what));
}

// What the JSON reader found wrong, in the words of the rest of the messages.
QString json_error_text(QJsonParseError::ParseError error) {
    // Gives each JSON reader error its own Arabic description; NoError and any code not listed
    // fall through to the generic text below.
    switch (error) {
        case QJsonParseError::NoError:
            break;
        case QJsonParseError::UnterminatedObject:
            return QStringLiteral("كائن لم يغلق بالقوس }");
        case QJsonParseError::MissingNameSeparator:
            return QStringLiteral("تنقص النقطتان : بعد اسم");
        case QJsonParseError::UnterminatedArray:
            return QStringLiteral("قائمة لم تغلق بالقوس ]");
        case QJsonParseError::MissingValueSeparator:
            return QStringLiteral("تنقص الفاصلة , بين قيمتين");
        case QJsonParseError::IllegalValue:
            return QStringLiteral("قيمة غير صحيحة");
        case QJsonParseError::TerminationByNumber:
            return QStringLiteral("انتهى الملف في وسط رقم");
        case QJsonParseError::IllegalNumber:
            return QStringLiteral("رقم غير صحيح");
        case QJsonParseError::IllegalEscapeSequence:
            return QStringLiteral("رمز غير صحيح بعد الشرطة المائلة \\");
        case QJsonParseError::IllegalUTF8String:
            return QStringLiteral("نص بترميز غير صحيح (الملف يكتب بترميز UTF-8)");
        case QJsonParseError::UnterminatedString:
            return QStringLiteral("نص لم يغلق بعلامة \"");
        case QJsonParseError::MissingObject:
            return QStringLiteral("ينقص كائن بين { }");
        case QJsonParseError::DeepNesting:
            return QStringLiteral("أقواس متداخلة أكثر مما يقرأ");
        case QJsonParseError::DocumentTooLarge:
            return QStringLiteral("الملف أكبر مما يقرأ");
        case QJsonParseError::GarbageAtEnd:
            return QStringLiteral("بقية زائدة بعد نهاية الكائن");
    }
    return QStringLiteral("خطأ غير معروف");
}

// An empty place means the root object, so top-level keys read "format" rather than ".format"; for
// example, "data" and "joins" give "data.joins".
QString join_place(const QString& place, const QString& key) {
    return place.isEmpty() ? key : place + QLatin1Char('.') + key;
}

// Appends the array index: "data.joins" and 2 give "data.joins[2]".
QString item_place(const QString& place, int i) {
    return place + QStringLiteral("[%1]").arg(i);
}

// Rejects keys the format does not know, so a misspelt key is not silently ignored.
Status check_keys(const QJsonObject& o, const QString& place, const QStringList& allowed) {
    // Stops at the first unknown key and lists every allowed key in the message; comparison is
    // exact, so "Size" is unknown where "size" is allowed.
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!allowed.contains(it.key()))
            return bad(join_place(place, it.key()),
                       QStringLiteral("مفتاح غير معروف (المفاتيح المقبولة هنا: %1)")
                           .arg(allowed.join(QStringLiteral(", "))));
    }
    return {};
}

Status need(const QJsonObject& o, const QString& place, const QString& key) {
    if (!o.contains(key))
        return bad(join_place(place, key), QStringLiteral("مفتاح مطلوب ولم يذكر"));
    return {};
}

// A member of one JSON type: an absent one is fine unless required, one of another
// type is the message `wrong_type`.
template <class T, class Is, class To>
Status get_typed(const QJsonObject& o, const QString& place, const QString& key, T& out, Is is,
                 To to, const QString& wrong_type, bool required) {
    // A missing required key fails here before the type check; an optional missing key returns
    // success below with out untouched, which is how every default survives.
    if (required) TRY(need(o, place, key));
    if (!o.contains(key)) return {};
    const QJsonValue value = o[key];
    // Wrong type is an error even for optional keys: "size": "12" fails rather than being ignored.
    if (!is(value)) return bad(join_place(place, key), wrong_type);
    out = to(value);
    return {};
}

Status get_string(const QJsonObject& o, const QString& place, const QString& key, QString& out,
                  bool required = false) {
    return get_typed(
        o, place, key, out, [](const QJsonValue& v) { return v.isString(); },
        [](const QJsonValue& v) { return v.toString(); },
        QStringLiteral("يجب أن يكون نصاً بين علامتي تنصيص"), required);
}

// Reads into a local first so out changes only when the value is present, numeric and inside the
// inclusive range [min, max].
Status get_number(const QJsonObject& o, const QString& place, const QString& key, double& out,
                  double min, double max, bool required = false) {
    double v = 0;
    TRY(get_typed(
        o, place, key, v, [](const QJsonValue& value) { return value.isDouble(); },
        [](const QJsonValue& value) { return value.toDouble(); },
        QStringLiteral("يجب أن يكون عدداً"), required));
    // Absent optional key: nothing was read, so the caller's default in out stays.
    if (!o.contains(key)) return {};
    // Both bounds are inclusive; with min 4 and max 72, a size of 3 or 80 fails and 4 or 72 is
    // kept.
    if (v < min || v > max)
        return bad(join_place(place, key),
                   QStringLiteral("يجب أن يكون بين %1 و %2").arg(min).arg(max));
    out = v;
    return {};
}

Status get_int(const QJsonObject& o, const QString& place, const QString& key, int& out, int min,
               int max, bool required = false) {
    // Starting from out keeps the caller's default when the key is absent, so the integer test
    // below passes on that default.
    double v = out;
    TRY(get_number(o, place, key, v, min, max, required));
    // The range is checked first by get_number, then the value must be whole: 2.5 fails here,
    // while 2.0 becomes 2.
    if (v != double(int(v)))
        return bad(join_place(place, key), QStringLiteral("يجب أن يكون عدداً صحيحاً"));
    out = int(v);
    return {};
}

Status get_bool(const QJsonObject& o, const QString& place, const QString& key, bool& out) {
    return get_typed(
        o, place, key, out, [](const QJsonValue& v) { return v.isBool(); },
        [](const QJsonValue& v) { return v.toBool(); }, QStringLiteral("يجب أن يكون true أو false"),
        false);
}

Status get_object(const QJsonObject& o, const QString& place, const QString& key, QJsonObject& out,
                  bool required = false) {
    return get_typed(
        o, place, key, out, [](const QJsonValue& v) { return v.isObject(); },
        [](const QJsonValue& v) { return v.toObject(); },
        QStringLiteral("يجب أن يكون كائناً بين { }"), required);
}

Status get_array(const QJsonObject& o, const QString& place, const QString& key, QJsonArray& out,
                 bool required = false) {
    return get_typed(
        o, place, key, out, [](const QJsonValue& v) { return v.isArray(); },
        [](const QJsonValue& v) { return v.toArray(); },
        QStringLiteral("يجب أن يكون قائمة بين [ ]"), required);
}

// The caller's loop keeps i below a.size(); an item that is not an object is reported with its
// index, e.g. "groups[3]".
Status object_at(const QJsonArray& a, int i, const QString& place, QJsonObject& out) {
    if (!a[i].isObject())
        return bad(item_place(place, i), QStringLiteral("يجب أن يكون كائناً بين { }"));
    out = a[i].toObject();
    return {};
}

// An absent "align" leaves out as it was; a present value must be one of the kAligns names, so an
// empty string is an error rather than a default.
Status get_align(const QJsonObject& o, const QString& place, Align& out) {
    QString text;
    TRY(get_string(o, place, QStringLiteral("align"), text));
    if (text.isEmpty() && !o.contains(QStringLiteral("align"))) return {};
    const auto align = align_named(text);
    if (!align)
        return bad(join_place(place, QStringLiteral("align")),
                   QStringLiteral("يكون right أو center أو left"));
    out = *align;
    return {};
}

// When the key is absent and not required, text stays empty and parses to a template with no
// parts.
Status get_template(const QJsonObject& o, const QString& place, const QString& key,
                    TextTemplate& out, bool required) {
    QString text;
    TRY(get_string(o, place, key, text, required));
    auto t = TextTemplate::parse(text, join_place(place, key));
    // A template error already carries its place through bad inside parse, so it is passed on
    // unchanged.
    if (!t.ok()) return t.status();
    out = std::move(*t);
    return {};
}

// The value must be exactly one brace pair around a field, with blanks allowed only outside the
// braces: " {student.nm} " passes, and "x{student.nm}" fails.
Status get_field(const QJsonObject& o, const QString& place, const QString& key, FieldRef& out) {
    QString text;
    TRY(get_string(o, place, key, text, true));
    static const QRegularExpression re(QStringLiteral("^\\s*\\{([^{}]*)\\}\\s*$"));
    const auto m = re.match(text);
    // A failed match and a brace body that split_field rejects lead to the same message.
    const auto ref = m.hasMatch() ? split_field(m.captured(1)) : std::nullopt;
    if (!ref) return bad(join_place(place, key), QStringLiteral("يكتب الحقل هكذا {جدول.عمود}"));
    out = *ref;
    return {};
}

// Shared by the main table, joins and single-row tables; extra_keys lets a join also accept "on"
// and "type" without opening those keys to the others.
Status get_table_ref(const QJsonObject& o, const QString& place, TableRef& out,
                     const QStringList& extra_keys) {
    QStringList keys{QStringLiteral("name"), QStringLiteral("file")};
    keys += extra_keys;
    TRY(check_keys(o, place, keys));
    TRY(get_string(o, place, QStringLiteral("name"), out.name, true));
    // A name made only of blanks counts as empty.
    if (out.name.trimmed().isEmpty())
        return bad(join_place(place, QStringLiteral("name")), QStringLiteral("اسم الجدول فارغ"));
    // The data file index must be a whole number from 0 to 15; when absent, out.file keeps its
    // default.
    TRY(get_int(o, place, QStringLiteral("file"), out.file, 0, 15));
    return {};
}

// Size is limited to 4 through 72; each style member is optional and keeps what the caller preset.
Status parse_style(const QJsonObject& o, const QString& place, TextStyle& style) {
    TRY(get_number(o, place, QStringLiteral("size"), style.size, 4, 72));
    TRY(get_bool(o, place, QStringLiteral("bold"), style.bold));
    TRY(get_align(o, place, style.align));
    return {};
}

// Declared ahead because a row element parses its cells as a nested band.
Status parse_band(const QJsonArray& a, const QString& place, Band& out, bool in_row);

// in_row is true for the cells of a row, where rows and spaces are refused and "width" becomes
// allowed; this limits rows to one level of nesting.
Status parse_element(const QJsonObject& o, const QString& place, Element& e, bool in_row) {
    // An element without "type" is a text element.
    QString type = QStringLiteral("text");
    TRY(get_string(o, place, QStringLiteral("type"), type));
    if (type == QLatin1String("text")) {
        e.kind = Element::Kind::Text;
        TRY(check_keys(o, place, {"type", "text", "size", "bold", "align", "width"}));
        TRY(get_template(o, place, QStringLiteral("text"), e.text, true));
        TRY(parse_style(o, place, e.style));
    } else if (type == QLatin1String("ministry_header")) {
        // Bold and centred are set before parse_style, so they are defaults the file can still
        // override.
        e.kind = Element::Kind::MinistryHeader;
        TRY(check_keys(o, place, {"type", "size", "bold", "align", "logo", "width"}));
        e.style.bold = true;
        e.style.align = Align::Center;
        TRY(parse_style(o, place, e.style));
        TRY(get_bool(o, place, QStringLiteral("logo"), e.logo));
    } else if (type == QLatin1String("picture")) {
        e.kind = Element::Kind::Picture;
        TRY(check_keys(o, place, {"type", "file", "height", "align", "width"}));
        TRY(get_string(o, place, QStringLiteral("file"), e.file, true));
        // The picture file must name a file inside the data folder; see inside_data_folder for
        // what it rejects.
        if (!inside_data_folder(e.file))
            return bad(join_place(place, QStringLiteral("file")),
                       QStringLiteral("اسم ملف صورة داخل مجلد البيانات مثل Sh.gif"));
        // Preset before the optional read so a picture without "height" still gets kPictureHeight.
        e.height = kPictureHeight;
        TRY(get_number(o, place, QStringLiteral("height"), e.height, 1, 200));
        e.style.align = Align::Center;
        TRY(get_align(o, place, e.style.align));
    } else if (type == QLatin1String("line")) {
        // Thickness from 0.25 to 10 and length from 0 to 1000; both keep their defaults when
        // absent.
        e.kind = Element::Kind::Line;
        TRY(check_keys(o, place, {"type", "thickness", "length", "align", "width"}));
        TRY(get_number(o, place, QStringLiteral("thickness"), e.thickness, 0.25, 10));
        TRY(get_number(o, place, QStringLiteral("length"), e.length, 0, 1000));
        e.style.align = Align::Center;
        TRY(get_align(o, place, e.style.align));
    } else if (type == QLatin1String("box")) {
        e.kind = Element::Kind::Box;
        TRY(check_keys(o, place, {"type", "height", "thickness", "width"}));
        TRY(get_number(o, place, QStringLiteral("height"), e.height, 1, 200));
        TRY(get_number(o, place, QStringLiteral("thickness"), e.thickness, 0.25, 10));
    } else if (type == QLatin1String("row") && !in_row) {
        // A row needs at least one cell; its cells are parsed with in_row set, so each can carry a
        // width and none can be a row or a space.
        e.kind = Element::Kind::Row;
        TRY(check_keys(o, place, {"type", "cells"}));
        QJsonArray cells;
        TRY(get_array(o, place, QStringLiteral("cells"), cells, true));
        if (cells.isEmpty())
            return bad(join_place(place, QStringLiteral("cells")), QStringLiteral("قائمة فارغة"));
        TRY(parse_band(cells, join_place(place, QStringLiteral("cells")), e.cells, true));
    } else if (type == QLatin1String("space") && !in_row) {
        // A space has no visible content, so its height is required, from 0 to 200.
        e.kind = Element::Kind::Space;
        TRY(check_keys(o, place, {"type", "height"}));
        TRY(get_number(o, place, QStringLiteral("height"), e.height, 0, 200, true));
    } else {
        // The message lists only the kinds allowed where the element stands, so a row inside a row
        // gets the cell list.
        return bad(join_place(place, QStringLiteral("type")),
                   in_row ? QStringLiteral("خلية الصف تكون text أو ministry_header أو "
                                           "picture أو line أو box")
                          : QStringLiteral("يكون text أو ministry_header أو row أو space أو "
                                           "picture أو line أو box"));
    }
    // Width is optional even in a row cell; outside a row, any "width" key is an error, although
    // check_keys above let the key through.
    if (in_row)
        TRY(get_number(o, place, QStringLiteral("width"), e.width, 0.01, 1000));
    else if (o.contains(QStringLiteral("width")))
        return bad(join_place(place, QStringLiteral("width")),
                   QStringLiteral("العرض لخلايا الصف فقط"));
    return {};
}

// Appends to out in file order and stops at the first bad item, leaving the items already parsed
// in out.
Status parse_band(const QJsonArray& a, const QString& place, Band& out, bool in_row) {
    for (int i = 0; i < a.size(); ++i) {
        QJsonObject o;
        // Items are indexed in the place, so an error reads like "page_header[2].text".
        TRY(object_at(a, i, place, o));
        Element e;
        TRY(parse_element(o, item_place(place, i), e, in_row));
        out.push_back(std::move(e));
    }
    return {};
}

// An absent band key gives an empty array and so an empty band.
Status get_band(const QJsonObject& o, const QString& place, const QString& key, Band& out) {
    QJsonArray a;
    TRY(get_array(o, place, key, a));
    return parse_band(a, join_place(place, key), out, false);
}

// Runs even when "page" is absent, since the caller passes an empty object; the result is then A4,
// portrait and the margins already in r.
Status parse_page(const QJsonObject& o, ReportDefinition& r) {
    const QString place = QStringLiteral("page");
    TRY(check_keys(o, place, {"size", "orientation", "margins"}));
    // Default size when "page.size" is absent.
    QString size = QStringLiteral("A4");
    TRY(get_string(o, place, QStringLiteral("size"), size));
    const auto size_id = page_size_named(size);
    if (!size_id)
        return bad(join_place(place, QStringLiteral("size")),
                   QStringLiteral("يكون A3 أو A4 أو A5 أو B5 أو Letter أو Legal"));
    r.page_size = *size_id;
    QString orientation = QStringLiteral("portrait");
    TRY(get_string(o, place, QStringLiteral("orientation"), orientation));
    if (orientation == QLatin1String("portrait"))
        r.orientation = QPageLayout::Portrait;
    else if (orientation == QLatin1String("landscape"))
        r.orientation = QPageLayout::Landscape;
    else
        return bad(join_place(place, QStringLiteral("orientation")),
                   QStringLiteral("يكون portrait أو landscape"));
    // Each margin starts from r.margins, so any side left out keeps its current value.
    QJsonObject m;
    TRY(get_object(o, place, QStringLiteral("margins"), m));
    const QString mplace = join_place(place, QStringLiteral("margins"));
    TRY(check_keys(m, mplace, {"top", "bottom", "right", "left"}));
    double top = r.margins.top(), bottom = r.margins.bottom(), right = r.margins.right(),
           left = r.margins.left();
    TRY(get_number(m, mplace, QStringLiteral("top"), top, 0, 100));
    TRY(get_number(m, mplace, QStringLiteral("bottom"), bottom, 0, 100));
    TRY(get_number(m, mplace, QStringLiteral("right"), right, 0, 100));
    TRY(get_number(m, mplace, QStringLiteral("left"), left, 0, 100));
    // QMarginsF takes left, top, right, bottom in that order, unlike the order in which the sides
    // are read above.
    r.margins = QMarginsF(left, top, right, bottom);
    // The paper size is taken in millimetres and the margins are compared with it directly, so
    // margins count as millimetres.
    QSizeF paper = QPageSize(r.page_size).size(QPageSize::Millimeter);
    // Landscape swaps width and height before the check: A4 becomes 297 by 210.
    if (r.orientation == QPageLayout::Landscape) paper.transpose();
    // At least 20 mm must remain each way. A4 portrait is 210 wide, so left 100 plus right 95
    // makes 195 and fails, while 95 plus 95 makes 190 and passes.
    if (left + right > paper.width() - 20 || top + bottom > paper.height() - 20)
        return bad(mplace, QStringLiteral("الهوامش لا تترك مكاناً للطباعة"));
    return {};
}

// "table" is the only required key here; files, joins, single_row, selection and order may all be
// absent.
Status parse_data(const QJsonObject& o, ReportDefinition& r) {
    const QString place = QStringLiteral("data");
    TRY(check_keys(o, place, {"files", "table", "joins", "single_row", "selection", "order"}));
    QJsonArray files;
    TRY(get_array(o, place, QStringLiteral("files"), files));
    // Each data file must be a string that names a file inside the data folder, kept in listed
    // order so a table's file index points into this list.
    for (int i = 0; i < files.size(); ++i) {
        const QString fplace = item_place(join_place(place, QStringLiteral("files")), i);
        if (!files[i].isString()) return bad(fplace, QStringLiteral("يجب أن يكون اسم ملف نصاً"));
        const QString name = files[i].toString();
        if (!inside_data_folder(name))
            return bad(fplace, QStringLiteral("اسم ملف داخل مجلد البيانات مثل tevos.mdb"));
        r.data_files << name;
    }
    // The main table takes no extra keys; its name is checked against join sides below.
    QJsonObject table;
    TRY(get_object(o, place, QStringLiteral("table"), table, true));
    TRY(get_table_ref(table, join_place(place, QStringLiteral("table")), r.table, {}));

    QJsonArray joins;
    TRY(get_array(o, place, QStringLiteral("joins"), joins));
    // Exactly two brace fields joined by "=", with blanks allowed around each part.
    static const QRegularExpression on_re(
        QStringLiteral("^\\s*\\{([^{}]*)\\}\\s*=\\s*\\{([^{}]*)\\}\\s*$"));
    // Joins are checked in order, and each may only link to the main table or an earlier join, so
    // they can be applied one after another as listed.
    for (int i = 0; i < joins.size(); ++i) {
        const QString jplace = item_place(join_place(place, QStringLiteral("joins")), i);
        QJsonObject jo;
        TRY(object_at(joins, i, join_place(place, QStringLiteral("joins")), jo));
        Join j;
        TRY(get_table_ref(jo, jplace, j.table, {QStringLiteral("on"), QStringLiteral("type")}));
        // Join type defaults to "left"; only "left" and "inner" are accepted.
        QString on, type = QStringLiteral("left");
        TRY(get_string(jo, jplace, QStringLiteral("on"), on, true));
        TRY(get_string(jo, jplace, QStringLiteral("type"), type));
        if (type != QLatin1String("left") && type != QLatin1String("inner"))
            return bad(join_place(jplace, QStringLiteral("type")),
                       QStringLiteral("يكون left أو inner"));
        j.inner = type == QLatin1String("inner");
        const auto m = on_re.match(on);
        auto a = m.hasMatch() ? split_field(m.captured(1)) : std::nullopt;
        auto b = m.hasMatch() ? split_field(m.captured(2)) : std::nullopt;
        if (!a || !b)
            return bad(join_place(jplace, QStringLiteral("on")),
                       QStringLiteral("يكتب هكذا {student.number} = {phone.number}"));
        // Either side may name the joined table.
        if (a->table.compare(j.table.name, Qt::CaseInsensitive) == 0) std::swap(a, b);
        // After the swap, b must be the joined table's field; a join whose sides both miss its own
        // table fails here.
        if (b->table.compare(j.table.name, Qt::CaseInsensitive) != 0)
            return bad(join_place(jplace, QStringLiteral("on")),
                       QStringLiteral("أحد الحقلين من الجدول %1").arg(j.table.name));
        // Table names compare without regard to case, as everywhere tables are matched in this
        // file.
        bool earlier = a->table.compare(r.table.name, Qt::CaseInsensitive) == 0;
        for (const auto& prev : r.joins)
            earlier = earlier || a->table.compare(prev.table.name, Qt::CaseInsensitive) == 0;
        if (!earlier)
            return bad(join_place(jplace, QStringLiteral("on")),
                       QStringLiteral("الحقل %1 من جدول لم يذكر قبل هذا الربط").arg(a->text()));
        // left always holds the field from the table already read and right the field from the
        // joined table, whichever way the file wrote them.
        j.left = *a;
        j.right = *b;
        r.joins.push_back(std::move(j));
    }

    // Single-row tables are listed by name and file only; they take no join condition.
    QJsonArray single;
    TRY(get_array(o, place, QStringLiteral("single_row"), single));
    for (int i = 0; i < single.size(); ++i) {
        QJsonObject so;
        TRY(object_at(single, i, join_place(place, QStringLiteral("single_row")), so));
        TableRef t;
        TRY(get_table_ref(so, item_place(join_place(place, QStringLiteral("single_row")), i), t,
                          {}));
        r.single_row.push_back(t);
    }

    // The selection is parsed here only to reject bad text early; the text itself is what is
    // stored.
    TRY(get_string(o, place, QStringLiteral("selection"), r.selection));
    if (auto f = Formula::parse(r.selection); !f.ok())
        return bad(join_place(place, QStringLiteral("selection")), f.error());

    // Each order entry is a sign and a field, parsed by parse_sort_field, and the error names its
    // index.
    QJsonArray order;
    TRY(get_array(o, place, QStringLiteral("order"), order));
    for (int i = 0; i < order.size(); ++i) {
        const QString oplace = item_place(join_place(place, QStringLiteral("order")), i);
        if (!order[i].isString()) return bad(oplace, QStringLiteral("يكتب هكذا \"+{student.nm}\""));
        auto key = parse_sort_field(order[i].toString());
        if (!key.ok()) return bad(oplace, key.error());
        r.order.push_back(*key);
    }
    return {};
}

// Requires at least one column; the other keys keep their defaults.
Status parse_detail(const QJsonObject& o, Detail& d) {
    const QString place = QStringLiteral("detail");
    TRY(check_keys(o, place, {"columns", "font_size", "row_height", "borders", "heading_style"}));
    TRY(get_number(o, place, QStringLiteral("font_size"), d.font_size, 4, 72));
    TRY(get_number(o, place, QStringLiteral("row_height"), d.row_height, 2, 100));
    TRY(get_bool(o, place, QStringLiteral("borders"), d.borders));
    // The heading style is optional; when absent, an empty object is checked and nothing is read.
    QJsonObject hs;
    TRY(get_object(o, place, QStringLiteral("heading_style"), hs));
    const QString hplace = join_place(place, QStringLiteral("heading_style"));
    TRY(check_keys(hs, hplace, {"size", "bold", "fill"}));
    // Read after font_size, so a missing heading size follows the detail's font size, for example
    // 11 when font_size is 11.
    d.heading_size = d.font_size;
    TRY(get_number(hs, hplace, QStringLiteral("size"), d.heading_size, 4, 72));
    TRY(get_bool(hs, hplace, QStringLiteral("bold"), d.heading_bold));
    // Three outcomes: no "fill" keeps the default, an empty string gives an invalid colour (no
    // fill), and any other text must be a colour name QColor accepts.
    if (hs.contains(QStringLiteral("fill"))) {
        QString fill;
        TRY(get_string(hs, hplace, QStringLiteral("fill"), fill));
        if (fill.isEmpty()) {
            d.heading_fill = QColor();
        } else {
            d.heading_fill = QColor(fill);
            if (!d.heading_fill.isValid())
                return bad(join_place(hplace, QStringLiteral("fill")),
                           QStringLiteral("لون مثل #d9d9d9 أو نص فارغ"));
        }
    }
    QJsonArray columns;
    TRY(get_array(o, place, QStringLiteral("columns"), columns, true));
    // An empty column list fails as well as an absent one.
    if (columns.isEmpty())
        return bad(join_place(place, QStringLiteral("columns")),
                   QStringLiteral("عمود واحد على الأقل"));
    for (int i = 0; i < columns.size(); ++i) {
        const QString cplace = item_place(join_place(place, QStringLiteral("columns")), i);
        QJsonObject co;
        TRY(object_at(columns, i, join_place(place, QStringLiteral("columns")), co));
        TRY(check_keys(co, cplace, {"heading", "value", "width", "align"}));
        Column c;
        TRY(get_string(co, cplace, QStringLiteral("heading"), c.heading));
        TRY(get_template(co, cplace, QStringLiteral("value"), c.value, true));
        TRY(get_number(co, cplace, QStringLiteral("width"), c.width, 0.01, 1000));
        TRY(get_align(co, cplace, c.align));
        d.columns.push_back(std::move(c));
    }
    return {};
}

// "field" is required in each group; "order" is "text" by default, and "text" leaves g.order as
// the Group default.
Status parse_groups(const QJsonArray& a, std::vector<Group>& out) {
    for (int i = 0; i < a.size(); ++i) {
        const QString place = item_place(QStringLiteral("groups"), i);
        QJsonObject o;
        TRY(object_at(a, i, QStringLiteral("groups"), o));
        TRY(check_keys(o, place, {"field", "new_page", "order", "header", "footer"}));
        Group g;
        TRY(get_field(o, place, QStringLiteral("field"), g.field));
        TRY(get_bool(o, place, QStringLiteral("new_page"), g.new_page));
        QString order = QStringLiteral("text");
        TRY(get_string(o, place, QStringLiteral("order"), order));
        if (order == QLatin1String("grades"))
            g.order = GroupOrder::Grades;
        else if (order != QLatin1String("text"))
            return bad(join_place(place, QStringLiteral("order")),
                       QStringLiteral("يكون text أو grades"));
        TRY(get_band(o, place, QStringLiteral("header"), g.header));
        TRY(get_band(o, place, QStringLiteral("footer"), g.footer));
        out.push_back(std::move(g));
    }
    return {};
}

// Collects every field a band prints, going into row cells recursively; text parts add their
// fields and a ministry header adds the fixed school-name field.
void collect_band_fields(const Band& band, std::vector<FieldRef>& out) {
    for (const auto& e : band) {
        for (const auto& p : e.text.parts) {
            if (p.kind == TextTemplate::Part::Kind::Field) out.push_back(p.field);
        }
        if (e.kind == Element::Kind::MinistryHeader)
            out.push_back({kSchoolHeaderTable, kSchoolNameColumn});
        collect_band_fields(e.cells, out);
    }
}

// Every field must come from a table the report reads; columns are checked
// against the data when the report runs.
Status check_field_tables(const ReportDefinition& r) {
    // Returns the first field, in fields() order, whose table is neither the main table, a join,
    // nor a single-row table.
    if (const auto f = field_of_unread_table(r)) {
        return Status::fail(
            QStringLiteral(
                "خطأ في ملف التقرير: الحقل %1 من الجدول «%2» والتقرير لا يقرأ هذا الجدول "
                "(أضفه إلى data.joins أو data.single_row)")
                .arg(f->text(), f->table));
    }
    // Lower-cased names, so "Student" and "student" count as the same table and the second mention
    // fails.
    QSet<QString> seen;
    for (const auto& t : r.tables()) {
        const QString key = t.name.toLower();
        if (seen.contains(key))
            return Status::fail(
                QStringLiteral("خطأ في ملف التقرير: الجدول «%1» مذكور مرتين في data").arg(t.name));
        seen.insert(key);
    }
    return {};
}

}  // namespace

// Refuses empty names, absolute paths, any ":" (which also excludes drive letters), and any ".."
// part split on either slash; "img/Sh.gif" passes and "../Sh.gif" fails.
bool inside_data_folder(const QString& name) {
    // The report must not reach files elsewhere: no full path, no drive, no "..".
    return !name.isEmpty() && !QFileInfo(name).isAbsolute() && !name.contains(QLatin1Char(':')) &&
           !name.split(QRegularExpression(QStringLiteral("[/\\\\]")))
                .contains(QStringLiteral(".."));
}

// Splits text into literal, field and special parts, in order. For "Class {student.nm} on
// {today}", the parts are the literal "Class ", the field student.nm, the literal " on " and the
// special Today. On failure, problem gets a one-based position and the reason.
Result<TextTemplate> TextTemplate::parse(const QString& text, const QString& place,
                                         Problem* problem) {
    TextTemplate t;
    QString literal;
    // Adjacent literal characters gather into one part, and empty literals are never stored.
    auto flush = [&] {
        if (literal.isEmpty()) return;
        Part p;
        p.literal = literal;
        t.parts.push_back(p);
        literal.clear();
    };
    // at is zero-based, so the position stored in problem is at + 1.
    auto fail = [&](qsizetype at, const QString& what) {
        if (problem) *problem = {int(at) + 1, what};
        return Result<TextTemplate>::fail(bad(place, what).error());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A "}" outside a field is an error; literal braces cannot be written.
        if (c == QLatin1Char('}')) return fail(i, QStringLiteral("قوس } بلا قوس { قبله"));
        if (c != QLatin1Char('{')) {
            literal += c;
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
        const qsizetype reopen = text.indexOf(QLatin1Char('{'), i + 1);
        // A brace must close before another opens: "{a{b}" fails at the first "{".
        if (close < 0 || (reopen >= 0 && reopen < close))
            return fail(i, QStringLiteral("حقل لم يغلق بالقوس }"));
        // Blanks inside the braces are trimmed, so "{ today }" reads as "today".
        const QString inner = text.mid(i + 1, close - i - 1).trimmed();
        flush();
        Part p;
        // A dot makes it a table field; anything without a dot must be one of the special names.
        if (inner.contains(QLatin1Char('.'))) {
            const auto ref = split_field(inner);
            if (!ref) return fail(i, QStringLiteral("الحقل يكتب {جدول.عمود}"));
            p.kind = Part::Kind::Field;
            p.field = *ref;
        } else {
            const auto special = special_named(inner);
            if (!special) {
                return fail(i, QStringLiteral("حقل خاص غير معروف {%1} (المعروف: page_number, "
                                              "page_count, running_number, group_count, today)")
                                   .arg(inner));
            }
            p.special = *special;
            p.kind = Part::Kind::Special;
        }
        t.parts.push_back(p);
        // Jumps to the closing brace; the loop's ++i then resumes just after it.
        i = close;
    }
    flush();
    return t;
}

// True when at least one part is the given special field.
bool TextTemplate::uses(Special s) const {
    for (const auto& p : parts) {
        if (p.kind == Part::Kind::Special && p.special == s) return true;
    }
    return false;
}

// Main table first, then the joins in order, then the single-row tables; duplicates are kept for
// check_field_tables to catch.
std::vector<TableRef> ReportDefinition::tables() const {
    std::vector<TableRef> out{table};
    for (const auto& j : joins) out.push_back(j.table);
    for (const auto& t : single_row) out.push_back(t);
    return out;
}

// Gathers every field the report refers to: bands, group fields, detail columns, order keys,
// selection and both sides of each join, duplicates included.
std::vector<FieldRef> ReportDefinition::fields() const {
    std::vector<FieldRef> out;
    for (const auto* band : {&report_header, &page_header, &page_footer, &report_footer})
        collect_band_fields(*band, out);
    for (const auto& g : groups) {
        out.push_back(g.field);
        collect_band_fields(g.header, out);
        collect_band_fields(g.footer, out);
    }
    for (const auto& c : detail.columns) {
        for (const auto& p : c.value.parts) {
            if (p.kind == TextTemplate::Part::Kind::Field) out.push_back(p.field);
        }
    }
    for (const auto& k : order) out.push_back(k.field);
    // A selection that does not parse adds no fields; parse_data has already refused such a
    // selection.
    if (auto f = Formula::parse(selection); f.ok()) {
        for (const auto& ref : f->fields()) out.push_back(ref);
    }
    for (const auto& j : joins) {
        out.push_back(j.left);
        out.push_back(j.right);
    }
    return out;
}

// Checks each field against every table name without regard to case and returns the first miss;
// nullopt when all are known.
std::optional<FieldRef> field_of_unread_table(const ReportDefinition& report) {
    const auto tables = report.tables();
    for (const auto& f : report.fields()) {
        bool known = false;
        for (const auto& t : tables)
            known = known || t.name.compare(f.table, Qt::CaseInsensitive) == 0;
        if (!known) return f;
    }
    return std::nullopt;
}

Result<SortKey> parse_sort_field(const QString& text) {
    const QString t = text.trimmed();
    // A "+" or "-" is required, blanks are allowed between it and the brace, and the trimmed text
    // must end at the brace.
    static const QRegularExpression re(QStringLiteral("^([+-])\\s*\\{([^{}]*)\\}$"));
    const auto m = re.match(t);
    const auto ref = m.hasMatch() ? split_field(m.captured(2)) : std::nullopt;
    if (!ref) {
        return Result<SortKey>::fail(
            QStringLiteral(
                "حقل الترتيب «%1» يكتب هكذا +{جدول.عمود} تصاعدياً أو -{جدول.عمود} تنازلياً")
                .arg(text));
    }
    // The flag is true only for "-": "-{student.nm}" sorts that field descending, and
    // "+{student.nm}" ascending.
    return SortKey{*ref, m.captured(1) == QLatin1String("-")};
}

Result<ReportDefinition> parse_report(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        // The offset counts bytes; a line number is what an editor shows. The reader's
        // complaint, for whoever mends the file, goes on a detail line.
        const int line = int(json.left(error.offset).count('\n')) + 1;
        return Result<ReportDefinition>::fail(
            QStringLiteral("ملف التقرير تالف ولا يمكن قراءته: فيه خطأ في السطر %1\n%2")
                .arg(isolate(QString::number(line)), detail_line(json_error_text(error.error))));
    }
    // A valid JSON array or scalar at the root is refused too.
    if (!doc.isObject())
        return Result<ReportDefinition>::fail(
            QStringLiteral("ملف التقرير يجب أن يكون كائناً بين { }"));
    const QJsonObject root = doc.object();
    // The steps share r and stop at the first failure; check_field_tables runs last because it
    // needs every section already parsed.
    auto run = [&](ReportDefinition& r) -> Status {
        TRY(check_keys(root, QString(),
                       {"format", "version", "title", "page", "data", "groups", "report_header",
                        "page_header", "detail", "page_footer", "report_footer"}));
        QString format;
        TRY(get_string(root, QString(), QStringLiteral("format"), format, true));
        // The format string must match exactly; a missing "format" fails earlier as a required
        // key.
        if (format != QLatin1String("tawlex-report"))
            return bad(QStringLiteral("format"), QStringLiteral("يجب أن يكون \"tawlex-report\""));
        int version = 0;
        // The version must be a whole number within the wide range first, and then only 1 is
        // accepted.
        TRY(get_int(root, QString(), QStringLiteral("version"), version, 0, 1000000, true));
        if (version != 1)
            return bad(QStringLiteral("version"),
                       QStringLiteral("هذا البرنامج يقرأ الإصدار 1 فقط"));
        TRY(get_string(root, QString(), QStringLiteral("title"), r.title));
        QJsonObject page;
        TRY(get_object(root, QString(), QStringLiteral("page"), page));
        TRY(parse_page(page, r));
        QJsonObject data;
        TRY(get_object(root, QString(), QStringLiteral("data"), data, true));
        TRY(parse_data(data, r));
        QJsonArray groups;
        TRY(get_array(root, QString(), QStringLiteral("groups"), groups));
        TRY(parse_groups(groups, r.groups));
        TRY(get_band(root, QString(), QStringLiteral("report_header"), r.report_header));
        TRY(get_band(root, QString(), QStringLiteral("page_header"), r.page_header));
        TRY(get_band(root, QString(), QStringLiteral("page_footer"), r.page_footer));
        TRY(get_band(root, QString(), QStringLiteral("report_footer"), r.report_footer));
        QJsonObject detail;
        TRY(get_object(root, QString(), QStringLiteral("detail"), detail, true));
        TRY(parse_detail(detail, r.detail));
        return check_field_tables(r);
    };
    ReportDefinition r;
    // A failed Status becomes the result's error and the partly filled r is dropped.
    const Status st = run(r);
    if (!st.ok()) return st;
    return r;
}

Result<ReportDefinition> load_report_file(const QString& path) {
    QFile file(path);
    // A missing file is told apart from one that exists but cannot be opened.
    if (!file.exists())
        return Result<ReportDefinition>::fail(
            QStringLiteral("ملف التقرير غير موجود: %1").arg(isolate_path(path)));
    // The reason depends on whether the file is readable; the system's error text goes last, on
    // its own line.
    if (!file.open(QIODevice::ReadOnly)) {
        // Arabic first; the system's own words only on a line of their own.
        const QString why = QFileInfo(path).isReadable() ? QStringLiteral("تعذر فتحه")
                                                         : QStringLiteral("لا إذن بقراءته");
        return Result<ReportDefinition>::fail(QStringLiteral("تعذر فتح ملف التقرير %1: %2\n%3")
                                                  .arg(isolate_path(path), why, file.errorString()));
    }
    // The whole file is read into memory and parsed at once.
    auto r = parse_report(file.readAll());
    if (!r.ok()) {
        // The file under the sentence, before any detail line.
        const QString error = r.error();
        // Splits the message at its first newline so the path goes right under the first sentence;
        // details keeps its leading newline, giving "sentence, path, details" on separate lines.
        const qsizetype first_end = error.indexOf(QLatin1Char('\n'));
        const QString sentence = first_end < 0 ? error : error.left(first_end);
        const QString details = first_end < 0 ? QString() : error.mid(first_end);
        return Result<ReportDefinition>::fail(sentence + QStringLiteral("\n") + isolate_path(path) +
                                              details);
    }
    return r;
}

// Thin wrappers over the name tables; a name not in a table gives nullopt and a value not in it
// gives an empty string.
QString special_name(Special special) { return name_in(kSpecials, special); }
std::optional<Special> special_named(const QString& name) { return named_in(kSpecials, name); }
QString page_size_name(QPageSize::PageSizeId id) { return name_in(kPageSizes, id); }
std::optional<QPageSize::PageSizeId> page_size_named(const QString& name) {
    return named_in(kPageSizes, name);
}
QString align_name(Align align) { return name_in(kAligns, align); }
std::optional<Align> align_named(const QString& name) { return named_in(kAligns, name); }

}  // namespace tawlex::report

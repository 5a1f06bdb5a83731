/*
 * Turns a ReportDefinition into UTF-8 JSON text of format "tawlex-report", version 1. The tree is
 * first built from the small Json struct, whose objects keep their keys in the order added: page,
 * data, groups, the bands and the detail, each from its own builder. print then writes the tree
 * with two-space indents, and keeps a container on one line when it nests at most two levels and
 * fits in kLineWidth. Empty or default parts are mostly left out. template_text and
 * sort_field_text give the textual forms that templates and sort keys take in the file.
 */
#include "platform/report/report_writer.h"

#include <QLocale>
#include <algorithm>
#include <utility>
#include <vector>

namespace tawlex::report {

namespace {

// A JSON value that keeps its keys in the order they were added (QJsonObject
// sorts them), so the file reads in the order the format document explains it.
struct Json {
    // Only the member that matches kind is meaningful. For an object, keys[i] names items[i], so
    // objects are filled with add and arrays with append; an array's keys stay empty.
    enum class Kind { Object, Array, String, Number, Bool };
    Kind kind = Kind::Object;
    std::vector<QString> keys;  // an object's keys, beside its values in items
    std::vector<Json> items;
    QString text;
    double number = 0;
    bool flag = false;

    static Json object() { return Json{}; }
    static Json array() {
        Json j;
        j.kind = Kind::Array;
        return j;
    }
    static Json string(const QString& s) {
        Json j;
        j.kind = Kind::String;
        j.text = s;
        return j;
    }
    static Json num(double v) {
        Json j;
        j.kind = Kind::Number;
        j.number = v;
        return j;
    }
    static Json boolean(bool v) {
        Json j;
        j.kind = Kind::Bool;
        j.flag = v;
        return j;
    }
    // Returns *this so calls can be chained. Keys are not checked, so a key added twice is written
    // twice.
    Json& add(const QString& key, Json value) {
        keys.push_back(key);
        items.push_back(std::move(value));
        return *this;
    }
    Json& append(Json value) {
        items.push_back(std::move(value));
        return *this;
    }
    // True for any scalar as well, so callers test is_container before it.
    bool empty() const { return items.empty(); }
};

QString quoted(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : s) {
        switch (c.unicode()) {
            case '"':
                out += QStringLiteral("\\\"");
                break;
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            default:
                if (c.unicode() < 0x20)
                    out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
                else
                    out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// The shortest text that reads back as the same double.
QString number_text(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// Containers give an empty string; callers check is_container first.
QString scalar(const Json& j) {
    switch (j.kind) {
        case Json::Kind::String:
            return quoted(j.text);
        case Json::Kind::Number:
            return number_text(j.number);
        case Json::Kind::Bool:
            return j.flag ? QStringLiteral("true") : QStringLiteral("false");
        default:
            return {};
    }
}

bool is_container(const Json& j) {
    return j.kind == Json::Kind::Object || j.kind == Json::Kind::Array;
}

// How deeply containers nest inside j: 0 for a scalar or an empty container.
int depth(const Json& j) {
    // Examples: {"a": 1} gives 1, [{"a": 1}] gives 2, and an object holding that list gives 3, so
    // flat keeps it on several lines.
    if (!is_container(j) || j.empty()) return 0;
    int deepest = 0;
    for (const auto& item : j.items) deepest = std::max(deepest, depth(item));
    return deepest + 1;
}

// An object of scalars, or a list of such objects, may stand on one line.
bool flat(const Json& j) { return depth(j) <= 2; }

// Writes everything on one line, at any depth, with ", " and ": " between parts. print uses the
// result as the final text or only to measure it.
QString one_line(const Json& j) {
    if (!is_container(j)) return scalar(j);
    QStringList parts;
    if (j.kind == Json::Kind::Object) {
        for (size_t i = 0; i < j.items.size(); ++i)
            parts << quoted(j.keys[i]) + ": " + one_line(j.items[i]);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    for (const auto& item : j.items) parts << one_line(item);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Counted in UTF-16 units, from the start of the line including the indent.
constexpr int kLineWidth = 100;

// Writes the value at the current position; indent is only the column its closing bracket returns
// to. The width test counts the indent and the value's own text, not the key written before it.
void print(const Json& j, int indent, QString& out) {
    if (!is_container(j)) {
        out += scalar(j);
        return;
    }
    const QString line = one_line(j);
    // An empty container is always written as {} or [], at any depth. For example, the four-number
    // margins object at indent 2 has depth 1 and stays on one line when short.
    if (j.empty() || (flat(j) && indent + line.size() <= kLineWidth)) {
        out += line;
        return;
    }
    const QString inner(indent + 2, QLatin1Char(' '));
    const bool object = j.kind == Json::Kind::Object;
    out += object ? QLatin1Char('{') : QLatin1Char('[');
    out += QLatin1Char('\n');
    const size_t n = j.items.size();
    for (size_t i = 0; i < n; ++i) {
        out += inner;
        if (object) out += quoted(j.keys[i]) + QStringLiteral(": ");
        print(j.items[i], indent + 2, out);
        // Commas go between items only, as JSON allows no trailing comma.
        if (i + 1 < n) out += QLatin1Char(',');
        out += QLatin1Char('\n');
    }
    out += QString(indent, QLatin1Char(' '));
    out += object ? QLatin1Char('}') : QLatin1Char(']');
}

// Used for the main table, the joins and the single-row tables; a join adds its own keys to the
// returned object.
Json table_ref(const TableRef& t) {
    return Json::object().add("name", Json::string(t.name)).add("file", Json::num(t.file));
}

void add_style(Json& o, const TextStyle& s) {
    o.add("align", Json::string(align_name(s.align)));
    o.add("size", Json::num(s.size));
    o.add("bold", Json::boolean(s.bold));
}

// in_row is true only for a row's cells, and only they get "width". Nested rows pass true again,
// so their cells carry widths too.
Json element(const Element& e, bool in_row) {
    Json o = Json::object();
    switch (e.kind) {
        case Element::Kind::Text:
            // "text" is the default type; the files leave it out.
            o.add("text", Json::string(template_text(e.text)));
            add_style(o, e.style);
            break;
        case Element::Kind::MinistryHeader:
            o.add("type", Json::string("ministry_header"));
            add_style(o, e.style);
            // Written only when asked for, so older files write back as they were.
            if (e.logo) o.add("logo", Json::boolean(true));
            break;
        case Element::Kind::Picture:
            o.add("type", Json::string("picture"));
            o.add("file", Json::string(e.file));
            o.add("height", Json::num(e.height));
            o.add("align", Json::string(align_name(e.style.align)));
            break;
        case Element::Kind::Line:
            o.add("type", Json::string("line"));
            o.add("thickness", Json::num(e.thickness));
            // A length of zero or less is left out, as is a box height of zero or less below.
            if (e.length > 0) o.add("length", Json::num(e.length));
            o.add("align", Json::string(align_name(e.style.align)));
            break;
        case Element::Kind::Box:
            o.add("type", Json::string("box"));
            if (e.height > 0) o.add("height", Json::num(e.height));
            o.add("thickness", Json::num(e.thickness));
            break;
        case Element::Kind::Row: {
            o.add("type", Json::string("row"));
            Json cells = Json::array();
            for (const auto& c : e.cells) cells.append(element(c, true));
            o.add("cells", std::move(cells));
            break;
        }
        case Element::Kind::Space:
            o.add("type", Json::string("space"));
            o.add("height", Json::num(e.height));
            break;
    }
    if (in_row) o.add("width", Json::num(e.width));
    return o;
}

Json band(const Band& b) {
    Json a = Json::array();
    for (const auto& e : b) a.append(element(e, false));
    return a;
}

// A page size with no name falls back to "A4". Any orientation other than Landscape is written as
// "portrait". Margins go in the order top, bottom, right, left.
Json page(const ReportDefinition& r) {
    Json margins = Json::object()
                       .add("top", Json::num(r.margins.top()))
                       .add("bottom", Json::num(r.margins.bottom()))
                       .add("right", Json::num(r.margins.right()))
                       .add("left", Json::num(r.margins.left()));
    QString size = page_size_name(r.page_size);
    if (size.isEmpty()) size = QStringLiteral("A4");
    return Json::object()
        .add("size", Json::string(size))
        .add("orientation",
             Json::string(r.orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                  : QStringLiteral("portrait")))
        .add("margins", std::move(margins));
}

// "table" is always written. Files, joins, single-row tables, selection and order appear only when
// present. A join's condition is joined into one "left = right" string, with "inner" or "left" as
// its type.
Json data(const ReportDefinition& r) {
    Json o = Json::object();
    Json files = Json::array();
    for (const auto& f : r.data_files) files.append(Json::string(f));
    if (!files.empty()) o.add("files", std::move(files));
    o.add("table", table_ref(r.table));
    if (!r.joins.empty()) {
        Json joins = Json::array();
        for (const auto& j : r.joins) {
            joins.append(
                table_ref(j.table)
                    .add("on", Json::string(j.left.text() + QStringLiteral(" = ") + j.right.text()))
                    .add("type",
                         Json::string(j.inner ? QStringLiteral("inner") : QStringLiteral("left"))));
        }
        o.add("joins", std::move(joins));
    }
    if (!r.single_row.empty()) {
        Json single = Json::array();
        for (const auto& t : r.single_row) single.append(table_ref(t));
        o.add("single_row", std::move(single));
    }
    if (!r.selection.isEmpty()) o.add("selection", Json::string(r.selection));
    if (!r.order.empty()) {
        Json order = Json::array();
        for (const auto& k : r.order) order.append(Json::string(sort_field_text(k)));
        o.add("order", std::move(order));
    }
    return o;
}

Json groups(const ReportDefinition& r) {
    Json a = Json::array();
    for (const auto& g : r.groups) {
        Json o = Json::object()
                     .add("field", Json::string(g.field.text()))
                     .add("new_page", Json::boolean(g.new_page));
        // Written only when it is not the default, so older files write back as they were.
        if (g.order == GroupOrder::Grades) o.add("order", Json::string(QStringLiteral("grades")));
        if (!g.header.empty()) o.add("header", band(g.header));
        if (!g.footer.empty()) o.add("footer", band(g.footer));
        a.append(std::move(o));
    }
    return a;
}

// An opaque fill is written as #rrggbb and any other as #aarrggbb, for example half-transparent
// red as "#80ff0000". An invalid colour leaves "fill" as an empty string, and the key is still
// written.
Json detail(const Detail& d) {
    Json columns = Json::array();
    for (const auto& c : d.columns) {
        columns.append(Json::object()
                           .add("heading", Json::string(c.heading))
                           .add("value", Json::string(template_text(c.value)))
                           .add("width", Json::num(c.width))
                           .add("align", Json::string(align_name(c.align))));
    }
    QString fill;
    if (d.heading_fill.isValid())
        fill =
            d.heading_fill.name(d.heading_fill.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
    return Json::object()
        .add("font_size", Json::num(d.font_size))
        .add("row_height", Json::num(d.row_height))
        .add("borders", Json::boolean(d.borders))
        .add("heading_style", Json::object()
                                  .add("size", Json::num(d.heading_size))
                                  .add("bold", Json::boolean(d.heading_bold))
                                  .add("fill", Json::string(fill)))
        .add("columns", std::move(columns));
}

}  // namespace

// Fields are written by their text and specials in braces, for example "{" + name + "}". Literal
// text is copied unchanged.
QString template_text(const TextTemplate& text) {
    QString out;
    for (const auto& p : text.parts) {
        switch (p.kind) {
            case TextTemplate::Part::Kind::Literal:
                out += p.literal;
                break;
            case TextTemplate::Part::Kind::Field:
                out += p.field.text();
                break;
            case TextTemplate::Part::Kind::Special:
                out += QLatin1Char('{') + special_name(p.special) + QLatin1Char('}');
                break;
        }
    }
    return out;
}

// "+" marks ascending and "-" descending, for example "-name" for a descending sort on name.
QString sort_field_text(const SortKey& key) {
    return (key.descending ? QLatin1Char('-') : QLatin1Char('+')) + key.field.text();
}

// Key order is fixed: format, version, title, page and data always come first. Groups and the
// header bands follow only when non-empty, then detail always, then the footer bands when
// non-empty. The text ends with a newline.
QByteArray write_report(const ReportDefinition& r) {
    Json root = Json::object();
    root.add("format", Json::string("tawlex-report"));
    root.add("version", Json::num(1));
    root.add("title", Json::string(r.title));
    root.add("page", page(r));
    root.add("data", data(r));
    if (!r.groups.empty()) root.add("groups", groups(r));
    const std::pair<const char*, const Band*> bands_before[] = {{"report_header", &r.report_header},
                                                                {"page_header", &r.page_header}};
    for (const auto& [key, b] : bands_before) {
        if (!b->empty()) root.add(key, band(*b));
    }
    root.add("detail", detail(r.detail));
    const std::pair<const char*, const Band*> bands_after[] = {{"page_footer", &r.page_footer},
                                                               {"report_footer", &r.report_footer}};
    for (const auto& [key, b] : bands_after) {
        if (!b->empty()) root.add(key, band(*b));
    }
    QString out;
    print(root, 0, out);
    out += QLatin1Char('\n');
    return out.toUtf8();
}

}  // namespace tawlex::report

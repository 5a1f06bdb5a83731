// Page breaks around groups: a group's footer stays on the page of its last
// row and a group's header on the page of its first row, in every shipped
// report, for group sizes that put the break at every place around a page's end.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <numeric>

#include "platform/report/report_data.h"
#include "platform/report/report_definition.h"
#include "platform/report/report_layout.h"

using namespace tawlex;
using namespace tawlex::report;

namespace {

// Marks put before the texts of the test's copy of a report, to tell on the
// laid-out page which band an item came from. Private-use characters: no
// report text holds them.
const QChar kHeaderMark(0xE010);
const QChar kFooterMark(0xE011);
const QChar kRowMark(0xE012);
const QChar kHeadingMark(0xE013);

void mark(TextTemplate& t, QChar m) {
    TextTemplate::Part p;
    p.literal = QString(m);
    t.parts.insert(t.parts.begin(), p);
}

void mark(Band& band, QChar m) {
    for (Element& e : band) {
        if (e.kind == Element::Kind::Text) mark(e.text, m);
        for (Element& cell : e.cells) {
            if (cell.kind == Element::Kind::Text) mark(cell.text, m);
        }
    }
}

ReportDefinition marked(ReportDefinition def) {
    for (Group& g : def.groups) {
        mark(g.header, kHeaderMark);
        mark(g.footer, kFooterMark);
    }
    for (Column& c : def.detail.columns) {
        mark(c.value, kRowMark);
        c.heading.prepend(kHeadingMark);
    }
    return def;
}

// Rows for the report's fields: groups of the given sizes, every group field
// changing together from one group to the next (or, with inner_only, only the
// innermost one, the outer groups running on).
ReportData rows_of(const ReportDefinition& def, const std::vector<int>& sizes,
                   bool inner_only = false) {
    ReportData data;
    for (const FieldRef& f : def.fields()) {
        if (data.column(f) >= 0) continue;
        data.m_index.insert((f.table + '.' + f.column).toLower(), int(data.m_columns.size()));
        data.m_columns << f.table + '.' + f.column;
    }
    data.m_row_width = int(data.m_columns.size());
    QVector<int> group_columns;
    for (const Group& g : def.groups) group_columns << data.column(g.field);
    for (size_t g = 0; g < sizes.size(); ++g) {
        for (int r = 0; r < sizes[g]; ++r) {
            QVector<QVariant> row(data.m_row_width, QStringLiteral("س"));
            for (int level = 0; level < group_columns.size(); ++level) {
                const bool inner = level == group_columns.size() - 1;
                row[group_columns[level]] =
                    inner || !inner_only ? QStringLiteral("م%1").arg(g) : QStringLiteral("م");
            }
            data.m_rows.push_back(row);
        }
    }
    return data;
}

RenderedReport lay_out(const ReportDefinition& def, const ReportData& data) {
    LayoutOptions options;
    options.today_text = [] { return QStringLiteral("1445/09/01"); };
    auto doc = layout_report(def, data, options);
    EXPECT_TRUE(doc.ok()) << doc.error().toStdString();
    return doc.ok() ? *doc : RenderedReport();
}

QChar mark_of(const PageItem& item) {
    if (item.kind != PageItem::Kind::Text || item.text.isEmpty()) return {};
    const QChar c = item.text.front();
    return c == kHeaderMark || c == kFooterMark || c == kRowMark || c == kHeadingMark ? c
                                                                                       : QChar();
}

// Rows (lines of detail texts) on each page.
std::vector<int> rows_per_page(const RenderedReport& doc) {
    std::vector<int> out;
    for (const RenderedPage& page : doc.pages) {
        QSet<double> tops;
        for (const PageItem& item : page.items) {
            if (mark_of(item) == kRowMark) tops.insert(item.rect.top());
        }
        out.push_back(int(tops.size()));
    }
    return out;
}

// Every footer with a row of its group before it on its page, every header
// with a row after it; the first broken place, or empty.
QString misplaced_band(const RenderedReport& doc) {
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        bool row_seen = false, header_waiting = false;
        for (const PageItem& item : doc.pages[p].items) {
            const QChar m = mark_of(item);
            if (m == kFooterMark && !row_seen)
                return QStringLiteral("a group footer starts page %1").arg(p + 1);
            if (m == kHeaderMark) header_waiting = true;
            if (m == kRowMark) row_seen = true, header_waiting = false;
        }
        if (header_waiting) return QStringLiteral("a group header ends page %1").arg(p + 1);
    }
    return {};
}

// Group sizes that put the end of a group, and the next group's start, at
// every row of the first two pages.
void expect_bands_stay_with_their_rows(const ReportDefinition& shipped, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    const ReportDefinition def = marked(shipped);
    const std::vector<int> capacity = rows_per_page(lay_out(def, rows_of(def, {200})));
    ASSERT_GE(capacity.size(), 2u);
    const int reach = capacity[0] + capacity[1] + 2;
    struct Shape {
        const char* what;
        std::function<std::vector<int>(int)> sizes;
        bool inner_only;
    } shapes[] = {
        {"two groups", [](int n) { return std::vector<int>{n, 3}; }, false},
        {"a one-row group after", [](int n) { return std::vector<int>{n, 1, 2}; }, false},
        {"inner groups only", [](int n) { return std::vector<int>{n, 2}; }, true},
    };
    for (const Shape& shape : shapes) {
        for (int n = 1; n <= reach; ++n) {
            const ReportData data = rows_of(def, shape.sizes(n), shape.inner_only);
            const QString wrong = misplaced_band(lay_out(def, data));
            EXPECT_TRUE(wrong.isEmpty())
                << shape.what << ", first group of " << n << " rows: " << wrong.toStdString();
        }
    }
}

TEST(ReportPaging, ShippedReportsKeepGroupBandsWithTheirRows) {
    const QDir seed(qEnvironmentVariable("TAWLEX_SEED_DIR"));
    ASSERT_TRUE(seed.exists()) << seed.path().toStdString();
    // The grade folders hold the same reports; each distinct file once.
    QSet<QByteArray> seen;
    int checked = 0;
    QDirIterator it(seed.path(), {QStringLiteral("*.rpt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (seen.contains(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1))) continue;
        seen.insert(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
        auto def = parse_report(bytes);
        ASSERT_TRUE(def.ok()) << path.toStdString() << def.error().toStdString();
        if (def->groups.empty()) continue;
        expect_bands_stay_with_their_rows(*def, seed.relativeFilePath(path));
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

// Two levels with headers and footers of their own: the outer header stays
// with the inner one and the row after them, the inner footer with the outer.
TEST(ReportPaging, NestedHeadersAndFootersStayTogether) {
    auto def = parse_report(R"({"format": "tawlex-report", "version": 1,
      "data": {"table": {"name": "t"}},
      "groups": [
        {"field": "{t.outer}", "header": [{"text": "الصف {t.outer}", "size": 16}],
         "footer": [{"text": "عدد طلاب الصف {group_count}", "size": 16}]},
        {"field": "{t.inner}", "header": [{"text": "الفصل {t.inner}", "size": 16}],
         "footer": [{"text": "عدد طلاب الفصل {group_count}", "size": 16}]}],
      "detail": {"row_height": 9, "columns": [{"value": "{t.name}"}]}})");
    ASSERT_TRUE(def.ok()) << def.error().toStdString();
    expect_bands_stay_with_their_rows(*def, QStringLiteral("nested"));
}

// The rows still fill their pages: a footer takes at most the last row on with it.
TEST(ReportPaging, AFooterTakesNoMoreThanTheLastRowOn) {
    auto def = parse_report(R"({"format": "tawlex-report", "version": 1,
      "data": {"table": {"name": "t"}},
      "groups": [{"field": "{t.g}", "footer": [{"text": "عدد {group_count}"}]}],
      "detail": {"columns": [{"value": "{t.name}"}]}})");
    ASSERT_TRUE(def.ok()) << def.error().toStdString();
    const ReportDefinition m = marked(*def);
    const int capacity = rows_per_page(lay_out(m, rows_of(m, {200})))[0];
    for (int n = 1; n <= 2 * capacity + 1; ++n) {
        const std::vector<int> pages = rows_per_page(lay_out(m, rows_of(m, {n})));
        EXPECT_GE(pages[0], std::min(n, capacity) - 1) << n << " rows";
        EXPECT_EQ(std::accumulate(pages.begin(), pages.end(), 0), n);
    }
}

}  // namespace

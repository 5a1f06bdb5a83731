/*
 * Loads the rows a report prints: its main table from a data file, each joined table matched onto
 * those rows, and each single-row table as columns shared by every row; then it drops the rows the
 * selection formula rejects and sorts the rest. ReportData keeps per-row values in m_rows for the
 * first m_row_width columns and the single-row values in m_single for the columns after them, with
 * m_index finding a column by its lowercased "table.column". Loader opens each data file once for
 * all the tables read from it. Sorting turns each key's values into integer ranks first, then
 * stable-sorts the rows by those ranks.
 */
#include "platform/report/report_data.h"

#include "platform/bidi_text.h"
#include "platform/collation.h"
#include "platform/data_folder.h"
#include "platform/database.h"

#include <QFileInfo>
#include <algorithm>
#include <map>
#include <memory>
#include <limits>
#include <numeric>

namespace tawlex::report {

namespace {

// Lowercased so a lookup ignores case, as FieldRef::operator== does: ("Student", "Name") and
// ("student", "NAME") both give "student.name".
QString key_of(const QString& table, const QString& column) {
    return (table + QLatin1Char('.') + column).toLower();
}

// Only stored numeric types count; a number held as text does not, so such a column is ranked as
// text by the collation.
bool is_number(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

// Columns as the query named them; each row holds its values in that same order.
struct Table {
    QStringList columns;
    QVector<QVariantList> rows;
};

class Loader {
public:
    explicit Loader(const QStringList& files) : m_files(files) {}

    // first_row_only adds LIMIT 1, for single-row tables. It fails on a missing file entry, a
    // missing file, a missing table or a failed query.
    Result<Table> read(const TableRef& ref, bool first_row_only) {
        if (ref.file >= m_files.size() || m_files[ref.file].isEmpty()) {
            return Result<Table>::fail(
                QStringLiteral("لم يحدد ملف البيانات رقم %1 الذي يقرأ منه التقرير الجدول «%2»")
                    .arg(ref.file)
                    .arg(ref.name));
        }
        auto db = open(m_files[ref.file]);
        if (!db.ok()) return db.status();
        const auto exists = (*db)->has_table(ref.name);
        if (!exists.ok()) return exists.status();
        if (!*exists) {
            return Result<Table>::fail(QStringLiteral("الجدول «%1» غير موجود في ملف البيانات %2")
                                           .arg(ref.name, isolate_path(m_files[ref.file])));
        }
        Table t;
        // The table name goes through quote_identifier, and the query takes no parameters.
        QString sql = QStringLiteral("SELECT * FROM ") + Database::quote_identifier(ref.name);
        if (first_row_only) sql += QStringLiteral(" LIMIT 1");
        auto rows = (*db)->query(sql, {}, &t.columns);
        if (!rows.ok()) {
            return Result<Table>::fail(QStringLiteral("تعذرت قراءة الجدول «%1» من %2: %3")
                                           .arg(ref.name, m_files[ref.file], rows.error()));
        }
        t.rows = std::move(*rows);
        return t;
    }

private:
    // Cached by path text, so two tables from one file share one Database; a failed open is not
    // cached, and a later table tries it again.
    Result<std::shared_ptr<Database>> open(const QString& path) {
        auto it = m_open.find(path);
        if (it != m_open.end()) return it->second;
        if (!QFileInfo(path).isFile())
            return Result<std::shared_ptr<Database>>::fail(
                QStringLiteral("ملف البيانات غير موجود: %1").arg(isolate_path(path)));
        auto db = Database::open(path);
        if (!db.ok()) {
            return Result<std::shared_ptr<Database>>::fail(
                QStringLiteral("تعذر فتح ملف البيانات %1: %2").arg(isolate_path(path), db.error()));
        }
        m_open[path] = *db;
        return db;
    }

    QStringList m_files;
    std::map<QString, std::shared_ptr<Database>> m_open;
};

// Every column is appended to m_columns, duplicates too, so column positions stay aligned with the
// row's values; only the index skips the duplicate.
void add_columns(ReportData& data, const QString& table, const QStringList& columns) {
    for (const auto& c : columns) {
        const QString key = key_of(table, c);
        // The first of two same-named columns wins, as a field names one column.
        if (!data.m_index.contains(key)) data.m_index.insert(key, int(data.m_columns.size()));
        data.m_columns << table + QLatin1Char('.') + c;
    }
}

// Rank of each row's value for one key: equal texts share a rank, and the
// ranks follow Arabic order (numbers by value), so sorting compares integers.
std::vector<int> ranks_for(const ReportData& data, int column) {
    // Numeric only when every value is null or a number; one text value sends the whole column to
    // the text ranking.
    const int n = data.row_count();
    bool numeric = true;
    for (int r = 0; r < n && numeric; ++r) {
        const QVariant v = data.value(r, column);
        numeric = v.isNull() || is_number(v);
    }
    std::vector<int> rank(n);
    if (numeric) {
        std::vector<int> idx(n);
        std::iota(idx.begin(), idx.end(), 0);
        auto num = [&](int r) {
            const QVariant v = data.value(r, column);
            // A null sorts before every number. Values 5, null, 2, 5 sort as null, 2, 5, 5 and get
            // ranks 2, 0, 1, 2.
            return v.isNull() ? -std::numeric_limits<double>::infinity() : v.toDouble();
        };
        std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return num(a) < num(b); });
        int current = 0;
        for (int i = 0; i < n; ++i) {
            if (i > 0 && num(idx[i]) != num(idx[i - 1])) ++current;
            rank[idx[i]] = current;
        }
        return rank;
    }
    // text() reads a null as empty, so a null and an empty text share one rank.
    QHash<QString, int> distinct;
    QStringList texts;
    for (int r = 0; r < n; ++r) {
        const QString t = data.text(r, column);
        if (!distinct.contains(t)) {
            distinct.insert(t, 0);
            texts << t;
        }
    }
    // Texts the collation calls equal still get their own ranks, so a group
    // never splits around a look-alike.
    std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        // Falling back to code-unit order on a collation tie gives every distinct text its own
        // place, so each text's rank is unique.
        const int c = arabic_compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    for (int i = 0; i < texts.size(); ++i) distinct[texts[i]] = i;
    for (int r = 0; r < n; ++r) rank[r] = distinct.value(data.text(r, column));
    return rank;
}

// Grades first, in the school's order (a stored name may carry blanks), then
// every other value in its own order; equal texts still share a rank.
std::vector<int> grade_ranks_for(const ReportData& data, int column,
                                 const QStringList& grade_names) {
    const std::vector<int> own = ranks_for(data, column);
    // others is one more than the highest own rank, so own[r] stays below it and never reaches the
    // next grade's block; no rows give 0.
    const int others = own.empty() ? 0 : *std::max_element(own.begin(), own.end()) + 1;
    std::vector<int> rank(own.size());
    for (size_t r = 0; r < own.size(); ++r) {
        qsizetype grade = grade_names.indexOf(data.text(int(r), column).trimmed());
        if (grade < 0) grade = grade_names.size();
        // A value not among the grades takes index grade_names.size() and sorts after all grades.
        // Grades ["A", "B"] with own ranks A=0, B=1, X=2 (others 3) give B 1*3+1=4, X 2*3+2=8, A
        // 0.
        rank[r] = int(grade) * others + own[r];
    }
    return rank;
}

bool reads_table(const ReportDefinition& report, const QString& table) {
    for (const auto& t : report.tables()) {
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// True only for a non-empty literal made of '/', '-', '.' and blanks, such as " / ".
bool parts_a_date(const QString& literal) {
    if (literal.isEmpty()) return false;
    for (const QChar c : literal) {
        if (c != QLatin1Char('/') && c != QLatin1Char('-') && c != QLatin1Char('.') &&
            !c.isSpace())
            return false;
    }
    return true;
}

}  // namespace

// Fields joined by date marks are filled as one run that is left out when every field in it is
// blank, so day/month/year with no values gives "" rather than "//". A lone field is written even
// when blank; non-field parts other than literals go straight to value().
QString fill_template(const TextTemplate& text,
                      const std::function<QString(const TextTemplate::Part&)>& value) {
    using Kind = TextTemplate::Part::Kind;
    const auto& parts = text.parts;
    QString out;
    for (size_t i = 0; i < parts.size();) {
        const auto& p = parts[i];
        if (p.kind == Kind::Literal) {
            out += p.literal;
            ++i;
            continue;
        }
        if (p.kind != Kind::Field) {
            out += value(p);
            ++i;
            continue;
        }
        // A run of fields with only date marks between them.
        size_t end = i + 1;
        // Grows the run by a mark and the field after it; a trailing mark with no field after it
        // stays outside the run.
        while (end + 1 < parts.size() && parts[end].kind == Kind::Literal &&
               parts_a_date(parts[end].literal) && parts[end + 1].kind == Kind::Field)
            end += 2;
        QString run;
        bool any = false;
        for (size_t k = i; k < end; ++k) {
            if (parts[k].kind == Kind::Literal) {
                run += parts[k].literal;
                continue;
            }
            const QString v = value(parts[k]);
            any = any || !v.trimmed().isEmpty();
            run += v;
        }
        if (any || end == i + 1) out += run;
        i = end;
    }
    return out;
}

int ReportData::column(const FieldRef& field) const {
    return m_index.value(key_of(field.table, field.column), -1);
}

QVariant ReportData::value(int row, int column) const {
    if (column < 0) return {};
    // Columns below m_row_width come from the row; those after index m_single, the same for every
    // row.
    if (column < m_row_width) return m_rows[size_t(row)][column];
    return m_single.value(column - m_row_width);
}

QString ReportData::text(int row, int column) const {
    const QVariant v = value(row, column);
    return v.isNull() ? QString() : v.toString();
}

// Per index, the caller's non-empty entry wins, else the report's own file in the data folder,
// else empty (later reported by Loader). Report ["a"] with caller ["", "b"] gives [path of "a",
// "b"].
Result<QStringList> resolve_data_files(const ReportDefinition& report,
                                       const QStringList& caller_files) {
    QStringList out;
    const qsizetype n = std::max(report.data_files.size(), caller_files.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString given = i < caller_files.size() ? caller_files[i] : QString();
        if (!given.isEmpty())
            out << given;
        else if (i < report.data_files.size())
            out << data_folder::path(report.data_files[i]);
        else
            out << QString();
    }
    return out;
}

Status select_and_sort(ReportData& data, const Formula& selection, const std::vector<SortKey>& keys,
                       const QStringList& grade_names) {
    if (!selection.selects_all()) {
        QVector<int> cols;
        // Each formula field is resolved to a column before any row is tested, so an unknown field
        // fails with no row dropped; cols[i] answers evaluate's index i.
        for (const auto& f : selection.fields()) {
            const int c = data.column(f);
            if (c < 0)
                return Status::fail(
                    QStringLiteral("صيغة الاختيار تذكر الحقل %1 وهو غير موجود في بيانات التقرير")
                        .arg(f.text()));
            cols << c;
        }
        std::vector<QVector<QVariant>> kept;
        kept.reserve(data.m_rows.size());
        for (int r = 0; r < data.row_count(); ++r) {
            if (selection.evaluate([&](int i) { return data.text(r, cols[i]); }))
                kept.push_back(std::move(data.m_rows[size_t(r)]));
        }
        data.m_rows = std::move(kept);
    }
    // Ranks are taken after selection, so they cover only the rows kept.
    if (keys.empty() || data.m_rows.empty()) return {};
    std::vector<std::vector<int>> ranks;
    std::vector<bool> descending;
    for (const auto& k : keys) {
        const int c = data.column(k.field);
        if (c < 0)
            return Status::fail(
                QStringLiteral("حقل الترتيب %1 غير موجود في بيانات التقرير").arg(k.field.text()));
        ranks.push_back(k.grade_order ? grade_ranks_for(data, c, grade_names) : ranks_for(data, c));
        descending.push_back(k.descending);
    }
    std::vector<int> order(data.m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Keys compare in order and the first differing rank decides, reversed for a descending key;
    // rows equal on every key keep their earlier order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t k = 0; k < ranks.size(); ++k) {
            const int ra = ranks[k][size_t(a)], rb = ranks[k][size_t(b)];
            if (ra != rb) return descending[k] ? ra > rb : ra < rb;
        }
        return false;
    });
    std::vector<QVector<QVariant>> sorted;
    sorted.reserve(order.size());
    for (int i : order) sorted.push_back(std::move(data.m_rows[size_t(i)]));
    data.m_rows = std::move(sorted);
    return {};
}

Result<ReportData> load_report_data(const ReportDefinition& report, const QStringList& data_files,
                                    const Formula& selection, const std::vector<SortKey>& sort,
                                    const QStringList& grade_names) {
    Loader loader(data_files);
    ReportData data;
    auto main = loader.read(report.table, false);
    if (!main.ok()) return main.status();
    add_columns(data, report.table.name, main->columns);
    data.m_rows.reserve(size_t(main->rows.size()));
    for (auto& r : main->rows) data.m_rows.push_back(std::move(r));

    for (const auto& j : report.joins) {
        auto table = loader.read(j.table, false);
        if (!table.ok()) return table.status();
        // Searched among every column added so far, so a join may key on a table joined before it.
        const int left = data.column(j.left);
        if (left < 0)
            return Result<ReportData>::fail(
                QStringLiteral("حقل الربط %1 غير موجود").arg(j.left.text()));
        int right = -1;
        for (int c = 0; c < table->columns.size() && right < 0; ++c) {
            if (table->columns[c].compare(j.right.column, Qt::CaseInsensitive) == 0) right = c;
        }
        if (right < 0)
            return Result<ReportData>::fail(
                QStringLiteral("حقل الربط %1 غير موجود").arg(j.right.text()));
        // Keys match by their text form, so the number 5 and the text "5" join; null keys never
        // match on either side.
        QHash<QString, QVector<int>> by_key;
        for (int r = 0; r < table->rows.size(); ++r) {
            const QVariant& v = table->rows[r][right];
            if (!v.isNull()) by_key[v.toString()].push_back(r);
        }
        const int width = int(table->columns.size());
        add_columns(data, j.table.name, table->columns);
        std::vector<QVector<QVariant>> joined;
        joined.reserve(data.m_rows.size());
        for (auto& row : data.m_rows) {
            const QVariant& key = row[left];
            const QVector<int> matches =
                key.isNull() ? QVector<int>() : by_key.value(key.toString());
            // With no match an inner join drops the row; otherwise the row is padded with width
            // nulls so every row stays as wide as m_columns.
            if (matches.isEmpty()) {
                if (j.inner) continue;
                row.resize(row.size() + width);
                joined.push_back(std::move(row));
                continue;
            }
            // Each matching row makes its own copy of the left row: one row matching three becomes
            // three.
            for (int m : matches) {
                QVector<QVariant> out = row;
                for (const auto& v : table->rows[m]) out.push_back(v);
                joined.push_back(std::move(out));
            }
        }
        data.m_rows = std::move(joined);
    }
    // Fixed before the single-row columns are added, so those columns are read from m_single.
    data.m_row_width = int(data.m_columns.size());

    for (const auto& t : report.single_row) {
        auto table = loader.read(t, true);
        if (!table.ok()) return table.status();
        add_columns(data, t.name, table->columns);
        for (int c = 0; c < table->columns.size(); ++c)
            data.m_single << (table->rows.isEmpty() ? QVariant() : table->rows.first().value(c));
    }

    // Every field the report names must exist, checked before selection and sorting start.
    for (const auto& f : report.fields()) {
        if (data.column(f) < 0)
            return Result<ReportData>::fail(
                QStringLiteral("الحقل %1 غير موجود في بيانات التقرير").arg(f.text()));
    }

    std::vector<SortKey> keys;
    // Group fields lead the sort keys, ascending, in grade order when the group asks for it.
    for (const auto& g : report.groups)
        keys.push_back({g.field, false, g.order == GroupOrder::Grades});
    // The caller's sort orders the rows of a table the report reads. One control prints
    // many reports and keeps its sort from run to run (a class list's sort by student
    // name stays for a teacher's form), so a sort on a table the report does not read
    // is no fault: the report keeps its own order.
    std::vector<SortKey> caller;
    for (const auto& k : sort) {
        if (reads_table(report, k.field.table)) caller.push_back(k);
    }
    // The report's own order is used only when no caller key reads one of the report's tables.
    for (const auto& k : caller.empty() ? report.order : caller) keys.push_back(k);
    const Status st = select_and_sort(data, selection, keys, grade_names);
    if (!st.ok()) return st;
    return data;
}

}  // namespace tawlex::report

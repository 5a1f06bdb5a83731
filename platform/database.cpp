#include "database.h"

#include "platform/bidi_text.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace tawlex {
namespace {

QString engine_error(sqlite3* db, const QString& what) {
    return what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db));
}

void bind_value(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(stmt, index, v.toDouble());
            break;
        default: {
            const QByteArray utf8 = v.toString().toUtf8();
            sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
}

QVariant column_value(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, i));
        case SQLITE_NULL:
            return QVariant();
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
        }
    }
}

// Prepared statement owned for one call.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql) {
        const QByteArray utf8 = sql.toUtf8();
        m_rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    bool ok() const { return m_rc == SQLITE_OK && m_stmt; }
    sqlite3_stmt* get() const { return m_stmt; }
    void bind(const QVariantList& params) {
        for (int i = 0; i < params.size(); ++i) bind_value(m_stmt, i + 1, params[i]);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_ERROR;
};

QString escape_like(const QString& value) {
    QString out;
    for (QChar c : value) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
        }
        out += c;
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- Database

Database::~Database() {
    if (m_db) sqlite3_close_v2(m_db);
}

Result<std::shared_ptr<Database>> Database::open(const QString& path, bool create) {
    if (!create && !QFileInfo::exists(path)) {
        return Result<std::shared_ptr<Database>>::fail(QStringLiteral("الملف غير موجود: ") +
                                                       isolate_path(path));
    }
    auto db = std::make_shared<Database>();
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const QByteArray p = path.toUtf8();
    const int rc = sqlite3_open_v2(p.constData(), &db->m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            db->m_db ? engine_error(db->m_db, QStringLiteral("تعذر فتح ") + isolate_path(path))
                     : QStringLiteral("تعذر فتح ") + isolate_path(path);
        return Result<std::shared_ptr<Database>>::fail(message);
    }
    db->m_path = path;
    sqlite3_busy_timeout(db->m_db, 3000);
    sqlite3_extended_result_codes(db->m_db, 1);
    // The engine reads a file lazily; make sure now that this one is a database.
    if (auto check = db->query(QStringLiteral("PRAGMA schema_version")); !check.ok()) {
        return Result<std::shared_ptr<Database>>::fail(
            QStringLiteral("الملف ليس قاعدة بيانات صالحة: ") + isolate_path(path) +
            QStringLiteral(" (") + check.error() + QStringLiteral(")"));
    }
    return db;
}

Status Database::exec(const QString& sql, const QVariantList& params) {
    if (!m_db) return Status::fail(QStringLiteral("قاعدة البيانات غير مفتوحة"));
    if (params.isEmpty()) {
        char* err = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString message = QString::fromUtf8(err ? err : "error");
            sqlite3_free(err);
            return Status::fail(message);
        }
        return {};
    }
    Statement st(m_db, sql);
    if (!st.ok()) return Status::fail(engine_error(m_db, sql));
    st.bind(params);
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return Status::fail(engine_error(m_db, sql));
    return {};
}

Result<QVector<QVariantList>> Database::query(const QString& sql, const QVariantList& params,
                                              QStringList* column_names) {
    using R = Result<QVector<QVariantList>>;
    if (!m_db) return R::fail(QStringLiteral("قاعدة البيانات غير مفتوحة"));
    Statement st(m_db, sql);
    if (!st.ok()) return R::fail(engine_error(m_db, sql));
    st.bind(params);
    const int n = sqlite3_column_count(st.get());
    if (column_names) {
        column_names->clear();
        for (int i = 0; i < n; ++i) {
            *column_names << QString::fromUtf8(sqlite3_column_name(st.get(), i));
        }
    }
    QVector<QVariantList> rows;
    for (;;) {
        const int rc = sqlite3_step(st.get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) return R::fail(engine_error(m_db, sql));
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row << column_value(st.get(), i);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool Database::has_table(const QString& table) {
    auto r = query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') "
                                  "AND name = ? COLLATE NOCASE"),
                   {table});
    return r.ok() && !r->isEmpty();
}

QStringList Database::table_columns(const QString& table) {
    QStringList names;
    auto r = query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    if (!r.ok()) return names;
    for (const auto& row : *r) names << row.value(0).toString();
    return names;
}

Status Database::add_text_column(const QString& table, const QString& column, int size,
                                 bool allow_empty) {
    // Empty strings are always allowed by the engine; the flag is kept for callers
    // that state it, as the older files carried it.
    Q_UNUSED(allow_empty);
    return exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT(%3)")
                    .arg(quote_identifier(table), quote_identifier(column))
                    .arg(size));
}

QString Database::quote_identifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db) : m_db(&db) {
    m_begin = db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_active = m_begin.ok();
}

Transaction::~Transaction() {
    if (m_active) m_db->exec(QStringLiteral("ROLLBACK"));
}

Status Transaction::commit() {
    if (!m_active) return m_begin.ok() ? Status::fail(QStringLiteral("لا توجد عملية مفتوحة")) : m_begin;
    Status s = m_db->exec(QStringLiteral("COMMIT"));
    if (s.ok()) m_active = false;
    return s;
}

// ---------------------------------------------------------------- RecordSet

Result<RecordSet> RecordSet::open(std::shared_ptr<Database> db, const TableQuery& q) {
    if (!db || !db->is_open()) return Result<RecordSet>::fail(QStringLiteral("قاعدة البيانات غير مفتوحة"));
    QString sql = QStringLiteral("SELECT rowid, * FROM ") + Database::quote_identifier(q.table);
    QVariantList params;
    QStringList where;
    for (const auto& f : q.filters) {
        if (f.prefix) {
            where << Database::quote_identifier(f.column) + QStringLiteral(" LIKE ? ESCAPE '\\'");
            params << escape_like(f.value.toString()) + QLatin1Char('%');
        } else if (f.trimmed) {
            where << QStringLiteral("trim(") + Database::quote_identifier(f.column) +
                         QStringLiteral(") = ?");
            params << f.value;
        } else {
            where << Database::quote_identifier(f.column) + QStringLiteral(" = ?");
            params << f.value;
        }
    }
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!q.order_by.isEmpty()) {
        QStringList order;
        for (const auto& c : q.order_by) order << Database::quote_identifier(c);
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }
    QStringList names;
    auto rows = db->query(sql, params, &names);
    if (!rows.ok()) return Result<RecordSet>::fail(rows.error());
    RecordSet set;
    set.m_db = std::move(db);
    set.m_table = q.table;
    names.removeFirst();
    set.m_columns = names;
    for (auto& row : *rows) {
        set.m_rowids << row.takeFirst().toLongLong();
        set.m_rows << row;
    }
    return set;
}

Result<RecordSet> RecordSet::select(std::shared_ptr<Database> db, const QString& sql,
                                    const QVariantList& params) {
    if (!db || !db->is_open()) return Result<RecordSet>::fail(QStringLiteral("قاعدة البيانات غير مفتوحة"));
    QStringList names;
    auto rows = db->query(sql, params, &names);
    if (!rows.ok()) return Result<RecordSet>::fail(rows.error());
    RecordSet set;
    set.m_db = std::move(db);
    set.m_columns = names;
    set.m_rows = std::move(*rows);
    return set;
}

int RecordSet::column_index(const QString& name) const {
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QVariant RecordSet::value(int column) const {
    if (m_mode != Mode::None && column >= 0 && column < m_buffer.size()) return m_buffer[column];
    if (eof() || bof() || column < 0 || column >= m_columns.size()) return {};
    return m_rows[m_pos].value(column);
}

QVariant RecordSet::value(const QString& column) const { return value(column_index(column)); }

QString RecordSet::text(int column) const {
    const QVariant v = value(column);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == double(qint64(d))) return QString::number(qint64(d));
    }
    return v.toString();
}

QString RecordSet::text(const QString& column) const { return text(column_index(column)); }

void RecordSet::edit() {
    if (eof() || bof()) return;
    m_mode = Mode::Edit;
    m_buffer = m_rows[m_pos];
    m_dirty = QVector<bool>(m_columns.size(), false);
}

void RecordSet::add_new() {
    m_mode = Mode::Add;
    m_buffer = QVariantList();
    for (int i = 0; i < m_columns.size(); ++i) m_buffer << QVariant();
    m_dirty = QVector<bool>(m_columns.size(), false);
}

void RecordSet::set(int column, const QVariant& value) {
    if (m_mode == Mode::None || column < 0 || column >= m_buffer.size()) return;
    m_buffer[column] = value;
    m_dirty[column] = true;
}

void RecordSet::set(const QString& column, const QVariant& value) { set(column_index(column), value); }

Status RecordSet::update() {
    if (m_mode == Mode::None) return Status::fail(QStringLiteral("لا يوجد سجل قيد التعديل"));
    if (!updatable()) return Status::fail(QStringLiteral("هذه المجموعة للقراءة فقط"));
    QStringList cols;
    QVariantList params;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_dirty[i]) continue;
        cols << Database::quote_identifier(m_columns[i]);
        params << m_buffer[i];
    }
    const QString table = Database::quote_identifier(m_table);
    if (m_mode == Mode::Edit) {
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const auto& c : cols) sets << c + QStringLiteral(" = ?");
            params << m_rowids[m_pos];
            Status s = m_db->exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                      .arg(table, sets.join(QStringLiteral(", "))),
                                  params);
            if (!s.ok()) return s;
        }
        m_rows[m_pos] = m_buffer;
    } else {
        QString sql;
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        Status s = m_db->exec(sql, params);
        if (!s.ok()) return s;
        m_rowids << sqlite3_last_insert_rowid(m_db->handle());
        m_rows << m_buffer;
    }
    m_mode = Mode::None;
    m_buffer.clear();
    return {};
}

Status RecordSet::delete_current() {
    if (!updatable()) return Status::fail(QStringLiteral("هذه المجموعة للقراءة فقط"));
    if (eof() || bof()) return Status::fail(QStringLiteral("لا يوجد سجل حالي"));
    Status s = m_db->exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?")
                              .arg(Database::quote_identifier(m_table)),
                          {m_rowids[m_pos]});
    if (!s.ok()) return s;
    m_rowids.removeAt(m_pos);
    m_rows.removeAt(m_pos);
    m_mode = Mode::None;
    return {};
}

}  // namespace tawlex

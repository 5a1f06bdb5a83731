/*
 * Wraps a SQLite connection as Database, with Transaction for BEGIN IMMEDIATE and ROLLBACK scopes
 * and RecordSet for reading a whole result into memory and writing single-row edits back by rowid.
 * Every refusal of the engine passes through database_failure, which turns the extended result
 * code into an Arabic sentence naming the file, plus a FailureKind that callers use to offer a
 * retry. A Database is shared through shared_ptr, and each RecordSet keeps its own alive. exec
 * reopens a connection that the engine opened read-only once the file can be written.
 */
#include "database.h"

#include "platform/bidi_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <sqlite3.h>

#include "platform/file_error.h"

namespace tawlex {
namespace {

// The engine's words and the statement, for the detail line under the sentence.
QString engine_detail_line(const QString& engine_text, const QString& sql) {
    // The whole line keeps its own (left-to-right) order inside the Arabic message.
    QString detail = engine_text;
    // The statement follows in parentheses only when one is given; open passes none.
    if (!sql.isEmpty()) detail += QStringLiteral(" (") + sql + QLatin1Char(')');
    return QLatin1Char('\n') + detail_line(detail);
}

// The user's message for a refusal of the engine (its result code and words): in
// Arabic, what happened to which database file (busy, read-only, disk full, damaged,
// missing) and that the refused step changed nothing in it; the engine's words and
// the statement follow on a detail line. The kind lets callers offer to try again.
Status database_failure(int code, const QString& path, const QString& engine_text, bool writing,
                        const QString& sql) {
    const QString file = isolate_path(path);
    const QString detail = engine_detail_line(engine_text, sql);
    const auto failed = [&](const QString& sentence, FailureKind kind) {
        return Status::fail(sentence + detail, kind);
    };
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ, 266 (10 plus 1
    // shifted left by 8), masks to SQLITE_IOERR, 10.
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return failed(QStringLiteral("قاعدة البيانات %1 مستخدمة الآن من برنامج آخر، فلم تتم "
                                         "العملية ولم يتغير فيها شيء. أغلق البرنامج الآخر ثم أعد "
                                         "المحاولة")
                              .arg(file),
                          FailureKind::Busy);
        case SQLITE_READONLY:
            return failed(QStringLiteral("قاعدة البيانات %1 للقراءة فقط، فلم يحفظ التغيير ولم "
                                         "يتغير فيها شيء. اسمح بالكتابة في الملف وفي مجلده ثم أعد "
                                         "المحاولة")
                              .arg(file),
                          FailureKind::ReadOnly);
        case SQLITE_FULL:
            return failed(QStringLiteral("لا توجد مساحة كافية على القرص لحفظ التغيير في قاعدة "
                                         "البيانات %1، فلم يحفظ ولم يتغير فيها شيء. وفر مساحة على "
                                         "القرص ثم أعد المحاولة")
                              .arg(file),
                          FailureKind::Full);
        case SQLITE_IOERR:
            // Here the full extended code, not the masked one, tells a failed read from a failed
            // write.
            if (code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ) {
                return failed(QStringLiteral("تعذرت قراءة قاعدة البيانات %1 من القرص، وقد يكون "
                                             "الملف تالفا. لم يتغير فيها شيء")
                                  .arg(file),
                              FailureKind::Damaged);
            }
            // A write the disk refused: most often no room is left, or the drive is gone.
            return failed(QStringLiteral("تعذرت الكتابة على القرص في قاعدة البيانات %1، فقد يكون "
                                         "القرص ممتلئا او غير متصل. لم يحفظ التغيير ولم يتغير فيها "
                                         "شيء. وفر مساحة على القرص ثم أعد المحاولة")
                              .arg(file),
                          FailureKind::Full);
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return failed(QStringLiteral("ملف قاعدة البيانات %1 تالف او ليس قاعدة بيانات، ولم "
                                         "يتغير فيه شيء. استرجع نسخة سليمة منه")
                              .arg(file),
                          FailureKind::Damaged);
        case SQLITE_CANTOPEN:
            return failed(QStringLiteral("تعذر فتح قاعدة البيانات %1: الملف غير موجود او لا يمكن "
                                         "الوصول اليه، ولم يتغير فيه شيء")
                              .arg(file),
                          FailureKind::NotFound);
        default:
            break;
    }
    // Codes that say nothing specific fall through to the engine's text: SQLITE_ERROR with "no
    // such table: main.student" names the missing table.
    static const QString no_table = QStringLiteral("no such table: ");
    if (engine_text.startsWith(no_table)) {
        // section(-1) keeps what follows the last dot, so "main.student" gives "student" and a
        // name without a dot stays as it is.
        const QString table = engine_text.mid(no_table.size()).section(QLatin1Char('.'), -1);
        return failed(QStringLiteral("الجدول %1 غير موجود في قاعدة البيانات %2، ولم يتغير فيها شيء")
                          .arg(isolate(table), file),
                      FailureKind::NotFound);
    }
    // What remains depends only on whether the refused step was meant to write.
    if (writing) {
        return failed(
            QStringLiteral("تعذر حفظ التغيير في قاعدة البيانات %1، ولم يتغير فيها شيء").arg(file),
            FailureKind::Other);
    }
    return failed(
        QStringLiteral("تعذرت قراءة البيانات من قاعدة البيانات %1، ولم يتغير فيها شيء").arg(file),
        FailureKind::Other);
}

Status engine_failure(sqlite3* db, const QString& path, bool writing, const QString& sql) {
    // Reads the code and message that the connection recorded for its last failed call, so it must
    // run before any other call on db replaces them.
    return database_failure(sqlite3_extended_errcode(db), path,
                            QString::fromUtf8(sqlite3_errmsg(db)), writing, sql);
}

void bind_value(sqlite3_stmt* stmt, int index, const QVariant& v) {
    // An invalid or null QVariant binds SQL NULL, not an empty string.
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
            // Every integer type and bool is bound as a 64-bit integer; true binds 1.
            sqlite3_bind_int64(stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(stmt, index, v.toDouble());
            break;
        // Any other type is bound as its toString text.
        default: {
            const QByteArray utf8 = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes the engine copy the bytes, since utf8 is destroyed when this
            // block ends.
            sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
}

QVariant column_value(sqlite3_stmt* stmt, int i) {
    // Follows the storage class of the value in this row, not the column's declared type, so one
    // column can yield different QVariant types from row to row.
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, i));
        case SQLITE_NULL:
            return QVariant();
        // Text and blobs alike come back as a QString decoded from UTF-8; the byte count is read
        // after column_text, the order the engine requires for the two calls.
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
        }
    }
}

// Prepared statement owned for one call.
class Statement {
public:
    // A failed preparation is kept in m_rc and shows through ok(); the constructor itself reports
    // nothing.
    Statement(sqlite3* db, const QString& sql) {
        const QByteArray utf8 = sql.toUtf8();
        m_rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    }
    // sqlite3_finalize accepts a null statement, so a failed prepare needs no special case here.
    ~Statement() { sqlite3_finalize(m_stmt); }
    bool ok() const { return m_rc == SQLITE_OK && m_stmt; }
    sqlite3_stmt* get() const { return m_stmt; }
    void bind(const QVariantList& params) {
        // SQLite numbers parameters from 1: params[0] fills the first '?'.
        for (int i = 0; i < params.size(); ++i) bind_value(m_stmt, i + 1, params[i]);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_ERROR;
};

// Every connection waits a while for another program's lock, and tells the kinds of
// refusal apart.
void set_up_connection(sqlite3* db) {
    // Waits up to 3000 ms for another connection's lock before a step gives SQLITE_BUSY.
    sqlite3_busy_timeout(db, 3000);
    // database_failure needs the extended codes to tell read errors from write errors.
    sqlite3_extended_result_codes(db, 1);
}

// Escapes the LIKE wildcards and the escape character itself, so a prefix filter matches them
// literally: "a_b" becomes "a\_b".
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
    // close_v2 defers the real close until any statements still open are finalised.
    if (m_db) sqlite3_close_v2(m_db);
}

Result<std::shared_ptr<Database>> Database::open(const QString& path, bool create) {
    using R = Result<std::shared_ptr<Database>>;
    // Without create, a missing file is reported here instead of letting the engine make an empty
    // database.
    if (!create && !QFileInfo::exists(path)) {
        return R::fail(QStringLiteral("قاعدة البيانات %1 غير موجودة").arg(isolate_path(path)),
                       FailureKind::NotFound);
    }
    auto db = std::make_shared<Database>();
    // Never opened with SQLITE_OPEN_READONLY: a file that cannot be written is still opened, the
    // engine makes it read-only, and reopen_if_read_only tries again at the next write.
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const QByteArray p = path.toUtf8();
    const int rc = sqlite3_open_v2(p.constData(), &db->m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // When open_v2 left no handle there is no connection message, so the text comes from the
        // code alone.
        const QString engine_text =
            QString::fromUtf8(db->m_db ? sqlite3_errmsg(db->m_db) : sqlite3_errstr(rc));
        // Returning here drops db, whose destructor closes whatever handle open_v2 left.
        return R(database_failure(rc, path, engine_text, false, QString()));
    }
    db->m_path = path;
    set_up_connection(db->m_db);
    // The engine reads a file lazily; make sure now that this one is a database. A file
    // another program holds is a healthy file that is busy, and says so.
    if (auto check = db->query(QStringLiteral("PRAGMA schema_version")); !check.ok()) {
        // The check's own failure, such as SQLITE_NOTADB or SQLITE_BUSY, is returned, and the new
        // Database is dropped with its handle.
        return R(check.status());
    }
    return db;
}

// Builds a new database under a temporary name in the target's folder and moves it to the real
// name only after build succeeded.
Status Database::create_file(const QString& path, const std::function<Status(Database&)>& build) {
    const QFileInfo target(path);
    // An existing file that is not empty, or an existing entry that is not a regular file, is left
    // alone and counts as success; an empty regular file is treated as absent.
    if (target.exists() && !(target.isFile() && target.size() == 0)) return {};
    const QString temp = target.absolutePath() +
                         QStringLiteral("/%1-%2.tmp")
                             .arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128));
    const auto remove_temp = [&temp] {
        QFile::remove(temp);
        // A rollback journal left beside the temporary file is removed with it.
        QFile::remove(temp + QStringLiteral("-journal"));
    };
    Status built;
    {
        auto db = open(temp, /*create=*/true);
        // A failed open passes its own status on, and build is not called.
        built = db.ok() ? build(**db) : db.status();
    }  // closed here: the file is complete on disk before it takes the real name
    if (built.ok()) {
        // An empty file is replaced; anything else that appeared meanwhile is kept.
        const bool placed = target.exists() ? ::rename(QFile::encodeName(temp).constData(),
                                                       QFile::encodeName(path).constData()) == 0
                                            : QFile::rename(temp, path);
        if (placed) {
            sync_folder(target.absolutePath());
        } else if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
            built = Status::fail(
                QStringLiteral("تعذر انشاء قاعدة البيانات %1، ولم يتغير شيء").arg(isolate_path(path)));
        }
    } else {
        // Said of the file the user knows, not of the temporary one.
        built = Status::fail(
            built.error().replace(QDir::toNativeSeparators(temp), QDir::toNativeSeparators(path)),
            built.kind());
    }
    // Runs on every path; after a successful rename the temporary file is already gone and only a
    // leftover journal, if any, is removed.
    remove_temp();
    return built;
}

// The engine opens a file it may not write (a read-only file, folder or disk) for
// reading only, and the connection stays so after the place can be written again. A
// write tries the file afresh, while none of this connection's statements or
// transactions is open; while the place is still read-only the old connection is kept
// and the write is refused as before.
void Database::reopen_if_read_only() {
    // db_readonly gives 1 for read-only, 0 for writable and -1 when "main" is not attached; only 1
    // goes on.
    if (sqlite3_db_readonly(m_db, "main") != 1) return;
    // An open transaction (autocommit off) or any prepared statement still open keeps the old
    // connection, since closing it would cut them off.
    if (!sqlite3_get_autocommit(m_db) || sqlite3_next_stmt(m_db, nullptr)) return;
    sqlite3* fresh = nullptr;
    const QByteArray p = m_path.toUtf8();
    if (sqlite3_open_v2(p.constData(), &fresh, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_db_readonly(fresh, "main") != 0) {
        sqlite3_close_v2(fresh);
        return;
    }
    // The new handle gets the same busy timeout and extended codes as the one it replaces.
    set_up_connection(fresh);
    sqlite3_close_v2(m_db);
    m_db = fresh;
}

Status Database::exec(const QString& sql, const QVariantList& params) {
    if (!m_db) return Status::fail(QStringLiteral("قاعدة البيانات غير مفتوحة"));
    // Every exec first tries to regain a writable connection.
    reopen_if_read_only();
    // Without parameters, sqlite3_exec runs the whole text, so several statements separated by ';'
    // can go in one call.
    if (params.isEmpty()) {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            // Marked as a write, so a failure without a specific code reads as a save that did not
            // happen.
            return engine_failure(m_db, m_path, true, sql);
        }
        return {};
    }
    Statement st(m_db, sql);
    if (!st.ok()) return engine_failure(m_db, m_path, true, sql);
    st.bind(params);
    const int rc = sqlite3_step(st.get());
    // Only one step runs; SQLITE_ROW counts as success, and any rows a statement returns are
    // dropped.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // Whether it was a write comes from the statement itself: a SELECT sent through exec gets
        // the read message.
        return engine_failure(m_db, m_path, !sqlite3_stmt_readonly(st.get()), sql);
    }
    return {};
}

Result<QVector<QVariantList>> Database::query(const QString& sql, const QVariantList& params,
                                              QStringList* column_names) {
    using R = Result<QVector<QVariantList>>;
    if (!m_db) return R::fail(QStringLiteral("قاعدة البيانات غير مفتوحة"));
    Statement st(m_db, sql);
    // A statement that fails to prepare is reported as a read.
    if (!st.ok()) return R(engine_failure(m_db, m_path, false, sql));
    st.bind(params);
    const int n = sqlite3_column_count(st.get());
    // The names are filled before any step, so a result with no rows still tells its columns.
    if (column_names) {
        column_names->clear();
        for (int i = 0; i < n; ++i) {
            *column_names << QString::fromUtf8(sqlite3_column_name(st.get(), i));
        }
    }
    QVector<QVariantList> rows;
    for (;;) {
        const int rc = sqlite3_step(st.get());
        // An error part-way through discards the rows already read; the caller receives only the
        // failure.
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            return R(engine_failure(m_db, m_path, !sqlite3_stmt_readonly(st.get()), sql));
        }
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row << column_value(st.get(), i);
        rows.push_back(std::move(row));
    }
    return rows;
}

Result<bool> Database::has_table(const QString& table) {
    // Views count as tables here, and COLLATE NOCASE matches the name without regard to case.
    auto r = query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') "
                                  "AND name = ? COLLATE NOCASE"),
                   {table});
    // A failed query is passed on instead of false, so a missing table and an unreadable file stay
    // apart.
    if (!r.ok()) return r.status();
    return !r->isEmpty();
}

Result<QStringList> Database::table_columns(const QString& table) {
    auto r = query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    if (!r.ok()) return r.status();
    QStringList names;
    for (const auto& row : *r) names << row.value(0).toString();
    return names;
}

Status Database::add_text_column(const QString& table, const QString& column, int size,
                                 bool allow_empty) {
    // Empty strings are always allowed by the engine; the flag is kept for callers
    // that state it, as the older files carried it.
    Q_UNUSED(allow_empty);
    // The size goes into the declared type only; SQLite does not enforce it, so TEXT(50) still
    // stores longer text.
    return exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT(%3)")
                    .arg(quote_identifier(table), quote_identifier(column))
                    .arg(size));
}

// Doubles any embedded quote and wraps the name: my"col becomes "my""col".
QString Database::quote_identifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db) : m_db(&db) {
    // IMMEDIATE takes the write lock at once, so a busy database fails here rather than part-way
    // through the caller's writes.
    m_begin = db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    // Only a successful BEGIN makes the destructor roll back.
    m_active = m_begin.ok();
}

Transaction::~Transaction() {
    // A transaction not committed is rolled back; the status of that rollback is dropped.
    if (m_active) m_db->exec(QStringLiteral("ROLLBACK"));
}

Status Transaction::commit() {
    // After a failed BEGIN, commit returns that failure; after a successful commit, it reports
    // that no transaction is open.
    if (!m_active) return m_begin.ok() ? Status::fail(QStringLiteral("لا توجد عملية مفتوحة")) : m_begin;
    Status s = m_db->exec(QStringLiteral("COMMIT"));
    // A failed COMMIT leaves the transaction active, so the destructor still rolls it back.
    if (s.ok()) m_active = false;
    return s;
}

// ---------------------------------------------------------------- RecordSet

Result<RecordSet> RecordSet::open(std::shared_ptr<Database> db, const TableQuery& q) {
    if (!db || !db->is_open()) return Result<RecordSet>::fail(QStringLiteral("قاعدة البيانات غير مفتوحة"));
    // rowid is selected first so that each row can later be addressed by update and
    // delete_current.
    QString sql = QStringLiteral("SELECT rowid, * FROM ") + Database::quote_identifier(q.table);
    QVariantList params;
    QStringList where;
    // Each filter becomes one AND term with a bound value: a prefix gives LIKE with escaped
    // wildcards, trimmed compares trim(column), and any other filter compares for equality.
    for (const auto& f : q.filters) {
        if (f.prefix) {
            where << Database::quote_identifier(f.column) + QStringLiteral(" LIKE ? ESCAPE '\\'");
            // The value "ab%" as a prefix binds "ab\%%", which matches only text that starts with
            // "ab%".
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
    // With no filters the whole table is read.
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
    // The rowid column's name is dropped so that column indexes match the table's own columns.
    names.removeFirst();
    set.m_columns = names;
    for (auto& row : *rows) {
        // takeFirst leaves the row holding only the table's columns, aligned with m_columns.
        set.m_rowids << row.takeFirst().toLongLong();
        set.m_rows << row;
    }
    return set;
}

Result<RecordSet> RecordSet::select(std::shared_ptr<Database> db, const QString& sql,
                                    const QVariantList& params) {
    // Any SQL is run as given; no table name or rowids are stored, so the set holds nothing that
    // addresses its rows.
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

// A linear search without regard to case; of two names differing only in case the first wins; -1
// when absent.
int RecordSet::column_index(const QString& name) const {
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QVariant RecordSet::value(int column) const {
    // While a row is being edited or added, reads come from the buffer, so values given to set
    // show before update.
    if (m_mode != Mode::None && column >= 0 && column < m_buffer.size()) return m_buffer[column];
    // Columns out of range and positions before the first or past the last row give an invalid
    // QVariant.
    if (eof() || bof() || column < 0 || column >= m_columns.size()) return {};
    return m_rows[m_pos].value(column);
}

QVariant RecordSet::value(const QString& column) const { return value(column_index(column)); }

QString RecordSet::text(int column) const {
    const QVariant v = value(column);
    if (v.isNull()) return {};
    // Whole doubles print without a fraction: 3.0 gives "3", while 2.5 stays "2.5".
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == double(qint64(d))) return QString::number(qint64(d));
    }
    return v.toString();
}

QString RecordSet::text(const QString& column) const { return text(column_index(column)); }

void RecordSet::edit() {
    // With no current row, edit does nothing, and a following set is ignored because the mode
    // stays None.
    if (eof() || bof()) return;
    m_mode = Mode::Edit;
    // The buffer starts as a copy of the row, so the columns left unset keep their values.
    m_buffer = m_rows[m_pos];
    m_dirty = QVector<bool>(m_columns.size(), false);
}

void RecordSet::add_new() {
    m_mode = Mode::Add;
    // A new row starts all NULL; columns never set are left out of the INSERT, so the table's
    // defaults apply to them.
    m_buffer = QVariantList();
    for (int i = 0; i < m_columns.size(); ++i) m_buffer << QVariant();
    m_dirty = QVector<bool>(m_columns.size(), false);
}

void RecordSet::set(int column, const QVariant& value) {
    // Ignored outside edit or add mode and for unknown columns (index -1).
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
        // Only columns marked by set are written; the others keep what the database has.
        if (!m_dirty[i]) continue;
        cols << Database::quote_identifier(m_columns[i]);
        params << m_buffer[i];
    }
    const QString table = Database::quote_identifier(m_table);
    if (m_mode == Mode::Edit) {
        // An edit with nothing changed skips the UPDATE but still ends edit mode.
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const auto& c : cols) sets << c + QStringLiteral(" = ?");
            // The rowid goes last, filling the WHERE placeholder after the SET values.
            params << m_rowids[m_pos];
            Status s = m_db->exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                      .arg(table, sets.join(QStringLiteral(", "))),
                                  params);
            if (!s.ok()) return s;
        }
        // The cached row takes the buffer, so the set shows the edit without reading the table
        // again.
        m_rows[m_pos] = m_buffer;
    } else {
        QString sql;
        if (cols.isEmpty()) {
            // With no column set, DEFAULT VALUES inserts a row made entirely of defaults.
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        Status s = m_db->exec(sql, params);
        if (!s.ok()) return s;
        // The rowid is read right after its INSERT, before another statement can replace it; the
        // row joins the end of the set, whatever the ORDER BY, and holds NULL where the engine
        // filled defaults.
        m_rowids << sqlite3_last_insert_rowid(m_db->handle());
        m_rows << m_buffer;
    }
    // Leaving add or edit mode makes value read the cached rows again.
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
    // The row leaves the cache while m_pos stays, so m_pos now indexes the row that followed it.
    m_rowids.removeAt(m_pos);
    m_rows.removeAt(m_pos);
    // Any edit or add still pending is dropped with the row.
    m_mode = Mode::None;
    return {};
}

}  // namespace tawlex

#pragma once
// SQLite databases in place of the Access files. One Database per open file;
// RecordSet walks rows and writes them back one at a time, as the program's
// windows expect of their data controls.
#include "result.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

struct sqlite3;

namespace tawlex {

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file; with create, makes an empty one when missing.
    static Result<std::shared_ptr<Database>> open(const QString& path, bool create = false);
    // Makes a database file whole or not at all: build fills a new file beside it, which
    // is renamed into place only once complete, so a full disk or a crash never leaves a
    // file without its tables. A file already there is kept, unless it is empty (a
    // creation cut short by an older version: it holds no data) and is then replaced.
    static Status create_file(const QString& path, const std::function<Status(Database&)>& build);

    bool is_open() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // Runs one statement with bound parameters ('?' placeholders). On a connection the
    // engine could open for reading only (the place was read-only then), the file is
    // opened again for writing first, should it be writable now.
    Status exec(const QString& sql, const QVariantList& params = {});
    // Runs one select and returns all rows (each row in column order).
    Result<QVector<QVariantList>> query(const QString& sql, const QVariantList& params = {},
                                        QStringList* column_names = nullptr);

    // Whether the table (or view) exists; a read that fails (a busy or damaged file) is
    // that failure, never "no such table".
    Result<bool> has_table(const QString& table);
    // Column names in position order; empty when the table does not exist.
    Result<QStringList> table_columns(const QString& table);
    // Appends a text column (size kept as declared type; empty strings allowed).
    Status add_text_column(const QString& table, const QString& column, int size = 255,
                           bool allow_empty = true);

    // Double-quoted identifier, safe for any table or column name.
    static QString quote_identifier(const QString& name);

private:
    void reopen_if_read_only();

    sqlite3* m_db = nullptr;
    QString m_path;
};

// A scoped transaction: rolls back unless commit() succeeded.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Status begin_status() const { return m_begin; }
    Status commit();

private:
    Database* m_db;
    Status m_begin;
    bool m_active = false;
};

// What a record set reads: one table, filtered by equalities (and a prefix),
// ordered by columns. Values are bound, never spliced into the text.
struct TableQuery {
    QString table;
    struct Filter {
        QString column;
        QVariant value;
        bool prefix = false;
        bool trimmed = false;
    };
    QVector<Filter> filters;
    QStringList order_by;

    explicit TableQuery(QString t) : table(std::move(t)) {}
    TableQuery& where(const QString& column, const QVariant& value) {
        filters.push_back({column, value, false});
        return *this;
    }
    // trim(column) = value: the stored text without leading and trailing blanks
    TableQuery& where_trimmed(const QString& column, const QVariant& value) {
        filters.push_back({column, value, false, true});
        return *this;
    }
    // column LIKE value% with the value's own wildcards escaped
    TableQuery& where_prefix(const QString& column, const QString& value) {
        filters.push_back({column, value, true});
        return *this;
    }
    TableQuery& order(QStringList columns) { order_by = std::move(columns); return *this; }
};

class RecordSet {
public:
    RecordSet() = default;

    // An updatable set over one table.
    static Result<RecordSet> open(std::shared_ptr<Database> db, const TableQuery& q);
    static Result<RecordSet> open(std::shared_ptr<Database> db, const QString& table) {
        return open(std::move(db), TableQuery(table));
    }
    // A read-only set from any select (joins, distinct values).
    static Result<RecordSet> select(std::shared_ptr<Database> db, const QString& sql,
                                    const QVariantList& params = {});

    // Walking.
    bool empty() const { return m_rows.isEmpty(); }
    int count() const { return int(m_rows.size()); }
    bool eof() const { return m_pos >= m_rows.size() || m_rows.isEmpty(); }
    bool bof() const { return m_pos < 0 || m_rows.isEmpty(); }
    void move_first() { m_pos = 0; }
    void move_next() {
        if (m_pos < m_rows.size()) ++m_pos;
    }
    int position() const { return m_pos; }

    // Columns of the current row. Null reads as empty text.
    const QStringList& columns() const { return m_columns; }
    int column_index(const QString& name) const;  // -1 when missing (case-insensitive)
    QString text(const QString& column) const;
    QString text(int column) const;
    QVariant value(const QString& column) const;
    QVariant value(int column) const;

    // Writing: edit() or add_new(), set(), then update(). Table sets only.
    bool updatable() const { return !m_table.isEmpty(); }
    void edit();
    void add_new();
    void set(const QString& column, const QVariant& value);  // QVariant() = null
    void set(int column, const QVariant& value);
    Status update();
    Status delete_current();  // deletes the current row; the current row is then the next one

    QString table() const { return m_table; }
    Database* database() const { return m_db.get(); }

private:
    enum class Mode { None, Edit, Add };
    std::shared_ptr<Database> m_db;
    QString m_table;
    QStringList m_columns;
    QVector<qint64> m_rowids;
    QVector<QVariantList> m_rows;
    int m_pos = 0;
    Mode m_mode = Mode::None;
    QVariantList m_buffer;
    QVector<bool> m_dirty;
};

}  // namespace tawlex

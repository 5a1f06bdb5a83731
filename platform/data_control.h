#pragma once
// A data control with bound boxes: a box bound to a column shows the column of the
// current row whenever the set is re-opened or moves, and a box whose text changed
// since then is saved into the row when the set moves.
#include "database.h"

#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>

class QLineEdit;

namespace tawlex {

class DataControl : public QObject {
    Q_OBJECT
public:
    explicit DataControl(QObject* parent = nullptr);

    // The database file and what to read from it; read at every refresh.
    void set_source(const QString& database_path, const TableQuery& query);
    void set_source(const QString& database_path, const QString& table) {
        set_source(database_path, TableQuery(table));
    }

    void bind(QLineEdit* box, const QString& column);

    // Re-opens the set on the first row and shows it in the bound boxes.
    Status refresh();
    // Saves changed boxes into the current row, then moves to the first row.
    Status move_first();
    // Saves changed boxes into the current row (no move).
    Status save_changed_boxes();

    bool is_open() const { return m_open; }
    RecordSet& recordset() { return m_set; }
    std::shared_ptr<Database> database() const { return m_db; }

private:
    void show_current();
    struct Binding {
        QPointer<QLineEdit> box;
        QString column;
        QString shown;
    };
    QString m_path;
    TableQuery m_query{QString()};
    std::shared_ptr<Database> m_db;
    RecordSet m_set;
    bool m_open = false;
    QVector<Binding> m_bindings;
};

}  // namespace tawlex

#pragma once
// Reads one table of an Access database (.mdb) that another program made: its
// column names and every row as texts, in stored order. The file is only read: by the
// database reader program, in a process of its own (reader_process.h).
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "platform/result.h"

namespace tawlex::readers {

struct AccessTable {
    QStringList columns;
    QVector<QStringList> rows;  // one text per column; a null value is empty text

    // -1 when the table has no such column (letter case ignored).
    int column_index(const QString& name) const;
    // The text of a row's column; empty for an unknown column.
    QString text(int row, const QString& column) const;
};

// Fails with a message when the file cannot be opened as an Access database, when
// it has no table of that name, when its pages cannot be read, and when the reader could
// not read it in time or could not be started. `waiting` is called now and then while
// the reader reads.
Result<AccessTable> read_access_table(const QString& path, const QString& table,
                                      const std::function<void()>& waiting = {});

// The table a reader's answer describes; path and table name the file and the table in
// messages. An answer not whole or not of its form is a damaged file.
Result<AccessTable> access_table_from_answer(const QByteArray& answer, const QString& path,
                                             const QString& table);

}  // namespace tawlex::readers

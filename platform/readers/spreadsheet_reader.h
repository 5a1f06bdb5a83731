#pragma once
// Reads an Excel 97-2003 workbook (.xls) the way the program reads the portal's
// exports: a cell of a named worksheet by row and column, as text, and the row of
// a worksheet's last used cell. The workbook is only read, never written: by the
// workbook reader program, in a process of its own (reader_process.h), whose answer
// is held here whole.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

#include "platform/result.h"

namespace tawlex::readers {

class Workbook {
public:
    // Fails with a message when the file is missing, unreadable, not a workbook,
    // damaged, truncated or protected by a password, and when the reader could not
    // read it in time or could not be started. `waiting` is called now and then while
    // the reader reads.
    static Result<std::unique_ptr<Workbook>> open(const QString& path,
                                                  const std::function<void()>& waiting = {});
    // The workbook a reader's answer describes; path names the file in messages. An
    // answer not whole or not of its form is a damaged file.
    static Result<std::unique_ptr<Workbook>> from_answer(const QByteArray& answer,
                                                         const QString& path);

    QStringList sheet_names() const;
    bool has_sheet(const QString& sheet) const;

    // The text of a cell; row and column count from 1 (C4 is row 4, column 3).
    // Numbers come as their plain decimal digits (a whole number without ".0" or
    // an exponent), an empty cell or one beyond the used range as empty text.
    // Fails only when the workbook has no readable sheet of that name.
    Result<QString> cell(const QString& sheet, int row, int column) const;

    // The row (from 1) of the last cell of the sheet that holds a value; 0 when
    // the sheet holds nothing.
    Result<int> last_row(const QString& sheet) const;

private:
    struct Cell {
        int column;
        QString text;
    };
    struct Sheet {
        QString name;
        bool readable = true;
        QVector<Cell> cells;    // rows, then the columns of a row, ascending
        QVector<int> row_ends;  // row_ends[r - 1]: where the cells of the rows after r begin
        int last_row() const { return int(row_ends.size()); }
    };
    Workbook() = default;
    Result<const Sheet*> find(const QString& sheet) const;

    QVector<Sheet> m_sheets;
};

// A number cell as the program shows it: whole numbers as plain digits.
QString number_text(double value);

}  // namespace tawlex::readers

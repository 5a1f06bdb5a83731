#pragma once
// Reads an Excel 97-2003 workbook (.xls) the way the program reads the portal's
// exports: a cell of a named worksheet by row and column, as text, and the row of
// a worksheet's last used cell. The workbook is only read, never written.
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/result.h"

namespace tawlex::readers {

class Workbook {
public:
    // Fails with a message when the file is missing, unreadable, not a workbook,
    // truncated or protected by a password.
    static Result<std::unique_ptr<Workbook>> open(const QString& path);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    QStringList sheet_names() const { return m_sheets; }
    bool has_sheet(const QString& sheet) const;

    // The text of a cell; row and column count from 1 (C4 is row 4, column 3).
    // Numbers come as their plain decimal digits (a whole number without ".0" or
    // an exponent), an empty cell or one beyond the used range as empty text.
    // Fails only when the workbook has no sheet of that name.
    Result<QString> cell(const QString& sheet, int row, int column);

    // The row (from 1) of the last cell of the sheet that holds a value; 0 when
    // the sheet holds nothing.
    Result<int> last_row(const QString& sheet);

private:
    explicit Workbook(const void* handle);
    Status select(const QString& sheet);

    const void* m_handle = nullptr;
    QStringList m_sheets;
    int m_active = -1;
    unsigned int m_rows = 0;
    unsigned short m_columns = 0;
};

// A number cell as the program shows it: whole numbers as plain digits.
QString number_text(double value);

}  // namespace tawlex::readers

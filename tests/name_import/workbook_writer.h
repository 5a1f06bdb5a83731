#pragma once
// Excel 97-2003 workbooks (.xls: BIFF8 in a compound file) as the portal's export is
// made, for tests and benchmarks that need more rows than a fixture should hold.
// Every cell is a shared-string text cell; an empty text leaves its cell empty.
#include <QString>
#include <QStringList>
#include <QVector>

namespace tawlex::test {

struct SheetTexts {
    QString name;
    QVector<QStringList> rows;  // rows[0] is row 1; each list from column A
};

// False when the file cannot be written.
bool write_workbook(const QString& path, const QVector<SheetTexts>& sheets);

// A supervision workbook as the portal makes it: the title in Sheet1!C4, an empty
// Sheet2, and in Sheet3 three lines and the column titles above `students` rows from
// row 5 on (C number, D-G the name parts, H nationality, I grade, J class). Student i
// gets the number 1100000000 + i and class (i % 9) + 1.
bool write_supervision_workbook(const QString& path, int students);

}  // namespace tawlex::test

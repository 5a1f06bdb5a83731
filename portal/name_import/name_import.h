#pragma once
// Student names from outside the portal: the portal's supervision workbook
// (SupervisionData.xls) or the Access database of another school program
// (maaref.mdb, table st_student), and their transfer into table student of
// tevos.mdb as the current school's students.
#include <QString>
#include <QVector>
#include <functional>

#include "platform/result.h"

namespace tawlex::name_import {

// One listed student: the five lists of the import window at one position.
struct ImportedStudent {
    QString number;       // civil-record or residence number
    QString name;         // the four name parts joined by single blanks
    QString nationality;  // shown only, never stored
    QString grade;
    QString fasel;
};

// Progress of a long step: called with done and total 0 now and then while the file is
// read and its size is not known yet, once with done = 0 when the total is known, then
// after each row.
using Progress = std::function<void(int done, int total)>;

struct WorkbookImport {
    QString title;  // Sheet1!C4, the window's caption afterwards
    QVector<ImportedStudent> students;
};

// Reads the students of a supervision workbook: Sheet3, rows 5 to the last used
// row; C number, D-G name parts, H nationality, I grade, J class.
Result<WorkbookImport> read_supervision_workbook(const QString& path,
                                                 const Progress& progress = {});

// The other program's database at its fixed place.
QString maaref_mdb();

// The grade name of an st_student grade number: the primary stage's grade names
// for 1 to 6, empty for any other.
QString maaref_grade_name(const QString& alsaf);

// Reads the rows of st_student whose all1 is 1000, in table order. The progress
// counts every row of the table, taken or not.
Result<QVector<ImportedStudent>> read_maaref(const QString& path, const Progress& progress = {});

// Replaces the current school's students in tevos.mdb with the listed ones, in
// list order. The school's old rows are deleted and the new ones added in one
// transaction: when any write fails, the old rows stay as they were.
// The school is written trimmed, and the delete compares the stored name trimmed too, so
// rows stored with blanks around the name by older versions are replaced as well.
Status transfer_names(const QVector<ImportedStudent>& students, const QString& current_school,
                      const Progress& progress = {});

}  // namespace tawlex::name_import

/*
 * Reads student rows from a supervision workbook or from the other program's Access table, and
 * writes them into table student in place of one school's rows. Both readers report progress the
 * same way: (0,0) while the file opens, then (0,total), then (done,total) after each row.
 * transfer_names deletes the school's rows and inserts the new ones inside one transaction. It
 * reaches commit only after every insert has succeeded.
 */
#include "portal/name_import/name_import.h"

#include <QDir>
#include <QFileInfo>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/readers/access_reader.h"
#include "platform/readers/spreadsheet_reader.h"
#include "platform/settings.h"
#include "shell/stages.h"

namespace tawlex::name_import {
namespace {

const QString kTitleSheet = QStringLiteral("Sheet1");
const QString kStudentSheet = QStringLiteral("Sheet3");
// Rows above this one on the student sheet are never read.
constexpr int kFirstStudentRow = 5;

void report(const Progress& progress, int done, int total) {
    if (progress) progress(done, total);
}

// The existing entry of dir that differs from name only in letter case, or name.
QString match_case(const QString& dir, const QString& name) {
    // An exact match is tried first. Otherwise the first entry equal to name when case is ignored
    // wins. If nothing matches, name is returned unchanged, so the resulting path simply fails to
    // open later.
    if (QFileInfo::exists(dir + QLatin1Char('/') + name)) return name;
    for (const QString& entry : QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
    }
    return name;
}

}  // namespace

Result<WorkbookImport> read_supervision_workbook(const QString& path, const Progress& progress) {
    auto opened = readers::Workbook::open(path, [&] { report(progress, 0, 0); });
    if (!opened) return opened.status();
    readers::Workbook& book = **opened;
    // Both sheets are checked before any cell is read, so a wrong file fails with the missing
    // sheet's name.
    for (const QString& sheet : {kTitleSheet, kStudentSheet}) {
        if (!book.has_sheet(sheet)) {
            return Result<WorkbookImport>::fail(QStringLiteral("لا توجد في ملف الاكسل ورقة باسم ") +
                                                sheet);
        }
    }

    WorkbookImport result;
    auto title = book.cell(kTitleSheet, 4, 3);
    if (!title) return title.status();
    result.title = *title;

    auto last = book.last_row(kStudentSheet);
    if (!last) return last.status();
    // A sheet with no student rows still returns the title, with no students and no row-total
    // progress call.
    if (*last < kFirstStudentRow) return result;

    // For example, a last row of 34 gives 30 students, and progress runs from 1 to 30.
    const int total = *last - (kFirstStudentRow - 1);
    report(progress, 0, total);
    for (int r = kFirstStudentRow; r <= *last; ++r) {
        auto text = [&](int column) { return book.cell(kStudentSheet, r, column).value(); };
        ImportedStudent student;
        student.number = text(3);
        // The four name parts are joined with single spaces, so an empty part leaves a doubled
        // space.
        student.name = QStringList{text(4), text(5), text(6), text(7)}.join(QLatin1Char(' '));
        student.nationality = text(8);
        student.grade = text(9);
        student.fasel = text(10);
        result.students << student;
        report(progress, r - (kFirstStudentRow - 1), total);
    }
    return result;
}

QString maaref_mdb() {
#ifdef Q_OS_WIN
    const QString drive = QStringLiteral("C:");
#else
    // The data folder c:\cr lies in the home folder here; the other program's
    // folder c:\maar95 lies beside it.
    const QString drive = QDir::homePath();
#endif
    // On Windows this yields C:/maar95/maaref.mdb, with each part spelled as it exists on disk.
    const QString folder = drive + QLatin1Char('/') + match_case(drive, QStringLiteral("maar95"));
    return folder + QLatin1Char('/') + match_case(folder, QStringLiteral("maaref.mdb"));
}

QString maaref_grade_name(const QString& alsaf) {
    bool ok = false;
    const int grade = alsaf.trimmed().toInt(&ok);
    // The other program's grades are the primary grades: stored under the stage's own
    // names, so that imported students appear under their grade tabs and class lists
    // as pulled ones do.
    const QStringList names = stage_grade_names(QStringLiteral("A"));
    // "2" maps to the stage's second grade name; text that is not a number, zero, or a number
    // above the name count gives an empty grade.
    if (!ok || grade < 1 || grade > names.size()) return {};
    return names.at(grade - 1);
}

Result<QVector<ImportedStudent>> read_maaref(const QString& path, const Progress& progress) {
    const QString table_name = QStringLiteral("st_student");
    auto table = readers::read_access_table(path, table_name, [&] { report(progress, 0, 0); });
    if (!table) return table.status();
    // Every needed column is checked before any row is read.
    for (const char* column :
         {"all1", "numberh", "name1", "name2", "name3", "name4", "alsaf", "alfasel"}) {
        if (table->column_index(QLatin1String(column)) < 0) {
            return Result<QVector<ImportedStudent>>::fail(
                QStringLiteral("لا يوجد في الجدول %1 عمود باسم %2")
                    .arg(table_name, QLatin1String(column)));
        }
    }

    QVector<ImportedStudent> students;
    const int total = int(table->rows.size());
    if (total == 0) return students;
    report(progress, 0, total);
    for (int i = 0; i < total; ++i) {
        bool ok = false;
        const double all1 = table->text(i, QStringLiteral("all1")).toDouble(&ok);
        // Only rows whose all1 reads as 1000 are imported; skipped rows still advance the
        // progress.
        if (ok && all1 == 1000) {
            ImportedStudent student;
            student.number = table->text(i, QStringLiteral("numberh"));
            student.name = QStringList{table->text(i, QStringLiteral("name1")),
                                       table->text(i, QStringLiteral("name2")),
                                       table->text(i, QStringLiteral("name3")),
                                       table->text(i, QStringLiteral("name4"))}
                               .join(QLatin1Char(' '));
            // Every imported row gets the same fixed nationality text, whatever the source row
            // holds.
            student.nationality = QStringLiteral("غير سعودي");
            student.grade = maaref_grade_name(table->text(i, QStringLiteral("alsaf")));
            student.fasel = table->text(i, QStringLiteral("alfasel"));
            students << student;
        }
        report(progress, i + 1, total);
    }
    return students;
}

Status transfer_names(const QVector<ImportedStudent>& students, const QString& current_school,
                      const Progress& progress) {
    // An empty list succeeds without opening the database, so nothing is deleted.
    if (students.isEmpty()) return {};
    const int total = int(students.size());
    report(progress, 0, total);

    auto db = Database::open(data_folder::tevos_mdb());
    if (!db) return db.status();
    // The stored MHARAH setting is followed by a fixed word to form the nzam value written to
    // every row.
    const QString nzam = settings::read(QStringLiteral("MHARAH")) + QStringLiteral("انتظام");

    Transaction transaction(**db);
    if (Status s = transaction.begin_status(); !s) return s;
    // Both sides are trimmed, so school values stored with padding still match and are deleted.
    if (Status s = (*db)->exec(QStringLiteral("DELETE FROM student WHERE trim(school) = ?"),
                               {current_school.trimmed()});
        !s) {
        return s;
    }
    const QString insert = QStringLiteral(
        "INSERT INTO student (arbic_name, number, nzam, safe, qesm, fasel, school) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < total; ++i) {
        const ImportedStudent& s = students[i];
        if (Status written =
                (*db)->exec(insert, {s.name, s.number, nzam, s.grade, QStringLiteral("عام"),
                                     s.fasel, current_school.trimmed()});
            !written) {
            // A failed insert returns before commit, with the delete and earlier inserts still
            // uncommitted.
            return written;
        }
        report(progress, i + 1, total);
    }
    return transaction.commit();
}

}  // namespace tawlex::name_import

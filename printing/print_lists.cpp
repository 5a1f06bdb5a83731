/*
 * Reads the print area's grade, class and name lists from the student and teacher tables. Each
 * public function binds trimmed arguments into one SELECT on its database file and passes it to
 * column_values, which keeps the first column of each row, skips nulls and sorts with sort_arabic.
 * A missing file, a failed open or a failed query all give an empty list, so callers cannot tell
 * no rows from an unreadable database.
 */
#include "printing/print_lists.h"

#include "platform/collation.h"
#include "platform/data_folder.h"
#include "platform/database.h"

#include <QFileInfo>

namespace tawlex::printing {
namespace {

// The first column of every row of a select; nulls are left out (they have no
// text to list).
QStringList column_values(const QString& file, const QString& sql, const QVariantList& params) {
    // A path that is not a regular file, such as a folder or nothing at all, returns before any
    // open is tried.
    if (!QFileInfo(file).isFile()) return {};
    auto db = Database::open(file);
    if (!db.ok()) return {};
    auto rows = (*db)->query(sql, params);
    if (!rows.ok()) return {};
    QStringList out;
    for (const QVariantList& row : *rows) {
        if (!row.isEmpty() && !row.first().isNull()) out << row.first().toString();
    }
    sort_arabic(out);
    return out;
}

}  // namespace

// The stored school is trimmed in SQL as well, so padding in the table does not hide rows; grade
// is matched exactly after trimming only the argument.
QStringList classes_of_grade(const QString& school, const QString& grade) {
    return column_values(
        data_folder::tevos_mdb(),
        QStringLiteral("SELECT DISTINCT fasel FROM student WHERE safe = ? AND trim(school) = ?"),
        {grade.trimmed(), school.trimmed()});
}

QStringList grades_of_school(const QString& school) {
    return column_values(data_folder::tevos_mdb(),
                         QStringLiteral("SELECT DISTINCT safe FROM student WHERE trim(school) = ?"),
                         {school.trimmed()});
}

// There is no DISTINCT here, so two students with the same name in one class both appear.
QStringList student_names(const QString& school, const QString& grade, const QString& fasel) {
    return column_values(
        data_folder::tevos_mdb(),
        QStringLiteral(
            "SELECT arbic_name FROM student WHERE safe = ? AND trim(school) = ? AND fasel = ?"),
        {grade.trimmed(), school.trimmed(), fasel.trimmed()});
}

QStringList teacher_names(const QString& school) {
    return column_values(data_folder::tevos2_mdb(),
                         QStringLiteral("SELECT name FROM tech WHERE trim(school) = ?"),
                         {school.trimmed()});
}

}  // namespace tawlex::printing

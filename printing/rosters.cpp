/*
 * Reads the school's grade, class, student and teacher lists from the two databases. column_values
 * opens a file through open_file, runs one select with bound values and collects its first column.
 * student_names walks a RecordSet built from StudentScope::table_query instead. Both pass every
 * value through add_value for nulls and listed for order, as the Listing asks. A missing file
 * yields an empty list; a failed open or query passes its Status through.
 */
#include "printing/rosters.h"

#include <QFileInfo>

#include "platform/collation.h"
#include "platform/data_folder.h"

namespace tawlex::rosters {
namespace {

QStringList listed(QStringList values, Listing how) {
    // Order::Stored leaves the list in the order the query gave it.
    if (how.order == Order::Arabic) sort_arabic(values);
    return values;
}

void add_value(QStringList& out, const QVariant& value, Listing how) {
    // With Nulls::AsEmpty a null value is still listed, as its toString text, so positions match
    // the rows.
    if (value.isNull() && how.nulls == Nulls::Skip) return;
    out << value.toString();
}

// The open database; null (and no failure) when the file is not there.
Result<std::shared_ptr<Database>> open_file(const QString& file) {
    // isFile is false for a folder of that name as well, which therefore also reads as no rows.
    if (!QFileInfo(file).isFile()) return std::shared_ptr<Database>();
    return Database::open(file);
}

// The first column of every row of a select.
Result<QStringList> column_values(const QString& file, const QString& sql,
                                  const QVariantList& params, Listing how) {
    auto db = open_file(file);
    if (!db.ok()) return db.status();
    // A null database means the file is absent: an empty list, not a failure.
    if (!*db) return QStringList();
    auto rows = (*db)->query(sql, params);
    if (!rows.ok()) return rows.status();
    QStringList out;
    for (const QVariantList& row : *rows) add_value(out, row.value(0), how);
    return listed(std::move(out), how);
}

}  // namespace

TableQuery StudentScope::table_query() const {
    TableQuery q(QStringLiteral("student"));
    // The school goes through where_trimmed, matching the trim(school) of the selects below.
    if (grade) q.where(QStringLiteral("safe"), grade->trimmed());
    q.where_trimmed(QStringLiteral("school"), school.trimmed());
    // A fasel without a grade is ignored, so the scope then covers the whole school.
    if (grade && fasel) q.where(QStringLiteral("fasel"), fasel->trimmed());
    // Example: order_by_nm false orders by rowid, the order the rows were stored in.
    q.order({order_by_nm ? QStringLiteral("nm") : QStringLiteral("rowid")});
    return q;
}

Result<QStringList> grades_of_school(const QString& school, Listing how) {
    return column_values(data_folder::tevos_mdb(),
                         QStringLiteral("SELECT DISTINCT safe FROM student WHERE trim(school) = ?"),
                         {school.trimmed()}, how);
}

Result<QStringList> classes_of_grade(const QString& school, const QString& grade, Listing how) {
    return column_values(
        data_folder::tevos_mdb(),
        QStringLiteral("SELECT DISTINCT fasel FROM student WHERE safe = ? AND trim(school) = ?"),
        {grade.trimmed(), school.trimmed()}, how);
}

Result<QStringList> student_names(const StudentScope& scope, Listing how) {
    auto db = open_file(data_folder::tevos_mdb());
    if (!db.ok()) return db.status();
    if (!*db) return QStringList();
    auto set = RecordSet::open(*db, scope.table_query());
    if (!set.ok()) return set.status();
    QStringList out;
    for (set->move_first(); !set->eof(); set->move_next())
        add_value(out, set->value(QStringLiteral("arbic_name")), how);
    return listed(std::move(out), how);
}

Result<QStringList> teacher_names(const QString& school, Listing how) {
    return column_values(data_folder::tevos2_mdb(),
                         QStringLiteral("SELECT name FROM tech WHERE trim(school) = ?"),
                         {school.trimmed()}, how);
}

Result<QStringList> teacher_keys(const QString& school, const QString& name) {
    // The Listing is fixed here whatever the caller wants: stored order, nulls left out. The name
    // is bound untrimmed, so it must match the stored spelling exactly.
    return column_values(
        data_folder::tevos2_mdb(),
        QStringLiteral("SELECT sn FROM tech WHERE trim(school) = ? AND name = ? ORDER BY rowid"),
        {school.trimmed(), name}, {Order::Stored, Nulls::Skip});
}

Result<QString> header_school_name() {
    const auto names = column_values(
        data_folder::tevos_mdb(),
        QStringLiteral("SELECT \"اسم المدرسة\" FROM \"تنسيق\" ORDER BY rowid LIMIT 1"), {},
        {Order::Stored, Nulls::AsEmpty});
    if (!names.ok()) return names.status();
    // value(0) of an empty list gives an empty text, so a table with no header row yields an empty
    // name rather than a failure.
    return names->value(0);
}

}  // namespace tawlex::rosters

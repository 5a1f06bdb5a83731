#include "purge.h"

#include "platform/data_folder.h"
#include "platform/database.h"

namespace tawlex::purgel {
namespace {

const QString kSchool = QStringLiteral("school");

Result<std::shared_ptr<Database>> open_database(Roster roster) {
    // The file must already exist: an empty database made here would hide the fault.
    return Database::open(database_path(roster));
}

}  // namespace

QString database_path(Roster roster) {
    return roster == Roster::Students ? data_folder::tevos_mdb() : data_folder::tevos2_mdb();
}

QString table_name(Roster roster) {
    return roster == Roster::Students ? QStringLiteral("student") : QStringLiteral("tech");
}

Result<QStringList> school_names(Roster roster) {
    auto db = open_database(roster);
    if (!db.ok()) return db.status();
    // Older versions stored the school with the blanks it was typed with: those
    // rows are the same school.
    const QString sql = QStringLiteral("SELECT DISTINCT trim(%1) FROM %2 WHERE %1 IS NOT NULL")
                            .arg(Database::quote_identifier(kSchool),
                                 Database::quote_identifier(table_name(roster)));
    auto set = RecordSet::select(*db, sql);
    if (!set.ok()) return set.status();
    QStringList names;
    for (set->move_first(); !set->eof(); set->move_next()) names << set->text(0);
    return names;
}

Result<int> count_school_rows(Roster roster, const QString& school) {
    auto db = open_database(roster);
    if (!db.ok()) return db.status();
    auto set = RecordSet::open(
        *db, TableQuery(table_name(roster)).where_trimmed(kSchool, school.trimmed()));
    if (!set.ok()) return set.status();
    return set->count();
}

Result<int> delete_school_rows(Roster roster, const QString& school) {
    auto db = open_database(roster);
    if (!db.ok()) return db.status();
    Transaction transaction(**db);
    if (!transaction.begin_status().ok()) return transaction.begin_status();
    // Read inside the transaction, so the rows deleted are the rows counted.
    auto set = RecordSet::open(
        *db, TableQuery(table_name(roster)).where_trimmed(kSchool, school.trimmed()));
    if (!set.ok()) return set.status();
    int deleted = 0;
    for (set->move_first(); !set->eof(); ++deleted) {
        if (Status s = set->delete_current(); !s.ok()) return s;  // rolled back
    }
    if (Status s = transaction.commit(); !s.ok()) return s;
    return deleted;
}

}  // namespace tawlex::purgel

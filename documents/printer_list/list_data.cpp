/*
 * Reads the data tables of tevos2.mdb that the printer list designers show, and prints the
 * composed pages. Any database failure yields an empty table instead of an error.
 */
#include "documents/printer_list/list_data.h"

#include "documents/printer_list/list_printer.h"
#include "platform/data_folder.h"

namespace tawlex::printer_list {

namespace {

// Gives a null pointer when the database cannot be opened, so callers test the pointer alone.
std::shared_ptr<Database> open_db(const QString& path) {
    auto db = Database::open(path);
    return db ? *db : nullptr;
}

// The school's rows of tech, every column, in stored order.
DataTable school_teachers(const QString& school) {
    DataTable tech;
    if (auto db = open_db(data_folder::tevos2_mdb())) {
        // Schools are compared trimmed on both sides, and the column names come back through the
        // last argument.
        if (auto rows = db->query(
                QStringLiteral("SELECT * FROM tech WHERE trim(school) = ? ORDER BY rowid"),
                {school.trimmed()}, &tech.columns))
            tech.rows = std::move(*rows);
    }
    return tech;
}

}  // namespace

DataTable load_data_table(DesignerKind kind) {
    auto db = open_db(data_folder::tevos2_mdb());
    if (!db) return {};
    auto table = read_data_table(*db, traits(kind).data_table);
    return table ? std::move(*table) : DataTable{};
}

Status rebuild_work_table(const ClassQuery& students) {
    // Only the status is kept; the built table is dropped.
    if (auto built = build_work_table(students); !built) return built.status();
    return {};
}

QVector<ListRow> preview_rows(DesignerKind kind, const DataTable& data, const QStringList& roster,
                              const QString& school) {
    // Students pass an empty tech table, so a missing student stays an empty row.
    if (kind == DesignerKind::Students) return roster_rows(kind, data, {}, roster);
    return roster_rows(kind, data, school_teachers(school), roster);
}

Status print_list(const ListContent& content, const QVector<ListRow>& rows, int offset,
                  ListPrinter& printer) {
    for (const ListPage& page : compose_print(content, rows, offset)) {
        // Pages already printed stay printed when a later one fails.
        if (Status printed = printer.print_page(page, content.font_family); !printed)
            return printed;
    }
    return {};
}

}  // namespace tawlex::printer_list

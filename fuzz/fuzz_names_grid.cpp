// The portal's list grid, as a page scan gives it, through the grid scan and into
// the local tables: any page must scan without harm, and whatever cells it yields must
// write into the students and teachers tables as rows, the same rows on a second pull.
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/browser/page_scripts.h"
#include "platform/database.h"
#include "platform/schema.h"
#include "portal/names_grid.h"
#include "tests/portal/page_scan_builder.h"

using namespace tawlex;

namespace {

// Raw scans: tables separated by U+001E, cells by U+001F. Cheaper to reach deep
// cases than JSON, which the other half of the inputs go through.
PageScan direct_scan(const QString& text) {
    std::vector<QStringList> tables;
    for (const QString& t : text.split(QChar(0x1E))) tables.push_back(t.split(QChar(0x1F)));
    return test::page(std::move(tables));
}

int non_empty_groups(const QStringList& cells, int width) {
    int n = 0;
    for (int k = 0; k < cells.size(); k += width) {
        for (int i = 0; i < width; ++i) {
            if (!grid_cell(cells, k + i).isEmpty()) {
                ++n;
                break;
            }
        }
    }
    return n;
}

std::shared_ptr<Database> memory_database(Status (*create)(Database&)) {
    auto db = Database::open(QStringLiteral(":memory:"), true);
    if (!db.ok()) fuzz::fail("no in-memory database", db.error());
    if (Status s = create(**db); !s.ok()) fuzz::fail("tables not created", s.error());
    return *db;
}

int school_rows(Database& db, const QString& table, const QString& school) {
    auto r = db.query(QStringLiteral("SELECT count(*) FROM %1 WHERE school = ?")
                          .arg(Database::quote_identifier(table)),
                      {school});
    if (!r.ok()) fuzz::fail("count failed", r.error());
    return r->value(0).value(0).toInt();
}

void pull(const PageScan& page, bool students) {
    const QString titles = students ? student_grid_titles() : teacher_grid_titles();
    const NamesScan scan = scan_names_grid(page, titles);
    if (scan.titles_matched == 0 && !scan.cells.isEmpty()) fuzz::fail("cells without titles");
    if (scan.cells.isEmpty()) return;

    const QString school = QStringLiteral("مدرسة النور");
    const int width = students ? kStudentRowCells : kTeacherRowCells;
    const int groups = non_empty_groups(scan.cells, width);
    auto db =
        memory_database(students ? schema::create_tevos_tables : schema::create_tevos2_tables);
    const QString table = students ? QStringLiteral("student") : QStringLiteral("tech");
    for (int round = 0; round < 2; ++round) {
        auto written = students ? write_students(db, scan.cells, school, QStringLiteral("A"))
                                : write_teachers(db, scan.cells, school);
        if (!written.ok()) fuzz::fail("grid cells did not write", written.error());
        if (*written != groups) fuzz::fail("rows written differ from the grid's rows");
        // Rows with the same key are one row; so the table holds at most that many.
        const int stored = school_rows(*db, table, school);
        if (stored > groups || (groups > 0 && stored == 0)) {
            fuzz::fail("table does not hold the grid's rows",
                       QString::number(stored) + " of " + QString::number(groups));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    PageScan page;
    if (data[0] & 1) {
        page = direct_scan(QString::fromUtf8(rest));
    } else {
        auto parsed = parse_page_scan(QJsonDocument::fromJson(rest).object());
        if (!parsed.ok()) return 0;
        page = std::move(*parsed);
    }
    pull(page, true);
    pull(page, false);
    return 0;
}

// The portal's list grid, as a page scan gives it, through the grid scan, its shape
// check and into the local tables: any page must scan without harm, a grid the check
// lets through holds exactly its record count's rows, and whatever cells a scan
// yields must write into the students and teachers tables as rows, the same rows on
// a second pull.
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/browser/page_scripts.h"
#include "platform/database.h"
#include "platform/schema.h"
#include "portal/details/qualifications.h"
#include "portal/names_grid.h"
#include "tests/portal/page_scan_builder.h"

using namespace tawlex;

namespace {

// Raw scans: tables separated by U+001E, their rows by U+001D, cells by U+001F.
// Cheaper to reach deep cases than JSON, which the other half of the inputs go
// through.
PageScan direct_scan(const QString& text) {
    std::vector<std::vector<QStringList>> tables;
    for (const QString& t : text.split(QChar(0x1E))) {
        std::vector<QStringList> rows;
        for (const QString& r : t.split(QChar(0x1D))) rows.push_back(r.split(QChar(0x1F)));
        tables.push_back(std::move(rows));
    }
    return test::page_of_rows(std::move(tables));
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

    // A grid let through holds its record count's rows, row by row of its width.
    const GridShape shape{students, width,
                          students ? student_grid_columns() : teacher_grid_columns()};
    const QString fault = names_grid_fault(scan, shape);
    if (fault.isEmpty()) {
        const auto count = record_count(scan.footer_cell, grid_footer());
        if (!scan.met_footer || !count) fuzz::fail("a grid without its record count let through");
        if (groups != *count) fuzz::fail("a grid let through with rows other than its count");
        for (int w : scan.row_widths)
            if (w != width) fuzz::fail("a grid let through with a row of another width");
        if (students && scan.titles_cell != titles) fuzz::fail("other titles let through");
    }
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

// The qualifications grid: one let through holds its record count's qualifications,
// or none at all after the no-data cell.
void qualifications(const PageScan& page) {
    const QualificationsScan scan = scan_qualifications_grid(page);
    if (!qualifications_grid_fault(scan).isEmpty()) return;
    if (scan.no_data && !scan.header_found) {
        if (!scan.cells.isEmpty()) fuzz::fail("cells after the no-data cell");
        return;
    }
    const auto count = record_count(scan.footer_cell, qualifications_footer());
    if (!scan.met_footer || !count) fuzz::fail("qualifications without their count let through");
    if (scan.cells.size() != qint64(*count) * kQualificationCells)
        fuzz::fail("qualifications let through with cells other than their count's");
    if (scan.header_cell != qualifications_header()) fuzz::fail("other columns let through");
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
    qualifications(page);
    return 0;
}

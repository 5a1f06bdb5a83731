/*
 * Checks and reads the qualifications grid of a teacher's portal page, and looks up salary
 * figures. scan_qualifications_grid walks the scanned tables' cells in order and finds the cell
 * that starts with the joined column titles. It then collects the raw cells after that header
 * until the footer or the no-data text. When no header is met, it falls back on the other-layout
 * candidate. qualifications_grid_fault checks that scan in a fixed order and returns empty text
 * when the grid is usable, after which qualification_rows cuts the cells into rows.
 */
#include "qualifications.h"

#include "platform/bidi_text.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "portal/names_grid.h"

namespace tawlex {

QStringList qualifications_columns() {
    return {QStringLiteral("التخصص "),
            QStringLiteral("المؤهل"),
            QStringLiteral("الجامعة/الكلية/المعهد"),
            QStringLiteral("الدولة"),
            QStringLiteral("التقدير العام"),
            QStringLiteral("عام التخرج"),
            QStringLiteral("فصل التخرج"),
            QStringLiteral("المعدل التراكمي"),
            QStringLiteral("التخصص الأصلي"),
            QStringLiteral("المعدل (رقماً)"),
            QStringLiteral("النسبة المئوية للنجاح"),
            QStringLiteral("الوزن"),
            QStringLiteral("خيارات")};
}

// The titles are joined with no separator, as the page's header cell carries them, so a header
// cell with extra columns still starts with this text.
QString qualifications_header() { return qualifications_columns().join(QString()); }

QString qualifications_footer() { return QStringLiteral("عدد السجلات الكلي"); }

QString qualifications_no_data() { return QStringLiteral("لايوجد بيانات"); }

// These sentinel texts are the portal's "nothing chosen" values; lookup_salary_scale treats them
// as no lookup rather than as an error.
QString salary_key_unset() { return QStringLiteral("-99"); }

QString salary_grade_unset() { return QStringLiteral("-- غير محدد --"); }

// cell_trace sees every visited cell before any test, including the cell that ends the scan.
QualificationsScan scan_qualifications_grid(const PageScan& page,
                                            const std::function<void(const QString&)>& cell_trace) {
    QualificationsScan scan;
    const QString header = qualifications_header();
    // A header of another layout counts only when the grid's own is not met.
    OtherLayoutCell other_layout(qualifications_columns());
    const auto finished = [&] {
        if (!scan.header_found) scan.header_cell = other_layout.cell();
        return scan;
    };
    for (const ScannedTable& table : page.tables) {
        // collecting starts afresh for each table, while header_found carries over, so cells of a
        // later table are collected only if that table repeats the header.
        bool collecting = false;
        for (QString t : table.cells) {
            if (cell_trace) cell_trace(t);
            if (t == qualifications_no_data()) {
                scan.no_data = true;
                return finished();
            }
            if (t.startsWith(qualifications_footer())) {
                scan.met_footer = true;
                scan.footer_cell = t;
                return finished();
            }
            // Collected cells keep their raw text; only cells before the header are trimmed and
            // stripped of CRLF, so that the header and other-layout tests can match them.
            if (collecting) {
                scan.cells.append(t);
            } else {
                t = t.trimmed();
                t.remove(QStringLiteral("\r\n"));
            }
            if (t.startsWith(header)) {
                if (!collecting) scan.header_cell = t;
                collecting = true;
                scan.header_found = true;
            } else if (!collecting && !scan.header_found) {
                other_layout.offer(t);
            }
        }
    }
    return finished();
}

// The checks run in order and the first that fails gives the text; an empty return means the grid
// can be read.
QString qualifications_grid_fault(const QualificationsScan& scan) {
    const auto n = [](qint64 number) { return isolate(QString::number(number)); };
    // No qualification: the no-data cell before any grid.
    if (scan.no_data && !scan.header_found) return QString();
    if (!scan.header_found) {
        if (const QString misplaced = misplaced_column(scan.header_cell, qualifications_columns());
            !misplaced.isEmpty())
            return QStringLiteral("اعمدة جدول المؤهلات المعروفة بغير ترتيبها: ") + misplaced;
        const QString others =
            listed_other_columns(scan.header_cell, qualifications_columns(), true);
        if (!others.isEmpty()) {
            return QStringLiteral("في جدول المؤهلات اعمدة غير معروفة بين الاعمدة المعروفة: ") +
                   others;
        }
        return QStringLiteral("لا جدول للمؤهلات في الصفحة ولا عبارة ") +
               isolate(qualifications_no_data());
    }
    const QString header = qualifications_header();
    // The header cell only starts with the known header, so any difference is columns appended
    // after it, and the appended part is what gets shown.
    if (scan.header_cell != header) {
        return QStringLiteral("في جدول المؤهلات اعمدة بعد الاعمدة المعروفة: ") +
               isolate(scan.header_cell.mid(header.size()));
    }
    if (!scan.met_footer) return QStringLiteral("لم ينته جدول المؤهلات بسطر عدد السجلات");
    const auto count = record_count(scan.footer_cell, qualifications_footer());
    if (!count) {
        return QStringLiteral("لم يذكر سطر آخر جدول المؤهلات عدد السجلات: ") +
               isolate(scan.footer_cell.trimmed());
    }
    // Example: a footer naming 3 records expects 3 × kQualificationCells collected cells. One cell
    // more or fewer is reported with all four numbers.
    const qint64 expected = qint64(*count) * kQualificationCells;
    if (scan.cells.size() != expected) {
        return QStringLiteral("عدد المؤهلات في الجدول %1، وقرئ منه %2 خانة بدل %3 (%4 لكل مؤهل)")
            .arg(n(*count), n(scan.cells.size()), n(expected), n(kQualificationCells));
    }
    return QString();
}

// Keys are "[1]" to "[n]" in visiting order, plus "[dos]" with the expected header when one was
// found, all in section "mac". Nothing is written when there is nothing to record.
void write_qualifications_trace(const QString& file, const QStringList& visited_cells,
                                bool header_found) {
    QVector<IniEntry> entries;
    for (int i = 0; i < visited_cells.size(); ++i)
        entries.append({QStringLiteral("[%1]").arg(i + 1), visited_cells[i]});
    if (header_found) entries.append({QStringLiteral("[dos]"), qualifications_header()});
    if (entries.isEmpty()) return;
    const QString section = QStringLiteral("mac");
    if (write_ini_keys(file, section, entries)) return;
    // A cell the file's code page cannot hold: every other key still goes in.
    for (const IniEntry& e : entries) write_ini_key(file, section, e.key, e.value);
}

// Each group of kQualificationCells cells becomes one row of its first kQualificationStored cells.
// value() pads a short trailing group with empty texts instead of reading past the end.
QVector<QStringList> qualification_rows(const QStringList& cells) {
    QVector<QStringList> rows;
    for (int g = 0; g < cells.size(); g += kQualificationCells) {
        QStringList row;
        for (int i = 0; i < kQualificationStored; ++i) row.append(cells.value(g + i));
        rows.append(row);
    }
    return rows;
}

namespace {

std::optional<double> key_number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

// The result is empty, not a failure, for an unset sentinel, a key that is no number, or no
// matching row. Only a query error fails.
Result<std::optional<SalaryFigures>> lookup_salary_scale(Database& db, const QString& sefah,
                                                         const QString& martaba,
                                                         const QString& daragah) {
    if (sefah == salary_key_unset() || martaba == salary_key_unset() ||
        daragah == salary_grade_unset())
        return std::optional<SalaryFigures>();
    const auto s = key_number(sefah), m = key_number(martaba), d = key_number(daragah);
    if (!s || !m || !d) return std::optional<SalaryFigures>();
    // The keys are bound as numbers, so " 3" and "3.0" both match a stored 3. When several rows
    // match, the one with the lowest rowid wins.
    auto rows = db.query(QStringLiteral("SELECT rateb, nagel, magm1, tgaod, safi FROM SOLLAM "
                                        "WHERE sefah = ? AND martaba = ? AND daragah = ? "
                                        "ORDER BY rowid LIMIT 1"),
                         {*s, *m, *d});
    if (!rows) return rows.status();
    if (rows->isEmpty()) return std::optional<SalaryFigures>();
    const QVariantList& r = rows->first();
    return std::optional<SalaryFigures>(SalaryFigures{r[0], r[1], r[2], r[3], r[4]});
}

}  // namespace tawlex

#include "names_grid.h"

#include "platform/collation.h"
#include "platform/database.h"

namespace tawlex {

QString student_grid_titles() {
    return QStringLiteral(
        "اسم المستخدمالاسم الرباعي الاسم بالإنجليزيةرقم السجل "
        "المدنيالنظام الدراسيالصف"
        "القسمالفصلحالة القيدالتدقيق");
}

QString teacher_grid_titles() {
    return QStringLiteral("اسم المستخدمالاسم الرباعي الجوالحالة التوظيف");
}

QString grid_footer() { return QStringLiteral("عدد السجلات"); }

namespace {

// Leading and trailing blanks (spaces only, as the portal's texts are
// compared).
QString trim_blanks(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && text.at(start) == u' ') ++start;
    while (end > start && text.at(end - 1) == u' ') --end;
    return text.mid(start, end - start);
}

// A cell holding one blank: the grid's empty value. The browser reads the
// non-breaking space of an empty grid cell as it stands, not as a blank.
bool is_blank_cell(const QString& text) {
    return text == QStringLiteral(" ") || text == QString(QChar(0x00A0));
}

QString without_line_breaks(QString text) {
    // The browser ends lines with a bare line feed where the titles cell is
    // broken.
    text.remove(QStringLiteral("\r\n"));
    text.remove(QLatin1Char('\n'));
    return text;
}

}  // namespace

NamesScan scan_names_grid(const PageScan& page, const QString& titles) {
    NamesScan scan;
    const QString footer = grid_footer();
    for (const ScannedTable& table : page.tables) {
        bool collecting = false;
        for (const QString& x : table.cells) {
            if (x.isEmpty()) {
                if (collecting) scan.cells.append(QString());
                continue;
            }
            if (trim_blanks(x.left(footer.size())) == footer) {
                scan.met_footer = true;
                return scan;
            }
            if (collecting) scan.cells.append(is_blank_cell(x) ? QString() : x);
            const QString y = collecting ? x : without_line_breaks(trim_blanks(x));
            if (!titles.isEmpty() && y.startsWith(titles)) {
                collecting = true;
                ++scan.titles_matched;
            }
        }
    }
    return scan;
}

QString grid_cell(const QStringList& cells, int index) {
    return index >= 0 && index < cells.size() ? cells.at(index) : QString();
}

QString trimmed_school(const QString& school) { return trim_blanks(school); }

namespace {

// Writes one row over the stored row whose `key_column` is `key` (any school),
// or adds it; `fill` sets the values.
template <class Fill>
Status upsert(const std::shared_ptr<Database>& db, const QString& table, const QString& key_column,
              const QString& key, Fill fill) {
    auto set = RecordSet::open(db, TableQuery(table).where(key_column, key));
    if (!set) return set.status();
    if (!set->empty()) {
        set->move_first();
        set->edit();
    } else {
        set->add_new();
    }
    fill(*set);
    return set->update();
}

Status delete_school_rows(Database& db, const QString& table, const QString& school) {
    return db.exec(QStringLiteral("DELETE FROM %1 WHERE trim(school) = ?")
                       .arg(Database::quote_identifier(table)),
                   {trimmed_school(school)});
}

// Empty cells keep their places in a row; a group made only of them (the empty
// cells of a row under the grid) is no student or teacher.
bool all_empty(const QStringList& cells, int k, int count) {
    for (int i = 0; i < count; ++i)
        if (!grid_cell(cells, k + i).isEmpty()) return false;
    return true;
}

}  // namespace

Result<int> write_students(const std::shared_ptr<Database>& db, const QStringList& cells,
                           const QString& school, const QString& stage_letter) {
    Transaction transaction(*db);
    if (!transaction.begin_status()) return transaction.begin_status();
    if (Status s = delete_school_rows(*db, QStringLiteral("student"), school); !s) return s;
    int counter = 1000;
    int rows = 0;
    for (int k = 0; k < cells.size(); k += kStudentRowCells) {
        if (all_empty(cells, k, kStudentRowCells)) continue;
        ++counter;
        const auto cell = [&](int i) { return grid_cell(cells, k + i); };
        Status s = upsert(db, QStringLiteral("student"), QStringLiteral("number"), cell(3),
                          [&](RecordSet& row) {
                              row.set(0, cell(1));  // arbic_name
                              row.set(1, cell(2));  // english_name
                              row.set(2, cell(3));  // number
                              row.set(3, stage_letter + QLatin1Char(' ') + cell(4));  // nzam
                              row.set(4, cell(5));                                    // safe
                              row.set(5, cell(6));                                    // qesm
                              row.set(6, cell(7));                                    // fasel
                              row.set(7, cell(8));  // enrol_status
                              row.set(QStringLiteral("nm"), counter);
                              row.set(QStringLiteral("school"), trimmed_school(school));
                          });
        if (!s) return s;
        ++rows;
    }
    if (Status s = transaction.commit(); !s) return s;
    return rows;
}

Result<int> write_teachers(const std::shared_ptr<Database>& db, const QStringList& cells,
                           const QString& school) {
    Transaction transaction(*db);
    if (!transaction.begin_status()) return transaction.begin_status();
    if (Status s = delete_school_rows(*db, QStringLiteral("tech"), school); !s) return s;
    int rows = 0;
    for (int k = 0; k < cells.size(); k += kTeacherRowCells) {
        if (all_empty(cells, k, kTeacherRowCells)) continue;
        Status s = upsert(db, QStringLiteral("tech"), QStringLiteral("sn"), grid_cell(cells, k),
                          [&](RecordSet& row) {
                              for (int i = 0; i < kTeacherRowCells; ++i)
                                  row.set(i, grid_cell(cells, k + i));
                              row.set(QStringLiteral("school"), trimmed_school(school));
                          });
        if (!s) return s;
        ++rows;
    }
    if (Status s = transaction.commit(); !s) return s;
    return rows;
}

Status remove_all_rows(Database& db, const QString& table) {
    return db.exec(QStringLiteral("DELETE FROM %1").arg(Database::quote_identifier(table)));
}

Result<QStringList> school_names(const std::shared_ptr<Database>& db, const QString& table,
                                 const QString& name_column, const QString& school) {
    auto set = RecordSet::open(
        db, TableQuery(table).where_trimmed(QStringLiteral("school"), trimmed_school(school)));
    if (!set) return set.status();
    QStringList names;
    for (set->move_first(); !set->eof(); set->move_next()) names.append(set->text(name_column));
    sort_arabic(names);
    return names;
}

}  // namespace tawlex

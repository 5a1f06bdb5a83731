#pragma once
// The teacher detail import without its progress display: the identity number
// read from the user information page, the edit and additional information
// pages read into the staging boxes, and the info and moh rows written.
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

#include "platform/browser/page_scripts.h"
#include "platform/result.h"

namespace tawlex {

class Database;
class WebBrowser;

inline constexpr int kTeacherBoxes = 28;

// The staging boxes Text66(0..27): box k goes to column k + 1 of info; and the
// keys of the salary scale taken from the additional information page.
struct TeacherStaging {
    std::array<QString, kTeacherBoxes> Text66;
    QString sefah;
    QString martaba;
    QString daragah;
    void clear() { *this = TeacherStaging(); }
};

// The teacher's own row of tech.
struct TeacherRow {
    QString sn;
    QString name;
    QString teaching_field;  // مجال التدريس
    QString specialty;       // التخصص
};

// The cell after the first ":" cell that follows a "رقم الهوية" cell; the last
// such pattern of the page stands. nullopt when the page has none.
std::optional<QString> scan_label_value(const PageScan& page);

// A Hijri input's dd/mm/yyyy as yyyy/mm/dd, cut by position; empty stays empty.
QString ymd_from_input(const QString& dmy);

// Fills boxes 1, 24 and 25 from the tech row.
void stage_tech_values(const TeacherRow& teacher, TeacherStaging& staging);
// The edit page (boxes 26, 19 or 27, 18, 20, 21, 22, 23, 24) and the
// additional information page (boxes 2 to 17 and the salary keys).
Status read_teacher_edit_page(WebBrowser& browser, TeacherStaging& staging);
Status read_teacher_additional_page(WebBrowser& browser, TeacherStaging& staging);

// Replaces the teacher's info and moh rows in one transaction: one moh row per
// qualification, then the info row with the salary scale's figures when it has
// them. The old rows stay when the new ones cannot be written.
Status replace_teacher_rows(Database& db, const QString& sn, const TeacherStaging& staging,
                            const QStringList& qualification_cells);

// The first teacher with this name, of any school.
Result<std::optional<TeacherRow>> find_teacher_by_name(Database& db, const QString& name);
// The teachers of the school (compared as given), in the database's order.
Result<QVector<TeacherRow>> school_teachers(Database& db, const QString& school);
// Those of them without a moh row.
Result<QVector<TeacherRow>> teachers_without_qualifications(Database& db, const QString& school);

}  // namespace tawlex

#pragma once
// The skills database dox/mharah.mdb behind the evaluation sheet: grades, the
// subjects of each grade and their skills, and the table `max` that the report
// dox/123.rpt prints. The program only reads it, apart from `max`.
#include <QString>
#include <QVector>
#include <functional>
#include <map>
#include <optional>

#include "platform/database.h"
#include "platform/report/report_control.h"
#include "platform/result.h"

namespace tawlex::evaluation {

QString mharah_path();  // dox/mharah.mdb in the data folder
QString report_path();  // dox/123.rpt in the data folder

// Creates mharah.mdb with its tables and a few sample grades, subjects and
// skills when the file is missing, so a new installation has something to print.
// An existing file is never touched.
Status ensure_mharah_database();

// Opens the existing file; a missing file is a failure naming it.
Result<std::shared_ptr<Database>> open_mharah();

// Grade number -> name, from st_sofoof: the trimmed name, empty for a grade with
// no classes (fsolcount 0). Only the numbers 1 to 50 are kept.
using GradeNames = std::map<int, QString>;
inline constexpr int kMaxGradeNumber = 50;
Result<GradeNames> read_grade_names(Database& db);

// The names offered in the grade list: the non-empty ones in number order.
QStringList offered_grades(const GradeNames& names);

// The number of the grade whose name equals the trimmed text; when several
// grades share the name, the highest number. nullopt when none matches.
std::optional<int> grade_number(const GradeNames& names, const QString& text);

struct Subject {
    qint64 number = 0;
    QString name;
};
// The subjects of a grade in table order (mw_mawaddata, by column position).
Result<QVector<Subject>> read_subjects(Database& db, int grade_no);

// Rebuilds `max` with the skills of one subject of one grade, in table order:
// grade text, subject text, mhname, mhmust, mhnum (mhtype_name stays empty).
// One transaction: on failure the previous rows stay. Returns the row count.
Result<int> fill_report_input(Database& db, int grade_no, qint64 subject_no,
                              const QString& grade_text, const QString& subject_text);

// One printing of the evaluation sheet (dox/123.rpt).
struct SheetPrint {
    int grade_no = 0;
    std::optional<qint64> subject_no;  // none: the grade lists no subject
    QString grade_text;
    QString subject_text;
    bool to_printer = false;
};
// Fills `max` with the subject's skills and, after a short pause, runs the sheet
// maximised. A missing report file or subject, or a skills database that cannot
// be read or written, runs nothing; the error is the user's message.
Status print_sheet(report::ReportControl& control, const SheetPrint& sheet);

// The numeric value at the start of a stored value: numbers as they are, texts
// by their leading digits (with a sign), anything else 0.
qint64 numeric_value(const QVariant& value);

// Waits until ms milliseconds have passed on a monotonic clock, calling pump
// (which keeps the windows responsive) in between. A clock that goes back
// ends the wait rather than stretching it.
void wait_elapsed(qint64 ms, const std::function<qint64()>& now_ms,
                  const std::function<void()>& pump);
// The same with the steady clock, processing window events.
void wait_elapsed(qint64 ms);

}  // namespace tawlex::evaluation

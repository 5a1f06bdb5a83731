#pragma once
// The data side of the phones and residence follow-up window: the grade and class
// lists, the list filter with its residence-expiry test, the record of one student
// and the save of a student's phone row. Every value is bound; nothing here shows
// a window.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

#include "hijri/date_text.h"
#include "platform/database.h"
#include "platform/result.h"

namespace tawlex::followup {

// The grade box entry that lists the whole school, and the class box entry that
// lists every class of the grade.
inline const QString kWholeSchool = QStringLiteral("كل المدرسة");
inline const QString kAllClasses = QStringLiteral("كل الفصول");
// The nationality that marks a Saudi student.
inline const QString kSaudi = QStringLiteral("السعودية");

// The number that orders Hijri dates kept as day, month and year texts: year, month
// and day joined (day and month of one character get a leading "0", an empty one
// becomes "0"), read by its leading digits with blanks passed over. Day "5", month
// "3", year "1434" give 14340305; an empty date gives 0.
double date_key(const QString& day, const QString& month, const QString& year);
inline double date_key(const hijri::DateTriple& t) { return date_key(t.day, t.month, t.year); }

// The distinct grades of the school (trimmed), in Arabic order.
Result<QStringList> school_grades(const std::shared_ptr<Database>& db, const QString& school);
// The distinct classes of a grade of the school, in the order the database gives them.
Result<QStringList> grade_classes(const std::shared_ptr<Database>& db, const QString& school,
                                  const QString& grade);

// What the filter controls hold.
struct FilterChoice {
    QString school;               // the current school; trimmed here
    QString grade;                // grade box text, or kWholeSchool
    QString fasel;                // class box text, or kAllClasses (ignored for the whole school)
    bool non_saudi_only = false;  // "غير سعوديين فقط"
    bool compare = false;         // "تاريخ مقارنة انتهاء الاقامات"
    hijri::DateTriple comparison;
};

// The student rows of a filter run and the order it read them in, as SQL over
// student (named s); every value bound.
struct ScopeQuery {
    QString where;
    QVariantList params;
    QString order_by;
};

struct FilterResult {
    QStringList list1;  // names that pass, in Arabic order
    QStringList list2;  // the same names in print order (by class where a choice of classes)
    // The query the record display re-runs to find a name's student.
    ScopeQuery last_query;
};

// True when the print order differs from the table order: every class of a grade, or the
// whole school.
bool class_order_possible(const FilterChoice& choice);

// The list filter. The expiry test applies while both boxes are checked: a name passes
// when its phone row's expiry date (none counts as 0) lies before the comparison date.
Result<FilterResult> run_list_filter(const std::shared_ptr<Database>& db,
                                     const FilterChoice& choice);

// The student of a listed name: the last row of the query with that name.
struct StudentRef {
    QString number;
    QString safe;
    QString fasel;
};
Result<std::optional<StudentRef>> find_student(const std::shared_ptr<Database>& db,
                                               const ScopeQuery& query, const QString& name);
// The same for every name of the query at once (a long list reads the table once).
Result<QHash<QString, StudentRef>> students_by_name(const std::shared_ptr<Database>& db,
                                                    const ScopeQuery& query);

// The record boxes 0 to 10 hold phone columns 1 to 11.
inline constexpr int kStoredBoxes = 11;
using RecordBoxes = std::array<QString, kStoredBoxes>;

struct PhoneRecord {
    bool found = false;
    QString ginseah;
    RecordBoxes boxes;
};
// The first phone row of the number; an empty record when there is none.
Result<PhoneRecord> read_phone(const std::shared_ptr<Database>& db, const QString& number);
// Writes boxes 0 to 10 into phone columns 1 to 11 (an empty box as null) and marks the row
// edited; adds the row when the student has none.
Status save_phone(const std::shared_ptr<Database>& db, const QString& number,
                  const RecordBoxes& boxes);

// Gregorian day, month and year boxes to the Hijri day, month and year of the arithmetic
// calendar (day and month in two digits), with the converter's own text year/month/day;
// nullopt when the boxes do not form a valid Gregorian date.
struct ArithmeticHijri {
    QString text;
    hijri::DateTriple triple;
};
std::optional<ArithmeticHijri> gregorian_boxes_to_hijri(const QString& day, const QString& month,
                                                        const QString& year);

}  // namespace tawlex::followup

#pragma once
// The school's grades, classes and name lists, for every window that offers
// them: grades, classes and students from the student table of tevos.mdb, the
// teachers from tech in tevos2.mdb. The school is compared trimmed on both
// sides, so rows an older version stored with blanks around it are found;
// values are trimmed and bound. A database file that is not there (yet) reads as no
// rows; a read that fails (a missing table, a damaged or busy file) is a failure whose
// message names the database, never an empty list.
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/database.h"

namespace tawlex {

namespace rosters {

// The students a list covers: the school's, one grade's or one class of a grade.
struct StudentScope {
    QString school;
    std::optional<QString> grade;  // none: every grade
    std::optional<QString> fasel;  // none: every class of the grade
    bool order_by_nm = false;      // false: the order the rows were stored in

    // The student rows of the scope, for record sets.
    TableQuery table_query() const;
};

// How a list comes back: in Arabic order or in the order the table gives; a null
// value left out or listed as an empty text.
enum class Order { Arabic, Stored };
enum class Nulls { Skip, AsEmpty };
struct Listing {
    Order order = Order::Arabic;
    Nulls nulls = Nulls::Skip;
};

// Distinct grades (safe) of the school, spelled as stored.
Result<QStringList> grades_of_school(const QString& school, Listing how = {});
// Distinct classes (fasel) of a grade of the school.
Result<QStringList> classes_of_grade(const QString& school, const QString& grade, Listing how = {});
// Student names (arbic_name) of the scope.
Result<QStringList> student_names(const StudentScope& scope, Listing how = {});
// Teacher names (name of tech) of the school.
Result<QStringList> teacher_names(const QString& school, Listing how = {});
// The keys (sn) of the school's teachers listed under this name, in the table's order.
Result<QStringList> teacher_keys(const QString& school, const QString& name);
// The school name of the header row (the first row of تنسيق) as stored; empty when
// there is none.
Result<QString> header_school_name();

}  // namespace rosters

// The class query of the list windows and the working table: the current school's
// students of one grade and class, ordered by nm or in the table's stored order.
struct ClassQuery {
    QString school;
    QString grade;
    QString fasel;
    bool order_by_nm = true;

    rosters::StudentScope scope() const { return {school, grade, fasel, order_by_nm}; }
    TableQuery table_query() const { return scope().table_query(); }
};

}  // namespace tawlex

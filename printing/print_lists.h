#pragma once
// The grade, class and name lists of the print area, read from the student and
// teacher tables of the current school. Values are trimmed and bound; a missing
// database or table reads as no rows. Every list comes back in Arabic order.
#include <QString>
#include <QStringList>

namespace tawlex::printing {

// Distinct classes (fasel) of a grade of the school.
QStringList classes_of_grade(const QString& school, const QString& grade);
// Distinct grades (safe) of the school, spelled as stored.
QStringList grades_of_school(const QString& school);
// Student names (arbic_name) of one class of a grade of the school.
QStringList student_names(const QString& school, const QString& grade, const QString& fasel);
// Teacher names (name of tech) of the school.
QStringList teacher_names(const QString& school);

}  // namespace tawlex::printing

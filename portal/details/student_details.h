#pragma once
// The student detail import without its progress display: reading the
// student's edit page on the portal into the staging boxes, and the student
// and phone rows it reads and writes.
#include <QString>
#include <QVariant>
#include <QVector>
#include <array>
#include <memory>
#include <optional>

#include "platform/result.h"

namespace tawlex {

class Database;
class WebBrowser;

// The nationality text that marks a Saudi.
QString saudi_nationality();

// A box's text as a column value: an empty box leaves the column null.
QVariant text_or_null(const QString& text);

// Whether a drop-down's chosen option is its placeholder, which marks no choice:
// an option without a value, or with the portal's value for none (-99), or the
// "-- اختر --" entry.
bool is_no_choice_option(const QString& value, const QString& text);

// The shown text of the drop-down's chosen option (the option whose value is the
// drop-down's value); nullopt when no option has that value or the option is the
// placeholder: no choice is no text to store.
Result<std::optional<QString>> read_chosen_option_text(WebBrowser& browser, const QString& name);

// The staging boxes Text22(0..11).
struct StudentStaging {
    enum Box {
        Nationality = 0,
        ResidenceDay = 1,
        ResidenceMonth = 2,
        ResidenceYear = 3,
        BirthDay = 4,
        BirthMonth = 5,
        BirthYear = 6,
        Telephone1 = 7,
        Telephone2 = 8,
        Mobile = 9,
    };
    std::array<QString, 12> Text22;
    QString& operator[](Box box) { return Text22[std::size_t(box)]; }
    const QString& operator[](Box box) const { return Text22[std::size_t(box)]; }
};

// Fields of the student's edit page (names with "$", element ids with "_").
namespace student_fields {
QString nationality();
QString residence_hijri();
QString residence_gregorian();
QString birth_hijri();
QString telephone1();
QString telephone2();
QString mobile();
QString save_button();
}  // namespace student_fields

// Reads the edit page now in the browser into the boxes, which start empty for
// every student: a nationality drop-down whose value matches no option, or that
// stands on its placeholder, leaves box 0 empty.
Status read_student_edit_page(WebBrowser& browser, StudentStaging& staging);

// Replaces the student's phone rows by one row from the boxes, in one
// transaction: the old rows stay when the new one cannot be written. Empty
// boxes leave their columns null, and a date only goes in whole.
Status replace_phone_row(Database& db, const QString& number, const StudentStaging& staging);

struct StudentRow {
    QString arbic_name;
    QString number;
};

// The first student with this name, of any school.
Result<std::optional<StudentRow>> find_student_by_name(Database& db, const QString& name);
// The students of the school (compared as given), in the database's order.
Result<QVector<StudentRow>> school_students(Database& db, const QString& school);
// Those of them without a phone row.
Result<QVector<StudentRow>> students_without_phone(Database& db, const QString& school);

}  // namespace tawlex

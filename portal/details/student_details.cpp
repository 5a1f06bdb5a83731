/*
 * Reads a student's edit page on the portal into the StudentStaging boxes, writes those boxes as
 * the student's phone row, and lists student rows. read_student_edit_page resets the staging, then
 * reads the nationality and, depending on it, the residence date; it then reads the birth date and
 * the phone numbers. Drop-downs go through read_chosen_option_text, which uses is_no_choice_option
 * to turn a placeholder into no text. replace_phone_row then turns the filled boxes into a single
 * phone row, and the three lookups share student_rows to map the result columns.
 */
#include "student_details.h"

#include "platform/browser/web_browser.h"
#include "platform/database.h"

namespace tawlex {

QString saudi_nationality() { return QStringLiteral("السعودية"); }

namespace student_fields {
namespace {
// kUc is the prefix of the controls' names ("$"-separated) and kUcId that of their element ids
// ("_"-separated); each field appends its control's suffix to one of them.
const QString kUc = QStringLiteral(
    "ctl00$PlaceHolderMain$TabContainerMain$tabUserAuthentication$oUserAuthenticationUC$");
const QString kUcId = QStringLiteral(
    "ctl00_PlaceHolderMain_TabContainerMain_tabUserAuthentication_oUserAuthenticationUC_");
}  // namespace
QString nationality() { return kUc + QStringLiteral("ddlNationality"); }
// The two Hijri inputs are built on the id prefix; the other fields use the name prefix, except
// the save button, which is a fixed id.
QString residence_hijri() { return kUcId + QStringLiteral("clrResidenceDate_inputHijriDate"); }
QString residence_gregorian() { return kUc + QStringLiteral("clrResidenceDate"); }
QString birth_hijri() { return kUcId + QStringLiteral("clrBirthDate_inputHijriDate"); }
QString telephone1() { return kUc + QStringLiteral("oAddressUC$tbTelephoneNo1"); }
QString telephone2() { return kUc + QStringLiteral("oAddressUC$tbTelephoneNo2"); }
QString mobile() { return kUc + QStringLiteral("oAddressUC$tbAdmissionMobileNo"); }
QString save_button() { return QStringLiteral("ctl00_PlaceHolderMain_ibtnSave"); }
}  // namespace student_fields

Status read_student_edit_page(WebBrowser& browser, StudentStaging& staging) {
    using B = StudentStaging;
    // Every student starts from empty boxes: a drop-down whose value matches no option
    // must not hand on the previous student's nationality (and its residence decision).
    staging = StudentStaging();
    auto nationality = read_chosen_option_text(browser, student_fields::nationality());
    if (!nationality) return nationality.status();
    if (nationality->has_value()) staging[B::Nationality] = **nationality;

    // An empty box 0, left by an unmatched or placeholder drop-down, is not the Saudi text, so
    // such a student also has the residence date read.
    if (staging[B::Nationality] != saudi_nationality()) {
        auto residence = browser.read_hijri_input(student_fields::residence_hijri());
        if (!residence) return residence.status();
        staging[B::ResidenceDay] = residence->day;
        staging[B::ResidenceMonth] = residence->month;
        staging[B::ResidenceYear] = residence->year;
    } else {
        staging[B::ResidenceDay].clear();
        staging[B::ResidenceMonth].clear();
        staging[B::ResidenceYear].clear();
    }

    // A failed read returns at once, and the boxes filled before it keep what was read.
    auto birth = browser.read_hijri_input(student_fields::birth_hijri());
    if (!birth) return birth.status();
    staging[B::BirthDay] = birth->day;
    staging[B::BirthMonth] = birth->month;
    staging[B::BirthYear] = birth->year;

    auto telephone1 = browser.field_value(student_fields::telephone1());
    if (!telephone1) return telephone1.status();
    staging[B::Telephone1] = *telephone1;
    auto telephone2 = browser.field_value(student_fields::telephone2());
    if (!telephone2) return telephone2.status();
    staging[B::Telephone2] = *telephone2;

    auto mobile = browser.field_value(student_fields::mobile());
    if (!mobile) return mobile.status();
    // A non-empty mobile number gets a leading "0", so "512345678" is stored as "0512345678". An
    // empty field stays empty, and text_or_null later writes it as null.
    staging[B::Mobile] = mobile->isEmpty() ? QString() : QStringLiteral("0") + *mobile;
    return Status();
}

QVariant text_or_null(const QString& text) { return text.isEmpty() ? QVariant() : text; }

// Any one of the three tests is enough. For example, value "-99" marks no choice whatever its
// text, and the text is trimmed first, so " -- اختر -- " also counts.
bool is_no_choice_option(const QString& value, const QString& text) {
    return value.isEmpty() || value == QLatin1String("-99") ||
           text.trimmed() == QStringLiteral("-- اختر --");
}

// A failed read, or nullopt because no option has the drop-down's value, is passed on as is. The
// value is read only when the chosen option has text.
Result<std::optional<QString>> read_chosen_option_text(WebBrowser& browser, const QString& name) {
    auto text = browser.read_selected_option_text(name);
    if (!text || !text->has_value()) return text;
    auto value = browser.field_value(name);
    if (!value) return value.status();
    if (is_no_choice_option(*value, **text)) return std::optional<QString>();
    return text;
}

Status replace_phone_row(Database& db, const QString& number, const StudentStaging& staging) {
    using B = StudentStaging;
    // A date's three columns stay null unless all three of its boxes are non-empty. For example, a
    // day and a month with an empty year leave fd, fm and fy all null.
    QVariant fd, fm, fy, sd, sm, sy;
    if (!staging[B::ResidenceDay].isEmpty() && !staging[B::ResidenceMonth].isEmpty() &&
        !staging[B::ResidenceYear].isEmpty()) {
        fd = staging[B::ResidenceDay];
        fm = staging[B::ResidenceMonth];
        fy = staging[B::ResidenceYear];
    }
    if (!staging[B::BirthDay].isEmpty() && !staging[B::BirthMonth].isEmpty() &&
        !staging[B::BirthYear].isEmpty()) {
        sd = staging[B::BirthDay];
        sm = staging[B::BirthMonth];
        sy = staging[B::BirthYear];
    }
    Transaction tx(db);
    if (Status s = tx.begin_status(); !s) return s;
    // Every phone row with this number is deleted, so earlier duplicates leave a single new row.
    // Any failure returns before the commit.
    if (Status s = db.exec(QStringLiteral("DELETE FROM phone WHERE number = ?"), {number}); !s)
        return s;
    if (Status s = db.exec(
            QStringLiteral("INSERT INTO phone (number, ginseah, fd, fm, fy, sd, sm, sy, phone1, "
                           "phone2, gwal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, text_or_null(staging[B::Nationality]), fd, fm, fy, sd, sm, sy,
             text_or_null(staging[B::Telephone1]), text_or_null(staging[B::Telephone2]),
             text_or_null(staging[B::Mobile])});
        !s)
        return s;
    return tx.commit();
}

namespace {

// Column 0 of each result row becomes arbic_name and column 1 becomes number, so each query must
// select them in that order.
Result<QVector<StudentRow>> student_rows(Database& db, const QString& sql,
                                         const QVariantList& params) {
    auto rows = db.query(sql, params);
    if (!rows) return rows.status();
    QVector<StudentRow> out;
    for (const QVariantList& r : *rows) out.append({r[0].toString(), r[1].toString()});
    return out;
}

}  // namespace

// With duplicate names, the row returned is whichever one the database yields first.
Result<std::optional<StudentRow>> find_student_by_name(Database& db, const QString& name) {
    auto rows = student_rows(
        db, QStringLiteral("SELECT arbic_name, number FROM student WHERE arbic_name = ? LIMIT 1"),
        {name});
    if (!rows) return rows.status();
    if (rows->isEmpty()) return std::optional<StudentRow>();
    return std::optional<StudentRow>(rows->first());
}

// Only the stored school is trimmed, so a caller passing padded text finds no match.
Result<QVector<StudentRow>> school_students(Database& db, const QString& school) {
    return student_rows(
        db, QStringLiteral("SELECT arbic_name, number FROM student WHERE trim(school) = ?"),
        {school});
}

// The LEFT JOIN keeps every student of the school; p.number is null only for students with no
// phone row, so the result is exactly those students.
Result<QVector<StudentRow>> students_without_phone(Database& db, const QString& school) {
    return student_rows(db,
                        QStringLiteral("SELECT s.arbic_name, s.number FROM student s "
                                       "LEFT JOIN phone p ON p.number = s.number "
                                       "WHERE trim(s.school) = ? AND p.number IS NULL"),
                        {school});
}

}  // namespace tawlex

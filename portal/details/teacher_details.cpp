/*
 * Fills the TeacherStaging boxes from the teacher's tech row and two portal pages, then writes the
 * teacher's info and moh rows. stage_tech_values sets boxes 1, 24 and 25. read_teacher_edit_page
 * then overwrites box 24 only when the major drop-down has a choice, so when it runs afterwards
 * the tech value survives a placeholder. read_teacher_additional_page also sets sefah, martaba and
 * daragah, which replace_teacher_rows uses to look up the salary scale before writing the info
 * row. The read helpers share one rule: a read failure returns its status at once, leaving later
 * boxes untouched.
 */
#include "teacher_details.h"

#include "platform/browser/web_browser.h"
#include "platform/database.h"
#include "platform/schema.h"
#include "portal/details/qualifications.h"
#include "portal/details/student_details.h"

namespace tawlex {

namespace {

// Name prefixes ("$") and element-id prefixes ("_") for the edit page's user-authentication
// control (kUc, kUcId) and the additional-information control (kAi, kAiId).
const QString kUc = QStringLiteral(
    "ctl00$PlaceHolderMain$TabContainerMain$tabUserAuthentication$oUserAuthenticationUC$");
const QString kUcId = QStringLiteral(
    "ctl00_PlaceHolderMain_TabContainerMain_tabUserAuthentication_oUserAuthenticationUC_");
const QString kAi = QStringLiteral("ctl00$PlaceHolderMain$oTeacherAdditionalInformationUC$");
const QString kAiId = QStringLiteral("ctl00_PlaceHolderMain_oTeacherAdditionalInformationUC_");

// Box := the drop-down's option text; unchanged when no option matches or the
// drop-down stands on its placeholder.
Status read_option_text(WebBrowser& browser, const QString& name, QString& box) {
    auto text = read_chosen_option_text(browser, name);
    if (!text) return text.status();
    if (text->has_value()) box = **text;
    return Status();
}

// Unlike read_option_text, this always overwrites the box, including with an empty value.
Status read_value(WebBrowser& browser, const QString& name, QString& box) {
    auto value = browser.field_value(name);
    if (!value) return value.status();
    box = *value;
    return Status();
}

// The field's dd/mm/yyyy text is stored reordered as yyyy/mm/dd.
Status read_date(WebBrowser& browser, const QString& id, QString& box) {
    auto value = browser.field_value(id);
    if (!value) return value.status();
    box = ymd_from_input(*value);
    return Status();
}

// On a successful read the box gets one of the two given texts, so it is never left empty.
Status read_radio(WebBrowser& browser, const QString& name, const QString& checked_text,
                  const QString& unchecked_text, QString& box) {
    auto checked = browser.first_radio_checked(name);
    if (!checked) return checked.status();
    box = *checked ? checked_text : unchecked_text;
    return Status();
}

}  // namespace

// The three steps run in order for each cell, and the flags carry across table boundaries. For
// cells "رقم الهوية", "x", ":", "123" the colon arms the next cell, so the value is "123". A later
// match overwrites an earlier one, and a ":" in the page's last cell yields nothing.
std::optional<QString> scan_label_value(const PageScan& page) {
    std::optional<QString> value;
    bool label = false, colon = false;
    for (const ScannedTable& table : page.tables) {
        for (const QString& t : table.cells) {
            if (colon) {
                value = t;
                label = colon = false;
            }
            if (t == QStringLiteral("رقم الهوية")) label = true;
            if (t == QStringLiteral(":") && label) colon = true;
        }
    }
    return value;
}

// Assumes two-digit day and month. For example, "05/03/1440" is cut at 6–9, 3–4 and 0–1 into
// "1440/03/05".
QString ymd_from_input(const QString& dmy) {
    if (dmy.isEmpty()) return QString();
    return dmy.mid(6, 4) + QLatin1Char('/') + dmy.mid(3, 2) + QLatin1Char('/') + dmy.mid(0, 2);
}

// Box k feeds info column k + 1, so these boxes become columns 2, 25 and 26.
void stage_tech_values(const TeacherRow& teacher, TeacherStaging& staging) {
    staging.Text66[1] = teacher.name;
    staging.Text66[24] = teacher.teaching_field;
    staging.Text66[25] = teacher.specialty;
}

Status read_teacher_edit_page(WebBrowser& browser, TeacherStaging& staging) {
    auto& box = staging.Text66;
    if (Status s = read_option_text(browser, kUc + QStringLiteral("ddlNationality"), box[26]); !s)
        return s;
    // An empty box 26 is not the Saudi text and takes the residence branch. Only one of boxes 19
    // and 27 is written per read; the other keeps whatever it held.
    if (box[26] == saudi_nationality()) {
        if (Status s = read_date(
                browser, kUcId + QStringLiteral("clrIdentificationDate_inputHijriDate"), box[19]);
            !s)
            return s;
    } else {
        if (Status s = read_date(browser, kUcId + QStringLiteral("clrResidenceDate_inputHijriDate"),
                                 box[27]);
            !s)
            return s;
    }
    if (Status s =
            read_date(browser, kUcId + QStringLiteral("clrBirthDate_inputHijriDate"), box[18]);
        !s)
        return s;
    // Prefixed with "0" when non-empty, as for students; empty stays empty.
    QString mobile;
    if (Status s =
            read_value(browser, kUc + QStringLiteral("oAddressUC$tbAdmissionMobileNo"), mobile);
        !s)
        return s;
    box[20] = mobile.isEmpty() ? QString() : QStringLiteral("0") + mobile;
    if (Status s = read_value(browser, kUc + QStringLiteral("oAddressUC$tbTelephoneNo1"), box[21]);
        !s)
        return s;
    if (Status s = read_value(browser, kUc + QStringLiteral("oAddressUC$tbTelephoneNo2"), box[22]);
        !s)
        return s;
    if (Status s = read_value(browser, kUc + QStringLiteral("oAddressUC$tbEmailAddress"), box[23]);
        !s)
        return s;
    // Box 24 also holds the tech specialty field value from stage_tech_values; a placeholder here
    // leaves that value in place.
    return read_option_text(
        browser,
        QStringLiteral("ctl00$PlaceHolderMain$TabContainerMain$tabUserProfile$ddlTeacherMajor"),
        box[24]);
}

Status read_teacher_additional_page(WebBrowser& browser, TeacherStaging& staging) {
    auto& box = staging.Text66;
    const QString yes = QStringLiteral("نعم"), no = QStringLiteral("لا");
    if (Status s = read_value(browser, kAi + QStringLiteral("tbTeacherProfileYear"), box[2]); !s)
        return s;
    if (Status s = read_value(browser, kAi + QStringLiteral("tbExperienceYears"), box[3]); !s)
        return s;
    if (Status s = read_value(browser, kAi + QStringLiteral("tbEmploymentNumber"), box[4]); !s)
        return s;
    if (Status s = read_option_text(browser, kAi + QStringLiteral("ddlEmployeeLevelMark"), box[5]);
        !s)
        return s;
    // daragah is the grade's shown text, while martaba and sefah below take the drop-downs' raw
    // values; the scale is looked up with these three keys.
    staging.daragah = box[5];
    if (Status s = read_option_text(browser, kAi + QStringLiteral("ddlTeacherLevel"), box[6]); !s)
        return s;
    if (Status s = read_value(browser, kAi + QStringLiteral("ddlTeacherLevel"), staging.martaba);
        !s)
        return s;
    // These four controls fill boxes 7 to 10 in this order. Each id is kAiId, then the control
    // name, then "_inputHijriDate".
    const char* dates[] = {"clrStartIngdatesInMinistry", "clrStartIngdatesInGoverment",
                           "clrStartIngdatesInRegion", "clrStartingDatesInSchool"};
    for (int i = 0; i < 4; ++i) {
        if (Status s = read_date(
                browser, kAiId + QString::fromLatin1(dates[i]) + QStringLiteral("_inputHijriDate"),
                box[std::size_t(7 + i)]);
            !s)
            return s;
    }
    if (Status s = read_option_text(browser, kAi + QStringLiteral("ddlJobTitle"), box[11]); !s)
        return s;
    if (Status s = read_option_text(browser, kAi + QStringLiteral("ddlJobType"), box[12]); !s)
        return s;
    if (Status s = read_value(browser, kAi + QStringLiteral("ddlJobType"), staging.sefah); !s)
        return s;
    if (Status s =
            read_option_text(browser, kAi + QStringLiteral("ddlTeacherProfileStatus"), box[13]);
        !s)
        return s;
    if (Status s = read_radio(browser, kAi + QStringLiteral("rblEducational"),
                              QStringLiteral("تربوي"), QStringLiteral("غير تربوي"), box[14]);
        !s)
        return s;
    if (Status s =
            read_radio(browser, kAi + QStringLiteral("rblOnSchoolExpense"), yes, no, box[15]);
        !s)
        return s;
    if (Status s = read_radio(browser, kAi + QStringLiteral("rblTeaching"), yes, no, box[16]); !s)
        return s;
    return read_radio(browser, kAi + QStringLiteral("rblNewInSchool"), yes, no, box[17]);
}

// The salary lookup runs before the transaction, so a failed lookup returns before anything is
// deleted.
Status replace_teacher_rows(Database& db, const QString& sn, const TeacherStaging& staging,
                            const QStringList& qualification_cells) {
    auto salary = lookup_salary_scale(db, staging.sefah, staging.martaba, staging.daragah);
    if (!salary) return salary.status();

    Transaction tx(db);
    if (Status s = tx.begin_status(); !s) return s;
    // The table names come only from this fixed pair, so arg() splices nothing but "info" or "moh"
    // into the statement.
    for (const char* table : {"info", "moh"}) {
        if (Status s = db.exec(
                QStringLiteral("DELETE FROM %1 WHERE sn = ?").arg(QString::fromLatin1(table)),
                {sn});
            !s)
            return s;
    }
    // Each row from qualification_rows has ten cells; with sn first they fill the eleven
    // positional marks, which relies on moh's column order.
    for (const QStringList& row : qualification_rows(qualification_cells)) {
        QVariantList values{sn};
        for (const QString& cell : row) values.append(cell);
        if (Status s = db.exec(QStringLiteral("INSERT INTO moh VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                              "?, ?)"),
                               values);
            !s)
            return s;
    }

    // Columns 0..28 by position, then the five salary columns by name.
    const QStringList columns = schema::info_columns();
    QStringList names, marks;
    QVariantList values;
    // The bound is inclusive: k = 0 gives column 0 = sn, and k = 1..28 take boxes 0..27. For
    // example, k = 28 writes box 27.
    for (int k = 0; k <= kTeacherBoxes; ++k) {
        names.append(Database::quote_identifier(columns[k]));
        values.append(k == 0 ? QVariant(sn) : text_or_null(staging.Text66[std::size_t(k - 1)]));
    }
    // Without a matching scale row, the five salary columns are left out of the insert rather than
    // set to null. With one, they take columns 29 to 33.
    if (salary->has_value()) {
        const SalaryFigures& f = **salary;
        const QVariant amounts[] = {f.rateb, f.nagel, f.magm1, f.tgaod, f.safi};
        for (int i = 0; i < 5; ++i) {
            names.append(Database::quote_identifier(columns[kTeacherBoxes + 1 + i]));
            values.append(amounts[i]);
        }
    }
    // One mark per value: 29 without salary figures, 34 with them.
    for (int i = 0; i < values.size(); ++i) marks.append(QStringLiteral("?"));
    if (Status s =
            db.exec(QStringLiteral("INSERT INTO info (%1) VALUES (%2)")
                        .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    values);
        !s)
        return s;
    return tx.commit();
}

namespace {

Result<QVector<TeacherRow>> teacher_rows(Database& db, const QString& where,
                                         const QVariantList& params) {
    // The caller's clause is appended after the alias t; the four selected columns map in order
    // onto sn, name, teaching_field and specialty.
    auto rows = db.query(
        QStringLiteral("SELECT t.sn, t.name, t.\"مجال التدريس\", t.\"التخصص\" FROM tech t ") +
            where,
        params);
    if (!rows) return rows.status();
    QVector<TeacherRow> out;
    for (const QVariantList& r : *rows)
        out.append({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()});
    return out;
}

}  // namespace

Result<std::optional<TeacherRow>> find_teacher_by_name(Database& db, const QString& name) {
    // With duplicate names, the row returned is whichever one the database yields first.
    auto rows = teacher_rows(db, QStringLiteral("WHERE t.name = ? LIMIT 1"), {name});
    if (!rows) return rows.status();
    if (rows->isEmpty()) return std::optional<TeacherRow>();
    return std::optional<TeacherRow>(rows->first());
}

Result<QVector<TeacherRow>> school_teachers(Database& db, const QString& school) {
    // As for students, only the stored school is trimmed.
    return teacher_rows(db, QStringLiteral("WHERE trim(t.school) = ?"), {school});
}

Result<QVector<TeacherRow>> teachers_without_qualifications(Database& db, const QString& school) {
    // NOT EXISTS keeps the teachers of the school that have no moh row with their sn.
    return teacher_rows(db,
                        QStringLiteral("WHERE trim(t.school) = ? AND NOT EXISTS "
                                       "(SELECT 1 FROM moh m WHERE m.sn = t.sn)"),
                        {school});
}

}  // namespace tawlex

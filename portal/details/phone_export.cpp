/*
 * Sends the phones window's marked edits to the students' edit pages on the portal.
 * marked_phone_edits reads each student that has a phone row marked Change = 1. Command17_Click
 * runs export_rows inside m_session.run and reports the outcome. export_rows opens each student's
 * edit page through a fixed chain of postbacks, fills it through fill_edit_page, saves it, and
 * clears the mark only when every value went in. The waits' loaded flag is reset before the first
 * postback and after each save, so every wait is for its own page load.
 */
#include "phone_export.h"

#include <QLineEdit>

#include "hijri/date_box.h"
#include "hijri/date_text.h"
#include "hijri/day_number.h"
#include "platform/browser/web_browser.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "portal/details/student_details.h"
#include "portal/portal_session.h"
#include "portal/portal_texts.h"
#include "portal/portal_view.h"
#include "portal/portal_waits.h"

namespace tawlex {

using namespace portal_texts;

// The EXISTS test keeps one row per student even when several of the student's phone rows are
// marked; only the first phone row by rowid supplies the values.
Result<QVector<PhoneEdit>> marked_phone_edits(Database& db) {
    auto students = db.query(
        QStringLiteral("SELECT s.arbic_name, s.number FROM student s WHERE EXISTS "
                       "(SELECT 1 FROM phone p WHERE p.number = s.number AND p.Change = 1)"));
    if (!students) return students.status();
    QVector<PhoneEdit> out;
    for (const QVariantList& s : *students) {
        PhoneEdit edit;
        edit.arbic_name = s[0].toString();
        edit.number = s[1].toString();
        // The number is trimmed for this lookup, while the EXISTS match above compares the
        // untrimmed column.
        auto phone = db.query(QStringLiteral("SELECT rowid, ginseah, fd, fm, fy, phone1, phone2, "
                                             "gwal FROM phone WHERE number = ? ORDER BY rowid "
                                             "LIMIT 1"),
                              {edit.number.trimmed()});
        if (!phone) return phone.status();
        if (phone->isEmpty()) continue;  // a number with blanks around it
        const QVariantList& p = phone->first();
        edit.phone_rowid = p[0].toLongLong();
        edit.ginseah = p[1].toString();
        edit.fd = p[2].toString();
        edit.fm = p[3].toString();
        edit.fy = p[4].toString();
        edit.phone1 = p[5].toString();
        edit.phone2 = p[6].toString();
        edit.gwal = p[7].toString();
        out.append(edit);
    }
    return out;
}

Status clear_change_mark(Database& db, qint64 phone_rowid) {
    return db.exec(QStringLiteral("UPDATE phone SET Change = 0 WHERE rowid = ?"), {phone_rowid});
}

// Example: " 0501234567 " trims to "0501234567", parses to 501234567 and comes back as
// "501234567". A text such as "05-123" or "-5" gives nullopt.
std::optional<QString> mobile_for_portal(const QString& gwal) {
    const QString text = gwal.trimmed();
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 0) return std::nullopt;
    return QString::number(value);
}

// The text is run through the same date-box conversion the forms use, so a bad date gets that
// box's own warning before nullopt is returned.
std::optional<QString> gregorian_expiry_text(const QString& day, const QString& month,
                                             const QString& year) {
    // Text14: the scratch box the date-box conversion works on.
    QLineEdit Text14;
    Text14.setObjectName(QStringLiteral("Text14"));
    Text14.setText(hijri::dmy_text(hijri::DateTriple{day, month, year}));
    // hijri_box_to_date gives a day number, or nothing when the box holds no valid Hijri date;
    // to_qdate turns that day number into the Gregorian date.
    const std::optional<int> date = hijri::hijri_box_to_date(&Text14);
    if (!date) return std::nullopt;
    return hijri::to_qdate(*date).toString(QStringLiteral("dd/MM/yyyy"));
}

PhoneExport::PhoneExport(PortalSession& session, PortalView& view, QObject* parent)
    : QObject(parent), m_session(session), m_view(view) {}

void PhoneExport::Command17_Click() {
    // All the work runs inside m_session.run, so the whole export is one portal operation.
    m_session.run([this] {
        m_view.set_progress_caption(
            QStringLiteral("تصدير ارقام الهواتف و وتاريخ انتهاء الاقامة للطالب غير السعودي "));
        auto db = Database::open(data_folder::tevos_mdb());
        // A failed open is carried as a failed result, so it reaches the stop message below
        // instead of the empty-data message.
        Result<QVector<PhoneEdit>> rows =
            db ? marked_phone_edits(**db) : Result<QVector<PhoneEdit>>(db.status());
        // Only a successful query that found nothing takes this path; a failed query falls through
        // with its status.
        if (rows && rows->isEmpty()) {
            msgbox(QStringLiteral("لا يوجد بيانات معدلة حتي يتم تصديرها الى  نور"), Buttons::Ok,
                   Icon::None, kTitleWarning);
            return;
        }
        // Any failing Status inside export_rows ends the whole run here. Students saved before the
        // failure already have their marks cleared, and the rest stay marked for a later export.
        Result<QStringList> kept = rows ? export_rows(**db, *rows) : rows.status();
        if (!kept) {
            msgbox(QStringLiteral("توقف تصدير البيانات الى نور") + QStringLiteral("\r\n") +
                       kept.error(),
                   Buttons::Ok, Icon::Exclamation, QStringLiteral("تحذير"));
            return;
        }
        // These students were saved, but at least one value was not sent, so their marks stay. The
        // success message still follows.
        if (!kept->isEmpty()) {
            msgbox(QStringLiteral("لم تصدر كل بيانات هؤلاء الطلاب وبقيت معلمة للتصدير:") +
                       QStringLiteral("\r\n") + listed_lines(*kept, QStringLiteral("و %1 غيرهم")),
                   Buttons::Ok, Icon::Exclamation, QStringLiteral("تحذير"));
        }
        msgbox(QStringLiteral("تم تصدير البيانات بنجاح الى  نور"), Buttons::Ok, Icon::None,
               kTitleWarning);
    });
}

// The run bar counts one step per student, and the bar steps only after a student is fully
// handled.
Result<QStringList> PhoneExport::export_rows(Database& db, const QVector<PhoneEdit>& rows) {
    QStringList kept;
    m_view.set_bar_maximum(PortalView::Bar::Run, int(rows.size()));
    m_view.set_bar_value(PortalView::Bar::Run, 0);
    // A page load nobody waited for must not stand for the first postback's.
    m_session.waits().set_loaded(false);
    for (const PhoneEdit& row : rows) {
        m_view.show_progress();
        m_view.set_progress_step(QStringLiteral("يتم الان تصدير بيانات الطالب / ") +
                                 row.arbic_name);
        // Each step returns at the first failure, so a half-filled page is never saved.
        if (Status s = open_edit_page(row.number); !s) return s;
        auto complete = fill_edit_page(row);
        if (!complete) return complete.status();
        // The save click is followed by settle_busy, which waits until the save's postback has
        // finished before the loaded flag is reset.
        if (Status s = m_session.browser()->click_element(student_fields::save_button()); !s)
            return s;
        if (Status s = m_session.waits().settle_busy(); !s) return s;
        // The save's page load has ended: the next student's first wait is for
        // its own page.
        m_session.waits().set_loaded(false);
        // Clearing the mark only when complete keeps a student with a rejected mobile or expiry in
        // the next export.
        if (*complete) {
            if (Status s = clear_change_mark(db, row.phone_rowid); !s) return s;
        } else {
            kept.append(row.arbic_name);
        }
        m_view.step_bar(PortalView::Bar::Run);
    }
    return kept;
}

// The order follows the portal's pages. Each postback acts on the page the previous one loaded:
// menu, students list, number search, first result, then the modify page.
Status PhoneExport::open_edit_page(const QString& number) {
    if (Status s = m_session.postback(kStudentAffairsMenu); !s) return s;
    if (Status s = m_session.postback(kStudentsLink); !s) return s;
    if (Status s = m_session.browser()->set_field_value(kStudentNumberField, number); !s) return s;
    if (Status s = m_session.postback(kSearch); !s) return s;
    if (Status s = m_session.postback(kFirstResult); !s) return s;
    if (Status s = m_session.postback(kModify); !s) return s;
    // The final wait makes sure the edit page is idle before fill_edit_page writes into its
    // fields.
    return m_session.waits().settle_busy();
}

// Browser failures end the fill with their Status, while a value the helpers reject only turns the
// result to false and the remaining fields are still filled.
Result<bool> PhoneExport::fill_edit_page(const PhoneEdit& row) {
    bool complete = true;
    // Both telephones are always written, even when blank, so a blank stored value empties the
    // page's field.
    if (Status s = m_session.browser()->set_field_value(student_fields::telephone1(),
                                                        row.phone1.trimmed());
        !s)
        return s;
    if (Status s = m_session.browser()->set_field_value(student_fields::telephone2(),
                                                        row.phone2.trimmed());
        !s)
        return s;
    // A blank guardian mobile leaves the page's field untouched; only a non-blank one that is not
    // a whole number counts as incomplete.
    if (!row.gwal.trimmed().isEmpty()) {
        if (const auto mobile = mobile_for_portal(row.gwal)) {
            if (Status s = m_session.browser()->set_field_value(student_fields::mobile(), *mobile);
                !s)
                return s;
        } else {
            complete = false;
        }
    }
    // A non-Saudi without a stored expiry leaves the page's dates as they are.
    const bool no_expiry = row.fd.isEmpty() && row.fm.isEmpty() && row.fy.isEmpty();
    // Saudi students never have an expiry written, whatever dates are stored.
    if (row.ginseah != saudi_nationality() && !no_expiry) {
        if (const auto gregorian = gregorian_expiry_text(row.fd, row.fm, row.fy)) {
            if (Status s = m_session.browser()->set_field_value(
                    student_fields::residence_gregorian(), *gregorian);
                !s)
                return s;
            // The Hijri field takes the same day, month and year text the conversion started from,
            // and it is written only after the Gregorian field succeeds.
            const QString hijri = hijri::dmy_text(hijri::DateTriple{row.fd, row.fm, row.fy});
            if (Status s =
                    m_session.browser()->set_field_value(student_fields::residence_hijri(), hijri);
                !s)
                return s;
        } else {
            complete = false;
        }
    }
    return complete;
}

}  // namespace tawlex

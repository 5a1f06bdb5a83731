#pragma once
// The export of the phones window's edits to the portal: every student whose
// phone row is marked as changed has the telephones, the guardian's mobile and,
// for a non-Saudi, the residence-permit expiry written into the student's edit
// page, which is then saved, and the mark is cleared.
#include <QObject>
#include <QString>
#include <QVector>
#include <optional>

#include "platform/result.h"

namespace tawlex {

class Database;
class PortalSession;
class PortalView;

// A marked student with the values of the first phone row with its number.
struct PhoneEdit {
    QString arbic_name;
    QString number;
    qint64 phone_rowid = 0;  // the row whose mark is cleared
    QString ginseah;
    QString fd, fm, fy;
    QString phone1, phone2, gwal;
};

// The students of every school with a phone row marked Change = 1.
Result<QVector<PhoneEdit>> marked_phone_edits(Database& db);
Status clear_change_mark(Database& db, qint64 phone_rowid);

// The mobile as the portal's field takes it: the number of the trimmed text,
// so without a leading zero; nullopt for a text that is no whole number.
std::optional<QString> mobile_for_portal(const QString& gwal);

// The Gregorian expiry, dd/mm/yyyy, of a Hijri date kept as three texts;
// nullopt (after the date box's warning) when it is no valid Hijri date.
std::optional<QString> gregorian_expiry_text(const QString& day, const QString& month,
                                             const QString& year);

class PhoneExport : public QObject {
    Q_OBJECT
public:
    PhoneExport(PortalSession& session, PortalView& view, QObject* parent = nullptr);

    // Command17: the whole export with its messages and progress.
    void Command17_Click();
    // Writes these students into the portal; a student's mark is cleared once
    // the page has been saved with all of the student's values. Returns the
    // students whose values could not all be sent (their marks stay).
    Result<QStringList> export_rows(Database& db, const QVector<PhoneEdit>& rows);

private:
    Status open_edit_page(const QString& number);
    // False when a value could not be sent.
    Result<bool> fill_edit_page(const PhoneEdit& row);

    PortalSession& m_session;
    PortalView& m_view;
};

}  // namespace tawlex

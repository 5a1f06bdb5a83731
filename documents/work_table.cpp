/*
 * Rebuilds tevos2's student table from the class query on tevos. Each student row is copied into
 * the working table's student columns. Then the first phone row with the same number fills the
 * phone columns, two dates joined from their year, month and day parts, and the nationality. The
 * working positions are computed once, when the namespace constants are initialised, from schema's
 * layout. All writes share one transaction, committed only after the last student.
 */
#include "documents/work_table.h"

#include "platform/column_captions.h"
#include "platform/data_folder.h"
#include "platform/schema.h"

namespace tawlex {

namespace {

const QString kWorkTable = QStringLiteral("student");

// Positions in phone.
enum PhoneColumn { kGwal = 1, kSd = 6, kSm = 7, kSy = 8, kFd = 9, kFm = 10, kFy = 11,
                   kGinseah = 12 };

// Positions in the working table, which schema lays out: student's first columns,
// phone's from gwal on, the two joined dates, then the nationality.
int working_position(const QString& caption) {
    return int(schema::working_table_columns().indexOf(caption));
}
const int kFirstStudent = working_position(
    schema::column_caption(QStringLiteral("student"), QStringLiteral("arbic_name")));
const int kFirstPhone =
    working_position(schema::column_caption(QStringLiteral("phone"), QStringLiteral("gwal")));
const int kBirth = working_position(QStringLiteral("تاريخ الميلاد"));
const int kExpiry = working_position(QStringLiteral("تاريخ انتهاء الاقامة"));
const int kNationality =
    working_position(schema::column_caption(QStringLiteral("phone"), QStringLiteral("ginseah")));
// Counts taken from the layout, e.g. student columns from 2 and phone columns from 10 means 8
// student columns are copied.
const int kStudentColumns = kFirstPhone - kFirstStudent;
const int kPhoneColumns = kBirth - kFirstPhone;

// year/month/day, each part as its stored text, without padding.
QString joined_date(const RecordSet& phone, int year, int month, int day) {
    return phone.text(year) + QLatin1Char('/') + phone.text(month) + QLatin1Char('/') +
           phone.text(day);
}

}  // namespace

Result<int> build_work_table(const std::shared_ptr<Database>& tevos,
                             const std::shared_ptr<Database>& tevos2, const ClassQuery& query) {
    auto students = RecordSet::open(tevos, query.table_query());
    if (!students) return students.status();
    // Checked before anything is deleted, so a student table with too few columns leaves the old
    // rows.
    if (students->columns().size() < kStudentColumns)
        return Result<int>::fail(QStringLiteral("جدول الطلاب ناقص الأعمدة"));

    Transaction transaction(*tevos2);
    if (!transaction.begin_status()) return transaction.begin_status();
    // Every row goes, whatever its school: the table only ever holds the last list.
    if (Status s = tevos2->exec(QStringLiteral("DELETE FROM ") +
                                Database::quote_identifier(kWorkTable));
        !s) {
        return s;
    }
    // rowid -1 selects no rows; the set is opened only to add rows and to check the column count.
    auto work = RecordSet::open(tevos2, TableQuery(kWorkTable).where(QStringLiteral("rowid"), -1));
    if (!work) return work.status();
    if (work->columns().size() <= kNationality)
        return Result<int>::fail(QStringLiteral("جدول الطلاب المؤقت ناقص الأعمدة"));

    int written = 0;
    for (students->move_first(); !students->eof(); students->move_next()) {
        work->add_new();
        work->set(QStringLiteral("nm"), students->value(QStringLiteral("nm")));
        // The student columns are copied by position, the first kStudentColumns of each query row;
        // nm is also set by name.
        for (int c = 0; c < kStudentColumns; ++c) work->set(kFirstStudent + c, students->value(c));

        // The number is compared as text, as it is stored.
        auto phone = RecordSet::open(
            tevos, TableQuery(QStringLiteral("phone"))
                       .where(QStringLiteral("number"), students->text(QStringLiteral("number"))));
        if (!phone) return phone.status();
        // A student without a phone row, or with a short one, keeps only the student columns;
        // further phone rows of the same number are ignored.
        if (!phone->empty() && phone->columns().size() > kGinseah) {
            phone->move_first();
            for (int c = 0; c < kPhoneColumns; ++c)
                work->set(kFirstPhone + c, phone->value(kGwal + c));
            // A null year leaves that joined date unset, whatever its month and day hold.
            if (!phone->value(kSy).isNull()) work->set(kBirth, joined_date(*phone, kSy, kSm, kSd));
            if (!phone->value(kFy).isNull())
                work->set(kExpiry, joined_date(*phone, kFy, kFm, kFd));
            work->set(kNationality, phone->value(kGinseah));
        }
        if (Status s = work->update(); !s) return s;
        ++written;
    }
    if (Status s = transaction.commit(); !s) return s;
    // Counts every student written, with or without a phone row.
    return written;
}

// If either database fails to open, nothing is deleted or written.
Result<int> build_work_table(const ClassQuery& query) {
    auto tevos = Database::open(data_folder::tevos_mdb());
    if (!tevos) return tevos.status();
    auto tevos2 = Database::open(data_folder::tevos2_mdb());
    if (!tevos2) return tevos2.status();
    return build_work_table(*tevos, *tevos2, query);
}

}  // namespace tawlex

// The detail imports and the export end to end under offscreen WebEngine against
// the sample portal: one student and all students, one teacher and all
// teachers with their qualifications and salary, the stop button, a student the
// portal does not find, and the export of marked phone rows.
#include <gtest/gtest.h>

#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "platform/browser/web_browser.h"
#include "platform/codepage.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/mixer/fake_mixer.h"
#include "platform/mixer/mixer.h"
#include "platform/twips.h"
#include "portal/details/detail_import.h"
#include "portal/details/phone_export.h"
#include "portal/details/qualifications.h"
#include "portal/portal_panel.h"
#include "tests/portal/portal_panel_fixture.h"
#include "tests/portal/sample_portal_process.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

namespace tawlex {
namespace {

using test::SamplePortalProcess;

const QString kSchool = QStringLiteral("ابتدائية الفيصلية");
const QString kPassword = QStringLiteral("secret");
const QString kWarning = QStringLiteral("رسالة تحذير");
const QString kSaudi = QStringLiteral("السعودية");

// Builds the sample portal's record for one student on top of test::grid_student. The portal's
// first telephone is derived from the civil number: "011" plus its last four digits, so
// "1100000001" gives "0110001". The first test expects exactly that value in phone1.
QJsonObject student(const QString& number, const QString& name, const QString& nationality,
                    const QString& residence, const QString& birth, const QString& mobile) {
    QJsonObject o = test::grid_student(number, name, "x", QStringLiteral("الأول الابتدائي"), "1");
    o.insert("nationality", nationality);
    o.insert("residence_date", residence);
    o.insert("birth_date", birth);
    o.insert("telephone1", "011" + number.right(4));
    // An empty second telephone is expected to reach the phone table as NULL, not as an empty
    // string.
    o.insert("telephone2", "");
    o.insert("mobile", mobile);
    return o;
}

// Twelve strings made of the tag followed by the index: "a0", "a1" … "a11". The teacher test
// expects the values of the second qualification ("b0" … "b9") in the second moh row.
QJsonArray qualification(const QString& tag) {
    QJsonArray values;
    for (int i = 0; i < 12; ++i) values.append(QStringLiteral("%1%2").arg(tag).arg(i));
    return values;
}

// A teacher with every field the import reads. The expected info row below shows what becomes of
// each value. Day/month/year dates come back year first. The three true flags become their Arabic
// yes/educational words and the false one becomes "لا". The mobile "0501" is expected as "00501"
// once its leading "0" is added.
QJsonObject saudi_teacher() {
    return QJsonObject{
        {"user_name", "t1"},
        {"name", QStringLiteral("سعد محمد")},
        {"mobile", "0501"},
        {"id_number", "1011111111"},
        {"nationality", kSaudi},
        {"identification_date", "15/06/1440"},
        {"residence_date", "01/01/1450"},
        {"birth_date", "03/02/1400"},
        {"telephone1", "0112345678"},
        {"email", "saad@example.org"},
        {"teacher_major", QStringLiteral("العلوم")},
        {"profile_year", "1425"},
        {"experience_years", "18"},
        {"employment_number", "445566"},
        {"employee_level_mark", "5"},
        {"teacher_level", QStringLiteral("معلم متقدم")},
        {"start_ministry", "01/07/1425"},
        {"start_government", "02/07/1425"},
        {"start_region", "03/07/1425"},
        {"start_school", "04/01/1435"},
        {"job_title", QStringLiteral("معلم")},
        {"job_type", QStringLiteral("رسمي")},
        {"educational", true},
        {"on_school_expense", true},
        {"teaching", true},
        {"new_in_school", false},
        {"qualifications", QJsonArray{qualification("a"), qualification("b")}},
    };
}

// A non-Saudi without qualifications, whose major the portal's list lacks, and
// no radio item checked.
QJsonObject resident_teacher() {
    // The residence date is expected in info column 28 turned year first. The null major leaves
    // column 25 to the value add_teacher stored for "t2".
    return QJsonObject{{"user_name", "t2"},
                       {"name", QStringLiteral("خالد عبدالعزيز")},
                       {"mobile", "0559"},
                       {"nationality", QStringLiteral("مصر")},
                       {"identification_date", "09/09/1441"},
                       {"residence_date", "10/10/1447"},
                       {"birth_date", ""},
                       {"mobile", ""},
                       {"teacher_major", QJsonValue::Null},
                       {"job_type", QStringLiteral("متعاقد")},
                       {"qualifications", QJsonArray{}}};
}

// Runs each test against a sample portal process through the panel fixture, then checks what the
// import wrote into the data folder's databases and what the panel's widgets show.
class DetailsPortalTest : public test::PortalPanelFixture {
protected:
    // The fixture is built for kSchool with kPassword, so the students and teachers the tests add
    // under kSchool are the ones the panel works on.
    DetailsPortalTest() : PortalPanelFixture(kSchool, kPassword) {}

    void SetUp() override {
        PortalPanelFixture::SetUp();
        // Counts calls of the panel's comboz callback. The tests expect one call after a finished
        // all-students run and none after a stopped or refused one.
        panel->set_comboz([this] { ++comboz_calls; });
        // The portal is started with this path as its save_log option, and saves() reads it back
        // as one JSON record per line.
        save_log = fixture_dir.filePath("saves.jsonl");
    }

    // Starts the portal with these people and logs in.
    void start_portal(const QJsonArray& students, const QJsonArray& teachers = {}) {
        // The empty teacher array default lets the student tests start a portal with no teachers.
        log_in(students, teachers, {{"save_log", save_log}});
    }

    // Columns in this order: 0 number, 1 ginseah, 2–4 fd/fm/fy, 5–7 sd/sm/sy, 8 phone1, 9 phone2,
    // 10 gwal, 11 Change. Ordering by number is a string order, so "1100000003" comes before
    // "2200000002".
    QVector<QVariantList> phone_rows() {
        return rows(data_folder::tevos_mdb(),
                    "SELECT number, ginseah, fd, fm, fy, sd, sm, sy, phone1, phone2, gwal, Change "
                    "FROM phone ORDER BY number");
    }
    // The tech row's teaching-field column gets "حقل " plus the sn and its major column gets "تخصص
    // " plus the sn. For "t2" that is "حقل t2", which the tests expect in info column 25 whenever
    // the portal gives no usable major.
    void add_teacher(const QString& sn, const QString& name) {
        exec(data_folder::tevos2_mdb(),
             QStringLiteral("INSERT INTO tech (sn, name, \"مجال التدريس\", \"التخصص\", school) "
                            "VALUES ('%1', '%2', 'حقل %1', 'تخصص %1', '%3')")
                 .arg(sn, name, kSchool));
    }
    // A missing file yields an empty list, meaning nothing was exported yet. Empty lines are
    // skipped, so a trailing newline does not count as a record.
    QStringList saves() {
        QFile file(save_log);
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        return lines;
    }

    QString save_log;
    int comboz_calls = 0;
};

// ------------------------------------------------------------------ students

TEST_F(DetailsPortalTest, OneStudentReplacesTheRowOnlyOnceThePageWasRead) {
    // Only the first student exists on the portal. The second, added locally, is the one the
    // portal cannot find.
    start_portal({student("1100000001", QStringLiteral("محمد"), kSaudi, "09/09/1450", "07/03/1428",
                          "501234567")});
    test::add_student(kSchool, QStringLiteral("محمد"), "1100000001", "g", "1", 1001);
    test::add_student(kSchool, QStringLiteral("غائب"), "1199999999", "g", "1", 1002);
    // Both rows start with an old mobile and the edit mark Change = 1. A successful pull is
    // expected to clear the mark, and a failed one to keep it.
    exec(data_folder::tevos_mdb(),
         "INSERT INTO phone (number, gwal, Change) VALUES ('1100000001', '0999', 1),"
         " ('1199999999', '0888', 1)");

    // No: nothing happens.
    dialogs.expect_message(Answer::No, QStringLiteral("سوف يتم سحب معلومات الطالب "));
    panel->details().List6_Click(QStringLiteral(" محمد "));
    // Answering No leaves both rows as they were.
    EXPECT_EQ(phone_rows().size(), 2);

    dialogs.expect_message(Answer::Yes, QStringLiteral("محمد"));
    dialogs.expect_message(Answer::Ok, QStringLiteral("لقد نجحت في نقل معلومات الطالب "));
    panel->details().List6_Click(QStringLiteral(" محمد "));
    auto r = phone_rows();
    ASSERT_EQ(r.size(), 2);
    // Saudi: no residence expiry; the mobile gets its "0"; the edit mark is gone.
    EXPECT_EQ(r[0][1].toString(), kSaudi);
    // A Saudi row keeps fd, fm and fy NULL, while the birth date is split into sd, sm and sy as
    // two-digit day, two-digit month and four-digit year.
    EXPECT_TRUE(r[0][2].isNull() && r[0][3].isNull() && r[0][4].isNull());
    EXPECT_EQ(r[0][5].toString(), "07");
    EXPECT_EQ(r[0][6].toString(), "03");
    EXPECT_EQ(r[0][7].toString(), "1428");
    EXPECT_EQ(r[0][8].toString(), "0110001");
    EXPECT_TRUE(r[0][9].isNull());
    // "501234567" from the portal is stored as "0501234567".
    EXPECT_EQ(r[0][10].toString(), "0501234567");
    EXPECT_TRUE(r[0][11].isNull());
    // After the run the single-student progress bar is back at zero and its label is empty.
    EXPECT_EQ(find<QProgressBar>("Bar66")->value(), 0);
    EXPECT_TRUE(find<QLabel>("Label66")->text().isEmpty());

    // A student the portal does not find: the run stops and the old row stays.
    dialogs.expect_message(Answer::Yes, QStringLiteral("غائب"));
    dialogs.expect_message(Answer::Ok, QStringLiteral("لم يجد نور طالبا برقم السجل المدني"));
    panel->details().List6_Click(QStringLiteral("غائب"));
    r = phone_rows();
    ASSERT_EQ(r.size(), 2);
    // The unknown student's row keeps its old mobile "0888" and its edit mark 1. After the failure
    // the sound is not muted and no operation is left running.
    EXPECT_EQ(r[1][10].toString(), "0888");
    EXPECT_EQ(r[1][11].toInt(), 1);
    EXPECT_FALSE(muted());
    EXPECT_FALSE(panel->operation_running());
}

TEST_F(DetailsPortalTest, AllStudentsInTheThreeModes) {
    // Three students: a Saudi, a non-Saudi with no mobile, and a Saudi with an empty birth date.
    start_portal({student("1100000001", QStringLiteral("أ"), kSaudi, "", "07/03/1428", "501"),
                  student("2200000002", QStringLiteral("ب"), QStringLiteral("مصر"), "05/03/1446",
                          "20/11/1438", ""),
                  student("1100000003", QStringLiteral("ج"), kSaudi, "", "", "533")});
    test::add_student(kSchool, QStringLiteral("أ"), "1100000001", "g", "1", 1001);
    test::add_student(kSchool, QStringLiteral("ب"), "2200000002", "g", "1", 1002);
    test::add_student(kSchool, QStringLiteral("ج"), "1100000003", "g", "1", 1003);
    // Only the first student already has a phone row, so not every student is pulled yet and the
    // run asks the first of its three questions.
    exec(data_folder::tevos_mdb(), "INSERT INTO phone (number, gwal) VALUES ('1100000001', 'old')");

    // Some not pulled yet: Yes pulls them all again.
    dialogs.expect_message(Answer::Yes, QStringLiteral("اردت سحب معلومات الطلاب الذين لم تسحب"));
    dialogs.expect_message(Answer::Ok, QStringLiteral("تم سحب بيانات جميع الطلاب"));
    find<QPushButton>("Command13")->click();
    auto r = phone_rows();
    ASSERT_EQ(r.size(), 3);
    // In number order: ...01, ...03, 22...02.
    EXPECT_EQ(r[0][10].toString(), "0501");
    EXPECT_EQ(r[2][1].toString(), QStringLiteral("مصر"));
    // The non-Saudi's residence date is split into fd, fm and fy, which concatenate back to its
    // digits.
    EXPECT_EQ(r[2][2].toString() + r[2][3].toString() + r[2][4].toString(), "05031446");
    EXPECT_TRUE(r[2][10].isNull());
    EXPECT_TRUE(r[1][5].isNull());  // an empty birth input
    // The label counts students pulled out of those taken into the run, and those left.
    EXPECT_EQ(find<QLabel>("Label10")->text(),
              QStringLiteral("اكتمل سحب   3 طلاب من 3  ويتبقى  0  طلاب  "));
    EXPECT_EQ(find<QProgressBar>("Bar33")->value(), 5);
    EXPECT_FALSE(find<QWidget>("Frame33")->isVisible());
    EXPECT_EQ(comboz_calls, 1);
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_FALSE(muted());

    // All pulled: the OK/Cancel question; Cancel changes nothing.
    exec(data_folder::tevos_mdb(), "UPDATE phone SET gwal = 'edited' WHERE number = '1100000001'");
    dialogs.expect_message(Answer::Cancel, QStringLiteral("ان جميع الطلاب قد تم سحب بياناتهم"));
    find<QPushButton>("Command13")->click();
    EXPECT_EQ(phone_rows()[0][10].toString(), "edited");
    EXPECT_EQ(dialogs.beeps(), 2);

    // No: only the student without a row is pulled.
    exec(data_folder::tevos_mdb(), "DELETE FROM phone WHERE number = '1100000003'");
    dialogs.expect_message(Answer::No);
    dialogs.expect_message(Answer::Ok, QStringLiteral("تم سحب بيانات جميع الطلاب"));
    find<QPushButton>("Command13")->click();
    r = phone_rows();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0][10].toString(), "edited");
    EXPECT_EQ(r[1][10].toString(), "0533");
    EXPECT_EQ(find<QLabel>("Label10")->text(),
              QStringLiteral("اكتمل سحب   1 طلاب من 1  ويتبقى  0  طلاب  "));
}

// Each student is read into empty boxes: a nationality drop-down without a matching
// option stores no nationality, not the previous student's, and the residence expiry is
// read as for any other non-Saudi.
TEST_F(DetailsPortalTest, EveryStudentIsReadIntoEmptyBoxes) {
    QJsonObject unmatched =
        student("2200000002", QStringLiteral("ب"), QString(), "05/03/1446", "20/11/1438", "");
    // A null nationality stands for a drop-down without options. The test expects NULL in ginseah,
    // not the first student's Saudi value.
    unmatched["nationality"] = QJsonValue::Null;  // a drop-down without options
    start_portal(
        {student("1100000001", QStringLiteral("أ"), kSaudi, "", "07/03/1428", "501"), unmatched});
    test::add_student(kSchool, QStringLiteral("أ"), "1100000001", "g", "1", 1001);
    test::add_student(kSchool, QStringLiteral("ب"), "2200000002", "g", "1", 1002);
    dialogs.expect_message(Answer::Yes, QStringLiteral("اردت سحب معلومات الطلاب الذين لم تسحب"));
    dialogs.expect_message(Answer::Ok, QStringLiteral("تم سحب بيانات جميع الطلاب"));
    find<QPushButton>("Command13")->click();
    const auto r = phone_rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][1].toString(), kSaudi);
    EXPECT_TRUE(r[1][1].isNull());
    // Even with no nationality chosen, the residence expiry is read as for any non-Saudi.
    EXPECT_EQ(r[1][2].toString() + r[1][3].toString() + r[1][4].toString(), "05031446");
    EXPECT_TRUE(r[1][10].isNull());  // an empty mobile, not the first student's
}

// A drop-down that stands on its placeholder ("-- اختر --", "-- غير محدد --") holds no
// choice: nothing is stored for it, and a teacher's major keeps the names pull's.
TEST_F(DetailsPortalTest, APlaceholderIsStoredAsNoChoice) {
    const QString choose = QStringLiteral("-- اختر --");
    const QString unset = QStringLiteral("-- غير محدد --");
    QJsonObject teacher = resident_teacher();
    // The same "choose" placeholder fills the student's nationality and the teacher's nationality
    // and major, and the "unset" placeholder fills grade, level and job type.
    teacher["nationality"] = choose;
    teacher["teacher_major"] = choose;
    teacher["employee_level_mark"] = unset;
    teacher["teacher_level"] = unset;
    teacher["job_type"] = unset;
    start_portal(
        {student("2200000002", QStringLiteral("ب"), choose, "05/03/1446", "20/11/1438", "")},
        {teacher});
    test::add_student(kSchool, QStringLiteral("ب"), "2200000002", "g", "1", 1002);
    // The tech row gives the fallback major "حقل t2" that column 25 must keep when the portal's
    // major is a placeholder.
    add_teacher("t2", QStringLiteral("خالد عبدالعزيز"));

    dialogs.expect_message(Answer::Yes, QStringLiteral("سوف يتم سحب معلومات الطالب "));
    dialogs.expect_message(Answer::Ok, QStringLiteral("لقد نجحت في نقل معلومات الطالب "));
    panel->details().List6_Click(QStringLiteral("ب"));
    const auto phone = phone_rows();
    ASSERT_EQ(phone.size(), 1);
    EXPECT_TRUE(phone[0][1].isNull()) << phone[0][1].toString().toStdString();  // ginseah
    // Not a Saudi: the residence expiry is read.
    EXPECT_EQ(phone[0][2].toString() + phone[0][3].toString() + phone[0][4].toString(), "05031446");

    dialogs.expect_message(Answer::Yes, QStringLiteral("سوف يتم سحب معلومات المعلم "));
    dialogs.expect_message(Answer::Ok, QStringLiteral("لقد نجحت في نقل معلومات المعلم "));
    panel->details().List5_Click(QStringLiteral("خالد عبدالعزيز"));
    const auto info = rows(data_folder::tevos2_mdb(), "SELECT * FROM info");
    ASSERT_EQ(info.size(), 1);
    const QVariantList& i = info[0];
    // Each of these info columns is expected NULL, and the failure message names the column and
    // its stored text.
    for (int column : {6, 7, 13, 27})  // grade, level, job type, nationality
        EXPECT_TRUE(i[column].isNull()) << column << " " << i[column].toString().toStdString();
    EXPECT_EQ(i[25].toString(), QStringLiteral("حقل t2"));  // the major of the names pull
    EXPECT_EQ(i[28].toString(), "1447/10/10");              // the residence expiry
    EXPECT_TRUE(i[29].isNull());                            // no salary
}

TEST_F(DetailsPortalTest, TheStopButtonEndsTheRunBeforeTheNextStudent) {
    start_portal({student("1100000001", QStringLiteral("أ"), kSaudi, "", "", "501"),
                  student("1100000002", QStringLiteral("ب"), kSaudi, "", "", "502")});
    test::add_student(kSchool, QStringLiteral("أ"), "1100000001", "g", "1", 1001);
    test::add_student(kSchool, QStringLiteral("ب"), "1100000002", "g", "1", 1002);
    // The user presses the stop button while the first student's pages load.
    QMetaObject::Connection press =
        QObject::connect(panel->browser(), &WebBrowser::download_complete, [&] {
            find<QPushButton>("Command21")->click();
            QObject::disconnect(press);
        });
    // The first Yes answers the start question. The second confirms the stop the click raised.
    dialogs.expect_message(Answer::Yes);
    dialogs.expect_message(Answer::Yes, QStringLiteral("هل تريد من البرنامج التوقف عن  سحب "
                                                       "معلومات الطلاب"));
    find<QPushButton>("Command13")->click();
    const auto r = phone_rows();
    // Only the first student's row exists, so the run ended before the second student was read.
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toString(), "1100000001");
    // After the stop the button is expected to show its stop-pulling caption again, the frame is
    // hidden and comboz is not called.
    EXPECT_EQ(find<QPushButton>("Command21")->text(), QStringLiteral("توقف السحب "));
    EXPECT_FALSE(find<QWidget>("Frame33")->isVisible());
    EXPECT_EQ(comboz_calls, 0);
    EXPECT_FALSE(muted());
}

TEST_F(DetailsPortalTest, NoStudentsOfTheSchoolAsksForTheNamesFirst) {
    start_portal({});
    // The only local student belongs to another school, so kSchool has none and the run asks for
    // the names pull first. The test expects no beep and a hidden frame.
    test::add_student(QStringLiteral("أخرى"), QStringLiteral("أ"), "1", "g", "1", 1001);
    dialogs.expect_message(Answer::Ok, QStringLiteral("يجب عليك سحب الاسماء اولا"));
    find<QPushButton>("Command13")->click();
    EXPECT_FALSE(find<QWidget>("Frame33")->isVisible());
    EXPECT_EQ(dialogs.beeps(), 0);
}

// ------------------------------------------------------------------ teachers

TEST_F(DetailsPortalTest, OneTeacherWithQualificationsAndSalary) {
    start_portal({}, {saudi_teacher()});
    add_teacher("t1", QStringLiteral("سعد محمد"));
    // An existing info row for t1 must be replaced, since the test expects one row afterwards. The
    // SOLLAM row supplies the values the test expects in columns 29 and 33.
    exec(data_folder::tevos2_mdb(),
         "INSERT INTO info (sn, \"الاسم\") VALUES ('t1', 'old');"
         "INSERT INTO SOLLAM VALUES (1, 3, 5, '9000', '800', '9800', '900', '8900')");
    dialogs.expect_message(Answer::Yes, QStringLiteral("سوف يتم سحب معلومات المعلم "));
    dialogs.expect_message(Answer::Ok, QStringLiteral("لقد نجحت في نقل معلومات المعلم "));
    panel->details().List5_Click(QStringLiteral("سعد محمد"));

    const auto info = rows(data_folder::tevos2_mdb(), "SELECT * FROM info");
    ASSERT_EQ(info.size(), 1);
    const QVariantList& i = info[0];
    const std::vector<std::pair<int, QString>> expected = {
        {0, "t1"},
        {1, "1011111111"},
        {2, QStringLiteral("سعد محمد")},
        {3, "1425"},
        {4, "18"},
        {5, "445566"},
        {6, "5"},
        {7, QStringLiteral("معلم متقدم")},
        {8, "1425/07/01"},
        {9, "1425/07/02"},
        {10, "1425/07/03"},
        {11, "1435/01/04"},
        {12, QStringLiteral("معلم")},
        {13, QStringLiteral("رسمي")},
        {14, QStringLiteral("على رأس العمل")},
        {15, QStringLiteral("تربوي")},
        {16, QStringLiteral("نعم")},
        {17, QStringLiteral("نعم")},
        {18, QStringLiteral("لا")},
        {19, "1400/02/03"},
        {20, "1440/06/15"},
        {21, "00501"},
        {22, "0112345678"},
        {24, "saad@example.org"},
        {25, QStringLiteral("العلوم")},
        {26, QStringLiteral("تخصص t1")},
        {27, kSaudi},
        {29, "9000"},
        {33, "8900"},
    };
    // Each expected column is compared as text, and the column index is printed on failure.
    for (const auto& [pos, text] : expected) EXPECT_EQ(i[pos].toString(), text) << pos;
    EXPECT_TRUE(i[23].isNull());  // an empty telephone 2
    EXPECT_TRUE(i[28].isNull());  // a Saudi has no residence expiry
    // Rows in insertion order. The saudi teacher's two qualifications give two rows, the second
    // holding the "b" values after the sn.
    const auto moh = rows(data_folder::tevos2_mdb(), "SELECT * FROM moh ORDER BY rowid");
    ASSERT_EQ(moh.size(), 2);
    EXPECT_EQ(moh[1][0].toString(), "t1");
    for (int c = 0; c < 10; ++c) EXPECT_EQ(moh[1][c + 1].toString(), QStringLiteral("b%1").arg(c));
    // The trace's keys look like sections to every reader; only the text shows them.
    EXPECT_TRUE(codepage::read_text_file(data_folder::trace_file())
                    .contains("[dos]=" + qualifications_header()));
    EXPECT_EQ(find<QProgressBar>("Bar99")->value(), 0);
    EXPECT_FALSE(muted());
}

TEST_F(DetailsPortalTest, AllTeachersYesThenNoPullsTheTeacherWithoutQualifications) {
    start_portal({}, {saudi_teacher(), resident_teacher()});
    add_teacher("t1", QStringLiteral("سعد محمد"));
    add_teacher("t2", QStringLiteral("خالد عبدالعزيز"));
    // Yes to the question pulls every teacher again, including one that already has rows.
    dialogs.expect_message(Answer::Yes, QStringLiteral("اضغط (( نعم)) لتسحب المعلومات من جديد"));
    find<QPushButton>("Command20")->click();
    auto info = rows(data_folder::tevos2_mdb(), "SELECT * FROM info ORDER BY sn");
    ASSERT_EQ(info.size(), 2);
    const QVariantList& t2 = info[1];
    // For the non-Saudi, column 20 stays NULL and column 28 holds the residence expiry year first.
    EXPECT_TRUE(t2[20].isNull());                               // not Saudi: no identity date ...
    EXPECT_EQ(t2[28].toString(), "1447/10/10");                 // ... but the residence expiry
    EXPECT_TRUE(t2[21].isNull());                               // an empty mobile
    EXPECT_EQ(t2[25].toString(), QStringLiteral("حقل t2"));     // no matching major
    EXPECT_EQ(t2[15].toString(), QStringLiteral("غير تربوي"));  // nothing checked
    EXPECT_EQ(t2[16].toString(), QStringLiteral("لا"));
    EXPECT_TRUE(t2[29].isNull());  // grade unset: no salary
    // Two moh rows, both from the saudi teacher's two qualifications. The resident teacher has
    // none, which leaves it without a moh row for the No run below.
    EXPECT_EQ(rows(data_folder::tevos2_mdb(), "SELECT sn FROM moh").size(), 2);
    EXPECT_EQ(find<QLabel>("Label10")->text(),
              QStringLiteral("اكتمل سحب   2 معلم من 2  ويتبقى  0  معلم  "));
    // A bulk run traces every cell of the qualifications page.
    EXPECT_TRUE(
        codepage::read_text_file(data_folder::trace_file()).contains(QStringLiteral("[1]=")));
    EXPECT_FALSE(find<QWidget>("Frame33")->isVisible());
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_FALSE(muted());

    // No: the teacher without a moh row is pulled again, the other stays.
    exec(data_folder::tevos2_mdb(), "UPDATE info SET \"الاسم\" = 'kept' WHERE sn = 't1'");
    dialogs.expect_message(Answer::No);
    find<QPushButton>("Command20")->click();
    info = rows(data_folder::tevos2_mdb(), "SELECT sn, \"الاسم\" FROM info ORDER BY sn");
    ASSERT_EQ(info.size(), 2);
    // t1 keeps "kept", while t2, the teacher without a moh row, is pulled again and gets the
    // portal's name back.
    EXPECT_EQ(info[0][1].toString(), "kept");
    EXPECT_EQ(info[1][1].toString(), QStringLiteral("خالد عبدالعزيز"));
    EXPECT_EQ(find<QLabel>("Label10")->text(),
              QStringLiteral("اكتمل سحب   1 معلم من 1  ويتبقى  0  معلم  "));
}

// -------------------------------------------------------------------- export

TEST_F(DetailsPortalTest, ExportSendsMarkedRowsAndClearsTheirMarks) {
    start_portal({student("1100000001", QStringLiteral("أ"), kSaudi, "", "", "501"),
                  student("2200000002", QStringLiteral("ب"), QStringLiteral("مصر"), "01/01/1440",
                          "", "502")});
    test::add_student(kSchool, QStringLiteral("أ"), "1100000001", "g", "1", 1001);
    // The second student belongs to another school, yet the test expects both marked rows
    // exported.
    test::add_student(QStringLiteral("أخرى"), QStringLiteral("ب"), "2200000002", "g", "1", 1002);
    exec(data_folder::tevos_mdb(),
         "INSERT INTO phone (number, ginseah, fd, fm, fy, phone1, phone2, gwal, Change) VALUES "
         "('1100000001', 'السعودية', '1', '1', '1450', ' 0114 ', NULL, '0555123456', 1),"
         "('2200000002', 'مصر', '5', '3', '1446', NULL, '0117', '', 1)");
    dialogs.expect_message(Answer::Ok, QStringLiteral("تم تصدير البيانات بنجاح الى  نور"));
    panel->Command17_Click();

    const QStringList lines = saves();
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject saudi = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_EQ(saudi["telephone1"].toString(), "0114");
    EXPECT_EQ(saudi["mobile"].toString(), "555123456");
    EXPECT_EQ(saudi["residence_date"].toString(), "");  // left as the page had it
    const QJsonObject resident = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    EXPECT_EQ(resident["telephone1"].toString(), "");
    EXPECT_EQ(resident["telephone2"].toString(), "0117");
    EXPECT_EQ(resident["mobile"].toString(), "502");  // an empty mobile leaves the field
    EXPECT_EQ(resident["residence_date"].toString(), "05/03/1446");
    // The export also fills a Gregorian residence field from the stored day, month and year.
    EXPECT_EQ(resident["residence_gregorian"].toString(), "08/09/2024");
    // The export bar ends at 2, one step per exported row.
    EXPECT_EQ(find<QProgressBar>("Pb")->value(), 2);
    EXPECT_TRUE(find<QWidget>("Frame33")->isVisible());  // left shown

    // Nothing marked any more.
    for (const auto& row : phone_rows()) EXPECT_EQ(row[11].toInt(), 0);
    dialogs.expect_message(Answer::Ok, QStringLiteral("لا يوجد بيانات معدلة حتي يتم تصديرها"));
    panel->Command17_Click();
    EXPECT_EQ(saves().size(), 2);
    EXPECT_FALSE(muted());
}

}  // namespace
}  // namespace tawlex

// The portal's pulls when the world is not as they expect, driven end to end: the
// panel's real pulls in the browser against the sample portal. Grids laid out
// otherwise (a column more at the end or among the others, a cell less, a page cut
// short, a grid of pages) replace nothing and say why; a student or teacher the
// portal does not know is named as such; and a stop tells the person, in Arabic,
// whether the portal's page or the local database failed, or the portal could not
// be reached, with a page's own text only on a detail line. A bulk run cut off half
// way keeps the rows of everyone it did not reach.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <optional>

#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "portal/details/detail_import.h"
#include "portal/details/student_details.h"
#include "portal/names_grid.h"
#include "portal/portal_panel.h"
#include "tests/faults/other_connection.h"
#include "tests/portal/portal_panel_fixture.h"
#include "tests/support/test_env.h"

namespace tawlex {
namespace {

const QString kSchool = QStringLiteral("ابتدائية الفيصلية");
const QString kPassword = QStringLiteral("secret");
const QString kSaudi = QStringLiteral("السعودية");

QJsonObject portal_student(const QString& number, const QString& name) {
    QJsonObject o = test::grid_student(number, name, "Student " + number,
                                       QStringLiteral("الأول الابتدائي"), "1");
    o.insert("nationality", kSaudi);
    o.insert("birth_date", "07/03/1428");
    o.insert("mobile", "501234567");
    return o;
}

QJsonObject portal_teacher(const QString& sn, const QString& name) {
    QJsonArray qualification;
    for (int i = 0; i < 12; ++i) qualification.append(QStringLiteral("%1-%2").arg(sn).arg(i));
    return QJsonObject{{"user_name", sn},
                       {"name", name},
                       {"mobile", "0501"},
                       {"employment_status", QStringLiteral("على رأس العمل")},
                       {"current_work", QStringLiteral("معلم")},
                       {"teaching_field", QStringLiteral("الرياضيات")},
                       {"specialty", QStringLiteral("رياضيات")},
                       {"nationality", kSaudi},
                       {"qualifications", QJsonArray{qualification, qualification}}};
}

// Latin letters of a message outside its isolated runs (a number, a path).
QString latin_outside_isolates(const QString& text) {
    static const QRegularExpression isolated(QStringLiteral("\u2068[^\u2069]*\u2069"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]+"));
    QString rest = text;
    rest.remove(isolated);
    QStringList found;
    for (auto it = latin.globalMatch(rest); it.hasNext();) found << it.next().captured();
    return found.join(' ');
}

class PortalPullFaults : public test::PortalPanelFixture {
protected:
    PortalPullFaults() : PortalPanelFixture(kSchool, kPassword) {}

    void add_teacher(const QString& sn, const QString& name) {
        exec(data_folder::tevos2_mdb(), "INSERT INTO tech (sn, name, school) VALUES (?, ?, ?)",
             {sn, name, kSchool});
    }
    void add_teacher_details(const QString& sn) {
        exec(data_folder::tevos2_mdb(), "INSERT INTO info (sn, \"الاسم\") VALUES (?, 'old')", {sn});
        exec(data_folder::tevos2_mdb(), "INSERT INTO moh (sn, \"المؤهل\") VALUES (?, 'old')", {sn});
    }

    // The rows a query gives, a line per row.
    QStringList row_lines(const QString& file, const QString& sql,
                          const QVariantList& params = {}) {
        QStringList lines;
        for (const QVariantList& row : rows(file, sql, params)) {
            QStringList values;
            for (const QVariant& v : row) values << (v.isNull() ? "NULL" : v.toString());
            lines << values.join('|');
        }
        return lines;
    }

    // Every table the pulls write, a line per row.
    QStringList stored() {
        QStringList lines;
        const auto add = [&](const QString& file, const QString& table) {
            for (const QString& line :
                 row_lines(file, QString("SELECT * FROM %1 ORDER BY rowid").arg(table)))
                lines << table + ": " + line;
        };
        for (const char* table : {"student", "phone"}) add(data_folder::tevos_mdb(), table);
        for (const char* table : {"tech", "info", "moh"}) add(data_folder::tevos2_mdb(), table);
        return lines;
    }

    // The texts of the messages shown from `first` on.
    QStringList messages_from(std::size_t first) {
        QStringList texts;
        for (std::size_t i = first; i < dialogs.messages().size(); ++i)
            texts << dialogs.messages()[i].text;
        return texts;
    }
};

// ------------------------------------------------------------------ grid shapes

// A grid the pulls do not know replaces nothing: not the school's students, not its
// teachers, not a teacher's qualifications; and no success is told. Each says what
// is wrong with its shape (known columns in another order too, which no titles
// matched), and the names pulls' question to try again says it will not help.
TEST_F(PortalPullFaults, AGridOfAnotherShapeReplacesNothing) {
    QJsonArray students, teachers;
    for (int i = 1; i <= 6; ++i)
        students.append(
            portal_student(QString::number(1100000000 + i), QStringLiteral("طالب %1").arg(i)));
    teachers.append(portal_teacher("1011111111", QStringLiteral("سعد محمد")));
    teachers.append(portal_teacher("1022222222", QStringLiteral("خالد عبدالعزيز")));
    test::add_student(kSchool, QStringLiteral("قديم"), "1199999999", "g", "1", 1001);
    add_teacher("1011111111", QStringLiteral("سعد محمد"));
    add_teacher("1099999999", QStringLiteral("معلم قديم"));
    add_teacher_details("1011111111");
    const auto before = stored();

    // The first known column out of its place in each grid, when two change places.
    const auto swapped = [](const QString& came, const QString& place) {
        return QStringLiteral("جاء ") + isolate(came) + QStringLiteral(" في مكان ") +
               isolate(place);
    };
    const QStringList swapped_told{
        swapped(QStringLiteral("الاسم بالإنجليزية"), QStringLiteral("الاسم الرباعي")),
        swapped(QStringLiteral("الجوال"), QStringLiteral("الاسم الرباعي")),
        swapped(QStringLiteral("الجامعة/الكلية/المعهد"), QStringLiteral("المؤهل"))};
    for (const char* fault : {"extra_column", "middle_column", "missing_cell", "broken_html",
                              "paged", "swapped_titles", "swapped_columns"}) {
        SCOPED_TRACE(fault);
        log_in(students, teachers, QJsonObject{{"grid_fault", fault}});
        const std::size_t first = dialogs.messages().size();
        dialogs.expect_message(Answer::Cancel,
                               QStringLiteral("جدول الطلاب في صفحة نور ليس بالشكل الذي يعرفه"));
        panel->Command11_Click();
        dialogs.expect_message(Answer::Cancel,
                               QStringLiteral("جدول المعلمين في صفحة نور ليس بالشكل الذي يعرفه"));
        panel->Command19_Click();
        dialogs.expect_message(Answer::Yes, QStringLiteral("سوف يتم سحب معلومات المعلم "));
        dialogs.expect_message(Answer::Ok, QStringLiteral("جدول المؤهلات في صفحة نور ليس بالشكل"));
        panel->details().List5_Click(QStringLiteral("سعد محمد"));

        EXPECT_EQ(stored(), before);
        QStringList shape_told;  // students, teachers, qualifications
        for (const QString& text : messages_from(first))
            if (text.contains(QStringLiteral("ليس بالشكل"))) shape_told << text;
        ASSERT_EQ(shape_told.size(), 3);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(shape_told[i].contains(
                QStringLiteral("لن تفيد اعادة المحاولة ما دام نور يعرض الجدول بهذا الشكل")))
                << shape_told[i].toStdString();
        }
        if (QString(fault).startsWith("swapped")) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(shape_told[i].contains(QStringLiteral("المعروفة بغير ترتيبها: ") +
                                                   swapped_told[i]))
                    << shape_told[i].toStdString();
            }
        }
        // A column among the known ones is named in each grid's message.
        if (QString(fault) == "middle_column") {
            int told = 0;
            for (const QString& text : messages_from(first)) {
                if (!text.contains(QStringLiteral("ليس بالشكل"))) continue;
                ++told;
                EXPECT_TRUE(text.contains(isolate(QStringLiteral("الجنس")))) << text.toStdString();
            }
            EXPECT_EQ(told, 3);
        }
        for (const QString& text : messages_from(first)) {
            EXPECT_FALSE(text.startsWith(QStringLiteral("نجح")) ||
                         text.contains(QStringLiteral("لقد نجحت")))
                << text.toStdString();
            EXPECT_TRUE(latin_outside_isolates(text).isEmpty()) << text.toStdString();
        }
        EXPECT_FALSE(panel->operation_running());
        EXPECT_FALSE(muted());
    }
}

// ------------------------------------------------------------ people not found

// Names imported from elsewhere may hold people the portal does not know: the
// message names them and what stays, and no page's text reaches the person.
TEST_F(PortalPullFaults, APersonThePortalDoesNotKnowIsNamed) {
    log_in({portal_student("1100000001", QStringLiteral("معروف")),
            portal_student("1100000002", QStringLiteral("معروف ثان"))},
           {portal_teacher("1011111111", QStringLiteral("سعد محمد")),
            portal_teacher("1022222222", QStringLiteral("خالد عبدالعزيز"))});
    test::add_student(kSchool, QStringLiteral("معروف"), "1100000001", "g", "1", 1001);
    test::add_student(kSchool, QStringLiteral("معروف ثان"), "1100000002", "g", "1", 1002);
    test::add_student(kSchool, QStringLiteral("غائب عن نور"), "1199999999", "g", "1", 1003);
    exec(data_folder::tevos_mdb(),
         "INSERT INTO phone (number, gwal) VALUES ('1100000001', '0500'), ('1199999999', '0599')");
    add_teacher("1011111111", QStringLiteral("سعد محمد"));
    add_teacher("1022222222", QStringLiteral("خالد عبدالعزيز"));
    add_teacher("1099999999", QStringLiteral("معلم غائب"));
    add_teacher_details("1011111111");
    add_teacher_details("1099999999");

    struct Case {
        const char* what;
        std::function<void()> prepare;  // before the run
        std::function<void()> run;      // with its questions answered
        QString name, key;              // the person not found, and what was searched
        QString stopped;                // the first line's beginning
        std::function<void()> check;    // what stays
    };
    QStringList before;
    const Case cases[] = {
        {"one student", nullptr,
         [&] {
             dialogs.expect_message(Answer::Yes, QStringLiteral("سوف يتم سحب معلومات الطالب "));
             dialogs.expect_message(Answer::Ok);
             panel->details().List6_Click(QStringLiteral("غائب عن نور"));
         },
         QStringLiteral("غائب عن نور"), "1199999999", QStringLiteral("توقف سحب معلومات الطالب "),
         [&] { EXPECT_EQ(stored(), before); }},
        {"all students, those not pulled yet: the one before is pulled and kept",
         [&] { exec(data_folder::tevos_mdb(), "DELETE FROM phone WHERE number = '1199999999'"); },
         [&] {
             dialogs.expect_message(Answer::No, QStringLiteral("اردت سحب معلومات الطلاب"));
             dialogs.expect_message(Answer::Ok);
             find<QPushButton>("Command13")->click();
         },
         QStringLiteral("غائب عن نور"), "1199999999",
         QStringLiteral("توقف سحب معلومات الطلاب عند الطالب "),
         [&] {
             const auto phones =
                 rows(data_folder::tevos_mdb(), "SELECT number, gwal FROM phone ORDER BY number");
             ASSERT_EQ(phones.size(), 2);
             EXPECT_EQ(phones[0][1].toString(), "0500");
             EXPECT_EQ(phones[1][0].toString(), "1100000002");
             EXPECT_EQ(phones[1][1].toString(), "0501234567");
         }},
        {"one teacher", nullptr,
         [&] {
             dialogs.expect_message(Answer::Yes, QStringLiteral("سوف يتم سحب معلومات المعلم "));
             dialogs.expect_message(Answer::Ok);
             panel->details().List5_Click(QStringLiteral("معلم غائب"));
         },
         QStringLiteral("معلم غائب"), "1099999999", QStringLiteral("توقف سحب معلومات المعلم "),
         [&] { EXPECT_EQ(stored(), before); }},
        {"all teachers, those not pulled yet: the one before is pulled and kept",
         [&] { exec(data_folder::tevos2_mdb(), "DELETE FROM moh WHERE sn = '1099999999'"); },
         [&] {
             dialogs.expect_message(Answer::No, QStringLiteral("اضغط (( نعم)) لتسحب المعلومات"));
             dialogs.expect_message(Answer::Ok);
             find<QPushButton>("Command20")->click();
         },
         QStringLiteral("معلم غائب"), "1099999999",
         QStringLiteral("توقف سحب معلومات المعلمين عند المعلم "),
         [&] {
             EXPECT_EQ(rows(data_folder::tevos2_mdb(), "SELECT sn FROM moh WHERE sn = '1022222222'")
                           .size(),
                       2);
             EXPECT_EQ(rows(data_folder::tevos2_mdb(), "SELECT sn FROM moh WHERE sn = '1011111111'")
                           .size(),
                       1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.prepare) c.prepare();
        before = stored();
        const std::size_t first = dialogs.messages().size();
        c.run();
        const QStringList shown = messages_from(first);
        ASSERT_FALSE(shown.isEmpty());
        const QString text = shown.last();
        EXPECT_TRUE(text.startsWith(c.stopped + isolate(c.name))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("لم يجد نور"))) << text.toStdString();
        EXPECT_TRUE(text.contains(isolate(c.key))) << text.toStdString();
        EXPECT_TRUE(latin_outside_isolates(text).isEmpty()) << text.toStdString();
        c.check();
        EXPECT_FALSE(panel->operation_running());
        EXPECT_FALSE(muted());
    }
}

// ------------------------------------------------------------ what a stop tells

// A stop says in Arabic what stopped and what is safe. A portal page that is not
// as expected is told so, its own text on a last detail line; a database failure
// is told as the database tells it, with no word of the portal.
TEST_F(PortalPullFaults, AStopTellsWhetherThePortalOrTheDatabaseFailed) {
    const QString additional_year = QStringLiteral(
        "ctl00$PlaceHolderMain$oTeacherAdditionalInformationUC$tbTeacherProfileYear");
    log_in({portal_student("1100000001", QStringLiteral("معروف"))},
           {portal_teacher("1011111111", QStringLiteral("سعد محمد"))},
           QJsonObject{{"omit_fields", QJsonArray{"ctl00$PlaceHolderMain$ddlStudentProfileStatus",
                                                  additional_year}}});
    test::add_student(kSchool, QStringLiteral("معروف"), "1100000001", "g", "1", 1001);
    exec(data_folder::tevos_mdb(),
         "INSERT INTO phone (number, gwal) VALUES ('1100000001', '0500')");
    add_teacher("1011111111", QStringLiteral("سعد محمد"));
    add_teacher_details("1011111111");

    // Another program reads the file all through the run: the write is refused.
    using test::OtherConnection;
    // What the database says to the same write while a reader holds the file.
    const auto database_says =
        [](const QString& file,
           const std::function<Status(const std::shared_ptr<Database>&)>& write) {
            OtherConnection reader(file, OtherConnection::Lock::Shared);
            auto db = Database::open(file);
            EXPECT_TRUE(db.ok());
            const Status s = write(*db);
            EXPECT_FALSE(s.ok());
            return s.error();
        };
    const QString teacher_grid_message =
        database_says(data_folder::tevos2_mdb(), [](const std::shared_ptr<Database>& db) {
            return write_teachers(db, {"1011111111", "x", "", "", "", "", ""}, kSchool).status();
        });
    const QString phone_message =
        database_says(data_folder::tevos_mdb(), [](const std::shared_ptr<Database>& db) {
            return replace_phone_row(*db, "1100000001", StudentStaging());
        });

    struct Case {
        const char* what;
        std::vector<std::pair<Answer, QString>> answers;  // before the stop message
        std::function<void()> run;
        QString stopped;           // the first line
        QString database_message;  // empty: the portal's page failed
        const char* held_file = nullptr;
    };
    const QString teacher_question = QStringLiteral("سوف يتم سحب معلومات المعلم ");
    const QString student_question = QStringLiteral("سوف يتم سحب معلومات الطالب ");
    const Case cases[] = {
        {"student names: a list page without its drop-down",
         {},
         [&] { panel->Command11_Click(); },
         QStringLiteral("توقف سحب اسماء الطلاب ولم يتغير شيء في قاعدة البيانات."),
         {}},
        {"one teacher: a page without its field",
         {{Answer::Yes, teacher_question}},
         [&] { panel->details().List5_Click(QStringLiteral("سعد محمد")); },
         QStringLiteral("توقف سحب معلومات المعلم ") + isolate(QStringLiteral("سعد محمد")) +
             QStringLiteral(" ولم تتغير معلوماته المحفوظة."),
         {}},
        {"teacher names: the database held by another program",
         {{Answer::Ok, QStringLiteral("نجح سحب الاسماء")}},
         [&] { panel->Command19_Click(); },
         QStringLiteral("توقف سحب اسماء المعلمين ولم يتغير شيء في قاعدة البيانات."),
         teacher_grid_message,
         "tevos2"},
        {"one student: the database held by another program",
         {{Answer::Yes, student_question}},
         [&] { panel->details().List6_Click(QStringLiteral("معروف")); },
         QStringLiteral("توقف سحب معلومات الطالب ") + isolate(QStringLiteral("معروف")) +
             QStringLiteral(" ولم تتغير معلوماته المحفوظة."),
         phone_message,
         "tevos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = stored();
        std::optional<OtherConnection> reader;
        if (c.held_file) {
            reader.emplace(QString(c.held_file) == "tevos" ? data_folder::tevos_mdb()
                                                           : data_folder::tevos2_mdb(),
                           OtherConnection::Lock::Shared);
        }
        for (const auto& [answer, part] : c.answers) dialogs.expect_message(answer, part);
        dialogs.expect_message(Answer::Ok);
        c.run();
        reader.reset();
        const QString text = dialogs.messages().back().text;
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.first(), c.stopped) << text.toStdString();
        EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("تحذير"));
        if (c.database_message.isEmpty()) {
            ASSERT_GE(lines.size(), 3) << text.toStdString();
            EXPECT_TRUE(lines[1].startsWith(QStringLiteral("لم تكن صفحة نور كما يتوقعها")))
                << text.toStdString();
            // The page's own text only on the last line.
            EXPECT_TRUE(lines.last().contains(QStringLiteral("the page has no element")))
                << text.toStdString();
            EXPECT_TRUE(latin_outside_isolates(lines.mid(0, lines.size() - 1).join("\n")).isEmpty())
                << text.toStdString();
        } else {
            EXPECT_FALSE(text.contains(QStringLiteral("نور"))) << text.toStdString();
            EXPECT_TRUE(text.contains(c.database_message)) << text.toStdString();
        }
        EXPECT_EQ(stored(), before);
        EXPECT_FALSE(find<QWidget>("Frame33")->isVisible());
        EXPECT_FALSE(panel->operation_running());
        EXPECT_FALSE(muted());
    }
}

// ------------------------------------------------- a portal that stops answering

// A stop message for a portal that could not be reached: that sentence under the
// lines of what stopped and what is kept, the engine's words only on the last line,
// the detail line, isolated, and the address in them isolated left to right, so
// that it reads from its scheme also where the box breaks it over two lines; no
// word of a page that was not as expected.
void expect_unreachable_told(const QString& text) {
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3) << text.toStdString();
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("تعذر الوصول الى نور")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("لم تكن صفحة نور كما يتوقعها")))
        << text.toStdString();
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("التفاصيل: "))) << text.toStdString();
    static const QRegularExpression address(
        QStringLiteral("^التفاصيل: \\x{2068}net::ERR_[A-Z_]+ "
                       "\\(\\x{2066}http://127\\.0\\.0\\.1:[0-9]+/Portal/[^\\x{2066}-\\x{2069} ]+"
                       "\\x{2069}\\)\\x{2069}$"));
    EXPECT_TRUE(address.match(lines.last()).hasMatch()) << text.toStdString();
    EXPECT_TRUE(latin_outside_isolates(text).isEmpty()) << text.toStdString();
}

// Every run started while the portal cannot be reached says so, and what is safe,
// instead of blaming the portal's pages; nothing stored changes.
TEST_F(PortalPullFaults, ARunOnAPortalThatCannotBeReachedSaysSo) {
    log_in({portal_student("1100000001", QStringLiteral("معروف"))},
           {portal_teacher("1011111111", QStringLiteral("سعد محمد"))});
    test::add_student(kSchool, QStringLiteral("معروف"), "1100000001", "g", "1", 1001);
    exec(data_folder::tevos_mdb(),
         "INSERT INTO phone (number, gwal) VALUES ('1100000001', '0500')");
    add_teacher("1011111111", QStringLiteral("سعد محمد"));
    add_teacher_details("1011111111");
    portal->stop();
    const auto before = stored();

    struct Case {
        const char* what;
        std::vector<std::pair<Answer, QString>> answers;  // before the stop message
        std::function<void()> run;
        QString stopped;  // the lines before the reason
    };
    const Case cases[] = {
        {"student names",
         {},
         [&] { panel->Command11_Click(); },
         QStringLiteral("توقف سحب اسماء الطلاب ولم يتغير شيء في قاعدة البيانات.")},
        {"teacher names",
         {},
         [&] { panel->Command19_Click(); },
         QStringLiteral("توقف سحب اسماء المعلمين ولم يتغير شيء في قاعدة البيانات.")},
        {"one student",
         {{Answer::Yes, QStringLiteral("سوف يتم سحب معلومات الطالب ")}},
         [&] { panel->details().List6_Click(QStringLiteral("معروف")); },
         QStringLiteral("توقف سحب معلومات الطالب ") + isolate(QStringLiteral("معروف")) +
             QStringLiteral(" ولم تتغير معلوماته المحفوظة.")},
        {"one teacher",
         {{Answer::Yes, QStringLiteral("سوف يتم سحب معلومات المعلم ")}},
         [&] { panel->details().List5_Click(QStringLiteral("سعد محمد")); },
         QStringLiteral("توقف سحب معلومات المعلم ") + isolate(QStringLiteral("سعد محمد")) +
             QStringLiteral(" ولم تتغير معلوماته المحفوظة.")},
        {"all teachers",
         {{Answer::Yes, QStringLiteral("اضغط (( نعم)) لتسحب المعلومات")}},
         [&] { find<QPushButton>("Command20")->click(); },
         QStringLiteral("توقف سحب معلومات المعلمين عند المعلم ") +
             isolate(QStringLiteral("سعد محمد")) +
             QStringLiteral(".\r\nلم يحفظ شيء، وبقيت معلومات جميع المعلمين كما كانت.")},
        {"profiles list",
         {},
         [&] { find<QPushButton>("Command18")->click(); },
         QStringLiteral("توقف العمل على صفحات نور ولم يحفظ شيء من هذه العملية")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [answer, part] : c.answers) dialogs.expect_message(answer, part);
        dialogs.expect_message(Answer::Ok);
        const auto shown = dialogs.messages().size();
        c.run();
        ASSERT_EQ(dialogs.messages().size(), shown + c.answers.size() + 1);
        const QString text = dialogs.messages().back().text;
        EXPECT_EQ(text.section(QStringLiteral("\r\n"), 0, int(c.stopped.count('\n'))), c.stopped)
            << text.toStdString();
        expect_unreachable_told(text);
        EXPECT_EQ(stored(), before);
        EXPECT_FALSE(find<QWidget>("Frame33")->isVisible());
        EXPECT_FALSE(panel->operation_running());
        EXPECT_FALSE(muted());
    }
}

// The portal goes away half way through a bulk run (its process ends after a few
// people): those pulled before carry the portal's values, everyone not yet pulled
// keeps the rows they had, and the message says so and that the portal could not
// be reached.
TEST_F(PortalPullFaults, ABulkRunCutOffHalfWayKeepsEveryoneNotYetPulled) {
    const int kStudents = 8, kTeachers = 4;
    QJsonArray students, teachers;
    const auto number = [](int i) { return QString::number(1100000000 + i); };
    const auto sn = [](int i) { return QString::number(1011111110 + i); };
    const auto student_name = [](int i) { return QStringLiteral("طالب %1").arg(i); };
    const auto teacher_name = [](int i) { return QStringLiteral("معلم %1").arg(i); };
    for (int i = 1; i <= kStudents; ++i) {
        students.append(portal_student(number(i), student_name(i)));
        test::add_student(kSchool, student_name(i), number(i), "g", "1", 1000 + i);
        // The last one has no row yet, so the run asks which students to pull.
        if (i < kStudents) {
            exec(data_folder::tevos_mdb(),
                 "INSERT INTO phone (number, ginseah, fd, fm, fy, phone1, gwal, Change) "
                 "VALUES (?, 'مصر', '01', '02', '1447', '0114', ?, 1)",
                 {number(i), QStringLiteral("05000000%1").arg(i)});
        }
    }
    for (int i = 1; i <= kTeachers; ++i) {
        teachers.append(portal_teacher(sn(i), teacher_name(i)));
        add_teacher(sn(i), teacher_name(i));
        add_teacher_details(sn(i));
    }
    // ginseah, fd, fm, fy, sd, sm, sy, phone1, phone2, gwal, Change
    const auto phone_of = [&](int i) {
        return row_lines(data_folder::tevos_mdb(),
                         "SELECT ginseah, fd, fm, fy, sd, sm, sy, phone1, phone2, gwal, Change "
                         "FROM phone WHERE number = ? ORDER BY rowid",
                         {number(i)});
    };
    const auto details_of = [&](int i) {
        return row_lines(data_folder::tevos2_mdb(),
                         "SELECT * FROM info WHERE sn = ? ORDER BY rowid", {sn(i)}) +
               row_lines(data_folder::tevos2_mdb(), "SELECT * FROM moh WHERE sn = ? ORDER BY rowid",
                         {sn(i)});
    };

    struct Case {
        const char* what;
        bool students;
        int total, pulled;  // the portal ends once `pulled` people are done
        QString question;   // answered Yes: everyone again
        QString person;     // the one at whom the run stopped
        QString stopped;    // the first line's beginning
        std::function<void(int)> check_pulled;
    };
    const Case cases[] = {
        {"students", true, kStudents, 5, QStringLiteral("اردت سحب معلومات الطلاب الذين لم تسحب"),
         student_name(6), QStringLiteral("توقف سحب معلومات الطلاب عند الطالب "),
         [&](int i) {
             EXPECT_EQ(
                 phone_of(i),
                 QStringList{kSaudi + "|NULL|NULL|NULL|07|03|1428|NULL|NULL|0501234567|NULL"});
         }},
        {"teachers", false, kTeachers, 2, QStringLiteral("اضغط (( نعم)) لتسحب المعلومات"),
         teacher_name(3), QStringLiteral("توقف سحب معلومات المعلمين عند المعلم "),
         [&](int i) {
             const QStringList details = details_of(i);
             ASSERT_EQ(details.size(), 3);  // the info row and two qualifications
             EXPECT_TRUE(details[0].startsWith(sn(i) + "|NULL|" + teacher_name(i) + "|"))
                 << details[0].toStdString();
             EXPECT_TRUE(details[1].startsWith(sn(i) + "|" + sn(i) + "-0|"))
                 << details[1].toStdString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_in(students, teachers);
        // What every one of them holds before the run.
        std::vector<QStringList> held_before;
        for (int i = 1; i <= c.total; ++i)
            held_before.push_back(c.students ? phone_of(i) : details_of(i));

        // The portal's process ends as soon as the progress line counts `pulled` done.
        auto* step = find<QLabel>("Label10");
        ASSERT_NE(step, nullptr);
        const QString cut_at = bulk_progress_text(c.pulled, c.total, c.students);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (portal->running() && step->text() == cut_at) portal->stop();
        });
        watch.start(1);
        dialogs.expect_message(Answer::Yes, c.question);
        dialogs.expect_message(Answer::Ok, c.stopped);
        find<QPushButton>(c.students ? "Command13" : "Command20")->click();
        watch.stop();
        ASSERT_FALSE(portal->running());

        for (int i = 1; i <= c.total; ++i) {
            SCOPED_TRACE(i);
            if (i <= c.pulled) {
                c.check_pulled(i);
            } else {
                EXPECT_EQ(c.students ? phone_of(i) : details_of(i),
                          held_before[std::size_t(i - 1)]);
            }
        }
        const QString text = dialogs.messages().back().text;
        EXPECT_TRUE(text.startsWith(c.stopped + isolate(c.person))) << text.toStdString();
        // How many were updated, and that the rest keep what they had.
        const QString kept = text.section(QStringLiteral("\r\n"), 1, 1);
        EXPECT_TRUE(kept.contains(isolate(QString::number(c.pulled)))) << text.toStdString();
        EXPECT_TRUE(kept.contains(QStringLiteral("كما كانت"))) << text.toStdString();
        expect_unreachable_told(text);
        EXPECT_FALSE(find<QWidget>("Frame33")->isVisible());
        EXPECT_FALSE(panel->operation_running());
        EXPECT_FALSE(muted());
    }
}

// ------------------------------------------------------- a portal that freezes

// A bulk run of three people on a portal that freezes on the second one's page: it
// takes the request and never answers it (once; it answers that page again later).
class FrozenPortal : public PortalPullFaults {
protected:
    struct Run {
        const char* what;
        bool students;
        QString frozen_page;  // below /Portal/, answered once before it freezes
    };
    static constexpr int kPeople = 3;

    QString number(int i) const { return QString::number(1100000000 + i); }
    QString sn(int i) const { return QString::number(1011111110 + i); }
    QString name(const Run& run, int i) const {
        return (run.students ? QStringLiteral("طالب %1") : QStringLiteral("معلم %1")).arg(i);
    }

    // The school's people, each with rows from an earlier pull (the last student
    // without, so that the run asks which students to pull); the portal started
    // with the freeze and logged in.
    void start(const Run& run) {
        QJsonArray students, teachers;
        for (int i = 1; i <= kPeople; ++i) {
            if (run.students) {
                students.append(portal_student(number(i), name(run, i)));
                test::add_student(kSchool, name(run, i), number(i), "g", "1", 1000 + i);
                if (i < kPeople) {
                    exec(data_folder::tevos_mdb(),
                         "INSERT INTO phone (number, gwal) VALUES (?, 'old')", {number(i)});
                }
            } else {
                teachers.append(portal_teacher(sn(i), name(run, i)));
                add_teacher(sn(i), name(run, i));
                add_teacher_details(sn(i));
            }
        }
        request_log = fixture_dir.filePath("requests.jsonl");
        QFile::remove(request_log);
        log_in(students, teachers,
               QJsonObject{{"hang_pages", QJsonObject{{run.frozen_page, 1}}},
                           {"request_log", request_log}});
    }

    // What a person holds in the rows a pull replaces.
    QStringList held(const Run& run, int i) {
        if (run.students) {
            return row_lines(data_folder::tevos_mdb(),
                             "SELECT ginseah, fd, fm, fy, sd, sm, sy, phone1, phone2, gwal, Change "
                             "FROM phone WHERE number = ? ORDER BY rowid",
                             {number(i)});
        }
        return row_lines(data_folder::tevos2_mdb(),
                         "SELECT * FROM info WHERE sn = ? ORDER BY rowid", {sn(i)}) +
               row_lines(data_folder::tevos2_mdb(), "SELECT * FROM moh WHERE sn = ? ORDER BY rowid",
                         {sn(i)});
    }
    std::vector<QStringList> held_by_all(const Run& run) {
        std::vector<QStringList> all;
        for (int i = 1; i <= kPeople; ++i) all.push_back(held(run, i));
        return all;
    }
    // Pulled anew: the portal's values in place of the old ones.
    void expect_pulled(const Run& run, int i) {
        const QStringList now = held(run, i);
        ASSERT_FALSE(now.isEmpty());
        if (run.students) {
            EXPECT_EQ(now,
                      QStringList{kSaudi + "|NULL|NULL|NULL|07|03|1428|NULL|NULL|0501234567|NULL"});
        } else {
            ASSERT_EQ(now.size(), 3);  // the info row and two qualifications
            EXPECT_TRUE(now[1].startsWith(sn(i) + "|" + sn(i) + "-0|")) << now[1].toStdString();
        }
    }

    // Whether the portal holds the frozen request now: the page's second load.
    bool frozen(const Run& run) const {
        QFile file(request_log);
        if (!file.open(QIODevice::ReadOnly)) return false;
        int loads = 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject request = QJsonDocument::fromJson(line).object();
            if (request["method"] == "GET" && request["path"] == "/Portal/" + run.frozen_page)
                ++loads;
        }
        return loads >= 2;
    }

    void run_bulk(const Run& run) {
        find<QPushButton>(run.students ? "Command13" : "Command20")->click();
    }
    QString people(const Run& run) const {
        return run.students ? QStringLiteral("الطلاب") : QStringLiteral("المعلمين");
    }
    QString mode_question(const Run& run) const {
        return run.students ? QStringLiteral("اردت سحب معلومات الطلاب الذين لم تسحب")
                            : QStringLiteral("اضغط (( نعم)) لتسحب المعلومات");
    }

    QString request_log;
};

const QString kWaitingForThePortal = QStringLiteral("ينتظر البرنامج رد موقع نور منذ ");

// While the run waits for the frozen page the progress says so; the stop button
// then ends the wait at once, as far off as the wait's bound is, and the stop is
// asked about as at the poll before each person. Yes ends the run as a stopped run
// ends: no message, those pulled before keep their new rows, the one waited for and
// those after keep their old ones. No pulls that person again, and the run goes on.
TEST_F(FrozenPortal, AStopEndsTheWaitOnAFrozenPortalAtOnce) {
    struct Case {
        Run run;
        Answer answer;
    };
    const Case cases[] = {
        {{"students, stopped", true, "SchoolAdmin/EditStudent.aspx"}, Answer::Yes},
        {{"teachers, stopped", false, "SchoolAdmin/TeacherAdditionalInformation.aspx"},
         Answer::Yes},
        {{"students, not stopped after all", true, "SchoolAdmin/EditStudent.aspx"}, Answer::No},
    };
    panel->set_wait_bound(std::chrono::minutes(3));
    panel->set_long_wait(std::chrono::seconds(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run.what);
        start(c.run);
        const auto before = held_by_all(c.run);
        const int beeps = dialogs.beeps();
        const std::size_t first = dialogs.messages().size();

        // The user presses the stop button once the progress says that the
        // program waits for the frozen page.
        auto* step = find<QLabel>("Label10");
        QString waiting_told;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (waiting_told.isEmpty() && frozen(c.run) &&
                step->text().startsWith(kWaitingForThePortal)) {
                waiting_told = step->text();
                find<QPushButton>("Command21")->click();
            }
        });
        watch.start(10);
        dialogs.expect_message(Answer::Yes, mode_question(c.run));
        dialogs.expect_message(
            c.answer,
            QStringLiteral("هل تريد من البرنامج التوقف عن  سحب معلومات ") + people(c.run));
        if (c.answer == Answer::No && c.run.students)
            dialogs.expect_message(Answer::Ok, QStringLiteral("تم سحب بيانات جميع الطلاب"));
        run_bulk(c.run);
        watch.stop();

        EXPECT_TRUE(waiting_told.contains(QRegularExpression(
            "^" + kWaitingForThePortal + QStringLiteral("\u2068[0-9]+\u2069 ثانية$"))))
            << waiting_told.toStdString();
        EXPECT_EQ(dialogs.messages().size(), first + (c.answer == Answer::Yes ? 2 : 3));
        expect_pulled(c.run, 1);
        for (int i = 2; i <= kPeople; ++i) {
            SCOPED_TRACE(i);
            if (c.answer == Answer::Yes)
                EXPECT_EQ(held(c.run, i), before[std::size_t(i - 1)]);
            else
                expect_pulled(c.run, i);
        }
        EXPECT_EQ(find<QPushButton>("Command21")->text(), QStringLiteral("توقف السحب "));
        EXPECT_FALSE(step->text().startsWith(kWaitingForThePortal));
        EXPECT_FALSE(find<QWidget>("Frame33")->isVisible());
        EXPECT_EQ(dialogs.beeps(), beeps + 1);
        EXPECT_FALSE(panel->operation_running());
        EXPECT_FALSE(muted());
        portal->stop();
        exec(data_folder::tevos_mdb(), "DELETE FROM student");
        exec(data_folder::tevos_mdb(), "DELETE FROM phone");
        for (const char* table : {"tech", "info", "moh"})
            exec(data_folder::tevos2_mdb(), QStringLiteral("DELETE FROM %1").arg(table));
    }
}

// A wait that runs out is told as the portal not answering in time, under the lines
// of what stopped and what is kept, as for a portal that cannot be reached; not as a
// page that was not as expected.
TEST_F(FrozenPortal, AWaitThatRunsOutIsToldAsThePortalNotAnsweringInTime) {
    const Run runs[] = {
        {"students", true, "SchoolAdmin/EditStudent.aspx"},
        {"teachers", false, "SchoolAdmin/TeacherAdditionalInformation.aspx"},
    };
    panel->set_wait_bound(std::chrono::seconds(5));
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        start(run);
        const auto before = held_by_all(run);
        dialogs.expect_message(Answer::Yes, mode_question(run));
        dialogs.expect_message(Answer::Ok);
        run_bulk(run);

        const QString text = dialogs.messages().back().text;
        const QString person = run.students ? QStringLiteral("الطالب") : QStringLiteral("المعلم");
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 3) << text.toStdString();
        const QStringList told{
            QStringLiteral("توقف سحب معلومات ") + people(run) + QStringLiteral(" عند ") + person +
                ' ' + isolate(name(run, 2)) + '.',
            QStringLiteral("حدثت معلومات من سحبوا قبله وعددهم ") + isolate(QStringLiteral("1")) +
                QStringLiteral("، وبقيت معلوماته ومعلومات من بعده كما كانت."),
            QStringLiteral("لم يرد موقع نور في الوقت المحدد: انتظر البرنامج صفحته ") +
                isolate(QStringLiteral("5")) +
                QStringLiteral(" ثانية ولم تكتمل، فقد يكون الموقع مشغولا او متوقفا او "
                               "الاتصال بطيئا. أعد المحاولة بعد قليل.")};
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(lines[line].toStdString(), told[line].toStdString());
        expect_pulled(run, 1);
        for (int i = 2; i <= kPeople; ++i) EXPECT_EQ(held(run, i), before[std::size_t(i - 1)]) << i;
        EXPECT_FALSE(find<QWidget>("Frame33")->isVisible());
        EXPECT_FALSE(panel->operation_running());
        EXPECT_FALSE(muted());
    }
}

}  // namespace
}  // namespace tawlex

// The portal's pulls when the world is not as they expect, driven end to end: the
// panel's real pulls in the browser against the sample portal. Grids laid out
// otherwise (a column more, a cell less, a page cut short, a grid of pages) replace
// nothing.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <functional>
#include <optional>

#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/settings.h"
#include "portal/details/detail_import.h"
#include "portal/details/student_details.h"
#include "portal/names_grid.h"
#include "portal/portal_panel.h"
#include "tests/portal/portal_panel_fixture.h"
#include "tests/support/test_env.h"

namespace tawlex {
namespace {

const QString kSchool = QStringLiteral("ابتدائية الفيصلية");
const QString kPassword = QStringLiteral("secret");
const QString kCaptcha = QStringLiteral("4827");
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

    void SetUp() override {
        PortalPanelFixture::SetUp();
        settings::write("master1", "0");
    }

    // Starts a portal with these people and the fixture's other keys, and logs in.
    void log_in(const QJsonArray& students, const QJsonArray& teachers,
                QJsonObject fixture = QJsonObject()) {
        fixture["account"] = QJsonObject{{"name", test::kPortalUser}, {"password", kPassword}};
        fixture["captcha"] = kCaptcha;
        fixture["default_profile"] = "0";
        fixture["profiles"] =
            QJsonObject{{"0", QStringLiteral("مدير المدرسة ابتدائية الفيصلية .")}};
        fixture["students"] = students;
        fixture["teachers"] = teachers;
        start_portal(fixture);
        if (HasFatalFailure()) return;
        panel->Command1_Click();
        window->form1.findChild<QLineEdit*>("Text11")->setText(kCaptcha);
        panel->Command14_Click();
        ASSERT_EQ(panel->browser()->location_url(), portal->program_url());
    }

    void exec(const QString& file, const QString& sql, const QVariantList& params = {}) {
        auto db = Database::open(file);
        ASSERT_TRUE(db.ok());
        const Status s = (*db)->exec(sql, params);
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }
    void add_teacher(const QString& sn, const QString& name) {
        exec(data_folder::tevos2_mdb(), "INSERT INTO tech (sn, name, school) VALUES (?, ?, ?)",
             {sn, name, kSchool});
    }
    void add_teacher_details(const QString& sn) {
        exec(data_folder::tevos2_mdb(), "INSERT INTO info (sn, \"الاسم\") VALUES (?, 'old')", {sn});
        exec(data_folder::tevos2_mdb(), "INSERT INTO moh (sn, \"المؤهل\") VALUES (?, 'old')", {sn});
    }

    // Every table the pulls write, a line per row.
    QStringList stored() {
        QStringList lines;
        const auto add = [&](const QString& file, const QString& table) {
            for (const QVariantList& row :
                 rows(file, QString("SELECT * FROM %1 ORDER BY rowid").arg(table))) {
                QStringList values;
                for (const QVariant& v : row) values << (v.isNull() ? "NULL" : v.toString());
                lines << table + ": " + values.join('|');
            }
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
// teachers, not a teacher's qualifications; and no success is told.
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

    for (const char* fault : {"extra_column", "missing_cell", "broken_html", "paged"}) {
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

}  // namespace
}  // namespace tawlex

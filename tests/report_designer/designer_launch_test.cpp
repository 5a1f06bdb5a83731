// Tawlex starts the report designer: the program is found beside Tawlex or in
// the build tree, it gets the report's full path (none for a new report) and
// the sort the print runs with through an argument list, and every launch point
// of the print area and the evaluation sheet starts it on its current report. A
// stand-in program records the arguments it really received.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include "platform/data_folder.h"
#include "platform/report/report_control.h"
#include "platform/settings.h"
#include "printing/evaluation/form111.h"
#include "printing/evaluation/skills_database.h"
#include "tests/printing/fake_host.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

namespace tawlex {
namespace {

using report::designer_arguments;
using report::designer_program;

const QString kSchool = QStringLiteral("مدرسة النموذج");
const QString kNameSort = QStringLiteral("+{student.arbic_name}");

// Puts the stand-in where a designer program would be.
void place_stand_in(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAWLEX_DESIGNER_STAND_IN), path));
    QFile(path).setPermissions(QFile(path).permissions() | QFileDevice::ExeOwner);
}

TEST(DesignerProgram, IsFoundBesideTawlexOrInTheBuildTree) {
    QTemporaryDir dir;
    const QDir root(dir.path());
    // An installation: every program in one folder.
    place_stand_in(root.filePath("install/report_designer"));
    EXPECT_EQ(designer_program(root.filePath("install")), root.filePath("install/report_designer"));
    // The build tree: app/tawlex and utilities/report_designer/report_designer.
    QDir().mkpath(root.filePath("build/app"));
    place_stand_in(root.filePath("build/utilities/report_designer/report_designer"));
    EXPECT_EQ(designer_program(root.filePath("build/app")),
              root.filePath("build/utilities/report_designer/report_designer"));
    // Neither, or a file that is no program.
    QDir().mkpath(root.filePath("empty"));
    EXPECT_TRUE(designer_program(root.filePath("empty")).isEmpty());
    QFile plain(root.filePath("plain/report_designer"));
    QDir().mkpath(root.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    plain.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(designer_program(root.filePath("plain")).isEmpty());

    EXPECT_EQ(designer_arguments(QString()), QStringList());
    EXPECT_EQ(designer_arguments(QStringLiteral("/cr/REPORT/كشف.rpt")),
              QStringList{QStringLiteral("/cr/REPORT/كشف.rpt")});
    EXPECT_EQ(
        designer_arguments(QStringLiteral("/cr/REPORT/كشف.rpt"), kNameSort),
        (QStringList{QStringLiteral("--sort=") + kNameSort, QStringLiteral("/cr/REPORT/كشف.rpt")}));
    // A relative name is made absolute, so it cannot read as an option.
    EXPECT_EQ(designer_arguments(QStringLiteral("--sort=x.rpt")),
              QStringList{QDir::current().absoluteFilePath(QStringLiteral("--sort=x.rpt"))});
}

class DesignerLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(data_folder::ensure_seeded(&error)) << error.toStdString();
        ASSERT_TRUE(evaluation::ensure_mharah_database().ok());
        settings::write(QStringLiteral("MHARAH"), QStringLiteral("A"));
        test::add_student(kSchool, "خالد سعد", "1001", "الأول الابتدائي", "1", 1);
        place_stand_in(QDir(programs.path()).filePath(QStringLiteral("report_designer")));
        qputenv("TAWLEX_DESIGNER_ARGUMENTS", arguments_file().toLocal8Bit());
        report::set_designer_launcher(&launcher);
    }
    void TearDown() override {
        report::set_designer_launcher(nullptr);
        qunsetenv("TAWLEX_DESIGNER_ARGUMENTS");
    }

    QString arguments_file() const { return QDir(out.path()).filePath(QStringLiteral("args")); }

    // The arguments the stand-in was started with; nullopt when it never ran.
    std::optional<QStringList> started_with() {
        QDeadlineTimer deadline(20000);
        while (!QFile::exists(arguments_file()) && !deadline.hasExpired()) QThread::msleep(20);
        QFile f(arguments_file());
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        f.close();
        f.remove();
        const int count = lines.value(0).toInt();
        return lines.mid(1, count);
    }

    test::TempDataFolder data;
    QTemporaryDir programs, out;
    report::ProgramDesigner launcher{programs.path()};
};

TEST_F(DesignerLaunchTest, TheReportPathArrivesAsOneArgumentWhateverItHolds) {
    const QString odd = data_folder::path(QStringLiteral("REPORT/كشف 'أ' \"ب\" $(touch x); ب.rpt"));
    QFile f(odd);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(report::start_designer(odd).ok());
    EXPECT_EQ(started_with(), QStringList{odd});
    EXPECT_FALSE(QFile::exists(QStringLiteral("x")));
    ASSERT_TRUE(report::start_designer(QString()).ok());
    EXPECT_EQ(started_with(), QStringList());
}

TEST_F(DesignerLaunchTest, ThePrintAreaStartsItOnTheCurrentReport) {
    test::FakeHost host(kSchool);
    host.start();
    const QString grade_report = host.area->current_report();
    ASSERT_FALSE(grade_report.isEmpty());
    // The icon of the grade modes and the edit button.
    ASSERT_FALSE(host.find<QToolButton>("Image4")->isHidden());
    // The preview orders the rows as the print: by name while the box is ticked.
    const QString by_name = QStringLiteral("--sort=") + kNameSort;
    host.find<QToolButton>("Image4")->click();
    EXPECT_EQ(started_with(), (QStringList{by_name, grade_report}));
    host.find<QCheckBox>("Check6")->setChecked(false);
    host.find<QPushButton>("Command8")->click();
    EXPECT_EQ(started_with(), QStringList{grade_report});
    host.find<QCheckBox>("Check6")->setChecked(true);

    // Group forms: the report chosen in the list.
    host.parts.Command7->click();
    const QString group_report = host.area->current_report();
    ASSERT_TRUE(group_report.contains(QStringLiteral("/REPORT/")));
    host.find<QPushButton>("Command8")->click();
    EXPECT_EQ(started_with(), (QStringList{by_name, group_report}));

    // A new report: the template's copy.
    test::ScriptedDialogs dialogs;
    dialogs.expect_input(QStringLiteral("قائمة الرحلة"), QStringLiteral("فضلا ادخل اسم التقرير"));
    host.find<QPushButton>("Command3")->click();
    const QString copy = data_folder::path(QStringLiteral("REPORT/قائمة الرحلة.rpt"));
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(started_with(), (QStringList{by_name, copy}));
}

TEST_F(DesignerLaunchTest, OneStudentsFormsKeepTheSortTheLastPrintLeft) {
    test::FakeHost host(kSchool);
    host.start();
    host.parts.Command5->click();
    const QString form = host.area->current_report();
    ASSERT_FALSE(form.isEmpty());
    host.find<QPushButton>("Command8")->click();
    EXPECT_EQ(started_with(), QStringList{form});       // no print yet: the report's own order
    host.area->cr().set_sort_fields(0, kNameSort);      // as a grade's print leaves it
    host.find<QCheckBox>("Check6")->setChecked(false);  // which this print does not read
    host.find<QPushButton>("Command8")->click();
    EXPECT_EQ(started_with(), (QStringList{QStringLiteral("--sort=") + kNameSort, form}));
}

TEST_F(DesignerLaunchTest, WithoutACurrentReportItStartsOnANewOne) {
    // Grade one's folder is gone: no report is current.
    ASSERT_TRUE(QDir(data_folder::path(QStringLiteral("one"))).removeRecursively());
    test::FakeHost host(kSchool);
    host.start();
    ASSERT_TRUE(host.area->current_report().isEmpty());
    host.find<QPushButton>("Command8")->click();
    EXPECT_EQ(started_with(), QStringList{QStringLiteral("--sort=") + kNameSort});
}

TEST_F(DesignerLaunchTest, TheEvaluationSheetStartsItOnItsReport) {
    test::ScriptedDialogs dialogs;
    Form111 form;
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    EXPECT_EQ(started_with(), QStringList{evaluation::report_path()});
}

TEST_F(DesignerLaunchTest, ADesignerThatCannotBeStartedIsAMessage) {
    QTemporaryDir nowhere;
    report::ProgramDesigner missing(nowhere.path());
    report::set_designer_launcher(&missing);
    test::ScriptedDialogs dialogs;
    test::FakeHost host(kSchool);
    host.start();
    dialogs.expect_message(Answer::Ok, QStringLiteral("تعذر تشغيل محرر التقارير"));
    host.find<QPushButton>("Command8")->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(QFile::exists(arguments_file()));
}

}  // namespace
}  // namespace tawlex

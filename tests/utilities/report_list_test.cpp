// What Labelor writes is what the main window's report list shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "platform/data_folder.h"
#include "platform/settings.h"
#include "printing/print_area.h"
#include "shell/form1_parts.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"
#include "utilities/labelor/labelor_form.h"

using namespace tawlex;
using ::testing::UnorderedElementsAre;

namespace {

QStringList entries(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
}

TEST(LabelorToReportList, DisplayNamesWrittenByLabelorAppearInList2) {
    test::ensure_app();
    test::TempDataFolder data;
    test::ScriptedDialogs dialogs;
    ASSERT_TRUE(settings::write("MHARAH", "A"));
    const QString folder = data_folder::path("one");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"kashf f1.rpt", "gyab f2.rpt", "shahadah.rpt"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // The user captures the names of the first grade's folder, types a display
    // name for two of the three reports and saves.
    {
        labelor::LabelorForm labelor(nullptr, folder);
        labelor.Command1_Click();
        QString text = labelor.Text1()->toPlainText();
        text.replace("kashf f1.rpt=", "kashf f1.rpt=كشف درجات الفترة 1");
        text.replace("shahadah.rpt=", "shahadah.rpt=شهادة نهاية العام");
        labelor.Text1()->setPlainText(text);
        labelor.Command2_Click();
    }

    QWidget form1;
    Form1Parts parts;
    parts.Form1 = &form1;
    parts.Frame2 = new QWidget(&form1);
    parts.Frame3 = new QWidget(parts.Frame2);
    parts.Frame5 = new QWidget(parts.Frame2);
    parts.Frame10 = new QWidget(parts.Frame2);
    PrintArea print_area(parts);
    print_area.set_print_mode(1);
    print_area.chek2();

    const auto* list2 = parts.Frame10->findChild<QListWidget*>("List2");
    ASSERT_NE(list2, nullptr);
    // The report without a typed name is listed with an empty name.
    EXPECT_THAT(entries(list2),
                UnorderedElementsAre("كشف درجات الفترة 1", "شهادة نهاية العام", ""));
}

}  // namespace

// A stage switched by its icon while windows are open: each window left open lists
// the new stage's grades and the new school's classes and people under its name,
// and keeps what the user made in it.
#include "app/main_menu.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/settings.h"
#include "portal/portal_panel.h"
#include "printing/groups/group_store.h"
#include "shell/form1.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace tawlex;

namespace {

// kPrimary is the school stored for stage A and kMiddle the one for stage B; the tests tell which
// stage a window shows by finding these names and the people added under each.
const QString kPrimary = QStringLiteral("مدرسة النموذجية الابتدائية");
const QString kMiddle = QStringLiteral("مدرسة الفاروق المتوسطة");
const QString kMiddlePrincipal = QStringLiteral("مدير الفاروق");
// The grades a stage-B window is expected to list, in this order; the combo overload of items()
// keeps display order, so order is checked too.
const QStringList kMiddleGrades = {"الأول المتوسط", "الثاني المتوسط", "الثالث المتوسط"};

// Returns the entries in display order, so a comparison with kMiddleGrades also checks their
// sequence.
QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// The list's texts are sorted before returning, so expectations hold whatever order a window fills
// its list in; list order itself is never checked.
QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    out.sort();
    return out;
}

// Fixture: a temporary data folder with two schools, one per stage, each with students and one
// teacher, plus a loaded main form wired to the portal panel. Stage A is selected at start.
class StageSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // MHARAH "A" selects the first stage at load, and the master1 and master2 keys name each
        // stage's school and its people; switch_to_middle later expects MHARAH to read "B" and
        // Text1 to hold master2md.
        const std::pair<const char*, QString> values[] = {
            {"name", "portal.user"}, {"password", "secret"},         {"MHARAH", "A"},
            {"master1md", kPrimary}, {"master1mo", "مدير النموذجية"}, {"master1mr", "مرشد"},
            {"master2md", kMiddle},  {"master2mo", kMiddlePrincipal}, {"master2mr", "مرشد الفاروق"}};
        for (const auto& [key, value] : values)
            ASSERT_TRUE(settings::write(QString::fromLatin1(key), value));
        test::add_header_school(kPrimary);
        // Primary students are in class "1" and middle students in class "3", so a class combo
        // showing "3" after the switch proves it followed the new stage.
        test::add_student(kPrimary, "أحمد الابتدائي", "1100000001", "الأول الابتدائي", "1", 1001);
        test::add_student(kPrimary, "بدر الابتدائي", "1100000002", "الأول الابتدائي", "1", 1002);
        test::add_student(kMiddle, "خالد المتوسط", "1200000001", "الأول المتوسط", "3", 2001,
                          "B انتظام");
        test::add_student(kMiddle, "سعد المتوسط", "1200000002", "الأول المتوسط", "3", 2002,
                          "B انتظام");
        // One teacher per school goes into tevos2's tech table, so teacher lists can be checked by
        // school; sn and name take the same text.
        auto tevos2 = Database::open(data_folder::tevos2_mdb());
        ASSERT_TRUE(tevos2.ok());
        for (const auto& [name, school] : {std::pair{"معلم الابتدائية", kPrimary},
                                          std::pair{"معلم المتوسطة", kMiddle}}) {
            ASSERT_TRUE((*tevos2)
                            ->exec("INSERT INTO tech (sn, name, school) VALUES (?, ?, ?)",
                                   {QString::fromUtf8(name), QString::fromUtf8(name), school})
                            .ok());
        }

        // The portal is built from the form's parts and the menu connected before Form_Load, so
        // the openers are wired by the time a test clicks them.
        form = std::make_unique<Form1>();
        portal = std::make_unique<PortalPanel>(form->parts());
        connect_main_menu(*form, *portal);
        ASSERT_TRUE(form->Form_Load());
        form->show();
    }

    // Opens a window by its opener and returns it.
    QWidget* open(const char* control, const char* window) {
        test::click(form->findChild<QWidget*>(QString::fromLatin1(control)));
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String(window) && w->isVisible()) return w;
        }
        ADD_FAILURE() << window << " did not open";
        return nullptr;
    }

    // Image13 is the stage-B icon; both asserts end the test at once if the switch did not take,
    // since every later expectation depends on it.
    void switch_to_middle() {
        test::click(form->findChild<QWidget*>(QStringLiteral("Image13")));
        ASSERT_EQ(settings::read("MHARAH"), "B");
        ASSERT_EQ(form->parts().Text1->text(), kMiddle);
    }

    // On a null window or a missing child it records a failure and returns nullptr, naming the
    // child in the message.
    template <class T>
    static T* child(QWidget* w, const char* name) {
        T* found = w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Members are destroyed in reverse order, so portal and form go first, while the scripted
    // dialogs and the temporary data folder are still alive.
    test::TempDataFolder folder;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<Form1> form;
    std::unique_ptr<PortalPanel> portal;
};

TEST_F(StageSwitchTest, TheWordListsTakeTheNewGradesClassesAndSchoolAndKeepTheLayout) {
    QWidget* students = open("Command4", "export");
    QWidget* teachers = open("Command22", "export2");
    // The user's own choices made before the switch: a column taken from the catalogue into List1
    // and a title typed into Text2. Both are checked afterwards to have stayed.
    auto* catalogue = child<QListWidget>(students, "List2");
    catalogue->itemClicked(catalogue->findItems("اسم الطالب", Qt::MatchExactly).first());
    child<QLineEdit>(students, "Text2")->setText("كشف خاص");

    switch_to_middle();
    EXPECT_EQ(items(child<QComboBox>(students, "Combo1")), kMiddleGrades);
    EXPECT_EQ(child<QComboBox>(students, "Combo2")->currentText(), "3");
    EXPECT_EQ(items(child<QListWidget>(students, "List3")),
              QStringList({"خالد المتوسط", "سعد المتوسط"}));
    for (QWidget* w : {students, teachers})
        EXPECT_EQ(child<QLineEdit>(w, "Text1")->text(), kMiddle) << w->objectName().toStdString();
    EXPECT_EQ(items(child<QListWidget>(students, "List1")), QStringList{"اسم الطالب"});
    EXPECT_EQ(child<QLineEdit>(students, "Text2")->text(), "كشف خاص");

    // A settings save that renames the school is followed the same way.
    dialogs.expect_input(QString(""));
    // Image5 opens the settings panel; the input it asks for was scripted just above. Command10
    // then saves the renamed school, and the teachers' window follows without any stage switch.
    test::click(form->findChild<QWidget*>(QStringLiteral("Image5")));
    form->parts().Text1->setText("مدرسة الفاروق");
    form->parts().Text5->setText("1447");
    test::click(form->findChild<QWidget*>(QStringLiteral("Command10")));
    EXPECT_EQ(child<QLineEdit>(teachers, "Text1")->text(), "مدرسة الفاروق");
}

TEST_F(StageSwitchTest, TheFollowUpWindowListsTheNewSchoolAndKeepsATypedRecord) {
    QWidget* w = open("Command15", "kdmat");
    auto* names = child<QListWidget>(w, "List1");
    auto* guardian = child<QLineEdit>(w, "Text1_0");
    auto* save = child<QPushButton>(w, "Command2");

    // Shown and left as stored: it goes with the switch.
    names->setCurrentRow(0);
    // Row 0 is the first primary student, whose number L1 shows. Nothing is typed, so the switch
    // may clear the record and disable save.
    ASSERT_EQ(child<QLabel>(w, "L1")->text(), "1100000001");
    switch_to_middle();
    EXPECT_EQ(items(child<QComboBox>(w, "Combo1")), QStringList({"الأول المتوسط", "كل المدرسة"}));
    EXPECT_EQ(items(names), QStringList({"خالد المتوسط", "سعد المتوسط"}));
    EXPECT_EQ(child<QLineEdit>(w, "Text14")->text(), kMiddle);
    EXPECT_EQ(child<QLabel>(w, "L1")->text(), "");
    EXPECT_FALSE(save->isEnabled());

    // Typed into and not saved: it stays, and its save writes that student's row.
    names->setCurrentRow(1);
    ASSERT_EQ(child<QLabel>(w, "L1")->text(), "1200000002");
    // Typing into the guardian field leaves an unsaved edit. The switch back to stage A refills
    // the names, yet L1 and the typed text stay, so the save still targets student 1200000002, who
    // is absent from the list.
    guardian->setText("0551112222");
    test::click(form->findChild<QWidget*>(QStringLiteral("Image15")));  // back to the primary
    ASSERT_EQ(settings::read("MHARAH"), "A");
    EXPECT_EQ(items(names), QStringList({"أحمد الابتدائي", "بدر الابتدائي"}));
    EXPECT_EQ(child<QLabel>(w, "L1")->text(), "1200000002");
    EXPECT_EQ(guardian->text(), "0551112222");
    ASSERT_TRUE(save->isEnabled());
    save->click();
    // The save must have written exactly one phone row for that student's number in tevos, holding
    // the typed text.
    auto db = Database::open(data_folder::tevos_mdb());
    auto rows = (*db)->query("SELECT gwal FROM phone WHERE number = ?", {"1200000002"});
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().value(0).toString(), "0551112222");
}

TEST_F(StageSwitchTest, TheGroupsWindowListsTheNewSchoolsGroupsAndStudents) {
    {
        // The Exams group database is created only when opening it fails, then opened again.
        auto store = groups::GroupStore::open(groups::kind_database_path(groups::GroupKind::Exams));
        if (!store.ok()) {
            ASSERT_TRUE(groups::ensure_group_databases().ok());
            store = groups::GroupStore::open(groups::kind_database_path(groups::GroupKind::Exams));
        }
        ASSERT_TRUE(store.ok());
        // There is one committee per school, with one member in the middle school's. The stage-B
        // views must show only that committee, with the member in List2 and not in List1.
        ASSERT_TRUE(store->save_group({"لجنة الفاروق", "قاعة 1", "مشرف"}, kMiddle).ok());
        ASSERT_TRUE(store->save_group({"لجنة النموذجية", "قاعة 2", "مشرف"}, kPrimary).ok());
        ASSERT_TRUE(
            store->add_members({"خالد المتوسط"}, "الأول المتوسط-3", "لجنة الفاروق", kMiddle).ok());
    }
    QWidget* w = open("Command16", "Form6");
    // Command14 selects the exam committees; the name typed into Text1 afterwards must survive the
    // switch.
    child<QPushButton>(w, "Command14")->click();  // the exam committees
    child<QLineEdit>(w, "Text1")->setText("لجنة تكتب");

    switch_to_middle();
    for (const char* grade : {"Combo1", "Combo5"})
        EXPECT_EQ(items(child<QComboBox>(w, grade)), kMiddleGrades) << grade;
    EXPECT_EQ(child<QComboBox>(w, "Combo2")->currentText(), "3");
    EXPECT_EQ(child<QComboBox>(w, "Combo4")->currentText(), "3");
    EXPECT_EQ(items(child<QListWidget>(w, "List1")), QStringList{"سعد المتوسط"});
    for (const char* groups : {"Combo3", "Combo6"})
        EXPECT_EQ(items(child<QComboBox>(w, groups)), QStringList{"لجنة الفاروق"}) << groups;
    EXPECT_EQ(items(child<QListWidget>(w, "List3")), QStringList{"لجنة الفاروق"});
    EXPECT_EQ(items(child<QListWidget>(w, "List2")), QStringList{"خالد المتوسط"});
    EXPECT_EQ(child<QLineEdit>(w, "Text4")->text(), kMiddle);
    EXPECT_EQ(child<QLineEdit>(w, "Text1")->text(), "لجنة تكتب");
}

TEST_F(StageSwitchTest, TheCertificatesCarryTheNewSchoolAndItsPeople) {
    QWidget* w = open("Image8", "sh");
    switch_to_middle();
    EXPECT_EQ(child<QLabel>(w, "Label16")->text(), kMiddle);
    EXPECT_EQ(child<QLineEdit>(w, "Text2")->text(), kMiddlePrincipal);
    EXPECT_EQ(items(child<QComboBox>(w, "Combo1")), kMiddleGrades);
    EXPECT_EQ(items(child<QListWidget>(w, "List1")), QStringList({"خالد المتوسط", "سعد المتوسط"}));

    // With the teachers chosen, the new school's teachers.
    child<QRadioButton>(w, "Option2")->click();
    // With Option2 chosen, switching back to stage A makes List1 list the primary school's teacher
    // instead of its students.
    test::click(form->findChild<QWidget*>(QStringLiteral("Image15")));
    EXPECT_EQ(child<QLabel>(w, "Label16")->text(), kPrimary);
    EXPECT_EQ(items(child<QListWidget>(w, "List1")), QStringList{"معلم الابتدائية"});
}

TEST_F(StageSwitchTest, TheDesignersAndTheEvaluationSheetTakeTheNewGrades) {
    QWidget* sheet = open("Image11", "Form111");
    QWidget* students = open("Image7", "MOSMM2");
    QWidget* teachers = open("Image10", "MOSMM1");
    switch_to_middle();
    EXPECT_EQ(child<QComboBox>(sheet, "Combo1")->currentText(), "الأول المتوسط");
    // Combo5 is only required to be filled, not to hold specific entries.
    EXPECT_GT(child<QComboBox>(sheet, "Combo5")->count(), 0);
    EXPECT_EQ(items(child<QComboBox>(students, "Combo1")), kMiddleGrades);
    EXPECT_EQ(items(child<QListWidget>(students, "List3")),
              QStringList({"خالد المتوسط", "سعد المتوسط"}));
    EXPECT_EQ(items(child<QListWidget>(teachers, "List3")), QStringList{"معلم المتوسطة"});
}

}  // namespace

// The groups window: loading, kinds, distribution, founding and deleting groups,
// printing through the report control, the Word export, the menu opener, and
// the shipped group reports over a filled print buffer.
#include "printing/groups/groups_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <functional>

#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/docx/docx_output.h"
#include "platform/report/report_control.h"
#include "platform/report/report_layout.h"
#include "platform/settings.h"
#include "printing/groups/group_store.h"
#include "printing/groups/groups_menu.h"
#include "shell/form1_parts.h"
#include "shell/stages.h"
#include "tests/docx/docx_reader.h"
#include "tests/faults/other_connection.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

namespace tawlex {
namespace {

using groups::GroupKind;

// There are two schools and two grades. The other school's student sits in the same grade and
// class, so any list that fails to filter by school would show him.
const QString kSchool = QStringLiteral("ابتدائية الفجر");
const QString kOther = QStringLiteral("متوسطة الفجر");
const QString kGrade1 = QStringLiteral("الأول الابتدائي");
const QString kGrade2 = QStringLiteral("الثاني الابتدائي");

using test::RecordingOpener;

QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// This ticks the first item whose text matches exactly. An unknown name adds a non-fatal failure
// naming it, rather than silently ticking nothing.
void tick(QListWidget* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == name) {
            list->item(i)->setCheckState(Qt::Checked);
            return;
        }
    }
    ADD_FAILURE() << "not listed: " << name.toStdString();
}

// Each call opens a fresh connection, so it reads what the window committed. It returns an empty
// vector on failure after recording it.
QVector<QVariantList> rows(const QString& file, const QString& sql) {
    auto db = Database::open(data_folder::path(file));
    EXPECT_TRUE(db.ok());
    auto r = (*db)->query(sql);
    EXPECT_TRUE(r.ok()) << r.error().toStdString();
    return r.ok() ? *r : QVector<QVariantList>{};
}

class GroupsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensure_app();
        // The seeded data folder must exist before the settings and students are written into it.
        ASSERT_TRUE(data_folder::ensure_seeded());
        // The stage letter "A" selects the grade names the combos list. Another value leaves them
        // empty, as a later test shows.
        settings::write("MHARAH", "A");
        test::add_header_school(kSchool);
        // Grade 1 class 1 holds three students of kSchool. The others sit in another class,
        // another grade or another school, which is why the free lists below hold just those
        // three.
        test::add_student(kSchool, "أحمد", "1", kGrade1, "1", 1);
        test::add_student(kSchool, "بدر", "2", kGrade1, "1", 2);
        test::add_student(kSchool, "جابر", "3", kGrade1, "1", 3);
        test::add_student(kSchool, "داود", "4", kGrade1, "2", 4);
        test::add_student(kSchool, "هاني", "5", kGrade2, "1", 5);
        test::add_student(kOther, "وليد", "6", kGrade1, "1", 6);
        // The Word export writes into this temporary folder, and the variable is cleared again in
        // TearDown.
        qputenv("TAWLEX_DOCUMENTS_DIR", documents.path().toLocal8Bit());
    }
    void TearDown() override {
        // The test owns the window it opened. The pointer stays null when open was never called,
        // and deleting null does nothing.
        delete window;
        qunsetenv("TAWLEX_DOCUMENTS_DIR");
    }

    Form6* open() {
        GroupsContext context;
        // The main window's box may hold blanks around the name.
        context.current_school = [] { return "  " + kSchool + " "; };
        window = Form6::create(context);
        return window;
    }
    // This looks a widget up by object name. A missing one is reported by name and comes back
    // null.
    template <class T>
    T* child(const char* name) {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The three text boxes are the group's name, place and supervisor. The founding handler is
    // called directly.
    void found_group(const QString& name, const QString& place = {},
                     const QString& supervisor = {}) {
        child<QLineEdit>("Text1")->setText(name);
        child<QLineEdit>("Text2")->setText(place);
        child<QLineEdit>("Text3")->setText(supervisor);
        window->Command8_Click();
    }
    // This selects the group by its text and then runs the combo's handler, as a user's choice
    // would.
    void choose_group(const QString& name) {
        auto* c = child<QComboBox>("Combo3");
        c->setCurrentIndex(c->findText(name));
        window->Combo3_Click();
    }
    // The students are ticked in the free list first, since the add handler moves only ticked
    // items.
    void add_to_group(const QStringList& names) {
        for (const QString& n : names) tick(child<QListWidget>("List1"), n);
        window->Command2_Click();
    }

    test::TempDataFolder folder;
    QTemporaryDir documents;
    // Files the window asks to open are recorded here, and the Word export test reads them back.
    RecordingOpener opener;
    Form6* window = nullptr;
};

TEST_F(GroupsWindowTest, OpensOnFoundingWithTheFirstClassListedAndNoGroups) {
    ASSERT_NE(open(), nullptr);
    // Opening the window creates all four group databases.
    for (const char* f : {"gma.mdb", "gma1.mdb", "gma2.mdb", "gma3.mdb"}) {
        EXPECT_TRUE(QFile::exists(data_folder::path(f))) << f;
    }
    // The window opens on the founding tab (index 2), and the printing tab is first.
    EXPECT_EQ(child<QTabWidget>("SSTab1")->currentIndex(), 2);
    EXPECT_EQ(child<QTabWidget>("SSTab1")->tabText(0), "الطباعة");
    EXPECT_EQ(child<QComboBox>("Combo1")->count(), 6);
    EXPECT_EQ(child<QComboBox>("Combo1")->currentText(), kGrade1);
    EXPECT_EQ(child<QComboBox>("Combo5")->currentText(), kGrade1);
    EXPECT_EQ(child<QComboBox>("Combo4")->currentText(), "1");
    EXPECT_EQ(child<QComboBox>("Combo2")->currentText(), "1");
    // Only grade 1 class 1 students of kSchool are free here.
    EXPECT_EQ(texts(child<QListWidget>("List1")), (QStringList{"أحمد", "بدر", "جابر"}));
    EXPECT_EQ(child<QComboBox>("Combo3")->count(), 0);
    EXPECT_EQ(child<QListWidget>("List3")->count(), 0);
    EXPECT_EQ(child<QLabel>("Label4")->text(), "لجان الاختبارات");
    // The spacing in the count label is part of its text.
    EXPECT_EQ(child<QLabel>("Label5")->text(), "عدد الطلاب فى المجموعة   0");
    EXPECT_FALSE(child<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(window->group_list_report().endsWith("GMA/gma5.rpt"));
}

TEST_F(GroupsWindowTest, AnotherStageLetterLeavesTheGradeListsEmpty) {
    settings::write("MHARAH", "");
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(child<QComboBox>("Combo1")->count(), 0);
    EXPECT_EQ(child<QComboBox>("Combo5")->count(), 0);
    EXPECT_EQ(child<QListWidget>("List1")->count(), 0);
}

TEST_F(GroupsWindowTest, DistributingMovesStudentsAndEachKindHasItsOwnMemberships) {
    ASSERT_NE(open(), nullptr);
    // The exams kind stores its memberships in gma1.mdb.
    window->kind_Click(GroupKind::Exams);
    found_group("لجنة 1");
    // A newly founded group becomes the current group.
    EXPECT_EQ(child<QComboBox>("Combo3")->currentText(), "لجنة 1");
    add_to_group({"أحمد", "جابر"});
    EXPECT_EQ(texts(child<QListWidget>("List2")), (QStringList{"أحمد", "جابر"}));
    EXPECT_EQ(texts(child<QListWidget>("List1")), QStringList{"بدر"});
    EXPECT_EQ(child<QLabel>("Label5")->text(), "عدد الطلاب فى المجموعة   2");
    // The class is stored as grade and class joined by a dash, with the school trimmed from the
    // context.
    const auto stored = rows("gma1.mdb", "SELECT name, class_text, group_name, School FROM gma");
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0], (QVariantList{"أحمد", kGrade1 + "-1", "لجنة 1", kSchool}));

    // A kind button does not rebuild the free students; choosing the class does.
    window->kind_Click(GroupKind::Guidance);
    EXPECT_EQ(child<QLabel>("Label6")->text(), "ارشـــــــاد");
    EXPECT_EQ(child<QLabel>("Label4")->palette().color(QPalette::Window),
              child<QPushButton>("Command15")->palette().color(QPalette::Button));
    EXPECT_EQ(texts(child<QListWidget>("List1")), QStringList{"بدر"});
    window->Combo2_Click();
    // Nobody is a member in the guidance kind, so all three are free there.
    EXPECT_EQ(texts(child<QListWidget>("List1")), (QStringList{"أحمد", "بدر", "جابر"}));

    // Removing a ticked member frees him in the exam kind.
    window->kind_Click(GroupKind::Exams);
    tick(child<QListWidget>("List2"), "جابر");
    // The ticked member leaves the group, and the free list is rebuilt in class order.
    window->Command1_Click();
    EXPECT_EQ(texts(child<QListWidget>("List2")), QStringList{"أحمد"});
    EXPECT_EQ(texts(child<QListWidget>("List1")), (QStringList{"بدر", "جابر"}));
}

TEST_F(GroupsWindowTest, MoreThanOneGroupListsEveryoneAndAddsASecondMembership) {
    ASSERT_NE(open(), nullptr);
    window->kind_Click(GroupKind::Clubs);
    found_group("الرسم");
    found_group("الخط");
    choose_group("الرسم");
    add_to_group({"أحمد"});
    // Checking the box does not run the handler here, so it is called explicitly.
    child<QCheckBox>("Check1")->setChecked(true);
    window->Check1_Click();
    // With the box ticked, students who already have a group are listed too, so a second
    // membership in the same kind can be added.
    EXPECT_EQ(texts(child<QListWidget>("List1")), (QStringList{"أحمد", "بدر", "جابر"}));
    choose_group("الخط");
    add_to_group({"أحمد"});
    // Two rows for the same student in the clubs database show one membership per group.
    EXPECT_EQ(rows("gma3.mdb", "SELECT count(*) FROM gma WHERE name = 'أحمد'")[0][0].toInt(), 2);
}

// A beep alone is no answer on a machine without sound: the window says why
// nothing was added.
TEST_F(GroupsWindowTest, AddingWithoutAGroupSaysSoAndWritesNothing) {
    // Expected answers are queued before the action that asks. Each message the window shows takes
    // the next one.
    test::ScriptedDialogs dialogs;
    ASSERT_NE(open(), nullptr);
    dialogs.expect_message(Answer::Ok, "يجب اختيار المجموعة اولا");
    add_to_group({"أحمد"});
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].icon, Icon::Exclamation);
    // Nothing is written when no group is chosen, and the free list keeps all three.
    EXPECT_TRUE(rows("gma1.mdb", "SELECT * FROM gma").isEmpty());
    EXPECT_EQ(child<QListWidget>("List1")->count(), 3);
}

TEST_F(GroupsWindowTest, EmptyingTheGroupOrEveryGroupFreesOnlyThisSchoolsStudents) {
    test::ScriptedDialogs dialogs;
    ASSERT_NE(open(), nullptr);
    window->kind_Click(GroupKind::Exams);
    found_group("لجنة 1");
    found_group("لجنة 2");
    choose_group("لجنة 1");
    add_to_group({"أحمد"});
    choose_group("لجنة 2");
    // The last group chosen stays current, so Command5 below empties that group.
    add_to_group({"بدر"});
    {
        auto store = groups::GroupStore::open(groups::kind_database_path(GroupKind::Exams));
        // This gives the other school a member in a group of the same name, which neither emptying
        // button may touch.
        ASSERT_TRUE(store->add_members({"وليد"}, "x-1", "لجنة 2", kOther).ok());
    }
    dialogs.expect_message(Answer::Yes);
    window->Command5_Click();
    EXPECT_EQ(child<QListWidget>("List2")->count(), 0);
    // Only the emptied group's member is freed. The member of the first group stays taken.
    EXPECT_EQ(texts(child<QListWidget>("List1")), (QStringList{"بدر", "جابر"}));
    dialogs.expect_message(Answer::Yes);
    // This empties every group of this kind for this school only.
    window->Command6_Click();
    EXPECT_EQ(texts(child<QListWidget>("List1")), (QStringList{"أحمد", "بدر", "جابر"}));
    // Only the other school's row survives.
    EXPECT_EQ(rows("gma1.mdb", "SELECT name FROM gma"), (QVector<QVariantList>{{"وليد"}}));
}

TEST_F(GroupsWindowTest, EmptyingAsksOnceNamingTheKindAndTheStudentsAndNoKeepsThem) {
    test::ScriptedDialogs dialogs;
    ASSERT_NE(open(), nullptr);
    window->kind_Click(GroupKind::Guidance);
    found_group("الأولى");
    found_group("الثانية");
    choose_group("الأولى");
    add_to_group({"أحمد", "بدر"});
    choose_group("الثانية");
    add_to_group({"جابر"});
    {
        auto store = groups::GroupStore::open(groups::kind_database_path(GroupKind::Guidance));
        ASSERT_TRUE(store->add_members({"وليد"}, "x-1", "الأولى", kOther).ok());
    }
    const auto members = [] {
        QStringList out;
        for (const auto& r : rows("gma2.mdb", "SELECT name FROM gma ORDER BY name")) {
            out << r.value(0).toString();
        }
        return out;
    };
    const QStringList everyone{"أحمد", "بدر", "جابر", "وليد"};
    ASSERT_EQ(members(), everyone);
    // The first group becomes current so that Command5 targets it, with its two members.
    choose_group("الأولى");

    struct Case {
        const char* button;
        Answer answer;
        QStringList says;  // the question names the group kind and the count
        QStringList left;
    } cases[] = {
        {"Command5", Answer::No, {"مجموعة الارشاد", "الأولى", "2"}, everyone},
        {"Command6", Answer::No, {"مجموعات الارشاد", "3"}, everyone},
        {"Command5", Answer::Yes, {"مجموعة الارشاد", "الأولى", "2"}, {"جابر", "وليد"}},
        {"Command6", Answer::Yes, {"مجموعات الارشاد", "1"}, {"وليد"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.answer == Answer::Yes ? " yes" : " no"));
        dialogs.expect_message(c.answer);
        auto* button = child<QPushButton>(c.button);
        // click() goes through the button's signal rather than the handler, so it also shows the
        // buttons are connected.
        button->click();
        ASSERT_EQ(dialogs.pending(), 0);
        const MessageRequest& asked = dialogs.messages().back();
        for (const QString& part : c.says)
            EXPECT_TRUE(asked.text.contains(part)) << asked.text.toStdString();
        EXPECT_EQ(asked.title, button->text());
        EXPECT_EQ(asked.buttons, Buttons::YesNo);
        EXPECT_EQ(asked.icon, Icon::Question);
        EXPECT_EQ(members(), c.left);
    }
    // Nothing left to remove: no question at all.
    const size_t asked = dialogs.messages().size();
    child<QPushButton>("Command6")->click();
    child<QPushButton>("Command5")->click();
    EXPECT_EQ(dialogs.messages().size(), asked);
}

TEST_F(GroupsWindowTest, DoubleClickTicksOrUnticksAllByTheFirstEntry) {
    ASSERT_NE(open(), nullptr);
    auto* list = child<QListWidget>("List1");
    // The first entry is unticked, so a double click unticks everything.
    window->List_DblClick(list);
    for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
    list->item(0)->setCheckState(Qt::Checked);
    // Once the first entry is ticked, a double click ticks every entry.
    window->List_DblClick(list);
    for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
    window->List_DblClick(child<QListWidget>("List2"));  // empty: nothing happens
}

TEST_F(GroupsWindowTest, DeletingAGroupAsksAndFreesItsMembers) {
    test::ScriptedDialogs dialogs;
    ASSERT_NE(open(), nullptr);
    window->kind_Click(GroupKind::Clubs);
    found_group("الرسم", "القاعة", "أ. علي");
    add_to_group({"أحمد", "بدر"});

    // With no group selected in the founded-groups list, delete only warns.
    dialogs.expect_message(Answer::Ok, "اسف لم تختار اي مجموعة للحذف");
    window->Command4_Click();

    auto* list3 = child<QListWidget>("List3");
    list3->setCurrentRow(0);
    // Choosing the group loads its fields into the text boxes.
    window->List3_Click(0);
    EXPECT_EQ(child<QLineEdit>("Text2")->text(), "القاعة");
    // No keeps the group.
    dialogs.expect_message(Answer::No, "حذف الرسم");
    window->Command4_Click();
    EXPECT_EQ(list3->count(), 1);

    // The row is selected again before the second delete, which is answered Yes.
    list3->setCurrentRow(0);
    dialogs.expect_message(Answer::Yes, "سوف يتم حذف المجموعة وأعادة طلاب المجموعة الي فصولهم");
    window->Command4_Click();
    EXPECT_EQ(list3->count(), 0);
    EXPECT_EQ(child<QComboBox>("Combo3")->count(), 0);
    EXPECT_TRUE(child<QLineEdit>("Text1")->text().isEmpty());
    // Deleting frees its members, so all three are listed again.
    EXPECT_EQ(texts(child<QListWidget>("List1")), (QStringList{"أحمد", "بدر", "جابر"}));
    ASSERT_EQ(dialogs.messages().size(), 3u);
    EXPECT_EQ(dialogs.messages()[0].title, "رسالة تحذير");
    EXPECT_EQ(dialogs.messages()[1].buttons, Buttons::YesNo);
}

// A change saved while another program holds tevos.mdb: the class list cannot be read
// again afterwards, and the one message says the change was made and which list was not
// shown, never that nothing happened; once the file is let go the class shows again.
TEST_F(GroupsWindowTest, AChangeSavedWhileTheStudentsAreHeldIsToldAsMade) {
    test::ScriptedDialogs dialogs;
    ASSERT_NE(open(), nullptr);
    window->kind_Click(GroupKind::Exams);
    found_group("لجنة 1");
    // The names are read ordered by name, straight from the exams database.
    const auto members = [] {
        QStringList out;
        for (const auto& r : rows("gma1.mdb", "SELECT name FROM gma ORDER BY name"))
            out << r.value(0).toString();
        return out;
    };
    struct Case {
        const char* what;
        QString asked;  // the question the step asks first, if any
        std::function<void()> act;
        QString done;
        QStringList stored;
    };
    // The cases share state and run in order: add two, remove one, then delete the group. Each
    // stored list follows from the one before.
    const Case cases[] = {
        {"adding", {}, [&] { add_to_group({"أحمد", "بدر"}); }, "أضيف الطلاب المختارون",
         {"أحمد", "بدر"}},
        {"removing", {},
         [&] {
             tick(child<QListWidget>("List2"), "بدر");
             window->Command1_Click();
         },
         "أخرج الطلاب المختارون", {"أحمد"}},
        {"deleting the group", "حذف لجنة 1",
         [&] {
             child<QListWidget>("List3")->setCurrentRow(0);
             window->Command4_Click();
         },
         "حذفت المجموعة", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The exclusive hold lasts until the closing brace. Inside it the group change is
            // still saved to gma1.mdb, but the class list in the students file cannot be read
            // again.
            test::OtherConnection other(data_folder::tevos_mdb(),
                                        test::OtherConnection::Lock::Exclusive);
            ASSERT_TRUE(other.ok());
            // Deleting asks its question before the notice, so that answer is queued first.
            if (!c.asked.isEmpty()) dialogs.expect_message(Answer::Yes, c.asked);
            dialogs.expect_message(Answer::Ok, "مستخدمة الآن من برنامج آخر");
            c.act();
            ASSERT_EQ(dialogs.pending(), 0);
        }
        const QString told = dialogs.messages().back().text;
        // Only the first line is checked. It must start with the change's own wording and name the
        // class list and the students file's path as isolate_path renders it.
        const QString first = told.section('\n', 0, 0);
        EXPECT_TRUE(first.startsWith(c.done)) << told.toStdString();
        EXPECT_TRUE(first.contains("قائمة طلاب الفصل")) << told.toStdString();
        EXPECT_TRUE(first.contains(isolate_path(data_folder::tevos_mdb()))) << told.toStdString();
        EXPECT_FALSE(told.contains("لم تتم العملية")) << told.toStdString();
        EXPECT_FALSE(told.contains("لم يتغير")) << told.toStdString();
        EXPECT_EQ(members(), c.stored);

        // With the hold released, the class handler rebuilds the free list, which is the three
        // students minus those still stored.
        window->Combo2_Click();
        QStringList free{"أحمد", "بدر", "جابر"};
        free.removeIf([&](const QString& name) { return c.stored.contains(name); });
        EXPECT_EQ(texts(child<QListWidget>("List1")), free);
    }
}

// With no change before it, a class list that cannot be read is told as the other
// lists of the same action are: once, under the notice title.
TEST_F(GroupsWindowTest, AClassListHeldByAnotherProgramIsToldOnce) {
    test::ScriptedDialogs dialogs;
    ASSERT_NE(open(), nullptr);
    test::OtherConnection other(data_folder::tevos_mdb(), test::OtherConnection::Lock::Exclusive);
    ASSERT_TRUE(other.ok());
    const size_t before = dialogs.messages().size();
    // Both handlers below read the class list, yet only one notice may appear for the two.
    dialogs.expect_message(Answer::Ok);
    window->Combo2_Click();
    window->Check1_Click();
    ASSERT_EQ(dialogs.pending(), 0);
    ASSERT_EQ(dialogs.messages().size(), before + 1);
    EXPECT_EQ(dialogs.messages().back().title, "تنبيه");
    EXPECT_EQ(dialogs.messages().back().icon, Icon::Exclamation);
    // The free list stays empty when it could not be read.
    EXPECT_EQ(child<QListWidget>("List1")->count(), 0);
}

TEST_F(GroupsWindowTest, PrintingFillsTheBufferAndRunsTheKindsReport) {
    report::RecordingRunner runner;
    ASSERT_NE(open(), nullptr);
    window->kind_Click(GroupKind::Clubs);
    // The place is saved with blanks, and the buffer must hold it trimmed.
    found_group("الرسم", " القاعة 3 ", "أ. علي");
    found_group("الخط");
    choose_group("الرسم");
    add_to_group({"أحمد", "بدر", "جابر"});
    choose_group("الخط");
    // Without this the student already in the first group would not be listed for the second.
    child<QCheckBox>("Check1")->setChecked(true);
    window->Check1_Click();
    add_to_group({"أحمد"});
    {
        auto store = groups::GroupStore::open(groups::kind_database_path(GroupKind::Clubs));
        // The other school's member of the same group must not reach the buffer.
        ASSERT_TRUE(store->add_members({"وليد"}, kGrade1 + "-1", "الرسم", kOther).ok());
    }
    EXPECT_EQ(child<QComboBox>("Combo6")->currentText(), "الخط");
    // The print combo followed the last chosen group, so the group to print is set by hand.
    child<QComboBox>("Combo6")->setEditText("الرسم");

    // With the default options (by group, to the window) the run uses gma1.rpt over the buffer and
    // the students file.
    window->Command12_Click();
    ASSERT_EQ(runner.runs().size(), 1u);
    const report::ReportRun& run = runner.runs()[0];
    EXPECT_EQ(run.report_file, data_folder::path("GMA/gma1.rpt"));
    EXPECT_EQ(run.data_files,
              (QStringList{data_folder::path("gma.mdb"), data_folder::tevos_mdb()}));
    // No selection formula is set, since the buffer already holds only this group's rows.
    EXPECT_FALSE(run.selection_formula.has_value());
    EXPECT_EQ(run.destination, report::Destination::Window);
    EXPECT_EQ(run.window_state, report::WindowState::Maximized);
    EXPECT_EQ(run.grade_names, stage_grade_names("A"));  // for groups in grade order
    const auto buffer = rows("gma.mdb", "SELECT * FROM PRINTREPORT");
    // The buffer holds three rows, one per member of this school.
    ASSERT_EQ(buffer.size(), 3);
    for (const auto& r : buffer) {
        EXPECT_EQ(r[2], "الرسم");
        EXPECT_EQ(r[3], "القاعة 3");
        EXPECT_EQ(r[4], "أ. علي");
    }

    // By class, to the printer: one row per membership.
    child<QRadioButton>("Option4")->setChecked(true);
    child<QRadioButton>("Option2")->setChecked(true);
    window->Command12_Click();
    ASSERT_EQ(runner.runs().size(), 2u);
    EXPECT_EQ(runner.runs()[1].report_file, data_folder::path("GMA/gma2.rpt"));
    EXPECT_EQ(runner.runs()[1].destination, report::Destination::Printer);
    EXPECT_EQ(rows("gma.mdb", "SELECT count(*) FROM PRINTREPORT")[0][0].toInt(), 4);

    // Cards: the group's members on gma.rpt.
    child<QRadioButton>("Option5")->setChecked(true);
    window->Command12_Click();
    EXPECT_EQ(runner.runs()[2].report_file, data_folder::path("GMA/gma.rpt"));
    EXPECT_EQ(rows("gma.mdb", "SELECT count(*) FROM PRINTREPORT")[0][0].toInt(), 3);
}

TEST_F(GroupsWindowTest, WordExportListsTheChosenGroupsMembers) {
    ASSERT_NE(open(), nullptr);
    window->kind_Click(GroupKind::Guidance);
    found_group("مجموعة الصدق");
    // The members are ticked out of order, and the document's rows below do not follow the ticking
    // order.
    add_to_group({"جابر", "أحمد", "بدر"});
    window->Command7_Click();
    ASSERT_EQ(opener.opened.size(), 1);
    const auto body = test::parse_document_xml(test::document_xml_of_file(opener.opened[0]));
    ASSERT_EQ(body.tables.size(), 1u);
    const auto& t = body.tables[0].rows;
    // There is a header row plus three members, so no blank rows are needed.
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[1][1].text, "أحمد");
    EXPECT_EQ(t[3][0].text, "3");
    EXPECT_EQ(t[3][1].text, "جابر");
    // The third paragraph is the school name, trimmed from the context.
    EXPECT_EQ(body.paragraphs[2].text(), kSchool);
}

TEST_F(GroupsWindowTest, MenuButtonOpensOneWindowAndABrokenDatabaseOpensNone) {
    QWidget main;
    QLineEdit text1(kSchool);
    QPushButton command16;
    Form1Parts parts;
    parts.Form1 = &main;
    parts.Text1 = &text1;
    parts.Command16 = &command16;
    // The groups button is wired to open the window for the school in the main window's text box.
    connect_groups_button(parts);
    command16.click();
    Form6* first = open_groups_window();
    ASSERT_NE(first, nullptr);
    command16.click();
    // A second click returns the same window instead of opening another.
    EXPECT_EQ(open_groups_window(), first);
    first->close();
    // Closing schedules the window's deletion. Delivering the deferred-delete events destroys it
    // now, after which no window is reported open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(open_groups_window(), nullptr);

    // A groups database that cannot be opened makes the button show a message naming the file and
    // open no window.
    QFile::remove(data_folder::path("gma2.mdb"));
    QFile junk(data_folder::path("gma2.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no database, only text that fills the header page");
    junk.close();
    test::ScriptedDialogs dialogs;
    dialogs.expect_message(Answer::Ok, "gma2.mdb");
    command16.click();
    EXPECT_EQ(open_groups_window(), nullptr);
}

TEST_F(GroupsWindowTest, ShippedGroupReportsPrintTheBuffer) {
    ASSERT_TRUE(groups::ensure_group_databases().ok());
    // The buffer is filled directly, without the window.
    ASSERT_TRUE(groups::refill_print_buffer({{"أحمد", kGrade1 + "-1", "الرسم", "القاعة", "أ. علي"},
                                             {"بدر", kGrade1 + "-2", "الرسم", "القاعة", "أ. علي"}})
                    .ok());
    for (const char* file :
         {"gma.rpt", "gma1.rpt", "gma2.rpt", "gma3.rpt", "gma4.rpt", "gma5.rpt", "gma6.rpt"}) {
        SCOPED_TRACE(file);
        report::ReportRun run;
        run.report_file = groups::report_path(QString::fromLatin1(file));
        // Each report reads the buffer and the students file. The school name can only come from
        // the students file, since buffer rows carry no school.
        run.data_files = {groups::print_buffer_path(), data_folder::tevos_mdb()};
        auto rendered = report::render_report(run);
        ASSERT_TRUE(rendered.ok()) << rendered.error().toStdString();
        QStringList printed;
        for (const auto& page : rendered->pages) {
            for (const auto& item : page.items) printed << item.text;
        }
        const QString all = printed.join('\n');
        EXPECT_TRUE(all.contains("أحمد"));
        EXPECT_TRUE(all.contains("بدر"));
        EXPECT_TRUE(all.contains(kSchool));
    }
}

}  // namespace
}  // namespace tawlex

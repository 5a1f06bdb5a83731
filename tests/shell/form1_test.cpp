/*
 * Drives the main form through start-up, the passcode prompt, the settings panel save and the
 * stage icons, checking the widgets it builds, the settings it writes and the header row in the
 * database. Each test gets a temporary data folder and scripted dialogs that answer queued message
 * and input requests in order. SetUp installs a fake mixer backend and TearDown removes it.
 * Helpers write settings and the header row directly, so each case starts from a known state. Then
 * start() runs Form_Load and shows the form, and widgets are looked up by object name.
 */
#include "platform/calendar_setting.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/mixer/fake_mixer.h"
#include "platform/mixer/mixer.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "printing/print_area.h"
#include "shell/form1.h"
#include "shell/installation.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tawlex;

namespace {

// Captions of the six tabs built for stage letter A. The abandoned-stage test compares the first
// tab with this to show that the tabs were not rebuilt.
const QString kPrimaryTabs[] = {"الأول", "الثاني", "الثالث", "الرابع", "الخامس", "السادس"};

QString get(const QString& key) { return settings::read(key); }
// The ASSERT stops a failed setup write where it happens, instead of letting it show up later as a
// wrong widget value. Inside a void helper it returns only from set, so the test goes on but is
// marked failed.
void set(const QString& key, const QString& value) { ASSERT_TRUE(settings::write(key, value)); }

// The one header row, by position; empty when the table has no row. A null column
// reads as "<null>".
QStringList header() {
    // Opens the database again on each call, so each call reads the table as it stands after the
    // form's writes.
    auto db = Database::open(data_folder::tevos_mdb());
    auto set = RecordSet::open(*db, "تنسيق");
    // An open failure and an empty table both give an empty list, which the start-up tests read as
    // nothing written.
    if (!set.ok() || set->empty()) return {};
    QStringList row;
    for (int i = 0; i < set->columns().size(); ++i) {
        // Columns come in table order. put_header does not fill the fourth column, so it shows as
        // <null> in every expected row.
        row << (set->value(i).isNull() ? QString("<null>") : set->text(i));
    }
    return row;
}

// Replaces the whole header table with a single row. Deleting first ensures header() reads exactly
// this row and not an older one.
void put_header(const QString& school, const QString& year, const QString& principal,
                const QString& counsellor) {
    auto db = Database::open(data_folder::tevos_mdb());
    ASSERT_TRUE((*db)->exec("DELETE FROM \"تنسيق\"").ok());
    ASSERT_TRUE((*db)->exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\", \"العام الدراسي\", \"المدير\", "
                            "\"ألمرشد\") VALUES (?, ?, ?, ?)",
                            {school, year, principal, counsellor})
                    .ok());
}

// Writes the three per-stage keys for stage n. In these tests stage 1 pairs with MHARAH letter A,
// 2 with B and 4 with D.
void configure_stage(int n, const QString& school, const QString& principal,
                     const QString& counsellor) {
    set(QString("master%1md").arg(n), school);
    set(QString("master%1mo").arg(n), principal);
    set(QString("master%1mr").arg(n), counsellor);
}

// Fills both portal account keys. If either is empty, the stage icons stay disabled and the
// settings icon keeps pulsing.
void configure_account() {
    set("name", "portal.user");
    set("password", "secret");
}

// Both helpers collect entries in display order, so a whole list can be compared in one
// expectation.
QStringList tab_captions(const QTabBar* tabs) {
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
    return captions;
}

QStringList combo_items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// The members live for the whole test, so every form that start() builds in one test shares the
// same data folder and dialog script. This includes each case of a loop, so loops reset the
// settings they vary before each start.
class Form1Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The fully populated fake state is shared with the backend, so start-up finds a mixer it
        // can open. TearDown clears the backend so that no later test uses this state.
        mixer_state = mixer::full_fake_state();
        mixer::set_backend(mixer::make_fake_backend(mixer_state));
    }
    void TearDown() override { mixer::set_backend(nullptr); }

    // Form_Load's result is only expected, not asserted, so a failed start still returns a shown
    // form. The missing-database test builds Form1 directly to check for failure.
    std::unique_ptr<Form1> start() {
        auto form = std::make_unique<Form1>();
        EXPECT_TRUE(form->Form_Load());
        form->show();
        return form;
    }

    template <class T = QLineEdit>
    static T* find(const Form1& form, const char* name) {
        T* w = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(const Form1& form, const char* name) {
        QTest::mouseClick(find<QWidget>(form, name), Qt::LeftButton);
    }
    // The settings panel counts as open when Frame1 is visible.
    static bool panel_open(const Form1& form) { return find<QWidget>(form, "Frame1")->isVisible(); }

    test::TempDataFolder folder;
    test::ScriptedDialogs dialogs;
    std::shared_ptr<mixer::FakeMixerState> mixer_state;
};

// ------------------------------------------------------------------ start-up

TEST_F(Form1Test, NewInstallationPulsesTheSettingsIconAndBuildsNoStage) {
    // Gregorian is set first, so the later check shows that start-up switched the calendar setting
    // to Hijri on a new installation.
    set_calendar_setting(Calendar::Gregorian);
    auto form = start();

    // A new installation has no portal account, so the 500 ms timer pulses the settings icon and
    // Frame13, which holds the stage icons, is disabled.
    EXPECT_TRUE(form->Timer1()->isActive());
    EXPECT_EQ(form->Timer1()->interval(), 500);
    EXPECT_FALSE(find<QWidget>(*form, "Frame13")->isEnabled());
    EXPECT_EQ(find(*form, "Text1")->text(), "");
    EXPECT_EQ(form->parts().SSTab1->count(), 0);
    EXPECT_EQ(form->print_area()->Combo1()->count(), 0);
    EXPECT_TRUE(find<QRadioButton>(*form, "Option4")->isChecked());
    EXPECT_TRUE(header().isEmpty());  // nothing written at start-up
    EXPECT_EQ(calendar_setting(), Calendar::Hijri);
    EXPECT_TRUE(mixer::is_open());
    EXPECT_EQ(form->print_area()->print_mode(), 1);
    EXPECT_FALSE(panel_open(*form));

    // The settings icon grows from its design size, then alternates 600 / 700 twips.
    QWidget* icon = find<QWidget>(*form, "Image5");
    // Twips: the first tick takes the design size 675 to 700 at (1010,145). Later ticks alternate
    // between 600 at (960,195) and 700 at (1010,145), so left and top move by 50 as the size
    // changes by 100.
    EXPECT_EQ(twips::geometry(icon), QRect(960, 195, 675, 675));
    form->Timer1_Timer();
    EXPECT_EQ(twips::geometry(icon), QRect(1010, 145, 700, 700));
    form->Timer1_Timer();
    EXPECT_EQ(twips::geometry(icon), QRect(960, 195, 600, 600));
    form->Timer1_Timer();
    EXPECT_EQ(twips::geometry(icon), QRect(1010, 145, 700, 700));
}

TEST_F(Form1Test, AnIncompletePortalAccountDisablesTheStageIcons) {
    struct Case { const char* name; const char* password; bool pulses; };
    // Only the case with both name and password non-empty stops the pulsing and enables the stage
    // icons.
    const Case cases[] = {{"", "", true}, {"user", "", true}, {"", "pw", true}, {"user", "pw", false}};
    for (const Case& c : cases) {
        set("name", c.name);
        set("password", c.password);
        auto form = start();
        EXPECT_EQ(form->Timer1()->isActive(), c.pulses) << c.name << "/" << c.password;
        EXPECT_EQ(find<QWidget>(*form, "Frame13")->isEnabled(), !c.pulses);
        EXPECT_EQ(find(*form, "Text6")->text(), c.name);
        EXPECT_EQ(find(*form, "Text7")->text(), c.password);
        // The password box masks the stored value it shows.
        EXPECT_EQ(find(*form, "Text7")->echoMode(), QLineEdit::Password);
    }
}

TEST_F(Form1Test, SchoolColumnIsAddedWhereMissingAndLeftWhereItIs) {
    {
        auto db = Database::open(data_folder::tevos_mdb());
        // The student table is recreated without its School column, as an older database has it.
        // One row is inserted so the check can show that the added column is null for existing
        // rows.
        ASSERT_TRUE((*db)->exec("DROP TABLE student").ok());
        // The student table of an older version: every column but School.
        ASSERT_TRUE((*db)
                        ->exec("CREATE TABLE student (arbic_name TEXT, english_name TEXT, "
                               "number TEXT, nzam TEXT, safe TEXT, qesm TEXT, fasel TEXT, "
                               "enrol_status TEXT, nm INTEGER)")
                        .ok());
        ASSERT_TRUE(
            (*db)->exec("INSERT INTO student (arbic_name, number) VALUES ('old', '1')").ok());
    }
    // The tech columns are recorded before start-up. Comparing them afterwards shows that start-up
    // added no second school column where one already exists under another letter case.
    const QStringList tech_before =
        *(*Database::open(data_folder::tevos2_mdb()))->table_columns("tech");
    auto form = start();

    auto db = Database::open(data_folder::tevos_mdb());
    // School is appended after all the existing columns.
    EXPECT_EQ(*(*db)->table_columns("student"),
              QStringList({"arbic_name", "english_name", "number", "nzam", "safe", "qesm", "fasel",
                           "enrol_status", "nm", "School"}));
    auto rows = (*db)->query("SELECT School FROM student");
    ASSERT_TRUE(rows.ok());
    EXPECT_TRUE(rows->at(0).at(0).isNull());  // existing rows belong to no school
    // tech already has its school column (in another letter case): unchanged.
    EXPECT_EQ(*(*Database::open(data_folder::tevos2_mdb()))->table_columns("tech"), tech_before);
}

TEST_F(Form1Test, MissingDatabaseOrTableEndsStartUpWithAMessageNamingTheFile) {
    struct Case { const char* what; const char* file; const char* table; const char* expected; };
    const Case cases[] = {
        {"no tevos.mdb", "tevos.mdb", nullptr, "tevos.mdb"},
        {"no tevos2.mdb", "tevos2.mdb", nullptr, "tevos2.mdb"},
        {"no student table", "tevos.mdb", "student", "tevos.mdb"},
        {"no tech table", "tevos2.mdb", "tech", "tevos2.mdb"},
        {"no header table", "tevos.mdb", "تنسيق", "tevos.mdb"},
    };
    // A fresh TempDataFolder per case keeps a deleted file or dropped table out of the next case.
    // One message, answered Ok, is matched against the file name, and pending() of 0 shows it was
    // shown before Form_Load returned false.
    for (const Case& c : cases) {
        test::TempDataFolder own;
        const QString path = data_folder::path(QString::fromLatin1(c.file));
        if (c.table) {
            auto db = Database::open(path);
            ASSERT_TRUE((*db)->exec("DROP TABLE \"" + QString::fromUtf8(c.table) + "\"").ok());
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }
        dialogs.expect_message(Answer::Ok, QString::fromLatin1(c.expected));
        Form1 form;
        EXPECT_FALSE(form.Form_Load()) << c.what;
        EXPECT_EQ(dialogs.pending(), 0) << c.what;
    }
}

TEST_F(Form1Test, StartUpCopiesOnlyTheNonEmptyStageValuesIntoTheHeaderRow) {
    configure_account();
    set("MHARAH", "B");
    // Stage B reads the stage-2 keys. Its empty school is skipped, so the header keeps the old
    // school and year while the principal and counsellor are replaced, and Text1 and Text2 show
    // the merged row.
    configure_stage(2, "", "new principal", "new counsellor");
    put_header("old school", "1446", "old principal", "old counsellor");
    auto form = start();

    EXPECT_EQ(header(), QStringList({"old school", "1446", "new principal", "<null>",
                                     "new counsellor"}));
    EXPECT_EQ(find(*form, "Text1")->text(), "old school");
    EXPECT_EQ(find(*form, "Text2")->text(), "new principal");
    EXPECT_TRUE(find<QRadioButton>(*form, "Option5")->isChecked());
    EXPECT_FALSE(form->Timer1()->isActive());
    EXPECT_TRUE(find<QWidget>(*form, "Frame13")->isEnabled());
}

TEST_F(Form1Test, StartUpListsTheClassesAndNamesOfTheSchoolItCopiedIntoTheHeaderRow) {
    configure_account();
    set("MHARAH", "A");
    // Stage 1's school replaces the header's school. Class 3 and the name list come from the new
    // school's students only, so the old school's class 7 and its pupil are not listed.
    configure_stage(1, "new school", "principal", "counsellor");
    put_header("old school", "1446", "old principal", "old counsellor");
    const QString first = QStringLiteral("الأول الابتدائي");
    test::add_student("old school", "old pupil", "1001", first, "7", 1);
    test::add_student("new school", "new pupil", "2001", first, "3", 2);
    auto form = start();
    EXPECT_EQ(find(*form, "Text1")->text(), "new school");
    PrintArea* area = form->print_area();
    EXPECT_EQ(combo_items(find<QComboBox>(*form, "Combo2")).value(0), "3");
    EXPECT_EQ(combo_items(area->list3()), QStringList{"new pupil"});
}

TEST_F(Form1Test, NoStageLeavesTheOptionAndTheHeaderRowAsTheyWere) {
    configure_account();
    // Stage 2 keys are set but MHARAH is not, so no stage applies: the header stays untouched,
    // Option4 is checked, and no tabs or grades are built.
    configure_stage(2, "school B", "principal B", "counsellor B");
    put_header("old school", "1446", "old principal", "old counsellor");
    auto form = start();
    EXPECT_EQ(header(), QStringList({"old school", "1446", "old principal", "<null>",
                                     "old counsellor"}));
    EXPECT_TRUE(find<QRadioButton>(*form, "Option4")->isChecked());
    EXPECT_EQ(form->parts().SSTab1->count(), 0);
    EXPECT_EQ(form->print_area()->Combo1()->count(), 0);
}

TEST_F(Form1Test, EachStageBuildsItsOwnTabsGradesAndCaption) {
    struct Case {
        const char* letter;
        QStringList tabs;
        QStringList grades;
        const char* caption;
    };
    const QStringList primary = {"الأول الابتدائي", "الثاني الابتدائي", "الثالث الابتدائي",
                                 "الرابع الابتدائي", "الخامس الابتدائي", "السادس الابتدائي"};
    // For letters C and D the tab captions differ from the grade names, and D reuses the primary
    // grade names.
    const Case cases[] = {
        {"A", {"الأول", "الثاني", "الثالث", "الرابع", "الخامس", "السادس"}, primary,
         "الاختيار الحالي الابتدائية"},
        {"B", {"الأول المتوسط", "الثاني المتوسط", "الثالث المتوسط"},
         {"الأول المتوسط", "الثاني المتوسط", "الثالث المتوسط"}, "الاختيار الحالي متوسطة"},
        {"C", {"أول أمية", "ثاني أمية", "ثالث أمية", "بلا أميه"},
         {"أول محو أمية", "ثاني محو أمية", "ثالث محو أمية", "برنامج بلا أميه"},
         "الاختيار الحالي محو امية"},
        // Quran schools: primary grade names under their own tab captions.
        {"D", {"الأول ت", "الثاني ت", "الثالث ت", "الرابع ت", "الخامس ت", "السادس ت"}, primary,
         "الاختيار الحالي تحفيظ"},
    };
    configure_account();
    for (const Case& c : cases) {
        set("MHARAH", c.letter);
        auto form = start();
        EXPECT_EQ(tab_captions(form->parts().SSTab1), c.tabs) << c.letter;
        // Both the tab bar and the grade combo start at their first entry.
        EXPECT_EQ(form->parts().SSTab1->currentIndex(), 0);
        EXPECT_EQ(combo_items(form->print_area()->Combo1()), c.grades) << c.letter;
        EXPECT_EQ(form->print_area()->Combo1()->currentText(), c.grades.first());
        EXPECT_EQ(find<QGroupBox>(*form, "Frame13")->title(), c.caption);
    }
}

// ------------------------------------------------------------------ passcode

TEST_F(Form1Test, PasscodePromptOpensThePanelOnlyForTheStoredPasscode) {
    struct Case { const char* stored; std::optional<QString> typed; bool opens; };
    // std::nullopt means the prompt was cancelled. With an empty stored passcode, both empty input
    // and cancel open the panel. With 1234 stored, only the exact text opens it, and 12345 shows
    // that a matching prefix is not enough.
    const Case cases[] = {
        {"", QString(""), true},        {"", std::nullopt, true},
        {"1234", QString("1234"), true}, {"1234", QString(""), false},
        {"1234", std::nullopt, false},  {"1234", QString("12345"), false},
    };
    configure_account();
    set("MHARAH", "A");
    configure_stage(1, "school A", "principal A", "counsellor A");
    put_header("school A", "1446", "principal A", "counsellor A");
    for (const Case& c : cases) {
        set("pass", c.stored);
        auto form = start();
        dialogs.expect_input(c.typed, "الرقم السري لقائمة الاعدادت");
        // Answering Cancel to the wrong-passcode message declines the reset, which is why pass and
        // name still hold their stored values afterwards.
        if (!c.opens) dialogs.expect_message(Answer::Cancel, "ان الرقم الذي ادخلته غير صحيح");
        click(*form, "Image5");
        const std::string label = std::string(c.stored) + " / " +
                                  (c.typed ? c.typed->toStdString() : std::string("<cancel>"));
        EXPECT_EQ(panel_open(*form), c.opens) << label;
        EXPECT_EQ(get("pass"), c.stored) << label;
        EXPECT_EQ(get("name"), "portal.user") << label;
        ASSERT_EQ(dialogs.pending(), 0) << label;
    }
    // The last prompt is masked, and its title names the installation's default passcode, which
    // the wrong-passcode message also contains.
    const InputRequest& prompt = dialogs.inputs().back();
    EXPECT_TRUE(prompt.masked);
    EXPECT_EQ(prompt.title, "الرقم الافتراضي هو " + installation::default_passcode());
    EXPECT_EQ(dialogs.messages().back().title, "الرقم خطا");
    EXPECT_TRUE(dialogs.messages().back().text.contains(installation::default_passcode()));
}

// The protection key is gone: the stored passcode and password cannot be read, and that is
// no empty passcode. The password box is empty and the user is asked to type it again; the
// passcode is not asked for, and only the reset opens the panel.
TEST_F(Form1Test, AnUnreadablePasscodeOpensThePanelOnlyThroughTheReset) {
    configure_account();
    set("pass", "1234");
    set("MHARAH", "A");
    configure_stage(1, "school A", "principal A", "counsellor A");
    put_header("school A", "1446", "principal A", "counsellor A");
    // Deleting the key file makes the stored password and passcode unreadable. Start-up reports
    // the password, empties Text7 and treats the account as incomplete, so the timer pulses.
    ASSERT_TRUE(QFile::remove(protected_value::key_file_path()));

    dialogs.expect_message(Answer::Ok, "تعذر قراءة كلمة المرور المحفوظة");
    auto form = start();
    ASSERT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(find(*form, "Text7")->text(), "");
    EXPECT_TRUE(form->Timer1()->isActive());

    // With the key missing, the icon shows a message instead of a prompt. Cancel refuses and
    // changes no settings. Ok resets pass to the default, after which an ordinary prompt answered
    // with that default opens the panel.
    dialogs.expect_message(Answer::Cancel, "تعذر قراءة الرقم السري المحفوظ");
    EXPECT_EQ(form->Image5_Click(), Form1::PasscodeOutcome::Refused);
    EXPECT_FALSE(panel_open(*form));
    EXPECT_EQ(get("name"), "portal.user");
    ASSERT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(dialogs.messages().back().text.contains(installation::default_passcode()));

    dialogs.expect_message(Answer::Ok, "تعذر قراءة الرقم السري المحفوظ");
    EXPECT_EQ(form->Image5_Click(), Form1::PasscodeOutcome::Reset);
    EXPECT_EQ(get("pass"), installation::default_passcode());
    dialogs.expect_input(installation::default_passcode());
    EXPECT_EQ(form->Image5_Click(), Form1::PasscodeOutcome::PanelShown);
    EXPECT_TRUE(panel_open(*form));
}

TEST_F(Form1Test, WrongPasscodeConfirmedResetsTheAccountAndEveryStage) {
    configure_account();
    set("pass", "1234");
    set("useweb1", "https://portal.example/login");
    set("useweb2", "https://portal.example/home");
    set("MHARAH", "A");
    set("MHARAH_bak", "B");
    // All four stages and the account are filled, so the checks below show that the reset empties
    // every master key and suffix. useweb1, useweb2 and MHARAH_bak are left as they were.
    for (int n = 1; n <= 4; ++n) {
        set(QString("master%1").arg(n), QString::number(n));
        configure_stage(n, QString("school %1").arg(n), "p", "c");
    }
    auto form = start();
    dialogs.expect_input(QString("0000"));
    dialogs.expect_message(Answer::Ok, "ان الرقم الذي ادخلته غير صحيح");
    EXPECT_EQ(form->Image5_Click(), Form1::PasscodeOutcome::Reset);

    EXPECT_EQ(get("pass"), installation::default_passcode());
    for (const char* key : {"name", "password", "MHARAH"}) EXPECT_EQ(get(key), "") << key;
    for (int n = 1; n <= 4; ++n) {
        for (const char* suffix : {"", "md", "mo", "mr"}) {
            EXPECT_EQ(get(QString("master%1%2").arg(n).arg(suffix)), "") << n << suffix;
        }
    }
    EXPECT_EQ(get("useweb1"), "https://portal.example/login");
    EXPECT_EQ(get("useweb2"), "https://portal.example/home");
    EXPECT_EQ(get("MHARAH_bak"), "B");
    EXPECT_FALSE(panel_open(*form));
    // Timer and stage icons wait for the next start.
    EXPECT_FALSE(form->Timer1()->isActive());
    EXPECT_TRUE(find<QWidget>(*form, "Frame13")->isEnabled());
}

// ------------------------------------------------------------------ save

TEST_F(Form1Test, CompleteSaveWritesTheSettingsAndCreatesTheHeaderRow) {
    auto form = start();  // new installation: no passcode, empty header table
    // An empty input matches the empty stored passcode, so the panel opens.
    dialogs.expect_input(QString(""));
    ASSERT_EQ(form->Image5_Click(), Form1::PasscodeOutcome::PanelShown);
    find(*form, "Text1")->setText("مدرسة التحفيظ");
    find(*form, "Text2")->setText("المدير");
    find(*form, "Text4")->setText("المرشد");
    find(*form, "Text5")->setText("1447");
    find(*form, "Text6")->setText("user");
    find(*form, "Text7")->setText("pw");
    find(*form, "Text10")->setText("2468");
    find(*form, "Text26")->setText("7");
    find(*form, "Text27")->setText("3");
    // Option7 selects letter D, so the stage-4 keys receive the values: Text26 goes to master3,
    // Text27 to master4, and the school, principal and counsellor go to master4md, master4mo and
    // master4mr.
    find<QRadioButton>(*form, "Option7")->setChecked(true);
    find<QPushButton>(*form, "Command10")->click();

    EXPECT_EQ(header(), QStringList({"مدرسة التحفيظ", "1447", "المدير", "<null>", "المرشد"}));
    EXPECT_EQ(get("MHARAH"), "D");
    EXPECT_EQ(get("master4"), "3");
    EXPECT_EQ(get("master3"), "7");
    EXPECT_EQ(get("master4md"), "مدرسة التحفيظ");
    EXPECT_EQ(get("master4mo"), "المدير");
    EXPECT_EQ(get("master4mr"), "المرشد");
    EXPECT_EQ(get("name"), "user");
    EXPECT_EQ(get("password"), "pw");
    EXPECT_EQ(get("pass"), "2468");
    // A complete save empties MHARAH_bak and rebuilds the tabs for D at once, whereas a reset
    // leaves that to the next start.
    EXPECT_EQ(get("MHARAH_bak"), "");
    EXPECT_FALSE(panel_open(*form));
    EXPECT_FALSE(form->Timer1()->isActive());
    EXPECT_TRUE(find<QWidget>(*form, "Frame13")->isEnabled());
    EXPECT_EQ(form->parts().SSTab1->tabText(0), "الأول ت");
    EXPECT_EQ(form->print_area()->Combo1()->currentText(), "الأول الابتدائي");
}

TEST_F(Form1Test, IncompleteSaveWarnsAndEitherStaysOpenOrLeavesWithTheStageOfBefore) {
    struct Case { Answer answer; bool stays_open; const char* stage; const char* school; };
    // With Cancel the panel stays open on stage A. With Ok it closes and MHARAH goes back to
    // MHARAH_bak, which is B. Either way nothing typed is stored, and the boxes are reloaded from
    // the settings, so Ok shows school B.
    const Case cases[] = {{Answer::Cancel, true, "A", "school A"}, {Answer::Ok, false, "B", "school B"}};
    configure_account();
    configure_stage(1, "school A", "principal A", "counsellor A");
    configure_stage(2, "school B", "principal B", "counsellor B");
    for (const Case& c : cases) {
        set("MHARAH", "A");
        set("MHARAH_bak", "B");
        put_header("school A", "1446", "principal A", "counsellor A");
        auto form = start();
        dialogs.expect_input(QString(""));
        ASSERT_EQ(form->Image5_Click(), Form1::PasscodeOutcome::PanelShown);
        find(*form, "Text1")->setText("typed school");
        find(*form, "Text5")->clear();  // the year is missing
        find(*form, "Text6")->setText("typed user");
        dialogs.expect_message(c.answer, "انك لم تستكمل البيانات الاساسية");
        find<QPushButton>(*form, "Command10")->click();

        EXPECT_EQ(panel_open(*form), c.stays_open);
        EXPECT_EQ(get("MHARAH"), c.stage);
        EXPECT_EQ(get("name"), "portal.user");
        EXPECT_EQ(get("master1md"), "school A");
        EXPECT_EQ(header(), QStringList({"school A", "1446", "principal A", "<null>",
                                         "counsellor A"}));
        // The boxes show what is stored, not what was typed.
        EXPECT_EQ(find(*form, "Text1")->text(), c.school);
        EXPECT_EQ(find(*form, "Text6")->text(), "portal.user");
        EXPECT_EQ(dialogs.messages().back().title, "رسالة تحذير");
    }
}

// A name longer than its box shows from its first letter, when the panel opens and when
// an incomplete save puts the stored values back.
TEST_F(Form1Test, ThePanelShowsLongNamesFromTheirFirstLetter) {
    const QString school =
        QStringLiteral("مدرسة الامام محمد بن سعود الابتدائية لتحفيظ القران الكريم");
    const QString principal =
        QStringLiteral("عبدالرحمن بن عبدالعزيز بن محمد بن سليمان العبدالكريم");
    configure_account();
    set("MHARAH", "A");
    configure_stage(1, school, principal, "counsellor A");
    put_header(school, "1446", principal, "counsellor A");
    auto form = start();
    auto expect_starts_shown = [&](const char* when) {
        for (const char* name : {"Text1", "Text2"}) {
            QLineEdit* box = find(*form, name);
            // This guards that the names really overflow their boxes. Otherwise the scroll checks
            // below would pass whatever the form does.
            ASSERT_GT(box->fontMetrics().horizontalAdvance(box->text()), box->width()) << name;
            // The box scrolls to keep its cursor in view.
            box->grab();  // where the box scrolls to is known once it is drawn
            const QRect cursor = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            EXPECT_EQ(box->cursorPosition(), 0) << when << " " << name;
            EXPECT_TRUE(box->rect().contains(cursor.center())) << when << " " << name;
        }
    };
    dialogs.expect_input(QString(""));
    ASSERT_EQ(form->Image5_Click(), Form1::PasscodeOutcome::PanelShown);
    expect_starts_shown("opened");
    find(*form, "Text5")->clear();  // the year is missing
    dialogs.expect_message(Answer::Cancel, "انك لم تستكمل البيانات الاساسية");
    find<QPushButton>(*form, "Command10")->click();
    ASSERT_TRUE(panel_open(*form));
    expect_starts_shown("after an incomplete save");
}

TEST_F(Form1Test, SaveThatCannotReachTheSettingsFileIsNotReportedAsSaved) {
    // A folder at the settings file's path makes every settings write fail. The save then shows a
    // message naming tevos.dll and leaves the panel open, the timer running, the header empty and
    // the typed text in place.
    ASSERT_TRUE(QDir().mkpath(data_folder::settings_file()));  // a folder where the file should be
    auto form = start();
    dialogs.expect_input(QString(""));
    ASSERT_EQ(form->Image5_Click(), Form1::PasscodeOutcome::PanelShown);
    for (const char* name : {"Text1", "Text2", "Text4", "Text5", "Text6", "Text7"}) {
        find(*form, name)->setText("x");
    }
    dialogs.expect_message(Answer::Ok, "tevos.dll");
    find<QPushButton>(*form, "Command10")->click();
    EXPECT_TRUE(panel_open(*form));
    EXPECT_TRUE(form->Timer1()->isActive());
    EXPECT_TRUE(header().isEmpty());
    EXPECT_EQ(find(*form, "Text1")->text(), "x");
}

// A school name the settings file's code page cannot hold is refused with the characters
// named: nothing is written, so the next start cannot copy a '?' version over the school.
TEST_F(Form1Test, SaveRefusesCharactersTheSettingsFileCannotHold) {
    configure_account();
    set("MHARAH", "A");
    configure_stage(1, "school A", "principal A", "counsellor A");
    put_header("school A", "1446", "principal A", "counsellor A");
    // The raw bytes of the settings file are captured before start. Comparing them afterwards
    // shows that the refused save wrote nothing, not even the new account name.
    const QByteArray settings_before = [] {
        QFile f(data_folder::settings_file());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    auto form = start();
    dialogs.expect_input(QString(""));
    ASSERT_EQ(form->Image5_Click(), Form1::PasscodeOutcome::PanelShown);
    find(*form, "Text1")->setText("مدرسة ٦٠ الابتدائية");
    find(*form, "Text6")->setText("new.user");
    // The message must name both digits: the first through the scripted match, the second through
    // the contains check below.
    dialogs.expect_message(Answer::Ok, "٦");
    find<QPushButton>(*form, "Command10")->click();

    ASSERT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(dialogs.messages().back().text.contains("٠"));
    EXPECT_TRUE(panel_open(*form));
    EXPECT_EQ(find(*form, "Text1")->text(), "مدرسة ٦٠ الابتدائية");
    QFile f(data_folder::settings_file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), settings_before);
    EXPECT_EQ(header(), QStringList({"school A", "1446", "principal A", "<null>",
                                     "counsellor A"}));
}

// ------------------------------------------------------------------ stage icons

class StageIconTest : public Form1Test {
protected:
    // Every stage-icon test starts from a complete account on stage A, with stage 1's values and a
    // matching header row.
    void SetUp() override {
        Form1Test::SetUp();
        configure_account();
        set("MHARAH", "A");
        configure_stage(1, "school A", "principal A", "counsellor A");
        put_header("school A", "1446", "principal A", "counsellor A");
    }
};

TEST_F(StageIconTest, StageWithASchoolTakesOverTheHeaderRowAndTheTabs) {
    configure_stage(2, "school B", "principal B", "");
    auto form = start();
    // The tab is moved off the first one before the click, so the check below shows that switching
    // stages returns it to index 0.
    form->parts().SSTab1->setCurrentIndex(4);
    click(*form, "Image13");

    EXPECT_EQ(get("MHARAH"), "B");
    EXPECT_EQ(get("MHARAH_bak"), "A");
    // An empty counsellor is saved empty; the year is common to the stages.
    EXPECT_EQ(header(), QStringList({"school B", "1446", "principal B", "<null>", ""}));
    EXPECT_EQ(tab_captions(form->parts().SSTab1),
              QStringList({"الأول المتوسط", "الثاني المتوسط", "الثالث المتوسط"}));
    EXPECT_EQ(form->parts().SSTab1->currentIndex(), 0);
    EXPECT_EQ(form->print_area()->Combo1()->currentText(), "الأول المتوسط");
    EXPECT_EQ(find<QGroupBox>(*form, "Frame13")->title(), "الاختيار الحالي متوسطة");
    EXPECT_EQ(find(*form, "Text1")->text(), "school B");

    // The icon of the current stage rewrites the same values.
    click(*form, "Image13");
    EXPECT_EQ(get("MHARAH"), "B");
    // The previous stage is now B, so clicking B again also sets MHARAH_bak to B.
    EXPECT_EQ(get("MHARAH_bak"), "B");
    EXPECT_EQ(form->parts().SSTab1->count(), 3);
}

// No header row yet (the table was emptied): the click creates it, as the settings save
// does, instead of leaving the current school blank.
TEST_F(StageIconTest, StageWithASchoolCreatesAMissingHeaderRow) {
    configure_stage(2, "school B", "principal B", "counsellor B");
    {
        auto db = Database::open(data_folder::tevos_mdb());
        // With the header table emptied, there is no old year to keep, so the row the click
        // inserts has an empty year.
        ASSERT_TRUE((*db)->exec("DELETE FROM \"تنسيق\"").ok());
    }
    auto form = start();
    click(*form, "Image13");

    EXPECT_EQ(get("MHARAH"), "B");
    EXPECT_EQ(find(*form, "Text1")->text(), "school B");
    EXPECT_EQ(find(*form, "Text2")->text(), "principal B");
    EXPECT_EQ(header(), QStringList({"school B", "", "principal B", "<null>", "counsellor B"}));
    EXPECT_EQ(form->print_area()->Combo1()->currentText(), "الأول المتوسط");
}

TEST_F(StageIconTest, StageWithoutASchoolOpensTheEmptiedPanelAndCanBeAbandoned) {
    // Stage C has no school, so its icon asks for the passcode and opens an emptied panel with
    // MHARAH already set to C. Abandoning the incomplete save with Ok restores A and reloads A's
    // values.
    auto form = start();
    dialogs.expect_input(QString(""), "الرقم السري لقائمة الاعدادت");
    click(*form, "Image14");

    EXPECT_TRUE(panel_open(*form));
    EXPECT_EQ(get("MHARAH"), "C");
    EXPECT_EQ(get("MHARAH_bak"), "A");
    for (const char* name : {"Text1", "Text2", "Text4", "Text5"}) {
        EXPECT_EQ(find(*form, name)->text(), "") << name;
    }
    EXPECT_TRUE(find<QRadioButton>(*form, "Option6")->isChecked());
    EXPECT_EQ(tab_captions(form->parts().SSTab1).first(), kPrimaryTabs[0]);  // not rebuilt

    dialogs.expect_message(Answer::Ok, "انك لم تستكمل البيانات الاساسية");
    find<QPushButton>(*form, "Command10")->click();
    EXPECT_EQ(get("MHARAH"), "A");
    EXPECT_FALSE(panel_open(*form));
    EXPECT_EQ(find(*form, "Text1")->text(), "school A");
    EXPECT_EQ(header().first(), "school A");
}

TEST_F(StageIconTest, StageWithoutASchoolAndNoPanelKeepsTheCurrentSchool) {
    struct Case { Answer answer; const char* stage; };
    // Refused: back to the stage of before. Reset: the reset's own "no stage".
    const Case cases[] = {{Answer::Cancel, "A"}, {Answer::Ok, ""}};
    for (const Case& c : cases) {
        set("pass", "1234");
        set("MHARAH", "A");
        auto form = start();
        dialogs.expect_input(QString("0000"));
        dialogs.expect_message(c.answer, "ان الرقم الذي ادخلته غير صحيح");
        click(*form, "Image14");

        EXPECT_FALSE(panel_open(*form));
        EXPECT_EQ(get("MHARAH"), c.stage);
        EXPECT_EQ(find(*form, "Text1")->text(), "school A");
        EXPECT_EQ(find(*form, "Text5")->text(), "1446");
        EXPECT_EQ(header(), QStringList({"school A", "1446", "principal A", "<null>",
                                         "counsellor A"}));
        configure_account();  // the reset emptied it
    }
}

TEST_F(StageIconTest, DisabledStageIconsTakeNoClicks) {
    set("password", "");
    configure_stage(2, "school B", "principal B", "counsellor B");
    auto form = start();
    click(*form, "Image13");
    EXPECT_EQ(get("MHARAH"), "A");
    EXPECT_EQ(header().first(), "school A");
    EXPECT_EQ(form->parts().SSTab1->count(), 6);
}

}  // namespace

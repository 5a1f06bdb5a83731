// A settings file that cannot be written: the save says so, and what the file held
// before is still there to read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringEncoder>
#include <functional>

#include "platform/bidi_text.h"
#include "platform/codepage.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "platform/mixer/fake_mixer.h"
#include "platform/mixer/mixer.h"
#include "platform/settings.h"
#include "shell/form1.h"
#include "shell/installation.h"
#include "shell/settings_store.h"
#include "shell/stages.h"
#include "tests/faults/file_limit.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

using namespace tawlex;

namespace {

// Points the data folder somewhere else for one test.
class DataFolderAt {
public:
    explicit DataFolderAt(const QString& path) : m_old(qgetenv("TAWLEX_DATA_DIR")) {
        qputenv("TAWLEX_DATA_DIR", path.toLocal8Bit());
    }
    ~DataFolderAt() { qputenv("TAWLEX_DATA_DIR", m_old); }

private:
    QByteArray m_old;
};

}  // namespace

// The settings file's place cannot hold a file: a folder of that name, or a data
// folder that would have to be made under a regular file. Running as root, these are
// what a read-only folder looks like.
TEST(SettingsFaults, UnwritablePlaceReportsFailure) {
    test::TempDataFolder folder(false);
    const QString blocker = folder.path("not-a-folder");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    struct Case {
        const char* what;
        QString data_folder;
        bool settings_is_folder;
    } cases[] = {
        {"settings file is a folder", folder.root(), true},
        {"data folder under a regular file", blocker + "/cr", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFolderAt at(c.data_folder);
        if (c.settings_is_folder) ASSERT_TRUE(QDir().mkpath(data_folder::settings_file()));
        EXPECT_FALSE(settings::write("master1", "3"));
        EXPECT_FALSE(settings::write("password", "secret"));  // protected, then refused
        EXPECT_EQ(settings::read("master1"), "");
        EXPECT_FALSE(write_ini_section(data_folder::settings_file(), "zuzodur", "a=1"));
        QString error;
        if (!c.settings_is_folder) {
            EXPECT_FALSE(data_folder::ensure_seeded(&error));
            EXPECT_TRUE(error.contains(c.data_folder)) << error.toStdString();
        }
    }
    EXPECT_EQ(test::file_bytes(blocker), "x");
}

// The disk fills while the settings are saved: the save fails and the old file is
// whole, every key as it was, not cut at the point the disk ran out.
TEST(SettingsFaults, FullDiskKeepsTheOldFile) {
    test::TempDataFolder folder(false);
    ASSERT_TRUE(settings::write("master1", "3"));
    ASSERT_TRUE(settings::write("master4md", "مدرسة الإمام عاصم"));
    const QByteArray before = test::file_bytes(data_folder::settings_file());
    ASSERT_FALSE(before.isEmpty());
    {
        test::FileSizeLimit full(before.size() + 10);
        ASSERT_TRUE(full.ok());
        EXPECT_FALSE(settings::write("master2md", QString(200, QChar(0x0645))));
        EXPECT_FALSE(write_ini_section(data_folder::settings_file(), "reportname",
                                       QString("a.rpt=%1").arg(QString(100, 'x'))));
    }
    EXPECT_EQ(test::file_bytes(data_folder::settings_file()), before);
    EXPECT_EQ(settings::read("master4md"), "مدرسة الإمام عاصم");
    // No temporary file of the failed save is left beside it.
    EXPECT_EQ(QDir(folder.root()).entryList(QDir::Files), QStringList{"tevos.dll"});
}

// The settings panel's save on a disk that fills part-way: the panel is told, and the
// file is the old one, every key as it was: never the new user name with the old
// password or profile numbers.
TEST(SettingsFaults, PanelSaveOnAFullDiskIsReportedAndKeepsTheWholeOldFile) {
    test::TempDataFolder folder(false);
    const Stage& stage = stages()[1];
    PanelSettings before;
    before.useweb1 = "https://portal.example/login";
    before.name = "user1";
    before.profiles = {"1", "2", "3", "4"};
    ASSERT_TRUE(save_panel_settings(before, stage, {"مدرسة النور", "أحمد", "خالد"}).ok());
    const QByteArray old_file = test::file_bytes(data_folder::settings_file());

    PanelSettings typed = before;
    typed.name = "user2";
    typed.profiles = {"5", "6", "7", "8"};
    const StageSchool school{QString(120, QChar(0x0645)), "سعيد", "فهد"};
    Status saved;
    {
        test::FileSizeLimit full(old_file.size() + 20);
        ASSERT_TRUE(full.ok());
        saved = save_panel_settings(typed, stage, school);
    }
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.error().contains(data_folder::settings_file()))
        << saved.error().toStdString();

    EXPECT_EQ(test::file_bytes(data_folder::settings_file()), old_file);
    const PanelSettings now = read_panel_settings();
    EXPECT_EQ(now.name, "user1");
    EXPECT_EQ(now.useweb1, before.useweb1);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(now.profiles[n], before.profiles[n]) << n;
    const StageSchool stored = read_stage_school(stage.number);
    EXPECT_EQ(stored.school, "مدرسة النور");
    EXPECT_EQ(stored.principal, "أحمد");
    EXPECT_EQ(stored.counsellor, "خالد");
}

// The passcode reset and the stage switch on a disk with room for some of their keys
// but not for all: each is done whole or, reported as failed, not at all.
TEST(SettingsFaults, ResetAndStageSwitchAreAllOrNothing) {
    struct Case {
        const char* what;
        std::function<Status()> run;
        std::function<void()> expect_done;
    } cases[] = {
        // The reset first empties the account (the file shrinks), then stores the
        // installation's passcode protected (it grows past the limit), then empties
        // the schools (it shrinks below it again).
        {"reset", [] { return reset_settings("https://portal.example/login", ""); },
         [] {
             EXPECT_EQ(settings::read("name"), "");
             EXPECT_EQ(settings::read("pass"), installation::default_passcode());
             EXPECT_EQ(settings::read("master1md"), "");
         }},
        // The switch first adds MHARAH_bak (past the limit), then changes MHARAH (in
        // place, within it).
        {"stage switch", [] { return switch_stage("B"); },
         [] {
             EXPECT_EQ(settings::read("MHARAH"), "B");
             EXPECT_EQ(settings::read("MHARAH_bak"), "A");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDataFolder folder(false);
        ASSERT_TRUE(settings::write_all({{"useweb1", "https://portal.example/login"},
                                         {"name", "u"},
                                         {"pass", ""},
                                         {"MHARAH", "A"},
                                         {"master1md", QString(40, QChar(0x0645))}})
                        .ok());
        const QByteArray old_file = test::file_bytes(data_folder::settings_file());
        Status done;
        {
            test::FileSizeLimit full(old_file.size() + 10);
            ASSERT_TRUE(full.ok());
            done = c.run();
        }
        if (done.ok()) {
            c.expect_done();
        } else {
            EXPECT_EQ(test::file_bytes(data_folder::settings_file()), old_file);
        }
    }
}

namespace {

QByteArray key_bytes() { return test::file_bytes(protected_value::key_file_path()); }

// The main window on its own fake mixer, for the passcode and the settings panel.
class Window {
public:
    Window() {
        test::ensure_app();
        m_mixer = mixer::full_fake_state();
        mixer::set_backend(mixer::make_fake_backend(m_mixer));
    }
    ~Window() { mixer::set_backend(nullptr); }
    std::unique_ptr<Form1> start() {
        auto form = std::make_unique<Form1>();
        EXPECT_TRUE(form->Form_Load());
        return form;
    }

private:
    std::shared_ptr<mixer::FakeMixerState> m_mixer;
};

}  // namespace

// The first protection on a full disk: the key is never left cut (a cut key would be
// used for the value and then block every later save); the save says the disk is full,
// and once there is room the same save works and its password reads back.
TEST(SettingsFaults, AKeyIsMadeWholeOrNotAtAll) {
    test::TempDataFolder folder(false);
    ASSERT_TRUE(settings::write("name", "user1"));
    const QByteArray old_file = test::file_bytes(data_folder::settings_file());
    ASSERT_FALSE(QFileInfo::exists(protected_value::key_file_path()));
    {
        test::FileSizeLimit full(16);  // less than a key
        ASSERT_TRUE(full.ok());
        const Status saved = settings::write_all({{"name", "user2"}, {"password", "secret"}});
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.kind(), FailureKind::Full) << saved.error().toStdString();
        EXPECT_TRUE(saved.error().contains(
            isolate_path(protected_value::key_file_path())))
            << saved.error().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(protected_value::key_file_path()));
    EXPECT_EQ(test::file_bytes(data_folder::settings_file()), old_file);
    EXPECT_EQ(QDir(QFileInfo(protected_value::key_file_path()).absolutePath())
                  .entryList(QDir::Files | QDir::Hidden),
              QStringList());

    const Status saved = settings::write_all({{"name", "user2"}, {"password", "secret"}});
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    EXPECT_EQ(settings::read_protected("password"), "secret");
    EXPECT_EQ(key_bytes().size(), 32);
}

// A key file that cannot be a key (cut short by an older version on a full disk, or by
// hand) never blocks the user: the passcode prompt says the key is damaged, the reset
// makes a new key and the installation's passcode opens the panel; a save works again.
TEST(SettingsFaults, AKeyFileThatIsNoKeyGivesWayToTheReset) {
    for (const QByteArray& left : {QByteArray(), QByteArray(16, 'k'), QByteArray(64, 'k')}) {
        SCOPED_TRACE(left.size());
        test::TempDataFolder folder;
        ASSERT_TRUE(settings::write_all({{"name", "user1"},
                                         {"password", "secret"},
                                         {"pass", "1234"},
                                         {"MHARAH", "A"},
                                         {"master1md", "مدرسة النور"}})
                        .ok());
        {
            QFile key(protected_value::key_file_path());
            ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
            key.write(left);
        }
        Window window;
        test::ScriptedDialogs dialogs;
        dialogs.expect_message(Answer::Ok, "ملف مفتاح الحماية");  // the password at start-up
        auto form = window.start();
        dialogs.expect_message(Answer::Ok, "ملف مفتاح الحماية");  // the passcode: reset
        EXPECT_EQ(form->Image5_Click(), Form1::PasscodeOutcome::Reset);
        ASSERT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(settings::read_protected("pass"), installation::default_passcode());
        EXPECT_EQ(key_bytes().size(), 32);

        dialogs.expect_input(installation::default_passcode());
        EXPECT_EQ(form->Image5_Click(), Form1::PasscodeOutcome::PanelShown);
        ASSERT_TRUE(settings::write_all({{"password", "new secret"}}).ok());
        EXPECT_EQ(settings::read_protected("password"), "new secret");
    }
}

namespace {

QLineEdit* box(const Form1& form, const char* name) {
    auto* b = form.findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// Opens the settings panel (no passcode) and types a complete school and account.
void type_complete_panel(Form1& form, test::ScriptedDialogs& dialogs, const QString& school) {
    dialogs.expect_input(QString());
    ASSERT_EQ(form.Image5_Click(), Form1::PasscodeOutcome::PanelShown);
    box(form, "Text1")->setText(school);
    box(form, "Text2")->setText("المدير");
    box(form, "Text4")->setText("المرشد");
    box(form, "Text5")->setText("1447");
    box(form, "Text6")->setText("user2");
    box(form, "Text7")->setText("pw2");
}

QStringList header_row() {
    auto db = Database::open(data_folder::tevos_mdb());
    if (!db.ok()) return {};
    auto rows = (*db)->query("SELECT * FROM \"تنسيق\"");
    if (!rows.ok() || rows->isEmpty()) return {};
    QStringList row;
    for (const QVariant& v : rows->first()) row << v.toString();
    return row;
}

}  // namespace

// The panel's save writes the settings file and the header row: when either is refused,
// neither changes, and the next start shows the school of before.
TEST(SettingsFaults, PanelSaveChangesTheFileAndTheHeaderTogetherOrNeither) {
    struct Case {
        const char* what;
        const char* user_name;
        bool hold_database;
        const char* message;
    };
    const Case cases[] = {
        {"header row refused: database held", "user2", true, "مستخدمة الآن من برنامج آخر"},
        {"settings file refused: a character it cannot hold", "user\xF0\x9F\x98\x80", false,
         "لا يمكن كتابة الحروف التالية"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDataFolder folder;
        ASSERT_TRUE(settings::write_all({{"name", "user1"},
                                         {"password", "pw1"},
                                         {"MHARAH", "A"},
                                         {"master1md", "مدرسة النور"}})
                        .ok());
        {
            auto db = Database::open(data_folder::tevos_mdb());
            ASSERT_TRUE((*db)
                            ->exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\", \"العام الدراسي\") "
                                   "VALUES (?, ?)",
                                   {"مدرسة النور", "1446"})
                            .ok());
        }
        const QByteArray old_file = test::file_bytes(data_folder::settings_file());
        const QStringList old_header = header_row();

        Window window;
        test::ScriptedDialogs dialogs;
        auto form = window.start();
        type_complete_panel(*form, dialogs, "مدرسة الفجر");
        box(*form, "Text6")->setText(QString::fromUtf8(c.user_name));
        std::shared_ptr<Database> other;
        if (c.hold_database) {
            other = *Database::open(data_folder::tevos_mdb());
            ASSERT_TRUE(other->exec("BEGIN EXCLUSIVE").ok());
        }
        dialogs.expect_message(Answer::Ok, QString::fromUtf8(c.message));
        form->Command10_Click();
        ASSERT_EQ(dialogs.pending(), 0);
        if (other) other->exec("ROLLBACK");
        other.reset();

        EXPECT_EQ(test::file_bytes(data_folder::settings_file()), old_file);
        EXPECT_EQ(header_row(), old_header);
        EXPECT_EQ(box(*form, "Text1")->text(), "مدرسة الفجر") << "the typed school stays";
        form.reset();
        EXPECT_EQ(window.start()->parts().Text1->text(), "مدرسة النور");
    }
}

// The settings file gives back at most 254 characters of a value: a longer school name
// (or any other value of the panel) is refused at its box with a message, and nothing is
// saved; one of 254 characters is kept whole.
TEST(SettingsFaults, AValueTheSettingsFileCannotKeepWholeIsRefused) {
    test::TempDataFolder folder;
    Window window;
    test::ScriptedDialogs dialogs;
    auto form = window.start();
    for (const char* name : {"Text1", "Text2", "Text4", "Text6", "Text7", "Text8", "Text27"}) {
        SCOPED_TRACE(name);
        form->findChild<QWidget*>("Frame1")->hide();
        type_complete_panel(*form, dialogs, "مدرسة النور");
        const QByteArray before = test::file_bytes(data_folder::settings_file());
        box(*form, name)->setText(QString(255, QChar(0x0645)));
        dialogs.expect_message(Answer::Ok, "254");
        form->Command10_Click();
        ASSERT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(test::file_bytes(data_folder::settings_file()), before);
        EXPECT_TRUE(header_row().isEmpty());
        EXPECT_FALSE(form->findChild<QWidget*>("Frame1")->isHidden());
    }
    const QString longest(254, QChar(0x0645));
    form->findChild<QWidget*>("Frame1")->hide();
    type_complete_panel(*form, dialogs, longest);
    form->Command10_Click();
    EXPECT_EQ(settings::read("master1md"), longest);
    EXPECT_EQ(header_row().value(0), longest);
}

// A settings file saved as UTF-16 by a Windows editor is read by its byte-order mark,
// and the next save replaces its keys in the section it has; one without the mark cannot
// be read, and a save is refused with a message instead of adding a second section
// after text it could not read.
TEST(SettingsFaults, ASettingsFileSavedAsUtf16IsReadOrLeftAlone) {
    const QString text = "[zuzodur]\r\nname=user1\r\nmaster1md=مدرسة النور\r\nMHARAH=A\r\n";
    struct Case {
        const char* what;
        QStringConverter::Encoding encoding;
        bool mark;
    };
    const Case cases[] = {
        {"UTF-16 little-endian with its mark", QStringConverter::Utf16LE, true},
        {"UTF-16 big-endian with its mark", QStringConverter::Utf16BE, true},
        {"UTF-16 little-endian without a mark", QStringConverter::Utf16LE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDataFolder folder(false);
        {
            QStringEncoder encoder(c.encoding, c.mark ? QStringConverter::Flag::WriteBom
                                                      : QStringConverter::Flag::Default);
            QFile f(data_folder::settings_file());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(encoder.encode(text));
        }
        const QByteArray before = test::file_bytes(data_folder::settings_file());
        if (!c.mark) {
            const Status saved = settings::write_all({{"name", "user2"}});
            ASSERT_FALSE(saved.ok());
            EXPECT_TRUE(saved.error().contains(
                isolate_path(data_folder::settings_file())))
                << saved.error().toStdString();
            EXPECT_EQ(test::file_bytes(data_folder::settings_file()), before);
            continue;
        }
        EXPECT_EQ(settings::read("name"), "user1");
        EXPECT_EQ(settings::read("master1md"), "مدرسة النور");
        EXPECT_EQ(read_stage_school(1).school, "مدرسة النور");

        ASSERT_TRUE(settings::write("name", "user2"));
        const QString saved = codepage::decode(test::file_bytes(data_folder::settings_file()));
        EXPECT_EQ(saved.count("[zuzodur]"), 1) << saved.toStdString();
        EXPECT_EQ(settings::read("name"), "user2");
        EXPECT_EQ(settings::read("master1md"), "مدرسة النور");
        EXPECT_EQ(settings::read("MHARAH"), "A");
    }
}

// A settings file with a line of many megabytes (a paste gone wrong): the many keys a
// start or the passcode prompt reads are found in one decode of the file, and a save
// keeps that line.
TEST(SettingsFaults, AHugeLineInTheSettingsFileIsReadOncePerVersion) {
    test::TempDataFolder folder(false);
    const QString file = data_folder::settings_file();
    const QByteArray junk = "junk=" + QByteArray(20 * 1024 * 1024, 'x');
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[zuzodur]\r\n" + junk + "\r\nname=user1\r\nMHARAH=B\r\n");
    }
    const int before = ini_file_parses(file);
    for (int i = 0; i < 3; ++i) {
        const PanelSettings panel = read_panel_settings();
        ASSERT_EQ(panel.name, "user1");
        for (int n = 1; n <= 4; ++n) read_stage_school(n);
        ASSERT_EQ(settings::read("MHARAH"), "B");
    }
    // Three passcode prompts' worth of reads, 78 keys: decoding 20 MB afresh for each
    // of them took most of a minute.
    EXPECT_EQ(ini_file_parses(file) - before, 1);

    ASSERT_TRUE(settings::write("name", "user2"));
    const int saved = ini_file_parses(file);
    EXPECT_EQ(settings::read("name"), "user2");
    EXPECT_EQ(read_panel_settings().name, "user2");
    // The saved file is a new version: read once more, then kept again.
    EXPECT_EQ(ini_file_parses(file) - saved, 1);
    EXPECT_TRUE(test::file_bytes(data_folder::settings_file()).contains(junk));
}

// What stands at the protection key's name but cannot be a key: a folder, a link that
// leads round in a loop or nowhere, a link to a device. It is set aside for a new key as a
// cut key file is replaced; where it cannot be moved, the save says nothing was saved and
// which path to remove.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/mixer/fake_mixer.h"
#include "platform/mixer/mixer.h"
#include "platform/settings.h"
#include "shell/form1.h"
#include "shell/installation.h"
#include "tests/faults/unprivileged.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

using namespace tawlex;

namespace {

// The kind of directory entry at a name, links not followed.
mode_t entry_type(const QString& path) {
    struct stat entry;
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0) return 0;
    return entry.st_mode & S_IFMT;
}

bool link(const QString& target, const QString& name) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) ==
           0;
}

struct NoKey {
    const char* what;
    std::function<bool(const QString& key)> make;
    mode_t type;
};

const NoKey kNoKeys[] = {
    {"a folder",
     [](const QString& key) {
         return QDir().mkpath(key) && QFile(key + "/left.txt").open(QIODevice::WriteOnly);
     },
     S_IFDIR},
    {"a link to itself", [](const QString& key) { return link(QFileInfo(key).fileName(), key); },
     S_IFLNK},
    {"a link to a device", [](const QString& key) { return link("/dev/null", key); }, S_IFLNK},
    {"a link to nothing", [](const QString& key) { return link(key + ".gone", key); }, S_IFLNK},
};

void put_no_key(const NoKey& no_key) {
    const QString key = protected_value::key_file_path();
    ASSERT_TRUE(QFile::remove(key));
    ASSERT_TRUE(no_key.make(key));
}

}  // namespace

// At start-up the stored password cannot be read and the message says the key is no key
// and that a new one comes at the next save or reset; the passcode opens only by the
// reset, which moves the thing aside, makes a new key and stores the installation's
// passcode with it. What was there is kept beside, and a device behind a link is left
// alone.
TEST(ProtectionKeyFaults, WhatCannotBeAKeyIsSetAsideAtTheReset) {
    test::ensure_app();
    for (const NoKey& no_key : kNoKeys) {
        SCOPED_TRACE(no_key.what);
        test::TempDataFolder folder;
        ASSERT_TRUE(settings::write_all({{"name", "user1"},
                                         {"password", "secret"},
                                         {"pass", "1234"},
                                         {"MHARAH", "A"},
                                         {"master1md", "مدرسة النور"}})
                        .ok());
        put_no_key(no_key);
        const QString key = protected_value::key_file_path();
        const QString note = "ملف مفتاح الحماية " + isolate_path(key);

        auto mixer_state = mixer::full_fake_state();
        mixer::set_backend(mixer::make_fake_backend(mixer_state));
        {
            test::ScriptedDialogs dialogs;
            dialogs.expect_message(Answer::Ok, note);  // the password at start-up
            Form1 form;
            ASSERT_TRUE(form.Form_Load());
            ASSERT_EQ(dialogs.pending(), 0);
            EXPECT_TRUE(dialogs.messages().back().text.contains("اكتبها مرة اخرى"));
            EXPECT_TRUE(dialogs.messages().back().text.contains("وسينشأ مفتاح جديد"));

            dialogs.expect_message(Answer::Ok, note);  // the passcode: reset
            EXPECT_EQ(form.Image5_Click(), Form1::PasscodeOutcome::Reset);
            ASSERT_EQ(dialogs.pending(), 0);  // the reset itself said nothing
            EXPECT_EQ(settings::read_protected("pass"), installation::default_passcode());
            EXPECT_EQ(test::file_bytes(key).size(), 32);
            EXPECT_EQ(entry_type(key), mode_t(S_IFREG));
            EXPECT_EQ(entry_type(key + ".bad"), no_key.type);

            dialogs.expect_input(installation::default_passcode());
            EXPECT_EQ(form.Image5_Click(), Form1::PasscodeOutcome::PanelShown);
        }
        mixer::set_backend(nullptr);
        ASSERT_TRUE(settings::write_all({{"password", "new secret"}}).ok());
        EXPECT_EQ(settings::read_protected("password"), "new secret");
        EXPECT_EQ(entry_type("/dev/null"), mode_t(S_IFCHR));
    }
}

// A second thing that cannot be a key, after the first was set aside, goes beside it
// under a name of its own: nothing set aside is ever replaced.
TEST(ProtectionKeyFaults, EachThingSetAsideKeepsItsOwnName) {
    test::TempDataFolder folder(false);
    ASSERT_TRUE(settings::write_all({{"password", "first"}}).ok());
    const QString key = protected_value::key_file_path();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(QFile::remove(key));
        ASSERT_TRUE(QDir().mkpath(key));
        ASSERT_TRUE(QFile(key + "/round" + QString::number(round)).open(QIODevice::WriteOnly));
        const Status saved = settings::write_all({{"password", "again"}});
        ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
        EXPECT_EQ(settings::read_protected("password"), "again");
    }
    EXPECT_TRUE(QFileInfo::exists(key + ".bad/round0"));
    EXPECT_TRUE(QFileInfo::exists(key + ".bad-2/round1"));
    EXPECT_TRUE(QFileInfo::exists(key + ".bad-3/round2"));
}

// Where it cannot be moved aside (its folder may not be written), the save is refused:
// the message says nothing was saved and which path to remove, the settings file keeps
// what it held, and the thing stays where it was.
TEST(ProtectionKeyFaults, WhatCannotBeMovedAsideBlocksTheSaveWithAWayOut) {
    for (const NoKey& no_key : kNoKeys) {
        SCOPED_TRACE(no_key.what);
        test::TempDataFolder folder(false);
        ASSERT_TRUE(settings::write_all({{"name", "user1"}, {"password", "secret"}}).ok());
        put_no_key(no_key);
        const QString key = protected_value::key_file_path();
        const QString key_folder = QFileInfo(key).absolutePath();
        const QByteArray before = test::file_bytes(data_folder::settings_file());
        // The user passes through the temporary folders, but may not write the key's.
        for (QString up = key_folder; up != QDir::tempPath() && up != "/";
             up = QFileInfo(up).absolutePath()) {
            ASSERT_EQ(::chmod(QFile::encodeName(up).constData(), 0755), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(key_folder).constData(), 0555), 0);
        Status saved;
        {
            test::Unprivileged user;
            ASSERT_TRUE(user.ok());
            saved = settings::write_all({{"name", "user2"}, {"password", "other"}});
        }
        ASSERT_EQ(::chmod(QFile::encodeName(key_folder).constData(), 0755), 0);

        ASSERT_FALSE(saved.ok());
        const QString first = saved.error().section('\n', 0, 0);
        EXPECT_TRUE(first.contains("فلم تحفظ الاعدادات")) << saved.error().toStdString();
        EXPECT_TRUE(first.contains("احذف " + isolate_path(key))) << saved.error().toStdString();
        EXPECT_EQ(test::file_bytes(data_folder::settings_file()), before);
        EXPECT_EQ(entry_type(key), no_key.type);
        EXPECT_FALSE(QFileInfo::exists(key + ".bad"));
    }
}

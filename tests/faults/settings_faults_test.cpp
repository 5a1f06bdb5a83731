// A settings file that cannot be written: the save says so, and what the file held
// before is still there to read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/codepage.h"
#include "platform/data_folder.h"
#include "platform/ini_file.h"
#include "platform/settings.h"
#include "shell/settings_store.h"
#include "shell/stages.h"
#include "tests/faults/file_limit.h"
#include "tests/support/test_env.h"

using namespace tawlex;

namespace {

QByteArray file_bytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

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
    EXPECT_EQ(file_bytes(blocker), "x");
}

// The disk fills while the settings are saved: the save fails and the old file is
// whole, every key as it was, not cut at the point the disk ran out.
TEST(SettingsFaults, FullDiskKeepsTheOldFile) {
    test::TempDataFolder folder(false);
    ASSERT_TRUE(settings::write("master1", "3"));
    ASSERT_TRUE(settings::write("master4md", "مدرسة الإمام عاصم"));
    const QByteArray before = file_bytes(data_folder::settings_file());
    ASSERT_FALSE(before.isEmpty());
    {
        test::FileSizeLimit full(before.size() + 10);
        ASSERT_TRUE(full.ok());
        EXPECT_FALSE(settings::write("master2md", QString(200, QChar(0x0645))));
        EXPECT_FALSE(write_ini_section(data_folder::settings_file(), "reportname",
                                       QString("a.rpt=%1").arg(QString(100, 'x'))));
    }
    EXPECT_EQ(file_bytes(data_folder::settings_file()), before);
    EXPECT_EQ(settings::read("master4md"), "مدرسة الإمام عاصم");
    // No temporary file of the failed save is left beside it.
    EXPECT_EQ(QDir(folder.root()).entryList(QDir::Files), QStringList{"tevos.dll"});
}

// The settings panel's save on a disk that fills part-way: the panel is told, and the
// file holds each key either as it was or as typed, never a cut line or a lost key.
TEST(SettingsFaults, PanelSaveOnAFullDiskIsReportedAndKeepsEveryKey) {
    test::TempDataFolder folder(false);
    const Stage& stage = stages()[1];
    PanelSettings before;
    before.useweb1 = "https://portal.example/login";
    before.name = "user1";
    before.profiles = {"1", "2", "3", "4"};
    ASSERT_TRUE(save_panel_settings(before, stage, {"مدرسة النور", "أحمد", "خالد"}).ok());
    const QByteArray old_file = file_bytes(data_folder::settings_file());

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

    // Keys that fitted may be saved, the long school name cannot be; none is damaged.
    const PanelSettings now = read_panel_settings();
    EXPECT_TRUE(now.name == "user1" || now.name == "user2");
    EXPECT_EQ(now.useweb1, before.useweb1);
    for (int n = 0; n < 4; ++n) {
        EXPECT_TRUE(now.profiles[n] == before.profiles[n] || now.profiles[n] == typed.profiles[n]);
    }
    const StageSchool stored = read_stage_school(stage.number);
    EXPECT_EQ(stored.school, "مدرسة النور");
    EXPECT_TRUE(stored.principal == "أحمد" || stored.principal == school.principal);
    EXPECT_TRUE(stored.counsellor == "خالد" || stored.counsellor == school.counsellor);
}

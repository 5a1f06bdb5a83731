#include "platform/codepage.h"
#include "platform/data_folder.h"
#include "platform/ini_file.h"
#include "platform/settings.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tawlex;

namespace {
void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

TEST(ProfileFile, KeysSectionsAndLimits) {
    test::TempDataFolder folder(false);
    const QString file = folder.path("test.ini");
    // A missing file, section or key reads as empty.
    EXPECT_EQ(read_ini_key(file, "zuzodur", "name"), "");
    ASSERT_TRUE(write_ini_key(file, "zuzodur", "master1", "3"));
    EXPECT_EQ(read_ini_key(file, "ZUZODUR", "MASTER1"), "3");
    EXPECT_EQ(read_ini_key(file, "other", "master1"), "");
    // Replacing keeps one key; an empty value keeps the key.
    ASSERT_TRUE(write_ini_key(file, "zuzodur", "MASTER1", "4"));
    ASSERT_TRUE(write_ini_key(file, "zuzodur", "name", ""));
    EXPECT_EQ(read_ini_key(file, "zuzodur", "master1"), "4");
    EXPECT_EQ(QString::fromLatin1(test::file_bytes(file)).count("aster1"), 1);
    EXPECT_TRUE(test::file_bytes(file).contains("name=\r\n"));
    // 300 characters read back as their first 254.
    const QString long_name = QString(300, QChar(0x0645));
    ASSERT_TRUE(write_ini_key(file, "zuzodur", "master1md", long_name));
    EXPECT_EQ(read_ini_key(file, "zuzodur", "master1md"), long_name.left(254));
    // A second section keeps the first intact.
    ASSERT_TRUE(write_ini_key(file, "reportname", "a.rpt", "كشف"));
    EXPECT_EQ(read_ini_key(file, "zuzodur", "master1"), "4");
    EXPECT_EQ(read_ini_key(file, "reportname", "A.RPT"), "كشف");
    // A write to a folder that does not exist fails and says so.
    EXPECT_FALSE(write_ini_key(folder.path("no/such/folder/x.ini"), "s", "k", "v"));
}

TEST(ProfileFile, ArabicIsWindows1256WithCrLfAndUtf8IsAccepted) {
    test::TempDataFolder folder(false);
    const QString file = folder.path("tevos.dll");
    const QString school = "مدرسة الإمام عاصم لتحفيظ القرآن الكريم";
    ASSERT_TRUE(write_ini_key(file, "zuzodur", "master4md", school));
    const QByteArray raw = test::file_bytes(file);
    EXPECT_EQ(raw, "[zuzodur]\r\nmaster4md=" + codepage::encode_1256(school) + "\r\n");
    EXPECT_NE(raw.indexOf(char(0xE3)), -1);  // 'م' in Windows-1256
    EXPECT_EQ(read_ini_key(file, "zuzodur", "master4md"), school);

    // A file a user saved as UTF-8 with LF lines reads too.
    write_bytes(file, QString("[reportname]\nkashf.rpt=كشف الطلاب\n").toUtf8());
    EXPECT_EQ(read_ini_key(file, "reportname", "kashf.rpt"), "كشف الطلاب");
}

TEST(ProfileFile, Sections) {
    test::TempDataFolder folder(false);
    const QString file = folder.path("s.ini");
    ASSERT_TRUE(write_ini_key(file, "reportname", "a.rpt", "1"));
    ASSERT_TRUE(write_ini_key(file, "reportname", "b.rpt", "2"));
    ASSERT_TRUE(write_ini_key(file, "other", "c", "3"));
    EXPECT_EQ(read_ini_section(file, "REPORTNAME"), QString("a.rpt=1") + QChar(0) + "b.rpt=2");
    ASSERT_TRUE(write_ini_section(file, "reportname", QString("x.rpt=9") + QChar(0) + "y.rpt=8"));
    EXPECT_EQ(read_ini_key(file, "reportname", "a.rpt"), "");
    EXPECT_EQ(read_ini_key(file, "reportname", "y.rpt"), "8");
    EXPECT_EQ(read_ini_key(file, "other", "c"), "3");
    // Only what fits the 255-character buffer comes back.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(write_ini_key(file, "big", QString("key%1").arg(i), "value"));
    }
    const QString big = read_ini_section(file, "big");
    EXPECT_LE(big.size(), 254);
    EXPECT_TRUE(big.startsWith("key0=value"));
}

TEST(ProtectedValues, StoredFormIsNotClearTextAndOldClearTextIsRead) {
    test::TempDataFolder folder(false);
    const QString file = data_folder::settings_file();
    ASSERT_TRUE(settings::write("password", "s3cret-كلمة"));
    ASSERT_TRUE(settings::write("pass", "6938"));
    ASSERT_TRUE(settings::write("name", "user1"));
    const QByteArray raw = test::file_bytes(file);
    EXPECT_FALSE(raw.contains("s3cret"));
    EXPECT_FALSE(raw.contains("6938"));
    EXPECT_TRUE(raw.contains("name=user1"));
    EXPECT_TRUE(protected_value::is_protected_form(read_ini_key(file, "zuzodur", "password")));
    EXPECT_EQ(settings::read("PASSWORD"), "s3cret-كلمة");
    EXPECT_EQ(settings::read("pass"), "6938");
    // Two protections of one value differ (fresh nonce), both read back.
    const auto protected_a = protected_value::protect_value("x");
    const auto protected_b = protected_value::protect_value("x");
    ASSERT_TRUE(protected_a.ok() && protected_b.ok());
    const QString a = *protected_a, b = *protected_b;
    EXPECT_NE(a, b);
    EXPECT_EQ(protected_value::unprotect(a), "x");

    // An older file holds the password in clear text: it reads as is and is
    // stored protected at the next save.
    ASSERT_TRUE(write_ini_key(file, "zuzodur", "password", "old-clear"));
    EXPECT_EQ(settings::read("password"), "old-clear");
    ASSERT_TRUE(settings::write("password", settings::read("password")));
    EXPECT_FALSE(test::file_bytes(file).contains("old-clear"));
    EXPECT_EQ(settings::read("password"), "old-clear");

    // An empty value is stored empty.
    ASSERT_TRUE(settings::write("pass", ""));
    EXPECT_EQ(read_ini_key(file, "zuzodur", "pass"), "");

    // The key file is the user's alone.
    const QFileInfo key(protected_value::key_file_path());
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                   QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(key.absoluteFilePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));

    // A value protected under a key that is gone (or another user's) cannot be read: it
    // is no empty value, and no garbage either. Empty and clear values still read.
    ASSERT_TRUE(settings::write("pass", ""));
    QFile::remove(protected_value::key_file_path());
    EXPECT_EQ(settings::read_protected("password"), std::nullopt);
    EXPECT_EQ(protected_value::unprotect(a), std::nullopt);
    EXPECT_EQ(settings::read("password"), "");
    EXPECT_EQ(settings::read_protected("pass"), QString());
    ASSERT_TRUE(write_ini_key(file, "zuzodur", "pass", "old-clear"));
    EXPECT_EQ(settings::read_protected("pass"), QString("old-clear"));
    // Reading made no new key: a later protection makes one.
    EXPECT_FALSE(QFileInfo::exists(protected_value::key_file_path()));
}

// Windows-1256 bytes that only a lax reading takes for UTF-8 (a surrogate, an overlong
// form, a code point past U+10FFFF) are read as Windows-1256, not turned into U+FFFD.
TEST(ProfileFile, Windows1256ThatIsNotStrictUtf8ReadsAs1256) {
    test::TempDataFolder folder(false);
    const QString file = folder.path("tevos.dll");
    for (const QString value : {QString("ي»؟"), QString("à€€"), QString("ôگ€€")}) {
        write_bytes(file, "[zuzodur]\r\nname=" + codepage::encode_1256(value) + "\r\n");
        EXPECT_EQ(read_ini_key(file, "zuzodur", "name"), value);
        ASSERT_TRUE(write_ini_key(file, "zuzodur", "master1", "3"));
        EXPECT_EQ(read_ini_key(file, "zuzodur", "name"), value);
    }
}

// A character Windows-1256 cannot hold is never written as '?': the write is refused,
// the message names the characters and the file, and the file keeps what it held.
TEST(ProfileFile, CharactersTheCodePageCannotHoldAreRefusedNotReplaced) {
    test::TempDataFolder folder(false);
    const QString file = folder.path("tevos.dll");
    ASSERT_TRUE(write_ini_key(file, "zuzodur", "master1md", "مدرسة الفيصلية"));
    const QByteArray before = test::file_bytes(file);
    const struct {
        QString value;
        QStringList outside;  // each once, in order
    } cases[] = {
        {"مدرسة ٦٠ الابتدائية", {"٦", "٠"}},  // Arabic-Indic digits
        {"مدرسة ٦٦ ✓ ٦", {"٦", "✓"}},
        // Beyond the 16-bit range; a byte order mark inside the text.
        {"school 😀", {"😀"}},
        {QString("school ") + QChar(0xFEFF), {QString(QChar(0xFEFF))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(codepage::outside_1256(c.value), c.outside.join(QString()));
        EXPECT_FALSE(write_ini_key(file, "zuzodur", "master1md", c.value));
        const Status s =
            write_ini_keys(file, "zuzodur", {{"name", "user"}, {"master1md", c.value}});
        ASSERT_FALSE(s.ok());
        for (const QString& ch : c.outside) EXPECT_TRUE(s.error().contains(ch));
        EXPECT_TRUE(s.error().contains(file));
        EXPECT_FALSE(write_ini_section(file, "zuzodur", "master1md=" + c.value));
        EXPECT_FALSE(codepage::write_text_file(file, {"[zuzodur]", "master1md=" + c.value}));
        EXPECT_EQ(test::file_bytes(file), before);
    }
    // The code page's own letters, Latin ones among them, go in as they are.
    EXPECT_EQ(codepage::outside_1256("مدرسة الإمام عاصم é ـ"), "");
}

TEST(ProfileFile, SeveralKeysGoInWithOneWrite) {
    test::TempDataFolder folder(false);
    const QString file = folder.path("tevos.dll");
    ASSERT_TRUE(write_ini_key(file, "zuzodur", "MHARAH", "A"));
    ASSERT_TRUE(
        write_ini_keys(file, "zuzodur", {{"mharah_bak", "A"}, {"mharah", "B"}, {"name", "u1"}})
            .ok());
    ASSERT_TRUE(write_ini_keys(file, "other", {{"a", "1"}, {"b", "2"}}).ok());
    EXPECT_EQ(test::file_bytes(file),
              "[zuzodur]\r\nMHARAH=B\r\nmharah_bak=A\r\nname=u1\r\n"
              "[other]\r\na=1\r\nb=2\r\n");
    // A folder that does not exist: the failure names the file.
    const QString nowhere = folder.path("no/such/folder/x.ini");
    const Status s = write_ini_keys(nowhere, "s", {{"k", "v"}});
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(nowhere));
}

/*
 * Tests the database layer against a temporary data folder: column order of the installed tables,
 * RecordSet reads, writes, filters, ordering and deletion, a Transaction rolled back on scope exit
 * unless committed, and seeding of the data folder from a seed directory. Tests either open the
 * installed databases or write files into the folder before calling the code under test.
 */
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/schema.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tawlex;

namespace {

// A failed open is recorded as a non-fatal expectation with its message, and nullptr is returned.
std::shared_ptr<Database> open_tevos() {
    auto db = Database::open(data_folder::tevos_mdb());
    EXPECT_TRUE(db.ok()) << db.error().toStdString();
    return db.ok() ? *db : nullptr;
}

}  // namespace

TEST(Database, NewInstallationHasTablesInBindingColumnOrder) {
    test::TempDataFolder folder;
    auto db = open_tevos();
    EXPECT_EQ(*db->table_columns("student"),
              QStringList({"arbic_name", "english_name", "number", "nzam", "safe", "qesm", "fasel",
                           "enrol_status", "nm", "school"}));
    const QStringList header = *db->table_columns("تنسيق");
    ASSERT_EQ(header.size(), 5);
    EXPECT_EQ(header[0], "اسم المدرسة");
    EXPECT_EQ(header[1], "العام الدراسي");
    EXPECT_EQ(header[2], "المدير");
    EXPECT_EQ(header[4], "ألمرشد");
    auto db2 = Database::open(data_folder::tevos2_mdb());
    ASSERT_TRUE(db2.ok());
    EXPECT_EQ((*db2)->table_columns("info")->size(), 34);
    EXPECT_EQ((*(*db2)->table_columns("info"))[28], "تاريخ انتهاء الاقامة");
    EXPECT_EQ(*(*db2)->table_columns("student"), schema::working_table_columns());
    EXPECT_EQ((*db2)->table_columns("moh")->size(), 11);
}

TEST(Database, EnsureDatabasesNeverTouchesAnExistingFile) {
    // The test writes tevos.mdb itself, so ensure_databases is checked against a file that already
    // exists with content that is not a database.
    test::TempDataFolder folder(false);
    QFile f(data_folder::tevos_mdb());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    EXPECT_TRUE(schema::ensure_databases().ok());
    QFile again(data_folder::tevos_mdb());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The file must keep its bytes exactly: ensure_databases leaves an existing file as it is.
    EXPECT_EQ(again.readAll(), QByteArray("not a database"));
    // ... and opening it is a message, not a crash.
    auto db = Database::open(data_folder::tevos_mdb());
    EXPECT_FALSE(db.ok());
    // The error names the file that could not be opened.
    EXPECT_TRUE(db.error().contains("tevos.mdb"));
    EXPECT_FALSE(Database::open(folder.path("missing.mdb")).ok());
}

TEST(RecordSet, ApostrophesNullsAndPositions) {
    test::TempDataFolder folder;
    auto db = open_tevos();
    // The apostrophe checks that a quote survives both the write and the where filter on the same
    // value.
    const QString school = "مدرسة الملك عبدالعزيز' الابتدائية";
    auto set = RecordSet::open(db, "student");
    ASSERT_TRUE(set.ok());
    EXPECT_TRUE(set->empty());
    set->add_new();
    set->set("arbic_name", "عبدالله' بن أحمد");
    // Position 2 is the "number" column in the order the first test checks.
    set->set(2, "1098765432");
    set->set("nm", 1001);
    set->set("school", school);
    ASSERT_TRUE(set->update().ok());
    set->add_new();
    set->set("arbic_name", "غيره");
    set->set("school", "مدرسة أخرى");
    ASSERT_TRUE(set->update().ok());

    // Of the two added rows, only the one with the apostrophe school matches.
    auto found = RecordSet::open(db, TableQuery("student").where("school", school));
    ASSERT_TRUE(found.ok()) << found.error().toStdString();
    ASSERT_EQ(found->count(), 1);
    EXPECT_EQ(found->text(0), "عبدالله' بن أحمد");
    EXPECT_EQ(found->text("NUMBER"), "1098765432");  // names without regard to case
    EXPECT_EQ(found->text("nm"), "1001");
    // A column never set reads as a null value but as an empty text; an unknown column name also
    // gives an empty text instead of failing.
    EXPECT_TRUE(found->value("english_name").isNull());
    EXPECT_EQ(found->text("english_name"), "");
    EXPECT_EQ(found->text("no such column"), "");

    // Edit, then set a column back to null.
    found->edit();
    // An empty QVariant sets the column back to null on update.
    found->set("number", QVariant());
    found->set("fasel", "2");
    ASSERT_TRUE(found->update().ok());
    auto again = RecordSet::open(db, TableQuery("student").where("school", school));
    EXPECT_TRUE(again->value("number").isNull());
    EXPECT_EQ(again->text("fasel"), "2");
}

TEST(RecordSet, FiltersOrderPrefixAndDelete) {
    test::TempDataFolder folder;
    test::add_student("أ", "ب", "2100000001", "الأول الابتدائي", "2", 1003);
    test::add_student("أ", "ج", "1100000002", "الأول الابتدائي", "1", 1002);
    test::add_student("أ", "د", "2%00000003", "الأول الابتدائي", "1", 1001);
    test::add_student("ب", "هـ", "2100000004", "الأول الابتدائي", "1", 1004);
    auto db = open_tevos();

    // The three rows under "أ" sort by fasel, then nm: fasel 1 holds 1002 and 1001, giving 1001,
    // 1002, then 1003 from fasel 2.
    auto set = RecordSet::open(db, TableQuery("student").where("school", "أ").order({"fasel", "nm"}));
    ASSERT_TRUE(set.ok());
    QStringList order;
    for (set->move_first(); !set->eof(); set->move_next()) order << set->text("nm");
    EXPECT_EQ(order, QStringList({"1001", "1002", "1003"}));

    // A prefix is literal: its own wildcard characters match only themselves.
    auto prefix = RecordSet::open(db, TableQuery("student").where_prefix("number", "2%"));
    ASSERT_EQ(prefix->count(), 1);
    EXPECT_EQ(prefix->text("arbic_name"), "د");
    // "2" prefixes 2100000001, 2%00000003 and 2100000004, but not 1100000002.
    EXPECT_EQ(RecordSet::open(db, TableQuery("student").where_prefix("number", "2"))->count(), 3);

    // Deleting the current row moves on to the next; other schools stay.
    for (set->move_first(); !set->eof();) ASSERT_TRUE(set->delete_current().ok());
    EXPECT_EQ(RecordSet::open(db, "student")->count(), 1);

    auto distinct = RecordSet::select(db, "SELECT DISTINCT school FROM student");
    ASSERT_TRUE(distinct.ok());
    // A DISTINCT select is read-only; its one row is the school left after the deletion.
    EXPECT_FALSE(distinct->updatable());
    EXPECT_EQ(distinct->count(), 1);
    auto bad = RecordSet::select(db, "SELECT nonsense FROM nowhere");
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad.error().isEmpty());
}

TEST(RecordSet, AddTextColumnUpgradeKeepsRows) {
    test::TempDataFolder folder;
    auto db = open_tevos();
    ASSERT_TRUE(db->exec("CREATE TABLE old (a TEXT, b TEXT)").ok());
    ASSERT_TRUE(db->exec("INSERT INTO old VALUES ('x', 'y')").ok());
    // The new column goes after the existing ones, and the existing row reads null in it.
    ASSERT_TRUE(db->add_text_column("old", "School", 255, true).ok());
    EXPECT_EQ(*db->table_columns("old"), QStringList({"a", "b", "School"}));
    auto set = RecordSet::open(db, "old");
    // The column is found by its lower-case name, though it was added as "School".
    EXPECT_TRUE(set->value("school").isNull());
    set->edit();
    set->set("School", "");
    EXPECT_TRUE(set->update().ok());  // an empty text is allowed
    EXPECT_FALSE(db->add_text_column("missing_table", "School").ok());
}

TEST(Transaction, RollsBackUnlessCommitted) {
    test::TempDataFolder folder;
    auto db = open_tevos();
    test::add_student("أ", "قديم", "1", "الأول الابتدائي", "1", 1);
    {
        // Leaving this scope without commit rolls back both the DELETE and the row added through
        // the RecordSet.
        Transaction t(*db);
        ASSERT_TRUE(t.begin_status().ok());
        ASSERT_TRUE(db->exec("DELETE FROM student WHERE school = ?", {"أ"}).ok());
        auto set = RecordSet::open(db, "student");
        set->add_new();
        set->set("arbic_name", "جديد");
        ASSERT_TRUE(set->update().ok());
        // no commit: a failure part-way leaves the old rows
    }
    auto after = RecordSet::open(db, "student");
    // After the rollback only the row added before the transaction remains.
    ASSERT_EQ(after->count(), 1);
    EXPECT_EQ(after->text("arbic_name"), "قديم");
    {
        Transaction t(*db);
        ASSERT_TRUE(db->exec("DELETE FROM student").ok());
        ASSERT_TRUE(t.commit().ok());
    }
    EXPECT_TRUE(RecordSet::open(db, "student")->empty());
}

TEST(DataFolder, SeedingNeverOverwritesAndNamesWhatItCouldNotCopy) {
    test::TempDataFolder folder(false);
    QTemporaryDir seed;
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(seed.path() + "/REPORT/a.rpt", "shipped report");
    write(seed.path() + "/one/report.ini", "shipped names");
    write(seed.path() + "/Sh.gif", "shipped logo");
    // The user's own logo (other letter case) stays; a regular file named like a
    // report folder keeps that folder's files from being copied.
    write(folder.path("sh.gif"), "user logo");
    write(folder.root() + "/REPORT", "not a folder");

    // The seed directory is redirected through the environment and the old value is put back right
    // after seeding.
    const QByteArray old_seed = qgetenv("TAWLEX_SEED_DIR");
    qputenv("TAWLEX_SEED_DIR", seed.path().toLocal8Bit());
    QString error;
    QStringList not_copied;
    EXPECT_TRUE(data_folder::ensure_seeded(&error, &not_copied));
    qputenv("TAWLEX_SEED_DIR", old_seed);

    // Only the file under the REPORT name is reported, because a regular file already holds that
    // name.
    EXPECT_EQ(not_copied, QStringList({"REPORT/a.rpt"}));
    QFile logo(data_folder::logo_file());
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    // The user's logo, under a name that differs only in letter case, keeps its content, and
    // logo_file returns that name.
    EXPECT_EQ(logo.readAll(), QByteArray("user logo"));
    EXPECT_TRUE(data_folder::logo_file().endsWith("/sh.gif"));
    // The shipped names file is opened through a path whose letter case differs from the seed's.
    QFile names(folder.path("ONE/Report.ini"));
    ASSERT_TRUE(names.open(QIODevice::ReadOnly));
    EXPECT_EQ(names.readAll(), QByteArray("shipped names"));
}

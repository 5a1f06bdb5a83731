// The demo data folder: all of the sample school, or a failure and none of its rows.
#include "demo/demo_school.h"

#include <gtest/gtest.h>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/settings.h"
#include "tests/support/test_env.h"

using namespace tawlex;

namespace {

int rows(const QString& file, const QString& table) {
    auto db = Database::open(file);
    if (!db.ok()) return -1;
    auto result = (*db)->query("SELECT count(*) FROM " + Database::quote_identifier(table));
    return result.ok() ? result->at(0).at(0).toInt() : -1;
}

TEST(DemoSchool, FillsAnEmptyFolder) {
    test::TempDataFolder folder(/*with_databases=*/false);
    ASSERT_TRUE(demo::write_portal_addresses("http://127.0.0.1:8000/Portal/").ok());
    const Status seeded = demo::seed_school();
    ASSERT_TRUE(seeded.ok()) << seeded.error().toStdString();
    EXPECT_EQ(rows(data_folder::tevos_mdb(), "تنسيق"), 1);
    EXPECT_EQ(rows(data_folder::tevos_mdb(), "student"), 96);
    EXPECT_EQ(rows(data_folder::tevos_mdb(), "phone"), 96);
    EXPECT_EQ(rows(data_folder::tevos2_mdb(), "tech"), 4);
    EXPECT_EQ(settings::read("MHARAH"), "A");
    EXPECT_EQ(settings::read("master1md"), "مدرسة النموذجية الابتدائية");
    EXPECT_EQ(settings::read("password"), "demo-password");
    EXPECT_EQ(settings::read("useweb1"), "http://127.0.0.1:8000/Portal/Login.aspx");
}

TEST(DemoSchool, AFailedInsertLeavesNoRowsInEitherDatabase) {
    // A table the inserts do not fit, in each database in turn.
    const struct {
        const char* file;
        const char* table;
        const char* named;
    } cases[] = {{"tevos.mdb", "phone", "phone row"}, {"tevos2.mdb", "tech", "teacher"}};
    for (const auto& c : cases) {
        test::TempDataFolder folder;
        {
            auto db = Database::open(data_folder::path(c.file));
            ASSERT_TRUE((*db)->exec(QString("DROP TABLE %1").arg(c.table)).ok());
            ASSERT_TRUE((*db)->exec(QString("CREATE TABLE %1 (number TEXT)").arg(c.table)).ok());
        }
        const Status seeded = demo::seed_school();
        ASSERT_FALSE(seeded.ok()) << c.table;
        EXPECT_TRUE(seeded.error().contains(c.named)) << seeded.error().toStdString();
        EXPECT_EQ(rows(data_folder::tevos_mdb(), "تنسيق"), 0) << c.table;
        EXPECT_EQ(rows(data_folder::tevos_mdb(), "student"), 0) << c.table;
        EXPECT_EQ(rows(data_folder::tevos2_mdb(), "tech"), 0) << c.table;
    }
}

}  // namespace

// The demo data folder: all of the sample school, or a failure and none of its rows.
#include "demo/demo_school.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <string>
#include <vector>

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

// Sorted, as texts a failure prints.
using Texts = std::vector<std::string>;

Texts sorted(Texts texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

Texts served(const QJsonObject& fixture, const char* kind, const char* key) {
    Texts out;
    for (const QJsonValue& v : fixture.value(QLatin1String(kind)).toArray())
        out.push_back(v.toObject().value(QLatin1String(key)).toString().toStdString());
    return sorted(out);
}

Texts column(const QString& file, const QString& sql) {
    auto db = Database::open(file);
    if (!db.ok()) return {};
    auto result = (*db)->query(sql);
    Texts out;
    if (result.ok())
        for (const QVariantList& row : *result) out.push_back(row.at(0).toString().toStdString());
    return sorted(out);
}

// The demo school is the one the sample portal serves for the demo: every student
// and teacher seeded is one the portal finds, so a detail pull works at once.
TEST(DemoSchool, FillsAnEmptyFolderWithThePortalsPeople) {
    test::TempDataFolder folder(/*with_databases=*/false);
    ASSERT_TRUE(demo::write_portal_addresses("http://127.0.0.1:8000/Portal/").ok());
    const Status seeded = demo::seed_school();
    ASSERT_TRUE(seeded.ok()) << seeded.error().toStdString();
    const auto fixture = demo::portal_fixture();
    ASSERT_TRUE(fixture.ok()) << fixture.error().toStdString();

    const Texts students = served(*fixture, "students", "number");
    ASSERT_GE(students.size(), 48);  // a few classes of every grade
    EXPECT_EQ(column(data_folder::tevos_mdb(), "SELECT number FROM student"), students);
    EXPECT_EQ(column(data_folder::tevos_mdb(), "SELECT number FROM phone"), students);
    EXPECT_EQ(column(data_folder::tevos2_mdb(), "SELECT sn FROM tech"),
              served(*fixture, "teachers", "user_name"));
    EXPECT_EQ(rows(data_folder::tevos_mdb(), "تنسيق"), 1);
    // A resident's phone row as a detail pull stores the portal's edit page.
    auto db = Database::open(data_folder::tevos_mdb());
    ASSERT_TRUE(db.ok());
    auto resident = (*db)->query(
        "SELECT s.arbic_name, p.ginseah, p.fd || p.fm || p.fy, p.sy, p.gwal FROM student s "
        "JOIN phone p ON p.number = s.number WHERE s.number = '2000284948'");
    ASSERT_TRUE(resident.ok() && resident->size() == 1);
    EXPECT_EQ(resident->at(0).at(0).toString(), "نواف عبدالله محمد العتيبي");
    EXPECT_EQ(resident->at(0).at(1).toString(), "اليمن");
    EXPECT_EQ(resident->at(0).at(2).toString(), "04041448");
    EXPECT_EQ(resident->at(0).at(3).toString(), "1441");
    EXPECT_EQ(resident->at(0).at(4).toString(), "0510023757");

    EXPECT_EQ(settings::read("MHARAH"), "A");
    EXPECT_EQ(settings::read("master1md"), demo::school_name());
    EXPECT_EQ(settings::read("name"), fixture->value("account")["name"].toString());
    EXPECT_EQ(settings::read("password"), fixture->value("account")["password"].toString());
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

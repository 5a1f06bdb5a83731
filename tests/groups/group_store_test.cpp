// The group databases, founding and memberships, the print buffer rows and the
// member list document, without the window.
#include "printing/groups/group_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "tests/docx/docx_reader.h"
#include "tests/support/test_env.h"

namespace tawlex::groups {
namespace {

const QString kSchool = QStringLiteral("مدرسة الفجر");
const QString kOther = QStringLiteral("متوسطة الفجر");

// Opens the named file inside the data folder. A failed open only records a non-fatal expectation
// and yields nullptr, so the test goes on and the failure shows in the output.
std::shared_ptr<Database> open_db(const QString& name) {
    auto db = Database::open(data_folder::path(name));
    EXPECT_TRUE(db.ok()) << db.error().toStdString();
    return db.ok() ? *db : nullptr;
}

// Opens its own connection for each call, so it sees whatever the store has committed. It returns
// the first column of the first row as an int, or -1 when the query fails, so a failed query never
// equals an expected count.
int count(const QString& file, const QString& sql, const QVariantList& params = {}) {
    auto rows = open_db(file)->query(sql, params);
    EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
    return rows.ok() ? rows->first().value(0).toInt() : -1;
}

// Each test gets a fresh temporary data folder, every group database created in it, and a store
// opened on the clubs kind's database.
class GroupStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensure_app();
        // The databases must exist before the store opens one of them, so this runs first.
        ASSERT_TRUE(ensure_group_databases().ok());
        auto s = GroupStore::open(kind_database_path(GroupKind::Clubs));
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        // GroupStore::open returns a result rather than a store, so the fixture keeps the store in
        // an optional and moves the opened one in.
        store.emplace(std::move(*s));
    }
    // Members are destroyed in reverse order of declaration, so the store is closed before the
    // temporary folder goes away.
    test::TempDataFolder folder;
    std::optional<GroupStore> store;
};

// Every name from group_database_names must carry the bean and gma tables with exactly the listed
// columns, and only gma.mdb holds the print buffer table.
TEST_F(GroupStoreTest, CreatesTheFourDatabasesWithTheirColumnOrder) {
    for (const QString& name : group_database_names()) {
        SCOPED_TRACE(name.toStdString());
        auto db = open_db(name);
        EXPECT_EQ(*db->table_columns("bean"), bean_columns());
        EXPECT_EQ(*db->table_columns("gma"), gma_columns());
        EXPECT_EQ(*db->has_table("PRINTREPORT"), name == "gma.mdb");
    }
    // The print buffer's columns keep this order; the window tests read buffer rows by position
    // (name, class, group, place, supervisor).
    EXPECT_EQ(
        *open_db("gma.mdb")->table_columns("PRINTREPORT"),
        (QStringList{"student_name", "class_text", "group_name", "group_place", "supervisor"}));
}

TEST_F(GroupStoreTest, UpgradeKeepsExistingFilesAndAddsSchoolOnlyWhereMissing) {
    // This writes one row into the clubs file, which the counts below show to be gma3.mdb. The row
    // must survive the later upgrade.
    ASSERT_TRUE(store->add_members({"سعد"}, "الأول الابتدائي-1", "الرسم", kSchool).ok());
    // An older file: gma without School, bean already upgraded.
    QFile::remove(data_folder::path("gma2.mdb"));
    {
        auto db = Database::open(data_folder::path("gma2.mdb"), true);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(
            (*db)->exec("CREATE TABLE gma (name TEXT, class_text TEXT, group_name TEXT)").ok());
        ASSERT_TRUE((*db)->exec("INSERT INTO gma VALUES ('خالد', 'x', 'y')").ok());
        ASSERT_TRUE((*db)
                        ->exec("CREATE TABLE bean (group_name TEXT, group_place TEXT, "
                               "supervisor TEXT, school TEXT)")
                        .ok());
    }
    // This is a second run over files that already exist. It must add only what is missing and
    // keep every row.
    ASSERT_TRUE(ensure_group_databases().ok());
    auto gma2 = open_db("gma2.mdb");
    // The School column is added to the old gma table, so its columns now match gma_columns.
    EXPECT_EQ(*gma2->table_columns("gma"), gma_columns());
    // bean already had its four columns, so nothing is added to it.
    EXPECT_EQ(gma2->table_columns("bean")->size(), 4);
    EXPECT_EQ(count("gma2.mdb", "SELECT count(*) FROM gma"), 1);
    EXPECT_EQ(count("gma3.mdb", "SELECT count(*) FROM gma"), 1);
}

TEST_F(GroupStoreTest, ADatabaseThatCannotBeUpgradedIsAnErrorNamingIt) {
    QFile::remove(data_folder::path("gma3.mdb"));
    QFile junk(data_folder::path("gma3.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database at all, just some bytes of another program");
    junk.close();
    const Status s = ensure_group_databases();
    ASSERT_FALSE(s.ok());
    // The error carries the file name, so the message can tell the user which database is broken.
    EXPECT_TRUE(s.error().contains("gma3.mdb")) << s.error().toStdString();
}

TEST_F(GroupStoreTest, SavingAGroupUpdatesTheSchoolsGroupOfThatNameOrAddsOne) {
    // The same group name in two schools makes two separate bean rows.
    ASSERT_TRUE(store->save_group({"نادي العلوم", "المختبر", "أ. علي"}, kOther).ok());
    ASSERT_TRUE(store->save_group({"نادي العلوم", "المختبر", "أ. علي"}, kSchool).ok());
    // Same name with blanks around it: the school's group changes, no row is added.
    auto saved = store->save_group({" نادي العلوم ", "القاعة", "أ. سالم"}, "  " + kSchool);
    ASSERT_TRUE(saved.ok());
    // A true value means a row was written.
    EXPECT_TRUE(*saved);
    auto mine = store->groups(kSchool);
    ASSERT_TRUE(mine.ok());
    ASSERT_EQ(mine->size(), 1u);
    EXPECT_EQ((*mine)[0].place, "القاعة");
    EXPECT_EQ((*mine)[0].supervisor, "أ. سالم");
    auto theirs = store->groups(kOther);
    ASSERT_EQ(theirs->size(), 1u);
    // The other school's group of the same name keeps its old place.
    EXPECT_EQ((*theirs)[0].place, "المختبر");

    // A blank name writes nothing.
    auto blank = store->save_group({"   ", "مكان", "مشرف"}, kSchool);
    ASSERT_TRUE(blank.ok());
    EXPECT_FALSE(*blank);
    // There are two rows, one per school, from the two saves above.
    EXPECT_EQ(count("gma3.mdb", "SELECT count(*) FROM bean"), 2);
}

TEST_F(GroupStoreTest, MembershipsBelongToTheirSchoolAndGroupAndQuotesAreOrdinaryText) {
    // The apostrophes in the group name and in a student's name must be stored and matched as
    // plain text.
    const QString quoted = QStringLiteral("نادي 'القراءة'");
    // Names are stored trimmed, as the lookup below returns them without blanks.
    ASSERT_TRUE(
        store->add_members({" عبدالله ", "O'Neil"}, "الأول الابتدائي-1", quoted, kSchool).ok());
    ASSERT_TRUE(store->add_members({"فهد"}, "الثاني الابتدائي-2", "الرسم", kSchool).ok());
    ASSERT_TRUE(store->add_members({"ماجد"}, "الأول المتوسط-1", quoted, kOther).ok());

    // The group name is trimmed for the lookup, and the result keeps the order of adding.
    auto members = store->members(kSchool, " " + quoted + " ");
    ASSERT_TRUE(members.ok());
    EXPECT_EQ(*members, (QStringList{"عبدالله", "O'Neil"}));
    auto taken = store->names_in_any_group();
    // The school is ignored here. Four distinct names across both schools are counted: the two
    // added to the quoted group, the one in the other group and the other school's one.
    EXPECT_EQ(taken->size(), 4);  // every school counts

    // The name to remove is trimmed too, so only the stored name without the trailing blank goes.
    ASSERT_TRUE(store->remove_members({"O'Neil "}, quoted, kSchool).ok());
    EXPECT_EQ(*store->members(kSchool, quoted), QStringList{"عبدالله"});
    ASSERT_TRUE(store->remove_group_members(quoted, kSchool).ok());
    EXPECT_TRUE(store->members(kSchool, quoted)->isEmpty());
    EXPECT_EQ(*store->members(kOther, quoted), QStringList{"ماجد"});

    // This clears every membership of kSchool in this kind and leaves the other school's single
    // row.
    ASSERT_TRUE(store->remove_all_members(kSchool).ok());
    EXPECT_EQ(count("gma3.mdb", "SELECT count(*) FROM gma"), 1);
}

TEST_F(GroupStoreTest, DeletingAGroupFreesExactlyItsMembers) {
    ASSERT_TRUE(store->save_group({"الرسم", "", ""}, kSchool).ok());
    ASSERT_TRUE(store->save_group({"الخط", "", ""}, kSchool).ok());
    ASSERT_TRUE(store->save_group({"الرسم", "", ""}, kOther).ok());
    ASSERT_TRUE(store->add_members({"أحمد", "بدر"}, "g-1", "الرسم", kSchool).ok());
    ASSERT_TRUE(store->add_members({"جابر"}, "g-1", "الخط", kSchool).ok());
    ASSERT_TRUE(store->add_members({"دريد"}, "g-1", "الرسم", kOther).ok());

    // The trimmed name matches. The group's bean row and its members in this school go, and the
    // other school's group and members of that name stay.
    ASSERT_TRUE(store->delete_group(" الرسم", kSchool).ok());
    ASSERT_EQ(store->groups(kSchool)->size(), 1u);
    EXPECT_EQ(store->groups(kOther)->size(), 1u);
    const QSet<QString> taken = *store->names_in_any_group();
    // What remains is the member of the other group in this school and the member of the other
    // school's group of the same name.
    EXPECT_EQ(taken, (QSet<QString>{"جابر", "دريد"}));
}

TEST_F(GroupStoreTest, PrintRowsByGroupCarryPlaceAndSupervisorAndByClassOneRowPerMembership) {
    // Place and supervisor are saved with blanks around them, and the print rows must carry them
    // trimmed.
    ASSERT_TRUE(store->save_group({"الرسم", " القاعة 3 ", " أ. علي "}, kSchool).ok());
    ASSERT_TRUE(
        store->add_members({"أحمد", "بدر", "جابر"}, "الأول الابتدائي-1", "الرسم", kSchool).ok());
    ASSERT_TRUE(store->add_members({"أحمد"}, "الأول الابتدائي-1", "الخط", kSchool).ok());
    ASSERT_TRUE(store->add_members({"دريد"}, "الأول الابتدائي-1", "الرسم", kOther).ok());

    auto by_group = store->rows_by_group(kSchool, "الرسم ");
    ASSERT_TRUE(by_group.ok());
    // There are three rows: the other school's member of the same group name is left out.
    ASSERT_EQ(by_group->size(), 3u);
    for (const auto& r : *by_group) {
        EXPECT_EQ(r.group_place, "القاعة 3");
        EXPECT_EQ(r.supervisor, "أ. علي");
        EXPECT_EQ(r.class_text, "الأول الابتدائي-1");
    }
    // A group the school never founded prints its members without place.
    auto unfounded = store->rows_by_group(kSchool, "الخط");
    ASSERT_EQ(unfounded->size(), 1u);
    EXPECT_TRUE((*unfounded)[0].group_place.isEmpty());

    // class_text must build, from trimmed parts, the same text that add_members stored ("الأول
    // الابتدائي-1"), or no rows would match.
    auto by_class = store->rows_by_class(kSchool, class_text(" الأول الابتدائي ", " 1 "));
    ASSERT_TRUE(by_class.ok());
    // The count is 3 members of the first group plus the one member of the second group; the other
    // school's member is excluded.
    EXPECT_EQ(by_class->size(), 4u);  // أحمد twice: two groups of the kind

    // Each refill replaces the buffer's contents, so after the second refill only the single
    // unfounded row is left.
    ASSERT_TRUE(refill_print_buffer(*by_group).ok());
    ASSERT_TRUE(refill_print_buffer(*unfounded).ok());
    EXPECT_EQ(count("gma.mdb", "SELECT count(*) FROM PRINTREPORT"), 1);
}

TEST(StudentsFor, WholeSchoolWholeGradeOrOneClass) {
    test::ensure_app();
    test::TempDataFolder folder;
    test::add_student(kSchool, "أ1", "1", "الأول الابتدائي", "1", 1);
    // A school name stored with trailing blanks still counts as kSchool.
    test::add_student(kSchool + "  ", "أ2", "2", "الأول الابتدائي", "2", 2);  // an older row
    test::add_student(kSchool, "ب1", "3", "الثاني الابتدائي", "1", 3);
    test::add_student(kOther, "ج1", "4", "الأول الابتدائي", "1", 4);
    struct Case {
        QString grade, fasel;
        QStringList names;
    };
    // Grade and class are trimmed. "كل الفصول" takes the whole grade, and "كل المدرسة" takes the
    // whole school whatever the class. A grade with no students gives an empty list, not an error.
    const Case cases[] = {
        {" الأول الابتدائي ", " 1", {"أ1"}},
        {"الأول الابتدائي", "كل الفصول", {"أ1", "أ2"}},
        {"كل المدرسة", "", {"أ1", "أ2", "ب1"}},
        {"الثالث الابتدائي", "1", {}},
    };
    for (const Case& c : cases) {
        // The leading blank on the school is trimmed, and the other school's student never
        // appears.
        const auto names = students_for(" " + kSchool, c.grade, c.fasel);
        ASSERT_TRUE(names.ok()) << names.error().toStdString();
        EXPECT_EQ(*names, c.names) << c.grade.toStdString() << c.fasel.toStdString();
    }
}

TEST(MemberDocument, TableRowsFollowTheMembersWithThreeAtLeast) {
    struct Case {
        int members;
        int rows;
    };
    // The table has a header row plus one row per member, with at least two body rows. Zero
    // members gives 1+2=3 rows, and five gives 1+5=6.
    for (const Case c : {Case{0, 3}, Case{1, 3}, Case{2, 3}, Case{3, 4}, Case{5, 6}}) {
        SCOPED_TRACE(c.members);
        QStringList names;
        for (int i = 1; i <= c.members; ++i) names << QStringLiteral("طالب %1").arg(i);
        auto bytes = build_member_document("مدرسة الفجر", "الرسم", names).to_docx();
        ASSERT_TRUE(bytes.ok());
        const auto body = test::parse_document_xml(*test::zip_entry(*bytes, "word/document.xml"));
        ASSERT_EQ(body.tables.size(), 1u);
        const auto& rows = body.tables[0].rows;
        ASSERT_EQ(int(rows.size()), c.rows);
        // The header cells keep their leading space and have a gray fill.
        EXPECT_EQ(rows[0][0].text, " تسلسل");
        EXPECT_EQ(rows[0][1].text, " اسم الطالب");
        EXPECT_EQ(rows[0][0].fill.toUpper(), "C0C0C0");
        for (int r = 1; r < c.rows; ++r) {
            // Body rows past the member count exist only to reach the minimum, and both their
            // cells are empty.
            const bool filled = r <= c.members;
            EXPECT_EQ(rows[r][0].text, filled ? QString::number(r) : QString());
            EXPECT_EQ(rows[r][1].text, filled ? names[r - 1] : QString());
        }
    }
}

TEST(MemberDocument, HeadingLinesAndTheGroupPaddedTo75) {
    // Shorter titles are padded on the left to 75 characters, so the group name ends the line.
    EXPECT_EQ(padded_group_title("الرسم").size(), 75);
    EXPECT_TRUE(padded_group_title("الرسم").endsWith(" الرسم"));
    const QString exact(75, QChar(0x0628));
    // A title already 75 characters or longer comes back unchanged.
    EXPECT_EQ(padded_group_title(exact), exact);
    const QString longer(80, QChar(0x0628));
    EXPECT_EQ(padded_group_title(longer), longer);

    auto bytes = build_member_document("مدرسة الفجر", exact, {"أحمد"}).to_docx();
    ASSERT_TRUE(bytes.ok());
    const auto body = test::parse_document_xml(*test::zip_entry(*bytes, "word/document.xml"));
    QStringList texts;
    for (const auto& p : body.paragraphs) texts << p.text();
    // The first three paragraphs are the fixed heading lines and then the school name. The title
    // is one of the later paragraphs.
    ASSERT_GE(texts.size(), 4);
    EXPECT_EQ(texts[0], "المملكة العربية السعودية");
    EXPECT_EQ(texts[1], " وزارة التربية والتعليم ");
    EXPECT_EQ(texts[2], "مدرسة الفجر");
    EXPECT_TRUE(texts.contains(exact));
    EXPECT_TRUE(body.paragraphs[0].runs[0].bold);
}

}  // namespace
}  // namespace tawlex::groups

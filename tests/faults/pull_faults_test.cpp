// A name pull whose write into the local database fails part-way: refused on row N,
// the disk full, another program holding the file. The school's old rows, and every
// other school's, are all still there as they were.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "portal/name_import/name_import.h"
#include "portal/names_grid.h"
#include "tests/faults/file_limit.h"
#include "tests/support/test_env.h"

using namespace tawlex;

namespace {

const QString kSchool = "مدرسة النور";
const QString kOther = "مدرسة الفجر";

// Ten grid cells of one student, as the portal's list grid gives them.
QStringList student_cells(int n) {
    const QString number = QString::number(2000 + n);
    return {"u" + number,  QString("طالب جديد رقم %1").arg(n),
            "New Student", number,
            "انتظام",      "الأول المتوسط",
            "عام",         QString::number(1 + n % 4),
            "مستمر",       "تم التدقيق"};
}

QStringList teacher_cells(int n) {
    return {QString("t%1").arg(n),
            QString("معلم جديد %1").arg(n),
            "0500000000",
            "على رأس العمل",
            "",
            "",
            ""};
}

QVector<QVariantList> table_rows(const QString& file, const QString& table) {
    auto db = Database::open(file);
    EXPECT_TRUE(db.ok()) << db.error().toStdString();
    if (!db.ok()) return {};
    auto rows = (*db)->query("SELECT rowid, * FROM " + Database::quote_identifier(table) +
                             " ORDER BY rowid");
    EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
    return rows.ok() ? *rows : QVector<QVariantList>();
}

class PullFaults : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 120; ++i) {
            test::add_student(i % 3 ? kSchool : kOther, QString("طالب قديم %1").arg(i),
                              QString::number(1000 + i), "الأول المتوسط", "1", 1001 + i);
        }
        auto db2 = Database::open(data_folder::tevos2_mdb());
        ASSERT_TRUE(db2.ok());
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE((*db2)
                            ->exec("INSERT INTO tech (sn, name, school) VALUES (?, ?, ?)",
                                   {QString("old%1").arg(i), QString("معلم قديم %1").arg(i),
                                    i % 2 ? kSchool : kOther})
                            .ok());
        }
        m_students = table_rows(data_folder::tevos_mdb(), "student");
        m_teachers = table_rows(data_folder::tevos2_mdb(), "tech");
        for (int i = 0; i < 300; ++i) m_student_grid += student_cells(i);
        for (int i = 0; i < 40; ++i) m_teacher_grid += teacher_cells(i);
    }

    void expect_untouched() {
        EXPECT_EQ(table_rows(data_folder::tevos_mdb(), "student"), m_students);
        EXPECT_EQ(table_rows(data_folder::tevos2_mdb(), "tech"), m_teachers);
    }

    test::TempDataFolder m_folder;
    QVector<QVariantList> m_students, m_teachers;
    QStringList m_student_grid, m_teacher_grid;
};

}  // namespace

// The engine refuses one row: the first, one in the middle, the last.
TEST_F(PullFaults, RowRefusedPartWayLeavesEveryOldRow) {
    for (int refused : {0, 150, 299}) {
        SCOPED_TRACE(refused);
        auto db = Database::open(data_folder::tevos_mdb());
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE((*db)
                        ->exec(QString("CREATE TRIGGER refuse BEFORE INSERT ON student "
                                       "WHEN NEW.number = '%1' "
                                       "BEGIN SELECT RAISE(ABORT, 'row refused'); END")
                                   .arg(2000 + refused))
                        .ok());
        const auto written = write_students(*db, m_student_grid, kSchool, "B");
        ASSERT_FALSE(written.ok());
        EXPECT_TRUE(written.error().contains("row refused")) << written.error().toStdString();
        ASSERT_TRUE((*db)->exec("DROP TRIGGER refuse").ok());
        expect_untouched();
    }

    auto db2 = Database::open(data_folder::tevos2_mdb());
    ASSERT_TRUE(db2.ok());
    ASSERT_TRUE((*db2)
                    ->exec("CREATE TRIGGER refuse BEFORE INSERT ON tech WHEN NEW.sn = 't20' "
                           "BEGIN SELECT RAISE(ABORT, 'row refused'); END")
                    .ok());
    EXPECT_FALSE(write_teachers(*db2, m_teacher_grid, kSchool).ok());
    expect_untouched();
}

// The disk fills while the pull is written (the database may grow by little more than a
// page): the engine's rollback brings back every old row.
TEST_F(PullFaults, FullDiskLeavesEveryOldRow) {
    const qint64 size = QFileInfo(data_folder::tevos_mdb()).size();
    {
        auto db = Database::open(data_folder::tevos_mdb());
        ASSERT_TRUE(db.ok());
        test::FileSizeLimit full(rlim_t(size + 4096));
        ASSERT_TRUE(full.ok());
        const auto written = write_students(*db, m_student_grid, kSchool, "B");
        EXPECT_FALSE(written.ok());
        EXPECT_FALSE(written.error().isEmpty());
    }
    expect_untouched();
    // With room again the same pull goes through.
    auto db = Database::open(data_folder::tevos_mdb());
    ASSERT_TRUE(db.ok());
    const auto written = write_students(*db, m_student_grid, kSchool, "B");
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    EXPECT_EQ(*written, 300);
}

// Another program reads the file all through the pull: the commit is refused at the
// end, after every row was written, and all of it is undone.
TEST_F(PullFaults, CommitRefusedByAReaderLeavesEveryOldRow) {
    auto reader = Database::open(data_folder::tevos_mdb());
    ASSERT_TRUE(reader.ok());
    ASSERT_TRUE((*reader)->exec("BEGIN DEFERRED").ok());
    ASSERT_TRUE((*reader)->query("SELECT count(*) FROM student").ok());

    auto db = Database::open(data_folder::tevos_mdb());
    ASSERT_TRUE(db.ok());
    const auto written = write_students(*db, m_student_grid, kSchool, "B");
    EXPECT_FALSE(written.ok());
    EXPECT_TRUE(written.error().contains("locked")) << written.error().toStdString();
    ASSERT_TRUE((*reader)->exec("ROLLBACK").ok());
    expect_untouched();
}

// The same for names imported from a workbook or another program's database: a full
// disk, or a reader holding the file to the end, and the school's old rows stay.
TEST_F(PullFaults, ImportTransferThatFailsLeavesEveryOldRow) {
    QVector<name_import::ImportedStudent> students;
    for (int i = 0; i < 300; ++i) {
        const QStringList c = student_cells(i);
        students.push_back({c[3], c[1], "سعودي", c[5], c[7]});
    }
    const qint64 size = QFileInfo(data_folder::tevos_mdb()).size();
    {
        test::FileSizeLimit full(rlim_t(size + 4096));
        ASSERT_TRUE(full.ok());
        const Status s = name_import::transfer_names(students, kSchool);
        EXPECT_FALSE(s.ok());
        EXPECT_FALSE(s.error().isEmpty());
    }
    expect_untouched();

    auto reader = Database::open(data_folder::tevos_mdb());
    ASSERT_TRUE(reader.ok());
    ASSERT_TRUE((*reader)->exec("BEGIN DEFERRED").ok());
    ASSERT_TRUE((*reader)->query("SELECT count(*) FROM student").ok());
    const Status s = name_import::transfer_names(students, kSchool);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains("locked")) << s.error().toStdString();
    ASSERT_TRUE((*reader)->exec("ROLLBACK").ok());
    expect_untouched();
}

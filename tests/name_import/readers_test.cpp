#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/readers/access_reader.h"
#include "platform/readers/spreadsheet_reader.h"

namespace tawlex::readers {
namespace {

const QString kFixtures = QStringLiteral(TAWLEX_FIXTURES_DIR);
const QString kWorkbook = kFixtures + QStringLiteral("/SupervisionData.xls");
const QString kMaaref = kFixtures + QStringLiteral("/maaref.mdb");

// A copy of the first bytes of a file, in dir.
QString truncated_copy(const QTemporaryDir& dir, const QString& source, qint64 size,
                       const QString& name) {
    QFile in(source);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    const QString path = dir.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(in.read(size));
    return path;
}

TEST(NumberTextTest, WholeNumbersAsPlainDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1127364985.0, "1127364985"},
        {2194057362.0, "2194057362"},
        {0.0, "0"},
        {-42.0, "-42"},
        {3.0, "3"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {123456789012.0, "123456789012"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(number_text(c.value).toStdString(), c.text) << c.value;
    }
}

TEST(WorkbookTest, ReadsCellsOfNamedSheetsAsText) {
    auto book = Workbook::open(kWorkbook);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    Workbook& b = **book;
    EXPECT_EQ(b.sheet_names(), (QStringList{"Sheet1", "Sheet2", "Sheet3"}));
    EXPECT_EQ(b.cell("Sheet1", 4, 3).value(),
              QStringLiteral("بيانات الطلاب - مدرسة النموذجية الابتدائية"));
    EXPECT_EQ(b.last_row("Sheet3").value(), 16);
    EXPECT_EQ(b.last_row("Sheet1").value(), 4);
    EXPECT_EQ(b.last_row("Sheet2").value(), 0);
    // Text cell, then the two civil numbers stored as numbers.
    EXPECT_EQ(b.cell("Sheet3", 5, 3).value(), QStringLiteral("1034829175"));
    EXPECT_EQ(b.cell("Sheet3", 15, 3).value(), QStringLiteral("1127364985"));
    EXPECT_EQ(b.cell("Sheet3", 16, 3).value(), QStringLiteral("2194057362"));
    EXPECT_EQ(b.cell("Sheet3", 16, 10).value(), QStringLiteral("2"));
    // Empty cells, inside and beyond the used range, read as empty text.
    EXPECT_EQ(b.cell("Sheet3", 5, 1).value(), QString());
    EXPECT_EQ(b.cell("Sheet3", 17, 3).value(), QString());
    EXPECT_EQ(b.cell("Sheet3", 5, 200).value(), QString());
    EXPECT_EQ(b.cell("Sheet2", 1, 1).value(), QString());

    auto missing = b.cell("Sheet4", 1, 1);
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains("Sheet4"));
    EXPECT_FALSE(b.last_row("Sheet4").ok());
}

TEST(AccessReaderTest, ReadsEveryRowWithCompressedAndPlainText) {
    auto table = read_access_table(kMaaref, "st_student");
    ASSERT_TRUE(table.ok()) << table.error().toStdString();
    EXPECT_EQ(table->columns, (QStringList{"all1", "numberh", "name1", "name2", "name3", "name4",
                                           "alsaf", "alfasel"}));
    ASSERT_EQ(table->rows.size(), 8);
    EXPECT_EQ(table->rows[0],
              (QStringList{"1000", "1098765432", "فهد", "عبدالرحمن", "ناصر", "الحربي", "1", "1"}));
    EXPECT_EQ(table->text(3, "NAME2"), QStringLiteral("عبدالله'"));
    EXPECT_EQ(table->text(7, "all1"), QStringLiteral("999"));
    EXPECT_EQ(table->text(7, "name2"), QStringLiteral("مؤمن"));
    EXPECT_EQ(table->text(0, "nosuch"), QString());

    auto missing = read_access_table(kMaaref, "students");
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains("students"));
}

// Cut-off copies and files of the wrong kind fail with a message, never a crash
// and never as an empty success.
TEST(BrokenFilesTest, TruncatedOrForeignFilesFail) {
    QTemporaryDir dir;
    const qint64 book_size = QFileInfo(kWorkbook).size();
    for (qint64 size : {qint64(0), qint64(512), qint64(4096), book_size / 2, book_size - 1}) {
        const QString path = truncated_copy(dir, kWorkbook, size, QString("cut%1.xls").arg(size));
        auto book = Workbook::open(path);
        EXPECT_FALSE(book.ok()) << size;
        EXPECT_TRUE(book.error().contains(QStringLiteral("تالف"))) << size;
    }
    // Cut at every page: the catalog, the table definition or the data pages go
    // missing in turn, and each is a damaged file, not a missing table.
    const qint64 mdb_size = QFileInfo(kMaaref).size();
    QList<qint64> sizes = {1, 2048, mdb_size - 1};
    for (qint64 size = 0; size < mdb_size; size += 4096) sizes << size;
    for (qint64 size : sizes) {
        const QString path = truncated_copy(dir, kMaaref, size, QString("cut%1.mdb").arg(size));
        auto table = read_access_table(path, "st_student");
        EXPECT_FALSE(table.ok()) << size;
        EXPECT_TRUE(table.error().contains(QStringLiteral("تالفة"))) << size;
    }
    EXPECT_FALSE(Workbook::open(kMaaref).ok());
    EXPECT_FALSE(read_access_table(kWorkbook, "st_student").ok());
    EXPECT_FALSE(Workbook::open(dir.filePath("none.xls")).ok());
    EXPECT_FALSE(read_access_table(dir.filePath("none.mdb"), "st_student").ok());
    EXPECT_FALSE(read_access_table(dir.path(), "st_student").ok());
}

}  // namespace
}  // namespace tawlex::readers

namespace tawlex::readers {
namespace {

// One byte of a table definition damaged: the usage map it points to (the list of
// the table's data pages) cannot be found. mdbtools itself would crash on the first
// row; the reader says the file is damaged. In the fixture, page 2 holds the catalog's
// definition and page 24 that of st_student; byte 55 is the map's row number.
TEST(BrokenFilesTest, DamagedTableDefinitionsFail) {
    QFile in(kMaaref);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray whole = in.readAll();
    QTemporaryDir dir;
    for (int page : {2, 24}) {
        QByteArray bytes = whole;
        bytes[page * 4096 + 55] = char(100);  // a row the map's page does not have
        const QString path = dir.filePath(QString("page%1.mdb").arg(page));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        auto table = read_access_table(path, "st_student");
        ASSERT_FALSE(table.ok()) << page;
        EXPECT_TRUE(table.error().contains(QStringLiteral("تالفة"))) << page;
    }
}

}  // namespace
}  // namespace tawlex::readers

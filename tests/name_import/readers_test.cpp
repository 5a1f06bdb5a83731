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

#include "platform/readers/answer_writer.h"
#include "platform/readers/reader_process.h"
#include "portal/name_import/name_import.h"
#include "tests/name_import/fake_reader.h"
#include "tests/name_import/workbook_writer.h"

namespace tawlex::readers {
namespace {

// A workbook on which Debian's freexl 1.0.6 reads past a stack buffer (found by
// fuzzing): read in the reader's own process, it is a damaged file to the program, and
// nothing of it is read, whether the library gave up on it or broke down.
TEST(IsolatedReaderTest, TheWorkbookThatBreaksTheLibraryIsADamagedFile) {
    const QString damaged = QStringLiteral(TAWLEX_DAMAGED_WORKBOOK);
    auto book = Workbook::open(damaged);
    ASSERT_FALSE(book.ok());
    EXPECT_TRUE(book.error().contains(QStringLiteral("ملف الاكسل تالف")))
        << book.error().toStdString();

    int calls = 0;
    auto read = name_import::read_supervision_workbook(damaged, [&](int, int) { ++calls; });
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.error().contains(QStringLiteral("ملف الاكسل تالف")));
    EXPECT_TRUE(read.error().contains(QStringLiteral("damaged-workbook-freexl.xls")));
}

// However a reader ends other than by answering whole, the program goes on and says
// what became of the file: a reader ended by a signal (as a library's fault ends it),
// one that stopped half way, one that never ends, one that is not there.
TEST(IsolatedReaderTest, AReaderThatDoesNotAnswerWholeIsAMessage) {
    const struct {
        const char* what;
        QByteArray script;
        const char* workbook_says;
        const char* table_says;
    } cases[] = {
        {"ended by a signal", "kill -SEGV $$", "ملف الاكسل تالف", "قاعدة البيانات تالفة"},
        {"aborted, as a sanitizer does", "printf 'tawlex-reader\\t1\\tworkbook\\n'; kill -ABRT $$",
         "ملف الاكسل تالف", "قاعدة البيانات تالفة"},
        {"failed half way", "printf 'tawlex-reader\\t1\\tworkbook\\nsheet\\t1\\tSheet1\\n'; exit 1",
         "ملف الاكسل تالف", "قاعدة البيانات تالفة"},
        {"answer cut short", "printf 'tawlex-reader\\t1\\tworkbook\\nsheet\\t1\\tSheet1\\n'",
         "ملف الاكسل تالف", "قاعدة البيانات تالفة"},
        {"no answer of its form", "echo done", "ملف الاكسل تالف", "قاعدة البيانات تالفة"},
        {"never ends", "exec sleep 30", "لم تنته قراءة ملف الاكسل", "لم تنته قراءة قاعدة البيانات"},
        {"not there", "", "تعذر تشغيل قارئ ملفات الاكسل", "تعذر تشغيل قارئ قواعد البيانات"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            test::FakeReader fake(ReaderProgram::Workbook, c.script);
            set_reader_time_limit(300);
            int waits = 0;
            auto book = Workbook::open(kWorkbook, [&] { ++waits; });
            ASSERT_FALSE(book.ok());
            EXPECT_TRUE(book.error().contains(QString::fromUtf8(c.workbook_says)))
                << book.error().toStdString();
            EXPECT_TRUE(book.error().contains(QStringLiteral("SupervisionData.xls")));
        }
        {
            test::FakeReader fake(ReaderProgram::Database, c.script);
            set_reader_time_limit(300);
            auto table = read_access_table(kMaaref, "st_student");
            ASSERT_FALSE(table.ok());
            EXPECT_TRUE(table.error().contains(QString::fromUtf8(c.table_says)))
                << table.error().toStdString();
        }
    }
    // The readers are themselves again.
    EXPECT_TRUE(Workbook::open(kWorkbook).ok());
    EXPECT_TRUE(read_access_table(kMaaref, "st_student").ok());
}

// A path reaches the reader as one argument, blanks, quotes and all.
TEST(IsolatedReaderTest, PathsReachTheReaderAsTheyAre) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("-x 'a' \"b\" $(c)"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString workbook = folder + QStringLiteral("/بيانات; الطلاب *.xls");
    const QString database = folder + QStringLiteral("/-معارف & 1.mdb");
    ASSERT_TRUE(QFile::copy(kWorkbook, workbook));
    ASSERT_TRUE(QFile::copy(kMaaref, database));
    auto book = Workbook::open(workbook);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_EQ((*book)->last_row("Sheet3").value(), 16);
    auto table = read_access_table(database, "st_student");
    ASSERT_TRUE(table.ok()) << table.error().toStdString();
    EXPECT_EQ(table->rows.size(), 8);
}

// A school of 5,000 students: every row read, in order, with the progress counting them.
TEST(IsolatedReaderTest, ALargeSchoolsWorkbookReadsWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SupervisionData.xls"));
    ASSERT_TRUE(test::write_supervision_workbook(path, 5000));
    int last_done = -1, last_total = -1;
    auto read = name_import::read_supervision_workbook(path, [&](int done, int total) {
        last_done = done;
        last_total = total;
    });
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read->title, QStringLiteral("بيانات الطلاب"));
    ASSERT_EQ(read->students.size(), 5000);
    EXPECT_EQ(last_done, 5000);
    EXPECT_EQ(last_total, 5000);
    const auto& first = read->students.first();
    EXPECT_EQ(first.number, "1100000000");
    EXPECT_EQ(first.name, QStringLiteral("محمد محمد محمد العتيبي"));
    EXPECT_EQ(first.nationality, QStringLiteral("مصري"));
    EXPECT_EQ(first.grade, QStringLiteral("الأول الابتدائي"));
    EXPECT_EQ(first.fasel, "1");
    const auto& last = read->students.last();
    EXPECT_EQ(last.number, "1100004999");
    EXPECT_EQ(last.name, QStringLiteral("أحمد خالد عمر المطيري"));
    EXPECT_EQ(last.nationality, QStringLiteral("سعودي"));
    EXPECT_EQ(last.grade, QStringLiteral("الخامس الابتدائي"));
    EXPECT_EQ(last.fasel, "5");
}

QByteArray bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// What a reader answers is read back as it was written: texts with tabs, line ends and
// backslashes, numbers as the program shows them, sheets the library could not read,
// and the reason a file cannot be read.
TEST(ReaderAnswerTest, AnswersReadBackAsWritten) {
    AnswerWriter w("workbook");
    w.line("sheet").field("1").field("Sheet1");
    w.line("cell").field(1).field(1).field("n").field("1127364985");
    w.line("cell").field(1).field(3).field("t").field("a\tb\\c\nd\re");
    w.line("cell").field(7).field(2).field("n").field("2.5");
    w.line("sheet").field("0").field("Chart 1");
    w.line("sheet").field("1").field("Empty");
    auto book = Workbook::from_answer(bytes(w.finish()), "book.xls");
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    Workbook& b = **book;
    EXPECT_EQ(b.sheet_names(), (QStringList{"Sheet1", "Chart 1", "Empty"}));
    EXPECT_EQ(b.cell("sheet1", 1, 1).value(), "1127364985");
    EXPECT_EQ(b.cell("Sheet1", 1, 3).value(), "a\tb\\c\nd\re");
    EXPECT_EQ(b.cell("Sheet1", 7, 2).value(), "2.5");
    EXPECT_EQ(b.cell("Sheet1", 1, 2).value(), QString());
    EXPECT_EQ(b.cell("Sheet1", 4, 1).value(), QString());
    EXPECT_EQ(b.cell("Sheet1", 8, 2).value(), QString());
    EXPECT_EQ(b.last_row("Sheet1").value(), 7);
    EXPECT_EQ(b.last_row("Empty").value(), 0);
    EXPECT_TRUE(b.has_sheet("Chart 1"));
    ASSERT_FALSE(b.cell("Chart 1", 1, 1).ok());
    EXPECT_TRUE(b.cell("Chart 1", 1, 1).error().contains(QStringLiteral("تعذرت قراءة الورقة")));

    AnswerWriter t("table");
    t.line("columns").field("all1").field("name1");
    t.line("row").field("1000").field("فهد\tسعد");
    t.line("row").field("").field("");
    auto table = access_table_from_answer(bytes(t.finish()), "m.mdb", "st_student");
    ASSERT_TRUE(table.ok()) << table.error().toStdString();
    EXPECT_EQ(table->columns, (QStringList{"all1", "name1"}));
    EXPECT_EQ(table->rows, (QVector<QStringList>{{"1000", "فهد\tسعد"}, {"", ""}}));

    const struct {
        const char* kind;
        const char* reason;
        const char* says;
    } errors[] = {
        {"workbook", "password", "محمي بكلمة مرور"},
        {"workbook", "not-a-workbook", "ليس ملف اكسل"},
        {"workbook", "damaged", "ملف الاكسل تالف"},
        {"workbook", "cannot-open", "تعذر فتح الملف"},
        {"table", "no-table", "لا يوجد في قاعدة البيانات جدول باسم st_student"},
        {"table", "damaged", "قاعدة البيانات تالفة"},
        {"table", "no-columns", "تعذرت قراءة اعمدة الجدول st_student"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.reason);
        AnswerWriter error(e.kind);
        error.error(e.reason);
        const QByteArray answer = bytes(error.finish());
        const QString message =
            QByteArrayView(e.kind) == "workbook"
                ? Workbook::from_answer(answer, "book.xls").error()
                : access_table_from_answer(answer, "m.mdb", "st_student").error();
        EXPECT_TRUE(message.contains(QString::fromUtf8(e.says))) << message.toStdString();
    }
}

// Anything but a whole answer of its form is a damaged file, never part of one: an
// answer cut short would otherwise leave students out without a word.
TEST(ReaderAnswerTest, AnythingButAWholeAnswerIsADamagedFile) {
    const QByteArray head = "tawlex-reader\t1\tworkbook\n";
    const QByteArray sheet = "sheet\t1\tSheet1\n";
    const struct {
        const char* what;
        QByteArray answer;
    } workbooks[] = {
        {"nothing", ""},
        {"the first line alone", head},
        {"no end", head + sheet + "cell\t1\t1\tt\tx\n"},
        {"cut in its last line", head + sheet + "cell\t1\t1\tt\tx\nend\t2"},
        {"a line more than the end counts", head + sheet + "cell\t1\t1\tt\tx\nend\t1\n"},
        {"a line less than the end counts", head + sheet + "end\t2\n"},
        {"a line after the end", head + sheet + "end\t1\nsheet\t1\tx\n"},
        {"another version", "tawlex-reader\t2\tworkbook\n" + sheet + "end\t1\n"},
        {"a table's answer", "tawlex-reader\t1\ttable\ncolumns\ta\nend\t1\n"},
        {"a line of no known kind", head + sheet + "note\tx\nend\t2\n"},
        {"a cell before any sheet", head + "cell\t1\t1\tt\tx\n" + sheet + "end\t2\n"},
        {"a cell of an unreadable sheet", head + "sheet\t0\tS\ncell\t1\t1\tt\tx\nend\t2\n"},
        {"row 0", head + sheet + "cell\t0\t1\tt\tx\nend\t2\n"},
        {"column 0", head + sheet + "cell\t1\t0\tt\tx\nend\t2\n"},
        {"a row beyond any sheet", head + sheet + "cell\t99999999\t1\tt\tx\nend\t2\n"},
        {"a signed row", head + sheet + "cell\t+1\t1\tt\tx\nend\t2\n"},
        {"a row of more digits than any number",
         head + sheet + "cell\t123456789012345678901234567890\t1\tt\tx\nend\t2\n"},
        {"rows going back", head + sheet + "cell\t5\t1\tt\tx\ncell\t4\t1\tt\tx\nend\t3\n"},
        {"a cell twice", head + sheet + "cell\t5\t2\tt\tx\ncell\t5\t2\tt\ty\nend\t3\n"},
        {"an unknown escape", head + sheet + "cell\t1\t1\tt\ta\\qb\nend\t2\n"},
        {"a backslash ending a field", head + sheet + "cell\t1\t1\tt\tab\\\nend\t2\n"},
        {"a number that is none", head + sheet + "cell\t1\t1\tn\t12abc\nend\t2\n"},
        {"a cell of no known type", head + sheet + "cell\t1\t1\tx\t1\nend\t2\n"},
        {"a field missing", head + sheet + "cell\t1\t1\tt\nend\t2\n"},
        {"a field too many", head + sheet + "cell\t1\t1\tt\tx\ty\nend\t2\n"},
        {"a sheet neither readable nor not", head + "sheet\t2\tS\nend\t1\n"},
        {"an unknown reason", head + "error\tbroken\nend\t1\n"},
        {"a reason after a sheet", head + sheet + "error\tdamaged\nend\t2\n"},
        {"a sheet after a reason", head + "error\tpassword\n" + sheet + "end\t2\n"},
        {"an end that is no count", head + sheet + "end\t-1\n"},
    };
    for (const auto& c : workbooks) {
        SCOPED_TRACE(c.what);
        auto book = Workbook::from_answer(c.answer, "book.xls");
        ASSERT_FALSE(book.ok());
        EXPECT_TRUE(book.error().contains(QStringLiteral("ملف الاكسل تالف")))
            << book.error().toStdString();
    }

    const QByteArray table = "tawlex-reader\t1\ttable\n";
    const struct {
        const char* what;
        QByteArray answer;
    } tables[] = {
        {"no columns", table + "end\t0\n"},
        {"rows before the columns", table + "row\t1\ncolumns\ta\nend\t2\n"},
        {"columns twice", table + "columns\ta\ncolumns\ta\nend\t2\n"},
        {"a row shorter than the columns", table + "columns\ta\tb\nrow\t1\nend\t2\n"},
        {"a row longer than the columns", table + "columns\ta\nrow\t1\t2\nend\t2\n"},
        {"no end", table + "columns\ta\nrow\t1\n"},
        {"a workbook's answer", head + sheet + "end\t1\n"},
    };
    for (const auto& c : tables) {
        SCOPED_TRACE(c.what);
        auto read = access_table_from_answer(c.answer, "m.mdb", "st_student");
        ASSERT_FALSE(read.ok());
        EXPECT_TRUE(read.error().contains(QStringLiteral("قاعدة البيانات تالفة")))
            << read.error().toStdString();
    }
}

}  // namespace
}  // namespace tawlex::readers

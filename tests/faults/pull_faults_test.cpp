// A name pull whose write into the local database fails part-way: refused on row N,
// the disk full, another program holding the file. The school's old rows, and every
// other school's, are all still there as they were. And portal grids laid out
// otherwise than the pulls know them: no rows of theirs may replace the school's.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "portal/details/qualifications.h"
#include "portal/name_import/name_import.h"
#include "portal/names_grid.h"
#include "tests/faults/file_limit.h"
#include "tests/faults/other_connection.h"
#include "tests/portal/page_scan_builder.h"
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
    test::OtherConnection reader(data_folder::tevos_mdb(), test::OtherConnection::Lock::Shared);
    ASSERT_TRUE(reader.ok());

    auto db = Database::open(data_folder::tevos_mdb());
    ASSERT_TRUE(db.ok());
    const auto written = write_students(*db, m_student_grid, kSchool, "B");
    EXPECT_FALSE(written.ok());
    EXPECT_TRUE(written.error().contains("locked")) << written.error().toStdString();
    ASSERT_TRUE(reader.release());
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

    test::OtherConnection reader(data_folder::tevos_mdb(), test::OtherConnection::Lock::Shared);
    ASSERT_TRUE(reader.ok());
    const Status s = name_import::transfer_names(students, kSchool);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains("locked")) << s.error().toStdString();
    ASSERT_TRUE(reader.release());
    expect_untouched();
}

// ------------------------------------------------------------ grid shapes

namespace {

const QString kNationalId = QStringLiteral("رقم الهوية الوطنية");

// A names grid in its switched display form, row by row: the titles cell, one
// row per person, the record count; `edit` lays it out otherwise.
std::vector<QStringList> names_grid(bool students, int people,
                                    const std::function<void(std::vector<QStringList>&)>& edit) {
    std::vector<QStringList> rows;
    rows.push_back({students ? student_grid_titles()
                             : teacher_grid_titles() + QStringLiteral("العمل الحاليمجال "
                                                                      "التدريسالتخصص")});
    for (int i = 0; i < people; ++i) rows.push_back(students ? student_cells(i) : teacher_cells(i));
    rows.push_back({QStringLiteral("عدد السجلات : %1").arg(people)});
    if (edit) edit(rows);
    return rows;
}

struct ShapeCase {
    const char* what;
    std::function<void(std::vector<QStringList>&)> edit;
    bool refused;
};

// Students and teachers alike; 96 people, as a school's grid has them.
const std::vector<ShapeCase>& shape_cases() {
    static const std::vector<ShapeCase> cases = {
        {"the grid as the portal gives it", nullptr, false},
        {"one more column at the end",
         [](auto& rows) {
             rows.front().front() += kNationalId;
             for (std::size_t r = 1; r + 1 < rows.size(); ++r) rows[r].append("1000000000");
         },
         true},
        {"rows with a missing cell",
         [](auto& rows) {
             for (std::size_t r = 1; r + 1 < rows.size(); r += 4) rows[r].removeAt(2);
         },
         true},
        {"one row short of a cell and the next one over: the count alone would pass",
         [](auto& rows) {
             rows[5].removeAt(2);
             rows[6].append("x");
         },
         true},
        {"cut short: no record count",
         [](auto& rows) {
             rows.resize(3);
             rows.back() =
                 QStringList{rows.back().front(), QStringLiteral("اضغط هنا لتغيير شكل العرض")};
         },
         true},
        {"a grid of pages: the count is more than the rows shown",
         [](auto& rows) { rows.erase(rows.end() - 40, rows.end() - 1); }, true},
        {"a count line without a number",
         [](auto& rows) { rows.back() = QStringList{QStringLiteral("عدد السجلات : غير معروف")}; },
         true},
        {"a count in Arabic-Indic digits",
         [](auto& rows) { rows.back() = QStringList{QStringLiteral("عدد السجلات : ٩٦")}; }, false},
        {"empty values and a blank row keep their places",
         [](auto& rows) {
             rows[3][2] = QString();
             rows[4][2] = QStringLiteral(" ");
             rows.insert(rows.end() - 1, QStringList{QString(), QString()});
         },
         false},
    };
    return cases;
}

}  // namespace

// Whatever the layout, the shape check and the cells agree: a grid that passes holds
// exactly the record count's rows; one that fails says why, in Arabic.
TEST(GridShapeFaults, ANamesGridOfAnotherShapeIsRefused) {
    for (const bool students : {true, false}) {
        const GridShape shape{students, students ? kStudentRowCells : kTeacherRowCells,
                              students ? student_grid_columns() : teacher_grid_columns()};
        for (const ShapeCase& c : shape_cases()) {
            SCOPED_TRACE(std::string(students ? "students: " : "teachers: ") + c.what);
            auto rows = names_grid(students, 96, c.edit);
            // With the table's rows, and as a scan that has only its cells.
            for (const bool with_rows : {true, false}) {
                SCOPED_TRACE(with_rows ? "rows" : "cells only");
                const PageScan page = with_rows ? test::page_of_rows({rows}) : [&] {
                    QStringList cells;
                    for (const QStringList& row : rows) cells += row;
                    return test::page({cells});
                }();
                const NamesScan scan = scan_names_grid(page, shape.titles());
                ASSERT_FALSE(scan.cells.isEmpty());
                const QString fault = names_grid_fault(scan, shape);
                // The compensating row is caught by its own width only.
                const bool refused =
                    c.refused && (with_rows || !QString(c.what).startsWith("one row short"));
                EXPECT_EQ(!fault.isEmpty(), refused) << fault.toStdString();
                if (fault.isEmpty()) {
                    // What the writes store: every record, none more.
                    EXPECT_EQ(grid_rows(scan.cells, shape.row_cells), 96);
                } else {
                    EXPECT_FALSE(fault.contains(QRegularExpression("[A-Za-z]")))
                        << fault.toStdString();
                }
            }
        }
    }
}

// A titles row with columns among the known ones gives no cells, as no titles
// matched; the shape check names those columns, where the pull would otherwise
// only say that the grid was empty. A cell holding a whole page before the grid's
// own titles cell changes nothing of a good grid.
TEST(GridShapeFaults, ColumnsAmongTheKnownOnesAreNamed) {
    const QString gender = QStringLiteral("الجنس"), row_number = QStringLiteral("م");
    const auto inserted = [](QStringList columns, int at, const QString& title) {
        columns.insert(at, title);
        return columns.join(QString());
    };
    struct Case {
        const char* what;
        bool students;
        QString titles_cell;
        QStringList named;  // empty: a good grid
    };
    const Case cases[] = {
        {"students: a column third", true, inserted(student_grid_columns(), 2, gender), {gender}},
        {"students: a column first and one last",
         true,
         row_number + student_grid_titles() + gender,
         {row_number, gender}},
        {"teachers: a column third, and the known ones after the fourth",
         false,
         inserted(teacher_grid_columns(), 2, gender) + QStringLiteral("العمل الحالي"),
         {gender}},
        {"students: a good grid after a cell holding the whole page",
         true,
         student_grid_titles(),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GridShape shape{c.students, c.students ? kStudentRowCells : kTeacherRowCells,
                              c.students ? student_grid_columns() : teacher_grid_columns()};
        QStringList grid{c.titles_cell};
        for (int i = 0; i < 2; ++i) {
            grid += c.students ? student_cells(i) : teacher_cells(i);
            if (!c.named.isEmpty()) grid.append(gender);
        }
        grid << QStringLiteral("عدد السجلات : 2");
        QStringList cells = grid;
        if (c.named.isEmpty()) cells.prepend(QStringLiteral("القائمة") + grid.join(QString()));
        const NamesScan scan = scan_names_grid(test::page({cells}), shape.titles(), shape.columns);
        const QString fault = names_grid_fault(scan, shape);
        if (c.named.isEmpty()) {
            EXPECT_EQ(scan.titles_cell, shape.titles());
            EXPECT_EQ(scan.cells.size(), 2 * shape.row_cells);
            EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
            continue;
        }
        EXPECT_TRUE(scan.cells.isEmpty());
        EXPECT_EQ(scan.titles_matched, 0);
        EXPECT_FALSE(fault.isEmpty());
        for (const QString& title : c.named)
            EXPECT_TRUE(fault.contains(isolate(title))) << fault.toStdString();
        EXPECT_EQ(fault.count(QChar(0x2068)), c.named.size()) << fault.toStdString();
    }

    // The same for the qualifications grid: its header cell with a column third.
    QualificationsScan qualifications =
        scan_qualifications_grid(test::page({{inserted(qualifications_columns(), 2, gender),
                                              QStringLiteral("عدد السجلات الكلي : 0")}}));
    EXPECT_FALSE(qualifications.header_found);
    const QString fault = qualifications_grid_fault(qualifications);
    EXPECT_TRUE(fault.contains(isolate(gender))) << fault.toStdString();
}

// Known columns in another order match no titles either: the grid is taken for one
// of another layout and the first column out of its place is named, not the page
// said to have no grid. A title that another begins with ("التخصص " of "التخصص
// الأصلي") is told apart.
TEST(GridShapeFaults, KnownColumnsInAnotherOrderAreNamed) {
    const auto moved = [](QStringList columns, int from, int to) {
        columns.move(from, to);
        return columns.join(QString());
    };
    const auto told = [](const QString& came, const QString& place) {
        return QStringLiteral("جاء ") + isolate(came) + QStringLiteral(" في مكان ") +
               isolate(place);
    };
    enum class Grid { Students, Teachers, Qualifications };
    struct Case {
        const char* what;
        Grid grid;
        QString titles_cell;
        QString named;
    };
    const Case cases[] = {
        {"students: the second and third columns change places", Grid::Students,
         moved(student_grid_columns(), 1, 2),
         told(QStringLiteral("الاسم بالإنجليزية"), QStringLiteral("الاسم الرباعي"))},
        {"students: the first column last", Grid::Students, moved(student_grid_columns(), 0, 9),
         told(QStringLiteral("الاسم الرباعي"), QStringLiteral("اسم المستخدم"))},
        {"teachers: the second and third change places, the others after them", Grid::Teachers,
         moved(teacher_grid_columns(), 1, 2) + QStringLiteral("العمل الحاليمجال التدريسالتخصص"),
         told(QStringLiteral("الجوال"), QStringLiteral("الاسم الرباعي"))},
        {"qualifications: the second and third change places", Grid::Qualifications,
         moved(qualifications_columns(), 1, 2),
         told(QStringLiteral("الجامعة/الكلية/المعهد"), QStringLiteral("المؤهل"))},
        {"qualifications: the first column after the one it begins", Grid::Qualifications,
         moved(qualifications_columns(), 0, 8),
         told(QStringLiteral("المؤهل"), QStringLiteral("التخصص"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.grid == Grid::Qualifications) {
            const QualificationsScan scan =
                scan_qualifications_grid(test::page({{QStringLiteral("المؤهلات"), c.titles_cell,
                                                      QStringLiteral("عدد السجلات الكلي : 0")}}));
            EXPECT_FALSE(scan.header_found);
            EXPECT_EQ(qualifications_grid_fault(scan).toStdString(),
                      (QStringLiteral("اعمدة جدول المؤهلات المعروفة بغير ترتيبها: ") + c.named)
                          .toStdString());
            continue;
        }
        const bool students = c.grid == Grid::Students;
        const GridShape shape{students, students ? kStudentRowCells : kTeacherRowCells,
                              students ? student_grid_columns() : teacher_grid_columns()};
        QStringList cells{c.titles_cell};
        for (int i = 0; i < 2; ++i) cells += students ? student_cells(i) : teacher_cells(i);
        cells << QStringLiteral("عدد السجلات : 2");
        const NamesScan scan = scan_names_grid(test::page({cells}), shape.titles(), shape.columns);
        EXPECT_TRUE(scan.cells.isEmpty());
        EXPECT_EQ(scan.titles_cell.toStdString(), c.titles_cell.toStdString());
        EXPECT_EQ(names_grid_fault(scan, shape).toStdString(),
                  (QStringLiteral("اعمدة الجدول المعروفة بغير ترتيبها: ") + c.named).toStdString());
    }
}

TEST(GridShapeFaults, AQualificationsGridOfAnotherShapeIsRefused) {
    const QString header = qualifications_header();
    // Two qualifications: 12 values, then the options cell and its own small table.
    const auto grid = [&](const std::function<void(QStringList&)>& edit) {
        QStringList cells{QStringLiteral("المؤهلات"), header};
        for (int q = 0; q < 2; ++q) {
            for (int i = 0; i < 12; ++i) cells << QStringLiteral("q%1v%2").arg(q).arg(i);
            cells << QStringLiteral("تعديلحذفعرض") << QStringLiteral("تعديل")
                  << QStringLiteral("حذف") << QStringLiteral("عرض");
        }
        cells << QStringLiteral("عدد السجلات الكلي : 2");
        if (edit) edit(cells);
        return test::page({cells});
    };
    struct Case {
        const char* what;
        std::function<void(QStringList&)> edit;
        bool refused;
    };
    const Case cases[] = {
        {"the grid as the portal gives it", nullptr, false},
        {"no qualification: the no-data cell", [](QStringList& c) { c = {"لايوجد بيانات"}; },
         false},
        {"one more column at the end",
         [&](QStringList& c) {
             c[1] += kNationalId;
             c.insert(14, "1000000000");
             c.insert(31, "1000000000");
         },
         true},
        {"a qualification with a missing cell", [](QStringList& c) { c.removeAt(5); }, true},
        {"cut short: no record count", [](QStringList& c) { c = c.mid(0, 8); }, true},
        {"a grid of pages",
         [](QStringList& c) { c.last() = QStringLiteral("عدد السجلات الكلي : 3"); }, true},
        {"neither the grid nor the no-data cell",
         [](QStringList& c) { c = {QStringLiteral("صفحة اخرى")}; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QualificationsScan scan = scan_qualifications_grid(grid(c.edit));
        const QString fault = qualifications_grid_fault(scan);
        EXPECT_EQ(!fault.isEmpty(), c.refused) << fault.toStdString();
        if (fault.isEmpty()) {
            EXPECT_EQ(scan.cells.size() % kQualificationCells, 0);
        } else {
            EXPECT_FALSE(fault.contains(QRegularExpression("[A-Za-z]"))) << fault.toStdString();
        }
    }
}

// The report control end to end: settings kept between runs, failures shown as
// messages, the shipped class list printed to PDF, the preview and the designer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/report/report_control.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_preview.h"
#include "tests/support/pdf_text.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

using namespace tawlex;
using namespace tawlex::report;

namespace {

QString seed_report() {
    return QDir(qEnvironmentVariable("TAWLEX_SEED_DIR")).filePath("REPORT/كشف اسماء الطلاب.rpt");
}

// The shipped class list with every group on a new page, as a school may set it.
QString paged_report(const QTemporaryDir& dir) {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void. If the open fails, the read gives an empty object and the file written below
    // then holds just an empty groups array.
    QFile in(seed_report());
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
    QJsonArray groups = root["groups"].toArray();
    // Indexing a QJsonArray yields a copy of the element, so each group object is changed and then
    // stored back; without the write-back the new_page flag would be lost.
    for (qsizetype i = 0; i < groups.size(); ++i) {
        QJsonObject group = groups[i].toObject();
        group["new_page"] = true;
        groups[i] = group;
    }
    root["groups"] = groups;
    // Written inside the test's temporary folder, so the altered copy goes away with it and the
    // shipped report is never touched.
    const QString path = dir.filePath("paged.rpt");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(root).toJson());
    return path;
}

// The pages stay apart by their form feeds.
QString pdf_text(const QString& pdf) { return test::pdf_text(pdf, true); }

// Header strings are compared with their spaces removed, as the page text is matched without
// spaces (see the class-count patterns below).
QString flat(const char* text) {
    return QString::fromUtf8(text).remove(' ');
}

using test::RecordingLauncher;

// A school with two classes of one grade and one of another.
class ClassListTest : public ::testing::Test {
protected:
    // Seven students are added. Selecting grade الأول المتوسط with stage B leaves class 1 with
    // 1001–1003 and class 2 with 1004–1005. 1006 is another grade and 1007 is stage A. 1003 is
    // added before 1001 so that name sorting really reorders rows.
    void SetUp() override {
        using test::add_student;
        const QString school = "مدرسة الفاروق";
        add_student(school, "خالد سعد", "1003", "الأول المتوسط", "1", 3, "B انتظام");
        add_student(school, "بدر علي", "1001", "الأول المتوسط", "1", 1, "B انتظام");
        add_student(school, "سالم O'Neil", "1002", "الأول المتوسط", "1", 2, "B انتظام");
        add_student(school, "فهد ناصر", "1004", "الأول المتوسط", "2", 4, "B انتظام");
        add_student(school, "ماجد عمر", "1005", "الأول المتوسط", "2", 5, "B انتظام");
        add_student(school, "نواف حمد", "1006", "الثاني المتوسط", "1", 6, "B انتظام");
        add_student(school, "عادل يحيى", "1007", "الأول المتوسط", "1", 7, "A انتظام");
        // The school name goes into the تنسيق table; the header check below expects it on every
        // page.
        auto db = Database::open(data_folder::tevos_mdb());
        ASSERT_TRUE(db.ok());
        const Status s =
            (*db)->exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\") VALUES (?)", {school});
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        // A fixed date, so the header date checked below is always 1445/09/01.
        engine_options().today_text = [] { return QStringLiteral("1445/09/01"); };
        // Amiri's joined letter forms do not map back to text in a PDF; a font
        // whose forms do lets the checks read the pages. Painting is the same.
        engine_options().font_family = QStringLiteral("DejaVu Sans");
    }
    // engine_options is shared by all tests, so both overrides are undone here to keep later tests
    // on the defaults.
    void TearDown() override {
        engine_options().today_text = nullptr;
        engine_options().font_family.clear();
    }

    // Members are built before SetUp runs, so this is in place when the students are added.
    test::TempDataFolder m_folder;
    // Output files land here and are removed when the fixture is destroyed.
    QTemporaryDir m_out;
};

}  // namespace

// Only the formula changes between the two runs; every other setting from the first run must reach
// the second unchanged.
TEST(ReportControl, SettingsStayFromRunToRun) {
    // Runs made while this recorder is alive are captured as ReportRun records instead of being
    // executed.
    RecordingRunner recorder;
    ReportControl cr;
    EXPECT_EQ(cr.report_file_name(), "");
    cr.set_destination(Destination::Printer);
    cr.set_report_file_name("/cr/one/a.rpt");
    // Only slot 1 is set, so slot 0 comes out as an empty string: {"", "/cr/tevos2.mdb"}.
    cr.set_data_files(1, "/cr/tevos2.mdb");
    cr.replace_selection_formula("{student.safe} = 'x'");
    cr.set_sort_fields(0, "+{student.arbic_name}");
    cr.set_window_state(WindowState::Maximized);
    ASSERT_TRUE(cr.run().ok());
    cr.replace_selection_formula("{student.safe} = 'y'");
    ASSERT_TRUE(cr.run().ok());

    ASSERT_EQ(recorder.runs().size(), 2u);
    const ReportRun& second = recorder.runs()[1];
    EXPECT_EQ(second.report_file, "/cr/one/a.rpt");
    EXPECT_EQ(second.data_files, QStringList({"", "/cr/tevos2.mdb"}));
    EXPECT_EQ(second.selection_formula.value_or(""), "{student.safe} = 'y'");
    EXPECT_EQ(second.sort_fields, QStringList({"+{student.arbic_name}"}));
    EXPECT_EQ(second.destination, Destination::Printer);
    EXPECT_EQ(second.window_state, WindowState::Maximized);
    // The first run's record must keep its own formula ('x'), not pick up the later 'y'.
    EXPECT_FALSE(recorder.runs()[0].selection_formula.value_or("").contains("'y'"));
}

TEST(ReportControl, FailedRunIsAMessageAndTheNextRunGoesOn) {
    RecordingRunner recorder;
    test::ScriptedDialogs dialogs;
    // The expectation is set before the run so the failure message is answered Ok when it appears.
    dialogs.expect_message(Answer::Ok, "الطابعة غير جاهزة");
    ReportControl cr;
    cr.set_report_file_name("/cr/REPORT/x.rpt");
    // Only the next run fails; the second run must succeed and both runs are recorded, giving 2.
    recorder.fail_next("الطابعة غير جاهزة");
    EXPECT_FALSE(cr.run().ok());
    EXPECT_TRUE(cr.run().ok());
    EXPECT_EQ(recorder.runs().size(), 2u);
}

TEST_F(ClassListTest, EngineFailuresAreMessages) {
    const QString broken = m_out.filePath("broken.rpt");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // JSON with no closing brace, so the report file cannot be parsed.
    f.write("{\"format\": \"tawlex-report\"");
    f.close();
    struct Case {
        QString file;
        QString formula;
        QString sort;
        QString expected;
    } cases[] = {
        {m_out.filePath("missing.rpt"), {}, {}, "missing.rpt"},
        {broken, {}, {}, "ملف التقرير تالف ولا يمكن قراءته"},
        {seed_report(), "{student.safe} = 'x", {}, "صيغة الاختيار"},
        {seed_report(), "{student.nosuch} = 'x'", {}, "{student.nosuch}"},
        {seed_report(), {}, "{student.arbic_name}", "{student.arbic_name}"},
        {{}, {}, {}, "لم يتم اختيار تقرير"},
    };
    // Any print would be counted here; the final check requires that no case printed anything.
    PdfPrinter pdf(m_out.filePath("never.pdf"));
    set_printer(&pdf);
    for (const auto& c : cases) {
        // Fresh dialogs and a fresh control per case, so no expectation or setting leaks into the
        // next case. Cases: a missing file, a truncated file, an unclosed quote in the formula, an
        // unknown field, a sort field with no + or - sign, and no file at all.
        test::ScriptedDialogs dialogs;
        dialogs.expect_message(Answer::Ok, c.expected);
        ReportControl cr;
        cr.set_destination(Destination::Printer);
        cr.set_report_file_name(c.file);
        cr.replace_selection_formula(c.formula);
        cr.set_sort_fields(0, c.sort);
        EXPECT_FALSE(cr.run().ok()) << c.expected.toStdString();
    }
    set_printer(nullptr);
    EXPECT_EQ(pdf.prints(), 0);
}

TEST_F(ClassListTest, ClassListPrintsOnePagePerClassToPdf) {
    const QString out = m_out.filePath("list.pdf");
    PdfPrinter pdf(out);
    set_printer(&pdf);
    ReportControl cr;
    cr.set_destination(Destination::Printer);
    cr.set_report_file_name(paged_report(m_out));
    cr.replace_selection_formula("{student.safe}='الأول المتوسط' and {student.nzam} LIKE 'B*'");
    cr.set_sort_fields(0, "+{student.arbic_name}");
    const Status st = cr.run();
    set_printer(nullptr);
    ASSERT_TRUE(st.ok()) << st.error().toStdString();

    // Form feeds separate pages, and SkipEmptyParts drops the empty piece after the last one.
    const QStringList pages = pdf_text(out).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    // A third piece is allowed only if it is blank, so exactly two pages carry content.
    EXPECT_TRUE(pages.size() == 2 || pages[2].trimmed().isEmpty());
    for (const QString& page : pages.mid(0, 2)) {
        for (const char* header :
             {"المملكة العربية السعودية", "وزارة التربية والتعليم", "مدرسة الفاروق",
              "كشف اسماء الطلاب", "1445/09/01", "اسم الطالب", "رقم الهوية"})
            EXPECT_TRUE(page.contains(flat(header))) << header << "\n" << page.toStdString();
    }
    // Class 1 on the first page in name order, class 2 on the second.
    const QString& first = pages[0];
    // O'Neil checks that an apostrophe in a name prints as it is.
    for (const char* word : {"بدر", "خالد", "سالم", "O'Neil", "1001", "1002", "1003"})
        EXPECT_TRUE(first.contains(flat(word))) << word;
    // Sorted by name: بدر (1001) before خالد (1003) before سالم (1002), even though they were
    // added in a different order.
    EXPECT_LT(first.indexOf("بدر"), first.indexOf("خالد"));
    EXPECT_LT(first.indexOf("خالد"), first.indexOf("سالم"));
    EXPECT_FALSE(first.contains("فهد"));
    EXPECT_TRUE(pages[1].contains("فهد"));
    EXPECT_TRUE(pages[1].contains("ماجد"));
    // Other grades and other stages were not selected.
    for (const QString& page : pages) {
        // نواف is in another grade and عادل is in stage A; neither matches the selection.
        EXPECT_FALSE(page.contains("نواف"));
        EXPECT_FALSE(page.contains("عادل"));
    }
    EXPECT_TRUE(pages[0].contains(flat("صفحة 1 من 2"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(flat("صفحة 2 من 2"))) << pages[1].toStdString();
    // The colon may come out on either side of a number in RTL text.
    EXPECT_TRUE(pages[0].contains(QRegularExpression("عددطلابالفصل:?3")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression("عددطلابالفصل:?2")));
}

TEST_F(ClassListTest, PrintsInTheReportFont) {
    // Drops the DejaVu override from SetUp so the report's own font is used.
    engine_options().font_family.clear();
    const QString out = m_out.filePath("font.pdf");
    PdfPrinter pdf(out);
    set_printer(&pdf);
    ReportControl cr;
    cr.set_destination(Destination::Printer);
    cr.set_report_file_name(seed_report());
    const Status st = cr.run();
    set_printer(nullptr);
    ASSERT_TRUE(st.ok()) << st.error().toStdString();
    // pdffonts lists the fonts in the PDF. If it is missing or runs longer than 30 s,
    // waitForFinished returns false and the test stops.
    QProcess p;
    p.start("pdffonts", {out});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString fonts = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(fonts.contains(report_font_family())) << fonts.toStdString();
    // Digits and Latin letters still read back.
    const QString text = pdf_text(out);
    EXPECT_TRUE(text.contains("1001")) << text.toStdString();
    EXPECT_TRUE(text.contains("O'Neil"));
}

TEST_F(ClassListTest, ManyRowsFlowOntoFurtherPagesWithTheHeadingRepeated) {
    // Adds 60 students (numbers 2000–2059) in a grade no one else is in, so the list needs more
    // than one page.
    for (int i = 0; i < 60; ++i)
        test::add_student("مدرسة الفاروق", QString("طالب %1").arg(i), QString::number(2000 + i),
                          "الثالث المتوسط", "4", 100 + i, "B انتظام");
    ReportRun run;
    run.report_file = seed_report();
    run.selection_formula = "{student.safe} = 'الثالث المتوسط'";
    auto doc = render_report(run);
    ASSERT_TRUE(doc.ok()) << doc.error().toStdString();
    ASSERT_GE(doc->pages.size(), 2u);
    for (const auto& page : doc->pages) {
        int headings = 0;
        for (const auto& item : page.items) {
            if (item.text == "اسم الطالب") ++headings;
        }
        EXPECT_EQ(headings, 1);
    }
    // The running number goes on across the page break.
    bool found_sixty = false;
    // The last row number must be 60, which means numbering runs 1..60 across page breaks instead
    // of restarting on each page.
    for (const auto& item : doc->pages.back().items) found_sixty = found_sixty || item.text == "60";
    EXPECT_TRUE(found_sixty);
}

// Right-to-left layout puts the number heading م right of the name heading, within the paper
// width.
TEST_F(ClassListTest, FirstColumnIsOnTheRightAndNumbersRestartPerClass) {
    ReportRun run;
    run.report_file = paged_report(m_out);
    run.selection_formula = "{student.safe} = 'الأول المتوسط' and {student.nzam} like 'B*'";
    auto doc = render_report(run);
    ASSERT_TRUE(doc.ok()) << doc.error().toStdString();
    // Two classes of grade 1 with stage B give exactly two pages.
    ASSERT_EQ(doc->pages.size(), 2u);
    for (const auto& page : doc->pages) {
        const PageItem* number_heading = nullptr;
        const PageItem* name_heading = nullptr;
        for (const auto& item : page.items) {
            if (item.text == "م") number_heading = &item;
            if (item.text == "اسم الطالب") name_heading = &item;
        }
        ASSERT_TRUE(number_heading && name_heading);
        EXPECT_GT(number_heading->rect.left(), name_heading->rect.right());
        EXPECT_LT(number_heading->rect.right(), doc->paper.width());
        QStringList numbers;
        for (const auto& item : page.items) {
            // Row numbers are the text items aligned with the number heading's left edge, minus
            // the heading itself.
            if (item.kind == PageItem::Kind::Text && item.rect.left() == number_heading->rect.left() &&
                &item != number_heading)
                numbers << item.text;
        }
        EXPECT_EQ(numbers.first(), "1");
        // With a restart per class, class 1 reads 1,2,3, so its last value "3" equals the count of
        // 3.
        EXPECT_EQ(numbers.last(), QString::number(numbers.size()));
    }
}

TEST_F(ClassListTest, NestedGroupsStartingTogetherShareOneNewPage) {
    const QString path = m_out.filePath("nested.rpt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Both groups ask for a new page. Where grade and class change on the same row, only one break
    // should be made.
    f.write(R"({"format": "tawlex-report", "version": 1,
      "data": {"table": {"name": "student"}, "selection": "{student.nzam} like 'B*'"},
      "groups": [
        {"field": "{student.safe}", "new_page": true, "header": [{"text": "{student.safe}"}]},
        {"field": "{student.fasel}", "new_page": true, "header": [{"text": "{student.fasel}"}],
         "footer": [{"text": "{group_count}"}]}],
      "detail": {"columns": [{"value": "{student.arbic_name}"}]}})");
    f.close();
    ReportRun run;
    run.report_file = path;
    run.data_files = {data_folder::tevos_mdb()};
    auto doc = render_report(run);
    ASSERT_TRUE(doc.ok()) << doc.error().toStdString();
    // Grade 1 class 1, grade 1 class 2, grade 2 class 1.
    EXPECT_EQ(doc->pages.size(), 3u);
}

TEST_F(ClassListTest, EmptySelectionStillPrintsAPage) {
    ReportRun run;
    run.report_file = seed_report();
    run.selection_formula = "{student.safe} = 'لا يوجد'";
    auto doc = render_report(run);
    ASSERT_TRUE(doc.ok()) << doc.error().toStdString();
    // A selection that matches no student still renders one page.
    EXPECT_EQ(doc->pages.size(), 1u);
}

// The student and teacher forms: a date that is not known prints empty, one
// that is known prints whole.
TEST_F(ClassListTest, FormsPrintAnUnknownDateEmpty) {
    {
        // db and db2 go out of scope at the closing brace, before any report is rendered.
        auto db = Database::open(data_folder::tevos_mdb());
        ASSERT_TRUE(db.ok());
        // 1002 gets a full birth date, 1003 a phone row with no date, and 1001 no row at all. Both
        // 1001 and 1003 must print an empty date.
        ASSERT_TRUE((*db)->exec("INSERT INTO phone (number, sd, sm, sy) VALUES (?, ?, ?, ?)",
                                {"1002", "07", "03", "1428"})
                        .ok());
        ASSERT_TRUE((*db)->exec("INSERT INTO phone (number) VALUES (?)", {"1003"}).ok());
        auto db2 = Database::open(data_folder::tevos2_mdb());
        ASSERT_TRUE(db2.ok());
        ASSERT_TRUE((*db2)->exec("INSERT INTO info (sn, \"الاسم\") VALUES ('t1', 'سعد')").ok());
    }
    const QDir seed(qEnvironmentVariable("TAWLEX_SEED_DIR"));
    struct Case {
        const char* report;
        const char* selection;
        QStringList dates;  // the birth date lines, form by form
    } cases[] = {
        {"afrade/تعريف.rpt",
         "{student.number} = '1001' or {student.number} = '1002' or {student.number} = '1003'",
         {"تاريخ الميلاد: ", "تاريخ الميلاد: 07/03/1428", "تاريخ الميلاد: "}},
        {"mow/تعريف.rpt", "", {"تاريخ الميلاد: "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        ReportRun run;
        run.report_file = seed.filePath(QString::fromUtf8(c.report));
        run.selection_formula = QString::fromUtf8(c.selection);
        run.sort_fields = {};
        auto doc = render_report(run);
        ASSERT_TRUE(doc.ok()) << doc.error().toStdString();
        QStringList dates;
        for (const auto& page : doc->pages) {
            for (const auto& item : page.items) {
                if (item.text.startsWith("تاريخ الميلاد")) dates << item.text;
                // Slashes with only spaces between them would mean empty date parts were joined,
                // so no item may contain that.
                EXPECT_FALSE(item.text.contains(QRegularExpression("/\\s*/")))
                    << item.text.toStdString();
            }
        }
        EXPECT_EQ(dates, c.dates);
    }
}

// No destination is set, and the run is expected to open a preview window.
TEST_F(ClassListTest, PreviewOpensMaximizedAndPages) {
    ReportControl cr;
    cr.set_report_file_name(paged_report(m_out));
    cr.replace_selection_formula("{student.nzam} LIKE 'B*'");
    cr.set_window_state(WindowState::Maximized);
    ASSERT_TRUE(cr.run().ok());
    ReportPreview* preview = nullptr;
    // The preview is found among the top-level widgets, as run() gives no handle to it.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<ReportPreview*>(w)) preview = p;
    }
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
    // Without a grade filter there are three class pages.
    EXPECT_EQ(preview->page_count(), 3);  // two classes of one grade, one of the other
    auto* next = preview->findChild<QPushButton*>("NextPage");
    ASSERT_NE(next, nullptr);
    // click() does nothing on a disabled button, so the third click on the last page changes
    // nothing. Page 2 is the last of pages 0–2.
    next->click();
    next->click();
    next->click();
    EXPECT_EQ(preview->page(), 2);
    EXPECT_FALSE(next->isEnabled());
    // Its print button prints the same pages.
    PdfPrinter pdf(m_out.filePath("preview.pdf"));
    set_printer(&pdf);
    preview->findChild<QPushButton*>("PrintButton")->click();
    set_printer(nullptr);
    EXPECT_EQ(pdf.prints(), 1);
    // One form feed per page, so three pages give 3.
    EXPECT_EQ(pdf_text(m_out.filePath("preview.pdf")).count('\f'), 3);
    preview->close();  // deletes itself
    // Processes the deferred delete now, so the closed preview cannot be found by a later test's
    // widget scan.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ReportDesigner, OpensTheReportOrSaysWhyNot) {
    QTemporaryDir dir;
    const QString report = dir.filePath("تعريف.rpt");
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An empty file is enough, since it only has to exist.
    f.close();
    RecordingLauncher launcher;
    EXPECT_TRUE(start_designer(report).ok());
    // An empty name is passed on to the launcher as it is, opening the designer with no report.
    EXPECT_TRUE(start_designer("").ok());
    EXPECT_EQ(launcher.opened, QStringList({report, ""}));

    test::ScriptedDialogs dialogs;
    dialogs.expect_message(Answer::Ok, "missing.rpt");
    EXPECT_FALSE(start_designer(dir.filePath("missing.rpt")).ok());
    launcher.succeed = false;
    dialogs.expect_message(Answer::Ok, "تعذر تشغيل محرر التقارير");
    EXPECT_FALSE(start_designer(report).ok());
    // The missing file never reaches the launcher, while the failed launch is still recorded. That
    // makes report, "" and report: 3.
    EXPECT_EQ(launcher.opened.size(), 3);
}

/*
 * Checks the students' and teachers' list windows end to end. Each test builds an ExportWindow or
 * Export2Window from a ListWindowContext and drives it through widgets found by object name, or by
 * calling its click handlers directly. It then reads back widget state, saved template files and
 * exported .docx documents. Dialog answers are queued on test::ScriptedDialogs, in order, before
 * the call that shows them, and m_opener.opened is read to see what an export opened. Every test
 * starts with a fresh seeded data folder, the MHARAH setting "A", a header school, and a temporary
 * documents folder named through TAWLEX_DOCUMENTS_DIR.
 */
#include "documents/form44.h"
#include "documents/list_window.h"
#include "documents/word_list_menu.h"
#include "platform/codepage.h"
#include "platform/data_folder.h"
#include "platform/docx/docx_output.h"
#include "platform/settings.h"
#include "tests/docx/docx_reader.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tawlex {
namespace {

// This is the school given to add_header_school and add_student; context() hands it to the windows
// padded with blanks.
const QString kSchool = QStringLiteral("مدرسة النور");
// These are the grade names the context returns for stage letter "A"; every other letter gets an
// empty list.
const QStringList kGrades{QStringLiteral("الأول الابتدائي"), QStringLiteral("الثاني الابتدائي")};

using test::RecordingOpener;

class ListWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_folder::ensure_seeded());
        // The stage letter read from MHARAH decides the grade box: "A" fills it with kGrades, and
        // OtherStageLetterLeavesTheGradeBoxEmpty covers the empty case.
        settings::write("MHARAH", "A");
        // Exports land under <m_documents>/Tawlex, which documents() lists.
        qputenv("TAWLEX_DOCUMENTS_DIR", m_documents.path().toLocal8Bit());
        test::add_header_school(kSchool);
    }
    void TearDown() override {
        // Only the variable needs undoing; folder and m_documents delete their own files with the
        // fixture.
        qunsetenv("TAWLEX_DOCUMENTS_DIR");
    }

    ListWindowContext context() {
        ListWindowContext c;
        // The main window's box may hold blanks around the name.
        c.current_school = [] { return QStringLiteral("  ") + kSchool + QStringLiteral(" "); };
        // Any letter other than "A" gets no grades.
        c.stage_grade_names = [](const QString& letter) {
            return letter == "A" ? kGrades : QStringList();
        };
        return c;
    }

    // Looks a widget up by object name and records a failure when it is absent; the caller still
    // receives nullptr then.
    template <class T>
    T* child(QWidget* w, const char* name) {
        T* found = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static QStringList entries(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }

    // Clicks each catalogue (List2) entry by exact text, in the given order, so a repeated pick is
    // clicked again. A failed ASSERT returns only from choose, and the calling test carries on.
    void choose(ListWindow& w, const QStringList& picks) {
        auto* catalogue = child<QListWidget>(&w, "List2");
        for (const QString& pick : picks) {
            const auto found = catalogue->findItems(pick, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << pick.toStdString();
            w.List2_Click(catalogue->row(found.first()));
        }
    }

    // Lists only files, sorted by name.
    QStringList documents() const {
        return QDir(m_documents.path() + "/Tawlex").entryList(QDir::Files, QDir::Name);
    }

    test::TempDataFolder folder;
    QTemporaryDir m_documents;
    // Its opened list records each document an export opens, and is read after Command1.
    RecordingOpener m_opener;
};

TEST_F(ListWindowTest, LoadFillsBothWindows) {
    test::add_student(kSchool, "أ", "1", kGrades[0], "2", 1);
    test::add_student(kSchool, "ب", "2", kGrades[0], "2", 2);
    // A student of another school must not reach the class box, so only class "2" appears in
    // Combo2.
    test::add_student("مدرسة اخرى", "ج", "3", kGrades[0], "7", 3);

    ExportWindow students(context());
    EXPECT_EQ(students.objectName(), "export");
    EXPECT_EQ(students.windowTitle(), "تصدير البيانات الى برنامج وارد");
    // 41 rows per sheet is the students' portrait default, and Text4 shows the same number.
    EXPECT_EQ(child<QScrollBar>(&students, "HS")->maximum(), 41);
    EXPECT_EQ(child<QLineEdit>(&students, "Text4")->text(), "41");
    EXPECT_EQ(child<QLineEdit>(&students, "Text2")->text(), "سجل متابعة تلاميذ الصف");
    EXPECT_EQ(child<QLineEdit>(&students, "Text3")->text(), "اختبار");
    // The blanks context() adds around the school name are gone here.
    EXPECT_EQ(child<QLineEdit>(&students, "Text1")->text(), kSchool);
    const QStringList catalogue = entries(child<QListWidget>(&students, "List2"));
    // The catalogue has 18 entries, running from the sequence entry to the extra-field entry.
    ASSERT_EQ(catalogue.size(), 18);
    EXPECT_EQ(catalogue.front(), "تسلسل");
    EXPECT_EQ(catalogue[1], "اسم الطالب");
    EXPECT_EQ(catalogue.back(), "حقل اضافي");
    auto* grade = child<QComboBox>(&students, "Combo1");
    EXPECT_EQ(grade->count(), 2);
    EXPECT_EQ(grade->currentText(), kGrades[0]);
    auto* fasel = child<QComboBox>(&students, "Combo2");
    EXPECT_EQ(fasel->count(), 1);
    EXPECT_EQ(fasel->currentText(), "2");
    EXPECT_EQ(child<QListWidget>(&students, "List3")->count(), 2);
    // With nothing chosen yet, Command1 starts disabled and the heading frame hidden.
    EXPECT_FALSE(child<QPushButton>(&students, "Command1")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>(&students, "Frame5")->isHidden());

    Export2Window teachers(context());
    EXPECT_EQ(teachers.objectName(), "export2");
    // The teachers' portrait default is 45.
    EXPECT_EQ(child<QScrollBar>(&teachers, "HS")->value(), 45);
    EXPECT_EQ(child<QLineEdit>(&teachers, "Text2")->text(), "سجل بيانات المعلمين");
    EXPECT_EQ(child<QLineEdit>(&teachers, "Text3")->text(), "ملاحظات");
    // The teachers' window has no grade box at all.
    EXPECT_EQ(teachers.findChild<QComboBox*>("Combo1"), nullptr);
    const QStringList info = entries(child<QListWidget>(&teachers, "List2"));
    EXPECT_EQ(info[1], "اسم المستخدم");
    EXPECT_EQ(info.back(), "حقل اضافي");
}

TEST_F(ListWindowTest, OtherStageLetterLeavesTheGradeBoxEmpty) {
    // With an empty stage letter the context returns no grade names.
    settings::write("MHARAH", "");
    ExportWindow w(context());
    EXPECT_EQ(child<QComboBox>(&w, "Combo1")->count(), 0);
    EXPECT_EQ(child<QComboBox>(&w, "Combo2")->count(), 0);
}

TEST_F(ListWindowTest, PickingAGradeRefillsTheClasses) {
    test::add_student(kSchool, "أ", "1", kGrades[0], "1", 1);
    test::add_student(kSchool, "ب", "2", kGrades[1], "3", 2);
    // The school with a trailing blank still counts, so the second grade shows two classes, 3 and
    // 4.
    test::add_student(kSchool + " ", "ج", "3", kGrades[1], "4", 3);  // an older row
    ExportWindow w(context());
    auto* grade = child<QComboBox>(&w, "Combo1");
    grade->setCurrentIndex(1);
    // The refill follows the activated signal, which setCurrentIndex does not emit, so the test
    // emits it as a user pick would.
    emit grade->activated(1);
    auto* fasel = child<QComboBox>(&w, "Combo2");
    EXPECT_EQ(fasel->count(), 2);
    const ClassQuery q = w.class_query();
    EXPECT_EQ(q.school, kSchool);
    EXPECT_EQ(q.grade, kGrades[1]);
    EXPECT_EQ(q.fasel, fasel->itemText(0));
    // Right after the refill the class counts as not picked from the list, so rows are ordered by
    // nm.
    EXPECT_TRUE(q.order_by_nm);
    // Picked from the list: the stored order.
    emit fasel->activated(1);
    EXPECT_FALSE(w.class_query().order_by_nm);
    // Typing the class turns nm order back on, and the typed blank is trimmed, so "4 " gives "4".
    fasel->setEditText("4 ");
    EXPECT_TRUE(w.class_query().order_by_nm);
    EXPECT_EQ(w.class_query().fasel, "4");
}

TEST_F(ListWindowTest, ChoosingEntriesAndExtraHeadings) {
    ExportWindow w(context());
    auto* chosen = child<QListWidget>(&w, "List1");
    auto* frame = child<QGroupBox>(&w, "Frame5");
    auto* text3 = child<QLineEdit>(&w, "Text3");
    auto* convert = child<QPushButton>(&w, "Command1");

    // The extra-field entry is not added straight away; it opens Frame5 to ask for its heading.
    choose(w, {"حقل اضافي"});
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(chosen->count(), 0);
    EXPECT_TRUE(convert->isEnabled());  // already, before the heading is confirmed

    text3->setText("  ملاحظة  ");
    // Confirming puts the trimmed heading into List1 and hides the frame again.
    child<QPushButton>(&w, "Command4")->click();
    EXPECT_TRUE(frame->isHidden());
    // The same entry chosen twice appears twice in List1.
    choose(w, {"تسلسل", "اسم الطالب", "اسم الطالب"});
    choose(w, {"حقل اضافي"});
    // An all-blank heading is still added, as an empty string.
    text3->setText("   ");
    w.Command4_Click();
    EXPECT_EQ(entries(chosen), QStringList({"ملاحظة", "تسلسل", "اسم الطالب", "اسم الطالب", ""}));

    // A double-click on List1 clears every chosen entry, which disables Command1 again.
    w.List1_DblClick();
    EXPECT_EQ(chosen->count(), 0);
    EXPECT_FALSE(convert->isEnabled());
}

TEST_F(ListWindowTest, MovingAndRemovingEntries) {
    ExportWindow w(context());
    auto* chosen = child<QListWidget>(&w, "List1");
    auto* convert = child<QPushButton>(&w, "Command1");
    choose(w, {"تسلسل", "اسم الطالب", "الصف"});
    const QStringList start{"تسلسل", "اسم الطالب", "الصف"};

    // With no current row, up (Command2) and down (Command3) do nothing.
    chosen->setCurrentRow(-1);
    w.Command3_Click();  // nothing selected
    w.Command2_Click();
    EXPECT_EQ(entries(chosen), start);
    chosen->setCurrentRow(0);
    w.Command2_Click();  // first up
    EXPECT_EQ(entries(chosen), start);
    chosen->setCurrentRow(2);
    w.Command3_Click();  // last down
    EXPECT_EQ(entries(chosen), start);

    // Moving keeps the moved entry selected: row 2 goes up to row 1, then to row 0, and down
    // brings it back to 1.
    w.Command2_Click();
    EXPECT_EQ(entries(chosen), QStringList({"تسلسل", "الصف", "اسم الطالب"}));
    EXPECT_EQ(chosen->currentRow(), 1);
    w.Command2_Click();
    EXPECT_EQ(entries(chosen), QStringList({"الصف", "تسلسل", "اسم الطالب"}));
    EXPECT_EQ(chosen->currentRow(), 0);
    w.Command3_Click();
    EXPECT_EQ(entries(chosen), QStringList({"تسلسل", "الصف", "اسم الطالب"}));
    EXPECT_EQ(chosen->currentRow(), 1);

    chosen->setCurrentRow(2);
    // Command5 removes the current entry.
    w.Command5_Click();
    EXPECT_EQ(entries(chosen), QStringList({"تسلسل", "الصف"}));
    EXPECT_EQ(chosen->currentRow(), 1);  // the entry above
    chosen->setCurrentRow(0);
    // Removing row 0 leaves no selection, because there is no entry above it.
    w.Command5_Click();
    EXPECT_EQ(entries(chosen), QStringList({"الصف"}));
    EXPECT_TRUE(chosen->selectedItems().isEmpty());
    // Command1 stays enabled while any entry remains.
    EXPECT_TRUE(convert->isEnabled());
    chosen->setCurrentRow(0);
    w.Command5_Click();
    EXPECT_EQ(chosen->count(), 0);
    EXPECT_FALSE(convert->isEnabled());
}

TEST_F(ListWindowTest, OrientationResetsTheCount) {
    // These are the portrait defaults per window; landscape is 28 for both.
    const struct { bool teachers; int portrait; } cases[] = {{false, 41}, {true, 45}};
    for (const auto& c : cases) {
        std::unique_ptr<ListWindow> w;
        if (c.teachers) w = std::make_unique<Export2Window>(context());
        else w = std::make_unique<ExportWindow>(context());
        auto* count = child<QLineEdit>(w.get(), "Text4");
        auto* hs = child<QScrollBar>(w.get(), "HS");
        auto* sp1 = child<QFrame>(w.get(), "sp1");
        auto* sp2 = child<QFrame>(w.get(), "sp2");
        count->setText("12");
        // Image3 switches to landscape: whatever was typed, the count becomes 28, and sp1 shows
        // instead of sp2.
        w->Image3_Click();
        EXPECT_EQ(count->text(), "28");
        EXPECT_EQ(hs->maximum(), 28);
        EXPECT_FALSE(sp1->isHidden());
        EXPECT_TRUE(sp2->isHidden());
        // Moving the scroll bar writes its value into Text4.
        hs->setValue(20);
        EXPECT_EQ(count->text(), "20");
        w->Image2_Click();
        count->setText("12");
        w->Image2_Click();  // the same orientation again still discards the typed count
        EXPECT_EQ(count->text(), QString::number(c.portrait));
        EXPECT_EQ(hs->value(), c.portrait);
        EXPECT_TRUE(sp1->isHidden());
        EXPECT_FALSE(sp2->isHidden());
    }
}

TEST_F(ListWindowTest, TemplateRoundTrip) {
    test::ScriptedDialogs dialogs;
    const QString path = folder.path("list.sty");
    ExportWindow w(context());
    auto* title = child<QLineEdit>(&w, "Text2");
    auto* chosen = child<QListWidget>(&w, "List1");
    title->setText("  كشف الأول  ");
    choose(w, {"تسلسل", "اسم الطالب", "حقل اضافي"});
    child<QLineEdit>(&w, "Text3")->setText("");
    // An empty heading confirmed with Command4 is kept, and is saved as a blank line.
    w.Command4_Click();
    choose(w, {"تاريخ الميلاد"});

    dialogs.expect_file(path);
    // Command6 saves the template; the file dialog proposes the trimmed title as the file name.
    child<QPushButton>(&w, "Command6")->click();
    ASSERT_EQ(dialogs.files().size(), 1u);
    EXPECT_EQ(dialogs.files()[0].title, "حفظ قالب");
    EXPECT_EQ(dialogs.files()[0].default_name, "كشف الأول");
    EXPECT_TRUE(dialogs.files()[0].filter.contains("*.sty"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is code page 1256 text with CRLF after every line: the title, then each chosen
    // entry in order, with the blank heading as an empty line.
    EXPECT_EQ(file.readAll(), codepage::encode_1256("كشف الأول\r\nتسلسل\r\nاسم الطالب\r\n\r\n"
                                                    "تاريخ الميلاد\r\n"));
    file.close();

    // List1 is cleared and the title changed, so the load below must restore both.
    w.List1_DblClick();
    title->setText("x");
    dialogs.expect_file(path);
    child<QPushButton>(&w, "Command7")->click();
    EXPECT_EQ(dialogs.files().back().title, "تحميل قالب");
    EXPECT_EQ(title->text(), "كشف الأول");
    EXPECT_EQ(entries(chosen), QStringList({"تسلسل", "اسم الطالب", "", "تاريخ الميلاد"}));
    // Loaded entries enable Command1 just as chosen ones do.
    EXPECT_TRUE(child<QPushButton>(&w, "Command1")->isEnabled());

    // A cancelled or unreadable load changes nothing.
    dialogs.expect_file(QString());
    w.Command7_Click();
    dialogs.expect_file(folder.path("missing.sty"));
    w.Command7_Click();
    EXPECT_EQ(chosen->count(), 4);
    EXPECT_EQ(title->text(), "كشف الأول");

    // The teachers' window proposes its own filter.
    Export2Window teachers(context());
    // An empty path cancels the save, but the dialog request and its filter are still recorded.
    dialogs.expect_file(QString());
    teachers.Command6_Click();
    EXPECT_TRUE(dialogs.files().back().filter.contains("*.tty"));
}

TEST_F(ListWindowTest, TemplateTitleTheCodePageCannotHoldIsRefused) {
    test::ScriptedDialogs dialogs;
    const QString path = folder.path("list.sty");
    ExportWindow w(context());
    choose(w, {"اسم الطالب"});
    // The title holds a character the code page cannot hold.
    child<QLineEdit>(&w, "Text2")->setText("كشف الصف ٤");
    dialogs.expect_file(path);
    dialogs.expect_message(Answer::Ok, "٤");
    w.Command6_Click();
    // The message names the character, and nothing is written even though a path was chosen.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ListWindowTest, OverwriteQuestion) {
    test::ScriptedDialogs dialogs;
    const QString existing = folder.path("old.sty");
    const QString other = folder.path("new.sty");
    // write_text_file ends each line with CRLF, as the reads below show.
    ASSERT_TRUE(codepage::write_text_file(existing, {"قديم"}));
    ExportWindow w(context());
    choose(w, {"اسم الطالب"});

    // No, then another name: the old file stays.
    dialogs.expect_file(existing);
    dialogs.expect_message(Answer::No, "الملف موجود مسبقاً هل تريد الكتابه فوق الملف الموجود");
    dialogs.expect_file(other);
    w.Command6_Click();
    // Answering No opens the file dialog again; the second name is written and the old file is
    // left untouched.
    EXPECT_EQ(codepage::read_text_file(existing), "قديم\r\n");
    EXPECT_EQ(codepage::split_lines(codepage::read_text_file(other)),
              QStringList({"سجل متابعة تلاميذ الصف", "اسم الطالب"}));
    EXPECT_EQ(dialogs.messages().back().title, "تحذير");
    EXPECT_EQ(dialogs.messages().back().buttons, Buttons::YesNo);

    // No, then Cancel: nothing written. Yes: overwritten.
    dialogs.expect_file(existing);
    dialogs.expect_message(Answer::No);
    dialogs.expect_file(QString());
    w.Command6_Click();
    EXPECT_EQ(codepage::read_text_file(existing), "قديم\r\n");
    dialogs.expect_file(existing);
    dialogs.expect_message(Answer::Yes);
    w.Command6_Click();
    // value(1) is the second line, the first chosen entry after the title; value() gives an empty
    // string if the line is missing.
    EXPECT_EQ(codepage::split_lines(codepage::read_text_file(existing)).value(1), "اسم الطالب");
}

// A name typed or proposed without the template's extension is saved with it, so the
// load dialog (which lists only that extension) offers the template again.
TEST_F(ListWindowTest, ASavedTemplateLoadsBackUnderTheNameItWasSavedAs) {
    struct Case {
        bool students;
        // This is the name the file dialog returns, and saved is the only file expected
        // afterwards.
        const char* chosen;
        const char* saved;
    };
    // Only the window's own extension is accepted, in any letter case, so list.sty and LIST.STY
    // stay as they are. A .tty name in the students' window, a .sty name in the teachers' window,
    // and a name ending in ".2" all get the extension appended.
    const Case cases[] = {
        {true, "كشف الأول", "كشف الأول.sty"},  {true, "list.sty", "list.sty"},
        {true, "LIST.STY", "LIST.STY"},          {true, "list.tty", "list.tty.sty"},
        {true, "كشف 1.2", "كشف 1.2.sty"},      {false, "المعلمون", "المعلمون.tty"},
        {false, "teachers.sty", "teachers.sty.tty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Each case gets a fresh folder, so entryList sees only that case's file.
        QTemporaryDir where;
        test::ScriptedDialogs dialogs;
        std::unique_ptr<ListWindow> w;
        if (c.students)
            w = std::make_unique<ExportWindow>(context());
        else
            w = std::make_unique<Export2Window>(context());
        choose(*w, {"تسلسل"});
        child<QLineEdit>(w.get(), "Text2")->setText("عنوان");
        dialogs.expect_file(where.filePath(QString::fromUtf8(c.chosen)));
        w->Command6_Click();
        const QString pattern = c.students ? "*.sty" : "*.tty";
        EXPECT_EQ(QDir(where.path()).entryList({pattern}, QDir::Files),
                  QStringList{QString::fromUtf8(c.saved)});

        // List1 is cleared so the load has to bring the entry back from the file just written.
        w->List1_DblClick();
        dialogs.expect_file(where.filePath(QString::fromUtf8(c.saved)));
        w->Command7_Click();
        EXPECT_EQ(entries(child<QListWidget>(w.get(), "List1")), QStringList{"تسلسل"});
        EXPECT_TRUE(dialogs.files().back().filter.contains(pattern));
    }

    // The overwrite question is about the file that would be written.
    QTemporaryDir where;
    test::ScriptedDialogs dialogs;
    ASSERT_TRUE(codepage::write_text_file(where.filePath("قالب.sty"), {"قديم"}));
    ExportWindow w(context());
    choose(w, {"اسم الطالب"});
    // The name given lacks the extension, so the question concerns the existing .sty file.
    // Answering No and then cancelling leaves that file unchanged and creates no file without an
    // extension.
    dialogs.expect_file(where.filePath("قالب"));
    dialogs.expect_message(Answer::No, "الملف موجود مسبقاً هل تريد الكتابه فوق الملف الموجود");
    dialogs.expect_file(QString());
    w.Command6_Click();
    EXPECT_EQ(codepage::read_text_file(where.filePath("قالب.sty")), "قديم\r\n");
    EXPECT_FALSE(QFile::exists(where.filePath("قالب")));
}

TEST_F(ListWindowTest, StudentsExportWritesTheClassDocument) {
    for (int i = 1; i <= 5; ++i)
        test::add_student(kSchool, QStringLiteral("طالب %1").arg(i), QString::number(i),
                          kGrades[0], "1", 1000 + (6 - i));  // nm reverses the names
    test::ScriptedDialogs dialogs;
    ExportWindow w(context());
    choose(w, {"تسلسل", "اسم الطالب", "حقل اضافي"});
    w.Command4_Click();
    // Three rows per sheet for five students gives sheets of 3 and 2, hence two tables.
    child<QLineEdit>(&w, "Text4")->setText("3");
    // The progress window is shared, so this 40 shows that the export replaces the maximum with
    // the student count, 5.
    form44().ProgressBar1()->setMaximum(40);
    w.Command1_Click();

    ASSERT_EQ(m_opener.opened.size(), 1);
    // The document name is the title, the grade and the class joined.
    EXPECT_EQ(documents(), QStringList({"سجل متابعة تلاميذ الصف الأول الابتدائي - 1.docx"}));
    const auto body = test::parse_document_xml(test::document_xml_of_file(m_opener.opened[0]));
    ASSERT_EQ(body.tables.size(), 2u);
    // The third cell of the first table's top row is the extra heading, Text3's default text
    // confirmed by Command4.
    EXPECT_EQ(body.tables[0].rows[0][2].text, "اختبار");
    EXPECT_EQ(body.tables[0].rows[1][1].text, "طالب 5");  // by nm
    // The second sheet's first row is numbered 4, so numbering carries on across sheets.
    EXPECT_EQ(body.tables[1].rows[1][0].text, "4");
    EXPECT_FALSE(form44().isVisible());
    EXPECT_EQ(form44().ProgressBar1()->maximum(), 5);
    EXPECT_EQ(form44().ProgressBar1()->value(), 5);

    // A second run never overwrites the first document.
    w.Command1_Click();
    EXPECT_EQ(documents().size(), 2);
}

TEST_F(ListWindowTest, ExportRefusals) {
    test::add_student(kSchool, "أ", "1", kGrades[0], "1", 1);
    test::ScriptedDialogs dialogs;
    ExportWindow w(context());
    auto* count = child<QLineEdit>(&w, "Text4");

    w.Command1_Click();  // no entries: nothing at all
    choose(w, {"اسم الطالب"});
    // Any count that is not a positive whole number gets the same message and no export.
    for (const char* typed : {"0", "-1", "2.5", "abc", ""}) {
        count->setText(typed);
        dialogs.expect_message(Answer::Ok, "عدد الطلاب فى الورقة الواحدة");
        w.Command1_Click();
    }
    count->setText("41");
    auto* fasel = child<QComboBox>(&w, "Combo2");
    fasel->setEditText("9");  // a class without students
    dialogs.expect_message(Answer::Ok, "لا يوجد طلاب");
    w.Command1_Click();
    EXPECT_TRUE(m_opener.opened.isEmpty());
    EXPECT_TRUE(documents().isEmpty());

    Export2Window teachers(context());
    choose(teachers, {"اسم المستخدم"});
    // The teachers' export refuses when the info table has no rows.
    dialogs.expect_message(Answer::Ok, "لا توجد بيانات للمعلمين");
    teachers.Command1_Click();
    EXPECT_TRUE(m_opener.opened.isEmpty());
}

TEST_F(ListWindowTest, TeachersExportListsEveryInfoRow) {
    auto db = Database::open(data_folder::tevos2_mdb());
    ASSERT_TRUE(db.ok());
    for (const char* sn : {"u1", "u2", "u3"})
        ASSERT_TRUE((*db)->exec("INSERT INTO info (sn) VALUES (?)", {QString(sn)}).ok());
    Export2Window w(context());
    choose(w, {"تسلسل", "اسم المستخدم"});
    // Image3 sets landscape, which the document's page size carries as orient="landscape".
    w.Image3_Click();
    w.Command1_Click();
    ASSERT_EQ(m_opener.opened.size(), 1);
    const auto body = test::parse_document_xml(test::document_xml_of_file(m_opener.opened[0]));
    ASSERT_EQ(body.tables.size(), 1u);
    // Three info rows plus the heading row make four rows.
    ASSERT_EQ(body.tables[0].rows.size(), 4u);
    EXPECT_EQ(body.tables[0].rows[3][1].text, "u3");
    EXPECT_EQ(body.page_size.value("orient"), "landscape");
}

TEST_F(ListWindowTest, ProgressWindowKeepsItsMaximumBetweenUses) {
    Form44& progress = form44();
    // form44() returns the same instance on every call.
    EXPECT_EQ(&progress, &form44());
    EXPECT_EQ(progress.objectName(), "form44");
    EXPECT_TRUE(progress.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(progress.windowFlags().testFlag(Qt::FramelessWindowHint));
    progress.ProgressBar1()->setMaximum(40);
    progress.ProgressBar1()->setValue(0);
    progress.show_now();
    for (int i = 0; i < 40; ++i) progress.step();
    progress.hide();
    // The value is reset by hand before showing again, and the maximum of 40 set earlier is kept.
    progress.ProgressBar1()->setValue(0);
    progress.show_now();
    EXPECT_EQ(progress.ProgressBar1()->maximum(), 40);
    EXPECT_EQ(progress.ProgressBar1()->value(), 0);
    progress.hide();

    const QRect before = progress.geometry();
    // set_topmost changes only the stay-on-top flag, and the window's geometry must survive the
    // flag change.
    set_topmost(&progress, false);
    EXPECT_FALSE(progress.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    set_topmost(&progress, true);
    EXPECT_TRUE(progress.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(progress.geometry(), before);
}

TEST_F(ListWindowTest, MenuButtonsKeepOneWindowEach) {
    QWidget main_window;
    QLineEdit school(&main_window);
    school.setText(" " + kSchool + " ");
    QPushButton students_button(&main_window), teachers_button(&main_window);
    Form1Parts parts;
    // Text1 supplies the school, Command4 opens the students' window and Command22 the teachers'.
    parts.Form1 = &main_window;
    parts.Text1 = &school;
    parts.Command4 = &students_button;
    parts.Command22 = &teachers_button;
    test::add_student(kSchool, "أ", "1", kGrades[0], "5", 1);
    connect_word_list_buttons(parts);

    students_button.click();
    ListWindow* first = open_export_window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // The new window already shows the class of the school's only student.
    EXPECT_EQ(child<QComboBox>(first, "Combo2")->currentText(), "5");
    students_button.click();
    // A second click reuses the open window instead of making another.
    EXPECT_EQ(open_export_window(), first);

    first->close();
    // The closed window goes away only once deferred deletes are delivered; after that
    // open_export_window returns nullptr, and a click makes a new window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(open_export_window(), nullptr);
    students_button.click();
    ASSERT_NE(open_export_window(), nullptr);

    teachers_button.click();
    ASSERT_NE(open_export2_window(), nullptr);
    EXPECT_EQ(open_export2_window()->objectName(), "export2");
}

}  // namespace
}  // namespace tawlex

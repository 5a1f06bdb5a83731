// The designer's window: opening a report and refusing one that does not load,
// editing through its pages (which fit a maximized window), saving (a changed
// file on disk, a folder that is gone, a new report's name), the question before
// closing, and the preview of a grade and class.
#include "utilities/report_designer/designer_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/report/report_control.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_writer.h"
#include "platform/settings.h"
#include "printing/report_runs.h"
#include "shell/stages.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

namespace tawlex::designer {
namespace {

// The school shared by the header row and every student added in SetUp. The preview narrows its
// selection to this school, which is why the other school's student in the preview test never
// shows.
const QString kSchool = QStringLiteral("مدرسة النموذج");
// The grade of students 0 to 59, with thirty in class "1" and thirty in class "2". It is the first
// grade the preview's grade box offers, as the preview test expects.
const QString kFirst = QStringLiteral("الأول المتوسط");
// The grade of students 60 to 64 only. All five are in class "2", because the class is chosen by i
// < 30 whatever the grade.
const QString kSecond = QStringLiteral("الثاني المتوسط");
// The report-title cell: element 0 of the page header, cell 1, whose text in the class list is the
// list's heading. Refs in this file use -1 for "no element" or "the element as a whole", and a
// cell index for one cell of a row.
const ElementRef kTitleCell{{BandKind::PageHeader}, 0, 1};

// Replaces a file's bytes wholesale. Its fatal assertion returns from this helper only, so the
// calling test goes on after a failed open.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test builds its own windows over a data folder that the fixture prepares: the seeded report
// files, a school header and sixty-five students spread over two grades and two classes.
class DesignerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        // This must succeed first, since the class-list report that most tests open is looked up
        // through data_folder::path.
        ASSERT_TRUE(data_folder::ensure_seeded(&error)) << error.toStdString();
        // The value "B" matches the status text given to every student below and the stage letter
        // the preview test passes to stage_pattern and stage_grade_names.
        settings::write(QStringLiteral("MHARAH"), QStringLiteral("B"));
        test::add_header_school(kSchool);
        // 30 students in class 1 and 30 in class 2 of the first grade, 5 in the second grade.
        for (int i = 0; i < 65; ++i) {
            // Trace for i: 0 to 29 go to the first grade, class 1; 30 to 59 to the first grade,
            // class 2; 60 to 64 to the second grade, class 2. The number is 5000+i and the running
            // number is i, so the report's own order follows i.
            test::add_student(kSchool, QStringLiteral("طالب %1").arg(i), QString::number(5000 + i),
                              i < 60 ? kFirst : kSecond, i < 30 ? "1" : "2", i, "B انتظام");
        }
        // The class-list report that most tests open and some overwrite or rewrite on disk; it is
        // recomputed for each test's folder.
        class_list = data_folder::path(QStringLiteral("REPORT/كشف اسماء الطلاب.rpt"));
    }

    // Looks a control up by object name anywhere in the window. A missing control records a
    // failure that names it and yields null rather than ending the test; the names are those
    // EveryControlHasItsName checks.
    template <class W>
    W* find(DesignerWindow& w, const char* name) {
        W* widget = w.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Types into a line edit as the user does (textEdited follows each key).
    // QTest's key clicks know only Latin keys: Arabic letters go as key events
    // that carry their text.
    void type(QLineEdit* box, const QString& text) {
        // Focus goes first so the box takes the key events. Selecting all makes the first
        // character replace the old text, so the box ends holding exactly the typed string.
        box->setFocus();
        box->selectAll();
        for (const QChar c : text) {
            // Key code 0 with text: QLineEdit inserts the event's text. Each character is its own
            // press, so the designer sees every prefix, e.g. "{", "{s" … "{student.nm}", and must
            // cope with the half-typed ones.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &release);
        }
    }

    // As a member it is built before SetUp runs and lives until after the test body's windows are
    // gone.
    test::TempDataFolder data;
    QString class_list;
};

// Typing a whole word must become one undo step, saving a file unchanged on disk must ask nothing,
// and the save point on the undo stack decides whether the model counts as modified.
TEST_F(DesignerWindowTest, EditsTheClassListAndSavesItWithoutAQuestion) {
    test::ScriptedDialogs dialogs;
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    // The display name is spelled with a hamza that the file name and the title cell both lack, so
    // it is not derived from either of them.
    EXPECT_EQ(find<QLineEdit>(w, "DisplayName")->text(), QStringLiteral("كشف أسماء الطلاب"));
    EXPECT_FALSE(w.model().modified());

    w.select_node(Node{Node::Kind::Element, -1, kTitleCell});
    // current_node echoes what select_node actually selected, so a refused node would show here
    // before the page is used.
    ASSERT_EQ(w.current_node(), (Node{Node::Kind::Element, -1, kTitleCell}));
    auto* text = find<QLineEdit>(w, "TextEdit");
    EXPECT_EQ(text->text(), QStringLiteral("كشف اسماء الطلاب"));
    type(text, QStringLiteral("قائمة الفصل"));
    EXPECT_TRUE(w.model().modified());
    EXPECT_TRUE(w.windowTitle().endsWith('*'));
    // Eleven key events make a single step, so consecutive typing in one box is merged into one
    // command.
    EXPECT_EQ(w.model().undo_stack()->count(), 1);  // one step for the whole word

    // A field from the list goes in where the cursor is.
    text->setCursorPosition(0);
    auto* insert = find<QComboBox>(w, "InsertField");
    const int field = insert->findData(QStringLiteral("{student.fasel}"));
    // The index must be greater than zero, not just found: entry 0 is the list's resting entry,
    // which the list returns to after an insert (see AFieldIsInsertedOnlyWhenChosenOnPurpose).
    ASSERT_GT(field, 0);
    // activated is the signal a deliberate choice sends; emitting it does what the user's pick
    // would.
    emit insert->activated(field);
    EXPECT_EQ(text->text(), QStringLiteral("{student.fasel}قائمة الفصل"));

    find<QPushButton>(w, "SaveButton")->click();
    EXPECT_FALSE(w.model().modified());
    // The report is read back from disk rather than from the model, so the check covers what was
    // written. template_text turns the stored text into its typed form.
    auto saved = report::load_report_file(class_list);
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    EXPECT_EQ(report::template_text(saved->page_header[0].cells[1].text),
              QStringLiteral("{student.fasel}قائمة الفصل"));
    // No answer was scripted and none is left over, matching the claim that the save asks nothing.
    EXPECT_EQ(dialogs.pending(), 0);

    // Undo and redo through the buttons, as far as the saved state and back.
    find<QPushButton>(w, "UndoButton")->click();
    EXPECT_TRUE(w.model().modified());
    find<QPushButton>(w, "RedoButton")->click();
    EXPECT_FALSE(w.model().modified());
}

// Adds a join and one element of every kind so that the widest captions and every page appear,
// then checks the horizontal fit of each node's page at two window sizes.
TEST_F(DesignerWindowTest, EveryPageFitsItsAreaWhenTheWindowIsMaximizedOnAnOrdinaryScreen) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    // The phone table's fields have the longest captions of the field lists.
    Join phone;
    phone.table = {QStringLiteral("phone"), 0};
    phone.left = {QStringLiteral("student"), QStringLiteral("number")};
    phone.right = {QStringLiteral("phone"), QStringLiteral("number")};
    // Linking student.number to phone.number puts the phone table's fields, with their long
    // captions, into the field lists.
    ASSERT_TRUE(w.model().add_join(phone).ok());
    // Every kind of element, a text with a long caption among them.
    const BandRef footer{BandKind::ReportFooter};
    // A row whose cells are extended by a picture; the last node below reaches that picture as
    // cell 2.
    Element row = row_element();
    row.cells.push_back(picture_element());
    for (const Element& e :
         {text_element(QStringLiteral("يعتمد مدير المدرسة هذا الكشف بعد مراجعته مع وكيل شؤون "
                                      "الطلاب ومطابقته لسجلات القبول {تنسيق.اسم المدرسة}")),
          picture_element(), line_element(), box_element(), box_element(0), space_element(),
          ministry_header_element(), row}) {
        // Each element is appended at the end of the report footer (index -1), so the footer's
        // last element is the row.
        ASSERT_TRUE(w.model().add_element(footer, -1, e).ok());
    }
    std::vector<Node> nodes = {Node{Node::Kind::Page},
                               Node{Node::Kind::Data},
                               Node{Node::Kind::Groups},
                               Node{Node::Kind::Group, 0},
                               Node{Node::Kind::Band, -1, {{BandKind::PageHeader}, -1, -1}},
                               Node{Node::Kind::Element, -1, kTitleCell},
                               Node{Node::Kind::Element, -1, {{BandKind::PageHeader}, 0, 0}},
                               Node{Node::Kind::Element, -1, {{BandKind::PageHeader}, 0, -1}},
                               Node{Node::Kind::Detail}};
    // Counted after the adds, so any elements the footer already had are covered too.
    const int elements = int(w.model().band(footer)->size());
    for (int i = 0; i < elements; ++i)
        nodes.push_back(Node{Node::Kind::Element, -1, {footer, i, -1}});
    nodes.push_back(Node{Node::Kind::Element, -1, {footer, elements - 1, 2}});  // the picture cell

    auto* area = find<QScrollArea>(w, "PropertyArea");
    auto* pages = find<QStackedWidget>(w, "PropertyPages");
    // Maximized on a 1280 by 1024 and on a 1024 by 768 screen, less the window
    // manager's title bar.
    for (const QSize screen : {QSize(1280, 1005), QSize(1024, 749)}) {
        w.resize(screen);
        // The window is shown so the layouts get real sizes to measure.
        w.show();
        // Wider than its area, a page hides the values at its far side.
        for (const Node& node : nodes) {
            w.select_node(node);
            ASSERT_EQ(w.current_node(), node);
            // The captions are fitted to the entries the page was filled with once the
            // events it posted have run.
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            // A horizontal scroll bar maximum of 0 means the page fits its area; the message names
            // the page and both widths.
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                << screen.width() << ": " << pages->currentWidget()->objectName().toStdString()
                << " of element " << node.element.index << "/" << node.element.cell
                << " of band " << int(node.element.band.kind) << " is "
                << pages->width() << " px wide in an area of " << area->viewport()->width();
        }
    }
}

// A save that finds the file changed since it was read asks before overwriting. After writing,
// what it wrote becomes its reference, so the next save asks nothing.
TEST_F(DesignerWindowTest, AFileChangedOnDiskIsOverwrittenOnlyWhenTheUserSaysSo) {
    test::ScriptedDialogs dialogs;
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    // The unsaved edit that the save would write over the outside change.
    ASSERT_TRUE(w.model().set_title(QStringLiteral("من المحرر")).ok());
    QByteArray other = test::file_bytes(class_list);
    // Imitates another editor changing the title in the file. The pattern must match the file's
    // text exactly, or the file stays the same and no question would come.
    other.replace("\"title\": \"كشف اسماء الطلاب\"", "\"title\": \"من محرر نصوص\"");
    write(class_list, other);

    // Scripts the answer for the next question, which must carry that phrase. No leaves both the
    // file and the modified flag as they were.
    dialogs.expect_message(Answer::No, QStringLiteral("تغير ملف التقرير"));
    EXPECT_FALSE(w.save());
    EXPECT_EQ(test::file_bytes(class_list), other);
    EXPECT_TRUE(w.model().modified());

    // Yes overwrites, so the title read back is the window's, not the other editor's.
    dialogs.expect_message(Answer::Yes, QStringLiteral("تغير ملف التقرير"));
    EXPECT_TRUE(w.save());
    EXPECT_EQ(report::load_report_file(class_list)->title, QStringLiteral("من المحرر"));
    // What it wrote is now what it knows: the next save asks nothing.
    ASSERT_TRUE(w.model().set_title(QStringLiteral("ثانية")).ok());
    EXPECT_TRUE(w.save());
    EXPECT_EQ(dialogs.pending(), 0);
}

// The file's folder is deleted after opening. The save first treats the vanished file as changed
// on disk, then fails; the window keeps its edits and names the file in its message.
TEST_F(DesignerWindowTest, AFolderThatCannotBeWrittenKeepsTheEditsAndSaysWhere) {
    test::ScriptedDialogs dialogs;
    const QString folder = data_folder::path(QStringLiteral("مؤقت"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("قائمة.rpt"));
    ASSERT_TRUE(QFile::copy(class_list, path));
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(path).ok());
    ASSERT_TRUE(w.model().set_title(QStringLiteral("جديد")).ok());
    // Deletes the copy and its folder together, so a save cannot write there without making the
    // folder again.
    ASSERT_TRUE(QDir(folder).removeRecursively());

    dialogs.expect_message(Answer::Yes, QStringLiteral("تغير ملف التقرير"));  // it is gone
    dialogs.expect_message(Answer::Ok, QStringLiteral("تعذر حفظ التقرير"));
    EXPECT_FALSE(w.save());
    // The last message is the save failure; it carries the file's name so the user knows which
    // write failed.
    EXPECT_TRUE(dialogs.messages().back().text.contains(QStringLiteral("قائمة.rpt")));
    EXPECT_TRUE(w.model().modified());
    // The failed save must not have created the folder.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A report with a value of the wrong type is refused, with the place of that value and the file's
// name. The window then holds no file, and closing writes nothing.
TEST_F(DesignerWindowTest, AReportThatDoesNotLoadIsItsPlaceAndNothingIsWritten) {
    test::ScriptedDialogs dialogs;
    QByteArray bytes = test::file_bytes(class_list);
    // Every "width": 7 becomes the string "7". The error must name detail.columns[1].width, the
    // place of the bad value in the report's structure.
    bytes.replace("\"width\": 7", "\"width\": \"7\"");
    const QString bad = data_folder::path(QStringLiteral("REPORT/معطوب.rpt"));
    write(bad, bytes);
    DesignerWindow w;
    const Status s = w.open_file(bad);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(QStringLiteral("detail.columns[1].width")))
        << s.error().toStdString();
    EXPECT_TRUE(s.error().contains(QStringLiteral("معطوب.rpt")));
    // A refused open leaves the window without a file path.
    EXPECT_TRUE(w.file().path().isEmpty());
    // No answer is scripted: closing with nothing changed must not ask, and the bad file's bytes
    // stay as written.
    w.close();  // nothing changed: no question, nothing written
    EXPECT_EQ(test::file_bytes(bad), bytes);

    // A missing file is refused too, with its name in the message.
    const Status missing = w.open_file(data_folder::path(QStringLiteral("REPORT/غير موجود.rpt")));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(QStringLiteral("غير موجود")));
}

// Read-only is set after opening, so only the save meets it. No leaves the file alone and the edit
// pending; Yes writes the file and then takes its write permission away again.
TEST_F(DesignerWindowTest, AReadOnlyReportIsWrittenOnlyAfterAskingAndStaysReadOnly) {
    test::ScriptedDialogs dialogs;
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    // Only the read bits are kept, so no class of user may write.
    ASSERT_TRUE(QFile::setPermissions(class_list, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                      QFileDevice::ReadOther));
    const QByteArray before = test::file_bytes(class_list);
    ASSERT_TRUE(w.model().set_title(QStringLiteral("من المحرر")).ok());

    dialogs.expect_message(Answer::No, QStringLiteral("للقراءة فقط"));
    EXPECT_FALSE(w.save());
    EXPECT_EQ(test::file_bytes(class_list), before);
    EXPECT_TRUE(w.model().modified());

    dialogs.expect_message(Answer::Yes, QStringLiteral("للقراءة فقط"));
    EXPECT_TRUE(w.save());
    EXPECT_FALSE(w.model().modified());
    EXPECT_TRUE(test::file_bytes(class_list).contains("من المحرر"));
    // The designer's own read-only test and the raw permission bits must both show the file
    // read-only after the write.
    EXPECT_TRUE(marked_read_only(class_list));
    EXPECT_EQ(QFileInfo(class_list).permissions() &
                  (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_EQ(dialogs.pending(), 0);
}

// Closing with an unsaved change asks Yes, No or Cancel. Cancel keeps the window, No closes and
// discards, and Yes saves, then closes.
TEST_F(DesignerWindowTest, ClosingWithChangesAsksFirst) {
    test::ScriptedDialogs dialogs;
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    const QByteArray before = test::file_bytes(class_list);
    w.show();
    // The change that makes the close ask.
    ASSERT_TRUE(w.model().set_orientation(QPageLayout::Landscape).ok());

    dialogs.expect_message(Answer::Cancel, QStringLiteral("حفظ التغييرات"));
    // close returns false when the question was cancelled, and the window stays shown.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(dialogs.messages().back().buttons, Buttons::YesNoCancel);

    dialogs.expect_message(Answer::No, QStringLiteral("حفظ التغييرات"));
    EXPECT_TRUE(w.close());
    EXPECT_EQ(test::file_bytes(class_list), before);

    // The No answer closed the window without saving, so the change is still unsaved. Shown again,
    // the next close asks once more, and Yes saves it.
    w.show();
    dialogs.expect_message(Answer::Yes, QStringLiteral("حفظ التغييرات"));
    EXPECT_TRUE(w.close());
    EXPECT_EQ(report::load_report_file(class_list)->orientation, QPageLayout::Landscape);
}

// A window opened with no file starts a valid empty report. The first save asks for a name,
// refusing cancelled or bad ones and asking before it replaces a file; later saves go to the
// chosen file.
TEST_F(DesignerWindowTest, ANewReportAsksItsNameAndFolderAtItsFirstSave) {
    test::ScriptedDialogs dialogs;
    DesignerWindow w;
    EXPECT_TRUE(w.file().path().isEmpty());
    // A new window's report must already pass the same check a loaded one does.
    EXPECT_TRUE(check_definition(w.model().definition()).ok());
    ASSERT_TRUE(
        w.model().add_element({BandKind::PageHeader}, -1, text_element("قائمة جديدة")).ok());
    const QString folder = data_folder::path(QStringLiteral("REPORT"));

    // Cancel saves nothing; a name Tawlex would refuse is refused here too.
    dialogs.expect_file(QString());
    EXPECT_FALSE(w.save());
    // The '|' makes the name one the designer refuses after the dialog, with a message of its own.
    dialogs.expect_file(QDir(folder).filePath(QStringLiteral("أ|ب.rpt")));
    dialogs.expect_message(Answer::Ok, QStringLiteral("اسم التقرير غير صالح"));
    EXPECT_FALSE(w.save());
    // The first request was a save dialog opened at the data folder's root.
    EXPECT_EQ(dialogs.files().front().directory, data_folder::root());
    EXPECT_EQ(dialogs.files().front().kind, FileRequest::Kind::Save);

    // An existing report is replaced only when the user says so.
    dialogs.expect_file(QDir(folder).filePath(QStringLiteral("كشف اسماء الطلاب")));
    dialogs.expect_message(Answer::No, QStringLiteral("يوجد تقرير بهذا الاسم"));
    EXPECT_FALSE(w.save());

    dialogs.expect_file(QDir(folder).filePath(QStringLiteral("قائمة جديدة")));
    EXPECT_TRUE(w.save());
    // The chosen name gains ".rpt", and the window now works on that file.
    const QString made = QDir(folder).filePath(QStringLiteral("قائمة جديدة.rpt"));
    EXPECT_EQ(w.file().path(), made);
    auto loaded = report::load_report_file(made);
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    // The file is read back and compared whole with the model, so it holds the full definition,
    // not only the added text.
    EXPECT_TRUE(*loaded == w.model().definition());
    // From then on it saves to that file without asking.
    ASSERT_TRUE(w.model().set_title(QStringLiteral("قائمة")).ok());
    EXPECT_TRUE(w.save());
    EXPECT_EQ(dialogs.pending(), 0);
}

// Moves in the column list and its buttons change the report's column order, and the column page's
// boxes edit whichever column is current.
TEST_F(DesignerWindowTest, ColumnsMoveByDragAndByButtonsAndWidthsChangeInTheirPage) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    w.select_node(Node{Node::Kind::Detail});
    auto* list = find<QListWidget>(w, "ColumnsList");
    // The class list starts with four columns.
    ASSERT_EQ(list->count(), 4);
    auto headings = [&] {
        QStringList out;
        for (const auto& c : w.model().definition().detail.columns) out << c.heading;
        return out;
    };
    // A drag ends in the list moving its row.
    list->model()->moveRow(QModelIndex(), 3, QModelIndex(), 0);
    // The expected order shows the starting order was م, اسم الطالب, رقم الهوية, ملاحظات, with the
    // last moved to index 0.
    EXPECT_EQ(headings(), (QStringList{"ملاحظات", "م", "اسم الطالب", "رقم الهوية"}));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("ملاحظات"));
    EXPECT_EQ(list->currentRow(), 0);

    // ColumnLeft moves the current column one index later, 0 to 1, and the selection follows it.
    find<QPushButton>(w, "ColumnLeft")->click();
    EXPECT_EQ(headings(), (QStringList{"م", "ملاحظات", "اسم الطالب", "رقم الهوية"}));
    EXPECT_EQ(list->currentRow(), 1);
    auto* width = find<QDoubleSpinBox>(w, "ColumnWidth");
    width->setValue(6.5);
    // The width box edits the current column, index 1 after the move.
    EXPECT_EQ(w.model().definition().detail.columns[1].width, 6.5);
    // A new column goes in just after the current one, at index 2, and becomes current; the count
    // rises from 4 to 5.
    find<QPushButton>(w, "AddColumn")->click();
    EXPECT_EQ(w.model().definition().detail.columns.size(), 5u);
    EXPECT_EQ(list->currentRow(), 2);
    type(find<QLineEdit>(w, "ColumnHeading"), QStringLiteral("الجوال"));
    EXPECT_EQ(w.model().definition().detail.columns[2].heading, QStringLiteral("الجوال"));

    // A field typed brace by brace: the half-typed text stays in the box.
    auto* value = find<QLineEdit>(w, "ColumnValue");
    // Every prefix from "{" to "{student.nm" is a half-typed field. Whatever the prefixes do, the
    // finished text is stored and the error label is empty at the end.
    type(value, QStringLiteral("{student.nm}"));
    EXPECT_EQ(report::template_text(w.model().definition().detail.columns[2].value),
              QStringLiteral("{student.nm}"));
    EXPECT_TRUE(find<QLabel>(w, "EditError")->text().isEmpty());

    // A refused text is said in the window; leaving the box keeps what was typed.
    type(value, QStringLiteral("{phone.gwal}"));
    EXPECT_FALSE(find<QLabel>(w, "EditError")->text().isEmpty());
    EXPECT_EQ(value->text(), QStringLiteral("{phone.gwal}"));
    EXPECT_EQ(report::template_text(w.model().definition().detail.columns[2].value),
              QStringLiteral("{student.nm}"));
    // Leaving the box does not put the stored value back over the typed one.
    emit value->editingFinished();
    EXPECT_EQ(value->text(), QStringLiteral("{phone.gwal}"));
    // Another column shows its own value.
    list->setCurrentRow(0);
    EXPECT_EQ(value->text(), report::template_text(w.model().definition().detail.columns[0].value));
}

// The preview starts at the first grade and class 1. Choosing every class or every grade widens
// what it renders, paging moves through the pages, and a bad edit turns the preview into a
// message.
TEST_F(DesignerWindowTest, APreviewOfOneClassOrTheWholeGradeAsAPrintWouldSelectIt) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    auto* grade = find<QComboBox>(w, "PreviewGrade");
    auto* klass = find<QComboBox>(w, "PreviewClass");
    // The first grade and class with students.
    EXPECT_EQ(grade->currentText(), kFirst);
    EXPECT_EQ(klass->currentText(), QStringLiteral("1"));
    // Renders now, so the result can be checked straight after.
    w.update_preview_now();
    ASSERT_TRUE(w.preview().has_value()) << find<QLabel>(w, "PreviewMessage")->text().toStdString();
    // The pages for class 1's thirty students, at least one.
    const int one_class = int(w.preview()->pages.size());
    EXPECT_GE(one_class, 1);

    klass->setCurrentIndex(klass->findText(QStringLiteral("الكل")));
    // setCurrentIndex does not emit activated, which is the signal the preview follows, so it is
    // emitted here.
    emit klass->activated(klass->currentIndex());
    w.update_preview_now();
    ASSERT_TRUE(w.preview().has_value());
    // Exactly twice as many pages: classes 1 and 2 of the first grade both hold thirty students,
    // so each takes as many pages as class 1 did.
    EXPECT_EQ(int(w.preview()->pages.size()), 2 * one_class);  // a page (or two) per class

    grade->setCurrentIndex(0);  // every grade of the stage
    emit grade->activated(0);
    // The class box is disabled while every grade is chosen.
    EXPECT_FALSE(klass->isEnabled());
    w.update_preview_now();
    // The second grade's five students add pages beyond those of the first grade's two classes.
    EXPECT_GT(int(w.preview()->pages.size()), 2 * one_class);

    find<QPushButton>(w, "PreviewNext")->click();
    // Pages count from 0, so one click of next shows the second page, drawn as a pixmap.
    EXPECT_EQ(w.preview_page(), 1);
    EXPECT_FALSE(find<QLabel>(w, "PreviewPage")->pixmap().isNull());

    // An edit shows at once; a field the data lacks is a message, not a crash.
    ASSERT_TRUE(w.model().set_column_value(3, QStringLiteral("{student.nosuch}")).ok());
    w.update_preview_now();
    EXPECT_FALSE(w.preview().has_value());
    EXPECT_TRUE(find<QLabel>(w, "PreviewMessage")->text().contains(QStringLiteral("nosuch")));
}

// The lines of a report's pages, in order.
QStringList lines_of(const report::RenderedReport& r) {
    // Texts are gathered across page boundaries, so indexOf comparisons on the result compare
    // positions over the whole report.
    QStringList out;
    for (const auto& page : r.pages) {
        for (const auto& item : page.items) out << item.text;
    }
    return out;
}

// The preview uses the print's selection for the chosen grade and class, narrowed to the school,
// in the report's own order or the print's sort. It must match render_report line for line, and
// can instead use the report's own selection.
TEST_F(DesignerWindowTest, ThePreviewShowsWhatThePrintPrintsAndSaysWhichSelection) {
    // Last in class 1 by its running number, first by name.
    test::add_student(kSchool, QStringLiteral("أحمد"), "4999", kFirst, "1", 999, "B انتظام");
    // Another school's student in the same class, left by an earlier pull: never shown.
    test::add_student(QStringLiteral("مدرسة اخرى"), QStringLiteral("بدر من مدرسة اخرى"), "4998",
                      kFirst, "1", 998, "B انتظام");
    // With the two students added, أحمد has running number 999: last in class 1 by the report's
    // order, but first by name. بدر shares the grade and class but belongs to another school.
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    auto* said = find<QLabel>(w, "PreviewSelection");
    const QString sort = QStringLiteral("+{student.arbic_name}");
    // The print's formula for grade kFirst, class 1 of stage B, narrowed to the school. It is
    // built here so the print can be run the same way below.
    const QString one_class = printing::with_school(
        printing::one_class_formula(kFirst, QStringLiteral("1"), printing::stage_pattern("B")),
        kSchool);
    // Started without a sort (the evaluation sheet's print sets none): the report's order.
    w.update_preview_now();
    ASSERT_TRUE(w.preview().has_value());
    QStringList lines = lines_of(*w.preview());
    // In the report's order, number 999 comes after number 29, the last running number in class 1.
    EXPECT_GT(lines.indexOf(QStringLiteral("أحمد")), lines.indexOf(QStringLiteral("طالب 29")));
    // with_school excludes the other school's student even though the grade and class match.
    EXPECT_FALSE(lines.contains(QStringLiteral("بدر من مدرسة اخرى")));
    // The label names the grade and the class, with the class number isolated, and says the
    // report's own order is used.
    EXPECT_EQ(said->text(), QStringLiteral("المعاينة كما يطبع البرنامج: %1، الفصل %2، بترتيب "
                                           "التقرير")
                                .arg(kFirst, isolate(QStringLiteral("1"))));

    // Started by a print that sorts by name: the page the print makes, line for line.
    w.set_print_sort(sort);
    w.update_preview_now();
    ASSERT_TRUE(w.preview().has_value());
    lines = lines_of(*w.preview());
    // Sorted by name, أحمد now comes before طالب 0.
    EXPECT_LT(lines.indexOf(QStringLiteral("أحمد")), lines.indexOf(QStringLiteral("طالب 0")));
    report::ReportRun run;
    run.report_file = class_list;
    run.selection_formula = one_class;
    run.sort_fields = {sort};
    run.grade_names = stage_grade_names(QStringLiteral("B"));
    // The print's renderer, given the same report file, selection, sort and grade names as the
    // preview, must produce the same lines in the same order.
    auto printed = report::render_report(run);
    ASSERT_TRUE(printed.ok()) << printed.error().toStdString();
    EXPECT_EQ(lines, lines_of(*printed));
    // The label ends by naming the sort.
    EXPECT_TRUE(said->text().endsWith(QStringLiteral("مرتبة تصاعدياً حسب اسم الطالب")))
        << said->text().toStdString();

    // The report's own selection, which the print replaces, on request.
    ASSERT_TRUE(w.model().set_selection(QStringLiteral("{student.fasel} = '2'")).ok());
    auto* own = find<QCheckBox>(w, "PreviewOwnSelection");
    ASSERT_TRUE(own->isEnabled());
    // Checking the box switches the preview to that selection and disables the grade and class
    // boxes.
    own->setChecked(true);
    EXPECT_FALSE(find<QComboBox>(w, "PreviewGrade")->isEnabled());
    EXPECT_FALSE(find<QComboBox>(w, "PreviewClass")->isEnabled());
    w.update_preview_now();
    ASSERT_TRUE(w.preview().has_value());
    lines = lines_of(*w.preview());
    // These are exact entries: طالب 5 is in class 1 and absent, طالب 35 is in class 2 of the first
    // grade, and طالب 62 is in class 2 of the second.
    EXPECT_FALSE(lines.contains(QStringLiteral("طالب 5")));
    EXPECT_TRUE(lines.contains(QStringLiteral("طالب 35")));
    EXPECT_TRUE(lines.contains(QStringLiteral("طالب 62")));  // class 2 of the second grade too
    // Within class 2, the order still holds, 35 before 40.
    EXPECT_LT(lines.indexOf(QStringLiteral("طالب 35")), lines.indexOf(QStringLiteral("طالب 40")));
    // The label names the report's own selection and quotes its formula, isolated so its Latin
    // text keeps its order.
    EXPECT_TRUE(said->text().contains(QStringLiteral("شرط التقرير الخاص")));
    EXPECT_TRUE(said->text().contains(isolate(QStringLiteral("{student.fasel} = '2'"))));
    // Unchecking gives the grade box back.
    own->setChecked(false);
    EXPECT_TRUE(find<QComboBox>(w, "PreviewGrade")->isEnabled());
}

TEST_F(DesignerWindowTest, AReportWithoutStudentsPreviewsWithItsOwnSelection) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(data_folder::path(QStringLiteral("mow/تعريف.rpt"))).ok());
    // This report has no student data to pick a grade from, so the grade box is disabled and the
    // preview runs on the report's own selection.
    EXPECT_FALSE(find<QComboBox>(w, "PreviewGrade")->isEnabled());
    w.update_preview_now();
    EXPECT_TRUE(w.preview().has_value()) << find<QLabel>(w, "PreviewMessage")->text().toStdString();
}

TEST_F(DesignerWindowTest, FieldsShowTheirArabicCaptionsAndAreChosenByThem) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    w.select_node(Node{Node::Kind::Groups});
    // The group page's new-field list shows each field by caption, followed by two spaces and the
    // field isolated. An Arabic column name has no caption and shows only itself.
    auto* field = find<QComboBox>(w, "NewGroupField");
    const std::pair<const char*, QString> captions[] = {
        {"{student.safe}", QStringLiteral("الصف")},
        {"{student.fasel}", QStringLiteral("الفصل")},
        {"{student.nzam}", QStringLiteral("النظام الدراسي")},
        {"{student.nm}", QStringLiteral("ترتيب الطالب")},
        {"{student.enrol_status}", QStringLiteral("حالة القيد")},
        // An Arabic column name is its own caption, kept in its order.
        {"{تنسيق.اسم المدرسة}", QString()},
    };
    for (const auto& [f, caption] : captions) {
        SCOPED_TRACE(f);
        // Each entry is found by its data, which holds the field as it is written in a report.
        const int at = field->findData(QString::fromUtf8(f));
        ASSERT_GE(at, 0);
        const QString shown = isolate(QString::fromUtf8(f));
        EXPECT_EQ(field->itemText(at),
                  caption.isEmpty() ? shown : caption + QStringLiteral("  ") + shown);
    }

    // Chosen by its caption, the field is what the report gets.
    field->setCurrentIndex(field->findData(QStringLiteral("{student.nzam}")));
    find<QPushButton>(w, "AddGroup")->click();
    EXPECT_TRUE(find<QLabel>(w, "EditError")->text().isEmpty())
        << find<QLabel>(w, "EditError")->text().toStdString();
    // The class list has two groups, so the new one is the third, index 2, and it becomes current.
    ASSERT_EQ(w.model().definition().groups.size(), 3u);
    EXPECT_EQ(w.model().definition().groups.back().field.text(), QStringLiteral("{student.nzam}"));
    // Its page shows the caption; leaving the box as shown changes nothing.
    ASSERT_EQ(w.current_node(), (Node{Node::Kind::Group, 2}));
    auto* group_field = find<QComboBox>(w, "GroupField");
    EXPECT_TRUE(group_field->currentText().startsWith(QStringLiteral("النظام الدراسي")));
    const int steps = w.model().undo_stack()->count();
    // The editable box shows the caption. Leaving it unchanged must not be read as a new field, so
    // there is no undo step and no error.
    emit group_field->lineEdit()->editingFinished();
    EXPECT_EQ(w.model().undo_stack()->count(), steps);
    EXPECT_TRUE(find<QLabel>(w, "EditError")->text().isEmpty());
    // The tree names the group the same way.
    auto* tree = find<QTreeWidget>(w, "StructureTree");
    // The tree numbers groups from 1, so index 2 is group 3, with the same caption and isolated
    // field.
    EXPECT_EQ(tree->currentItem()->text(0),
              QStringLiteral("المجموعة 3: النظام الدراسي  ") +
                  isolate(QStringLiteral("{student.nzam}")));
}

// The tree names a text's fields as the field lists do; fields printed as one (a
// date from its day, month and year) read in their Arabic order and show as typed.
TEST_F(DesignerWindowTest, TheTreeNamesFieldsAsTheFieldListsDo) {
    // Isolates a field run, as the titles do.
    const auto f = [](const char* field) { return isolate(QString::fromUtf8(field)); };
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("الصف: {student.safe}"),
         QStringLiteral("نص: الصف: الصف  ") + f("{student.safe}")},
        {QStringLiteral("{phone.sd}/{phone.sm}/{phone.sy}"),
         QStringLiteral("نص: يوم الميلاد/شهر الميلاد/سنة الميلاد  ") +
             f("{phone.sd}/{phone.sm}/{phone.sy}")},
        {QStringLiteral("صفحة {page_number} من {page_count}"),
         QStringLiteral("نص: صفحة رقم الصفحة  ") + f("{page_number}") +
             QStringLiteral(" من عدد الصفحات  ") + f("{page_count}")},
        // A column named in Arabic is its own name; with one such, the run as typed.
        {QStringLiteral("{تنسيق.اسم المدرسة}"), QStringLiteral("نص: ") + f("{تنسيق.اسم المدرسة}")},
        {QStringLiteral("{student.fasel}-{تنسيق.اسم المدرسة}"),
         QStringLiteral("نص: ") + f("{student.fasel}-{تنسيق.اسم المدرسة}")},
        {QString(), QStringLiteral("نص: (فارغ)")},
    };
    // A title gives a caption for each field, then two spaces and the field run isolated. A date
    // of three fields joined by "/" counts as one run, a text with an Arabic-named column keeps
    // its run as typed with no caption, and empty text shows a placeholder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(element_title(text_element(c.text), false), c.shown);
        // true marks a cell of a row; its title is the element's title behind a cell prefix.
        EXPECT_EQ(element_title(text_element(c.text), true), QStringLiteral("خلية: ") + c.shown);
    }

    // A picture's file keeps its order too.
    EXPECT_EQ(element_title(picture_element(QStringLiteral("PIC/ختم (2).png")), false),
              QStringLiteral("صورة: ") + isolate_path(QStringLiteral("PIC/ختم (2).png")));

    // A long text is cut, never inside a field.
    const QString long_text = QString(QStringLiteral("ملاحظة ")).repeated(7) +
                              QStringLiteral("{student.arbic_name} {student.number}");
    // Seven repeats of a word fill the title before the fields are reached, so it must be cut.
    const QString cut = element_title(text_element(long_text), false);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("…"))) << cut.toStdString();
    // Equal counts of U+2068 (first strong isolate) and U+2069 (pop directional isolate) show that
    // no isolate was left open, so the cut did not fall inside a field.
    EXPECT_EQ(cut.count(QChar(0x2068)), cut.count(QChar(0x2069))) << cut.toStdString();
    EXPECT_LE(cut.size(), 80);

    // The class list's group header in the tree.
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    // Element 0 of the header band of group index 1 in the class list, which begins with the grade
    // field.
    w.select_node(Node{Node::Kind::Element, -1, {{BandKind::GroupHeader, 1}, 0, -1}});
    const QString shown = find<QTreeWidget>(w, "StructureTree")->currentItem()->text(0);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("نص: الصف: الصف  ") + f("{student.safe}")))
        << shown.toStdString();
}

// A field goes into the text only when chosen on purpose: a key or the wheel that
// moves through the list with it closed shows an entry and inserts nothing.
TEST_F(DesignerWindowTest, AFieldIsInsertedOnlyWhenChosenOnPurpose) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    w.show();
    // The two places that have a field list: the title cell's text box and the detail page's
    // column value box, each with its own list.
    struct Case {
        const char* name;
        Node node;
        const char* box;
        const char* list;
    } places[] = {
        {"a text", Node{Node::Kind::Element, -1, kTitleCell}, "TextEdit", "InsertField"},
        {"a column", Node{Node::Kind::Detail}, "ColumnValue", "ColumnInsertField"},
    };
    // Sends a press and a release straight to a widget, with an optional text for letter keys.
    const auto key = [](QWidget* to, int key, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, &release);
    };
    // Three ways only move the closed list; the other three make a deliberate choice.
    enum class Way { Down, Letter, Wheel, DownEnter, ListEnter, ListClick };
    const struct {
        Way way;
        const char* name;
        bool inserts;
    } ways[] = {{Way::Down, "down arrow", false},
                {Way::Letter, "a letter", false},
                {Way::Wheel, "the wheel", false},
                {Way::DownEnter, "down arrow and Enter", true},
                {Way::ListEnter, "Enter in the list", true},
                {Way::ListClick, "a click in the list", true}};
    for (const auto& place : places) {
        for (const auto& [way, how, inserts] : ways) {
            SCOPED_TRACE(::testing::Message() << place.name << ", " << how);
            w.select_node(place.node);
            auto* box = find<QLineEdit>(w, place.box);
            auto* list = find<QComboBox>(w, place.list);
            const QString before = box->text();
            // index() is used rather than count(). After the undo at the end of an inserting pass,
            // the undone step is still counted as a redo entry, so count would not return to its
            // earlier value while index does.
            const int steps = w.model().undo_stack()->index();
            box->setCursorPosition(0);
            list->setFocus();
            // Every pass must start from the resting entry: inserting passes return to it by
            // themselves, and the others are reset at the end.
            ASSERT_EQ(list->currentIndex(), 0);
            switch (way) {
                case Way::Down:
                case Way::DownEnter:
                    // Down on a closed list moves it to entry 1 without opening it.
                    key(list, Qt::Key_Down);
                    EXPECT_EQ(list->currentIndex(), 1);
                    if (way == Way::DownEnter) key(list, Qt::Key_Return);
                    break;
                case Way::Letter:  // the first entry that starts with it
                    key(list, 0, QStringLiteral("ع"));
                    EXPECT_GT(list->currentIndex(), 0);
                    break;
                case Way::Wheel: {
                    const QPointF at(list->width() / 2.0, list->height() / 2.0);
                    // An angleDelta y of -120 is one notch toward the user, which moves the list
                    // down one entry.
                    QWheelEvent wheel(at, list->mapToGlobal(at), {}, {0, -120}, Qt::NoButton,
                                      Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(list, &wheel);
                    EXPECT_EQ(list->currentIndex(), 1);
                    break;
                }
                case Way::ListEnter:
                case Way::ListClick: {
                    // Opening the popup puts the item view on screen, so Enter or a click in it is
                    // a real pick of entry 1.
                    list->showPopup();
                    QAbstractItemView* view = list->view();
                    view->setCurrentIndex(view->model()->index(1, 0));
                    if (way == Way::ListEnter) {
                        key(view, Qt::Key_Return);
                    } else {
                        const QPoint at = view->visualRect(view->currentIndex()).center();
                        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                    }
                    break;
                }
            }
            // Entry 1's data is the field a pick would insert.
            const QString field = list->itemData(1).toString();
            if (inserts) {
                // The field is inserted at the cursor, position 0, so it comes before the old
                // text. It takes one undo step, and the list goes back to its resting entry.
                EXPECT_EQ(box->text(), field + before);
                EXPECT_EQ(w.model().undo_stack()->index(), steps + 1);
                EXPECT_EQ(list->currentIndex(), 0);
                // Undone so that the next pass starts from the same text and the same step.
                w.model().undo_stack()->undo();
            } else {
                EXPECT_EQ(box->text(), before);
                EXPECT_EQ(w.model().undo_stack()->index(), steps);
                list->setCurrentIndex(0);
            }
        }
    }
}

TEST_F(DesignerWindowTest, EachPartsPageShowsFromItsTop) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    // Small enough that the data page is taller than the property area.
    w.resize(1100, 560);
    w.show();
    auto* area = find<QScrollArea>(w, "PropertyArea");
    w.select_node(Node{Node::Kind::Data});
    QApplication::processEvents();
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0) << "the data page is longer than its area";
    // Scrolled to the bottom before each selection, so a page that kept the previous scroll
    // position would start part way down.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    for (const auto& [node, box] :
         {std::pair{Node{Node::Kind::Page}, "TitleEdit"},
          std::pair{Node{Node::Kind::Element, -1, kTitleCell}, "TextEdit"},
          std::pair{Node{Node::Kind::Data}, "DataFiles"}}) {
        SCOPED_TRACE(box);
        w.select_node(node);
        QApplication::processEvents();
        // Every page, the data page included, starts at the top with its first box in view.
        EXPECT_EQ(area->verticalScrollBar()->value(), 0);
        EXPECT_FALSE(w.findChild<QWidget*>(QString::fromLatin1(box))->visibleRegion().isEmpty());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    }
}

// A box whose text the report refuses keeps it when the user leaves it, marked,
// with a message that says what is wrong and where; another part shows the report.
TEST_F(DesignerWindowTest, ARefusedEditKeepsTheTypedTextAndSaysWhatIsWrongWhere) {
    struct Case {
        const char* name;
        Node node;
        const char* box;
        QString typed;
        QStringList says;
    };
    // Each case types a text the report refuses. Positions count characters from 1: in
    // "{student.safe} = 'الأول" the quote is the 18th (14 characters of field, 3 of " = "), and in
    // "كشف {student.fasel" the brace is the 5th.
    const Case cases[] = {
        {"a selection with a quote left open",
         Node{Node::Kind::Data},
         "SelectionEdit",
         QStringLiteral("{student.safe} = 'الأول"),
         {QStringLiteral("شرط الاختيار"), QStringLiteral("الحرف 18")}},
        {"a heading with a field left open",
         Node{Node::Kind::Element, -1, kTitleCell},
         "TextEdit",
         QStringLiteral("كشف {student.fasel"),
         {QStringLiteral("النص"), QStringLiteral("الحرف ") + isolate(QStringLiteral("5"))}},
        {"a column value of a table not read",
         Node{Node::Kind::Detail},
         "ColumnValue",
         QStringLiteral("{phone.gwal}"),
         {isolate(QStringLiteral("{phone.gwal}")), QStringLiteral("صفحة البيانات")}},
        {"a shading that is no colour",
         Node{Node::Kind::Detail},
         "HeadingFill",
         QStringLiteral("رمادي"),
         {QStringLiteral("لون التظليل")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so one case's typed text cannot carry into the next.
        DesignerWindow w;
        ASSERT_TRUE(w.open_file(class_list).ok());
        w.select_node(c.node);
        auto* box = find<QLineEdit>(w, c.box);
        const QString before = box->text();
        type(box, c.typed);
        // Leaving the box keeps the refused text rather than restoring the report's.
        emit box->editingFinished();

        EXPECT_EQ(box->text(), c.typed);
        const QString said = find<QLabel>(w, "EditError")->text();
        // The message names the thing edited and, where there is one, the position or page to look
        // at.
        for (const QString& part : c.says) EXPECT_TRUE(said.contains(part)) << said.toStdString();
        // Not the file's fault, and no place inside the file.
        EXPECT_FALSE(said.contains(QStringLiteral("ملف التقرير"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("data."))) << said.toStdString();
        // The box's tooltip carries the same message, which marks the box.
        EXPECT_EQ(box->toolTip(), said);

        // Another edit redraws the page; the typed text stays.
        ASSERT_TRUE(w.model().set_title(QStringLiteral("عنوان آخر")).ok());
        EXPECT_EQ(box->text(), c.typed);
        EXPECT_FALSE(box->toolTip().isEmpty());

        // Another part and back: the report's text (what typing it took), unmarked.
        w.select_node(Node{Node::Kind::Page});
        w.select_node(c.node);
        EXPECT_NE(box->text(), c.typed);
        // The box then shows the report's value: empty, a prefix of the typed text accepted along
        // the way, or the text from before typing.
        EXPECT_TRUE(box->text().isEmpty() || c.typed.startsWith(box->text()) ||
                    box->text() == before);
        EXPECT_TRUE(box->toolTip().isEmpty());
    }
}

// One undo history for the window: the keys and the menu of a text box undo the
// report's edits, not the box's own typing, and record nothing themselves.
TEST_F(DesignerWindowTest, UndoInATextBoxIsTheWindowsUndo) {
    test::ScriptedDialogs dialogs;
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    w.show();
    w.activateWindow();
    // The window is made active before the Ctrl+Z and Ctrl+Y clicks are sent to its box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QString original = w.model().definition().title;
    auto* title = find<QLineEdit>(w, "TitleEdit");
    // One step, which the save then makes the save point.
    type(title, QStringLiteral("كشف"));
    find<QPushButton>(w, "SaveButton")->click();
    ASSERT_FALSE(w.model().modified());
    type(title, QStringLiteral("كشف الفصل"));
    // The second word is one more step, making two.
    ASSERT_EQ(w.model().undo_stack()->count(), 2);

    title->setFocus();
    // Ctrl+Z in the box undoes the report's last step, not the box's own typing, and the box shows
    // the restored title.
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.model().definition().title, QStringLiteral("كشف"));  // the saved title
    EXPECT_EQ(title->text(), QStringLiteral("كشف"));
    // Back at the save point, so the model is not modified.
    EXPECT_FALSE(w.model().modified());
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.model().definition().title, original);
    EXPECT_EQ(title->text(), original);
    QTest::keyClick(title, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(title->text(), QStringLiteral("كشف"));
    // Undo and redo move the index only; they add no steps.
    EXPECT_EQ(w.model().undo_stack()->count(), 2);  // undoing recorded nothing

    // The box's menu: its undo entry is the window's too.
    QContextMenuEvent menu_event(QContextMenuEvent::Mouse, QPoint(4, 4),
                                 title->mapToGlobal(QPoint(4, 4)));
    // A context-menu event makes the box build its standard menu as its child, where findChild
    // reaches it.
    QApplication::sendEvent(title, &menu_event);
    auto* menu = title->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    // edit-undo is the object name Qt gives the undo entry of a line edit's standard menu.
    auto* undo = menu->findChild<QAction*>(QStringLiteral("edit-undo"));
    ASSERT_NE(undo, nullptr);
    // It is enabled because the window has a step to undo: the redo left the index at 1.
    ASSERT_TRUE(undo->isEnabled());
    // This undoes step 1, giving the original title again.
    undo->trigger();
    EXPECT_EQ(title->text(), original);
    EXPECT_EQ(w.model().undo_stack()->count(), 2);
    menu->close();
}

// The wheel resting on a box the user never clicked changes nothing: a data file's
// number, a margin or a height turned by it would change the report unseen. In
// the box being worked in, it steps the value as ever.
TEST_F(DesignerWindowTest, TheWheelChangesOnlyTheBoxBeingWorkedIn) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    w.resize(1280, 1005);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // def is a reference to the model's definition, so the lambdas below read the values as they
    // are at each call.
    const auto& def = w.model().definition();
    // The title cell is reached through a pointer that is re-read after each selection and edit,
    // so it goes through the definition as it now is.
    const auto* title = &def.page_header[0].cells[1];
    struct Case {
        Node node;
        const char* box;
        int delta;  // the wheel's turn: up steps a number up, down goes to the next entry
        std::function<double()> value;
    } cases[] = {
        {Node{Node::Kind::Data}, "MainTableFile", 120, [&] { return double(def.table.file); }},
        {Node{Node::Kind::Page}, "MarginTop", 120, [&] { return def.margins.top(); }},
        {Node{Node::Kind::Page}, "PageSize", -120, [&] { return double(def.page_size); }},
        {Node{Node::Kind::Detail}, "RowHeight", 120, [&] { return def.detail.row_height; }},
        {Node{Node::Kind::Element, -1, kTitleCell}, "FontSize", 120,
         [&] { return title->style.size; }},
        {Node{Node::Kind::Element, -1, kTitleCell}, "Align", -120,
         [&] { return double(title->style.align); }},
    };
    // Sends one wheel notch to a box's center without giving it focus.
    auto turn_wheel = [](QWidget* box, int delta) {
        const QPointF at(box->width() / 2.0, box->height() / 2.0);
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
    };
    auto* tree = find<QTreeWidget>(w, "StructureTree");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        w.select_node(c.node);
        title = &def.page_header[0].cells[1];
        auto* box = find<QWidget>(w, c.box);
        // Focus goes to the tree, so the box under the wheel is one the user never clicked.
        tree->setFocus();
        const double before = c.value();
        const int steps = w.model().undo_stack()->count();
        turn_wheel(box, c.delta);
        // With no focus on the box, the wheel changes no value, records no step and does not give
        // the box focus.
        EXPECT_EQ(c.value(), before);
        EXPECT_EQ(w.model().undo_stack()->count(), steps);
        EXPECT_FALSE(box->hasFocus());

        // With focus, the same notch steps the value and records one step.
        box->setFocus();
        turn_wheel(box, c.delta);
        title = &def.page_header[0].cells[1];
        EXPECT_NE(c.value(), before);
        EXPECT_EQ(w.model().undo_stack()->count(), steps + 1);
    }
}

TEST_F(DesignerWindowTest, EveryControlHasItsName) {
    // The window is built without opening a report, so every page and control must exist from
    // construction.
    DesignerWindow w;
    for (const char* name : {"SaveButton",
                             "UndoButton",
                             "RedoButton",
                             "FilePath",
                             "DisplayName",
                             "StructureTree",
                             "PropertyPages",
                             "EditError",
                             "PreviewGrade",
                             "PreviewClass",
                             "PreviewPrevious",
                             "PreviewNext",
                             "PreviewPageLabel",
                             "PreviewMessage",
                             "PreviewArea",
                             "PreviewPage",
                             "PagePage",
                             "TitleEdit",
                             "PageSize",
                             "Orientation",
                             "MarginTop",
                             "MarginBottom",
                             "MarginRight",
                             "MarginLeft",
                             "DataPage",
                             "DataFiles",
                             "MainTable",
                             "MainTableFile",
                             "JoinsList",
                             "JoinTable",
                             "JoinLeft",
                             "JoinRight",
                             "JoinType",
                             "AddJoin",
                             "ApplyJoin",
                             "RemoveJoin",
                             "SingleRowList",
                             "SingleRowTable",
                             "AddSingleRow",
                             "SelectionEdit",
                             "OrderList",
                             "OrderField",
                             "AddOrder",
                             "GroupsPage",
                             "AddGroup",
                             "NewGroupField",
                             "GroupPage",
                             "GroupField",
                             "GroupNewPage",
                             "RemoveGroup",
                             "BandPage",
                             "AddText",
                             "AddMinistryHeader",
                             "AddRow",
                             "AddSpace",
                             "ElementPage",
                             "TextEdit",
                             "InsertField",
                             "FontSize",
                             "Bold",
                             "Align",
                             "CellWidth",
                             "SpaceHeight",
                             "AddCellText",
                             "ElementUp",
                             "ElementDown",
                             "RemoveElement",
                             "DetailPage",
                             "ColumnsList",
                             "AddColumn",
                             "RemoveColumn",
                             "ColumnRight",
                             "ColumnLeft",
                             "ColumnHeading",
                             "ColumnValue",
                             "ColumnInsertField",
                             "ColumnWidth",
                             "ColumnAlign",
                             "DetailFontSize",
                             "RowHeight",
                             "Borders",
                             "HeadingSize",
                             "HeadingBold",
                             "HeadingFill",
                             "GroupGradeOrder"}) {
        // Each name is looked up among all of the window's descendants.
        EXPECT_NE(w.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
}

// A Latin name or example inside an Arabic caption, tip or placeholder is isolated:
// the bidirectional algorithm would otherwise move its marks ("#d9d9d9" shows as
// "d9d9d9#").
TEST_F(DesignerWindowTest, LatinRunsInArabicCaptionsKeepTheirOrder) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    // An isolate with none inside it; isolates in isolates go from the inside out.
    static const QRegularExpression innermost(
        QStringLiteral("[\u2066-\u2068][^\u2066-\u2069]*\u2069"));
    const auto outside_isolates = [](QString text) {
        for (qsizetype before = -1; before != text.size();) {
            before = text.size();
            text.remove(innermost);
        }
        return text;
    };
    const auto arabic = [](const QString& t) {
        return std::any_of(t.begin(), t.end(),
                           [](QChar c) { return c.script() == QChar::Script_Arabic; });
    };
    const auto latin = [](const QString& t) {
        // Only ASCII letters count, so digits and marks outside isolates are allowed.
        return std::any_of(t.begin(), t.end(),
                           [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); });
    };
    for (QWidget* widget : w.findChildren<QWidget*>()) {
        // The tooltip of every widget, plus whichever shown text its kind has.
        QStringList texts{widget->toolTip()};
        if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
        if (auto* box = qobject_cast<QGroupBox*>(widget)) texts << box->title();
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) texts << edit->placeholderText();
        for (const QString& text : texts) {
            // Only texts with Arabic in them are checked.
            if (!arabic(text)) continue;
            EXPECT_FALSE(latin(outside_isolates(text)))
                << widget->objectName().toStdString() << ": " << text.toStdString();
        }
    }
}

TEST_F(DesignerWindowTest, TheTreeAddsAGroupWithItsBandsAndKeepsItsPlaceWhileTyping) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    w.select_node(Node{Node::Kind::Groups});
    // The editable field box accepts the field as typed.
    find<QComboBox>(w, "NewGroupField")->setCurrentText(QStringLiteral("{student.nzam}"));
    find<QCheckBox>(w, "NewGroupNewPage")->setChecked(true);
    find<QPushButton>(w, "AddGroup")->click();
    ASSERT_EQ(w.model().definition().groups.size(), 3u);
    EXPECT_TRUE(w.model().definition().groups[2].new_page);
    // Adding makes the new group, index 2, current.
    EXPECT_EQ(w.current_node(), (Node{Node::Kind::Group, 2}));

    // Its header band takes a text, and the new element becomes current.
    w.select_node(Node{Node::Kind::Band, -1, {{BandKind::GroupHeader, 2}, -1, -1}});
    // AddText on the band adds element 0 and selects it.
    find<QPushButton>(w, "AddText")->click();
    const ElementRef added{{BandKind::GroupHeader, 2}, 0, -1};
    EXPECT_EQ(w.current_node(), (Node{Node::Kind::Element, -1, added}));
    auto* tree = find<QTreeWidget>(w, "StructureTree");
    const QTreeWidgetItem* item = tree->currentItem();
    type(find<QLineEdit>(w, "TextEdit"), QStringLiteral("النظام {student.nzam}"));
    // The same item address: the tree updates the current line's caption in place, so typing never
    // moves the selection to another line.
    EXPECT_EQ(tree->currentItem(), item);  // the same line, its caption updated
    EXPECT_TRUE(item->text(0).contains(QStringLiteral("النظام")));

    find<QPushButton>(w, "RemoveElement")->click();
    // Removing the only element empties the header, and the selection falls back to its band.
    EXPECT_TRUE(w.model().definition().groups[2].header.empty());
    EXPECT_EQ(w.current_node(), (Node{Node::Kind::Band, -1, {{BandKind::GroupHeader, 2}, -1, -1}}));
}

TEST_F(DesignerWindowTest, AGroupInGradeOrderPreviewsTheStagesGradesFirstToLast) {
    // As text, third (الثالث) comes before second (الثاني).
    const QString third = QStringLiteral("الثالث المتوسط");
    // Three third-grade students in class 1, with running numbers 0 to 2.
    for (int i = 0; i < 3; ++i) {
        test::add_student(kSchool, QStringLiteral("طالب ثالث %1").arg(i), QString::number(7000 + i),
                          third, "1", i, "B انتظام");
    }
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    auto* grade = find<QComboBox>(w, "PreviewGrade");
    grade->setCurrentIndex(0);  // every grade of the stage
    emit grade->activated(0);

    // Where a grade's first line stands among the lines of every page, in order.
    const auto first_line_of = [&w](const QString& text) {
        // Each call renders again, so it reflects the latest change to the report.
        w.update_preview_now();
        EXPECT_TRUE(w.preview().has_value());
        // A missing preview is already recorded as a failure; returning -1 keeps the loop from
        // reaching into it.
        if (!w.preview()) return -1;
        int line = 0;
        for (const auto& page : w.preview()->pages) {
            for (const auto& item : page.items) {
                // The first item containing the grade name, with lines counted across pages in
                // order.
                if (item.text.contains(text)) return line;
                ++line;
            }
        }
        return -1;
    };
    // Group 0 orders grades by the stage's order, so second comes before third, although third
    // sorts first as text.
    EXPECT_LT(first_line_of(kSecond), first_line_of(third));

    w.select_node(Node{Node::Kind::Group, 0});
    auto* grade_order = find<QCheckBox>(w, "GroupGradeOrder");
    // The class list's first group starts in grade order.
    EXPECT_TRUE(grade_order->isChecked());
    // One click stores text order in the report, and the preview's order of the two grades flips.
    grade_order->click();
    EXPECT_EQ(w.model().definition().groups[0].order, report::GroupOrder::Text);
    EXPECT_GT(first_line_of(kSecond), first_line_of(third));
}

}  // namespace
}  // namespace tawlex::designer

/*
 * Tests the certificate designer window against a temporary data folder that SetUp fills with two
 * schools' students and teachers, a row of principal and counsellor names, gallery pictures and
 * template text files. Each test builds the window through make(), whose context reports the
 * current school with trailing blanks. It then drives the window's widgets, found by object name,
 * and its public click handlers. RecordingOpener captures which files the window opens, and
 * ScriptedDialogs captures which messages it raises. The last test checks that
 * show_certificates_window hands back the one open window until that window is closed and deleted.
 */
#include "documents/certificates/sh_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "documents/certificates/certificates_menu.h"
#include "platform/codepage.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/docx/docx_output.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "tests/docx/docx_reader.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

using namespace tawlex;

// gtest looks this overload up to print QString operands of a failed EXPECT_EQ as readable text
// rather than as raw bytes.
static void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace {

const QString kSchool = "مدرسة النور";
const QString kGrade = "الأول الابتدائي";

using test::RecordingOpener;

// Writes a 30×20 solid-colour picture under the data folder and creates its parent folders first.
// A failed ASSERT_TRUE here returns only from this helper, so the calling test carries on.
void save_picture(const QString& relative, QColor colour) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = data_folder::path(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(image.save(path));
}

class ShWindowTest : public ::testing::Test {
protected:
    // Seeds three students of kSchool, two in class 1 and one in class 2, and two of another
    // school in classes 1 and 3. This lets the tests check that the window filters by school. Two
    // of the three teachers belong to kSchool.
    void SetUp() override {
        // Generated documents go to the temporary directory, and TearDown unsets the variable so
        // no later test writes there.
        qputenv("TAWLEX_DOCUMENTS_DIR", documents.path().toLocal8Bit());
        settings::write("MHARAH", "A");
        auto db = Database::open(data_folder::tevos_mdb());
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE((*db)
                        ->exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\", \"المدير\", \"ألمرشد\") "
                               "VALUES (?, ?, ?)",
                               {kSchool, "سعد", "فهد"})
                        .ok());
        test::add_student(kSchool, "عمر", "1", kGrade, "1", 1001);
        test::add_student(kSchool, "أحمد", "2", kGrade, "1", 1002);
        test::add_student(kSchool, "خالد", "3", kGrade, "2", 1003);
        test::add_student("مدرسة أخرى", "زيد", "4", kGrade, "1", 1004);
        test::add_student("مدرسة أخرى", "ياسر", "5", kGrade, "3", 1005);
        auto db2 = Database::open(data_folder::tevos2_mdb());
        ASSERT_TRUE(db2.ok());
        for (const auto& [sn, name, school] :
             {std::tuple{"t1", "يوسف", kSchool}, std::tuple{"t2", "بدر", kSchool},
              std::tuple{"t3", "سالم", QString("مدرسة أخرى")}})
            ASSERT_TRUE((*db2)
                            ->exec("INSERT INTO tech (sn, name, school) VALUES (?, ?, ?)",
                                   {sn, name, school})
                            .ok());

        save_picture("shadat/logo/a.png", Qt::red);
        save_picture("shadat/logo/b.png", Qt::green);
        save_picture("shadat/logo/c.png", Qt::blue);
        save_picture("shadat/PIC/00.bmp", Qt::white);
        QDir().mkpath(data_folder::path("shadat/temp"));
        QDir().mkpath(data_folder::path("shadat/text"));
        // The fifth line of t.txt is the signature line whose width the student test turns into
        // blanks between the two names.
        ASSERT_TRUE(codepage::write_text_file(
            data_folder::path("shadat/temp/t.txt"),
            {"يشكر الطالب ", "سطر 2", "سطر 3", "سطر 4", "المرشد الطلابي          مدير المدرسة"}));
        // The tests expect the first line of v.txt in the documents and the second in Label2.
        ASSERT_TRUE(codepage::write_text_file(data_folder::path("shadat/text/v.txt"),
                                              {"شطر اول", "شطر ثان", "سطر لا يقرأ"}));
    }
    void TearDown() override { qunsetenv("TAWLEX_DOCUMENTS_DIR"); }

    // The two trailing blanks check that the window trims the school name: Label16 must show
    // kSchool exactly.
    std::unique_ptr<ShWindow> make() {
        ShContext context;
        // The main window's box may carry blanks; filters trim them.
        context.current_school = [] { return kSchool + "  "; };
        return std::make_unique<ShWindow>(context);
    }
    template <class T>
    static T* child(QWidget* w, const char* name) {
        // Lookup is by objectName. A missing widget records a non-fatal failure naming it and
        // returns null.
        T* found = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static QStringList items(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    // Setting the current item is what the File5/File6 click and double-click handlers read. A
    // failed ASSERT_FALSE returns only from this helper.
    static void choose(QListWidget* list, const QString& name) {
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        list->setCurrentItem(found.first());
    }

    // TempDataFolder is declared first, so it exists before the documents directory and before
    // SetUp writes into it.
    test::TempDataFolder data;
    QTemporaryDir documents;
};

// On construction the window selects the grade and the first class of the current school and lists
// that class's students sorted and unticked. It fills the principal and counsellor boxes from the
// seeded row.
TEST_F(ShWindowTest, LoadListsTheClassesAndStudentsOfTheCurrentSchool) {
    auto sh = make();
    EXPECT_EQ(sh->windowTitle(), "مصمم الشهادات ");
    auto* combo1 = child<QComboBox>(sh.get(), "Combo1");
    ASSERT_EQ(combo1->count(), 6);
    EXPECT_EQ(combo1->currentText(), kGrade);
    auto* combo2 = child<QComboBox>(sh.get(), "Combo2");
    EXPECT_EQ(combo2->count(), 2);  // class 3 belongs to the other school
    EXPECT_EQ(combo2->currentText(), "1");
    auto* list = child<QListWidget>(sh.get(), "List1");
    EXPECT_EQ(items(list), QStringList({"أحمد", "عمر"}));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(child<QLineEdit>(sh.get(), "Text2")->text(), "سعد");
    EXPECT_EQ(child<QLineEdit>(sh.get(), "Text1")->text(), "فهد");
    EXPECT_EQ(child<QLabel>(sh.get(), "Label16")->text(), kSchool);
    EXPECT_EQ(items(child<QListWidget>(sh.get(), "File6")), QStringList({"t.txt"}));

    // Changing the class box refills the list at once: index 1 is class 2, which holds only one
    // student.
    combo2->setCurrentIndex(1);
    EXPECT_EQ(items(list), QStringList({"خالد"}));
}

TEST_F(ShWindowTest, TeachersReplaceTheGradeBoxesWithTheWordsBox) {
    auto sh = make();
    // show() is needed because isVisible() is false for every child of a hidden top-level window.
    sh->show();
    // Option2 switches the list to the school's two teachers and swaps the grade boxes for the
    // words box with its default text.
    child<QRadioButton>(sh.get(), "Option2")->setChecked(true);
    auto* list = child<QListWidget>(sh.get(), "List1");
    EXPECT_EQ(items(list), QStringList({"بدر", "يوسف"}));
    EXPECT_TRUE(child<QLineEdit>(sh.get(), "Text4")->isVisible());
    EXPECT_EQ(child<QLineEdit>(sh.get(), "Text4")->text(), "حفظه الله");
    EXPECT_FALSE(child<QComboBox>(sh.get(), "Combo1")->isVisible());

    child<QRadioButton>(sh.get(), "Option1")->setChecked(true);
    EXPECT_EQ(items(list), QStringList({"أحمد", "عمر"}));
    EXPECT_TRUE(child<QComboBox>(sh.get(), "Combo2")->isVisible());
    EXPECT_FALSE(child<QLineEdit>(sh.get(), "Text4")->isVisible());
}

// Each print command warns, in its own wording, when nothing is ticked, and opens no document.
TEST_F(ShWindowTest, NothingTickedWarnsAndWritesNothing) {
    auto sh = make();
    RecordingOpener opener;
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect_message(Answer::Ok, "الرجاء اختيار اسم الطالب");
        sh->Command1_Click();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].title, "تنبيه");
        EXPECT_EQ(dialogs.messages()[0].icon, Icon::Exclamation);
    }
    child<QRadioButton>(sh.get(), "Option2")->setChecked(true);
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect_message(Answer::Ok, "الرجاء اختيار اسم المعلم");
        sh->Command2_Click();
    }
    EXPECT_TRUE(opener.opened.isEmpty());
}

// Choosing t.txt and v.txt loads the template and verse texts that every generated document
// carries.
TEST_F(ShWindowTest, EveryTickedStudentGetsADocumentOfItsOwn) {
    auto sh = make();
    choose(child<QListWidget>(sh.get(), "File6"), "t.txt");
    sh->File6_Click();
    choose(child<QListWidget>(sh.get(), "File5"), "v.txt");
    sh->File5_Click();
    EXPECT_EQ(child<QLabel>(sh.get(), "Label2")->text(), "شطر ثان");
    EXPECT_EQ(child<QLabel>(sh.get(), "Label7")->text(), "المرشد الطلابي          مدير المدرسة");
    auto* list = child<QListWidget>(sh.get(), "List1");
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Checked);

    RecordingOpener opener;
    test::ScriptedDialogs dialogs;
    sh->Command1_Click();
    // One document is opened per ticked student, in the list's order, which is why name_lines is
    // compared in that order.
    ASSERT_EQ(opener.opened.size(), 2);
    QStringList name_lines;
    for (const QString& path : opener.opened) {
        const auto body = test::parse_document_xml(test::document_xml_of_file(path));
        QStringList texts;
        for (const auto& p : body.paragraphs) texts << p.text();
        EXPECT_TRUE(texts.contains("   " + kSchool));
        EXPECT_TRUE(texts.contains("شطر اول"));
        // Line 5 is 36 long: 36 - 3 - 3 + 2 = 32 blanks between the names.
        EXPECT_TRUE(texts.contains("فهد" + QString(32, u' ') + "سعد"));
        for (const QString& t : texts)
            if (t.startsWith("يشكر الطالب ")) name_lines << t;
    }
    EXPECT_EQ(name_lines, QStringList({"يشكر الطالب أحمد      بالصف " + kGrade + " / 1",
                                       "يشكر الطالب عمر      بالصف " + kGrade + " / 1"}));
}

// item(1) is يوسف because the teacher list is sorted.
TEST_F(ShWindowTest, TeacherCertificatesCarryTheWordsAndThePrincipal) {
    auto sh = make();
    choose(child<QListWidget>(sh.get(), "File6"), "t.txt");
    sh->File6_Click();
    child<QRadioButton>(sh.get(), "Option2")->setChecked(true);
    child<QLineEdit>(sh.get(), "Text4")->setText("وفقه الله");
    child<QListWidget>(sh.get(), "List1")->item(1)->setCheckState(Qt::Checked);

    RecordingOpener opener;
    test::ScriptedDialogs dialogs;
    sh->Command2_Click();
    ASSERT_EQ(opener.opened.size(), 1);
    const auto body = test::parse_document_xml(test::document_xml_of_file(opener.opened[0]));
    QStringList texts;
    for (const auto& p : body.paragraphs) texts << p.text();
    // The teacher's name line ends with the edited words box, and the principal's name stands
    // alone after 80 blanks.
    EXPECT_TRUE(texts.contains("يشكر الطالب يوسف" + QString(29, u' ') + "وفقه الله"));
    EXPECT_TRUE(texts.contains(QString(80, u' ') + "سعد"));
}

TEST_F(ShWindowTest, GalleryThumbnailsChooseTheLogo) {
    auto sh = make();
    sh->show();
    auto* tabs = child<QTabBar>(sh.get(), "SSTab1");
    // Tab 2 is the logo gallery. Its three pictures become thumbnails that carry the file name as
    // tooltip and Tag, and a 1-based Index.
    tabs->setCurrentIndex(2);
    const auto thumbs = sh->thumbnails();
    ASSERT_EQ(thumbs.size(), 3);
    const QStringList names = {"a.png", "b.png", "c.png"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(thumbs[k]->toolTip(), names[k]);
        EXPECT_EQ(thumbs[k]->property("Tag").toString(), names[k]);
        EXPECT_EQ(thumbs[k]->property("Index").toInt(), k + 1);
        EXPECT_TRUE(thumbs[k]->isVisible());
    }
    EXPECT_TRUE(child<QFrame>(sh.get(), "Frame2")->isVisible());
    EXPECT_FALSE(child<QFrame>(sh.get(), "Frame1")->isVisible());

    // Clicking a thumbnail sets the chosen logo. The preview then paints it, so the pixel at that
    // twips position converted to pixels is the blue of c.png.
    QTest::mouseClick(thumbs[2], Qt::LeftButton);
    EXPECT_EQ(sh->choices().logo, "c.png");
    const QImage preview = sh->preview();
    EXPECT_EQ(preview.pixel(twips::to_px(2250), twips::to_px(1550)), qRgb(0, 0, 255));

    // The frame gallery: "00.bmp" is painted like any picture in the preview.
    tabs->setCurrentIndex(5);
    ASSERT_EQ(sh->thumbnails().size(), 1);
    // picSingle_Click takes the 1-based thumbnail index. Choosing a frame leaves the chosen logo
    // as it was.
    sh->picSingle_Click(1);
    EXPECT_EQ(sh->choices().frame, "00.bmp");
    EXPECT_EQ(sh->choices().logo, "c.png");

    // Tab 0 hides both gallery frames and shows the template list, and tab 1 shows the verse list
    // instead.
    tabs->setCurrentIndex(0);
    EXPECT_FALSE(child<QFrame>(sh.get(), "Frame2")->isVisible());
    EXPECT_FALSE(child<QFrame>(sh.get(), "Frame1")->isVisible());
    EXPECT_TRUE(child<QLabel>(sh.get(), "Label18")->isVisible());
    EXPECT_TRUE(child<QListWidget>(sh.get(), "File6")->isVisible());
    tabs->setCurrentIndex(1);
    EXPECT_FALSE(child<QLabel>(sh.get(), "Label18")->isVisible());
    EXPECT_FALSE(child<QFrame>(sh.get(), "Frame1")->isVisible());
    EXPECT_TRUE(child<QListWidget>(sh.get(), "File5")->isVisible());
}

TEST_F(ShWindowTest, LongGalleryScrolls) {
    // Twelve pictures named 00.png to 11.png make the strip taller than its backing area, so the
    // scroll bar is enabled.
    for (int i = 0; i < 12; ++i)
        save_picture(QStringLiteral("shadat/shker/%1.png").arg(i, 2, 10, QChar('0')), Qt::gray);
    auto sh = make();
    sh->show();
    child<QTabBar>(sh.get(), "SSTab1")->setCurrentIndex(3);
    auto* scroll = child<QScrollBar>(sh.get(), "VScroll1");
    auto* strip = child<QWidget>(sh.get(), "PicAll");
    auto* back = child<QWidget>(sh.get(), "picBack");
    ASSERT_TRUE(scroll->isEnabled());
    EXPECT_EQ(scroll->minimum(), 10);
    EXPECT_EQ(scroll->maximum(), strip->height() - back->height());
    // Scrolling moves the strip up by the scroll value: at the maximum, its top sits at minus that
    // value.
    scroll->setValue(scroll->maximum());
    EXPECT_EQ(strip->y(), -scroll->maximum());

    // Three pictures fit, so the scroll bar is disabled and the strip returns to the top.
    child<QTabBar>(sh.get(), "SSTab1")->setCurrentIndex(2);  // three logos fit
    EXPECT_FALSE(scroll->isEnabled());
    EXPECT_EQ(strip->y(), 0);
}

TEST_F(ShWindowTest, DoubleClickOpensTheTextFileForEditing) {
    auto sh = make();
    RecordingOpener opener;
    // A double-click with no template chosen opens nothing.
    sh->File6_DblClick();  // nothing chosen
    EXPECT_TRUE(opener.opened.isEmpty());
    choose(child<QListWidget>(sh.get(), "File6"), "t.txt");
    sh->File6_DblClick();
    ASSERT_EQ(opener.opened.size(), 1);
    // Canonical paths compare the opened file with t.txt even when the two paths are spelled
    // differently.
    EXPECT_EQ(QFileInfo(opener.opened[0]).canonicalFilePath(),
              QFileInfo(data_folder::path("shadat/temp/t.txt")).canonicalFilePath());
}

TEST_F(ShWindowTest, ATextFileThatCannotBeOpenedIsReported) {
    auto sh = make();
    // The opener built with false records the attempt and reports failure, so the window must show
    // a message naming the file.
    RecordingOpener opener(false);
    choose(child<QListWidget>(sh.get(), "File6"), "t.txt");
    test::ScriptedDialogs dialogs;
    dialogs.expect_message(Answer::Ok, "تعذر فتح ملف التقرير");
    sh->File6_DblClick();
    ASSERT_EQ(opener.opened.size(), 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const auto& message = dialogs.messages().front();
    EXPECT_TRUE(message.text.contains("t.txt"));
    EXPECT_EQ(message.title, "تنبيه");
}

TEST_F(ShWindowTest, OneWindowAtATime) {
    QLineEdit school(kSchool);
    Form1Parts parts;
    parts.Text1 = &school;
    // The school comes from the main form's Text1 box. A second call returns the same window
    // instead of making another.
    ShWindow* first = show_certificates_window(parts);
    ASSERT_TRUE(first);
    EXPECT_EQ(show_certificates_window(parts), first);
    EXPECT_EQ(open_certificates_window(), first);
    first->close();
    // With no event loop running, deferred deletes must be flushed by hand before
    // open_certificates_window reports that no window is open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(open_certificates_window(), nullptr);
    ShWindow* second = show_certificates_window(parts);
    ASSERT_TRUE(second);
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

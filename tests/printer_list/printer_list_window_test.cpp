#include "documents/printer_list/printer_list_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "documents/printer_list/list_printer.h"
#include "documents/printer_list/printer_list_menu.h"
#include "documents/word_list.h"
#include "platform/codepage.h"
#include "platform/data_folder.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include "tests/support/pdf_text.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

namespace tawlex::printer_list {
namespace {

const QString kSchool = QStringLiteral("مدرسة النور");
const QStringList kGrades{QStringLiteral("الأول الابتدائي"), QStringLiteral("الثاني الابتدائي")};

using test::pdf_text;

// The words of a printed page with their boxes (points from the top-left corner),
// in Unicode's compatibility form. pdftotext -bbox gives Qt's Arabic glyph by
// glyph: glyphs that touch on one line make a word, read from the right.
struct PdfWord {
    QString text;
    QRectF box;
};
struct PdfPage {
    QSizeF size;
    QVector<PdfWord> words;
};
PdfPage pdf_words(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", "-enc", "UTF-8", "-f", "1", "-l", "1", pdf, "-"});
    EXPECT_TRUE(p.waitForFinished(60000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    PdfPage page;
    const auto size =
        QRegularExpression(R"re(<page width="([0-9.]+)" height="([0-9.]+)")re").match(html);
    if (size.hasMatch())
        page.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    static const QRegularExpression glyph_re(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    QVector<PdfWord> glyphs;
    for (auto it = glyph_re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        glyphs.push_back({m.captured(5).normalized(QString::NormalizationForm_KC),
                          QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                 QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    std::sort(glyphs.begin(), glyphs.end(), [](const PdfWord& a, const PdfWord& b) {
        return std::pair(a.box.top(), a.box.left()) < std::pair(b.box.top(), b.box.left());
    });
    QVector<PdfWord> run;
    auto close_run = [&] {
        if (run.isEmpty()) return;
        PdfWord word{{}, run.front().box};
        for (auto g = run.rbegin(); g != run.rend(); ++g) {
            word.text += g->text;
            word.box |= g->box;
        }
        page.words << word;
        run.clear();
    };
    for (const PdfWord& glyph : glyphs) {
        if (!run.isEmpty() && (std::abs(glyph.box.top() - run.back().box.top()) > 0.01 ||
                               glyph.box.left() - run.back().box.right() > 0.5))
            close_run();
        run << glyph;
    }
    close_run();
    return page;
}

class PrinterListWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings::write("MHARAH", "A");
        m_tevos = *Database::open(data_folder::tevos_mdb());
        m_tevos2 = *Database::open(data_folder::tevos2_mdb());
        ASSERT_TRUE(
            m_tevos->exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\") VALUES (?)", {kSchool}).ok());
        set_list_font_family("DejaVu Sans");
        set_list_printer(&m_printer);
    }
    void TearDown() override {
        set_list_printer(nullptr);
        set_list_font_family(QString());
    }

    ListWindowContext context() {
        ListWindowContext c;
        c.current_school = [] { return QStringLiteral(" ") + kSchool + QStringLiteral(" "); };
        c.stage_grade_names = [](const QString& letter) {
            return letter == "A" ? kGrades : QStringList();
        };
        return c;
    }

    void add_info(const QString& sn, const QString& name, const QString& job,
                  const QString& mobile) {
        ASSERT_TRUE(m_tevos2
                        ->exec("INSERT INTO info (sn, \"الاسم\", \"مسمي الوظيفة\", \"رقم الجوال\") "
                               "VALUES (?, ?, ?, ?)",
                               {sn, name, job, mobile})
                        .ok());
    }
    void add_tech(const QString& sn, const QString& name, const QString& job,
                  const QString& speciality, const QString& school = kSchool) {
        ASSERT_TRUE(m_tevos2
                        ->exec("INSERT INTO tech (sn, name, \"العمل الحالي\", \"التخصص\", school) "
                               "VALUES (?, ?, ?, ?, ?)",
                               {sn, name, job, speciality, school})
                        .ok());
    }

    template <class T>
    T* child(QWidget* w, const QString& name) {
        T* found = w->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    void choose(PrinterListWindow& w, const QStringList& picks) {
        auto* catalogue = child<QListWidget>(&w, "List1");
        for (const QString& pick : picks) {
            const auto found = catalogue->findItems(pick, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << pick.toStdString();
            catalogue->setCurrentItem(found.first());
            w.Command1_Click();
        }
    }

    // The texts of the preview or print row that starts at `top`.
    static QStringList row_texts(const ListPage& page, int top) {
        QStringList out;
        for (const PlacedText& t : page.texts) {
            if (t.y >= top && t.y < top + 300) out << t.text;
        }
        return out;
    }

    test::TempDataFolder folder;
    std::shared_ptr<Database> m_tevos, m_tevos2;
    QTemporaryDir m_jobs;
    PdfListPrinter m_printer{m_jobs.path()};
};

TEST_F(PrinterListWindowTest, TeachersPreviewFallsBackToTech) {
    add_info("t1", "خالد", "معلم", "0551");
    add_tech("t1", "خالد", "x", "y");
    add_tech("t2", "بدر", "وكيل", "رياضيات", kSchool + "  ");  // no info row; an older row
    add_tech("t3", "عمر", "معلم", "علوم", "مدرسة اخرى");       // another school

    Mosmm1Window w(context());
    EXPECT_EQ(w.objectName(), "MOSMM1");
    EXPECT_EQ(w.windowTitle(), "مصمم التقارير المعلمين");
    EXPECT_EQ(child<QLineEdit>(&w, "Text1")->text(), "كشف بيانات المعلمين");
    EXPECT_EQ(child<QLineEdit>(&w, "Text3")->text(), "ملاحظات");
    EXPECT_EQ(w.page_width(), 16290);
    QStringList catalogue{"تسلسل"};
    catalogue << m_tevos2->table_columns("info")->mid(1) << "حقل اضافي";
    auto* list1 = child<QListWidget>(&w, "List1");
    ASSERT_EQ(list1->count(), catalogue.size());
    for (int i = 0; i < list1->count(); ++i) EXPECT_EQ(list1->item(i)->text(), catalogue[i]);
    EXPECT_EQ(list1->currentRow(), 0);
    EXPECT_EQ(w.roster(), QStringList({"بدر", "خالد"}));

    choose(w, {"تسلسل", "الاسم", "مسمي الوظيفة", "التخصص", "رقم الجوال"});
    EXPECT_EQ(child<QListWidget>(&w, "List2")->count(), 5);
    EXPECT_EQ(child<QProgressBar>(&w, "bbar")->value(), w.total_width());
    w.Image5_Click();
    // بدر: serial, tech's name, job and specialisation, no mobile.
    EXPECT_EQ(row_texts(w.last_preview(), 2500), QStringList({"1", "بدر", "وكيل", "رياضيات"}));
    EXPECT_EQ(row_texts(w.last_preview(), 2800), QStringList({"2", "خالد", "معلم", "0551"}));

    // A colour box redraws the band at once, in the picture too.
    w.co_Click(3);
    EXPECT_EQ(w.head_colour(), 0x00C0FFFFu);
    const QImage image = w.preview_image();
    EXPECT_EQ(QColor(image.pixel(15000 / 15, 2250 / 15)), QColor(255, 255, 192));
    EXPECT_EQ(child<QScrollBar>(&w, "HS")->value(), 0);
    // Back at rest: the picture's right edge just left of the vertical scroll bar.
    const QWidget* picture = child<QWidget>(&w, "pic32");
    EXPECT_EQ(picture->x() + picture->width(), child<QScrollBar>(&w, "VS")->x());
}

// What the window shows: the panels hide the lists under them, the preview's
// right edge is in sight beside the vertical scroll bar, and the horizontal
// scroll bar starts at the right.
TEST_F(PrinterListWindowTest, PanelsAndPreviewAsShown) {
    for (int i = 0; i < 3; ++i)
        add_info(QString::number(i), QStringLiteral("معلم %1").arg(i), "معلم", "055");
    Mosmm1Window w(context());
    w.show();
    choose(w, {"تسلسل", "الاسم", "مسمي الوظيفة"});
    auto* columns = child<QListWidget>(&w, "List2");

    // Each panel paints its own background over the list under it.
    for (const char* name : {"Frame5", "Frame3"}) {
        SCOPED_TRACE(name);
        auto* panel = child<QGroupBox>(&w, name);
        panel->show();
        panel->raise();
        const QRect over = panel->geometry() & columns->geometry();
        ASSERT_FALSE(over.isEmpty());
        // A place of the panel with no control of its own on it.
        QPoint spot;
        for (int y = over.bottom() - 2; y > over.top() && spot.isNull(); y -= 4) {
            for (int x = over.left() + 2; x < over.right(); x += 4) {
                const QPoint at = panel->mapFrom(&w, QPoint(x, y));
                if (panel->childAt(at) == nullptr && panel->contentsRect().contains(at)) {
                    spot = QPoint(x, y);
                    break;
                }
            }
        }
        ASSERT_FALSE(spot.isNull());
        // In the window it looks as it does on its own, with nothing under it.
        const QImage shown = w.grab().toImage();
        const QImage alone = panel->grab().toImage();
        EXPECT_EQ(QColor(shown.pixel(spot)), QColor(alone.pixel(panel->mapFrom(&w, spot))))
            << spot.x() << "," << spot.y();
        panel->hide();
    }

    w.Image5_Click();
    auto* frame = child<QWidget>(&w, "Frame4");
    auto* vs = child<QScrollBar>(&w, "VS");
    auto* hs = child<QScrollBar>(&w, "HS");
    // The table's right border: a dark line in the few pixels left of the scroll bar.
    const QImage preview = frame->grab().toImage();
    const int row_y = 2400 / 15;
    bool border = false;
    for (int x = vs->x() - 6; x < vs->x(); ++x)
        border = border || qGray(preview.pixel(x, row_y)) < 100;
    EXPECT_TRUE(border);

    // The arrow at the left end shows more of the list's left part: the picture moves right.
    const int rest = child<QWidget>(&w, "pic32")->x();
    QTest::mouseClick(hs, Qt::LeftButton, {}, QPoint(3, hs->height() / 2));
    EXPECT_GT(hs->value(), 0);
    EXPECT_GT(child<QWidget>(&w, "pic32")->x(), rest);
}

TEST_F(PrinterListWindowTest, TeachersPrintReplacesTheRoster) {
    add_info("t1", "خالد", "معلم", "0551");
    add_info("t9", "سعد", "معلم", "0559");  // a teacher of another school
    add_tech("t1", "خالد", "", "");
    Mosmm1Window w(context());
    choose(w, {"تسلسل", "الاسم"});
    w.Image2_Click();
    EXPECT_EQ(m_printer.files().size(), 1);
    EXPECT_EQ(w.roster(), QStringList({"خالد", "سعد"}));
    const QString text = pdf_text(m_printer.files().front());
    EXPECT_TRUE(text.contains("كشفبياناتالمعلمين")) << text.toStdString();
    EXPECT_TRUE(text.contains("سعد")) << text.toStdString();
}

TEST_F(PrinterListWindowTest, StudentsPreviewByNamePrintByNumber) {
    // 27 students: names in one order, numbers in the other.
    for (int i = 0; i < 27; ++i) {
        test::add_student(kSchool, QStringLiteral("طالب %1").arg(10 + i),
                          QStringLiteral("%1").arg(90 - i), kGrades[0], "1", 1000 + i);
    }
    // Another class, stored with blanks around the school's name by an older version.
    test::add_student(" " + kSchool, "غائب", "5", kGrades[0], "2", 2000);

    Mosmm2Window w(context());
    EXPECT_EQ(w.objectName(), "MOSMM2");
    auto* grade = child<QComboBox>(&w, "Combo1");
    auto* fasel = child<QComboBox>(&w, "Combo2");
    EXPECT_EQ(grade->currentText(), kGrades[0]);
    EXPECT_EQ(fasel->count(), 2);
    EXPECT_EQ(fasel->currentText(), "1");
    EXPECT_EQ(w.roster().size(), 27);

    choose(w, {"تسلسل", "اسم الطالب", "رقم الطالب"});
    // The working table is still empty: widths are the captions' lengths.
    EXPECT_EQ(w.design().width[2], 10);
    w.Image5_Click();
    EXPECT_EQ(row_texts(w.last_preview(), 2500), QStringList({"1", w.roster().front(), "90"}));

    w.Image2_Click();
    ASSERT_EQ(m_printer.files().size(), 2);
    const QString second = pdf_text(m_printer.files().at(1));
    EXPECT_TRUE(second.contains("27")) << second.toStdString();
    EXPECT_TRUE(second.contains("90")) << second.toStdString();  // the highest number last
    EXPECT_TRUE(second.contains("طلابالصف")) << second.toStdString();
    // The class roster stays; another class re-reads it.
    EXPECT_EQ(w.roster().size(), 27);
    fasel->setEditText("2");
    EXPECT_EQ(w.roster(), QStringList({"غائب"}));
}

TEST_F(PrinterListWindowTest, ExtraColumnsRemovalAndFullPage) {
    test::ScriptedDialogs dialogs;
    Mosmm1Window w(context());
    auto* frame5 = child<QGroupBox>(&w, "Frame5");
    EXPECT_TRUE(frame5->isHidden());
    choose(w, {"حقل اضافي"});
    EXPECT_FALSE(frame5->isHidden());
    EXPECT_TRUE(w.design().captions.isEmpty());
    child<QLineEdit>(&w, "Text4")->setText("ten");
    w.Command4_Click();
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_FALSE(frame5->isHidden());
    child<QLineEdit>(&w, "Text4")->setText("10");
    w.Command4_Click();
    EXPECT_TRUE(frame5->isHidden());
    EXPECT_EQ(w.design().captions, QStringList({"ملاحظات"}));
    EXPECT_EQ(w.design().width[0], 7);
    EXPECT_EQ(w.design().source[0], 50);
    EXPECT_EQ(w.total_width(), 8 * 130);

    // Nothing selected: removing does nothing.
    child<QListWidget>(&w, "List2")->clearSelection();
    w.Command2_Click();
    EXPECT_EQ(w.design().captions.size(), 1);

    // A column that does not fit is dropped with one message.
    choose(w, {"حقل اضافي"});
    child<QLineEdit>(&w, "Text3")->setText("كبير");
    child<QLineEdit>(&w, "Text4")->setText("400");
    dialogs.expect_message(Answer::Ok, "لايمكن اضافة حقول اكثر الصفحة مكتملة");
    w.Command4_Click();
    EXPECT_EQ(dialogs.messages().back().title, "رسالة الى المستخدم");
    EXPECT_EQ(w.design().captions, QStringList({"ملاحظات"}));
    EXPECT_EQ(child<QProgressBar>(&w, "bbar")->value(), 8 * 130);

    child<QListWidget>(&w, "List2")->setCurrentRow(0);
    w.List2_DblClick();
    EXPECT_TRUE(w.design().captions.isEmpty());
    EXPECT_EQ(w.design().width[0], 0);
}

TEST_F(PrinterListWindowTest, SaveAndOpenDesigns) {
    test::ScriptedDialogs dialogs;
    Mosmm1Window w(context());
    auto* title = child<QLineEdit>(&w, "Text1");
    choose(w, {"تسلسل", "الاسم"});

    title->setText("  كشف تجريبي  ");
    w.Image3_Click();
    const QString saved = data_folder::root() + "/كشف تجريبي.bat";
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(codepage::split_lines(codepage::read_text_file(saved)),
              QStringList({"كشف تجريبي", "تسلسل", " 5 ", "الاسم", " 5 "}));

    // An empty title writes nothing; a title that is no file name is refused.
    title->setText("   ");
    w.Image3_Click();
    title->setText("../كشف");
    dialogs.expect_message(Answer::Ok, "اسم الكشف لا يصلح اسماً لملف");
    w.Image3_Click();
    EXPECT_FALSE(QFile::exists(data_folder::root() + "/../كشف.bat"));

    // A design written elsewhere: an unknown caption becomes an extra column
    // with the file's width; columns that no longer fit go, one message each.
    ASSERT_TRUE(codepage::write_text_file(
        data_folder::root() + "/قديم.bat",
        {"قديم", "الاسم", " 3 ", "عمود قديم", " 12 ", "كبير", " 200 ", "اكبر", " 300 "}));
    w.Image4_Click();
    auto* frame3 = child<QGroupBox>(&w, "Frame3");
    auto* files = child<QListWidget>(&w, "File1");
    EXPECT_FALSE(frame3->isHidden());
    ASSERT_EQ(files->count(), 2);
    const int row = files->row(files->findItems("قديم.bat", Qt::MatchExactly).front());
    dialogs.expect_message(Answer::Ok, "لايمكن اضافة حقول اكثر الصفحة مكتملة");
    dialogs.expect_message(Answer::Ok, "لايمكن اضافة حقول اكثر الصفحة مكتملة");
    w.File1_Click(row);
    EXPECT_TRUE(frame3->isHidden());
    EXPECT_EQ(title->text(), "قديم");
    EXPECT_EQ(w.design().captions, QStringList({"الاسم", "عمود قديم"}));
    EXPECT_EQ(w.design().source[0], 2);
    EXPECT_EQ(w.design().width[0], 5);  // recomputed
    EXPECT_EQ(w.design().source[1], 50);
    EXPECT_EQ(w.design().width[1], 12);
    EXPECT_EQ(w.last_preview().col_x.size(), 3);  // the preview followed

    w.Image4_Click();
    w.Command3_Click();
    EXPECT_TRUE(frame3->isHidden());
}

TEST_F(PrinterListWindowTest, PrinterOffsetMustBeANumber) {
    test::ScriptedDialogs dialogs;
    Mosmm1Window w(context());
    child<QLineEdit>(&w, "Text2")->setText("12a");
    dialogs.expect_message(Answer::Ok, "اعداد الطابعة");
    w.Image2_Click();
    EXPECT_TRUE(m_printer.files().isEmpty());
}

TEST_F(PrinterListWindowTest, OpenersKeepOneWindowEach) {
    QWidget main_window;
    QLineEdit school(kSchool, &main_window);
    Form1Parts parts;
    parts.Form1 = &main_window;
    parts.Text1 = &school;
    PrinterListWindow* first = open_mosmm1(parts);
    EXPECT_EQ(open_mosmm1(parts), first);
    EXPECT_EQ(first->objectName(), "MOSMM1");
    PrinterListWindow* students = open_mosmm2(parts);
    EXPECT_EQ(students->objectName(), "MOSMM2");
    EXPECT_EQ(open_mosmm2_window(), students);
    first->Image1_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(open_mosmm1_window(), nullptr);
    EXPECT_NE(open_mosmm1(parts), nullptr);
}

// Eight columns that bring the gauge near its limit, for a school whose name has
// 101 characters: every column title prints whole inside the paper, and the
// school's name keeps clear of the list's title and the class line.
TEST_F(PrinterListWindowTest, FullGaugePrintsEveryColumnInsideThePaper) {
    const QString school =
        "مدرسة الإمام عبدالرحمن بن فيصل الابتدائية لتحفيظ القرآن الكريم "
        "بحي الملك فهد بمحافظة الأحساء بالشرقية";
    ASSERT_EQ(school.size(), 101);
    ASSERT_TRUE(m_tevos->exec("UPDATE \"تنسيق\" SET \"اسم المدرسة\" = ?", {school}).ok());
    const QStringList names{"عبدالرحمن بن محمد بن عبدالله بن سليمان الشمري", "سعد بن خالد",
                            "فهد بن ناصر العتيبي"};
    for (int i = 0; i < names.size(); ++i)
        test::add_student(kSchool, names[i], QStringLiteral("110000001%1").arg(i), kGrades[0], "1",
                          i + 1);
    ASSERT_TRUE(m_tevos
                    ->exec("UPDATE student SET english_name = ?, qesm = ?",
                           {"Abdulrahman Mohammed Abdullah Alshammari", "عام"})
                    .ok());
    const QStringList titles{"تسلسل",          "اسم الطالب", "الاسم الانجليزي", "رقم الطالب",
                             "النظام الدراسي", "الصف",       "القسم",           "الفصل"};

    Mosmm2Window w(context());
    w.Image5_Click();  // the working table the widths follow
    choose(w, titles);
    ASSERT_EQ(w.design().captions, titles);
    EXPECT_GT(w.total_width(), 17000);

    w.Image2_Click();
    ASSERT_EQ(m_printer.files().size(), 1);
    const PdfPage page = pdf_words(m_printer.files().front());
    ASSERT_FALSE(page.size.isEmpty());
    const QRectF paper(QPointF(0, 0), page.size);

    // The band: the row of words level with the first column's title.
    const auto first = std::find_if(page.words.begin(), page.words.end(),
                                    [](const PdfWord& word) { return word.text == "تسلسل"; });
    ASSERT_NE(first, page.words.end());
    QStringList band, expected;
    for (const PdfWord& word : page.words) {
        if (std::abs(word.box.center().y() - first->box.center().y()) > first->box.height() / 2)
            continue;
        band << word.text;
        EXPECT_TRUE(paper.contains(word.box))
            << word.text.toStdString() << " at " << word.box.left() << ".." << word.box.right();
    }
    for (const QString& title : titles) expected << title.split(' ');
    band.sort();
    expected.sort();
    EXPECT_EQ(band, expected);

    // The header: the school's words, whole, none on the title or the class line.
    QStringList school_words;
    QVector<QRectF> school_boxes, others;
    const QStringList name_words = school.split(' ');
    for (const PdfWord& word : page.words) {
        if (word.box.top() >= first->box.top()) continue;
        if (name_words.contains(word.text)) {
            school_words << word.text;
            school_boxes << word.box;
        } else if (QStringList{"كشف", "بيانات", "الطلاب", "طلاب", "الصف", "الأول"}.contains(
                       word.text) ||
                   word.text.contains('/')) {
            others << word.box;
        }
    }
    QStringList whole_name = name_words;
    whole_name.sort();
    school_words.sort();
    EXPECT_EQ(school_words, whole_name);
    EXPECT_GE(others.size(), 6);
    for (const QRectF& mine : school_boxes) {
        EXPECT_TRUE(paper.contains(mine));
        for (const QRectF& other : others)
            EXPECT_FALSE(mine.intersects(other)) << mine.left() << "," << mine.top();
    }
}

// A printed page as ink: rendered by poppler at kInkScale pixels a point, grey.
constexpr int kInkScale = 6;
QImage pdf_ink(const QString& pdf) {
    QTemporaryDir dir;
    QProcess p;
    p.start("pdftoppm", {"-r", QString::number(72 * kInkScale), "-gray", "-f", "1", "-l", "1",
                         "-singlefile", pdf, dir.filePath("page")});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QImage(dir.filePath("page.pgm")).convertToFormat(QImage::Format_Grayscale8);
}

bool dark(const QImage& ink, int x, int y) { return qGray(ink.pixel(x, y)) < 128; }

// The page's ruled lines, each as the first and last pixel row (or column) it covers.
struct Ruling {
    QVector<QPair<int, int>> across;  // horizontal lines, top to bottom
    QVector<QPair<int, int>> down;    // vertical lines over the table, left to right
    QVector<QPair<int, int>> head;    // vertical lines over the header block
};

QVector<QPair<int, int>> runs_of(const QVector<int>& places) {
    QVector<QPair<int, int>> runs;
    for (int v : places) {
        if (!runs.isEmpty() && v == runs.back().second + 1)
            runs.back().second = v;
        else
            runs.push_back({v, v});
    }
    return runs;
}

// Columns of pixels dark all the way from one row to another: vertical lines.
QVector<QPair<int, int>> vertical_lines(const QImage& ink, int from, int to) {
    QVector<int> xs;
    for (int x = 0; x < ink.width(); ++x) {
        int count = 0;
        for (int y = from; y <= to; ++y) count += qGray(ink.pixel(x, y)) < 160 ? 1 : 0;
        if (count >= (to - from + 1) * 95 / 100) xs << x;
    }
    return runs_of(xs);
}

Ruling ruling(const QImage& ink) {
    Ruling r;
    QVector<int> ys;
    for (int y = 0; y < ink.height(); ++y) {
        int count = 0;
        for (int x = 0; x < ink.width(); ++x) count += dark(ink, x, y) ? 1 : 0;
        if (count > ink.width() / 2) ys << y;
    }
    r.across = runs_of(ys);
    if (r.across.size() < 4) return r;
    r.head = vertical_lines(ink, r.across[0].second + 2, r.across[1].first - 2);
    r.down = vertical_lines(ink, r.across[2].second + 2, r.across.back().first - 2);
    return r;
}

// The sheet of one class, printed after the Word list of another left the working
// table full of that one: it lists the class it is headed with, in columns measured
// on its own rows; every value lies between its column's lines and its row's
// rules; the header's parts, a 70-letter title among them, keep apart and inside
// their frame. In the program's font and in one whose text reads back whole.
TEST_F(PrinterListWindowTest, PrintedSheetListsItsClassWithinItsLines) {
    const QString school = "مدرسة الإمام عبدالرحمن بن فيصل الابتدائية لتحفيظ القرآن الكريم";
    ASSERT_TRUE(m_tevos->exec("UPDATE \"تنسيق\" SET \"اسم المدرسة\" = ?", {school}).ok());
    const QString title = "كشف بيانات طلاب الصف الأول الابتدائي - الفصل الأول للعام الدراسي 1447ه";
    ASSERT_EQ(title.size(), 70);
    struct Student {
        QString name, english, number, grade, fasel;
    };
    const QString third = "الثالث الابتدائي";
    const QVector<Student> students{
        {"عبدالرحمن بن محمد بن عبدالله الشمري", "Abdulrahman M. Alshammari", "1100000001",
         kGrades[0], "1"},
        {"سعد بن خالد بن فهد العتيبي", "Saad Khalid Alotaibi", "1100000002", kGrades[0], "1"},
        {"إبراهيم بن يوسف بن علي الغامدي", "Ibrahim Yousef Alghamdi", "1100000003", kGrades[0],
         "1"},
        {"أحمد بن عبدالعزيز بن صالح الدوسري", "Ahmed Abdulaziz Aldosari", "1100000004", kGrades[0],
         "1"},
        {"فهد بن ناصر الحربي", "Fahd Nasser Alharbi", "1200000001", kGrades[0], "2"},
        {"خالد بن سعد العنزي", "Khalid Saad Alanazi", "1200000002", kGrades[0], "2"},
        {"بدر", "Badr", "1300000001", third, "2"},
        {"زياد", "Ziyad", "1300000002", third, "2"},
    };
    for (int i = 0; i < students.size(); ++i) {
        const Student& s = students[i];
        test::add_student(kSchool, s.name, s.number, s.grade, s.fasel, 1001 + i);
        ASSERT_TRUE(m_tevos
                        ->exec("UPDATE student SET english_name = ?, qesm = ?, enrol_status = ? "
                               "WHERE number = ?",
                               {s.english, "عام", "منتظم", s.number})
                        .ok());
        ASSERT_TRUE(m_tevos
                        ->exec("INSERT INTO phone (number, gwal, sd, sm, sy, ginseah) VALUES "
                               "(?, ?, ?, ?, ?, ?)",
                               {s.number, QStringLiteral("05512345%1").arg(i, 2, 10, QChar('0')),
                                "12", "3", "1435", "السعودية"})
                        .ok());
    }
    const auto numbers_of = [&](const QString& grade, const QString& fasel) {
        QStringList out;
        for (const Student& s : students)
            if (s.grade == grade && s.fasel == fasel) out << s.number;
        return out;
    };
    const QStringList columns{
        "تسلسل", "اسم الطالب", "الاسم الانجليزي", "رقم الطالب",       "النظام الدراسي",
        "الصف",  "القسم",      "الفصل",           "رقم جوال ولي امر", "تاريخ الميلاد"};
    // The class line of the sheet's text (the class number may read either side of
    // its slash).
    const auto headed = [](const QString& text, const QString& fasel) {
        QString grade = kGrades[0];
        grade.remove(' ');
        const QString line = "طلابالصف" + grade;
        return text.contains(line + "/" + fasel) || text.contains(line + fasel + "/");
    };
    // The printed student numbers, each a word of its own.
    const auto numbers_on = [&](const PdfPage& page) {
        QStringList out;
        for (const PdfWord& word : page.words)
            if (word.text.size() == 10 && word.text.startsWith('1') && word.text.toLongLong() > 0)
                out << word.text;
        out.sort();
        return out;
    };

    for (const char* family : {"DejaVu Sans", "Amiri"}) {
        SCOPED_TRACE(family);
        set_list_font_family(family);
        // The Word list of another class fills the working table with it.
        ASSERT_TRUE(open_list_rows(ListKind::Students, ClassQuery{kSchool, third, "2", true}).ok());

        test::ScriptedDialogs dialogs;  // the columns fit: no message
        Mosmm2Window w(context());
        child<QLineEdit>(&w, "Text1")->setText(title);
        choose(w, columns);
        ASSERT_EQ(w.design().captions, columns);
        // Measured on the class shown: the longest name and English name (x 1.5).
        EXPECT_EQ(w.design().width[1], students[0].name.size());
        EXPECT_EQ(w.design().width[2], std::lround(students[0].english.size() * 1.5));
        EXPECT_EQ(w.design().width[5], kGrades[0].size());

        const int printed = int(m_printer.files().size());
        w.Image2_Click();
        ASSERT_EQ(m_printer.files().size(), printed + 1);
        const QString pdf = m_printer.files().back();
        const PdfPage page = pdf_words(pdf);
        EXPECT_EQ(numbers_on(page), numbers_of(kGrades[0], "1"));

        const QImage ink = pdf_ink(pdf);
        ASSERT_FALSE(ink.isNull());
        const Ruling lines = ruling(ink);
        // The header's frame, the band's two lines, one rule above each row and
        // the table's foot; the header's two sides, the table's and a line
        // between each two columns.
        EXPECT_EQ(lines.across.size(), 2 + 1 + 4 + 1);
        EXPECT_EQ(lines.head.size(), 2);
        EXPECT_EQ(lines.down.size(), columns.size() + 1);
        ASSERT_GE(lines.across.size(), 4);
        ASSERT_GE(lines.head.size(), 2);
        ASSERT_GE(lines.down.size(), 2);
        const auto px = [](double points) { return points * kInkScale; };

        // Each value and column title between its column's lines, a point clear of both.
        const double table_top = lines.across[2].first;
        for (const PdfWord& word : page.words) {
            if (px(word.box.center().y()) < table_top) continue;
            const double left = px(word.box.left()), right = px(word.box.right());
            const auto after = std::find_if(lines.down.begin(), lines.down.end(),
                                            [&](const auto& l) { return l.first > left; });
            const bool between = after != lines.down.begin() && after != lines.down.end() &&
                                 left > (after - 1)->second + px(1) && right < after->first - px(1);
            EXPECT_TRUE(between) << word.text.toStdString() << " at " << word.box.left() << ".."
                                 << word.box.right();
        }
        // No letter touches a row's rule: beside every rule, away from the
        // column lines, the pixel rows just above and below it are blank.
        for (int i = 3; i < lines.across.size(); ++i) {
            const auto [first, last] = lines.across[i];
            int touching = 0;
            for (int x = lines.down.front().second + 4; x < lines.down.back().first - 4; ++x) {
                const bool near_line =
                    std::any_of(lines.down.begin(), lines.down.end(),
                                [&](auto l) { return x >= l.first - 4 && x <= l.second + 4; });
                if (!near_line && (dark(ink, x, first - 1) || dark(ink, x, last + 1))) ++touching;
            }
            EXPECT_EQ(touching, 0) << "rule " << i;
        }

        // The header: every text inside the frame, and the texts of one line
        // (one size on one base line) clear of every other line's.
        const double head_top = lines.across[0].second, head_bottom = lines.across[1].first;
        const double head_left = lines.head.front().second, head_right = lines.head.back().first;
        QMap<QPair<int, int>, QVector<PdfWord>> head_lines;
        for (const PdfWord& word : page.words) {
            const QRectF b(px(word.box.left()), px(word.box.top()), px(word.box.width()),
                           px(word.box.height()));
            if (b.center().y() > head_bottom) continue;
            EXPECT_TRUE(b.top() > head_top && b.bottom() < head_bottom && b.left() > head_left &&
                        b.right() < head_right)
                << word.text.toStdString() << " outside the header's frame";
            head_lines[{qRound(word.box.top() * 10), qRound(word.box.bottom() * 10)}] << word;
        }
        EXPECT_GE(head_lines.size(), 5);
        for (auto a = head_lines.begin(); a != head_lines.end(); ++a) {
            for (auto b = std::next(a); b != head_lines.end(); ++b) {
                for (const PdfWord& x : *a)
                    for (const PdfWord& y : *b)
                        EXPECT_FALSE(x.box.adjusted(0.05, 0.05, -0.05, -0.05).intersects(y.box))
                            << x.text.toStdString() << " on " << y.text.toStdString();
            }
        }
        if (QString(family) == "DejaVu Sans") {
            // Whole: the school's words, the title's and the class line.
            const QString text = pdf_text(pdf);
            EXPECT_TRUE(headed(text, "1"));
            for (const QString& whole : {school, title}) {
                QString bare = whole;
                bare.remove(' ');
                EXPECT_TRUE(text.contains(bare)) << bare.toStdString();
            }
        }
    }

    // Another class chosen in the window, printed at once: that class under its heading.
    Mosmm2Window w(context());
    test::ScriptedDialogs dialogs;
    set_list_font_family("DejaVu Sans");
    choose(w, {"تسلسل", "رقم الطالب"});
    child<QComboBox>(&w, "Combo2")->setEditText("2");
    w.Image2_Click();
    EXPECT_EQ(numbers_on(pdf_words(m_printer.files().back())), numbers_of(kGrades[0], "2"));
    EXPECT_TRUE(headed(pdf_text(m_printer.files().back()), "2"));
}

}  // namespace
}  // namespace tawlex::printer_list

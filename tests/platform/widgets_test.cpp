#include "platform/data_control.h"
#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace tawlex;

namespace {
void set_header(const QString& school, const QString& principal) {
    auto db = Database::open(data_folder::tevos_mdb());
    ASSERT_TRUE((*db)->exec("DELETE FROM \"تنسيق\"").ok());
    ASSERT_TRUE((*db)->exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\", \"المدير\") VALUES (?, ?)",
                            {school, principal}).ok());
}
QString stored_school() {
    auto db = Database::open(data_folder::tevos_mdb());
    auto set = RecordSet::open(*db, "تنسيق");
    return set->empty() ? QString("<none>") : set->text(0);
}
}  // namespace

TEST(BoundBoxes, ShowOnRefreshSaveChangedOnMove) {
    test::ensure_app();
    test::TempDataFolder folder;
    set_header("مدرسة أ", "مدير أ");
    QWidget window;
    auto* school = new QLineEdit(&window);
    auto* principal = new QLineEdit(&window);
    DataControl data;
    data.set_source(data_folder::tevos_mdb(), "تنسيق");
    data.bind(school, "اسم المدرسة");
    data.bind(principal, "المدير");

    ASSERT_TRUE(data.refresh().ok());
    EXPECT_EQ(school->text(), "مدرسة أ");
    EXPECT_EQ(principal->text(), "مدير أ");

    // Typing then re-opening drops the typing.
    school->setText("typed");
    ASSERT_TRUE(data.refresh().ok());
    EXPECT_EQ(school->text(), "مدرسة أ");
    EXPECT_EQ(stored_school(), "مدرسة أ");

    // A box set by the program is saved when the set moves; an unchanged box
    // leaves its column alone even if the row changed underneath.
    school->setText("مدرسة ب");
    {
        auto db = Database::open(data_folder::tevos_mdb());
        ASSERT_TRUE((*db)->exec("UPDATE \"تنسيق\" SET \"المدير\" = 'other'").ok());
    }
    ASSERT_TRUE(data.move_first().ok());
    EXPECT_EQ(stored_school(), "مدرسة ب");
    ASSERT_TRUE(data.refresh().ok());
    EXPECT_EQ(principal->text(), "other");

    // An empty table shows empty boxes and moving saves nothing.
    {
        auto db = Database::open(data_folder::tevos_mdb());
        ASSERT_TRUE((*db)->exec("DELETE FROM \"تنسيق\"").ok());
    }
    ASSERT_TRUE(data.refresh().ok());
    EXPECT_EQ(school->text(), "");
    school->setText("x");
    EXPECT_TRUE(data.move_first().ok());
    EXPECT_EQ(stored_school(), "<none>");

    // A missing database is a message value.
    data.set_source(folder.path("missing.mdb"), "تنسيق");
    EXPECT_FALSE(data.refresh().ok());
}

TEST(Twips, PlacesFromTheLeadingEdge) {
    test::ensure_app();
    QWidget ltr, rtl;
    ltr.setLayoutDirection(Qt::LeftToRight);
    rtl.setLayoutDirection(Qt::RightToLeft);
    twips::set_client_size(&ltr, 9570, 9195);
    twips::set_client_size(&rtl, 9570, 9195);
    auto* a = new QWidget(&ltr);
    auto* b = new QWidget(&rtl);
    twips::place(a, 120, 1080, 1770, 1515);
    twips::place(b, 120, 1080, 1770, 1515);
    EXPECT_EQ(a->geometry(), QRect(8, 72, 118, 101));
    EXPECT_EQ(b->geometry(), QRect(638 - 8 - 118, 72, 118, 101));
    EXPECT_EQ(twips::geometry(b), QRect(120, 1080, 1770, 1515));
}

// A caption changed while its window is shown is fitted again from what the
// program gave its control: a long one makes the font smaller (or wraps it), a
// short one gets the font and place back, and a new place is the control's own.
TEST(FittedCaptions, FollowTheCaptionAndThePlaceTheProgramGives) {
    test::ensure_app();
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    twips::set_client_size(&window, 6000, 3000);
    auto* label = new QLabel(QStringLiteral("الصف"), &window);
    twips::place(label, 120, 120, 1500, 315);
    window.show();
    QCoreApplication::processEvents();
    const QFont design = label->font();
    const QRect place = label->geometry();

    const QString long_caption = QStringLiteral("عدد الطلاب فى الورقة الواحدة للصف والفصل");
    label->setText(long_caption);
    QCoreApplication::processEvents();
    EXPECT_TRUE(label->font().pointSizeF() < design.pointSizeF() || label->wordWrap() ||
                label->width() > place.width());
    const QRect need =
        QFontMetrics(label->font())
            .boundingRect(label->contentsRect(), label->wordWrap() ? int(Qt::TextWordWrap) : 0,
                          long_caption);
    EXPECT_LE(need.width(), label->width());
    EXPECT_LE(need.height(), label->height());

    label->setText(QStringLiteral("الفصل"));
    QCoreApplication::processEvents();
    EXPECT_EQ(label->font(), design);
    EXPECT_EQ(label->geometry(), place);
    EXPECT_FALSE(label->wordWrap());

    twips::place(label, 1800, 1200, 3000, 315);
    const QRect moved = label->geometry();
    label->setText(long_caption);
    QCoreApplication::processEvents();
    EXPECT_TRUE(label->geometry().contains(moved));
    label->setText(QStringLiteral("الفصل"));
    QCoreApplication::processEvents();
    EXPECT_EQ(label->geometry(), moved);
}

// A window the window manager would show past the screen's edge comes back onto it.
TEST(FittedCaptions, AWindowShownPastTheScreenComesBackOntoIt) {
    test::ensure_app();
    QWidget window;
    twips::set_client_size(&window, 6000, 3000);
    const QRect area = window.screen()->availableGeometry();
    window.move(area.right() - 100, area.bottom() - 50);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y();
}

// A window of its own parented to a fitted window (a message box, a dialog, a child
// made a window after it was added) lays out its own contents: the fitting of the
// window's controls gives its labels no least width. A label the window itself lays
// out still gets the room its caption needs.
TEST(FittedCaptions, LeaveTheWindowsParentedToAFittedWindowAlone) {
    test::ensure_app();
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    twips::set_client_size(&window, 6000, 3000);
    auto* own = new QWidget(&window);
    auto* own_label = new QLabel(own);
    (new QVBoxLayout(own))->addWidget(own_label);
    window.show();
    QCoreApplication::processEvents();

    QString paragraph;
    for (int i = 0; i < 40; ++i) paragraph += QStringLiteral("سوف يتم ازالة ارقام هواتف الطلاب ");
    QMessageBox box(&window);
    box.setText(paragraph);
    QWidget later(&window);
    later.setWindowFlags(Qt::Window);
    auto* later_label = new QLabel(QStringLiteral("عدد الطلاب"), &later);
    (new QVBoxLayout(&later))->addWidget(later_label);
    // One already on the screen inside the window when it is made a window of its own.
    auto* shown = new QWidget(&window);
    auto* shown_label = new QLabel(shown);
    (new QVBoxLayout(shown))->addWidget(shown_label);
    shown->show();
    QCoreApplication::processEvents();
    shown->setWindowFlags(Qt::Window);
    shown_label->setText(QStringLiteral("عدد الطلاب فى الورقة الواحدة"));
    for (QWidget* w : {static_cast<QWidget*>(&box), &later, shown}) {
        w->show();
        QCoreApplication::processEvents();
    }
    const auto* box_label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(box_label, nullptr);
    for (const QLabel* label :
         std::initializer_list<const QLabel*>{box_label, later_label, shown_label}) {
        EXPECT_EQ(label->minimumWidth(), 0) << label->window()->metaObject()->className();
        EXPECT_LE(label->width(), window.screen()->availableGeometry().width());
    }

    own_label->setText(QStringLiteral("عدد الطلاب فى الورقة الواحدة"));
    QCoreApplication::processEvents();
    EXPECT_GE(own_label->minimumWidth(),
              QFontMetrics(own_label->font()).horizontalAdvance(own_label->text()));
}

// A list in a message (files, names) shows its first items and counts the rest.
TEST(MessageLists, ShowTheFirstItemsAndCountTheRest) {
    struct Case {
        int items;
        const char* expected;
    };
    const Case cases[] = {
        {0, ""},
        {2, "1\n2"},
        {5, "1\n2\n3\n4\n5"},
        {6, "1\n2\n3\n4\n5\nو 1 غيرهم"},
        {120, "1\n2\n3\n4\n5\nو 115 غيرهم"},
    };
    for (const Case& c : cases) {
        QStringList items;
        for (int i = 1; i <= c.items; ++i) items << QString::number(i);
        EXPECT_EQ(listed_lines(items, QStringLiteral("و %1 غيرهم")), QString::fromUtf8(c.expected))
            << c.items;
    }
}

// An option whose caption, at the font it was given, would end a few pixels before the
// next option's circle gets a smaller font: its caption then ends clearly before that
// circle, twice as far as the circle lies from its own caption. So does a check box.
TEST(FittedCaptions, AnOptionsCaptionEndsClearOfTheNextCircle) {
    test::ensure_app();
    struct Case {
        Qt::LayoutDirection direction;
        bool radio;
    };
    for (const Case c : {Case{Qt::RightToLeft, true}, Case{Qt::LeftToRight, false}}) {
        SCOPED_TRACE(c.direction == Qt::RightToLeft ? "right to left" : "left to right");
        QWidget window;
        window.setLayoutDirection(c.direction);
        twips::set_client_size(&window, 6000, 1000);
        auto make = [&](const QString& text) -> QAbstractButton* {
            if (c.radio) return new QRadioButton(text, &window);
            return new QCheckBox(text, &window);
        };
        QAbstractButton* first =
            make(QStringLiteral("كل المدرسة ( يطبع جميع الصفوف كل فصل  فى ورقة)"));
        QAbstractButton* next = make(QStringLiteral("صف معين"));
        const auto contents = [&] {
            QStyleOptionButton opt;
            opt.initFrom(first);
            opt.text = first->text();
            return first->style()->subElementRect(
                c.radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt,
                first);
        };
        // Wide enough for the caption at its font, and 4 + 2 pixels before the next circle.
        first->resize(100, 19);
        const int width =
            100 - contents().width() + first->fontMetrics().horizontalAdvance(first->text()) + 4;
        const bool rtl = c.direction == Qt::RightToLeft;
        first->setGeometry(rtl ? 400 - 8 - width : 8, 20, width, 19);
        next->setGeometry(rtl ? first->x() - 2 - 80 : first->geometry().right() + 3, 20, 80, 19);
        window.show();
        QCoreApplication::processEvents();

        const QRect room = contents();
        const int advance = first->fontMetrics().horizontalAdvance(first->text());
        EXPECT_LE(advance, room.width());
        QStyleOptionButton opt;
        opt.initFrom(next);
        const QRect circle = next->style()
                                 ->subElementRect(c.radio ? QStyle::SE_RadioButtonIndicator
                                                          : QStyle::SE_CheckBoxIndicator,
                                                  &opt, next)
                                 .translated(next->pos());
        // The caption is drawn from the leading edge of its room.
        const int gap = rtl ? first->x() + room.right() + 1 - advance - circle.right() - 1
                            : circle.left() - (first->x() + room.left() + advance);
        const int own = next->style()->pixelMetric(c.radio ? QStyle::PM_RadioButtonLabelSpacing
                                                           : QStyle::PM_CheckBoxLabelSpacing);
        EXPECT_GE(gap, 2 * own) << "font " << first->font().pointSizeF();
    }
}

// A long path in a message may break after its separators, so the box can wrap it;
// the message copied from the box still holds the path as it was, to paste and use.
TEST(MessageBoxes, ALongPathWrapsInTheBoxAndCopiesWhole) {
    test::ensure_app();
    const QString path =
        QStringLiteral("/home/user/Documents/Tawlex/reports/first_grade/class_lists/2026/list.rpt");
    const QString text = QStringLiteral("تعذر فتح ملف التقرير ") + isolate_path(path);
    QString shown, copied;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        auto* label = box ? box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")) : nullptr;
        if (!label) return;
        shown = label->text();
        QGuiApplication::clipboard()->clear();
        label->setSelection(0, int(shown.size()));
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text();
        box->accept();
    });
    msgbox(text);
    // The box's text may break between the path's folders, and only there.
    EXPECT_TRUE(shown.contains(QStringLiteral("Documents/") + QChar(0x200B) + "Tawlex"));
    EXPECT_EQ(QString(shown).remove(QChar(0x200B)), text);
    EXPECT_EQ(copied, text);
}

TEST(ScriptedDialogs, AnswersInOrderAndFailsOnTheUnexpected) {
    test::ScriptedDialogs dialogs;
    dialogs.expect_input(QString("6938"), "الرقم السري");
    dialogs.expect_message(Answer::Cancel, "غير صحيح");
    EXPECT_EQ(input_box("الرقم السري لقائمة الاعدادت", "الرقم الافتراضي", "", true),
              QString("6938"));
    EXPECT_EQ(msgbox("ان الرقم الذي ادخلته غير صحيح", Buttons::OkCancel, Icon::Critical, "الرقم خطا"),
              Answer::Cancel);
    EXPECT_TRUE(dialogs.inputs().front().masked);
    EXPECT_EQ(dialogs.messages().front().icon, Icon::Critical);
    EXPECT_NONFATAL_FAILURE(msgbox("not expected"), "unexpected message box");
    beep();
    EXPECT_EQ(dialogs.beeps(), 1);
}

// A message box the caller gave no title is titled in Arabic by its icon, never
// with the program's file name; so are input boxes and file dialogs (the seam
// fails any dialog without an Arabic title).
TEST(ScriptedDialogs, UntitledDialogsGetAnArabicTitle) {
    test::ScriptedDialogs dialogs;
    const Icon icons[] = {Icon::None, Icon::Critical, Icon::Question, Icon::Exclamation,
                          Icon::Information};
    for (Icon icon : icons) {
        dialogs.expect_message(Answer::Ok);
        msgbox("نص", Buttons::Ok, icon);
    }
    dialogs.expect_input(QString());
    input_box("نص", QString());
    dialogs.expect_file(QString());
    dialogs.expect_file(QString());
    open_file_dialog(QString(), "/tmp", "*.sty");
    save_file_dialog(QString(), "/tmp", "*.sty");
    for (const auto& m : dialogs.messages()) EXPECT_FALSE(test::unisolated_run(m.title));
    EXPECT_EQ(dialogs.messages()[1].title, "تحذير");
    EXPECT_EQ(dialogs.messages()[3].title, "تنبيه");
    EXPECT_EQ(dialogs.messages()[2].title, "تأكيد");
    EXPECT_FALSE(dialogs.inputs()[0].title.isEmpty());
    // A title the caller gave stays.
    dialogs.expect_message(Answer::Ok);
    msgbox("نص", Buttons::Ok, Icon::Critical, "الرقم خطا");
    EXPECT_EQ(dialogs.messages().back().title, "الرقم خطا");
    // The seam fails a message whose title is not Arabic.
    dialogs.expect_message(Answer::Ok);
    EXPECT_NONFATAL_FAILURE(msgbox("نص", Buttons::Ok, Icon::None, "tawlex"), "Arabic title");
}

// What the seam flags in the text of every dialog: a path, or a run of Latin
// words and numbers, in an Arabic line and outside a direction isolate.
TEST(ScriptedDialogs, FindsPathsAndLatinRunsOutsideIsolates) {
    const QString path = "/tmp/data folder/tevos.mdb";
    struct Case {
        QString text;
        std::optional<QString> run;
    };
    const Case cases[] = {
        {"تعذر فتح " + path, "/tmp/data"},
        {"سوف يتم حذف التقرير C:\\cr\\one\\a.rpt هل انت متأكد", "C:\\cr\\one\\a.rpt"},
        {"تعذر حذف التقرير\n" + path, "/tmp/data"},  // alone on its line too
        {"تعذر فتح " + isolate(path), std::nullopt},
        {"تعذر حذف التقرير\n" + isolate(path) + "\nلم يتغير شيء", std::nullopt},
        {"برنامج 2014 Tawlex الاصدار", "2014 Tawlex"},  // comes out swapped
        {"برنامج " + isolate("2014 Tawlex") + " الاصدار", std::nullopt},
        {"برنامج Tawlex 2014 الاصدار", std::nullopt},  // comes out as written
        {"الاقامات في Tawlex.", std::nullopt},         // one word keeps its place
        {"تعذر فتح الملف (code 14) الان", std::nullopt},
        {"عدد الطلاب فى المجموعة   12", std::nullopt},
        {"الجامعة/الكلية", std::nullopt},                                // no Latin: no path
        {"تعذر فتح الملف\nunable to open database file", std::nullopt},  // detail line
        {"unable to open /tmp/a.mdb", "/tmp/a.mdb"},  // a detail line runs right to left too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::unisolated_run(c.text), c.run) << c.text.toStdString();
    }
    test::ScriptedDialogs dialogs;
    dialogs.expect_message(Answer::Ok);
    EXPECT_NONFATAL_FAILURE(msgbox("تعذر فتح " + path), "outside a direction isolate");
}

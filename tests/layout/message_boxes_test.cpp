// Every message and input box of Tawlex, Purgel, Labelor and the report designer, shown
// as the program shows it: through the real dialog seam, over the program's own window
// (shown, active, its captions fitted), on a 1024 x 768 screen. The box lies on the
// screen with every button, and its text fits its label: wrapped within the label's
// width and height, or on lines no wider than the label, the blanks it carries included.
//
// The texts are those the test suite makes the programs show, the longest of each kind
// (messages.jsonl beside this file; tools/collect-messages.py gathers it again).
#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/dialogs.h"
#include "platform/mixer/fake_mixer.h"
#include "platform/mixer/mixer.h"
#include "platform/settings.h"
#include "shell/form1.h"
#include "shell/installation.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"
#include "utilities/labelor/labelor_form.h"
#include "utilities/purgel/purgel_form.h"
#include "utilities/report_designer/designer_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace tawlex;

namespace {

// The window manager's title bar and borders around a box.
constexpr int kTitleBar = 30;
constexpr int kBorder = 2;

struct Box {
    QString program;  // tawlex, purgel, labelor or designer
    bool input = false;
    QString title;
    QString text;  // the message, or the input box's prompt
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    bool masked = false;
};

std::vector<Box> catalogue() {
    QFile file(QStringLiteral(TAWLEX_MESSAGE_CATALOGUE));
    if (!file.open(QIODevice::ReadOnly)) return {};
    std::vector<Box> out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        Box b;
        b.program = o.value("program").toString();
        b.input = o.value("kind").toString() == QLatin1String("input");
        b.title = o.value("title").toString();
        b.text = o.value("text").toString();
        b.buttons = test::buttons_named(o.value("buttons").toString());
        b.icon = test::icon_named(o.value("icon").toString());
        b.masked = o.value("masked").toBool();
        out.push_back(b);
    }
    return out;
}

// Boxes no test of the suite shows yet, as their callers build them, with long values.
std::vector<Box> boxes_the_suite_does_not_show() {
    const QString rpt = data_folder::path(QStringLiteral("REPORT/كشف اسماء الطلاب للفصل.rpt"));
    QStringList names;
    for (int i = 1; i <= 40; ++i)
        names << QStringLiteral("عبدالرحمن بن محمد بن عبدالله العبدالكريم %1").arg(i);
    return {
        {"tawlex", false, "تحذير",
         QStringLiteral("لا يمكن تشغيل البرنامج: تعذر انشاء قاعدتي البيانات %1 و %2\n%3")
             .arg(isolate_path(data_folder::tevos_mdb()), isolate_path(data_folder::tevos2_mdb()),
                  QStringLiteral("تعذر حفظ الملف %1: لا توجد مساحة كافية على القرص")
                      .arg(isolate_path(data_folder::tevos_mdb()))),
         Buttons::Ok, Icon::Critical},
        {"tawlex", false, "تحذير",
         QStringLiteral("لم تصدر كل بيانات هؤلاء الطلاب وبقيت معلمة للتصدير:\r\n") +
             listed_lines(names, QStringLiteral("و %1 غيرهم")),
         Buttons::Ok, Icon::Exclamation},
        {"tawlex", false, "تنبيه", QStringLiteral("تعذر حذف التقرير\n%1").arg(isolate_path(rpt)),
         Buttons::Ok, Icon::Exclamation},
        {"tawlex", false, "تنبيه",
         QStringLiteral("تعذر إيجاد اسم جديد للمستند %1 في %2، فلم يحفظ")
             .arg(isolate(QStringLiteral("كشف اسماء الطلاب للصف الأول الابتدائي")),
                  isolate_path(data_folder::path(QStringLiteral("Tawlex")))),
         Buttons::Ok, Icon::Exclamation},
        {"tawlex", false, "رسالة تحذير", QStringLiteral("لا يوجد طالب بهذا الاسم"), Buttons::Ok,
         Icon::None},
        {"labelor", false, "تنبيه",
         QStringLiteral("الجهاز غير جاهز ") + isolate_path(QStringLiteral("/media/usb-disk")),
         Buttons::Ok, Icon::Exclamation},
        {"designer", true, "ملف بيانات", QStringLiteral("اسم ملف البيانات داخل مجلد البيانات")},
        {"designer", false, "محرر التقارير",
         QStringLiteral("تعذر فتح التقرير في محرر التقارير\n%1")
             .arg(QStringLiteral("ملف التقرير تالف ولا يمكن قراءته: فيه خطأ في السطر %1\n%2\n%3")
                      .arg(isolate("1"), isolate_path(rpt),
                           detail_line(QStringLiteral("نص لم يغلق بعلامة \"")))),
         Buttons::Ok, Icon::Exclamation},
    };
}

QString describe(const Box& b) {
    QString text = b.text;
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace('\n', QStringLiteral("\\n"));
    if (text.size() > 90) text = text.left(90) + QStringLiteral("…");
    return QStringLiteral("[%1] %2 / \"%3\"").arg(b.program, b.title, text);
}

QString rect_text(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect global_rect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// The runs a label cannot break: between blanks, or zero-width spaces (the places a
// long path may break).
QStringList words_of(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{200B}]+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

// The text as the reader takes it, without the places it may break.
QString read_as(const QString& text) { return QString(text).remove(QChar(0x200B)); }

// Whether the label's text fits the room it is drawn in.
QStringList text_problems(const QLabel* label, const Box& b) {
    QStringList out;
    const QString text = label->text();
    if (words_of(read_as(text)) != words_of(b.text))
        out << QStringLiteral("the label shows \"%1\"").arg(text);
    // The painter takes CR LF for one line break and draws no carriage return.
    const QString drawn = QString(text).remove(QLatin1Char('\r'));
    const QFontMetrics fm(label->font());
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    const int big = 1 << 20;
    if (label->wordWrap()) {
        for (const QString& word : words_of(drawn)) {
            if (fm.horizontalAdvance(word) > room.width())
                out << QStringLiteral("the word \"%1\" is wider than its label (%2 > %3)")
                           .arg(word)
                           .arg(fm.horizontalAdvance(word))
                           .arg(room.width());
        }
        const QRect need = fm.boundingRect(QRect(0, 0, room.width(), big), Qt::TextWordWrap, drawn);
        if (need.height() > room.height())
            out << QStringLiteral("wrapped to %1 the text is %2 tall, its label %3")
                       .arg(room.width())
                       .arg(need.height())
                       .arg(room.height());
    } else {
        for (const QString& line : drawn.split(QLatin1Char('\n'))) {
            const int advance = fm.horizontalAdvance(line);
            if (advance > room.width())
                out << QStringLiteral("a line is %1 wide, its label %2: \"%3\"")
                           .arg(advance)
                           .arg(room.width())
                           .arg(line);
        }
        const QRect need = fm.boundingRect(QRect(0, 0, big, big), 0, drawn);
        if (need.height() > room.height())
            out << QStringLiteral("the lines are %1 tall, the label %2")
                       .arg(need.height())
                       .arg(room.height());
    }
    return out;
}

// What is wrong with a box as it is laid out on the screen.
QStringList problems_of(const QWidget* box, const Box& b) {
    QStringList out;
    const QRect screen = box->screen()->geometry();
    const QRect inside = global_rect(box);
    const QRect frame = inside.adjusted(-kBorder, -kTitleBar, kBorder, kBorder);
    if (!screen.contains(frame))
        out << QStringLiteral("the box %1 with its frame is not on the screen %2")
                   .arg(rect_text(frame), rect_text(screen));
    for (const QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) continue;
        const QRect r = global_rect(button);
        if (!screen.contains(r) || !inside.contains(r))
            out << QStringLiteral("the button \"%1\" %2 is not on the screen or in its box")
                       .arg(button->text(), rect_text(r));
    }
    const QLabel* label = nullptr;
    if (b.input) {
        label = box->findChild<QLabel*>();
    } else {
        label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    }
    if (!label || !label->isVisible()) {
        out << QStringLiteral("no text shown");
        return out;
    }
    const QRect r = global_rect(label);
    if (!inside.contains(r))
        out << QStringLiteral("the label %1 reaches past its box %2")
                   .arg(rect_text(r), rect_text(inside));
    out << text_problems(label, b);
    return out;
}

// Shows the box through the dialog seam in force and inspects it as shown.
QStringList show_and_inspect(const Box& b) {
    QStringList problems;
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) {
            problems << QStringLiteral("no box shown");
            return;
        }
        // Whatever the box's parent does when a child is shown runs first.
        QCoreApplication::processEvents();
        problems = problems_of(box, b);
        inspected = true;
        box->reject();
    });
    if (b.input) {
        input_box(b.text, b.title, QString(), b.masked);
    } else {
        msgbox(b.text, b.buttons, b.icon, b.title);
    }
    if (!inspected && problems.isEmpty()) problems << QStringLiteral("the box was not shown");
    return problems;
}

// The window a person works in when the box opens: shown and active.
void activate(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    for (int i = 0; i < 100 && QApplication::activeWindow() != window; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_folder::ensure_seeded());
        // Nothing of a test's own seam: the boxes are the program's.
        set_dialogs(nullptr);
        mixer_state = mixer::full_fake_state();
        mixer::set_backend(mixer::make_fake_backend(mixer_state));
        for (const char* key : {"name", "password"}) settings::write(key, "portal.user");
        settings::write("master1md", QStringLiteral("مدرسة الامام محمد بن سعود الابتدائية"));
        settings::write("MHARAH", "A");
    }
    void TearDown() override { mixer::set_backend(nullptr); }

    // Every box of the program over its window; the failures, one line per box.
    QStringList show_over(QWidget* window, const std::vector<Box>& boxes) {
        QStringList failures;
        for (const Box& b : boxes) {
            activate(window);
            if (QApplication::activeWindow() != window) {
                failures << describe(b) + QStringLiteral(": the window did not become active");
                continue;
            }
            const QStringList problems = show_and_inspect(b);
            if (!problems.isEmpty()) failures << describe(b) + ": " + problems.join("; ");
        }
        return failures;
    }

    test::TempDataFolder folder;
    std::shared_ptr<mixer::FakeMixerState> mixer_state;
};

std::vector<Box> boxes_of(const std::vector<Box>& all, const char* program) {
    std::vector<Box> out;
    for (const Box& b : all) {
        if (b.program == QLatin1String(program)) out.push_back(b);
    }
    return out;
}

TEST_F(MessageBoxes, EveryBoxOfEveryProgramFitsTheScreen) {
    ASSERT_EQ(QApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
    std::vector<Box> all = catalogue();
    const std::vector<Box> more = boxes_the_suite_does_not_show();
    all.insert(all.end(), more.begin(), more.end());
    // The messages that were found cut, blank or past the screen are among them.
    const char* const known[] = {
        "انك لم تستكمل البيانات الاساسية",        // incomplete settings, one long line
        "لم يتم الحفظ:",                          // a settings value too long to keep
        "نجح سحب الاسماء اضغط موافق",             // a trailing blank and CR LF
        "اضغط (( نعم)) لتسحب المعلومات من جديد",  // the all-teachers question
        "اضغط ((نعم)) اذا اردت سحب جميع الطلاب",  // the all-students question, five lines
    };
    for (const char* part : known) {
        EXPECT_TRUE(
            std::any_of(all.begin(), all.end(),
                        [&](const Box& b) { return b.text.contains(QString::fromUtf8(part)); }))
            << "the catalogue lacks " << part;
    }
    for (const char* program : {"tawlex", "purgel", "labelor", "designer"})
        EXPECT_FALSE(boxes_of(all, program).empty()) << "no box of " << program;

    QStringList failures;
    {
        Form1 form;
        ASSERT_TRUE(form.Form_Load());
        failures << show_over(&form, boxes_of(all, "tawlex"));
    }
    {
        purgel::PurgelForm form;
        failures << show_over(&form, boxes_of(all, "purgel"));
    }
    {
        labelor::LabelorForm form;
        failures << show_over(&form, boxes_of(all, "labelor"));
    }
    {
        designer::DesignerWindow window;
        failures << show_over(&window, boxes_of(all, "designer"));
    }
    EXPECT_TRUE(failures.isEmpty())
        << failures.size() << " of " << all.size() << " boxes do not fit:\n"
        << failures.join("\n").toStdString();
}

// A start that could not copy the shipped files into the data folder, before any window
// opens: the message says when the disk has no room for them, lists the first few with
// the count of the rest, and its box fits the screen with its button.
TEST_F(MessageBoxes, AStartThatCouldNotCopyFilesSaysWhyAndCountsTheRest) {
    const QString no_room = QStringLiteral("لا توجد مساحة كافية على القرص");
    struct Case {
        int files;
        qint64 free;  // each file takes 20,000 bytes
        bool says_no_room;
        int listed;
        const char* rest;
    };
    const Case cases[] = {
        {120, 0, true, 5, "و 115 غيرها"},
        {6, qint64(1) << 30, false, 5, "و 1 غيرها"},
        {2, 10000, true, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        QStringList files;
        for (int i = 1; i <= c.files; ++i)
            files << QStringLiteral("REPORT/الصف الأول الابتدائي/كشف درجات الفترة %1.rpt").arg(i);
        const QString text = installation::not_copied_message(data_folder::root(), files,
                                                              20000 * qint64(c.files), c.free);
        const QStringList lines = text.split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.front().contains(QString::number(c.files))) << text.toStdString();
        EXPECT_EQ(text.contains(no_room), c.says_no_room) << text.toStdString();
        const auto listed = std::count_if(lines.begin(), lines.end(), [](const QString& line) {
            return line.contains(QStringLiteral("كشف درجات الفترة"));
        });
        EXPECT_EQ(listed, c.listed) << text.toStdString();
        if (c.rest) {
            EXPECT_EQ(lines.back(), QString::fromUtf8(c.rest));
        } else {
            EXPECT_TRUE(lines.back().contains(QStringLiteral("كشف درجات الفترة")));
        }
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
        const Box box{"tawlex", false, "تنبيه", text, Buttons::Ok, Icon::Exclamation};
        const QStringList problems = show_and_inspect(box);
        EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    }
}

}  // namespace

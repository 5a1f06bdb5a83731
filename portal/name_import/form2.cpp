/*
 * Builds the name-import window: five side-by-side lists (number, name, nationality, grade,
 * class), two progress bars, four buttons and a hidden help overlay. Command1 reads the
 * supervision workbook and Command3 reads the other program's database; each appends its students
 * to the lists, so repeated reads add up. Command2 hands the listed rows and the current school to
 * transfer_names, which replaces that school's rows in table student. The shared m_busy flag is
 * set around every read and transfer, because the progress callback runs the event loop. The flag
 * makes the other buttons and closing do nothing until the work ends.
 */
#include "portal/name_import/form2.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "platform/dialogs.h"
#include "platform/twips.h"

namespace tawlex {
namespace {

// The help picture: hides its frame when clicked.
class HelpPicture : public QLabel {
public:
    // The frame is also the label's parent, so the pointer lives as long as the label does.
    HelpPicture(QWidget* frame) : QLabel(frame), m_frame(frame) {}

protected:
    void mousePressEvent(QMouseEvent*) override { m_frame->hide(); }

private:
    QWidget* m_frame;
};

// Where to find the students' names on the portal, in order.
QPixmap help_pixmap(const QSize& size) {
    // The height without margins is split into one slot per step plus one, so with a height of 500
    // each slot is (500-48)/5 = 90. Each box is 78 tall, and the hint takes a half slot of 45 at y
    // 431.
    QPixmap pixmap(size);
    pixmap.fill(QColor(0xF4, 0xF4, 0xF4));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPointSizeF(13);
    font.setBold(true);
    p.setFont(font);
    const QStringList steps = {
        QStringLiteral("1 - من تبديل الملف الشخصي في نور اختر المدرسة"),
        QStringLiteral("2 - افتح قائمة التقارير"),
        QStringLiteral("3 - من التقارير الاحصائية اختر تقرير قاعدة بيانات الاشراف"),
        QStringLiteral("4 - احفظ الملف SupervisionData.xls ثم افتحه من هنا"),
    };
    const int margin = 24;
    const int box_height = (size.height() - 2 * margin) / (int(steps.size()) + 1);
    for (int i = 0; i < steps.size(); ++i) {
        const QRect box(margin, margin + i * box_height, size.width() - 2 * margin,
                        box_height - 12);
        p.setPen(QPen(QColor(0x2E, 0x7D, 0x32), 3));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 8, 8);
        p.setPen(Qt::black);
        // AlignAbsolute keeps the Arabic text on the physical right edge whatever the painter's
        // layout direction.
        p.drawText(box.adjusted(12, 0, -12, 0),
                   Qt::AlignVCenter | Qt::AlignRight | Qt::AlignAbsolute, steps[i]);
    }
    font.setBold(false);
    font.setPointSizeF(10);
    p.setFont(font);
    p.drawText(QRect(margin, size.height() - margin - box_height / 2, size.width() - 2 * margin,
                     box_height / 2),
               Qt::AlignCenter, QStringLiteral("انقر على الصورة لاخفائها"));
    return pixmap;
}

}  // namespace

Form2::Form2(NameImportContext context, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_context(std::move(context)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("سحب الاسماء من ملف الاكسل"));
    setLayoutDirection(Qt::RightToLeft);
    twips::set_client_size(this, 10860, 6780);

    struct ListColumn {
        const char* name;
        QString caption;
        int width;
    };
    const ListColumn columns[5] = {
        {"List1", QStringLiteral("السجل المدني او الاقامة"), 1800},
        {"List2", QStringLiteral("اسم الطالب"), 3600},
        {"List3", QStringLiteral("الجنسية"), 1400},
        {"List4", QStringLiteral("الصف"), 2200},
        {"List5", QStringLiteral("الفصل"), 900},
    };
    // The columns run left to right with 120-twip gaps: List2 starts at 120+1800+120 = 2040. The
    // five widths plus six gaps come to 10620, the same width the progress bars use.
    int x = 120;
    for (int i = 0; i < 5; ++i) {
        auto* caption = new QLabel(columns[i].caption, this);
        caption->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        caption->setAlignment(Qt::AlignCenter);
        twips::place(caption, x, 120, columns[i].width, 300);
        // The list index matches the column order above; append and listed depend on it to keep a
        // student's fields at one position.
        m_lists[i] = new QListWidget(this);
        m_lists[i]->setObjectName(QLatin1String(columns[i].name));
        twips::place(m_lists[i], x, 480, columns[i].width, 4800);
        x += columns[i].width + 120;
    }

    m_progress1 = new QProgressBar(this);
    m_progress1->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress1->setTextVisible(false);
    m_progress1->setValue(0);
    twips::place(m_progress1, 120, 5400, 10620, 255);
    m_progress2 = new QProgressBar(this);
    m_progress2->setObjectName(QStringLiteral("ProgressBar2"));
    m_progress2->setTextVisible(false);
    m_progress2->setValue(0);
    twips::place(m_progress2, 120, 5760, 10620, 255);

    auto button = [this](const char* name, const QString& caption, int left, int width) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        twips::place(b, left, 6120, width, 495);
        return b;
    };
    QPushButton* command1 = button("Command1", QStringLiteral("فتح ملف اكسل نور"), 120, 2400);
    QPushButton* command3 =
        button("Command3", QStringLiteral("فتح قاعدة معارف المدارس الخيرية"), 2640, 3000);
    QPushButton* command2 =
        button("Command2", QStringLiteral("تحويل الاسماء الى Tawlex "), 5760, 2640);
    QPushButton* command6 = button("Command6", QStringLiteral("مساعدة"), 8520, 1200);
    connect(command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(command3, &QPushButton::clicked, this, &Form2::Command3_Click);
    connect(command2, &QPushButton::clicked, this, &Form2::Command2_Click);

    // The help frame lies over the whole window, hidden until asked for.
    m_help = new QWidget(this);
    m_help->setObjectName(QStringLiteral("Frame3"));
    // The frame takes the client rect set above, so it covers the whole window when shown.
    m_help->setGeometry(rect());
    auto* picture = new HelpPicture(m_help);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(m_help->rect());
    picture->setPixmap(help_pixmap(m_help->size()));
    m_help->hide();
    // Raising puts the overlay above the lists and buttons created after it; clicking the picture
    // hides it again.
    connect(command6, &QPushButton::clicked, this, [this] {
        m_help->move(0, 0);
        m_help->raise();
        m_help->show();
    });

    // With no primary screen the window keeps its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

QVector<name_import::ImportedStudent> Form2::listed() const {
    QVector<name_import::ImportedStudent> students;
    // The row count comes from the number list alone; a missing item in another list yields an
    // empty field rather than a shorter result.
    const int count = m_lists[0]->count();
    for (int i = 0; i < count; ++i) {
        auto text = [&](int list) {
            QListWidgetItem* item = m_lists[list]->item(i);
            return item ? item->text() : QString();
        };
        students.push_back({text(0), text(1), text(2), text(3), text(4)});
    }
    return students;
}

void Form2::append(const QVector<name_import::ImportedStudent>& students) {
    for (const auto& s : students) {
        m_lists[0]->addItem(s.number);
        m_lists[1]->addItem(s.name);
        m_lists[2]->addItem(s.nationality);
        m_lists[3]->addItem(s.grade);
        m_lists[4]->addItem(s.fasel);
    }
}

name_import::Progress Form2::progress_of(QProgressBar* bar) {
    // The readers first report (0,0) while opening, which sets the maximum to 0 and turns the bar
    // into a busy indicator. A later (0,total) call sets the real range. Events processed here can
    // reach the button handlers, which return at once because m_busy is set.
    return [bar](int done, int total) {
        if (done == 0) bar->setMaximum(total);
        bar->setValue(done);
        // Keep the window drawn during a long read; clicks meanwhile are ignored.
        QCoreApplication::processEvents();
    };
}

void Form2::end_of_read(int maximum, int value) {
    // While the file was read the bar only said it was busy: a read that listed nothing
    // leaves it as it was.
    if (m_progress1->maximum() == 0) {
        m_progress1->setMaximum(maximum);
        m_progress1->setValue(value);
    }
}

void Form2::Command1_Click() {
    if (m_busy) return;
    const QString path = open_file_dialog(
        QString(), QString(), QStringLiteral("SupervisionData.xls (SupervisionData.xls)"));
    if (path.isEmpty()) return;
    m_busy = true;
    // The bar's state is saved before the read because the opening callback overwrites it.
    const int maximum = m_progress1->maximum(), value = m_progress1->value();
    auto read = name_import::read_supervision_workbook(path, progress_of(m_progress1));
    end_of_read(maximum, value);
    m_busy = false;
    if (!read) {
        msgbox(read.error(), Buttons::Ok, Icon::Critical);
        return;
    }
    // The workbook's title cell becomes the window title, and the students go after any already
    // listed.
    setWindowTitle(read->title);
    append(read->students);
}

void Form2::Command3_Click() {
    if (m_busy) return;
    // An empty configured path falls back to maaref_mdb's fixed location.
    const QString path =
        m_context.maaref_path.isEmpty() ? name_import::maaref_mdb() : m_context.maaref_path;
    m_busy = true;
    const int maximum = m_progress1->maximum(), value = m_progress1->value();
    auto read = name_import::read_maaref(path, progress_of(m_progress1));
    end_of_read(maximum, value);
    m_busy = false;
    if (!read) {
        msgbox(read.error(), Buttons::Ok, Icon::Critical);
        return;
    }
    append(*read);
}

void Form2::Command2_Click() {
    // With nothing listed the transfer is skipped, so the school's existing rows are not deleted.
    if (m_busy || m_lists[0]->count() == 0) return;
    // Without a school reader the transfer uses an empty school name.
    const QString school = m_context.current_school ? m_context.current_school() : QString();
    m_busy = true;
    const Status done = name_import::transfer_names(listed(), school, progress_of(m_progress2));
    m_busy = false;
    // A successful transfer shows no message; only a failure is reported, with the error text
    // appended.
    if (!done) {
        msgbox(QStringLiteral("تعذر تحويل الاسماء وبقيت اسماء المدرسة السابقة كما هي\n") +
                   done.error(),
               Buttons::Ok, Icon::Critical);
    }
}

// Ignoring the event keeps the window open; the user can close it once m_busy clears.
void Form2::closeEvent(QCloseEvent* event) {
    // Closing in the middle of a read or transfer would pull the window from under it.
    if (m_busy) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace tawlex

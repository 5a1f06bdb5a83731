/*
 * Builds the purge window: two lists of school names, one read from the students' roster and one
 * from the teachers', each paired with a button that deletes the picked school's rows, beside a
 * drawn picture of the duplicate-value error. Each list and button pair is bundled into a Side
 * together with its roster and armed caption, and the constructor connects every signal to refill,
 * arm or purge on that Side. Picking a school arms the button with a caption naming it. Pressing
 * the button counts the rows, asks for confirmation, deletes them, refills the list and disarms
 * the button. Each database step goes through run_told, which retries while the engine is busy and
 * shows any other failure.
 */
#include "purgel_form.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/busy_retry.h"
#include "platform/dialogs.h"
#include "platform/twips.h"

namespace tawlex::purgel {
namespace {

// kTitle heads the confirmation question before a delete; kNotice heads the busy-retry prompt and
// the failure messages.
const QString kTitle = QStringLiteral("رسالة تحذير");
const QString kNotice = QStringLiteral("تنبيه");

// The armed captions name the school and are longer than the button is wide, so
// the caption wraps over the button's lines instead of being cut.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // The caption is taken out of the style option before the frame is drawn, so the style does
    // not also paint it on one line under the wrapped text. The caption is then drawn centred and
    // word-wrapped inside the contents rectangle, inset by 2 pixels on each side so it stays off
    // the frame edge.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect area = style()
                               ->subElementRect(QStyle::SE_PushButtonContents, &option, this)
                               .adjusted(2, 0, -2, 0);
        // Passing isEnabled() makes the style draw the text from the disabled palette group while
        // the button is unarmed.
        painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(),
                             caption, QPalette::ButtonText);
    }
};

// Creates a named list and gives it its own background colour through the palette's Base role, the
// colour behind the entries.
QListWidget* make_list(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, QColor(0xFE, 0xFE, 0xDE));
    list->setPalette(palette);
    return list;
}

// Buttons start disabled; arm enables one only after a school is selected in its list.
QPushButton* make_button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new WrappingButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setEnabled(false);
    return button;
}

// The school the user picked: the selected entry (a list given the focus has a
// current entry that nobody picked).
const QListWidgetItem* chosen(const QListWidget* list) {
    const auto selected = list->selectedItems();
    // An empty selection gives null, which arm and purge both treat as nothing to do.
    return selected.isEmpty() ? nullptr : selected.first();
}

// Runs a step until it is not busy or the user gives up, and shows any other
// failure (a busy one the user gave up on was shown already).
template <class Step>
auto run_told(Step step) -> decltype(step()) {
    // The result is passed back unchanged, so callers only need to test ok() to stop. A busy
    // result here means the user gave up, and that case was already reported, so it is not shown a
    // second time.
    auto result = retry_while_busy(step, kNotice);
    if (!result.ok() && !result.busy())
        msgbox(result.error(), Buttons::Ok, Icon::Exclamation, kNotice);
    return result;
}

}  // namespace

// These window flags give a fixed-size window with only a title and a close button, with no
// minimise or maximise buttons.
PurgelForm::PurgelForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("حل مشكلة خطا 3022"));
    setLayoutDirection(Qt::RightToLeft);
    twips::set_client_size(this, 9285, 4275);

    // The teachers' list and button are created above the students' ones. Creation order also sets
    // the default keyboard tab order.
    m_list2 = make_list(this, "List2");
    twips::place(m_list2, 840, 120, 2415, 1230);
    m_command2 = make_button(this, "Command2", QStringLiteral("ازالة المعلمين"));
    twips::place(m_command2, 840, 1440, 2415, 615);
    m_list1 = make_list(this, "List1");
    twips::place(m_list1, 840, 2160, 2415, 1230);
    m_command1 = make_button(this, "Command1", QStringLiteral("ازالة الطلاب"));
    twips::place(m_command1, 840, 3480, 2415, 615);

    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_image1->setPixmap(error_3022_picture());
    twips::place(m_image1, 3480, 240, 5550, 3015);

    // Each Side ties a roster to its list, its button and the caption prefix. The lambdas below
    // capture pointers to these two members, so the Sides must stay at their addresses for the
    // whole life of the form.
    m_students = {Roster::Students, m_list1, m_command1,
                  QStringLiteral(" ازالة اسماء الطلاب المسجلين باسم مدرسة ")};
    m_teachers = {Roster::Teachers, m_list2, m_command2,
                  QStringLiteral(" ازالة اسماء المعلمين المسجلين باسم مدرسة ")};

    for (const Side* side : {&m_students, &m_teachers}) {
        // Both signals arm the button. A click on an entry that is already selected raises no
        // selection change, and moving with the keyboard raises no click.
        connect(side->list, &QListWidget::itemClicked, this, [this, side] { arm(*side); });
        connect(side->list, &QListWidget::itemSelectionChanged, this, [this, side] { arm(*side); });
        connect(side->button, &QPushButton::clicked, this, [this, side] { purge(*side); });
    }

    // The lists are filled when the form is built; after that, purge refills the side it changed.
    chik();
    chik2();
}

void PurgelForm::chik() { refill(m_students); }
void PurgelForm::chik2() { refill(m_teachers); }

// The list is cleared first, so a failed read leaves it empty instead of showing stale names;
// run_told has already shown the error.
void PurgelForm::refill(const Side& side) {
    side.list->clear();
    const auto names = run_told([&] { return school_names(side.roster); });
    if (!names.ok()) return;
    side.list->addItems(*names);
}

// The clear() in refill can raise a selection change while nothing is selected; arm then returns
// early and leaves the button as it was.
void PurgelForm::arm(const Side& side) {
    const QListWidgetItem* item = chosen(side.list);
    if (!item) return;
    side.button->setEnabled(true);
    side.button->setText(side.armed_caption + item->text());
}

// The rows are counted first so that the question can state how many will go. When the count is
// zero, nothing is asked or deleted, and the list is just refilled to match the table.
void PurgelForm::purge(const Side& side) {
    const QListWidgetItem* item = chosen(side.list);
    if (!item) return;
    const QString school = item->text();

    // Nothing is removed without the user's word: the rows cannot be brought back
    // except by pulling the school again.
    const auto count = run_told([&] { return count_school_rows(side.roster, school); });
    if (!count.ok()) return;
    if (*count > 0) {
        const QString who =
            side.roster == Roster::Students ? QStringLiteral("الطلاب") : QStringLiteral("المعلمين");
        const QString question = QStringLiteral(
                                     "سوف يتم حذف اسماء %1 المسجلين باسم مدرسة %2 وعددهم %3"
                                     " هل انت متأكد من ذلك")
                                     .arg(who, school, QString::number(*count));
        // Any answer other than Yes returns with the list and the armed button untouched.
        if (msgbox(question, Buttons::YesNo, Icon::Question, kTitle) != Answer::Yes) return;
        const auto deleted = run_told([&] { return delete_school_rows(side.roster, school); });
        // When the delete fails, the list keeps its names and the button stays armed, so the user
        // can press it again.
        if (!deleted.ok()) return;
    }
    // Refilling clears the selection, so the button is disabled to match. Its caption still names
    // the last school until the next arm.
    refill(side);
    side.button->setEnabled(false);
}

// The picture is drawn in code on a 370 by 202 pixmap: a title strip, a red circle with a white
// cross, the wrapped message text and an OK box.
QPixmap error_3022_picture() {
    // A plain picture of the message box: title bar, error sign, number and text.
    QPixmap picture(370, 202);
    picture.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    p.fillRect(QRect(1, 1, 368, 22), QColor(0x0A, 0x24, 0x6A));
    QFont font = p.font();
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // AlignAbsolute keeps left-aligned text on the left whatever the layout direction, so the
    // English text lies as it does in the real box.
    p.drawText(QRect(8, 1, 340, 22), Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute,
               QStringLiteral("Error 3022"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x20, 0x20));
    p.drawEllipse(QRect(14, 38, 32, 32));
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(22, 46, 38, 62);
    p.drawLine(38, 46, 22, 62);
    font.setBold(false);
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(58, 34, 300, 124),
               Qt::AlignLeft | Qt::AlignTop | Qt::AlignAbsolute | Qt::TextWordWrap,
               QStringLiteral("Run-time error '3022':\n\n"
                              "The changes you requested to the table were not successful "
                              "because they would create duplicate values in the index, "
                              "primary key, or relationship."));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(QColor(0xE8, 0xE8, 0xE8));
    p.drawRect(QRect(150, 166, 70, 24));
    p.setPen(Qt::black);
    p.drawText(QRect(150, 166, 70, 24), Qt::AlignCenter, QStringLiteral("OK"));
    return picture;
}

}  // namespace tawlex::purgel

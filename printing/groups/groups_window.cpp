/*
 * Form6 is the groups window, with a row of kind buttons and three tabs: printing, distributing
 * students into groups, and founding groups. m_kind picks the kind, and store() opens that kind's
 * database afresh for each action. gm_name loads the school's groups into m_groups, both group
 * combos and List3, then calls fox. fox loads the members of the Combo3 group into List2, and st
 * loads the chosen grade and class's students into List1. Each write reports its own failure and
 * then reloads through refresh_after, so that a read failing after a saved change is worded as
 * such.
 */
#include "printing/groups/groups_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>

#include "platform/bidi_text.h"
#include "platform/collation.h"
#include "platform/controls.h"
#include "platform/data_control.h"
#include "platform/data_folder.h"
#include "platform/dialogs.h"
#include "platform/docx/docx_output.h"
#include "platform/failure_notice.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "printing/rosters.h"
#include "shell/stages.h"

namespace tawlex {

using groups::GroupKind;

namespace {

// The kind buttons' colours; the distribution title takes the colour of the kind.
QColor kind_colour(GroupKind kind) {
    // Each kind has a fixed colour, used for its button and, after kind_Click, for the
    // distribution title. The fallback is reached only for a value outside the three kinds.
    switch (kind) {
        case GroupKind::Exams:
            return QColor(192, 192, 255);
        case GroupKind::Guidance:
            return QColor(192, 255, 192);
        case GroupKind::Clubs:
            return QColor(255, 255, 192);
    }
    return QColor(Qt::lightGray);
}

using controls::add;

// Positions and sizes are in twips; captions default to 285 twips tall.
QLabel* caption(QWidget* parent, const QString& text, int x, int y, int w, int h = 285) {
    auto* label = new QLabel(text, parent);
    twips::place(label, x, y, w, h);
    return label;
}

// Title labels share a 16-point bold centred font; Form_Load and kind_Click set their text to the
// kind's title.
QLabel* title_label(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* label = add<QLabel>(parent, name, x, y, w, h);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPointSizeF(16);
    f.setBold(true);
    label->setFont(f);
    return label;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                    int h) {
    auto* b = add<QPushButton>(parent, name, x, y, w, h);
    b->setText(text);
    return b;
}

// Editable, so a grade, class or group can be typed even when it is not listed. NoInsert keeps
// typed text out of the item list, and callers read it through currentText.
QComboBox* combo(QWidget* parent, const char* name, int x, int y, int w) {
    auto* c = add<QComboBox>(parent, name, x, y, w, 315);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// A tab page whose children are placed in twips from its right edge.
QWidget* page(QTabWidget* tabs, const QString& text) {
    auto* p = new QWidget;
    p->setLayoutDirection(Qt::RightToLeft);
    twips::place(p, 0, 0, 9240, 6240);
    tabs->addTab(p, text);
    return p;
}

// Takes the names by value and sorts that copy with Arabic collation, leaving the caller's list in
// its own order. Every item starts unchecked, for ticked() to read later.
void fill_checked(QListWidget* list, QStringList names) {
    sort_arabic(names);
    list->clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Returns the ticked texts in display order, which is the sorted order fill_checked gave them.
QStringList ticked(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked) out << list->item(i)->text();
    }
    return out;
}

// Returns every text, ticked or not; the Word export uses it for the whole member list.
QStringList entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Double-clicks anywhere on a list, also on its empty part.
class DoubleClickFilter : public QObject {
public:
    // Parented to the list, so it is destroyed together with it.
    DoubleClickFilter(QListWidget* list, std::function<void()> handler)
        : QObject(list), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The double-click is consumed, so the list's own double-click handling never runs; every
        // other event passes through.
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_handler();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

}  // namespace

Form6* Form6::create(GroupsContext context, QWidget* parent) {
    // Every group file is checked or created before any widget exists. On failure the user sees a
    // critical message, no window is made and the caller gets nullptr.
    if (Status s = groups::ensure_group_databases(); !s.ok()) {
        msgbox(s.error(), Buttons::Ok, Icon::Critical, QStringLiteral("رسالة تحذير"));
        return nullptr;
    }
    // Form_Load needs the widgets that the constructor builds, so it runs only after construction.
    auto* window = new Form6(std::move(context), parent);
    window->Form_Load();
    return window;
}

Form6::Form6(GroupsContext context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(std::move(context)) {
    setObjectName(QStringLiteral("Form6"));
    setLayoutDirection(Qt::RightToLeft);
    build_widgets();
}

Form6::~Form6() = default;

void Form6::build_widgets() {
    setWindowTitle(QStringLiteral("جمعيات وارشاد"));
    // Client area size in twips, the unit all positions below use.
    twips::set_client_size(this, 9600, 7560);

    // The kind buttons side by side, each in the colour of its kind.
    int x = 120;
    // One button per kinds() entry, left to right. Each is 1800 twips wide and the next starts
    // 1920 twips further on, leaving 120 between them.
    for (const groups::KindInfo& info : groups::kinds()) {
        auto* b = add<QPushButton>(this, info.button, x, 120, 1800, 450);
        b->setText(info.caption);
        QPalette pal = b->palette();
        pal.setColor(QPalette::Button, kind_colour(info.kind));
        b->setPalette(pal);
        b->setAutoFillBackground(true);
        connect(b, &QPushButton::clicked, this, [this, kind = info.kind] { kind_Click(kind); });
        x += 1920;
    }
    m_Command9 = button(this, "Command9", QString(), 8760, 60, 720, 600);
    m_Command9->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_Command9->setIconSize(QSize(32, 32));
    connect(m_Command9, &QPushButton::clicked, this, &QWidget::close);

    // Hidden box that Form_Load binds to the school name in tevos.mdb; Command7 reads it for the
    // Word heading.
    m_Text4 = add<QLineEdit>(this, "Text4", 6000, 120, 1500, 315);
    m_Text4->setVisible(false);

    m_SSTab1 = add<QTabWidget>(this, "SSTab1", 120, 720, 9360, 6720);

    // Printing.
    QWidget* printing = page(m_SSTab1, QStringLiteral("الطباعة"));
    m_Frame5 = add<QGroupBox>(printing, "Frame5", 120, 60, 9000, 6000);
    m_Label7 = title_label(m_Frame5, "Label7", 120, 240, 8760, 495);
    m_Option3 = add<QRadioButton>(m_Frame5, "Option3", 120, 960, 5040, 315);
    m_Option3->setText(QStringLiteral("طباعة كشوف اسماء طلاب المجموعة وفصولهم"));
    m_Combo6 = combo(m_Frame5, "Combo6", 5280, 960, 3480);
    m_Option4 = add<QRadioButton>(m_Frame5, "Option4", 120, 1560, 5040, 315);
    m_Option4->setText(QStringLiteral("طباعة كشوف اسماء طلاب الفصول و مجموعتهم"));
    m_Combo5 = combo(m_Frame5, "Combo5", 5280, 1560, 2160);
    m_Combo4 = combo(m_Frame5, "Combo4", 7560, 1560, 1200);
    m_Option5 = add<QRadioButton>(m_Frame5, "Option5", 120, 2160, 5040, 315);
    m_Option5->setText(QStringLiteral("طباعة بطاقات او ملصقات"));
    // The three printout choices exclude each other, and the group list is the default.
    auto* what = new QButtonGroup(m_Frame5);
    what->addButton(m_Option3);
    what->addButton(m_Option4);
    what->addButton(m_Option5);
    m_Option3->setChecked(true);
    m_Option1 = add<QRadioButton>(m_Frame5, "Option1", 120, 3000, 2040, 315);
    m_Option1->setText(QStringLiteral("على الشاشة"));
    m_Option2 = add<QRadioButton>(m_Frame5, "Option2", 2280, 3000, 2040, 315);
    m_Option2->setText(QStringLiteral("على الطابعة"));
    // Screen or printer; Command12 reads Option2 to set the report destination, with the screen as
    // the default.
    auto* where = new QButtonGroup(m_Frame5);
    where->addButton(m_Option1);
    where->addButton(m_Option2);
    m_Option1->setChecked(true);
    m_Command12 = button(m_Frame5, "Command12", QStringLiteral("طباعة"), 120, 3720, 2040, 495);
    m_Command7 =
        button(m_Frame5, "Command7", QStringLiteral("تصدير للوارد"), 2280, 3720, 2040, 495);
    m_Command7->setToolTip(QStringLiteral("  wordتصدير الى"));
    // Both signals refill the printing tab's classes, so typing a grade updates them as well as
    // picking one.
    connect(m_Combo5, &QComboBox::activated, this, [this] { Combo5_Change(); });
    connect(m_Combo5, &QComboBox::editTextChanged, this, [this] { Combo5_Change(); });
    connect(m_Command12, &QPushButton::clicked, this, &Form6::Command12_Click);
    connect(m_Command7, &QPushButton::clicked, this, &Form6::Command7_Click);

    // Distribution.
    QWidget* distribution = page(m_SSTab1, QStringLiteral("توزيع الطلاب"));
    m_Label4 = title_label(distribution, "Label4", 120, 60, 9000, 450);
    m_Label4->setAutoFillBackground(true);
    caption(distribution, QStringLiteral("الصف"), 120, 600, 2400);
    m_Combo1 = combo(distribution, "Combo1", 120, 900, 2400);
    caption(distribution, QStringLiteral("الفصل"), 2640, 600, 1200);
    m_Combo2 = combo(distribution, "Combo2", 2640, 900, 1200);
    m_List1 = add<QListWidget>(distribution, "List1", 120, 1320, 3720, 3960);
    m_Command2 = button(distribution, "Command2", QStringLiteral(">"), 3960, 2400, 600, 450);
    m_Command1 = button(distribution, "Command1", QStringLiteral("<"), 3960, 3000, 600, 450);
    m_Command1->setToolTip(QStringLiteral("سيتم حذف الطلاب المختارين من الجماعة"));
    caption(distribution, QStringLiteral("المجموعة"), 4680, 600, 4440);
    m_Combo3 = combo(distribution, "Combo3", 4680, 900, 4440);
    m_List2 = add<QListWidget>(distribution, "List2", 4680, 1320, 4440, 3960);
    m_Check1 = add<QCheckBox>(distribution, "Check1", 120, 5400, 3720, 315);
    m_Check1->setText(QStringLiteral("انضمام الطالب لاكثر من مجموعة"));
    m_Label5 = add<QLabel>(distribution, "Label5", 4680, 5340, 4440, 285);
    m_Command5 = button(distribution, "Command5", QStringLiteral("حذف طلاب المجموعة"), 4680, 5700,
                        1800, 405);
    m_Command6 = button(distribution, "Command6", QStringLiteral("تفريغ كل المجموعات من الطلاب"),
                        6600, 5700, 2520, 405);
    connect(m_Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(m_Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(m_Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    // Picking a group also updates the count and copies the name to the printing combo; typing
    // only reloads the members.
    connect(m_Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    connect(m_Combo3, &QComboBox::editTextChanged, this, [this] { Combo3_Change(); });
    connect(m_Command2, &QPushButton::clicked, this, &Form6::Command2_Click);
    connect(m_Command1, &QPushButton::clicked, this, &Form6::Command1_Click);
    connect(m_Command5, &QPushButton::clicked, this, &Form6::Command5_Click);
    connect(m_Command6, &QPushButton::clicked, this, &Form6::Command6_Click);
    // The filters watch the viewports, where the mouse events arrive, so a double-click on the
    // empty part of a list counts too.
    for (QListWidget* list : {m_List1, m_List2}) {
        list->viewport()->installEventFilter(
            new DoubleClickFilter(list, [this, list] { List_DblClick(list); }));
    }

    // Founding.
    QWidget* founding = page(m_SSTab1, QStringLiteral("التاسيس"));
    m_Label6 = title_label(founding, "Label6", 120, 60, 9000, 450);
    m_List3 = add<QListWidget>(founding, "List3", 120, 720, 3600, 4800);
    caption(founding, QStringLiteral("اسم المجموعة"), 3960, 720, 5160);
    m_Text1 = add<QLineEdit>(founding, "Text1", 3960, 1020, 5160, 345);
    caption(founding, QStringLiteral("مقر المجموعة"), 3960, 1500, 5160);
    m_Text2 = add<QLineEdit>(founding, "Text2", 3960, 1800, 5160, 345);
    caption(founding, QStringLiteral("المشرف على المجموعة"), 3960, 2280, 5160);
    m_Text3 = add<QLineEdit>(founding, "Text3", 3960, 2580, 5160, 345);
    m_Command3 =
        button(founding, "Command3", QStringLiteral("افراغ قائمة الادخال"), 3960, 3300, 1560, 450);
    m_Command8 =
        button(founding, "Command8", QStringLiteral("حفظ المجموعة"), 5640, 3300, 1560, 450);
    m_Command4 = button(founding, "Command4", QStringLiteral("حذف المجموعة المختاره"), 7320, 3300,
                        1800, 450);
    // The clicked row indexes m_groups, which gm_name fills in the same order as List3's items.
    connect(m_List3, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { List3_Click(m_List3->row(item)); });
    connect(m_Command3, &QPushButton::clicked, this, &Form6::Command3_Click);
    connect(m_Command8, &QPushButton::clicked, this, &Form6::Command8_Click);
    connect(m_Command4, &QPushButton::clicked, this, &Form6::Command4_Click);

    // Index 2 is the founding tab, the third one added, so the window opens on it.
    m_SSTab1->setCurrentIndex(2);
}

// Full path of the current kind's group report in the GMA folder.
QString Form6::group_list_report() const {
    return groups::report_path(groups::kind_info(m_kind).group_report);
}

// Empty when no school reader was supplied. The text is trimmed, matching how GroupStore trims its
// school arguments.
QString Form6::school() const {
    return m_context.current_school ? m_context.current_school().trimmed() : QString();
}

void Form6::report_error(const QString& message) {
    msgbox(message, Buttons::Ok, Icon::Exclamation, QStringLiteral("رسالة تحذير"));
}

// Opens a new GroupStore on each call, from the current kind's path. When a listing is given, a
// failure goes through report_read so it can be worded after a saved change; otherwise it shows as
// a plain warning. On nullopt, callers skip their database step.
std::optional<groups::GroupStore> Form6::store(std::optional<Listing> reading) {
    const QString path = groups::kind_database_path(m_kind);
    auto s = groups::GroupStore::open(path);
    if (!s.ok()) {
        if (reading) {
            report_read(s.status(), *reading, path);
        } else {
            report_error(s.error());
        }
        return std::nullopt;
    }
    return std::move(*s);
}

// m_saved_change is set only while refresh runs, which is how report_read knows a write has just
// succeeded. An empty done, after a failed or skipped write, leaves any read failure told in the
// usual way.
void Form6::refresh_after(const QString& done, const std::function<void()>& refresh) {
    m_saved_change = done;
    refresh();
    m_saved_change.clear();
}

void Form6::report_read(const Status& failure, Listing list, const QString& file, Telling alone) {
    // With no saved change, OncePerAction failures go through show_failure_once and any other
    // failure goes to a warning box.
    if (m_saved_change.isEmpty()) {
        if (alone == Telling::OncePerAction) {
            show_failure_once(failure);
        } else {
            report_error(failure.error());
        }
        return;
    }
    // The database's own sentence says its step changed nothing, which after a saved
    // change reads as the change having failed: say what was done, then what was not.
    QString what;
    QString again;
    switch (list) {
        case Listing::FreeStudents:
            what = QStringLiteral("قائمة طلاب الفصل");
            again = QStringLiteral("اختر الفصل مرة اخرى لعرضها");
            break;
        case Listing::Members:
            what = QStringLiteral("قائمة طلاب المجموعة");
            again = QStringLiteral("اختر المجموعة مرة اخرى لعرضها");
            break;
        case Listing::Groups:
            what = QStringLiteral("قائمة المجموعات");
            again = QStringLiteral("اضغط الزر «%1» مرة اخرى لعرضها")
                        .arg(groups::kind_info(m_kind).caption.trimmed());
            break;
    }
    // The message joins the saved change, the list that could not be read and its file, and a tail
    // chosen by the failure's kind.
    QString text =
        m_saved_change + QStringLiteral("، لكن تعذرت بعد ذلك قراءة %1 من قاعدة البيانات %2")
                             .arg(what, isolate_path(file));
    switch (failure.kind()) {
        case FailureKind::Busy:
            text += QStringLiteral("، لأنها مستخدمة الآن من برنامج آخر. أغلق البرنامج الآخر ثم ") +
                    again;
            break;
        case FailureKind::Damaged:
            text += QStringLiteral("، وقد يكون الملف تالفا. استرجع نسخة سليمة منه");
            break;
        case FailureKind::NotFound:
            text += QStringLiteral("، فالملف او الجدول غير موجود");
            break;
        default:
            text += QStringLiteral(". ") + again;
            break;
    }
    // The engine's words stay on their detail line.
    const QString error = failure.error();
    // Copies only the part from the first newline on, where GroupStore-style messages keep the
    // engine's reason. For example, "A\nB" adds "\nB".
    if (const qsizetype detail = error.indexOf(QLatin1Char('\n')); detail >= 0)
        text += error.mid(detail);
    show_failure_once(Status::fail(text, failure.kind()), QStringLiteral("رسالة تحذير"));
}

void Form6::Form_Load() {
    // Reads the school name from tevos.mdb into the hidden Text4.
    m_header = std::make_unique<DataControl>();
    m_header->set_source(data_folder::tevos_mdb(), QStringLiteral("تنسيق"));
    m_header->bind(m_Text4, QStringLiteral("اسم المدرسة"));
    (void)m_header->refresh();  // no header row: the Word export has no school name

    fill_grades();

    m_List1->clear();
    fill_classes(m_Combo1, m_Combo2);

    // Starts on the exams kind, setting only the titles; gm_name does not run here, so groups and
    // members load on the first kind button press, school switch, save or delete.
    const groups::KindInfo& info = groups::kind_info(GroupKind::Exams);
    m_kind = info.kind;
    for (QLabel* title : {m_Label4, m_Label6, m_Label7}) title->setText(info.title);
    // List2 is still empty at this point, so the count shows 0.
    show_count();

    // Loads the students of the first grade and class.
    st();
}

void Form6::fill_grades() {
    // Grade names depend on the stage stored under the MHARAH setting. Both grade combos get the
    // same list and select the first grade, or nothing when the list is empty.
    const QStringList grades = stage_grade_names(settings::read(QStringLiteral("MHARAH")));
    for (QComboBox* c : {m_Combo1, m_Combo5}) {
        // Signals are blocked during the refill, so Combo5's editTextChanged does not refill its
        // classes once per change; the call that follows does it once.
        const QSignalBlocker block(c);
        c->clear();
        c->addItems(grades);
        c->setCurrentIndex(grades.isEmpty() ? -1 : 0);
    }
    // The printing tab's classes, once for the grade set.
    Combo5_Change();
}

// Reruns the load steps after the current school changes, in this order: header, grades, classes,
// free students, then groups (which also reload members through fox), and finally the count.
void Form6::follow_school_switch() {
    (void)m_header->refresh();
    fill_grades();
    m_List1->clear();
    fill_classes(m_Combo1, m_Combo2);
    st();
    gm_name();
    show_count();
}

void Form6::fill_classes(QComboBox* grade, QComboBox* classes) {
    // Classes of the chosen grade for the current school.
    const QStringList list =
        listed_or_shown(rosters::classes_of_grade(school(), grade->currentText()));
    const QSignalBlocker block(classes);
    classes->clear();
    classes->addItems(list);
    classes->setCurrentIndex(list.isEmpty() ? -1 : 0);
    // With no classes the typed text is cleared as well, so a class from the previous grade does
    // not stay in the editable box.
    if (list.isEmpty()) classes->setEditText(QString());
}

// Counts the rows shown in List2, not distinct names in the database.
void Form6::show_count() {
    m_Label5->setText(QStringLiteral("عدد الطلاب فى المجموعة   ") +
                      QString::number(m_List2->count()));
}

void Form6::kind_Click(GroupKind kind) {
    const groups::KindInfo& info = groups::kind_info(kind);
    // m_kind changes before gm_name runs, because store() opens the file that m_kind names. Only
    // Label4 takes the kind's colour.
    m_kind = kind;
    for (QLabel* title : {m_Label4, m_Label6, m_Label7}) title->setText(info.title);
    QPalette pal = m_Label4->palette();
    pal.setColor(QPalette::Window, kind_colour(kind));
    m_Label4->setPalette(pal);
    gm_name();
    show_count();
}

void Form6::gm_name() {
    auto s = store(Listing::Groups);
    // m_groups is cleared first, so a failed open or read leaves every group list empty rather
    // than showing the previous kind's groups.
    m_groups.clear();
    if (s) {
        auto list = s->groups(school());
        if (list.ok()) {
            m_groups = std::move(*list);
        } else {
            report_read(list.status(), Listing::Groups, s->database().path());
        }
    }
    QStringList names;
    for (const groups::Group& g : m_groups) names << g.name;
    // The distribution combo and the printing combo get the same names and both select the first.
    for (QComboBox* c : {m_Combo3, m_Combo6}) {
        const QSignalBlocker block(c);
        c->clear();
        c->addItems(names);
        c->setCurrentIndex(names.isEmpty() ? -1 : 0);
        if (names.isEmpty()) c->setEditText(QString());
    }
    m_List3->clear();
    m_List3->addItems(names);
    // Members follow the newly selected group.
    fox();
}

void Form6::fox() {
    QStringList names;
    if (auto s = store(Listing::Members)) {
        // Uses whatever text Combo3 holds, whether typed or picked.
        auto members = s->members(school(), m_Combo3->currentText());
        if (members.ok()) {
            names = *members;
        } else {
            report_read(members.status(), Listing::Members, s->database().path());
        }
    }
    // A failed open or read leaves List2 empty.
    fill_checked(m_List2, names);
}

// Lists students of the chosen grade and class that are in no group of this kind, or all of them
// when Check1 is ticked.
void Form6::st() {
    const auto students =
        groups::students_for(school(), m_Combo1->currentText(), m_Combo2->currentText());
    QStringList names;
    if (students.ok()) {
        names = *students;
    } else {
        // After a roster failure, names stay empty, so the list is filled from an empty set.
        report_read(students.status(), Listing::FreeStudents, data_folder::tevos_mdb(),
                    Telling::OncePerAction);
    }
    m_List1->clear();
    // Unless Check1 allows several groups, names already in any group of this kind, in any school,
    // are removed by exact text. If the group file cannot be read, List1 stays empty.
    if (!m_Check1->isChecked()) {
        auto s = store(Listing::FreeStudents);
        if (!s) return;
        auto taken = s->names_in_any_group();
        if (!taken.ok()) {
            report_read(taken.status(), Listing::FreeStudents, s->database().path());
            return;
        }
        names.removeIf([&](const QString& name) { return taken->contains(name); });
    }
    fill_checked(m_List1, names);
}

// Free students first, then members, after any change to memberships.
void Form6::comboz() {
    st();
    fox();
}

// Only the classes are refilled; List1 stays empty until a class is picked.
void Form6::Combo1_Click() {
    m_List1->clear();
    fill_classes(m_Combo1, m_Combo2);
}

void Form6::Combo2_Click() { st(); }
void Form6::Check1_Click() { st(); }

void Form6::Combo3_Click() {
    fox();
    show_count();
    // The printing tab follows the distribution tab's choice of group.
    m_Combo6->setEditText(m_Combo3->currentText());
}

void Form6::Combo3_Change() { fox(); }

void Form6::Combo5_Change() { fill_classes(m_Combo5, m_Combo4); }

void Form6::Command2_Click() {
    const QStringList names = ticked(m_List1);
    if (names.isEmpty()) return;
    // A membership without a group would belong to no list and never print. A
    // beep alone says nothing on a machine without sound.
    if (m_Combo3->currentText().trimmed().isEmpty()) {
        msgbox(QStringLiteral("يجب اختيار المجموعة اولا ثم اضافة الطلاب اليها، لم يضف اي طالب"),
               Buttons::Ok, Icon::Exclamation, QStringLiteral("رسالة تحذير"));
        return;
    }
    // done stays empty unless the insert succeeded, and refresh_after words any read failure to
    // match. The class text comes from the distribution combos: grade 3 and class 2 store "3-2".
    QString done;
    if (auto s = store()) {
        const Status added = s->add_members(
            names, groups::class_text(m_Combo1->currentText(), m_Combo2->currentText()),
            m_Combo3->currentText(), school());
        if (added.ok()) {
            done = QStringLiteral("أضيف الطلاب المختارون الى المجموعة «%1» وحفظوا فيها")
                       .arg(isolate(m_Combo3->currentText().trimmed()));
        } else {
            report_error(added.error());
        }
    }
    refresh_after(done, [this] { comboz(); });
    // Counted after the refresh, from the reloaded List2.
    show_count();
}

// With nothing ticked, nothing is written and only the count is updated.
void Form6::Command1_Click() {
    const QStringList names = ticked(m_List2);
    if (!names.isEmpty()) {
        QString done;
        if (auto s = store()) {
            const Status removed = s->remove_members(names, m_Combo3->currentText(), school());
            if (removed.ok()) {
                done = QStringLiteral("أخرج الطلاب المختارون من المجموعة «%1» وحفظ ذلك")
                           .arg(isolate(m_Combo3->currentText().trimmed()));
            } else {
                report_error(removed.error());
            }
        }
        refresh_after(done, [this] { comboz(); });
    }
    show_count();
}

// One slip of the mouse would undo a term's distribution: both removals say what
// they take and wait for Yes. Nothing to remove asks nothing.
bool Form6::sure_to_remove(const Result<int>& count, const QString& what, const QString& title) {
    // A failed count is shown and taken as No.
    if (!count.ok()) {
        report_error(count.error());
        return false;
    }
    // With zero members the answer is false and no question is asked.
    if (*count == 0) return false;
    const QString question = QStringLiteral("سوف يتم اخراج %1 وعددهم %2 هل انت متأكد من ذلك")
                                 .arg(what, QString::number(*count));
    return msgbox(question, Buttons::YesNo, Icon::Question, title) == Answer::Yes;
}

void Form6::Command5_Click() {
    QString done;
    if (auto s = store()) {
        // The group is trimmed once and the same text is used for the count, the question and the
        // removal.
        const QString group = m_Combo3->currentText().trimmed();
        const QString what =
            QStringLiteral("طلاب %1 «%2» منها").arg(groups::kind_info(m_kind).one_group, group);
        if (sure_to_remove(s->count_group_members(group, school()), what, m_Command5->text())) {
            const Status removed = s->remove_group_members(group, school());
            if (removed.ok()) {
                done = QStringLiteral("أخرج طلاب %1 «%2» منها وحفظ ذلك")
                           .arg(groups::kind_info(m_kind).one_group, isolate(group));
            } else {
                report_error(removed.error());
            }
        }
    }
    refresh_after(done, [this] { comboz(); });
    show_count();
}

// Covers every group of the current kind for this school; the groups themselves stay.
void Form6::Command6_Click() {
    QString done;
    if (auto s = store()) {
        const QString what =
            QStringLiteral("جميع الطلاب من كل %1").arg(groups::kind_info(m_kind).all_groups);
        if (sure_to_remove(s->count_all_members(school()), what, m_Command6->text())) {
            const Status removed = s->remove_all_members(school());
            if (removed.ok()) {
                done = QStringLiteral("أخرج جميع الطلاب من كل %1 وحفظ ذلك")
                           .arg(groups::kind_info(m_kind).all_groups);
            } else {
                report_error(removed.error());
            }
        }
    }
    refresh_after(done, [this] { comboz(); });
    show_count();
}

void Form6::List_DblClick(QListWidget* list) {
    if (list->count() == 0) return;
    // Every item takes the first item's check state. The two scrolls leave the first item in view.
    const Qt::CheckState state =
        list->item(0)->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(state);
    list->scrollToItem(list->item(list->count() - 1));
    list->scrollToItem(list->item(0));
}

void Form6::List3_Click(int row) {
    // Guards the index into m_groups against rows outside it.
    if (row < 0 || row >= int(m_groups.size())) return;
    m_Text1->setText(m_groups[size_t(row)].name);
    m_Text2->setText(m_groups[size_t(row)].place);
    m_Text3->setText(m_groups[size_t(row)].supervisor);
}

// Clears the founding inputs without touching the database.
void Form6::Command3_Click() {
    m_Text1->clear();
    m_Text2->clear();
    m_Text3->clear();
}

void Form6::Command8_Click() {
    auto s = store();
    if (!s) return;
    // Fields are passed as typed; save_group trims only for its lookup and answers false for a
    // blank name.
    auto saved = s->save_group({m_Text1->text(), m_Text2->text(), m_Text3->text()}, school());
    if (!saved.ok()) {
        report_error(saved.error());
        return;
    }
    // A blank name gives false and an empty done, so the refresh runs without any saved-change
    // wording.
    const QString done =
        *saved ? QStringLiteral("حفظت المجموعة «%1»").arg(isolate(m_Text1->text().trimmed()))
               : QString();
    refresh_after(done, [this] { gm_name(); });
    show_count();
}

void Form6::Command4_Click() {
    // The group to delete is the row selected in List3, not the name in Text1.
    const QList<QListWidgetItem*> selected = m_List3->selectedItems();
    const QString name = selected.isEmpty() ? QString() : selected.first()->text().trimmed();
    if (name.isEmpty()) {
        msgbox(QStringLiteral("اسف لم تختار اي مجموعة للحذف"), Buttons::Ok, Icon::None,
               QStringLiteral("رسالة تحذير"));
        return;
    }
    if (msgbox(QStringLiteral("سوف يتم حذف المجموعة وأعادة طلاب المجموعة الي فصولهم"),
               Buttons::YesNo, Icon::None, QStringLiteral("حذف ") + name) != Answer::Yes) {
        return;
    }
    QString done;
    if (auto s = store()) {
        const Status deleted = s->delete_group(name, school());
        if (deleted.ok()) {
            done = QStringLiteral("حذفت المجموعة «%1» وأعيد طلابها الى فصولهم").arg(isolate(name));
        } else {
            report_error(deleted.error());
        }
    }
    // Free students and members are refreshed before the group lists; gm_name also reloads members
    // through fox.
    refresh_after(done, [this] {
        comboz();
        gm_name();
    });
    // Clears the inputs so the deleted group's fields do not stay in the form.
    Command3_Click();
    show_count();
}

void Form6::Command12_Click() {
    // The destination is set on m_cr first, even when the store then fails to open.
    m_cr.set_destination(m_Option2->isChecked() ? report::Destination::Printer
                                                : report::Destination::Window);
    auto s = store();
    if (!s) return;
    groups::GroupPrint print;
    print.kind = m_kind;
    print.what = m_Option3->isChecked()   ? groups::Printout::GroupList
                 : m_Option4->isChecked() ? groups::Printout::ClassList
                                          : groups::Printout::Cards;
    print.school = school();
    // The group comes from the printing tab's combo, and the class from its grade and class
    // combos. Both are filled for every printout, and print_groups uses the one it needs.
    print.group = m_Combo6->currentText();
    print.class_text = groups::class_text(m_Combo5->currentText(), m_Combo4->currentText());
    // Grade names are read again from the setting and passed on for the reports' grade order.
    print.grade_names = stage_grade_names(settings::read(QStringLiteral("MHARAH")));
    if (Status printed = groups::print_groups(m_cr, *s, print); !printed.ok())
        report_error(printed.error());
}

void Form6::Command7_Click() {
    (void)m_header->refresh();
    // Refreshing the header picks up the current school's name. The document lists every name in
    // List2, ticked or not, and is handed over under the trimmed group name; the result is
    // ignored.
    const QString group = m_Combo3->currentText();
    const docx::Document document =
        groups::build_member_document(m_Text4->text(), group, entries(m_List2));
    (void)docx::hand_over(document, group.trimmed());
}

}  // namespace tawlex

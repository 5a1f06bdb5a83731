#include "form1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <functional>

#include "focus_order.h"
#include "installation.h"
#include "picture_widgets.h"
#include "platform/bidi_text.h"
#include "platform/busy_retry.h"
#include "platform/calendar_setting.h"
#include "platform/controls.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/mixer/keyboard_layout.h"
#include "platform/mixer/mixer.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "printing/print_area.h"
#include "settings_store.h"
#include "shell/about.h"
#include "stages.h"

namespace tawlex {
namespace {

const char* const kWarningTitle = "تحذير";

QGroupBox* add_frame(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    return controls::add<QGroupBox>(parent, name, x, y, w, h);
}

// A caption beside its box, on the box's leading side; its lines start where an
// Arabic line starts (AlignRight would be the left edge in this window).
QLabel* add_caption(QWidget* parent, const QString& name, const QString& text, int x, int y, int w,
                    int h) {
    QLabel* label = controls::add_label(parent, name, text, x, y, w, h);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return label;
}

// Why a stored value cannot be read when the key file itself is the cause (cut short by
// a full disk, say, or a folder or a link standing at its name): the next save or the
// reset sets it aside and makes a new key.
QString damaged_key_note() {
    if (!protected_value::key_file_damaged()) return {};
    return QStringLiteral(
               "\nملف مفتاح الحماية %1 تالف او ليس ملفا يصلح مفتاحا، وسينشأ مفتاح جديد عند "
               "الحفظ التالي او العودة للرقم الافتراضي")
        .arg(isolate_path(protected_value::key_file_path()));
}

// The grade tabs share the bar's width. Beside the style's margins six captions of
// two words do not fit on one line, and only the longer ones would wrap: a narrower
// margin keeps every caption of the bar on one line.
class GradeTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }
};

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent) {
    build_window();
    m_print_area = std::make_unique<PrintArea>(m_parts);
    order_focus();
}

Form1::~Form1() = default;

// ------------------------------------------------------------------ layout

void Form1::build_window() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tawlex 2014 الاصدار  18 مع تحيات Dalrik"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    twips::set_client_size(this, 9570, 9195);

    auto* frame2 = new QWidget(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    twips::place(frame2, 0, 0, 9570, 9195);

    m_parts.Form1 = this;
    m_parts.Frame2 = frame2;
    m_parts.Frame3 = add_frame(frame2, QStringLiteral("Frame3"), 3720, 1680, 5775, 1575);
    m_parts.Frame10 = add_frame(frame2, QStringLiteral("Frame10"), 3720, 3240, 5775, 4695);
    m_parts.Frame5 = add_frame(frame2, QStringLiteral("Frame5"), 3720, 7920, 5775, 1095);
    m_parts.Frame11 = add_frame(frame2, QStringLiteral("Frame11"), 3720, 0, 5775, 975);

    auto* tabs = new QTabBar(frame2);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    // Every grade of the stage on one row.
    tabs->setExpanding(true);
    tabs->setUsesScrollButtons(false);
    tabs->setElideMode(Qt::ElideNone);
    tabs->setDrawBase(true);
    auto* tab_style = new GradeTabStyle;
    tab_style->setParent(tabs);
    tabs->setStyle(tab_style);
    twips::place(tabs, 3720, 1080, 5775, 645);
    m_parts.SSTab1 = tabs;

    // The stage icons and the menu buttons: one column, which the settings and portal
    // panels cover when they show.
    m_column = new QWidget(frame2);
    m_column->setObjectName(QStringLiteral("MenuColumn"));
    twips::place(m_column, 120, 0, 3495, 9135);

    build_stage_icons();
    build_menu();
    build_top_bar();
    build_settings_panel();
    cover_menu_column(m_frame1);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &Form1::Timer1_Timer);

    m_data1 = new DataControl(this);
    m_data1->setObjectName(QStringLiteral("Data1"));
    m_data1->set_source(data_folder::tevos_mdb(), QStringLiteral("تنسيق"));
    m_data1->bind(m_parts.Text1, QStringLiteral("اسم المدرسة"));
    m_data1->bind(m_parts.Text2, QStringLiteral("المدير"));
    m_data1->bind(m_parts.Text4, QStringLiteral("ألمرشد"));
    m_data1->bind(m_parts.Text5, QStringLiteral("العام الدراسي"));

    m_parts.TABO = [this] { TABO(); };
    m_parts.select_first_tab = [this] { select_first_tab(); };
}

void Form1::build_stage_icons() {
    // Places in the column are those of the window less the column's own x.
    m_frame13 = add_frame(m_column, QStringLiteral("Frame13"), 0, 0, 3480, 975);
    m_parts.Frame13 = m_frame13;
    struct Place { const char* letter; int x; const char* picture; };
    static const Place places[] = {{"C", 120, "stage_night"},
                                   {"B", 960, "stage_intermediate"},
                                   {"D", 1800, "stage_quran"},
                                   {"A", 2640, "stage_primary"}};
    for (const Place& p : places) {
        const Stage* stage = stage_by_letter(QString::fromLatin1(p.letter));
        auto* icon = new ImageControl(QString::fromLatin1(p.picture), m_frame13);
        icon->setObjectName(stage->icon);
        icon->setAccessibleName(stage->option_caption.trimmed());
        twips::place(icon, p.x, 220, 720, 720);
        connect(icon, &ImageControl::clicked, this, [this, stage] { stage_icon_click(*stage); });
    }
}

void Form1::build_menu() {
    struct Button {
        QPushButton* Form1Parts::*field;
        const char* name;
        int x, y, w, h;
        const char* caption;
        const char* picture;
    };
    static const Button buttons[] = {
        {&Form1Parts::Command23, "Command23", 1920, 1080, 1650, 1515, "نماذج افرادية معلمين",
         "teacher_forms"},
        {&Form1Parts::Command22, "Command22", 120, 1080, 1770, 1515,
         "   تصدير اسماء المعلمين  WORD وبياناتهم  لـ", "word_export"},
        {&Form1Parts::Command5, "Command5", 1920, 2640, 1650, 1515, "نماذج افرادية طلاب",
         "student_forms"},
        {&Form1Parts::Command4, "Command4", 120, 2640, 1770, 1515,
         "   تصدير اسماء الطلاب  WORD وبياناتهم  لـ", "word_export"},
        {&Form1Parts::Command6, "Command6", 1920, 4200, 1650, 1515, "تقويم مستمر", "evaluation"},
        {&Form1Parts::Command16, "Command16", 120, 4200, 1770, 1515, "جمعيات وارشاد", "groups"},
        {&Form1Parts::Command7, "Command7", 1920, 5760, 1650, 1635, "نماذج جماعية طلاب",
         "group_forms"},
        {&Form1Parts::Command15, "Command15", 120, 5760, 1770, 1635,
         "متابعة الاقامات وتغيير ارقام هواتف الطلاب", "residence_phones"},
        {&Form1Parts::Command2, "Command2", 1920, 7440, 1650, 1515, "طباعة", "print"},
        {&Form1Parts::Command1, "Command1", 120, 7440, 1770, 1515, "سحب الاسماء من نور",
         "portal_pull"},
    };
    for (const Button& b : buttons) {
        auto* button = new PictureButton(QString::fromUtf8(b.caption),
                                         QString::fromLatin1(b.picture), m_column);
        button->setObjectName(QString::fromLatin1(b.name));
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        twips::place(button, b.x - 120, b.y, b.w, b.h);
        m_parts.*(b.field) = button;
    }
}

void Form1::build_top_bar() {
    struct Icon { const char* name; int x, y, w, h; const char* picture; const char* tip; };
    static const Icon icons[] = {
        {"Image9", 120, 195, 720, 720, "about", ""},
        {"Image5", 960, 195, 675, 675, "settings", "الاعدادات"},
        {"Image11", 1680, 120, 720, 720, "evaluation_sheet", "واجهة كتاب الطالب"},
        {"Image12", 2520, 120, 705, 720, "excel_import", "سحب اسماء الطلاب من اكسل "},
        {"Image8", 3240, 240, 705, 600, "certificate", "شهادات"},
        {"Image10", 4080, 195, 720, 720, "teachers_designer", "مصمم التقارير  للمعلمين"},
        {"Image7", 4920, 195, 720, 720, "students_designer", "مصمم التقارير  للطلاب"},
    };
    for (const Icon& i : icons) {
        auto* image = new ImageControl(QString::fromLatin1(i.picture), m_parts.Frame11);
        image->setObjectName(QString::fromLatin1(i.name));
        image->setToolTip(QString::fromUtf8(i.tip));
        image->setAccessibleName(i.tip[0] ? QString::fromUtf8(i.tip).trimmed()
                                          : QStringLiteral("حول البرنامج"));
        twips::place(image, i.x, i.y, i.w, i.h);
        if (image->objectName() == QLatin1String("Image5")) m_image5 = image;
    }
    connect(m_image5, &ImageControl::clicked, this, [this] { Image5_Click(); });
    auto* image9 = m_parts.Frame11->findChild<ImageControl*>(QStringLiteral("Image9"));
    connect(image9, &ImageControl::clicked, this, [this] { show_about(this); });
}

void Form1::build_settings_panel() {
    m_frame1 = new QGroupBox(QStringLiteral("قائمة الاعدادات"), m_parts.Frame2);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setAutoFillBackground(true);
    twips::place(m_frame1, 120, 0, 3495, 9015);
    QWidget* f = m_frame1;

    auto heading = [&](const char* name, const char* text, int y) {
        QLabel* l =
            add_caption(f, QString::fromLatin1(name), QString::fromUtf8(text), 120, y, 3255, 450);
        QFont font = l->font();
        font.setPointSize(18);
        font.setBold(true);
        l->setFont(font);
        l->setAlignment(Qt::AlignCenter);
    };
    // A box with its label beside it (the label on the leading side).
    auto row = [&](const char* name, const char* label, int y) {
        add_caption(f, QString::fromLatin1(name) + QStringLiteral("Label"),
                    QString::fromUtf8(label), 120, y, 1260, 345);
        return controls::add<QLineEdit>(f, QString::fromLatin1(name), 1440, y, 1935, 345);
    };

    heading("Label16", "معلومات المدرسة", 300);
    m_parts.Text1 = row("Text1", "اسم المدرسة", 840);
    m_parts.Text2 = row("Text2", "اسم المدير", 1260);
    m_parts.Text4 = row("Text4", "اسم المرشد", 1680);
    m_parts.Text5 = row("Text5", "العام الدراسي", 2100);
    heading("Label15", "اعدادات نور", 2580);
    m_text6 = row("Text6", "اسم المستخدم", 3120);
    m_text7 = row("Text7", "كلمة المرور", 3540);
    m_text7->setEchoMode(QLineEdit::Password);
    m_text8 = row("Text8", "صفحة الدخول", 3960);
    m_text9 = row("Text9", "صفحة البرنامج", 4380);

    QLabel* label6 = add_caption(
        f, QStringLiteral("Label6"),
        QStringLiteral(" سجل رقم المستخدم لكل مرحلة اما اذا كنت لاتعرفه اجعله فارغا وسوف يظهر "
                       "امامك فيما بعد في القائمة"),
        120, 4860, 3255, 900);
    label6->setWordWrap(true);

    // The stages in the order the panel shows them, two to a row, each with its profile
    // number under it. Four in one row leave no room between a caption and the next
    // stage's circle: the reader could not tell which circle is whose.
    struct Option { const char* letter; const char* box; QLineEdit* Form1::*field; int x, y; };
    static const Option options[] = {{"A", "Text12", &Form1::m_text12, 120, 5820},
                                     {"D", "Text27", &Form1::m_text27, 1815, 5820},
                                     {"B", "Text25", &Form1::m_text25, 120, 6570},
                                     {"C", "Text26", &Form1::m_text26, 1815, 6570}};
    for (const Option& o : options) {
        const Stage* stage = stage_by_letter(QString::fromLatin1(o.letter));
        auto* option = new QRadioButton(stage->option_caption, f);
        option->setObjectName(stage->option);
        twips::place(option, o.x, o.y, 1560, 315);
        auto* box =
            controls::add<QLineEdit>(f, QString::fromLatin1(o.box), o.x, o.y + 330, 1560, 345);
        box->setText(QStringLiteral("0"));
        this->*(o.field) = box;
    }
    stage_option(*stage_by_letter(QStringLiteral("A")))->setChecked(true);

    add_caption(f, QStringLiteral("Text10Label"), QStringLiteral("الرقم السري لقائمة الاعدادات"),
                120, 7350, 3255, 345);
    m_text10 = controls::add<QLineEdit>(f, QStringLiteral("Text10"), 720, 7710, 2055, 345);
    m_text10->setEchoMode(QLineEdit::Password);

    auto* save = new QPushButton(QStringLiteral("حفظ"), f);
    save->setObjectName(QStringLiteral("Command10"));
    twips::place(save, 1005, 8220, 1485, 555);
    connect(save, &QPushButton::clicked, this, &Form1::Command10_Click);

    m_frame1->hide();
}

QRadioButton* Form1::stage_option(const Stage& stage) const {
    return m_frame1->findChild<QRadioButton*>(stage.option);
}

const Stage* Form1::selected_stage() const {
    for (const Stage& s : stages()) {
        if (stage_option(s)->isChecked()) return &s;
    }
    return nullptr;
}

void Form1::select_stage_option(const Stage& stage) { stage_option(stage)->setChecked(true); }

bool Form1::report(const Status& status, const QString& title) {
    if (status.ok()) return true;
    msgbox(status.error(), Buttons::Ok, Icon::Critical,
           title.isEmpty() ? QString::fromUtf8(kWarningTitle) : title);
    return false;
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_centred) return;
    m_centred = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

// ------------------------------------------------------------------ keyboard

void Form1::order_focus() { order_focus_by_place(this); }

void Form1::cover_menu_column(QWidget* panel) {
    if (!panel) return;
    m_covering_panels << panel;
    panel->installEventFilter(this);
    update_column_cover();
}

void Form1::update_column_cover() {
    bool covered = false;
    for (const QPointer<QWidget>& panel : m_covering_panels)
        covered = covered || (panel && !panel->isHidden());
    // Disabling the column leaves each control's own state (a button off while a portal
    // run works) to come back when the panel goes.
    m_column->setEnabled(!covered);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        for (const QPointer<QWidget>& panel : m_covering_panels) {
            if (panel == watched) update_column_cover();
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool Form1::focusNextPrevChild(bool next) {
    // While the settings panel is being filled in, Tab goes round its own controls.
    if (!m_frame1->isHidden() && m_frame1->isAncestorOf(focusWidget())) {
        if (QWidget* to = next_focus_stop_within(m_frame1, focusWidget(), next)) {
            to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

// ------------------------------------------------------------------ start-up

Status Form1::TOLAB() {
    return schema::add_school_column(data_folder::tevos_mdb(), QStringLiteral("student"));
}

Status Form1::MOLMINA() {
    return schema::add_school_column(data_folder::tevos2_mdb(), QStringLiteral("tech"));
}

bool Form1::Form_Load() {
    // A database another program holds is healthy: the user may close that program and
    // try again; a refusal the user already saw is not shown twice.
    const auto start_step = [this](const std::function<Status()>& step) {
        const Status done = retry_while_busy(step, QString::fromUtf8(kWarningTitle));
        if (!done.ok() && !done.busy()) report(done);
        return done.ok();
    };
    if (!start_step([this] { return TOLAB(); }) || !start_step([this] { return MOLMINA(); }))
        return false;
    m_text6->setText(settings::read(QStringLiteral("name")));
    const std::optional<QString> password = settings::read_protected(QStringLiteral("password"));
    m_text7->setText(password.value_or(QString()));
    if (!password) {
        // Stored under a protection key this user no longer has: the box stays empty, and
        // the settings icon calls for it like a missing password.
        msgbox(QStringLiteral("تعذر قراءة كلمة المرور المحفوظة لنظام نور على هذا الجهاز، اكتبها "
                              "مرة اخرى في قائمة الاعدادات") +
                   damaged_key_note(),
               Buttons::Ok, Icon::Exclamation, QStringLiteral("رسالة تحذير"));
    }
    for (const char* name : {"Label66", "Label99"}) {
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name))) {
            label->setAutoFillBackground(false);
        }
    }

    StageSchool held;
    if (const Stage* stage = current_stage()) {
        held = read_stage_school(stage->number);
        select_stage_option(*stage);
    }
    if (!start_step([this] {
            const Status opened = m_data1->refresh();
            if (opened.ok()) return opened;
            return Status::fail(
                QStringLiteral("لا يمكن تشغيل البرنامج: تعذر فتح الجدول تنسيق في "
                               "قاعدة البيانات %1\n")
                        .arg(isolate_path(data_folder::tevos_mdb())) +
                    opened.error(),
                opened.kind());
        }))
        return false;
    // The start's own write of the header row: on a data folder that can only be read the
    // user has changed nothing yet, and learns what the refusal means for what follows.
    if (const Status header = update_header_at_startup(m_data1->recordset(), held);
        header.kind() == FailureKind::ReadOnly) {
        msgbox(QStringLiteral("مجلد البيانات %1 للقراءة فقط، فلن يحفظ شيء مما تفعله في البرنامج "
                              "حتى يسمح بالكتابة في المجلد وملفاته")
                   .arg(isolate_path(data_folder::root())),
               Buttons::Ok, Icon::Exclamation, QString::fromUtf8(kWarningTitle));
    } else {
        report(header);
    }

    if (m_text6->text().isEmpty() || m_text7->text().isEmpty()) {
        m_frame13->setEnabled(false);
        m_timer->start();
    } else {
        m_timer->stop();
    }
    set_calendar_setting(Calendar::Hijri);
    mixer::open_mixer(0);
    keyboard::activate_arabic_saudi();
    m_print_area->set_print_mode(1);
    // The report and class lists TABO ends with are filled again, from the same
    // values or from the re-read header row, by the chek2 and comboz below: they
    // are filled once.
    rebuild_stage_controls();
    select_first_tab();
    m_print_area->chek2();
    report(m_data1->refresh());
    m_print_area->comboz();
    // The parts of the window made by others since (the portal panel) take their places.
    order_focus();
    return true;
}

void Form1::Timer1_Timer() {
    const QRect g = twips::geometry(m_image5);
    if (g.width() != 700) {
        twips::place(m_image5, g.x() + 50, g.y() - 50, 700, 700);
    } else {
        twips::place(m_image5, g.x() - 50, g.y() + 50, 600, 600);
    }
}

// ------------------------------------------------------------------ stages and tabs

void Form1::TABO() {
    rebuild_stage_controls();
    m_print_area->chek2();
    m_print_area->comboz();
}

void Form1::rebuild_stage_controls() {
    m_print_area->list3()->clear();
    QComboBox* grades = m_print_area->Combo1();
    // Refilling the grade combo is no change of grade for the print area: the class
    // and name lists are rebuilt once, after the refill, not once more for each of
    // its steps.
    const QSignalBlocker block_grades(grades);
    grades->clear();
    if (const Stage* stage = current_stage()) {
        QTabBar* tabs = m_parts.SSTab1;
        {
            // The callers select the first tab afterwards; the rebuild itself is no
            // change of tab for the print area.
            const QSignalBlocker block(tabs);
            const int count = int(stage->tab_captions.size());
            while (tabs->count() > count) tabs->removeTab(tabs->count() - 1);
            while (tabs->count() < count) tabs->addTab(QString());
            for (int k = 0; k < count; ++k) tabs->setTabText(k, stage->tab_captions[k]);
        }
        m_frame13->setTitle(stage->frame_caption);
        grades->addItems(stage->grade_names);
        grades->setCurrentIndex(0);
    }
}

void Form1::select_first_tab() {
    if (m_parts.SSTab1->count() > 0) m_parts.SSTab1->setCurrentIndex(0);
}

void Form1::stage_icon_click(const Stage& stage) {
    report(m_data1->refresh());
    if (!report(switch_stage(stage.letter))) return;
    const StageSchool school = read_stage_school(stage.number);
    m_parts.Text1->setText(school.school);
    m_parts.Text2->setText(school.principal);
    m_parts.Text4->setText(school.counsellor);
    if (!m_parts.Text1->text().isEmpty()) {
        if (m_data1->is_open() && m_data1->recordset().empty()) {
            // No header row to save the boxes into: create it as the settings save does,
            // or the move would show the empty table and blank the current school.
            report(write_header_row(m_data1->recordset(), {school.school, m_parts.Text5->text(),
                                                           school.principal, school.counsellor}));
            report(m_data1->refresh());
        } else {
            report(m_data1->move_first());
        }
        TABO();
        select_first_tab();
        emit school_switched();
        return;
    }
    // A stage without a school: the settings panel waits for its school data.
    switch (Image5_Click()) {
        case PasscodeOutcome::PanelShown:
            m_parts.Text1->clear();
            m_parts.Text2->clear();
            m_parts.Text4->clear();
            m_parts.Text5->clear();
            break;
        case PasscodeOutcome::Refused:
            // Nothing was opened: go back to the stage and school of before, as leaving
            // the panel without saving does.
            report(restore_stage_from_backup());
            report(m_data1->refresh());
            break;
        case PasscodeOutcome::Reset:
            // The reset chose "no stage"; the boxes still show the stored school.
            report(m_data1->refresh());
            break;
    }
}

// ------------------------------------------------------------------ settings panel

void Form1::load_settings_boxes() {
    const PanelSettings p = read_panel_settings();
    m_text8->setText(p.useweb1);
    m_text9->setText(p.useweb2);
    m_text6->setText(p.name);
    m_text7->setText(p.password);
    m_text10->setText(p.pass);
    m_text12->setText(p.profiles[0]);
    m_text25->setText(p.profiles[1]);
    m_text26->setText(p.profiles[2]);
    m_text27->setText(p.profiles[3]);
    if (const Stage* stage = current_stage()) {
        const StageSchool school = read_stage_school(stage->number);
        m_parts.Text1->setText(school.school);
        m_parts.Text2->setText(school.principal);
        m_parts.Text4->setText(school.counsellor);
        select_stage_option(*stage);
    }
    show_box_starts();
}

void Form1::show_box_starts() {
    // A box given its text keeps the cursor at the end, and a name longer than the box
    // then shows without its first letters.
    for (QLineEdit* box : m_frame1->findChildren<QLineEdit*>()) box->home(false);
}

Form1::PasscodeOutcome Form1::Image5_Click() {
    load_settings_boxes();
    const QString passcode = installation::default_passcode();
    const QString reset_offer =
        QStringLiteral("اضغط موافق سوف تعود للرقم الافتراضي ") + passcode +
        QStringLiteral(" ولكنك ستفقد معلومات الدخول لبرنامج نور وذلك للامان");
    const std::optional<QString> stored = settings::read_protected(QStringLiteral("pass"));
    Answer answer;
    if (!stored) {
        // A passcode that cannot be read is no empty passcode: nothing typed can match it,
        // and only the reset opens the panel again.
        answer = msgbox(QStringLiteral("تعذر قراءة الرقم السري المحفوظ لقائمة الاعدادات على هذا "
                                       "الجهاز، ولا تفتح القائمة الا بالعودة للرقم الافتراضي") +
                            damaged_key_note() + QLatin1Char('\n') + reset_offer,
                        Buttons::OkCancel, Icon::Critical, QStringLiteral("رسالة تحذير"));
    } else {
        const std::optional<QString> typed =
            input_box(QStringLiteral("الرقم السري لقائمة الاعدادت"),
                      QStringLiteral("الرقم الافتراضي هو ") + passcode, QString(),
                      /*masked=*/true);
        // A cancelled prompt answers as an empty text.
        if (typed.value_or(QString()) == *stored) {
            if (!m_frame1->isAncestorOf(focusWidget())) m_focus_before_panel = focusWidget();
            m_frame1->show();
            m_frame1->raise();
            report(m_data1->refresh());
            show_box_starts();
            // The keyboard goes on where the eyes are: the panel's first box.
            m_parts.Text1->setFocus(Qt::OtherFocusReason);
            return PasscodeOutcome::PanelShown;
        }
        const QString text = QStringLiteral("ان الرقم الذي ادخلته غير صحيح") + QLatin1Char('\n') +
                             QStringLiteral("في حالة نسيان رقم خانة الاعدادات ادخل الكود ") +
                             reset_offer;
        answer = msgbox(text, Buttons::OkCancel, Icon::Critical, QStringLiteral("الرقم خطا"));
    }
    if (answer != Answer::Ok) return PasscodeOutcome::Refused;
    report(reset_settings(m_text8->text(), m_text9->text()));
    return PasscodeOutcome::Reset;
}

void Form1::Command10_Click() {
    const bool complete = !m_parts.Text1->text().isEmpty() && !m_parts.Text2->text().isEmpty() &&
                          !m_parts.Text5->text().isEmpty() && !m_parts.Text4->text().isEmpty() &&
                          !m_text6->text().isEmpty() && !m_text7->text().isEmpty();
    if (!complete) {
        const QString text = QStringLiteral(
            "انك لم تستكمل البيانات الاساسية (اسم المدرسة- المدير - المرشد - العام الدراسي - اسم "
            "المستخدم في النظام المركزي نور - وكلمة المرور في النظام المركزي نور) أضغط (( موافق )) "
            "للخروج بدون حفظ او (( لالغاء الامر )) لأستكمال البيانات\n");
        if (msgbox(text, Buttons::OkCancel, Icon::Critical, QStringLiteral("رسالة تحذير")) ==
            Answer::Ok) {
            report(restore_stage_from_backup());
            hide_settings_panel();
        }
        load_settings_boxes();
        return;
    }

    // The settings file gives a value back cut to its longest length: a longer school
    // name would come back cut at the next start and find none of the school's rows.
    for (QLineEdit* box : {m_parts.Text1, m_parts.Text2, m_parts.Text4, m_text6, m_text7, m_text8,
                           m_text9, m_text12, m_text25, m_text26, m_text27, m_text10}) {
        if (box->text().size() <= settings::kLongestValue) continue;
        const auto* caption = findChild<QLabel*>(box->objectName() + QStringLiteral("Label"));
        msgbox(QStringLiteral("لم يتم الحفظ: %1 اطول من %2 حرفا، ولا يحفظ ملف الاعدادات اطول من "
                              "ذلك. اختصره ثم اضغط حفظ مرة اخرى، ولم يتغير شيء من الاعدادات")
                   .arg(caption ? caption->text() : QStringLiteral("رقم المستخدم للمرحلة"),
                        isolate(QString::number(settings::kLongestValue))),
               Buttons::Ok, Icon::Exclamation, QStringLiteral("رسالة تحذير"));
        box->setFocus();
        return;
    }

    PanelSettings values;
    values.useweb1 = m_text8->text();
    values.useweb2 = m_text9->text();
    values.name = m_text6->text();
    values.password = m_text7->text();
    values.pass = m_text10->text();
    values.profiles = {m_text12->text(), m_text25->text(), m_text26->text(), m_text27->text()};
    const Stage* stage = selected_stage();
    const StageSchool school{m_parts.Text1->text(), m_parts.Text2->text(), m_parts.Text4->text()};
    const HeaderRow row{m_parts.Text1->text(), m_parts.Text5->text(), m_parts.Text2->text(),
                        m_parts.Text4->text()};
    // The settings file and the header row change together or not at all: a save that
    // failed leaves the panel open with the typed values.
    Status header = m_data1->refresh();
    if (header.ok())
        header = save_settings_and_header(values, *stage, school, m_data1->recordset(), row);
    if (!header.ok()) {
        // The refresh showed the stored row; give the user back what was typed.
        m_parts.Text1->setText(row.school);
        m_parts.Text2->setText(row.principal);
        m_parts.Text4->setText(row.counsellor);
        m_parts.Text5->setText(row.year);
        report(header, QStringLiteral("رسالة تحذير"));
        return;
    }
    report(m_data1->refresh());

    m_timer->stop();
    m_frame13->setEnabled(true);
    hide_settings_panel();
    TABO();
    select_first_tab();
    emit school_switched();
}

void Form1::hide_settings_panel() {
    const bool focus_inside = m_frame1->isAncestorOf(focusWidget());
    m_frame1->hide();
    if (!focus_inside) return;
    QWidget* back = m_focus_before_panel;
    if (!back || !back->isEnabled() || !back->isVisibleTo(this)) back = m_image5;
    back->setFocus(Qt::OtherFocusReason);
}

}  // namespace tawlex

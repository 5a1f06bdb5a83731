#include "portal_panel.h"
#include "portal/portal_texts.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

#include "platform/browser/web_browser.h"
#include "platform/collation.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/mixer/mixer.h"
#include "platform/settings.h"
#include "platform/fit_text.h"
#include "platform/twips.h"
#include "portal/details/detail_import.h"
#include "portal/details/phone_export.h"
#include "portal/names_grid.h"
#include "portal/portal_waits.h"
#include "portal/profile_list.h"
#include "shell/stages.h"

// Resources of a static library are registered by hand.
static void init_portal_icons() { Q_INIT_RESOURCE(portal_icons); }

namespace tawlex {

// A picture of the panel that answers clicks and double-clicks.
class PictureControl : public QLabel {
public:
    PictureControl(const QString& icon_name, QWidget* parent) : QLabel(parent) {
        static const bool ready = (init_portal_icons(), true);
        (void)ready;
        if (!icon_name.isEmpty())
            m_icon = QIcon(QStringLiteral(":/portal/icons/%1.svg").arg(icon_name));
        setAlignment(Qt::AlignCenter);
    }
    std::function<void()> on_click;
    std::function<void()> on_double_click;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && on_click)
            on_click();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QLabel::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton && on_double_click) on_double_click();
    }
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        if (!m_icon.isNull()) setPixmap(m_icon.pixmap(size()));
    }

private:
    QIcon m_icon;
};

namespace {

using namespace portal_texts;

const QString kCaptchaReload = QStringLiteral("اضغط هنا اذا لم يظهر رمز التحقق في الاعلي");
const QString kPageLoading = QStringLiteral(" انتظر يقوم البرنامج بتحميل الصفحة");
const QString kProfileLabel = QStringLiteral("ctl00_lblUserInfo");

// Browser placements (twips): top 0 and height 9015 always.
constexpr int kBrowserTop = 0;
constexpr int kBrowserHeight = 9015;
constexpr int kShownLeft = 3700;
constexpr int kShownWidth = 5800;
constexpr int kParkedLeft = 9600;
constexpr int kParkedWidth = 375;
constexpr int kWideParkedWidth = 9450;

QFrame* white_frame(const QString& name, QWidget* parent, int x, int y, int w, int h) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::NoFrame);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, Qt::white);
    frame->setPalette(pal);
    frame->setAutoFillBackground(true);
    twips::place(frame, x, y, w, h);
    frame->hide();
    return frame;
}

QGroupBox* group(const QString& name, const QString& caption, QWidget* parent, int x, int y, int w,
                 int h) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    box->setAutoFillBackground(true);
    twips::place(box, x, y, w, h);
    return box;
}

QProgressBar* progress_bar(const QString& name, QWidget* parent, int x, int y, int w, int h) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    twips::place(bar, x, y, w, h);
    return bar;
}

QListWidget* list_box(const QString& name, QWidget* parent, int x, int y, int w, int h) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    twips::place(list, x, y, w, h);
    return list;
}

// Adds an item where the program's Arabic order puts it (a sorted list box).
void add_sorted(QListWidget* list, const QString& text) {
    int row = list->count();
    while (row > 0 && arabic_compare(list->item(row - 1)->text(), text) > 0) --row;
    list->insertItem(row, text);
}

// The profile key (master1..master4) of the current stage; empty for no stage.
QString stage_profile_key() {
    const Stage* stage = current_stage();
    return stage ? profile_key(stage->number) : QString();
}

QString unreachable_text() {
    return QStringList{
        QStringLiteral("1-تأكد من وجود اتصال لديك."),
        QStringLiteral("2- افتح الاكسبلور اذهب الى موقع نور ."),
        QStringLiteral("3- في حالة عرض الصفحة لا تدخل وانسخ العنوان اذا لم تظهر الصفحة هناك "
                       "صيانة لديهم لاتكمل باقي التعليمات ."),
        QStringLiteral("4- انسخ رابط الصفحة واللصقة في داخل اعدادت برنامج Tawlex."),
    }
        .join(kCrLf);
}

// The steps of a pull: Label10's text, the postback (empty: none), whether the
// drop-down at `list` is set to index 1 instead, the waits and the progress
// step.
struct PullStep {
    QString label;
    QString script;
    QString list;  // a drop-down set to index 1 (then waited on with taker2 only)
    bool progress;
};

const std::vector<PullStep>& student_steps() {
    static const std::vector<PullStep> steps = {
        {QStringLiteral("فتح الصفحة الاساسية والانتظار حتي يكتمل التحميل"), kHomePage, {}, true},
        {QStringLiteral("فتح المستخدمين"),
         QStringLiteral("__doPostBack('MenuItemRedirect','EduWaveMenu/"
                        "SchoolAdminStudentAffairsMenu.aspx');"),
         {},
         true},
        {QStringLiteral("فتح الطلاب"),
         QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$lbtnStudents','')"),
         {},
         true},
        {QStringLiteral("باختيار ملف فعال"),
         {},
         QStringLiteral("ctl00_PlaceHolderMain_ddlProfileStatus"),
         true},
        {QStringLiteral("باختيار مستمر في الدراسة"),
         {},
         QStringLiteral("ctl00_PlaceHolderMain_ddlStudentProfileStatus"),
         true},
        {QStringLiteral("بحث عن الطلاب"),
         QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$ibtnSearch','')"),
         {},
         true},
        {QStringLiteral("التبديل في شكل العرض"),
         QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$lbtnClickHere','')"),
         {},
         true},
    };
    return steps;
}

const std::vector<PullStep>& teacher_steps() {
    static const std::vector<PullStep> steps = {
        {QStringLiteral("فتح المستخدمين"), kHomePage, {}, false},
        {QStringLiteral("فتح المستخدمين"),
         QStringLiteral("__doPostBack('MenuItemRedirect','EduWaveMenu/"
                        "SchoolAdminTeacherAffairsMenu.aspx');"),
         {},
         true},
        {QStringLiteral("فتح المعلمين"),
         QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$lbtnTeachers','')"),
         {},
         true},
        {QStringLiteral("باختيار ملف فعال"),
         {},
         QStringLiteral("ctl00_PlaceHolderMain_ddlProfileStatus"),
         true},
        {QStringLiteral("بحث عن المعلمين"),
         QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$ibtnSearch','')"),
         {},
         true},
        {QStringLiteral("التبديل في شكل العرض"),
         QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$lbtnClickHere','')"),
         {},
         true},
    };
    return steps;
}

}  // namespace

// One portal operation: the panel's buttons are disabled while it runs, and the
// wave-out line is switched on again when it ends, however it ends.
class PortalPanel::Operation {
public:
    explicit Operation(PortalPanel& panel) : m_panel(panel) {
        // Nothing of the portal runs before the first opening made the browser.
        if (panel.m_running || !panel.m_browser) return;
        m_active = true;
        panel.m_running = true;
        panel.update_enabled();
    }
    ~Operation() {
        if (!m_active) return;
        m_panel.set_wave_out_muted(false);
        m_panel.m_running = false;
        m_panel.update_enabled();
    }
    explicit operator bool() const { return m_active; }

private:
    PortalPanel& m_panel;
    bool m_active = false;
};

PortalPanel::PortalPanel(const Form1Parts& parts, QObject* parent)
    : QObject(parent ? parent : parts.Form1), m_parts(parts) {
    build_panel();
    build_choosers();
    build_overlay();
    build_progress_panel();

    m_list22 = list_box(QStringLiteral("List22"), m_parts.Form1, 9700, 0, 1500, 1000);
    m_list22->hide();

    if (m_parts.Command1) {
        connect(m_parts.Command1, &QPushButton::clicked, this, &PortalPanel::Command1_Click);
    }
    update_enabled();
}

PortalPanel::~PortalPanel() = default;

bool PortalPanel::create_browser() {
    if (m_browser) return true;
    // The engine, its profile and its page cost the start-up time and memory of a
    // browser: they are made when the portal is first needed.
    if (Status s = browser_engine_startable(); !s) {
        msgbox(s.error(), Buttons::Ok, Icon::Critical, QStringLiteral("تحذير"));
        return false;
    }
    auto made = WebBrowser::create(m_parts.Form1);
    if (!made) {
        msgbox(made.error(), Buttons::Ok, Icon::Critical, QStringLiteral("تحذير"));
        return false;
    }
    m_browser = made->release();  // a child of the main window
    m_browser->hide();
    m_browser->set_wait_bound(m_wait_bound);
    park_browser();
    m_waits = new PortalWaits(m_browser, this);
    connect(m_browser, &WebBrowser::got_focus, this, &PortalPanel::WebBrowser1_GotFocus);
    build_details();
    return true;
}

void PortalPanel::set_wait_bound(std::chrono::milliseconds bound) {
    m_wait_bound = bound;
    if (m_browser) m_browser->set_wait_bound(bound);
}

QPushButton* PortalPanel::make_button(const QString& name, const QString& caption, QWidget* parent,
                                      int x, int y, int w, int h) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    twips::place(button, x, y, w, h);
    fit_font_to_width(button);
    return button;
}

void PortalPanel::build_panel() {
    auto* frame = new QFrame(m_parts.Frame2);
    frame->setObjectName(QStringLiteral("Frame7"));
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, Qt::white);
    frame->setPalette(pal);
    frame->setAutoFillBackground(true);
    twips::place(frame, 120, 0, 3495, 9135);
    frame->hide();
    m_frame7 = frame;

    auto* image1 = new PictureControl(QStringLiteral("portal_header"), frame);
    image1->setObjectName(QStringLiteral("Image1"));
    twips::place(image1, 240, 360, 3180, 2655);
    m_image3 = new PictureControl(QStringLiteral("close"), frame);
    m_image3->setObjectName(QStringLiteral("Image3"));
    m_image3->setCursor(Qt::PointingHandCursor);
    twips::place(m_image3, 0, 120, 480, 480);
    m_image3->on_click = [this] { Image3_Click(); };
    // The hot spot has no picture of its own: it lies over the header picture.
    m_image6 = new PictureControl(QString(), frame);
    m_image6->setObjectName(QStringLiteral("Image6"));
    twips::place(m_image6, 1560, 720, 495, 495);
    m_image6->raise();
    m_image6->on_double_click = [this] { Image6_DblClick(); };

    struct ButtonDef {
        const char* name;
        const char* caption;
        int top;
        void (PortalPanel::*click)();
    };
    const ButtonDef defs[] = {
        {"Command18", "قائمة المستخدمين", 3480, &PortalPanel::fopen},
        {"Command11", "سحب اسماء الطلاب من النظام المركزي", 4200, &PortalPanel::Command11_Click},
        {"Command13", "استيراد جميع معلومات الطلاب من نور", 4680, nullptr},
        {"Command26", "سحب معلومات طالب", 5160, &PortalPanel::Command26_Click},
        {"Command12", "ازالة اسماء الطلاب من القاعدة", 5640, &PortalPanel::Command12_Click},
        {"Command19", "سحب اسماء المعلمين", 6600, &PortalPanel::Command19_Click},
        {"Command20", "استيراد جميع معلومات المعلمين من نور", 7080, nullptr},
        {"Command24", "سحب معلومات معلم", 7560, &PortalPanel::Command24_Click},
        {"Command25", "ازالة اسماء المعلمين من القاعدة", 8040, &PortalPanel::Command25_Click},
    };
    for (const ButtonDef& def : defs) {
        QPushButton* button =
            make_button(QString::fromLatin1(def.name), QString::fromUtf8(def.caption), frame, 360,
                        def.top, 2775, 375);
        if (def.click) connect(button, &QPushButton::clicked, this, def.click);
        m_portal_buttons.append(button);
    }
    // The export to the portal is not offered.
    m_command17 = make_button(QStringLiteral("Command17"),
                              QStringLiteral("تصدير تعديل الهواتف والاقامات الى نور"), frame, 360,
                              8040, 2775, 375);
    m_command17->hide();
    m_command17->setEnabled(false);
}

void PortalPanel::build_choosers() {
    m_frame6 =
        group(QStringLiteral("Frame6"), QStringLiteral("اختر المستخدم الذي تريد التعامل معه"),
              m_frame7, 120, 3480, 3255, 5535);
    m_list4 = list_box(QStringLiteral("List4"), m_frame6, 120, 360, 3015, 4455);
    QFont font(QStringLiteral("Arabic Transparent"));
    font.setPointSize(12);
    font.setBold(true);
    m_list4->setFont(font);
    QPalette pal = m_list4->palette();
    pal.setColor(QPalette::Text, Qt::red);
    pal.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    m_list4->setPalette(pal);
    connect(m_list4, &QListWidget::itemClicked, this, &PortalPanel::List4_Click);
    m_bar = progress_bar(QStringLiteral("Bar"), m_frame6, 120, 4920, 3015, 375);
    m_frame6->hide();

    const auto chooser = [this](const char* frame_name, const QString& caption,
                                const char* list_name, const char* bar_name, const char* label_name,
                                const char* image_name, QListWidget** list, QProgressBar** bar) {
        QGroupBox* frame =
            group(QString::fromLatin1(frame_name), caption, m_frame7, 120, 3480, 3255, 5535);
        auto* close = new PictureControl(QStringLiteral("close"), frame);
        close->setObjectName(QString::fromLatin1(image_name));
        close->setCursor(Qt::PointingHandCursor);
        twips::place(close, 3255 - 480 - 60, 120, 360, 360);
        close->on_click = [frame] { frame->hide(); };
        *list = list_box(QString::fromLatin1(list_name), frame, 120, 600, 3015, 4095);
        *bar = progress_bar(QString::fromLatin1(bar_name), frame, 120, 4800, 3015, 255);
        auto* label = new QLabel(frame);
        label->setObjectName(QString::fromLatin1(label_name));
        label->setAlignment(Qt::AlignCenter);
        twips::place(label, 120, 5100, 3015, 375);
        frame->hide();
        return frame;
    };
    m_frame14 = chooser("Frame14", QStringLiteral("اختر الطالب الذي تريد التعامل معه"), "List6",
                        "Bar66", "Label66", "Image19", &m_list6, &m_bar66);
    m_frame12 = chooser("Frame12", QStringLiteral("اختر المعلم الذي تريد التعامل معه"), "List5",
                        "Bar99", "Label99", "Image18", &m_list5, &m_bar99);
    connect(m_list6, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit student_chosen(item->text()); });
    connect(m_list5, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit teacher_chosen(item->text()); });
}

void PortalPanel::build_overlay() {
    QWidget* window = m_parts.Form1;
    QFrame* frame15 = white_frame(QStringLiteral("Frame15"), window, 3600, 0, 5895, 5775);
    auto* image20 = new PictureControl(QStringLiteral("captcha_banner"), frame15);
    image20->setObjectName(QStringLiteral("Image20"));
    twips::place(image20, 240, 120, 5700, 4215);
    auto* label18 =
        new QLabel(QStringLiteral("الرجاء ادخال رمز التحقق الموجود في الاسفل "), frame15);
    label18->setObjectName(QStringLiteral("Label18"));
    QFont font(QStringLiteral("Traditional Arabic"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    label18->setFont(font);
    label18->setAlignment(Qt::AlignCenter);
    QPalette navy = label18->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    label18->setPalette(navy);
    twips::place(label18, 1200, 5160, 3495, 495);
    fit_font_to_width(label18);

    QFrame* frame17 = white_frame(QStringLiteral("Frame17"), window, 3600, 5760, 2775, 615);
    m_command28 =
        make_button(QStringLiteral("Command28"), kCaptchaReload, frame17, 960, 10, 1695, 615);
    connect(m_command28, &QPushButton::clicked, this, &PortalPanel::Command28_Click);

    QFrame* frame18 = white_frame(QStringLiteral("Frame18"), window, 7560, 5760, 1935, 615);

    m_frame16 = white_frame(QStringLiteral("Frame16"), window, 3600, 6360, 5895, 2655);
    m_text11 = new QLineEdit(m_frame16);
    m_text11->setObjectName(QStringLiteral("Text11"));
    m_text11->setAlignment(Qt::AlignCenter);
    QPalette grey = m_text11->palette();
    grey.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    m_text11->setPalette(grey);
    twips::place(m_text11, 2760, 120, 1215, 375);
    connect(m_text11, &QLineEdit::returnPressed, this, &PortalPanel::Command14_Click);
    m_command14 = make_button(QStringLiteral("Command14"), QStringLiteral("دخول"), m_frame16, 960,
                              120, 1695, 375);
    connect(m_command14, &QPushButton::clicked, this, &PortalPanel::Command14_Click);

    m_overlay = {frame15, frame17, frame18, m_frame16};
    for (QFrame* f : m_overlay) f->raise();
}

void PortalPanel::build_progress_panel() {
    // Lies exactly over the print options strip.
    const QRect strip =
        m_parts.Frame5 ? twips::geometry(m_parts.Frame5) : QRect(3720, 7920, 5775, 1095);
    m_frame33 = group(QStringLiteral("Frame33"), kRunning, m_parts.Frame2, strip.x(), strip.y(),
                      5775, 1095);
    m_label10 = new QLabel(m_frame33);
    m_label10->setObjectName(QStringLiteral("Label10"));
    m_label10->setAlignment(Qt::AlignCenter);
    QFont bold = m_label10->font();
    bold.setBold(true);
    m_label10->setFont(bold);
    QPalette purple = m_label10->palette();
    purple.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x80));
    m_label10->setPalette(purple);
    twips::place(m_label10, 240, 240, 5295, 255);
    m_command21 = make_button(QStringLiteral("Command21"), QStringLiteral("ايقاف السحب"), m_frame33,
                              240, 600, 1335, 375);
    connect(m_command21, &QPushButton::clicked, this, &PortalPanel::Command21_Click);
    m_pb = progress_bar(QStringLiteral("Pb"), m_frame33, 1680, 600, 3855, 180);
    m_bar33 = progress_bar(QStringLiteral("Bar33"), m_frame33, 1680, 840, 3855, 180);
    m_frame33->hide();
}

// ---------------------------------------------------------------- placements

void PortalPanel::show_browser() {
    if (m_browser) twips::place(m_browser, kShownLeft, kBrowserTop, kShownWidth, kBrowserHeight);
}

void PortalPanel::park_browser() {
    if (m_browser) twips::place(m_browser, kParkedLeft, kBrowserTop, kParkedWidth, kBrowserHeight);
}

void PortalPanel::set_overlay_visible(bool visible) {
    for (QFrame* f : m_overlay) {
        f->setVisible(visible);
        if (visible) f->raise();
    }
}

bool PortalPanel::on_login_page() const {
    const QString useweb1 = settings::read(QStringLiteral("useweb1"));
    return !useweb1.isEmpty() && m_browser && m_browser->location_url() == useweb1;
}

// ---------------------------------------------------------------- state

void PortalPanel::set_wave_out_muted(bool muted) {
    mixer::set_mixer_control_abs(mixer::wave_out_mute_slot, muted ? -1 : 0);
    // The page's own sound too.
    if (m_browser) m_browser->set_audio_muted(muted);
}

void PortalPanel::set_portal_buttons_enabled(bool enabled) {
    m_portal_buttons_enabled = enabled;
    update_enabled();
}

void PortalPanel::update_enabled() {
    const bool idle = !m_running;
    for (QPushButton* b : m_portal_buttons) b->setEnabled(m_portal_buttons_enabled && idle);
    m_command14->setEnabled(idle);
    m_command28->setEnabled(idle);
    if (m_parts.Command1) m_parts.Command1->setEnabled(idle);
}

void PortalPanel::report_stop(const Status& status) {
    msgbox(QStringLiteral("توقف العمل على صفحات نور ولم يحفظ شيء من هذه العملية") + kCrLf +
               status.error(),
           Buttons::Ok, Icon::Exclamation, QStringLiteral("تحذير"));
}

// ------------------------------------------------------- opening and closing

void PortalPanel::Command1_Click() {
    if (!create_browser()) return;
    Operation op(*this);
    if (!op) return;
    m_frame7->show();
    m_frame7->raise();
    show_browser();
    m_list4->clear();
    set_portal_buttons_enabled(false);
    m_browser->show();
    m_browser->raise();
    const Status s = open_login_page();
    m_command28->setText(kCaptchaReload);
    if (!s) {
        report_stop(s);
    } else {
        set_overlay_visible(true);
        m_text11->clear();
        m_text11->setFocus();
        m_waits->set_loaded(false);
        if (on_login_page()) return;  // the captcha view
        msgbox(unreachable_text(), Buttons::Ok, Icon::Critical,
               QStringLiteral("لا يمكن الوصول للصفحة"));
    }
    park_browser();
    m_frame7->hide();
    set_overlay_visible(false);
}

Status PortalPanel::open_login_page() {
    const QString useweb1 = settings::read(QStringLiteral("useweb1"));
    set_wave_out_muted(true);
    // Without an address there is no page to wait for.
    if (useweb1.isEmpty()) return Status();
    m_browser->refresh();
    m_browser->navigate(useweb1);
    m_command28->setText(kPageLoading);
    if (Status s = m_waits->taker1(); !s) return s;
    return m_waits->taker2();
}

void PortalPanel::Command28_Click() {
    Operation op(*this);
    if (!op) return;
    set_wave_out_muted(true);
    m_waits->set_loaded(false);
    m_command28->setText(kPageLoading);
    m_browser->refresh();
    const Status s = m_waits->taker1();
    m_command28->setText(kCaptchaReload);
    if (!s) report_stop(s);
}

void PortalPanel::WebBrowser1_GotFocus() {
    if (m_frame16->isHidden()) return;
    m_text11->clear();
    m_text11->setFocus();
}

void PortalPanel::Image3_Click() {
    park_browser();
    set_overlay_visible(false);
    m_raw_view = 1;
    m_frame7->hide();
    m_frame33->hide();
}

void PortalPanel::Image6_DblClick() {
    if (m_raw_view == 0) {
        show_browser();
        set_overlay_visible(false);
        m_raw_view = 1;
        return;
    }
    park_browser();
    if (on_login_page()) {
        show_browser();
        set_overlay_visible(true);
    }
    m_raw_view = 0;
}

// ------------------------------------------------------- login and profiles

void PortalPanel::Command14_Click() {
    Operation op(*this);
    if (!op) return;
    if (Status s = login(); !s) report_stop(s);
}

Status PortalPanel::login() {
    const QString useweb2 = settings::read(QStringLiteral("useweb2"));
    const QString name = settings::read(QStringLiteral("name"));
    const QString password = settings::read(QStringLiteral("password"));
    set_wave_out_muted(true);
    m_browser->set_silent(true);
    // The password goes only to a page served over https or from this machine.
    if (!m_browser->is_secure_or_loopback()) {
        return Status::fail(
            QStringLiteral("لم ترسل كلمة المرور: صفحة الدخول المعروضة ليست صفحة آمنة (https)"));
    }
    if (Status s = m_browser->set_field_value(QStringLiteral("tbPublic"), name); !s) return s;
    if (Status s = m_browser->set_field_value(QStringLiteral("tbPrivate"), password); !s) return s;
    if (Status s = m_browser->set_field_value(QStringLiteral("tbCaptcha"), m_text11->text()); !s)
        return s;
    if (Status s = m_browser->click_element(QStringLiteral("ibtnLogin")); !s) return s;
    if (Status s = m_waits->taker1(); !s) return s;

    if (m_browser->location_url() != useweb2) {
        set_wave_out_muted(false);
        beep();
        m_text11->clear();
        // The refused login's page load was the one just waited for: wait only for
        // a load still under way, and leave no stale notification for the next try.
        Status s = m_waits->taker2();
        m_waits->set_loaded(false);
        return s;
    }

    const QString key = stage_profile_key();
    const QString profile = key.isEmpty() ? QString() : settings::read(key);
    if (Status s = m_waits->taker2(); !s) return s;
    // A stored number that is not one digit 0 to 8 is no profile number.
    if (!is_profile_digit(profile)) {
        if (Status s = probe_profiles(); !s) return s;
    } else {
        if (Status s = switch_profile(profile); !s) return s;
        if (Status s = m_waits->taker1(); !s) return s;
        if (Status s = set_caption_to_profile_label(); !s) return s;
    }
    if (Status s = postback(kHomePage); !s) return s;
    if (Status s = m_waits->taker1(); !s) return s;
    if (Status s = m_waits->taker2(); !s) return s;

    set_portal_buttons_enabled(true);
    park_browser();
    for (QWidget* chooser : {static_cast<QWidget*>(m_frame14), static_cast<QWidget*>(m_frame12),
                             static_cast<QWidget*>(m_frame6)}) {
        const QRect g = twips::geometry(chooser);
        twips::place(chooser, 120, 3360, g.width(), g.height());
    }
    set_overlay_visible(false);
    return Status();
}

Status PortalPanel::postback(const QString& script_text) {
    return m_browser->run_postback_script(script_text);
}

Status PortalPanel::switch_profile(const QString& digit) {
    auto switch_postback = user_switch_postback(digit);
    if (!switch_postback) return switch_postback.status();
    return m_browser->portal_postback(*switch_postback);
}

Status PortalPanel::set_caption_to_profile_label() {
    auto label = m_browser->inner_text(kProfileLabel);
    if (!label) return label.status();
    m_parts.Form1->setWindowTitle(*label);
    return Status();
}

void PortalPanel::fopen() {
    Operation op(*this);
    if (!op) return;
    set_wave_out_muted(true);
    if (Status s = probe_profiles(); !s) report_stop(s);
}

Status PortalPanel::probe_profiles() {
    m_list4->clear();
    m_list4->setEnabled(false);
    m_frame6->show();
    m_frame6->raise();
    // The list is enabled again however the probe ends.
    struct Enable {
        QListWidget* list;
        ~Enable() { list->setEnabled(true); }
    } enable{m_list4};

    if (Status s = m_waits->settle_ready(); !s) return s;
    m_bar->setMaximum(8);
    for (int n = 0; n <= 8; ++n) {
        if (Status s = switch_profile(QString::number(n)); !s) return s;
        if (Status s = m_waits->settle_ready(); !s) return s;
        auto label = m_browser->inner_text(kProfileLabel);
        if (!label) return label.status();
        if (is_director_label(*label)) {
            const QString short_label = short_profile_label(*label);
            const QString last =
                m_list4->count() ? m_list4->item(m_list4->count() - 1)->text() : QString();
            if (last.endsWith(short_label)) {
                // The switch left the profile as it was: no more profiles.
                m_bar->setValue(m_bar->maximum());
                break;
            }
            add_sorted(m_list4, profile_item(n, short_label));
        }
        m_bar->setValue(n);
    }
    return Status();
}

void PortalPanel::List4_Click(QListWidgetItem* item) {
    if (!item) return;
    Operation op(*this);
    if (!op) return;
    set_wave_out_muted(true);
    if (Status s = pick_profile(item->text()); !s) report_stop(s);
}

Status PortalPanel::pick_profile(const QString& item_text) {
    const QString digit = item_text.left(1);
    if (!is_profile_digit(digit)) return Status();
    m_profile_num = digit;
    if (Status s = switch_profile(m_profile_num); !s) return s;
    if (Status s = m_waits->settle_busy(); !s) return s;
    if (Status s = set_caption_to_profile_label(); !s) return s;
    m_frame6->hide();
    set_wave_out_muted(false);
    const Answer answer =
        msgbox(QStringLiteral("اضغط نعم في اذا كنت تريد  من البرنامج ان  يجعل هذا "
                              "المستخدم افتراضي ويمكنك "
                              "تغير رايك فيما بعد في بالضغط علي زر قائمة المستخدمين") +
                   kCrLf,
               Buttons::OkCancel, Icon::None, kTitleWarning);
    if (answer == Answer::Ok) {
        const QString key = stage_profile_key();
        if (!key.isEmpty()) settings::write(key, m_profile_num);
    }
    return Status();
}

// ---------------------------------------------------------------- name pulls

void PortalPanel::Command11_Click() {
    Operation op(*this);
    if (!op) return;
    if (Status s = pull(PullKind::Students); !s) {
        m_frame33->hide();
        report_stop(s);
    }
}

void PortalPanel::Command19_Click() {
    Operation op(*this);
    if (!op) return;
    if (Status s = pull(PullKind::Teachers); !s) {
        m_frame33->hide();
        report_stop(s);
    }
}

void PortalPanel::set_step(const QString& text) { m_label10->setText(text); }

void PortalPanel::progress_step() {
    m_pb->setValue(qMin(m_pb->value() + 1, m_pb->maximum()));
    m_frame33->setTitle(kRunning);
}

Status PortalPanel::walk_to_grid(PullKind kind) {
    const bool students = kind == PullKind::Students;
    m_frame33->setTitle(kRunning);
    m_frame33->show();
    m_frame33->raise();
    m_pb->setRange(0, students ? 15 : 13);
    m_pb->setValue(0);
    if (students) {
        auto label = m_browser->inner_text(kProfileLabel);
        if (!label) return label.status();
        m_parts.Form1->setWindowTitle(*label);
    } else {
        set_step(QStringLiteral("فتح الصفحة الاساسية والانتظار حتي يكتمل التحميل"));
        // Wide while parked, so the grid lays out in full.
        twips::place(m_browser, kParkedLeft, kBrowserTop, kWideParkedWidth, kBrowserHeight);
    }
    for (const PullStep& step : students ? student_steps() : teacher_steps()) {
        set_step(step.label);
        if (!step.list.isEmpty()) {
            if (Status s = m_browser->set_selected_index(step.list, 1); !s) return s;
            if (Status s = m_waits->taker2(); !s) return s;
        } else {
            if (Status s = postback(step.script); !s) return s;
            if (Status s = m_waits->taker1(); !s) return s;
            if (Status s = m_waits->taker2(); !s) return s;
        }
        if (step.progress) progress_step();
    }
    return Status();
}

Status PortalPanel::pull(PullKind kind) {
    const bool students = kind == PullKind::Students;
    const QString titles = students ? student_grid_titles() : teacher_grid_titles();
    set_wave_out_muted(true);
    NamesScan scan;
    // An empty scan is tried again from the first step for as long as the user
    // asks.
    for (;;) {
        if (Status s = walk_to_grid(kind); !s) return s;
        set_step(QStringLiteral("سحب الاسماء"));
        if (students) progress_step();
        QCoreApplication::processEvents();
        auto page = m_browser->scan_page();
        if (!page) return page.status();
        scan = scan_names_grid(*page, titles);
        if (scan.titles_matched > 0) {
            write_ini_key(data_folder::trace_file(), QStringLiteral("mac"), QStringLiteral("[dos]"),
                          titles);
        }
        m_list22->clear();
        m_list22->addItems(scan.cells);
        if (!students && !scan.met_footer) progress_step();
        if (!scan.cells.isEmpty()) break;
        const Answer again =
            msgbox(QStringLiteral("لم ينجح سحب الاسماء اضغط موافق ليتم المحاولة مرة اخري") + kCrLf,
                   Buttons::OkCancel, Icon::Exclamation, QStringLiteral("تحذير"));
        if (again != Answer::Ok) return Status();
    }
    msgbox(QStringLiteral("نجح سحب الاسماء اضغط موافق ليتم اضافتهم للقاعدة ") + kCrLf, Buttons::Ok,
           Icon::None, kTitleWarning);

    const QString school = current_school(m_parts);
    auto db = Database::open(students ? data_folder::tevos_mdb() : data_folder::tevos2_mdb());
    if (!db) return db.status();
    if (students) {
        auto written =
            write_students(*db, scan.cells, school, settings::read(QStringLiteral("MHARAH")));
        if (!written) return written.status();
        progress_step();
        if (m_parts.TABO) m_parts.TABO();
    } else {
        auto written = write_teachers(*db, scan.cells, school);
        if (!written) return written.status();
    }
    set_wave_out_muted(false);
    beep();
    m_frame33->hide();
    return Status();
}

// ------------------------------------------------------------ detail imports

void PortalPanel::build_details() {
    PortalContext c;
    c.browser = m_browser;
    c.taker1 = [this] { return m_waits->taker1(); };
    c.taker2 = [this] { return m_waits->taker2(); };
    c.settle_busy = [this] { return m_waits->settle_busy(); };
    c.Delay = [this](double seconds) { return m_waits->Delay(seconds); };
    c.set_loaded = [this](bool loaded) { m_waits->set_loaded(loaded); };
    c.run_operation = [this](const std::function<void()>& body) { return run_operation(body); };
    c.set_wave_out_muted = [this](bool muted) { set_wave_out_muted(muted); };
    c.stop_flag = [this] { return m_stop_flag; };
    c.set_stop_flag = [this](int value) { m_stop_flag = value; };
    c.comboz = [this] {
        if (m_comboz) m_comboz();
    };
    c.current_school = current_school_reader(m_parts);
    c.Frame33 = m_frame33;
    c.Label10 = m_label10;
    c.Pb = m_pb;
    c.Bar33 = m_bar33;
    c.Command21 = m_command21;
    c.Bar66 = m_bar66;
    c.Label66 = m_frame14->findChild<QLabel*>(QStringLiteral("Label66"));
    c.Bar99 = m_bar99;
    c.Label99 = m_frame12->findChild<QLabel*>(QStringLiteral("Label99"));
    c.List22 = m_list22;
    // The choosers' bars count the steps of one pull.
    m_bar66->setRange(0, 7);
    m_bar99->setRange(0, 11);

    m_details = new DetailImport(c, this);
    m_export = new PhoneExport(c, this);
    const auto button = [this](const char* name) {
        return m_frame7->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    connect(button("Command13"), &QPushButton::clicked, m_details, &DetailImport::Command13_Click);
    connect(button("Command20"), &QPushButton::clicked, m_details, &DetailImport::Command20_Click);
    connect(this, &PortalPanel::student_chosen, m_details, &DetailImport::List6_Click);
    connect(this, &PortalPanel::teacher_chosen, m_details, &DetailImport::List5_Click);
    connect(m_command17, &QPushButton::clicked, this, &PortalPanel::Command17_Click);
}

bool PortalPanel::run_operation(const std::function<void()>& body) {
    Operation op(*this);
    if (!op) return false;
    set_wave_out_muted(true);
    body();
    return true;
}

void PortalPanel::Command17_Click() {
    if (m_export) m_export->Command17_Click();
}

void PortalPanel::Command21_Click() {
    m_stop_flag = 1;
    m_command21->setText(QStringLiteral("لحظة من فضلك "));
}

// ------------------------------------------------------- removal and choosers

void PortalPanel::Command12_Click() {
    remove_all(QStringLiteral("student"),
               QStringLiteral("سوف يتم ازالة معلومات الطلاب  من قاعدة البيانات "));
}

void PortalPanel::Command25_Click() {
    remove_all(QStringLiteral("tech"),
               QStringLiteral("سوف يتم ازالة معلومات المعلمين من قاعدة البيانات "));
}

void PortalPanel::remove_all(const QString& table, const QString& question) {
    if (m_running) return;
    if (msgbox(question, Buttons::YesNo, Icon::None, kTitleWarning) != Answer::Yes) return;
    const bool students = table == QStringLiteral("student");
    auto db = Database::open(students ? data_folder::tevos_mdb() : data_folder::tevos2_mdb());
    Status s = db ? remove_all_rows(**db, table) : db.status();
    if (!s) {
        msgbox(s.error(), Buttons::Ok, Icon::Exclamation, kTitleWarning);
        return;
    }
    msgbox(QStringLiteral("لقد تمت عملية ازالة المعلومات يمكنك اعادة سحبها من جديد ") + kCrLf,
           Buttons::Ok, Icon::None, kTitleWarning);
}

void PortalPanel::Command26_Click() { open_chooser(true); }

void PortalPanel::Command24_Click() { open_chooser(false); }

void PortalPanel::open_chooser(bool students) {
    if (m_running) return;
    const QString school = current_school(m_parts);
    auto db = Database::open(students ? data_folder::tevos_mdb() : data_folder::tevos2_mdb());
    Result<QStringList> names =
        db ? school_names(*db, students ? QStringLiteral("student") : QStringLiteral("tech"),
                          students ? QStringLiteral("arbic_name") : QStringLiteral("name"), school)
           : Result<QStringList>(db.status());
    if (!names) {
        msgbox(names.error(), Buttons::Ok, Icon::Exclamation, kTitleWarning);
        return;
    }
    if (names->isEmpty()) {
        msgbox((students ? QStringLiteral("اسف لم تسحب اسماء الطلاب ")
                         : QStringLiteral("اسف لم تسحب اسماء المعلمين ")) +
                   kCrLf,
               Buttons::Ok, Icon::None, kTitleWarning);
        return;
    }
    QListWidget* list = students ? m_list6 : m_list5;
    list->clear();
    for (const QString& name : *names) add_sorted(list, name);
    QGroupBox* frame = students ? m_frame14 : m_frame12;
    frame->show();
    frame->raise();
    (students ? m_bar66 : m_bar99)->setValue(0);
}

}  // namespace tawlex

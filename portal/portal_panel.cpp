/*
 * Builds the portal panel on the main window and acts as the PortalView for the session, login,
 * name pull, detail import and phone export it owns. Every handler that talks to the portal takes
 * a PortalSession::Operation guard and returns if the guard does not take. The session's
 * running_changed signal then enables and disables the buttons. The browser is made only on first
 * use and moves between a shown place, a narrow parked place and a wide parked place, all in
 * twips. White overlay frames cover the browser around the captcha during login. The session's
 * long-wait signals put a seconds count over whichever progress line is showing, then restore that
 * line's text.
 */
#include "portal_panel.h"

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
#include <utility>

#include "platform/bidi_text.h"
#include "platform/browser/web_browser.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "portal/details/detail_import.h"
#include "portal/details/phone_export.h"
#include "portal/names_pull.h"
#include "portal/portal_login.h"
#include "portal/portal_session.h"
#include "portal/portal_texts.h"

// Resources of a static library are registered by hand.
static void init_portal_icons() { Q_INIT_RESOURCE(portal_icons); }

namespace tawlex {

// A picture of the panel that answers clicks and double-clicks.
class PictureControl : public QLabel {
public:
    // An empty icon_name leaves m_icon null, so the control paints nothing and only takes mouse
    // events. Image6 uses it this way.
    PictureControl(const QString& icon_name, QWidget* parent) : QLabel(parent) {
        // The comma expression registers the resources once, the first time any PictureControl is
        // made, and later controls skip it.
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
        // The click counts only if the release lands inside the control, so pressing and then
        // dragging off cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && on_click)
            on_click();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QLabel::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton && on_double_click) on_double_click();
    }
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // The SVG is rendered again at the control's new size each time it resizes, so the picture
        // scales with the layout.
        if (!m_icon.isNull()) setPixmap(m_icon.pixmap(size()));
    }

private:
    QIcon m_icon;
};

namespace {

using namespace portal_texts;

const QString kCaptchaReload = QStringLiteral("اضغط هنا اذا لم يظهر رمز التحقق في الاعلي");
const QString kPageLoading = QStringLiteral(" انتظر يقوم البرنامج بتحميل الصفحة");

// Browser placements (twips): top 0 and height 9015 always.
constexpr int kBrowserTop = 0;
constexpr int kBrowserHeight = 9015;
constexpr int kShownLeft = 3700;
constexpr int kShownWidth = 5800;
// Parked, the browser keeps its top and height but becomes a 375-twip sliver starting at 9600. The
// wide parking keeps the same left and spans 9450 twips from there.
constexpr int kParkedLeft = 9600;
constexpr int kParkedWidth = 375;
constexpr int kWideParkedWidth = 9450;

// Without setAutoFillBackground the palette's white Window color would not be painted for a child
// frame. The frame starts hidden, and set_overlay_visible shows it.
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

// Auto-filled so that, when raised, it hides whatever lies beneath it in Frame7.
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
    // 0..100 is only a starting range: callers reset the maximum to their own step counts.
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

// Four numbered instruction lines joined with kCrLf, shown when the login page's address is not
// the one the browser ends on.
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

}  // namespace

// The session is made first because login, pull, detail import and export all take references to
// it. The panel passes itself as their PortalView. With no parent given, Form1 becomes the panel's
// QObject parent.
PortalPanel::PortalPanel(const Form1Parts& parts, QObject* parent)
    : QObject(parent ? parent : parts.Form1), m_parts(parts) {
    m_session = new PortalSession(this);
    const auto school = current_school_reader(m_parts);
    PortalView& view = *this;
    m_login = std::make_unique<PortalLogin>(*m_session, view);
    // m_parts.TABO is the callback NamesPull runs after it writes students.
    m_pull = std::make_unique<NamesPull>(*m_session, view, school, m_parts.TABO);
    m_details = new DetailImport(*m_session, view, school, this);
    m_export = new PhoneExport(*m_session, view, this);

    // build_panel comes first because build_choosers places its frames inside m_frame7.
    build_panel();
    build_choosers();
    build_overlay();
    build_progress_panel();

    // A hidden list on Form1 whose contents show_cells replaces with grid cells.
    m_list22 = list_box(QStringLiteral("List22"), m_parts.Form1, 9700, 0, 1500, 1000);
    m_list22->hide();

    // Command1 is optional in Form1Parts. update_enabled checks it for null as well.
    if (m_parts.Command1) {
        connect(m_parts.Command1, &QPushButton::clicked, this, &PortalPanel::Command1_Click);
    }
    connect(m_session, &PortalSession::running_changed, this, &PortalPanel::update_enabled);
    connect(m_session, &PortalSession::long_wait, this, &PortalPanel::show_long_wait);
    connect(m_session, &PortalSession::long_wait_ended, this, &PortalPanel::end_long_wait);
    // Sets the starting enabled state before any session signal has come.
    update_enabled();
}

PortalPanel::~PortalPanel() = default;

WebBrowser* PortalPanel::browser() const { return m_session->browser(); }

void PortalPanel::set_wait_bound(std::chrono::milliseconds bound) {
    m_session->set_wait_bound(bound);
}

void PortalPanel::set_long_wait(std::chrono::milliseconds after) {
    m_session->set_long_wait(after);
}

void PortalPanel::set_comboz(std::function<void()> comboz) {
    m_details->set_comboz(std::move(comboz));
}

int PortalPanel::stop_flag() const { return m_session->stop_flag(); }

QString PortalPanel::profile_num() const { return m_login->profile_num(); }

bool PortalPanel::operation_running() const { return m_session->running(); }

// Returns true at once when a browser already exists. On either failure it shows the error and
// returns false, and Command1_Click then stops before taking an operation.
bool PortalPanel::create_browser() {
    if (m_session->browser()) return true;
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
    WebBrowser* browser = made->release();  // a child of the main window
    browser->hide();
    // The browser is attached hidden and parked, so it appears only when Command1_Click shows it.
    m_session->attach(browser);
    park_browser();
    connect(browser, &WebBrowser::got_focus, this, &PortalPanel::WebBrowser1_GotFocus);
    return true;
}

QPushButton* PortalPanel::make_button(const QString& name, const QString& caption, QWidget* parent,
                                      int x, int y, int w, int h) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    twips::place(button, x, y, w, h);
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
    // Closing the panel parks the browser and hides the overlay, Frame7 and the progress panel,
    // and sets m_raw_view to 1.
    m_image3->on_click = [this] { Image3_Click(); };
    // The hot spot has no picture of its own: it lies over the header picture.
    m_image6 = new PictureControl(QString(), frame);
    m_image6->setObjectName(QStringLiteral("Image6"));
    twips::place(m_image6, 1560, 720, 495, 495);
    // Raised above Image1, which it overlaps, so double-clicks on that spot reach it rather than
    // the header picture.
    m_image6->raise();
    m_image6->on_double_click = [this] { Image6_DblClick(); };

    struct ButtonDef {
        const char* name;
        const char* caption;
        int top;
        std::function<void()> click;
    };
    // All nine buttons sit at x 360, 2775 wide and 375 high. Their tops step 480 apart, except the
    // 960 gap from 5640 to 6600 that separates the student buttons from the teacher buttons.
    const ButtonDef defs[] = {
        {"Command18", "قائمة المستخدمين", 3480, [this] { fopen(); }},
        {"Command11", "سحب اسماء الطلاب من النظام المركزي", 4200, [this] { Command11_Click(); }},
        {"Command13", "استيراد جميع معلومات الطلاب من نور", 4680,
         [this] { m_details->Command13_Click(); }},
        {"Command26", "سحب معلومات طالب", 5160, [this] { Command26_Click(); }},
        {"Command12", "ازالة اسماء الطلاب من القاعدة", 5640, [this] { Command12_Click(); }},
        {"Command19", "سحب اسماء المعلمين", 6600, [this] { Command19_Click(); }},
        {"Command20", "استيراد جميع معلومات المعلمين من نور", 7080,
         [this] { m_details->Command20_Click(); }},
        {"Command24", "سحب معلومات معلم", 7560, [this] { Command24_Click(); }},
        {"Command25", "ازالة اسماء المعلمين من القاعدة", 8040, [this] { Command25_Click(); }},
    };
    for (const ButtonDef& def : defs) {
        QPushButton* button =
            make_button(QString::fromLatin1(def.name), QString::fromUtf8(def.caption), frame, 360,
                        def.top, 2775, 375);
        connect(button, &QPushButton::clicked, this, def.click);
        // Collected so update_enabled can enable them together only when logged in and idle.
        m_portal_buttons.append(button);
    }
    // The export to the portal is not offered.
    m_command17 = make_button(QStringLiteral("Command17"),
                              QStringLiteral("تصدير تعديل الهواتف والاقامات الى نور"), frame, 360,
                              8040, 2775, 375);
    // Command17 shares top 8040 with Command25 and is not in m_portal_buttons, so update_enabled
    // never enables it.
    m_command17->hide();
    m_command17->setEnabled(false);
    connect(m_command17, &QPushButton::clicked, this, &PortalPanel::Command17_Click);
}

void PortalPanel::build_choosers() {
    // The profile list and both person choosers take the same rectangle inside Frame7 (120, 3480,
    // 3255 by 5535). Whichever is shown is raised above the others.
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

    struct ChooserDef {
        People people;
        const char* frame;
        const char* caption;
        const char* list;
        const char* bar;
        const char* label;
        const char* close;
        int bar_maximum;  // the steps of one person's pull
        // A member-function pointer into DetailImport, called with the clicked item's text.
        void (DetailImport::*chosen)(const QString&);
    };
    const ChooserDef defs[] = {
        {People::Students, "Frame14", "اختر الطالب الذي تريد التعامل معه", "List6", "Bar66",
         "Label66", "Image19", 7, &DetailImport::List6_Click},
        {People::Teachers, "Frame12", "اختر المعلم الذي تريد التعامل معه", "List5", "Bar99",
         "Label99", "Image18", 11, &DetailImport::List5_Click},
    };
    for (const ChooserDef& def : defs) {
        Chooser& c = chooser(def.people);
        c.frame = group(QString::fromLatin1(def.frame), QString::fromUtf8(def.caption), m_frame7,
                        120, 3480, 3255, 5535);
        auto* close = new PictureControl(QStringLiteral("close"), c.frame);
        close->setObjectName(QString::fromLatin1(def.close));
        close->setCursor(Qt::PointingHandCursor);
        // The left edge is 3255 - 480 - 60 = 2715, and with width 360 the right edge falls at
        // 3075, inside the 3255-wide frame.
        twips::place(close, 3255 - 480 - 60, 120, 360, 360);
        QGroupBox* frame = c.frame;
        // Hiding the chooser takes no operation guard and does not stop a pull already running.
        close->on_click = [frame] { frame->hide(); };
        c.list = list_box(QString::fromLatin1(def.list), c.frame, 120, 600, 3015, 4095);
        c.bar = progress_bar(QString::fromLatin1(def.bar), c.frame, 120, 4800, 3015, 255);
        c.bar->setRange(0, def.bar_maximum);
        c.label = new QLabel(c.frame);
        c.label->setObjectName(QString::fromLatin1(def.label));
        c.label->setAlignment(Qt::AlignCenter);
        twips::place(c.label, 120, 5100, 3015, 375);
        c.frame->hide();
        // Copied out because def goes out of scope after the loop, and the lambda outlives it.
        const auto chosen = def.chosen;
        connect(c.list, &QListWidget::itemClicked, this,
                [this, chosen](QListWidgetItem* item) { (m_details->*chosen)(item->text()); });
    }
}

// Four white frames on Form1 tile the browser's shown area. Frame15 covers 3600–9495 by 0–5760,
// Frame17 covers 3600–6375 and Frame18 covers 7560–9495 at 5760–6360, and Frame16 covers 3600–9495
// by 6360–9015. The 1185-twip gap from 6375 to 7560 at 5760–6360 is left uncovered, so the browser
// shows through there.
void PortalPanel::build_overlay() {
    QWidget* window = m_parts.Form1;
    // The frames meet each other without lying on one another's edge.
    QFrame* frame15 = white_frame(QStringLiteral("Frame15"), window, 3600, 0, 5895, 5760);
    auto* image20 = new PictureControl(QStringLiteral("captcha_banner"), frame15);
    image20->setObjectName(QStringLiteral("Image20"));
    // Within its frame (5895 wide).
    twips::place(image20, 240, 120, 5535, 4215);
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

    QFrame* frame17 = white_frame(QStringLiteral("Frame17"), window, 3600, 5760, 2775, 600);
    m_command28 =
        make_button(QStringLiteral("Command28"), kCaptchaReload, frame17, 960, 0, 1695, 600);
    connect(m_command28, &QPushButton::clicked, this, &PortalPanel::Command28_Click);

    QFrame* frame18 = white_frame(QStringLiteral("Frame18"), window, 7560, 5760, 1935, 600);

    m_frame16 = white_frame(QStringLiteral("Frame16"), window, 3600, 6360, 5895, 2655);
    m_text11 = new QLineEdit(m_frame16);
    m_text11->setObjectName(QStringLiteral("Text11"));
    m_text11->setAlignment(Qt::AlignCenter);
    QPalette grey = m_text11->palette();
    grey.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    m_text11->setPalette(grey);
    twips::place(m_text11, 2760, 120, 1215, 375);
    // Pressing Enter in Text11 does the same as the login button.
    connect(m_text11, &QLineEdit::returnPressed, this, &PortalPanel::Command14_Click);
    m_command14 = make_button(QStringLiteral("Command14"), QStringLiteral("دخول"), m_frame16, 960,
                              120, 1695, 375);
    connect(m_command14, &QPushButton::clicked, this, &PortalPanel::Command14_Click);

    // The browser is made after these frames and is raised when shown, so set_overlay_visible
    // raises each frame again whenever it shows them.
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
    // Pb is the run's bar (Bar::Run), and Bar33 below it is Bar::Person.
    m_pb = progress_bar(QStringLiteral("Pb"), m_frame33, 1680, 600, 3855, 180);
    m_bar33 = progress_bar(QStringLiteral("Bar33"), m_frame33, 1680, 840, 3855, 180);
    m_frame33->hide();
}

// ---------------------------------------------------------------- placements

void PortalPanel::show_browser() {
    // Does nothing before create_browser has made a browser.
    if (browser()) twips::place(browser(), kShownLeft, kBrowserTop, kShownWidth, kBrowserHeight);
}

void PortalPanel::park_browser() {
    if (browser()) twips::place(browser(), kParkedLeft, kBrowserTop, kParkedWidth, kBrowserHeight);
}

void PortalPanel::widen_parked_browser() {
    // Keeps the parked left of 9600 but gives the browser 9450 twips of width, for a grid that
    // lays out in full only in a wide browser.
    twips::place(browser(), kParkedLeft, kBrowserTop, kWideParkedWidth, kBrowserHeight);
}

void PortalPanel::set_overlay_visible(bool visible) {
    for (QFrame* f : m_overlay) {
        f->setVisible(visible);
        if (visible) f->raise();
    }
}

// ---------------------------------------------------------------- state

void PortalPanel::set_portal_buttons_enabled(bool enabled) {
    // The logged-in state is kept apart from the session's running flag, so the portal buttons
    // need both to be enabled.
    m_portal_buttons_enabled = enabled;
    update_enabled();
}

void PortalPanel::update_enabled() {
    // The login, captcha reload and open buttons depend only on idleness, so they stay usable
    // before login.
    const bool idle = !m_session->running();
    for (QPushButton* b : m_portal_buttons) b->setEnabled(m_portal_buttons_enabled && idle);
    m_command14->setEnabled(idle);
    m_command28->setEnabled(idle);
    if (m_parts.Command1) m_parts.Command1->setEnabled(idle);
}

void PortalPanel::report_stop(const Status& status) {
    // A fixed first line saying nothing was saved, then the failing status's own text.
    msgbox(QStringLiteral("توقف العمل على صفحات نور ولم يحفظ شيء من هذه العملية") + kCrLf +
               status.error(),
           Buttons::Ok, Icon::Exclamation, QStringLiteral("تحذير"));
}

// ------------------------------------------------------- opening and closing

void PortalPanel::Command1_Click() {
    // The browser must exist before the operation guard is taken. Portal buttons stay disabled
    // until Command14_Click sees a good login.
    if (!create_browser()) return;
    PortalSession::Operation op(*m_session);
    if (!op) return;
    m_frame7->show();
    m_frame7->raise();
    show_browser();
    m_list4->clear();
    set_portal_buttons_enabled(false);
    browser()->show();
    browser()->raise();
    if (Status s = m_login->open_login_page(); !s) {
        report_stop(s);
    } else {
        set_overlay_visible(true);
        m_text11->clear();
        m_text11->setFocus();
        // Only the login page keeps the panel open with the overlay over the browser.
        if (m_login->on_login_page()) return;  // the captcha view
        msgbox(unreachable_text(), Buttons::Ok, Icon::Critical,
               QStringLiteral("لا يمكن الوصول للصفحة"));
    }
    // Reached on a failed load or when another page came up: the browser is parked and the panel
    // closed.
    close_login_view();
}

void PortalPanel::close_login_view() {
    park_browser();
    m_frame7->hide();
    set_overlay_visible(false);
}

void PortalPanel::Command28_Click() {
    PortalSession::Operation op(*m_session);
    if (!op) return;
    if (Status s = m_login->reload_captcha(); !s) report_stop(s);
}

void PortalPanel::WebBrowser1_GotFocus() {
    // Only while the captcha entry is showing does clicking into the browser send focus back to an
    // emptied Text11.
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
    // m_raw_view 0 means the normal view: the double-click bares the browser with no overlay and
    // sets 1. Any other value parks the browser, restores the captcha view if the login page is
    // up, and returns to 0. After Image3_Click has set 1, the next double-click takes that second
    // path.
    if (m_raw_view == 0) {
        show_browser();
        set_overlay_visible(false);
        m_raw_view = 1;
        return;
    }
    park_browser();
    if (m_login->on_login_page()) {
        show_browser();
        set_overlay_visible(true);
    }
    m_raw_view = 0;
}

// ------------------------------------------------------- login and profiles

void PortalPanel::Command14_Click() {
    PortalSession::Operation op(*m_session);
    if (!op) return;
    // The captcha text is read only when the login fills its form field.
    auto outcome = m_login->login([this] { return m_text11->text(); });
    if (!outcome) return report_stop(outcome.status());
    // A refused login keeps the captcha view, and the login has already cleared Text11 through
    // captcha_refused.
    if (*outcome == LoginOutcome::Refused) return;
    if (*outcome == LoginOutcome::OtherPage) {
        // The user was told what to set; the portal opens again once it is set.
        return close_login_view();
    }
    set_portal_buttons_enabled(true);
    park_browser();
    // After a good login the three chooser frames move up from top 3480 to 3360. Their size is
    // read back in twips so only the position changes.
    for (QWidget* frame : {static_cast<QWidget*>(chooser(People::Students).frame),
                           static_cast<QWidget*>(chooser(People::Teachers).frame),
                           static_cast<QWidget*>(m_frame6)}) {
        const QRect g = twips::geometry(frame);
        twips::place(frame, 120, 3360, g.width(), g.height());
    }
    set_overlay_visible(false);
}

void PortalPanel::fopen() {
    PortalSession::Operation op(*m_session);
    if (!op) return;
    m_session->set_wave_out_muted(true);
    if (Status s = m_login->probe_profiles(); !s) report_stop(s);
}

void PortalPanel::List4_Click(QListWidgetItem* item) {
    if (!item) return;
    PortalSession::Operation op(*m_session);
    if (!op) return;
    m_session->set_wave_out_muted(true);
    if (Status s = m_login->pick_profile(item->text()); !s) report_stop(s);
}

// ------------------------------------------------------- pulls, removal, choosers

void PortalPanel::Command11_Click() { pull_names(People::Students); }

void PortalPanel::Command19_Click() { pull_names(People::Teachers); }

void PortalPanel::pull_names(People people) {
    PortalSession::Operation op(*m_session);
    if (!op) return;
    // run leaves nothing written on failure, and its message is shown as it comes, after the
    // progress panel is hidden.
    if (Status s = m_pull->run(portal_kind(people)); !s) {
        m_frame33->hide();
        msgbox(s.error(), Buttons::Ok, Icon::Exclamation, kTitleCaution);
    }
}

void PortalPanel::Command12_Click() { remove_all(People::Students); }

void PortalPanel::Command25_Click() { remove_all(People::Teachers); }

void PortalPanel::remove_all(People people) {
    // No operation guard: the removal does not touch the portal and only refuses while an
    // operation runs. Anything but Yes leaves the rows in place.
    if (m_session->running()) return;
    const PortalKind& kind = portal_kind(people);
    if (msgbox(kind.remove_question, Buttons::YesNo, Icon::None, kTitleWarning) != Answer::Yes)
        return;
    if (Status s = remove_all_people(kind); !s) {
        msgbox(s.error(), Buttons::Ok, Icon::Exclamation, kTitleWarning);
        return;
    }
    msgbox(QStringLiteral("لقد تمت عملية ازالة المعلومات يمكنك اعادة سحبها من جديد ") + kCrLf,
           Buttons::Ok, Icon::None, kTitleWarning);
}

void PortalPanel::Command26_Click() { open_chooser(People::Students); }

void PortalPanel::Command24_Click() { open_chooser(People::Teachers); }

// Names come from the local database for the current school, not from the portal. An empty list
// shows the kind's none_pulled text instead of opening the chooser.
void PortalPanel::open_chooser(People people) {
    if (m_session->running()) return;
    const PortalKind& kind = portal_kind(people);
    auto names = chooser_names(kind, current_school(m_parts));
    if (!names) {
        msgbox(names.error(), Buttons::Ok, Icon::Exclamation, kTitleWarning);
        return;
    }
    if (names->isEmpty()) {
        msgbox(kind.none_pulled + kCrLf, Buttons::Ok, Icon::None, kTitleWarning);
        return;
    }
    Chooser& c = chooser(people);
    // The names come in the program's Arabic order, as the sorted list keeps them.
    c.list->clear();
    c.list->addItems(*names);
    c.frame->show();
    c.frame->raise();
    // Resets the chooser's bar so a new person's pull starts from zero.
    c.bar->setValue(0);
}

// ------------------------------------------------------- detail imports and export

void PortalPanel::Command17_Click() { m_export->Command17_Click(); }

// No guard here: this button is meant to be pressed while a run is under way. It only changes its
// caption and sets the session's stop flag to 1 for the run to read.
void PortalPanel::Command21_Click() {
    m_command21->setText(QStringLiteral("لحظة من فضلك "));
    // Ends a bulk run's wait on a portal that does not answer at once.
    m_session->set_stop_flag(1);
}

void PortalPanel::show_long_wait(int seconds) {
    // The first signal of a wait picks the label and saves its text, and later signals only
    // rewrite the seconds. The loop does not break, so if both choosers were visible the last one
    // in m_choosers would be used. With none visible nothing is saved, and the next signal tries
    // again.
    if (!m_waiting_label) {
        // The progress the user watches: the progress panel's line, or the line
        // of the chooser whose person is being pulled.
        if (m_frame33->isVisible()) {
            m_waiting_label = m_label10;
        } else {
            for (const Chooser& c : m_choosers)
                if (c.frame->isVisible()) m_waiting_label = c.label;
        }
        if (!m_waiting_label) return;
        m_text_before_wait = m_waiting_label->text();
    }
    m_waiting_label->setText(QStringLiteral("ينتظر البرنامج رد موقع نور منذ %1 ثانية")
                                 .arg(isolate(QString::number(seconds))));
}

void PortalPanel::end_long_wait() {
    if (!m_waiting_label) return;
    m_waiting_label->setText(m_text_before_wait);
    // Cleared so the next wait chooses its label afresh.
    m_waiting_label = nullptr;
}

// ------------------------------------------------------- what the runs show

void PortalPanel::set_window_title(const QString& text) { m_parts.Form1->setWindowTitle(text); }

void PortalPanel::set_page_loading(bool loading) {
    // Command28's caption doubles as the page-loading notice while the login page or captcha
    // loads.
    m_command28->setText(loading ? kPageLoading : kCaptchaReload);
}

void PortalPanel::captcha_refused() { m_text11->clear(); }

void PortalPanel::profile_probe_started() {
    m_list4->clear();
    m_list4->setEnabled(false);
    m_frame6->show();
    m_frame6->raise();
}

void PortalPanel::insert_profile(int row, const QString& item) { m_list4->insertItem(row, item); }

void PortalPanel::profile_probe_ended() { m_list4->setEnabled(true); }

void PortalPanel::close_profiles() { m_frame6->hide(); }

void PortalPanel::show_progress() {
    m_frame33->show();
    m_frame33->raise();
}

void PortalPanel::hide_progress() { m_frame33->hide(); }

void PortalPanel::set_progress_caption(const QString& text) { m_frame33->setTitle(text); }

void PortalPanel::set_progress_step(const QString& text) { m_label10->setText(text); }

void PortalPanel::set_stop_caption(const QString& text) { m_command21->setText(text); }

QProgressBar* PortalPanel::bar(Bar which) const {
    switch (which) {
        case Bar::Run:
            return m_pb;
        case Bar::Person:
            return m_bar33;
        case Bar::Profiles:
            return m_bar;
        case Bar::StudentChooser:
            return m_choosers[0].bar;
        case Bar::TeacherChooser:
            // TeacherChooser breaks out to the return after the switch, which also catches any
            // value outside the listed cases.
            break;
    }
    return m_choosers[1].bar;
}

void PortalPanel::set_bar_maximum(Bar which, int maximum) { bar(which)->setMaximum(maximum); }

void PortalPanel::set_bar_value(Bar which, int value) { bar(which)->setValue(value); }

void PortalPanel::step_bar(Bar which) {
    QProgressBar* b = bar(which);
    // Clamped at the maximum: with value 7 and maximum 7, further steps leave it at 7.
    b->setValue(qMin(b->value() + 1, b->maximum()));
}

void PortalPanel::set_chooser_text(People people, const QString& text) {
    chooser(people).label->setText(text);
}

void PortalPanel::show_cells(const QStringList& cells) {
    // Replaces List22's contents with the cells of the latest grid read.
    m_list22->clear();
    m_list22->addItems(cells);
}

}  // namespace tawlex

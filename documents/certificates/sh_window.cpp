/*
 * The certificate designer window is built by build_widgets and then filled by load: file lists
 * from the six libraries, the header row bound to the principal and counsellor boxes, the grades
 * and classes, the first tab's panel and the first preview. Each picture choice is the current,
 * selected item of one of the hidden lists File1 to File4. Gallery clicks and set_choice write
 * those lists, and zuzodur reads them through choices() to render the canvas. Verse and text files
 * fill Label1 to Label7 over the canvas. make_certificates gathers those labels, the picture
 * choices and the ticked names of List1, which holds either a class's students or the school's
 * teachers, and hands them on.
 */
#include "documents/certificates/sh_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>

#include "platform/bidi_text.h"
#include "platform/clickable_label.h"
#include "platform/collation.h"
#include "platform/controls.h"
#include "platform/data_control.h"
#include "platform/data_folder.h"
#include "platform/dialogs.h"
#include "platform/docx/docx_output.h"
#include "platform/failure_notice.h"
#include "platform/twips.h"
#include "printing/rosters.h"
#include "shell/stages.h"

namespace tawlex {

namespace certificates {

// The preview canvas: shows the composed picture; the text labels lie over it.
class Canvas : public QWidget {
public:
    using QWidget::QWidget;
    // The composed picture from render_preview, stretched over the whole widget; while it is null
    // the canvas is plain white.
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!image.isNull()) p.drawImage(rect(), image);
    }
};

}  // namespace certificates

using certificates::Library;

namespace {

using controls::add;
using controls::add_label;

// Canvas size in twips.
constexpr int kCanvasWidth = 9300;
// The widget is placed at this twip size and render_preview gets the same size, so the picture and
// the widget keep the same proportions.
constexpr int kCanvasHeight = 6000;

// The library each gallery tab shows (tabs 2 to 5).
Library gallery_of_tab(int tab) {
    // Tab indices follow the captions added in build_widgets: 0 reports, 1 verses, 2 logo, 3
    // thanks, 4 basmala, 5 frame. The default also catches 5; SSTab1_Click rejects other values
    // before it calls here.
    switch (tab) {
        case 2:
            return Library::Logo;
        case 3:
            return Library::Thanks;
        case 4:
            return Library::Basmala;
        default:
            return Library::Frame;
    }
}

void fill_list(QListWidget* list, const QStringList& names) {
    // Signals stay blocked while the list is emptied and refilled, so no listener reacts to the
    // half-built list.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(names);
}

QString chosen(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    // An item counts only when it is both current and selected; set_choice clears both for a name
    // it cannot find, which gives an empty string, meaning no picture.
    return item && item->isSelected() ? item->text() : QString();
}

}  // namespace

ShWindow::ShWindow(ShContext context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(std::move(context)) {
    setObjectName(QStringLiteral("sh"));
    setLayoutDirection(Qt::RightToLeft);
    // The widgets must exist before load fills them.
    build_widgets();
    load();
}

ShWindow::~ShWindow() = default;

void ShWindow::build_widgets() {
    setWindowTitle(QStringLiteral("مصمم الشهادات "));
    // The whole client area is 14100 x 10140 twips; the coordinates below are twips within it.
    twips::set_client_size(this, 14100, 10140);

    // Candidates and names.
    m_Option1 = add<QRadioButton>(this, QStringLiteral("Option1"), 120, 120, 2100, 330);
    m_Option1->setText(QStringLiteral("طلاب"));
    // This is checked before the toggled handlers are connected, so no handler runs now; load
    // fills the students itself.
    m_Option1->setChecked(true);
    m_Option2 = add<QRadioButton>(this, QStringLiteral("Option2"), 2340, 120, 2100, 330);
    m_Option2->setText(QStringLiteral("معلمين"));
    m_Combo1 = add<QComboBox>(this, QStringLiteral("Combo1"), 120, 540, 4440, 330);
    m_Combo2 = add<QComboBox>(this, QStringLiteral("Combo2"), 120, 960, 4440, 330);
    // Shares Combo1's place; Option2_Click swaps it in for the teachers' case, and its text
    // becomes the recipients' words.
    m_Text4 = add<QLineEdit>(this, QStringLiteral("Text4"), 120, 540, 2880, 330);
    m_Text4->setText(QStringLiteral("حفظه الله"));
    m_Label14 = add_label(this, QStringLiteral("Label14"), QStringLiteral("يمكنك التغير"), 3120,
                          540, 1440, 330);
    m_Text4->hide();
    m_Label14->hide();
    m_List1 = add<QListWidget>(this, QStringLiteral("List1"), 120, 1380, 4440, 4800);
    add_label(this, QStringLiteral("Label17"), QStringLiteral("اسم مدير المدرسة"), 120, 6300, 4440,
              285);
    m_Text2 = add<QLineEdit>(this, QStringLiteral("Text2"), 120, 6600, 4440, 330);
    m_Text1 = add<QLineEdit>(this, QStringLiteral("Text1"), 120, 7050, 4440, 330);
    m_Command1 = add<QPushButton>(this, QStringLiteral("Command1"), 120, 7560, 2160, 600);
    m_Command1->setText(QStringLiteral("تحويل الي ورد 2007"));
    m_Command2 = add<QPushButton>(this, QStringLiteral("Command2"), 2400, 7560, 2160, 600);
    m_Command2->setText(QStringLiteral("تحويل الي ورد 2003"));

    // Preview canvas with its text labels.
    m_master = add<certificates::Canvas>(this, QStringLiteral("master"), 4680, 120, kCanvasWidth,
                                         kCanvasHeight);
    m_Label13 = add_label(m_master, QStringLiteral("Label13"),
                          QStringLiteral("المملكة العربية السعودية"), 900, 600, 3000, 300);
    m_Label15 = add_label(m_master, QStringLiteral("Label15"),
                          QStringLiteral("وزارة التربية والتعليم"), 900, 900, 3000, 300);
    m_Label16 = add_label(m_master, QStringLiteral("Label16"), QString(), 900, 1200, 3000, 300);
    const struct {
        int number, y, h;
    } lines[] = {{1, 2300, 360}, {2, 2660, 360}, {3, 3150, 360}, {4, 3600, 330},
                 {5, 3930, 330}, {6, 4260, 330}, {7, 4800, 330}};
    for (const auto& line : lines) {
        QLabel* label = add_label(m_master, QStringLiteral("Label%1").arg(line.number), QString(),
                                  600, line.y, kCanvasWidth - 1200, line.h);
        label->setFrameShape(QFrame::Box);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        // The array is indexed by label number, so element 0 stays null.
        m_Label[line.number] = label;
    }
    QFont koufi(QStringLiteral("Monotype Koufi"), 12);
    koufi.setBold(true);
    for (int n : {1, 2}) {
        m_Label[n]->setFont(koufi);
        m_Label[n]->setStyleSheet(QStringLiteral("color: #800000"));
    }
    // Label3, the first report line, is passed to the export separately from the Certificate
    // fields.
    m_Label[3]->setStyleSheet(QStringLiteral("color: #0000ff"));
    // A physical right edge: plain AlignRight flips to the left in a right-to-left window.
    m_Label[3]->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);

    // Gallery.
    m_SSTab1 = add<QTabBar>(this, QStringLiteral("SSTab1"), 4680, 6240, kCanvasWidth, 390);
    // The order of these captions fixes the tab indices used by SSTab1_Click and gallery_of_tab.
    for (const char* caption : {"اختار التقرير", "اختيار ابيات شعر", "اختيار شعار",
                                "اختيار كلمة الشكر", "اختيار البسملة", "اختيار الاطار"})
        m_SSTab1->addTab(QString::fromUtf8(caption));
    m_Label18 = add_label(this, QStringLiteral("Label18"),
                          QStringLiteral("يمكنك تحرير التقرير بالضغط عليه مرتين"), 4680, 6660,
                          kCanvasWidth, 285);
    // File6, File5, Frame1 and Frame2 share one area, and SSTab1_Click decides which shows. File6
    // starts 300 twips lower to leave room for the Label18 hint.
    m_File[6] = add<QListWidget>(this, QStringLiteral("File6"), 4680, 6960, kCanvasWidth, 3060);
    m_File[5] = add<QListWidget>(this, QStringLiteral("File5"), 4680, 6660, kCanvasWidth, 3360);
    m_Frame1 = add<QFrame>(this, QStringLiteral("Frame1"), 4680, 6660, kCanvasWidth, 3360);
    m_Frame1->setFrameShape(QFrame::Box);
    auto* wait =
        add_label(m_Frame1, QStringLiteral("Label19"),
                  QStringLiteral("الرجاء الانتظار يتم التحميل"), 0, 1500, kCanvasWidth, 360);
    wait->setAlignment(Qt::AlignCenter);
    m_Frame2 = add<QFrame>(this, QStringLiteral("Frame2"), 4680, 6660, kCanvasWidth, 3360);
    // Frame2 holds the scroll bar and the picBack viewport. PicAll, the strip inside it, is
    // clipped by picBack and moved up by VScroll1_Change.
    m_VScroll1 = add<QScrollBar>(m_Frame2, QStringLiteral("VScroll1"), 0, 0, 300, 3360);
    m_VScroll1->setOrientation(Qt::Vertical);
    m_picBack = add<QWidget>(m_Frame2, QStringLiteral("picBack"), 300, 0, kCanvasWidth - 300, 3360);
    m_PicAll = new QWidget(m_picBack);
    m_PicAll->setObjectName(QStringLiteral("PicAll"));
    // PicAll is sized in pixels from picBack; lay_out_gallery later gives it the strip's height.
    m_PicAll->setGeometry(0, 0, m_picBack->width(), m_picBack->height());
    m_PicAll->setAutoFillBackground(true);
    // Element 0 of the thumbnail array is never shown.
    auto* element0 = new ClickableLabel(m_PicAll);
    element0->setObjectName(QStringLiteral("picSingle"));
    element0->setProperty("Index", 0);
    element0->hide();

    // The file lists that hold the choices, and the gallery's own list.
    const struct {
        int number;
        const char* name;
    } hidden[] = {{1, "File1"}, {2, "File2"}, {3, "File3"}, {4, "File4"}, {7, "File7"}};
    for (const auto& h : hidden) {
        m_File[h.number] = new QListWidget(this);
        m_File[h.number]->setObjectName(QString::fromLatin1(h.name));
        m_File[h.number]->hide();
    }

    for (int n = 1; n <= 4; ++n)
        connect(m_File[n], &QListWidget::itemClicked, this, [this] { zuzodur(); });
    connect(m_File[5], &QListWidget::itemClicked, this, [this] { File5_Click(); });
    connect(m_File[6], &QListWidget::itemClicked, this, [this] { File6_Click(); });
    connect(m_File[6], &QListWidget::itemDoubleClicked, this, [this] { File6_DblClick(); });
    connect(m_SSTab1, &QTabBar::currentChanged, this, &ShWindow::SSTab1_Click);
    connect(m_VScroll1, &QScrollBar::valueChanged, this, &ShWindow::VScroll1_Change);
    // toggled fires for both buttons of the pair, so each handler acts only for the button being
    // turned on.
    connect(m_Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Option1_Click();
    });
    connect(m_Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Option2_Click();
    });
    // A new grade refills the classes, and through Combo2_Click the students.
    connect(m_Combo1, &QComboBox::currentIndexChanged, this, [this] { comboz(); });
    connect(m_Combo2, &QComboBox::currentIndexChanged, this, [this] { Combo2_Click(); });
    connect(m_Command1, &QPushButton::clicked, this, &ShWindow::Command1_Click);
    connect(m_Command2, &QPushButton::clicked, this, &ShWindow::Command2_Click);
}

void ShWindow::load() {
    // The boxes given at build time are dropped, so the preview shows bare text.
    for (int n = 1; n <= 7; ++n) m_Label[n]->setFrameShape(QFrame::NoFrame);
    // The order matches File1 to File6, so list n gets libraries[n - 1].
    const Library libraries[] = {Library::Frame, Library::Basmala, Library::Thanks,
                                 Library::Logo,  Library::Verse,   Library::Text};
    for (int n = 1; n <= 6; ++n)
        fill_list(m_File[n], certificates::library_files(libraries[n - 1]));

    m_header = std::make_unique<DataControl>();
    // Text2 is bound to the principal's field and Text1 to the counsellor's field of the "تنسيق"
    // table.
    m_header->set_source(data_folder::tevos_mdb(), QStringLiteral("تنسيق"));
    m_header->bind(m_Text2, QStringLiteral("المدير"));
    m_header->bind(m_Text1, QStringLiteral("ألمرشد"));
    show_header();

    // Grades must come before comboz, which reads Combo1's text. SSTab1_Click is called directly
    // because setting up the tab bar fired currentChanged before the connection. zuzodur draws the
    // canvas for the empty choices.
    fill_grades();
    comboz();
    SSTab1_Click(m_SSTab1->currentIndex());
    zuzodur();
}

void ShWindow::show_header() {
    // Without a header row the certificates carry no school name and no names.
    const bool shown = m_header->refresh().ok() && !m_header->recordset().empty();
    // When the refresh fails or no row exists, Label16 is left empty.
    m_Label16->setText(shown ? m_header->recordset().text(QStringLiteral("اسم المدرسة"))
                             : QString());
}

void ShWindow::fill_grades() {
    // Blocked so clearing and refilling do not run comboz; the callers run it afterwards. With no
    // current stage the combo stays empty.
    const QSignalBlocker block(m_Combo1);
    m_Combo1->clear();
    if (const Stage* stage = current_stage()) m_Combo1->addItems(stage->grade_names);
}

void ShWindow::follow_school_switch() {
    show_header();
    fill_grades();
    // For students the classes and students are refilled. For teachers the list is cleared first,
    // because mol keeps whatever List1 already holds.
    if (m_Option1->isChecked()) {
        comboz();
    } else {
        m_List1->clear();
        mol();
    }
}

QString ShWindow::current_school() const {
    // An empty context function yields an empty school.
    return m_context.current_school ? m_context.current_school() : QString();
}

// ---- gallery ---------------------------------------------------------------

void ShWindow::SSTab1_Click(int tab) {
    // The "please wait" panel is raised and repaint paints it at once, before the slow
    // load_gallery; it is hidden again afterwards.
    m_Frame1->show();
    m_Frame1->raise();
    m_Frame2->hide();
    m_Label18->hide();
    m_File[6]->setVisible(tab == 0);
    m_File[5]->setVisible(tab == 1);
    repaint();
    // Tabs 0 and 1 show a file list and no gallery; an index outside 0..5, such as -1 with no
    // tabs, leaves every panel hidden.
    if (tab == 0) {
        m_Label18->show();
        m_Frame1->hide();
        return;
    }
    if (tab == 1) {
        m_Frame1->hide();
        return;
    }
    if (tab < 0 || tab > 5) return;
    m_Frame2->show();
    load_gallery(gallery_of_tab(tab));
    m_Frame1->hide();
}

void ShWindow::load_gallery(Library library) {
    // The wait cursor is restored at the end, and nothing in between returns early.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Remembered so that picSingle_Click knows which library the clicked thumbnail belongs to.
    m_gallery = library;
    fill_list(m_File[7], certificates::library_files(library));
    // The previous gallery's thumbnails are deleted before the new ones are made.
    qDeleteAll(m_thumbs);
    m_thumbs.clear();
    for (int k = 1; k <= m_File[7]->count(); ++k) {
        const QString name = m_File[7]->item(k - 1)->text();
        // A file that is no picture still gets its (empty) cell, so element k
        // stays the k-th file of the gallery.
        QImage picture;
        // When library_file fails or the file is no picture, the null image gives the empty framed
        // box.
        if (auto path = certificates::library_file(library, name)) picture = QImage(*path);
        auto* thumb = new ClickableLabel(m_PicAll);
        thumb->setObjectName(QStringLiteral("picSingle"));
        thumb->setProperty("Index", k);
        thumb->setProperty("Tag", name);
        thumb->setToolTip(name);
        thumb->setPixmap(QPixmap::fromImage(certificates::make_thumbnail(picture, name)));
        thumb->resize(certificates::kThumbBox, certificates::kThumbHeight);
        // k is captured by value, counted from 1 like Index.
        thumb->on_click = [this, k] { picSingle_Click(k); };
        m_thumbs << thumb;
    }
    lay_out_gallery();
    // The thumbnails are shown only after they are placed, so none is drawn at the strip's origin
    // first.
    for (auto* thumb : m_thumbs) thumb->show();
    QApplication::restoreOverrideCursor();
}

void ShWindow::lay_out_gallery() {
    const auto layout = certificates::layout_strip(int(m_thumbs.size()), m_picBack->width());
    for (int k = 0; k < m_thumbs.size(); ++k) m_thumbs[k]->move(layout.positions[k]);
    m_PicAll->setGeometry(0, 0, m_picBack->width(), layout.height);
    // Example: a strip 600 pixels high in a 400-pixel viewport overflows by 200, so the range
    // becomes 10..200.
    const int overflow = layout.height - m_picBack->height();
    const QSignalBlocker block(m_VScroll1);
    if (overflow >= 0) {
        m_VScroll1->setEnabled(true);
        m_VScroll1->setRange(10, std::max(10, overflow));
        // Signals are blocked, so a value clamped by setRange raises nothing; the strip is moved
        // here explicitly instead.
        VScroll1_Change(m_VScroll1->value());
    } else {
        // Everything fits: the strip stays at the top.
        m_VScroll1->setEnabled(false);
        m_VScroll1->setRange(0, 0);
        VScroll1_Change(0);
    }
}

// A negative y moves the strip up inside picBack, which clips it.
void ShWindow::VScroll1_Change(int value) { m_PicAll->move(0, -value); }

void ShWindow::picSingle_Click(int k) {
    // k outside 1..count is ignored.
    if (k < 1 || k > m_File[7]->count()) return;
    set_choice(m_gallery, m_File[7]->item(k - 1)->text());
    zuzodur();
}

QListWidget* ShWindow::picture_list(Library library) const {
    switch (library) {
        case Library::Frame:
            return m_File[1];
        case Library::Basmala:
            return m_File[2];
        case Library::Thanks:
            return m_File[3];
        case Library::Logo:
            return m_File[4];
        default:
            return nullptr;
    }
}

void ShWindow::set_choice(Library library, const QString& name) {
    // The text libraries have no picture list and are ignored.
    QListWidget* list = picture_list(library);
    if (!list) return;
    // The folder is listed afresh, as pointing a file list at a file does.
    fill_list(list, certificates::library_files(library));
    const auto found = list->findItems(name, Qt::MatchExactly);
    const QSignalBlocker block(list);
    if (found.isEmpty()) {
        // Both the current item and the selection are cleared, so chosen() returns empty.
        list->setCurrentItem(nullptr);
        list->clearSelection();
    } else {
        list->setCurrentItem(found.first());
    }
}

certificates::PictureChoices ShWindow::choices() const {
    // The order matches PictureChoices: frame, basmala, thanks, logo.
    return {chosen(m_File[1]), chosen(m_File[2]), chosen(m_File[3]), chosen(m_File[4])};
}

QVector<QLabel*> ShWindow::thumbnails() const {
    QVector<QLabel*> out;
    // Only the gallery thumbnails are returned, element 1 first; the hidden element 0 is not
    // included.
    for (auto* thumb : m_thumbs) out << thumb;
    return out;
}

QImage ShWindow::preview() const { return m_master->image; }

void ShWindow::zuzodur() {
    // The whole picture is rebuilt from the choices each time; update only schedules the repaint.
    m_master->image = certificates::render_preview(QSize(kCanvasWidth, kCanvasHeight), choices());
    m_master->update();
}

// ---- texts -----------------------------------------------------------------

void ShWindow::File5_Click() {
    auto path = certificates::library_file(Library::Verse, chosen(m_File[5]));
    // With no selection, or a name library_file rejects, the verse labels keep their text.
    if (!path) return;
    const QStringList lines = certificates::read_lines(*path, 2);
    // read_lines pads missing lines with empty strings, so both indices exist.
    m_Label[1]->setText(lines[0]);
    m_Label[2]->setText(lines[1]);
}

void ShWindow::File6_Click() {
    auto path = certificates::library_file(Library::Text, chosen(m_File[6]));
    if (!path) return;
    const QStringList lines = certificates::read_lines(*path, 5);
    for (int n = 0; n < 5; ++n) m_Label[3 + n]->setText(lines[n]);
}

void ShWindow::File6_DblClick() {
    // The user edits the text in the desktop's editor; it is read again only
    // when chosen again.
    auto path = certificates::library_file(Library::Text, chosen(m_File[6]));
    if (!path) return;
    // If the opener fails, a message names the file and says it is unchanged.
    if (!docx::document_opener().open(*path))
        msgbox(QStringLiteral("تعذر فتح ملف التقرير %1 للتحرير، ولم يتغير فيه شيء")
                   .arg(isolate_path(*path)),
               Buttons::Ok, Icon::Exclamation, QStringLiteral("تنبيه"));
}

// ---- candidates ------------------------------------------------------------

void ShWindow::Option1_Click() {
    // The students are refilled before the combos reappear.
    comboz();
    m_Combo1->show();
    m_Combo2->show();
    m_Text4->hide();
    m_Label14->hide();
}

void ShWindow::Option2_Click() {
    // Cleared first because mol appends to the existing items.
    m_List1->clear();
    mol();
    m_Combo1->hide();
    m_Combo2->hide();
    m_Text4->show();
    m_Label14->show();
}

void ShWindow::comboz() {
    {
        const QSignalBlocker block(m_Combo2);
        m_Combo2->clear();
        // The classes come from the current school and the grade shown in Combo1.
        m_Combo2->addItems(
            listed_or_shown(rosters::classes_of_grade(current_school(), m_Combo1->currentText())));
    }
    // No class: the list is emptied rather than left with another grade's names.
    Combo2_Click();
}

void ShWindow::Combo2_Click() { fill_students(); }

void ShWindow::fill_students() {
    m_List1->clear();
    // With no class chosen the list stays empty.
    if (m_Combo2->currentText().isEmpty()) return;
    const QStringList names = listed_or_shown(rosters::student_names(
        {current_school(), m_Combo1->currentText(), m_Combo2->currentText()}));
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, m_List1);
        // Each name is checkable and starts unchecked; the ticked ones become the recipients.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void ShWindow::mol() {
    QStringList names;
    for (int i = 0; i < m_List1->count(); ++i) names << m_List1->item(i)->text();
    names << listed_or_shown(rosters::teacher_names(current_school()));
    // The existing entries and the teachers are merged, sorted with Arabic collation and rebuilt
    // unchecked, so earlier ticks are lost.
    sort_arabic(names);
    m_List1->clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, m_List1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// ---- certificates ----------------------------------------------------------

void ShWindow::Command1_Click() { make_certificates(certificates::Layout::Word2007); }

void ShWindow::Command2_Click() { make_certificates(certificates::Layout::Word2003); }

void ShWindow::make_certificates(certificates::Layout layout) {
    const bool students = m_Option1->isChecked();
    QStringList ticked;
    for (int i = 0; i < m_List1->count(); ++i) {
        if (m_List1->item(i)->checkState() == Qt::Checked) ticked << m_List1->item(i)->text();
    }
    // When nothing is ticked, only a message for students or teachers appears and nothing is made.
    if (ticked.isEmpty()) {
        msgbox(students ? QStringLiteral("الرجاء اختيار اسم الطالب")
                        : QStringLiteral("الرجاء اختيار اسم المعلم"),
               Buttons::Ok, Icon::Exclamation, QStringLiteral("تنبيه"));
        return;
    }

    certificates::Certificate c;
    // The certificate takes the texts exactly as the canvas labels show them.
    c.school = m_Label16->text();
    c.verse1 = m_Label[1]->text();
    c.verse2 = m_Label[2]->text();
    c.line2 = m_Label[4]->text();
    c.line3 = m_Label[5]->text();
    c.line4 = m_Label[6]->text();
    c.line5 = m_Label[7]->text();
    // For students the names line is built from line5, the counsellor (Text1) and the principal
    // (Text2); for teachers only the principal is used.
    c.names_line = students
                       ? certificates::student_names_line(c.line5, m_Text1->text(), m_Text2->text())
                       : certificates::teacher_names_line(m_Text2->text());
    c.pictures = choices();
    certificates::Recipients recipients;
    recipients.names = ticked;
    recipients.students = students;
    // Grade, class and words are filled in whatever the mode, taken from the combos and Text4 even
    // while they are hidden.
    recipients.grade = m_Combo1->currentText();
    recipients.fasel = m_Combo2->currentText();
    recipients.words = m_Text4->text();
    certificates::hand_over_certificates(c, m_Label[3]->text(), recipients, layout);
}

}  // namespace tawlex

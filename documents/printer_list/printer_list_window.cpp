/*
 * Runs the printer list designer window, for teachers or for students. The user moves catalogue
 * columns from List1 into the design shown in List2. Each change remeasures the design's widths
 * against a freshly loaded data table and shows the total on the capacity bar. Image5 composes a
 * preview page and paints it into pic32, which the scroll bars shift inside Frame4. The design's
 * title, captions and widths can be saved to and loaded from design files. Printing measures again
 * and passes the content and printed rows to print_list. In the students' window, the grade and
 * class combos refill the hidden roster List3.
 */
#include "documents/printer_list/printer_list_window.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include "documents/printer_list/list_data.h"
#include "documents/printer_list/list_printer.h"
#include "platform/clickable_label.h"
#include "platform/controls.h"
#include "platform/data_folder.h"
#include "platform/dialogs.h"
#include "platform/failure_notice.h"
#include "platform/settings.h"
#include "platform/twips.h"

namespace tawlex::printer_list {

// The preview picture pic32: keeps its drawing and repaints it itself.
class PreviewPicture : public QWidget {
public:
    // The image holds the whole preview page at pixel size. draw() repaints into it and paintEvent
    // only copies it, so scrolling never composes the list again.
    explicit PreviewPicture(QWidget* parent) : QWidget(parent) {
        m_image = QImage(twips::to_px(kPageWidth), twips::to_px(8445), QImage::Format_RGB32);
        m_image.fill(Qt::white);
    }
    void draw(const ListPage& page, const QString& family) {
        // Cleared to white first, so nothing of the previous page remains. The device width is the
        // image's pixel width, and 1 / kPerPixel is the number of pixels per twip.
        m_image.fill(Qt::white);
        QPainter p(&m_image);
        p.setRenderHint(QPainter::Antialiasing);
        paint_on_device(p, page, family, m_image.width(), 1.0 / twips::kPerPixel);
        // Painting is ended before update(), so the widget's next paint sees the finished image.
        p.end();
        update();
    }
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_image); }

private:
    QImage m_image;
};

namespace {

using controls::add_label;
using controls::add_button;

// The preview's frame and its scroll bars (twips).
constexpr int kFrame4Width = 11730;
constexpr int kFrame4Height = 4200;
constexpr int kScrollBarSize = 255;
// At rest the picture's right edge, where the list starts, lies just left of
// the vertical scroll bar.
constexpr int kPictureRest = kFrame4Width - kScrollBarSize - kPageWidth;
const QString kBadOffset = QStringLiteral("اعداد الطابعة يجب ان يكون رقماً صحيحاً");
const QString kBadName = QStringLiteral("اسم الكشف لا يصلح اسماً لملف");

// Every error message in this window goes through one critical box with a single OK button and the
// program's user title.
void tell(const QString& text) { msgbox(text, Buttons::Ok, Icon::Critical, kUserTitle); }

QListWidget* add_list(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    twips::place(list, x, y, w, h);
    return list;
}

QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// The roster lists are kept in Arabic order, a null name as an empty entry.
constexpr rosters::Listing kRosterListing{rosters::Order::Arabic, rosters::Nulls::AsEmpty};

// Selects the first entry when there is one; an empty list is left with no current row.
void fill_roster(QListWidget* list, const QStringList& entries) {
    list->clear();
    list->addItems(entries);
    if (list->count() > 0) list->setCurrentRow(0);
}

}  // namespace

// Only builds the widgets. Their contents come from Form_Load, which each subclass constructor
// calls after setting the object name.
PrinterListWindow::PrinterListWindow(DesignerKind kind, ListWindowContext context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_kind(kind),
      m_context(std::move(context)) {
    // Right to left for the whole window. Frame4 and HS set their own direction where positions
    // must count from the left.
    setLayoutDirection(Qt::RightToLeft);
    build_widgets();
}

PrinterListWindow::~PrinterListWindow() = default;

void PrinterListWindow::build_widgets() {
    const DesignerTraits& t = traits(m_kind);
    const bool students = m_kind == DesignerKind::Students;
    setWindowTitle(t.caption);
    twips::set_client_size(this, 11970, students ? 8475 : 8490);

    // The preview: the picture moves inside Frame4 by the scroll bars, so this
    // frame is laid out in plain pixels from its left edge.
    m_Frame4 = new QWidget(this);
    m_Frame4->setObjectName(QStringLiteral("Frame4"));
    m_Frame4->setLayoutDirection(Qt::LeftToRight);
    m_Frame4->setAutoFillBackground(true);
    twips::place(m_Frame4, 120, 120, kFrame4Width, kFrame4Height);
    m_pic32 = new PreviewPicture(m_Frame4);
    m_pic32->setObjectName(QStringLiteral("pic32"));
    // Sized to its image, which can be larger than Frame4; move_picture shifts it so other parts
    // of the page come into view.
    m_pic32->resize(m_pic32->image().size());
    m_VS = new QScrollBar(Qt::Vertical, m_Frame4);
    m_VS->setObjectName(QStringLiteral("VS"));
    m_VS->setGeometry(twips::to_px(kFrame4Width - kScrollBarSize), 0,
                      twips::to_px(kScrollBarSize), twips::to_px(kFrame4Height - kScrollBarSize));
    m_HS = new QScrollBar(Qt::Horizontal, m_Frame4);
    m_HS->setObjectName(QStringLiteral("HS"));
    // Right to left: at 0 the thumb is at the right, on the list's start, and
    // moving it left shows the columns further left.
    m_HS->setLayoutDirection(Qt::RightToLeft);
    m_HS->setGeometry(0, twips::to_px(kFrame4Height - kScrollBarSize),
                      twips::to_px(kFrame4Width - kScrollBarSize), twips::to_px(kScrollBarSize));
    // Raised so the scroll bars stay above pic32 as it moves beneath them.
    m_VS->raise();
    m_HS->raise();

    add_label(this, QStringLiteral("Label2(0)"), QStringLiteral("القائمة الرئسية"), 120, 4440, 2400,
              285);
    m_List1 = add_list(this, QStringLiteral("List1"), 120, 4740, 2400, 3600);
    m_Command1 = add_button(this, QStringLiteral("Command1"), QStringLiteral("اضافة"), 2640, 5400,
                            1000, 420);
    m_Command2 =
        add_button(this, QStringLiteral("Command2"), QStringLiteral("حذف"), 2640, 6000, 1000, 420);
    add_label(this, QStringLiteral("Label2(1)"), QStringLiteral("حقول الطباعة"), 3760, 4440, 2400,
              285);
    m_List2 = add_list(this, QStringLiteral("List2"), 3760, 4740, 2400, 3600);
    // Never shown. It holds the roster that fill_roster writes and that roster() and the preview
    // read.
    m_List3 = add_list(this, QStringLiteral("List3"), 0, 0, 100, 100);
    m_List3->hide();

    add_label(this, QStringLiteral("Label1"), QStringLiteral("اسم الكشف"), 6360, 4440, 1200, 285);
    m_Text1 = new QLineEdit(t.default_title, this);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    twips::place(m_Text1, 7620, 4410, 4230, 315);
    add_label(this, QStringLiteral("Label5"), QStringLiteral("سعة الصفحة من الحقول"), 6360, 4860,
              2400, 285);
    m_bbar = new QProgressBar(this);
    m_bbar->setObjectName(QStringLiteral("bbar"));
    // The bar shows the design's total width up to kCapacity; measure clamps larger totals to the
    // top of the bar.
    m_bbar->setRange(0, kCapacity);
    m_bbar->setValue(0);
    twips::place(m_bbar, 8820, 4860, 3030, 285);
    add_label(this, QStringLiteral("Label8"), QStringLiteral("لون خلفية الاعمدة"), 6360, 5280, 2400,
              285);
    for (int i = 0; i < kColourBoxes; ++i) {
        auto* box = new ClickableLabel(this);
        box->setObjectName(QStringLiteral("co(%1)").arg(i));
        box->setAutoFillBackground(true);
        box->setFrameShape(QFrame::Box);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, windows_colour(colour_box_value(i)));
        box->setPalette(palette);
        // co(0) leftmost; places count from the right edge of the window.
        twips::place(box, 11550 - i * 330, 5280, 300, 300);
        // Each box captures its own index. A click takes that box's colour for the column band and
        // redraws the preview at once.
        box->on_click = [this, i] { co_Click(i); };
    }

    m_Frame2 = new QGroupBox(this);
    m_Frame2->setObjectName(QStringLiteral("Frame2"));
    twips::place(m_Frame2, 6360, 5700, 5490, 2640);
    add_label(m_Frame2, QStringLiteral("Label4"), QStringLiteral(" اعداد الطابعة"), 120, 240, 1400,
              285);
    m_Text2 = new QLineEdit(QStringLiteral("1200"), m_Frame2);
    m_Text2->setObjectName(QStringLiteral("Text2"));
    twips::place(m_Text2, 1560, 210, 1000, 315);
    if (students) {
        m_Combo1 = new QComboBox(m_Frame2);
        m_Combo1->setObjectName(QStringLiteral("Combo1"));
        m_Combo1->setEditable(true);
        twips::place(m_Combo1, 120, 660, 2600, 315);
        m_Combo2 = new QComboBox(m_Frame2);
        m_Combo2->setObjectName(QStringLiteral("Combo2"));
        m_Combo2->setEditable(true);
        twips::place(m_Combo2, 2820, 660, 2500, 315);
    }
    // Binds each icon's tooltip and standard pixmap to a member handler. The loop places the icons
    // 1020 twips apart from x = 120, so Image5 sits at 120, Image4 at 1140 and Image1 at 4200.
    struct IconDef {
        const char* name;
        const char* tip;
        QStyle::StandardPixmap pixmap;
        void (PrinterListWindow::*handler)();
    };
    const IconDef icons[] = {
        {"Image5", "نفذ", QStyle::SP_MediaPlay, &PrinterListWindow::Image5_Click},
        {"Image4", "استرجاع الكشف", QStyle::SP_DialogOpenButton, &PrinterListWindow::Image4_Click},
        {"Image3", "حفظ الكشف", QStyle::SP_DialogSaveButton, &PrinterListWindow::Image3_Click},
        {"Image2", "طباعة", QStyle::SP_FileDialogDetailedView, &PrinterListWindow::Image2_Click},
        {"Image1", "خروج", QStyle::SP_DialogCloseButton, &PrinterListWindow::Image1_Click},
    };
    int x = 120;
    for (const IconDef& def : icons) {
        auto* icon = new ClickableLabel(m_Frame2);
        icon->setObjectName(QString::fromLatin1(def.name));
        icon->setToolTip(QString::fromUtf8(def.tip));
        icon->setPixmap(style()->standardIcon(def.pixmap).pixmap(32, 32));
        icon->setAlignment(Qt::AlignCenter);
        twips::place(icon, x, 1320, 720, 720);
        // The handler is captured by value, so each icon keeps its own member function after the
        // loop moves on.
        icon->on_click = [this, handler = def.handler] { (this->*handler)(); };
        x += 1020;
    }

    // The extra-column panel; it has no cancel button.
    m_Frame5 = new QGroupBox(QStringLiteral("حقل اضافى"), this);
    m_Frame5->setObjectName(QStringLiteral("Frame5"));
    // The panels lie over the column lists: opaque, so the lists do not show through.
    m_Frame5->setAutoFillBackground(true);
    // Frame5 and Frame3 both sit at 120, 4440, where the column lists are. They are raised when
    // shown, so they cover the lists until they are hidden.
    twips::place(m_Frame5, 120, 4440, 6040, 1800);
    add_label(m_Frame5, QStringLiteral("Label6"), QStringLiteral("اسم الحقل"), 120, 360, 1200, 285);
    m_Text3 = new QLineEdit(t.default_extra, m_Frame5);
    m_Text3->setObjectName(QStringLiteral("Text3"));
    twips::place(m_Text3, 1440, 330, 3000, 315);
    add_label(m_Frame5, QStringLiteral("Label7"), QStringLiteral("حجم الحقل"), 120, 840, 1200, 285);
    m_Text4 = new QLineEdit(QStringLiteral("10"), m_Frame5);
    m_Text4->setObjectName(QStringLiteral("Text4"));
    twips::place(m_Text4, 1440, 810, 1000, 315);
    m_Command4 = add_button(m_Frame5, QStringLiteral("Command4"), QStringLiteral("موافق"), 1440,
                            1260, 1200, 420);
    m_Frame5->hide();

    // The design files panel.
    m_Frame3 = new QGroupBox(this);
    m_Frame3->setObjectName(QStringLiteral("Frame3"));
    m_Frame3->setAutoFillBackground(true);
    twips::place(m_Frame3, 120, 4440, 6040, 3900);
    add_label(m_Frame3, QStringLiteral("Label3"),
              QStringLiteral("اختر اسم الكشف بالضغط عليه او اضغط على الغاء"), 120, 240, 5800, 285);
    m_File1 = add_list(m_Frame3, QStringLiteral("File1"), 120, 600, 5800, 2640);
    m_Command3 = add_button(m_Frame3, QStringLiteral("Command3"), QStringLiteral("الغاء"), 120,
                            3360, 1200, 420);
    m_Frame3->hide();

    // Double clicks on List1 and List2 reuse the handlers of the add and remove buttons.
    connect(m_List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    connect(m_Command1, &QPushButton::clicked, this, &PrinterListWindow::Command1_Click);
    connect(m_Command4, &QPushButton::clicked, this, &PrinterListWindow::Command4_Click);
    connect(m_Command2, &QPushButton::clicked, this, &PrinterListWindow::Command2_Click);
    connect(m_List2, &QListWidget::itemDoubleClicked, this, [this] { List2_DblClick(); });
    // A single click loads a design; the clicked item is turned into its row.
    connect(m_File1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { File1_Click(m_File1->row(item)); });
    connect(m_Command3, &QPushButton::clicked, this, &PrinterListWindow::Command3_Click);
    // Either scroll bar moves the picture, and move_picture reads both values afresh each time.
    connect(m_VS, &QScrollBar::valueChanged, this, [this] { move_picture(); });
    connect(m_HS, &QScrollBar::valueChanged, this, [this] { move_picture(); });
    if (students) {
        // Both choosing and typing run the step, so a typed grade or class also refreshes the
        // classes or the roster.
        connect(m_Combo1, &QComboBox::activated, this, [this] { comboz(); });
        connect(m_Combo1, &QComboBox::editTextChanged, this, [this] { comboz(); });
        connect(m_Combo2, &QComboBox::activated, this, [this] { class_step(); });
        connect(m_Combo2, &QComboBox::editTextChanged, this, [this] { class_step(); });
    }
}

void PrinterListWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centres the window on the primary screen only at its first show, so a window brought to the
    // front again stays where the user moved it.
    if (m_centred) return;
    m_centred = true;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void PrinterListWindow::Form_Load() {
    // Scroll values are twips, which move_picture turns into pixels. Each step moves the page 300
    // twips vertically and 200 twips horizontally.
    m_VS->setRange(0, 5500);
    m_VS->setSingleStep(300);
    m_VS->setPageStep(300);
    m_HS->setRange(0, 7100);
    m_HS->setSingleStep(200);
    m_HS->setPageStep(200);
    // Puts the picture in its rest place before anything is drawn.
    move_picture();
    m_File1->clear();
    m_File1->addItems(design_files(m_kind));
    // The column band starts in the first colour box's colour.
    m_head_colour = colour_box_value(0);

    const DataTable table = load_data_table(m_kind);
    m_List1->clear();
    m_List1->addItems(catalogue_entries(table.columns));
    // Selects the first catalogue entry, so Command1 has a current item to add.
    m_List1->setCurrentRow(0);

    if (m_kind == DesignerKind::Teachers) {
        fill_teacher_roster();
    } else {
        fill_grades();
        comboz();
    }
    m_page_width = kPageWidth;
}

QString PrinterListWindow::current_school() const {
    // Empty text when the context has no school reader.
    return m_context.current_school ? m_context.current_school() : QString();
}

// Refills whatever depends on the school: the teachers' roster, or the grades, which then carry on
// to the classes and the student roster.
void PrinterListWindow::follow_school_switch() {
    if (m_kind == DesignerKind::Teachers)
        fill_teacher_roster();
    else
        fill_grades();
}

void PrinterListWindow::fill_teacher_roster() {
    fill_roster(m_List3, listed_or_shown(rosters::teacher_names(current_school(), kRosterListing)));
}

void PrinterListWindow::fill_grades() {
    // Signals are blocked while the grades are refilled, so the grade step runs once, from the
    // comboz call at the end, and not once for each change.
    const QSignalBlocker blocker(m_Combo1);
    m_Combo1->clear();
    if (m_context.stage_grade_names)
        m_Combo1->addItems(m_context.stage_grade_names(settings::read(QStringLiteral("MHARAH"))));
    if (m_Combo1->count() > 0)
        m_Combo1->setCurrentIndex(0);
    else
        m_Combo1->setEditText(QString());
    // Setting the grade's text runs the grade step.
    comboz();
}

void PrinterListWindow::comboz() {
    // Null in the teachers' window, which has no combos.
    if (!m_Combo1) return;
    const QStringList classes = listed_or_shown(
        rosters::classes_of_grade(current_school(), m_Combo1->currentText(),
                                  {rosters::Order::Stored, rosters::Nulls::AsEmpty}));
    {
        // Blocked so that filling Combo2 does not run class_step for each item. The step runs
        // once, after the block ends.
        const QSignalBlocker blocker(m_Combo2);
        m_Combo2->clear();
        m_Combo2->addItems(classes);
        if (!classes.isEmpty())
            m_Combo2->setCurrentIndex(0);
        else
            m_Combo2->setEditText(QString());
    }
    class_step();
}

void PrinterListWindow::class_step() {
    if (!m_Combo2) return;
    // Keeps the trimmed school, grade and class. fresh_data_table uses this same query to rebuild
    // the students' working table.
    m_class_query = ClassQuery{current_school().trimmed(), m_Combo1->currentText().trimmed(),
                               m_Combo2->currentText().trimmed(), true};
    fill_roster(m_List3,
                listed_or_shown(rosters::student_names(m_class_query.scope(), kRosterListing)));
    // The chosen columns are measured again on the class now shown.
    if (!m_design.captions.isEmpty()) sek();
}

QStringList PrinterListWindow::roster() const { return items(m_List3); }

QImage PrinterListWindow::preview_image() const { return m_pic32->image(); }

void PrinterListWindow::show_columns() {
    m_List2->clear();
    m_List2->addItems(m_design.captions);
}

void PrinterListWindow::sek() { measure(fresh_data_table()); }

DataTable PrinterListWindow::fresh_data_table() {
    // The students' working table is shared with the Word lists and outlives the
    // session: it is built again for the class on screen before anything reads it.
    if (m_kind == DesignerKind::Students) {
        // A failed rebuild is reported through show_failure_once. The table is then loaded anyway,
        // with whatever the working table holds.
        if (const Status built = rebuild_work_table(m_class_query); !built)
            show_failure_once(built, kUserTitle);
    }
    return load_data_table(m_kind);
}

void PrinterListWindow::measure(const DataTable& table) {
    // compute_widths fills m_design's widths and returns their total. Whenever it calls the
    // callback, the user sees kPageFullMessage.
    m_total_width =
        compute_widths(m_design, table, traits(m_kind).marker, [] { tell(kPageFullMessage); });
    show_columns();
    // Clamped because a total above kCapacity lies outside the bar's range; such a total shows as
    // a full bar.
    m_bbar->setValue(std::min(m_total_width, kCapacity));
}

void PrinterListWindow::add_caption(const QString& caption) { m_design.captions << caption; }

void PrinterListWindow::List1_DblClick() { Command1_Click(); }

void PrinterListWindow::Command1_Click() {
    const QListWidgetItem* item = m_List1->currentItem();
    if (!item) return;
    // The entry is trimmed before the comparison. The extra-column entry opens Frame5 for a name
    // and size instead of adding a caption.
    const QString entry = item->text().trimmed();
    if (entry == kExtraEntry) {
        m_Frame5->show();
        m_Frame5->raise();
        return;
    }
    add_caption(entry);
    sek();
}

void PrinterListWindow::Command4_Click() {
    bool ok = false;
    // The whole trimmed text must parse as a number, such as 12.5. Text like abc, or an empty box,
    // beeps and keeps the panel open.
    const double size = m_Text4->text().trimmed().toDouble(&ok);
    if (!ok) {
        // A size must be a number; the panel stays for another try.
        beep();
        m_Text4->setFocus();
        return;
    }
    m_Frame5->hide();
    // The caption is added as typed, even when it is empty.
    add_caption(m_Text3->text().trimmed());
    const int position = int(m_design.captions.size()) - 1;
    // The new caption is the last one, and it gets half_size(size) only while it falls within the
    // kPositions slots. With kPositions captions already chosen, its position equals kPositions
    // and no width is set here.
    if (position < kPositions) m_design.width[position] = half_size(size);
    sek();
}

void PrinterListWindow::Command2_Click() {
    const int row = m_List2->currentRow();
    // Acts only on a current row that is also selected; a current item that is not selected leaves
    // the design unchanged.
    if (row < 0 || !m_List2->currentItem() || !m_List2->currentItem()->isSelected()) return;
    remove_column(m_design, row);
    sek();
}

void PrinterListWindow::List2_DblClick() { Command2_Click(); }

void PrinterListWindow::co_Click(int index) {
    // Choosing a colour redraws the preview at once through Image5_Click.
    m_head_colour = colour_box_value(index);
    Image5_Click();
}

ListContent PrinterListWindow::content() const {
    ListContent c;
    c.title = m_Text1->text();
    // The header's school name comes from the rosters. On failure the error is reported once and
    // the header has no school.
    const auto school = rosters::header_school_name();
    if (!school.ok()) show_failure_once(school.status());
    c.school = school.ok() ? *school : QString();
    c.students = m_kind == DesignerKind::Students;
    // Only the students' page carries the grade and class in its header.
    if (c.students) {
        c.grade = m_Combo1->currentText();
        c.fasel = m_Combo2->currentText();
    }
    c.captions = m_design.captions;
    c.width = m_design.width;
    c.source = m_design.source;
    c.marker = traits(m_kind).marker;
    // The box value is turned into a QColor through windows_colour.
    c.head_colour = windows_colour(m_head_colour);
    c.font_family = list_font_family();
    return c;
}

void PrinterListWindow::Image5_Click() {
    // The widths follow the rows the preview draws.
    const DataTable table = fresh_data_table();
    measure(table);
    const QVector<ListRow> rows = preview_rows(m_kind, table, roster(), current_school());
    m_last_preview = compose_preview(content(), rows);
    m_pic32->draw(m_last_preview, list_font_family());
    // Resetting the scroll bars puts the list's right edge back at rest. valueChanged moves the
    // picture only when a value changes, so the explicit move_picture covers bars that were
    // already at 0.
    m_HS->setValue(0);
    m_VS->setValue(0);
    move_picture();
}

void PrinterListWindow::move_picture() {
    // x is the HS value plus kPictureRest, in twips. At 0 the page is at rest, and raising HS
    // toward 7100 shifts the page right, bringing its left columns into view. VS moves the page up
    // by its value.
    m_pic32->move(twips::to_px(m_HS->value() + kPictureRest), twips::to_px(-m_VS->value()));
}

void PrinterListWindow::Image4_Click() {
    // The file list is read again on each opening, so designs saved since Form_Load appear.
    m_File1->clear();
    m_File1->addItems(design_files(m_kind));
    m_Frame3->show();
    m_Frame3->raise();
}

void PrinterListWindow::Command3_Click() { m_Frame3->hide(); }

void PrinterListWindow::File1_Click(int row) {
    const QListWidgetItem* item = m_File1->item(row);
    if (!item) return;
    m_Frame3->hide();
    // The design is read from the data folder's root under the listed name. A read error is shown
    // and the current design is kept.
    auto design = read_list_design(QDir(data_folder::root()).filePath(item->text()));
    if (!design) return tell(design.error());
    m_Text1->setText(design->title);
    m_design.captions = design->captions;
    // Widths are taken for each caption up to kPositions. A missing width reads as 0, because
    // QVector::value returns that for an index out of range.
    for (int k = 0; k < design->captions.size() && k < kPositions; ++k)
        m_design.width[k] = design->widths.value(k);
    sek();
    // Redraws the preview for the loaded design.
    Image5_Click();
}

void PrinterListWindow::Image3_Click() {
    const QString title = m_Text1->text().trimmed();
    // An empty title saves nothing and shows no message. A title that cannot be a file name is
    // refused with a message.
    if (title.isEmpty()) return;
    if (!is_valid_design_name(title)) return tell(kBadName);
    QVector<int> widths;
    // One width per caption, with 0 for captions past kPositions, so the saved captions and widths
    // have the same length.
    for (int k = 0; k < m_design.captions.size(); ++k)
        widths << (k < kPositions ? m_design.width[k] : 0);
    const Status written =
        write_list_design(design_path(m_kind, title), title, m_design.captions, widths);
    if (!written) tell(written.error());
}

void PrinterListWindow::Image2_Click() {
    bool ok = false;
    // The offset must be a whole number, such as 1200. Text like 12.5, or a blank box, is refused
    // before any data is touched.
    const int offset = m_Text2->text().trimmed().toInt(&ok);
    if (!ok) return tell(kBadOffset);

    // The sheet lists the class it is headed with, in the widths of its rows.
    const DataTable table = fresh_data_table();
    measure(table);
    const PrintedRows printed = printed_rows(m_kind, table);
    // The teachers' print list takes the roster's place.
    if (m_kind == DesignerKind::Teachers) fill_roster(m_List3, printed.keys);
    // print_list receives list_printer(), so an installed printer such as a PdfListPrinter gets
    // the pages. Any error it returns is shown in a message box.
    if (Status done = print_list(content(), printed.rows, offset, list_printer()); !done)
        tell(done.error());
}

void PrinterListWindow::Image1_Click() { close(); }

Mosmm1Window::Mosmm1Window(ListWindowContext context, QWidget* parent)
    : PrinterListWindow(DesignerKind::Teachers, std::move(context), parent) {
    setObjectName(traits(DesignerKind::Teachers).object_name);
    // Runs last, once the widgets and the object name exist.
    Form_Load();
}

Mosmm2Window::Mosmm2Window(ListWindowContext context, QWidget* parent)
    : PrinterListWindow(DesignerKind::Students, std::move(context), parent) {
    setObjectName(traits(DesignerKind::Students).object_name);
    // As for the teachers' window, Form_Load fills the widgets only after they and the object name
    // exist.
    Form_Load();
}

}  // namespace tawlex::printer_list

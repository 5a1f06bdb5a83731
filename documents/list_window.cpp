/*
 * Builds the export window that students and teachers share and runs everything done in it.
 * Clicking a field in List2 adds it to the chosen list List1, whose rows the arrow and trash
 * buttons reorder or remove. The two page pictures set the orientation and the rows per sheet, and
 * Command6 and Command7 save and load templates. Command1 turns the choice into a Word document
 * and shows form44() while it is built. Only students get the grade and class boxes, which feed
 * the hidden name list List3 and class_query(); each subclass constructor calls load() once the
 * widgets exist.
 */
#include "documents/list_window.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include "documents/form44.h"
#include "documents/list_template.h"
#include "documents/work_table.h"
#include "platform/clickable_label.h"
#include "platform/codepage.h"
#include "platform/controls.h"
#include "platform/data_control.h"
#include "platform/data_folder.h"
#include "platform/dialogs.h"
#include "platform/docx/docx_output.h"
#include "platform/failure_notice.h"
#include "platform/settings.h"
#include "platform/twips.h"

namespace tawlex {

namespace {

using controls::add_button;

// The count set_count receives when the landscape picture is chosen; portrait counts come from
// portrait_count().
constexpr int kLandscapeCount = 28;

// Draws a white page with a grey border and ruled lines five pixels apart. The upright 40x54 page
// gets lines at y = 8, 13, …, 48, nine in all, and the lying 54x40 page gets six, from 8 to 33.
QPixmap page_picture(bool upright) {
    const QSize size = upright ? QSize(40, 54) : QSize(54, 40);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    for (int y = 8; y < size.height() - 5; y += 5) p.drawLine(6, y, size.width() - 7, y);
    return pixmap;
}

// Position and size are in twips, relative to the parent.
QLabel* add_label(QWidget* parent, const QString& text, int x, int y, int w, int h) {
    auto* label = new QLabel(text, parent);
    twips::place(label, x, y, w, h);
    return label;
}

// Every failure in this window is shown this way, as a warning box with only an OK button.
void report(const QString& message) {
    msgbox(message, Buttons::Ok, Icon::Exclamation, QStringLiteral("تحذير"));
}

}  // namespace

// Qt::Window keeps it a top-level window even with a parent; the right-to-left direction is set
// before the widgets are built so that they inherit it.
ListWindow::ListWindow(ListKind kind, ListWindowContext context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_kind(kind), m_context(std::move(context)) {
    setLayoutDirection(Qt::RightToLeft);
    build_widgets();
}

ListWindow::~ListWindow() = default;

// Teachers never get Combo1, Combo2 or List3, so those pointers stay null for them; only student
// paths and class_query(), which checks for null, touch them.
void ListWindow::build_widgets() {
    const bool students = m_kind == ListKind::Students;
    setWindowTitle(students ? QStringLiteral("تصدير البيانات الى برنامج وارد")
                            : QStringLiteral("تصدير بيانات المعلمين الى ورد"));
    twips::set_client_size(this, 9960, 6960);

    add_label(this, QStringLiteral("اضغط على الحقل للاضافة"), 120, 120, 3000, 285);
    m_List2 = new QListWidget(this);
    m_List2->setObjectName(QStringLiteral("List2"));
    twips::place(m_List2, 120, 420, 3000, 5280);

    // These three buttons get no caption, only the standard up, down and trash icons set below.
    m_Command2 = add_button(this, QStringLiteral("Command2"), QString(), 3240, 1800, 600, 600);
    m_Command3 = add_button(this, QStringLiteral("Command3"), QString(), 3240, 2520, 600, 600);
    m_Command5 = add_button(this, QStringLiteral("Command5"), QString(), 3240, 3240, 600, 600);
    m_Command2->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_Command3->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_Command5->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));

    add_label(this, QStringLiteral("حقول الطباعة"), 3960, 120, 3000, 285);
    m_List1 = new QListWidget(this);
    m_List1->setObjectName(QStringLiteral("List1"));
    twips::place(m_List1, 3960, 420, 3000, 5280);

    if (students) {
        add_label(this, QStringLiteral("الصف"), 7080, 120, 2760, 285);
        m_Combo1 = new QComboBox(this);
        m_Combo1->setObjectName(QStringLiteral("Combo1"));
        m_Combo1->setEditable(true);
        twips::place(m_Combo1, 7080, 420, 2760, 315);
        add_label(this, QStringLiteral("الفصل"), 7080, 780, 2760, 285);
        m_Combo2 = new QComboBox(this);
        m_Combo2->setObjectName(QStringLiteral("Combo2"));
        m_Combo2->setEditable(true);
        twips::place(m_Combo2, 7080, 1080, 2760, 315);
        m_List3 = new QListWidget(this);
        m_List3->setObjectName(QStringLiteral("List3"));
        // List3 is never placed or shown; class_changed() fills it with the names of the chosen
        // class.
        m_List3->hide();
    }

    add_label(this, QStringLiteral("عنوان الكشف"), 7080, 1500, 2760, 285);
    m_Text2 = new QLineEdit(students ? QStringLiteral("سجل متابعة تلاميذ الصف")
                                     : QStringLiteral("سجل بيانات المعلمين"),
                            this);
    m_Text2->setObjectName(QStringLiteral("Text2"));
    twips::place(m_Text2, 7080, 1800, 2760, 315);

    // The visible frame marks the orientation: sp2 outlines the upright picture and sp1 the lying
    // one. Being transparent to the mouse, the frames let clicks reach the pictures under them,
    // and only sp2 is shown at first, so the window starts in portrait.
    m_sp2 = new QFrame(this);
    m_sp2->setObjectName(QStringLiteral("sp2"));
    twips::place(m_sp2, 7260, 2220, 840, 1080);
    m_sp1 = new QFrame(this);
    m_sp1->setObjectName(QStringLiteral("sp1"));
    twips::place(m_sp1, 8460, 2340, 1080, 840);
    for (QFrame* shape : {m_sp1, m_sp2}) {
        shape->setFrameShape(QFrame::Box);
        shape->setLineWidth(2);
        shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_sp1->hide();
    m_Image2 = new ClickableLabel(this);
    m_Image2->setObjectName(QStringLiteral("Image2"));
    m_Image2->setPixmap(page_picture(true));
    m_Image2->setAlignment(Qt::AlignCenter);
    twips::place(m_Image2, 7320, 2280, 720, 960);
    m_Image3 = new ClickableLabel(this);
    m_Image3->setObjectName(QStringLiteral("Image3"));
    m_Image3->setPixmap(page_picture(false));
    m_Image3->setAlignment(Qt::AlignCenter);
    twips::place(m_Image3, 8520, 2400, 960, 720);

    m_count_label = add_label(this,
                              students ? QStringLiteral("عدد الطلاب فى الورقة الواحدة")
                                       : QStringLiteral("عدد المعلمين فى الورقة الواحدة"),
                              7080, 3420, 2760, 285);
    m_HS = new QScrollBar(Qt::Horizontal, this);
    m_HS->setObjectName(QStringLiteral("HS"));
    // The maximum is set later by set_count().
    m_HS->setMinimum(1);
    twips::place(m_HS, 7080, 3720, 2040, 285);
    m_Text4 = new QLineEdit(this);
    m_Text4->setObjectName(QStringLiteral("Text4"));
    twips::place(m_Text4, 9180, 3720, 660, 285);

    m_Command7 = add_button(this, QStringLiteral("Command7"), QStringLiteral("تحميل قالب"), 7080,
                            4200, 1320, 420);
    m_Command6 = add_button(this, QStringLiteral("Command6"), QStringLiteral("حفظ قالب"), 8520,
                            4200, 1320, 420);
    m_Command1 = add_button(this, QStringLiteral("Command1"),
                            QStringLiteral("تحويل البيانات الى الورد"), 7080, 4800, 2760, 600);
    // Stays disabled until a field is picked or a template with entries is loaded.
    m_Command1->setEnabled(false);

    // Frame5 opens only when the extra entry of List2 is clicked; Command4 then adds the name
    // typed into Text3.
    m_Frame5 = new QGroupBox(students ? QStringLiteral("حقل اضافى") : QString(), this);
    m_Frame5->setObjectName(QStringLiteral("Frame5"));
    twips::place(m_Frame5, 120, 5820, 6840, 1020);
    add_label(m_Frame5, QStringLiteral("اسم الحقل"), 120, 360, 1200, 285);
    m_Text3 = new QLineEdit(students ? QStringLiteral("اختبار") : QStringLiteral("ملاحظات"),
                            m_Frame5);
    m_Text3->setObjectName(QStringLiteral("Text3"));
    twips::place(m_Text3, 1440, 330, 3600, 315);
    m_Command4 = add_button(m_Frame5, QStringLiteral("Command4"), QStringLiteral("موافق"), 5160,
                            300, 1200, 420);
    m_Frame5->hide();

    // The school name of the sheet header, from the school header row.
    m_Text1 = new QLineEdit(this);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    m_Text1->hide();
    // refresh() fills the hidden Text1 from the bound column of the table in tevos.mdb; Command1
    // takes the school name from there.
    m_header = std::make_unique<DataControl>();
    m_header->set_source(data_folder::tevos_mdb(), QStringLiteral("تنسيق"));
    m_header->bind(m_Text1, QStringLiteral("اسم المدرسة"));

    connect(m_List2, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { List2_Click(m_List2->row(item)); });
    connect(m_Command4, &QPushButton::clicked, this, &ListWindow::Command4_Click);
    connect(m_Command2, &QPushButton::clicked, this, &ListWindow::Command2_Click);
    connect(m_Command3, &QPushButton::clicked, this, &ListWindow::Command3_Click);
    connect(m_Command5, &QPushButton::clicked, this, &ListWindow::Command5_Click);
    connect(m_List1, &QListWidget::itemDoubleClicked, this, &ListWindow::List1_DblClick);
    m_Image2->on_click = [this] { Image2_Click(); };
    m_Image3->on_click = [this] { Image3_Click(); };
    // The bar writes its value into Text4, but typing into Text4 does not move the bar; Command1
    // reads Text4.
    connect(m_HS, &QScrollBar::valueChanged, this,
            [this](int value) { m_Text4->setText(QString::number(value)); });
    connect(m_Command6, &QPushButton::clicked, this, &ListWindow::Command6_Click);
    connect(m_Command7, &QPushButton::clicked, this, &ListWindow::Command7_Click);
    connect(m_Command1, &QPushButton::clicked, this, &ListWindow::Command1_Click);
    if (students) {
        // A new grade drops the old names first; refill_classes() then fills the classes and names
        // again.
        connect(m_Combo1, &QComboBox::activated, this, [this] {
            m_List3->clear();
            refill_classes();
        });
        // Typing a class orders its names one way (true) and picking one from the list the other
        // (false); class_changed() stores the flag for class_query().
        connect(m_Combo2, &QComboBox::editTextChanged, this, [this] { class_changed(true); });
        connect(m_Combo2, &QComboBox::activated, this, [this] { class_changed(false); });
    }
}

// Grades must be filled before the classes, since refill_classes() reads the grade box's current
// text.
void ListWindow::load() {
    set_count(portrait_count());
    (void)m_header->refresh();  // no header row: the sheets carry no school name
    fill_catalogue();
    if (m_kind == ListKind::Students) {
        fill_grades();
        refill_classes();
    }
}

// The catalogue is not read again here, and List1 is left untouched.
void ListWindow::follow_school_switch() {
    (void)m_header->refresh();
    if (m_kind == ListKind::Students) {
        m_List3->clear();
        fill_grades();
        refill_classes();
    }
}

int ListWindow::portrait_count() const { return m_kind == ListKind::Students ? 41 : 45; }

QString ListWindow::extension() const {
    return m_kind == ListKind::Students ? QStringLiteral(".sty") : QStringLiteral(".tty");
}

QString ListWindow::filter() const {
    // For ".sty" this gives "STY (*.sty)".
    return QStringLiteral("%1 (*%2)").arg(extension().mid(1).toUpper(), extension());
}

QString ListWindow::current_school() const {
    // Without a callback the school is empty.
    return m_context.current_school ? m_context.current_school() : QString();
}

// isHidden() follows the explicit show and hide calls, so the answer holds before the window
// itself is shown, when isVisible() would be false.
bool ListWindow::portrait() const { return !m_sp2->isHidden(); }

void ListWindow::set_count(int value) {
    // The maximum goes first so the value is not clamped to the old one: going from 28 to 41,
    // setValue(41) under a maximum of 28 would leave 28.
    m_HS->setMaximum(value);
    m_HS->setValue(value);
    // Also when the value did not change: a typed count is discarded.
    m_Text4->setText(QString::number(value));
}

// A database that cannot be opened, or a table whose columns cannot be read, is reported, and the
// catalogue is then built from an empty column list.
void ListWindow::fill_catalogue() {
    QStringList columns;
    auto db = Database::open(data_folder::tevos2_mdb());
    if (db) {
        auto read = (*db)->table_columns(m_kind == ListKind::Students ? QStringLiteral("student")
                                                                      : QStringLiteral("info"));
        if (read.ok()) columns = std::move(*read);
        else report(read.error());
    } else {
        report(db.error());
    }
    m_catalogue = catalogue_columns(m_kind, columns);
    m_List2->clear();
    m_List2->addItems(catalogue_entries(m_catalogue));
}

void ListWindow::fill_grades() {
    // With no callback, or a stage letter that has no grades, the box stays empty and the grade
    // text is empty.
    m_Combo1->clear();
    if (m_context.stage_grade_names)
        m_Combo1->addItems(m_context.stage_grade_names(settings::read(QStringLiteral("MHARAH"))));
    if (m_Combo1->count() > 0) m_Combo1->setCurrentIndex(0);
}

// The box is filled with its signals blocked, so the activated and text-change handlers do not run
// once per item; class_changed() runs once after that.
void ListWindow::refill_classes() {
    const QStringList classes = listed_or_shown(
        rosters::classes_of_grade(current_school(), m_Combo1->currentText(),
                                  {rosters::Order::Stored, rosters::Nulls::AsEmpty}));
    {
        const QSignalBlocker blocker(m_Combo2);
        m_Combo2->clear();
        m_Combo2->addItems(classes);
        if (!classes.isEmpty()) m_Combo2->setCurrentIndex(0);
    }
    // Setting the class box's text counts as a change of it.
    class_changed(true);
}

ClassQuery ListWindow::class_query() const {
    ClassQuery q;
    q.school = current_school().trimmed();
    // The combos are null for teachers, so grade and fasel keep their defaults there.
    if (m_Combo1) q.grade = m_Combo1->currentText().trimmed();
    if (m_Combo2) q.fasel = m_Combo2->currentText().trimmed();
    q.order_by_nm = m_class_by_nm;
    return q;
}

void ListWindow::class_changed(bool order_by_nm) {
    // Kept so that the export's query uses the same ordering flag as the last listing of the
    // class.
    m_class_by_nm = order_by_nm;
    m_List3->clear();
    m_List3->addItems(listed_or_shown(rosters::student_names(
        class_query().scope(), {rosters::Order::Arabic, rosters::Nulls::AsEmpty})));
}

void ListWindow::List2_Click(int row) {
    QListWidgetItem* item = m_List2->item(row);
    // A row outside the list does nothing.
    if (!item) return;
    if (item->text().trimmed() == kExtraEntry)
        m_Frame5->show();
    else
        m_List1->addItem(item->text());
    // This is enabled even when only Frame5 was opened; Command1 checks for an empty List1 itself.
    m_Command1->setEnabled(true);
}

void ListWindow::Command4_Click() {
    m_Frame5->hide();
    // The trimmed name is added even when it is empty.
    m_List1->addItem(m_Text3->text().trimmed());
}

void ListWindow::Command2_Click() {
    const int row = m_List1->currentRow();
    // Row 0 cannot go higher, and -1 means nothing is selected.
    if (row <= 0) return;
    m_List1->insertItem(row - 1, m_List1->takeItem(row));
    m_List1->setCurrentRow(row - 1);
}

void ListWindow::Command3_Click() {
    const int row = m_List1->currentRow();
    // The last row cannot go lower.
    if (row < 0 || row >= m_List1->count() - 1) return;
    m_List1->insertItem(row + 1, m_List1->takeItem(row));
    m_List1->setCurrentRow(row + 1);
}

void ListWindow::Command5_Click() {
    const int row = m_List1->currentRow();
    if (row < 0) return;
    delete m_List1->takeItem(row);
    // The selection moves to the row above; after deleting row 0 this is -1, and the selection is
    // also cleared.
    m_List1->setCurrentRow(row - 1);
    if (row == 0) m_List1->clearSelection();
    if (m_List1->count() == 0) m_Command1->setEnabled(false);
}

void ListWindow::List1_DblClick() {
    // A double-click anywhere in List1 empties it at once.
    m_List1->clear();
    m_Command1->setEnabled(false);
}

void ListWindow::Image2_Click() {
    m_sp2->show();
    m_sp1->hide();
    // Choosing a picture resets the count and discards one typed into Text4.
    set_count(portrait_count());
}

void ListWindow::Image3_Click() {
    m_sp1->show();
    m_sp2->hide();
    set_count(kLandscapeCount);
}

// Saves the chosen entries and the title as a template, asking again for a file whenever the user
// declines to overwrite one; cancelling the dialog ends it.
void ListWindow::Command6_Click() {
    QStringList entries;
    for (int i = 0; i < m_List1->count(); ++i) entries << m_List1->item(i)->text();
    // The title is proposed as the file name; a title with a slash must not
    // propose another folder.
    const QString title = m_Text2->text();
    // A blank title proposes no name.
    const QString proposed = title.trimmed().isEmpty() ? QString() : docx::safe_file_name(title);
    for (;;) {
        const QString chosen = save_file_dialog(QStringLiteral("حفظ قالب"), data_folder::root(),
                                                filter(), proposed);
        if (chosen.isEmpty()) return;
        // The extension is added before the existence check, so the file tested is the one to be
        // written.
        const QString path = list_template_path(chosen, extension());
        if (QFileInfo::exists(path) &&
            msgbox(QStringLiteral("الملف موجود مسبقاً هل تريد الكتابه فوق الملف الموجود"),
                   Buttons::YesNo, Icon::Critical, QStringLiteral("تحذير")) != Answer::Yes) {
            continue;
        }
        // A title the template's code page cannot hold is refused, not saved with '?'.
        if (const QString outside =
                codepage::outside_1256(title + QLatin1Char('\n') + entries.join(QLatin1Char('\n')));
            !outside.isEmpty()) {
            report(codepage::cannot_hold_message(path, outside));
            return;
        }
        (void)write_list_template(path, title, entries);  // a file error ends it quietly
        return;
    }
}

void ListWindow::Command7_Click() {
    const QString path =
        open_file_dialog(QStringLiteral("تحميل قالب"), data_folder::root(), filter());
    if (!path.isEmpty()) {
        // A template that cannot be read changes nothing and is not reported.
        if (auto loaded = read_list_template(path)) {
            m_List1->clear();
            m_Text2->setText(loaded->title);
            m_List1->addItems(loaded->entries);
        }
    }
    // This runs whether or not a template was loaded.
    if (m_List1->count() > 0) m_Command1->setEnabled(true);
}

// The count is checked before rows are read, and the rows are opened before the progress window
// appears, so a failure of either shows no progress.
void ListWindow::Command1_Click() {
    if (m_List1->count() == 0) return;
    const auto count = parse_rows_per_sheet(m_Text4->text());
    if (!count) {
        report(m_count_label->text() + QStringLiteral(" يجب ان يكون عدداً صحيحاً اكبر من صفر"));
        return;
    }
    auto rows = open_list_rows(m_kind, class_query());
    // Teachers also pass a class query, with no grade or class in it.
    if (!rows) return report(rows.error());

    WordListRequest request;
    request.kind = m_kind;
    for (int i = 0; i < m_List1->count(); ++i) request.entries << m_List1->item(i)->text();
    request.title = m_Text2->text();
    // This is empty when refresh() found no header row.
    request.school = m_Text1->text();
    if (m_kind == ListKind::Students) {
        request.grade = m_Combo1->currentText();
        request.fasel = m_Combo2->currentText();
    }
    request.orientation = portrait() ? docx::Orientation::Portrait : docx::Orientation::Landscape;
    request.rows_per_sheet = *count;
    request.logo_file = data_folder::logo_file();
    request.catalogue = m_catalogue;

    Form44& progress = form44();
    // The bar is reset before showing; build_word_list sets its maximum through the first callback
    // and steps it through the second.
    progress.ProgressBar1()->setValue(0);
    progress.show_now();
    auto document = build_word_list(
        request, *rows,
        {[&progress](int maximum) { progress.ProgressBar1()->setMaximum(maximum); },
         [&progress] { progress.step(); }});
    // Hidden before the hand-over, so that no message of it lies under a topmost window.
    progress.hide();
    if (!document) return report(document.error());
    (void)docx::hand_over(*document, word_list_document_name(request));
}

// Both subclasses only fix the kind and the object name and then load the data.
ExportWindow::ExportWindow(ListWindowContext context, QWidget* parent)
    : ListWindow(ListKind::Students, std::move(context), parent) {
    setObjectName(QStringLiteral("export"));
    load();
}

Export2Window::Export2Window(ListWindowContext context, QWidget* parent)
    : ListWindow(ListKind::Teachers, std::move(context), parent) {
    setObjectName(QStringLiteral("export2"));
    load();
}

}  // namespace tawlex

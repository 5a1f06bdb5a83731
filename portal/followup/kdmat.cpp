/*
 * Runs the phones and residence follow-up window. The filter controls feed st, which fills the
 * visible name list and the hidden print-order list. A chosen name loads that student's phone row
 * into fourteen boxes. Boxes 0 to 10 map to the stored phone columns and are written back by the
 * save button, while boxes 11 to 13 only serve the Gregorian side of the date converters.
 * m_last_query, set by each filter run, is the scope that later name lookups and the Word export
 * use. Database failures go through report, which shows each distinct message once until a filter
 * run succeeds.
 */
#include "portal/followup/kdmat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "documents/form44.h"
#include "hijri/conversion.h"
#include "hijri/date_box.h"
#include "hijri/date_functions.h"
#include "hijri/date_text.h"
#include "platform/calendar_setting.h"
#include "platform/controls.h"
#include "platform/data_control.h"
#include "platform/data_folder.h"
#include "platform/dialogs.h"
#include "platform/docx/docx_output.h"
#include "platform/fit_text.h"
#include "platform/mixer/keyboard_layout.h"
#include "platform/text_numbers.h"
#include "platform/twips.h"
#include "portal/followup/followup_data.h"
#include "portal/followup/followup_document.h"

namespace tawlex {

namespace {

using controls::add_button;

using followup::kAllClasses;
using followup::kWholeSchool;

// Boxes 0 to 10 are the stored phone columns; boxes 11 to 13 hold the Gregorian residence date,
// which is converted but never saved.
constexpr int kBoxCount = 14;
// Indexes of the two relative boxes, which are disabled and passed over by Enter.
constexpr int kRelativeName = 3;
constexpr int kRelativePhone = 4;

QLabel* add_label(QWidget* parent, const QString& text, int x, int y, int w, int h,
                  const QString& name = QString()) {
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty()) label->setObjectName(name);
    twips::place(label, x, y, w, h);
    return label;
}

// Sizes are in twips; a box is 315 high unless another height is given.
QLineEdit* add_box(QWidget* parent, const QString& name, int x, int y, int w, int h = 315) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignCenter);
    twips::place(box, x, y, w, h);
    return box;
}

}  // namespace

Kdmat::Kdmat(KdmatContext context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_context(std::move(context)) {
    setObjectName(QStringLiteral("kdmat"));
    setLayoutDirection(Qt::RightToLeft);
    // The widgets come first because load fills the combo boxes, date boxes and list that
    // build_widgets creates.
    build_widgets();
    load();
}

Kdmat::~Kdmat() = default;

void Kdmat::build_widgets() {
    setWindowTitle(
        QStringLiteral("تجديد أرقام  هواتف الطلاب  وتواريخ انتهاء اقامة الطلاب المقيمين"));
    twips::set_client_size(this, 11640, 7320);

    // Filters and the names list.
    add_label(this, QStringLiteral("الصف"), 120, 120, 840, 315);
    m_Combo1 = new QComboBox(this);
    m_Combo1->setObjectName(QStringLiteral("Combo1"));
    m_Combo1->setEditable(true);
    twips::place(m_Combo1, 1020, 120, 2700, 315);
    add_label(this, QStringLiteral("الفصل"), 120, 540, 840, 315);
    m_Combo2 = new QComboBox(this);
    m_Combo2->setObjectName(QStringLiteral("Combo2"));
    m_Combo2->setEditable(true);
    twips::place(m_Combo2, 1020, 540, 2700, 315);

    m_Ck = new QCheckBox(QStringLiteral("غير سعوديين فقط"), this);
    m_Ck->setObjectName(QStringLiteral("Ck"));
    twips::place(m_Ck, 120, 960, 3600, 315);
    m_ck2 = new QCheckBox(QStringLiteral("تاريخ مقارنة انتهاء الاقامات"), this);
    m_ck2->setObjectName(QStringLiteral("ck2"));
    twips::place(m_ck2, 120, 1320, 3600, 315);
    m_Text11 = add_box(this, QStringLiteral("Text11"), 120, 1680, 600);
    m_Text12 = add_box(this, QStringLiteral("Text12"), 780, 1680, 600);
    m_Text13 = add_box(this, QStringLiteral("Text13"), 1440, 1680, 900);

    m_Text16 = add_box(this, QStringLiteral("Text16"), 120, 2100, 3600);
    m_Text16->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_Text16->setText(QStringLiteral("اكتب اسم طالب للبحث عنه"));
    // eventFilter turns a click into select-all, so the first key typed replaces the hint text.
    m_Text16->installEventFilter(this);

    m_List1 = new QListWidget(this);
    m_List1->setObjectName(QStringLiteral("List1"));
    twips::place(m_List1, 120, 2520, 3600, 4140);
    // Presses are watched on the viewport, where they arrive before the list changes its current
    // row; see eventFilter.
    m_List1->viewport()->installEventFilter(this);
    m_List2 = new QListWidget(this);
    m_List2->setObjectName(QStringLiteral("List2"));
    // Never shown: it only holds the print order that the Word export reads.
    m_List2->hide();
    m_Label8 = add_label(this, QString(), 120, 6780, 3600, 315, QStringLiteral("Label8"));

    // The shown student.
    const int cap_x = 3960, cap_w = 1560, val_x = 5580, val_w = 2160;
    add_label(this, QStringLiteral("رقم الطالب"), cap_x, 120, cap_w, 315);
    m_L1 = add_label(this, QString(), val_x, 120, val_w, 315, QStringLiteral("L1"));
    add_label(this, QStringLiteral("الصف"), cap_x, 480, cap_w, 315);
    m_L2 = add_label(this, QString(), val_x, 480, val_w, 315, QStringLiteral("L2"));
    add_label(this, QStringLiteral("الفصل"), cap_x, 840, cap_w, 315);
    m_L3 = add_label(this, QString(), val_x, 840, val_w, 315, QStringLiteral("L3"));
    add_label(this, QStringLiteral("الجنسية"), cap_x, 1200, cap_w, 315);
    m_L4 = add_label(this, QString(), val_x, 1200, val_w, 315, QStringLiteral("L4"));

    auto box_name = [](int i) { return QStringLiteral("Text1_%1").arg(i); };
    const QStringList captions = {QStringLiteral("رقم جوال ولي امر"), QStringLiteral("رقم الهاتف"),
                                  QStringLiteral("رقم العمل"), QStringLiteral("اسم قريب"),
                                  QStringLiteral("رقم الهاتف")};
    for (int i = 0; i < captions.size(); ++i) {
        const int y = 1680 + 420 * i;
        add_label(this, captions[i], cap_x, y, cap_w, 315);
        // Boxes 0 to 4 stand 420 apart from 1680 down, so box 4 sits at 3360, just above the birth
        // date row at 3780.
        m_Text1[i] = add_box(this, box_name(i), val_x, y, val_w);
    }
    add_label(this, QStringLiteral("تاريخ الميلاد"), cap_x, 3780, cap_w, 315);
    m_Text1[5] = add_box(this, box_name(5), val_x, 3780, 600);
    m_Text1[6] = add_box(this, box_name(6), val_x + 660, 3780, 600);
    m_Text1[7] = add_box(this, box_name(7), val_x + 1320, 3780, 840);

    auto* frame = new QGroupBox(QStringLiteral("تجديد اقامة غير السعودين"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    twips::place(frame, 7980, 120, 3540, 2280);
    add_label(frame, QStringLiteral("هجري"), 120, 360, 840, 315);
    m_Text1[8] = add_box(frame, box_name(8), 1020, 360, 600);
    m_Text1[9] = add_box(frame, box_name(9), 1680, 360, 600);
    m_Text1[10] = add_box(frame, box_name(10), 2340, 360, 1080);
    add_label(frame, QStringLiteral("ميلادي"), 120, 840, 840, 315);
    m_Text1[11] = add_box(frame, box_name(11), 1020, 840, 600);
    m_Text1[12] = add_box(frame, box_name(12), 1680, 840, 600);
    m_Text1[13] = add_box(frame, box_name(13), 2340, 840, 1080);
    m_Command4 = add_button(frame, QStringLiteral("Command4"), QStringLiteral("تحويل الي  ميلادي"),
                            120, 1440, 1560, 495);
    m_Command3 = add_button(frame, QStringLiteral("Command3"), QStringLiteral("تحويل الي هجري"),
                            1860, 1440, 1560, 495);

    // Every record box, the disabled ones included, passes through eventFilter for the Enter key.
    for (int i = 0; i < kBoxCount; ++i) m_Text1[i]->installEventFilter(this);
    // The relative's name and number are the portal's; they are shown, not typed.
    m_Text1[kRelativeName]->setEnabled(false);
    m_Text1[kRelativePhone]->setEnabled(false);

    // Scratch boxes of the two converters.
    m_Text2 = new QLineEdit(this);
    m_Text2->setObjectName(QStringLiteral("Text2"));
    m_Text2->hide();
    m_Text3 = new QLineEdit(this);
    m_Text3->setObjectName(QStringLiteral("Text3"));
    m_Text3->hide();
    // The school name of the form's header.
    m_Text14 = new QLineEdit(this);
    m_Text14->setObjectName(QStringLiteral("Text14"));
    m_Text14->hide();

    m_Command2 = add_button(this, QStringLiteral("Command2"), QStringLiteral("حفظ التغيرات"), cap_x,
                            4440, 3780, 495);

    // The Word form.
    m_Label14 = add_label(this, QStringLiteral("عدد الطلاب فى الورقة الواحدة"), 7980, 2640, 2700,
                          315, QStringLiteral("Label14"));
    m_Text18 = add_box(this, QStringLiteral("Text18"), 10740, 2640, 780);
    // Only the scroll bar sets this text, between 10 and 22, so the page size Command1 reads lies
    // in that range.
    m_Text18->setReadOnly(true);
    m_Text18->setText(QStringLiteral("22"));
    m_HS = new QScrollBar(Qt::Horizontal, this);
    m_HS->setObjectName(QStringLiteral("HS"));
    m_HS->setRange(10, 22);
    m_HS->setValue(22);
    twips::place(m_HS, 7980, 3060, 3540, 255);
    m_Command1 = add_button(this, QStringLiteral("Command1"),
                            QStringLiteral("  تصدير استمارة متابعة  الطلاب Wod  لـ "), 7980, 3480,
                            3540, 615);

    m_Command14 = add_button(this, QStringLiteral("Command14"), QStringLiteral("عودة"), 7980, 6600,
                             3540, 495);

    // These stay disabled until there is something to act on: st enables the export controls and
    // the date test, and show_record enables the save button.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_Command2, m_Command1, m_HS, m_Text18, m_Label14, m_ck2,
                                         m_Text11, m_Text12, m_Text13}) {
        w->setEnabled(false);
    }

    // Events.
    connect(m_Combo1, &QComboBox::currentTextChanged, this, [this] {
        grade_changed();
        // A choice from the list that changed the text is followed at once by its
        // activation, which must not run the step a second time.
        m_grade_step_ran = true;
        // The zero timer clears the flag once the event loop runs again, after any activation from
        // the same choice, so a later activation is not swallowed.
        QTimer::singleShot(0, this, [this] { m_grade_step_ran = false; });
    });
    // Every choice from the list runs the grade step, the grade already shown included.
    connect(m_Combo1, &QComboBox::activated, this, [this] {
        // Choosing the grade already shown changes no text, so this is the only path that
        // refreshes it.
        if (!m_grade_step_ran) grade_changed();
        m_grade_step_ran = false;
    });
    connect(m_Combo2, &QComboBox::activated, this, [this] {
        // For the whole school the class box is empty and scope_query ignores it, so a class
        // choice there changes nothing.
        if (m_Combo1->currentText() != kWholeSchool) st();
    });
    connect(m_Ck, &QCheckBox::clicked, this, [this] { st(); });
    connect(m_ck2, &QCheckBox::clicked, this, [this] { st(); });
    for (QLineEdit* box : {m_Text11, m_Text12, m_Text13}) {
        connect(box, &QLineEdit::textChanged, this, [this] {
            // Typing in the comparison date runs the filter again only while the test is checked.
            if (m_ck2->isChecked()) st();
        });
    }
    connect(m_Text16, &QLineEdit::textChanged, this, [this] { fg(); });
    connect(m_List1, &QListWidget::currentRowChanged, this, [this](int row) {
        // Records that this row change came with the press, so the itemClicked that follows does
        // not load the same record a second time.
        m_row_changed_by_press = true;
        // A row of -1 comes from an emptied list and shows nothing.
        if (row >= 0) show_record(m_List1->item(row)->text());
    });
    // A click on the entry already selected shows its record again; a click that
    // selected another entry has shown it already, when the button went down.
    connect(m_List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item && !m_row_changed_by_press) show_record(item->text());
    });
    connect(m_Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(m_Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(m_Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(m_Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(m_Command14, &QPushButton::clicked, this, [this] { close(); });
    connect(m_HS, &QScrollBar::valueChanged, this,
            [this](int value) { m_Text18->setText(QString::number(value)); });
}

void Kdmat::load() {
    keyboard::activate_arabic_saudi();
    // On failure m_db stays empty. Every database step checks it, so the lists simply stay empty.
    auto db = Database::open(data_folder::tevos_mdb());
    if (db) {
        m_db = *db;
    } else {
        report(db.error());
    }
    // Reads the school name into the hidden header box from the format table of the same file.
    m_data1 = std::make_unique<DataControl>();
    m_data1->set_source(data_folder::tevos_mdb(), QStringLiteral("تنسيق"));
    m_data1->bind(m_Text14, QStringLiteral("اسم المدرسة"));
    // Without the header row the form is printed without the school's name.
    (void)m_data1->refresh();

    // The calendar is set to Hijri before today's date is read, so the comparison boxes start at
    // today's Hijri day, month and year.
    set_calendar_setting(Calendar::Hijri);
    const hijri::CivilDate today = hijri::date_parts(hijri::today());
    m_Text11->setText(padded(today.day, 2));
    m_Text12->setText(padded(today.month, 2));
    m_Text13->setText(QString::number(today.year));

    fill_grades();
    clear_record();
    // The first grade: its classes and the list filter. Run directly, since a first grade
    // of empty text (an unknown grade of an import) is no change of the box's text.
    grade_changed();
    st();
}

void Kdmat::fill_grades() {
    QStringList grades;
    if (m_db) {
        auto found = followup::school_grades(m_db, m_context.current_school());
        if (found) {
            grades = *found;
        } else {
            report(found.error());
        }
    }
    // The whole-school entry is always added, and added last, even when the grades could not be
    // read.
    grades << kWholeSchool;
    // The block keeps grade_changed from running while the box is refilled; callers run it
    // themselves afterwards.
    const QSignalBlocker block(m_Combo1);
    m_Combo1->clear();
    m_Combo1->addItems(grades);
    m_Combo1->setCurrentIndex(0);
}

bool Kdmat::record_unsaved() const {
    // With no database or no student shown, nothing can be unsaved.
    if (!m_db || m_L1->text().isEmpty()) return false;
    const auto phone = followup::read_phone(m_db, m_L1->text());
    if (!phone) return true;  // no telling: keep what was typed
    for (int k = 0; k < followup::kStoredBoxes; ++k) {
        // With no stored row, a box counts as changed as soon as it holds any text.
        if (m_Text1[k]->text() != (phone->found ? phone->boxes[k] : QString())) return true;
    }
    return false;
}

void Kdmat::follow_school_switch() {
    (void)m_data1->refresh();
    // Checked before fill_grades and grade_changed, because both end in st, which disables the
    // save button.
    const bool keep = record_unsaved();
    fill_grades();
    grade_changed();
    if (keep) {
        // The typed boxes and the shown student stay, and the save is offered again so they can
        // still be written under that number.
        m_Command2->setEnabled(true);
        return;
    }
    clear_record();
    for (QLabel* label : {m_L1, m_L2, m_L3, m_L4}) label->clear();
}

void Kdmat::grade_changed() {
    // Emptied first; st below fills it again.
    m_List1->clear();
    m_Combo2->clear();
    const QString grade = m_Combo1->currentText();
    // For the whole school the class box is left empty.
    if (grade != kWholeSchool) {
        QStringList classes;
        if (m_db) {
            auto found = followup::grade_classes(m_db, m_context.current_school(), grade);
            if (found) {
                classes = *found;
            } else {
                report(found.error());
            }
        }
        // The all-classes entry comes last. It is selected only when the grade has no classes,
        // since index 0 is then that entry.
        classes << kAllClasses;
        m_Combo2->addItems(classes);
        m_Combo2->setCurrentIndex(0);
    }
    st();
}

void Kdmat::st() {
    // Any filter run withdraws the save until a name is shown again.
    m_Command2->setEnabled(false);
    {
        // Blocked so that emptying the list does not run the row handler and set
        // m_row_changed_by_press.
        const QSignalBlocker block(m_List1);
        m_List1->clear();
    }
    m_List2->clear();

    followup::FilterChoice choice;
    choice.school = m_context.current_school();
    choice.grade = m_Combo1->currentText();
    choice.fasel = m_Combo2->currentText();
    choice.non_saudi_only = m_Ck->isChecked();
    choice.compare = m_ck2->isChecked();
    choice.comparison = {m_Text11->text(), m_Text12->text(), m_Text13->text()};
    if (m_db) {
        auto result = followup::run_list_filter(m_db, choice);
        if (result) {
            m_List1->addItems(result->list1);
            m_List2->addItems(result->list2);
            m_last_query = result->last_query;
            // A successful run forgets the last reported message, so the same failure is shown
            // again if it comes back later.
            m_last_report.clear();
        } else {
            report(result.error());
        }
    }

    const int count = m_List1->count();
    m_Label8->setText(QStringLiteral("عدد الطلاب=") + QString::number(count));
    const bool any = count > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_Command1, m_HS, m_Label14, m_Text18}) {
        w->setEnabled(any);
    }
    // While the date test is on, its boxes stay usable even when the test leaves no
    // name: otherwise a half-typed date would empty the list for good.
    const bool compare = m_Ck->isChecked() && (any || m_ck2->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{m_ck2, m_Text11, m_Text12, m_Text13}) {
        w->setEnabled(compare);
    }
}

void Kdmat::fg() {
    const QString s = m_Text16->text();
    for (int i = 0; i < m_List1->count(); ++i) {
        // The first entry that starts with the typed text wins, and an empty text matches entry 0.
        // Setting the row shows that record through currentRowChanged.
        if (m_List1->item(i)->text().startsWith(s)) {
            m_List1->setCurrentRow(i);
            return;
        }
    }
}

void Kdmat::clear_record() {
    // Clears all fourteen boxes, the Gregorian ones included.
    for (QLineEdit* box : m_Text1) box->clear();
}

void Kdmat::show_record(const QString& name) {
    if (!m_db) return;
    // The name is looked up within the scope of the last filter run, not the whole table.
    auto student = followup::find_student(m_db, m_last_query, name);
    if (!student) return report(student.error());
    clear_record();
    m_L4->clear();
    if (!*student) {
        // The name is gone from the table since the list was filled: no student is shown,
        // so a save cannot land on the one shown before.
        m_L1->clear();
        m_L2->clear();
        m_L3->clear();
        m_Command2->setEnabled(false);
        return;
    }
    m_L1->setText((*student)->number);
    m_L2->setText((*student)->safe);
    m_L3->setText((*student)->fasel);

    // Read by the number now shown in L1, which is also the number Command2 saves under.
    auto phone = followup::read_phone(m_db, m_L1->text());
    if (!phone) return report(phone.error());
    // Without a phone row the boxes and the nationality stay empty, but the save is still offered,
    // and saving would add the row.
    if (phone->found) {
        m_L4->setText(phone->ginseah);
        for (int k = 0; k < followup::kStoredBoxes; ++k) m_Text1[k]->setText(phone->boxes[k]);
    }
    m_Command2->setEnabled(true);
}

void Kdmat::Command2_Click() {
    // Nothing is saved without a shown student.
    if (!m_db || m_L1->text().isEmpty()) return;
    followup::RecordBoxes boxes;
    // Only boxes 0 to 10 are taken; the Gregorian residence boxes are not stored.
    for (int k = 0; k < followup::kStoredBoxes; ++k) boxes[k] = m_Text1[k]->text();
    const Status saved = followup::save_phone(m_db, m_L1->text(), boxes);
    if (!saved) {
        // The button stays enabled so that the user can try again.
        msgbox(saved.error(), Buttons::Ok, Icon::Exclamation, QStringLiteral("تحذير"));
        return;
    }
    m_Command2->setEnabled(false);
}

void Kdmat::Command4_Click() {
    // The calendar setting is Gregorian only for the conversion and is set back to Hijri at the
    // end.
    set_calendar_setting(Calendar::Gregorian);
    // The Hijri boxes are joined into the scratch box Text2, and hijri_box_to_date reads the day
    // from there. When it gives none, the Gregorian boxes keep what they held.
    m_Text2->setText(hijri::dmy_text(
        hijri::DateTriple{m_Text1[8]->text(), m_Text1[9]->text(), m_Text1[10]->text()}));
    if (const auto day = hijri::hijri_box_to_date(m_Text2)) {
        const hijri::CivilDate g = hijri::gregorian_of_day(*day);
        m_Text1[11]->setText(padded(g.day, 2));
        m_Text1[12]->setText(padded(g.month, 2));
        // The year is padded to four places.
        m_Text1[13]->setText(padded(g.year, 4));
    }
    set_calendar_setting(Calendar::Hijri);
}

void Kdmat::Command3_Click() {
    set_calendar_setting(Calendar::Gregorian);
    const auto hijri = followup::gregorian_boxes_to_hijri(m_Text1[11]->text(), m_Text1[12]->text(),
                                                          m_Text1[13]->text());
    if (hijri) {
        m_Text3->setText(hijri->text);
        m_Text1[8]->setText(hijri->triple.day);
        m_Text1[9]->setText(hijri->triple.month);
        m_Text1[10]->setText(hijri->triple.year);
    } else {
        beep();  // no Gregorian date in the boxes: the Hijri boxes keep theirs
    }
    set_calendar_setting(Calendar::Hijri);
}

void Kdmat::Command1_Click() {
    if (!m_db || m_List1->count() == 0) return;
    bool class_order = false;
    // The same test as class_order_possible: only then can the print order differ, so only then is
    // the question asked.
    if (m_Combo1->currentText() == kWholeSchool || m_Combo2->currentText() == kAllClasses) {
        class_order =
            msgbox(QStringLiteral("هل تريد طباعة الاسماء حسب ترتيب الفصول"), Buttons::YesNo,
                   Icon::Question, QStringLiteral("ترتيب الفصول")) == Answer::Yes;
    }
    QListWidget* order = class_order ? m_List2 : m_List1;

    // The scope is read once for the whole form instead of once per name.
    auto students = followup::students_by_name(m_db, m_last_query);
    if (!students) return report(students.error());

    followup::FollowupRequest request;
    for (int i = 0; i < order->count(); ++i) request.names << order->item(i)->text();
    // Text18 only ever holds a number the scroll bar set.
    request.rows_per_page = int(leading_number(m_Text18->text(), Blanks::Skip));
    request.non_saudi_only = m_Ck->isChecked();
    request.day = m_Text11->text();
    request.month = m_Text12->text();
    request.year = m_Text13->text();
    request.school = m_Text14->text();
    request.logo_file = data_folder::logo_file();

    QString phone_error;
    auto record = [&](const QString& name) {
        followup::FollowupRow row;
        // A name missing from the map gives an empty StudentRef, so its row has no number and the
        // phone read uses an empty number.
        row.student = students->value(name);
        auto phone = followup::read_phone(m_db, row.student.number);
        if (phone) {
            row.phone = *phone;
        } else if (phone_error.isEmpty()) {
            // Only the first phone failure is kept; the rest of the form is still built.
            phone_error = phone.error();
        }
        return row;
    };

    Form44& progress = form44();
    progress.ProgressBar1()->setValue(0);
    // Both lists hold the same names, so List1's count is also the number of steps.
    progress.ProgressBar1()->setMaximum(m_List1->count());
    progress.show_now();
    // The window stays hidden while the document is built and comes back before any message is
    // shown.
    hide();
    auto document =
        followup::build_followup_document(request, record, [&progress] { progress.step(); });
    progress.hide();
    show();

    // The window shows the last student written, selected in the list in alphabetical order.
    if (class_order) {
        // The last name in print order is shown without moving the selection.
        show_record(request.names.last());
    } else if (m_List1->currentRow() == m_List1->count() - 1) {
        // The last row is already current, so setting it again would emit no change; the record is
        // loaded directly instead.
        show_record(request.names.last());
    } else {
        // Moving the selection to the last row shows that record through currentRowChanged.
        m_List1->setCurrentRow(m_List1->count() - 1);
    }

    if (!document) return report(document.error());
    // A document whose phone rows could not all be read is not handed over.
    if (!phone_error.isEmpty()) return report(phone_error);
    (void)docx::hand_over(*document, followup::followup_document_name(request));
}

bool Kdmat::eventFilter(QObject* watched, QEvent* event) {
    // A press clears the flag. If the press changes the row, currentRowChanged sets the flag again
    // before itemClicked arrives. The press still goes on to the list.
    if (m_List1 && watched == m_List1->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_row_changed_by_press = false;
        return false;
    }
    // A release on the search box selects all its text, and the event is consumed.
    if (watched == m_Text16 && event->type() == QEvent::MouseButtonRelease) {
        m_Text16->setFocus();
        m_Text16->selectAll();
        return true;
    }
    // Enter in a record box moves focus to the next box, passing over the relative boxes, so Enter
    // in box 2 lands in box 5. In the last box Enter goes nowhere but is still consumed.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // Only the fourteen record boxes handle Enter; any other widget gets its keys as usual.
        const auto it = std::find(m_Text1.begin(), m_Text1.end(), watched);
        if (it == m_Text1.end()) return false;
        for (int next = int(it - m_Text1.begin()) + 1; next < kBoxCount; ++next) {
            if (next == kRelativeName || next == kRelativePhone) continue;
            m_Text1[next]->setFocus();
            m_Text1[next]->selectAll();
            break;
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Kdmat::report(const QString& message) {
    // A filter runs at every change of a filter control; one failure is told once.
    if (message == m_last_report) return;
    // Remembered so that a repeat of the same message is not shown again; st clears it after a
    // successful run.
    m_last_report = message;
    msgbox(message, Buttons::Ok, Icon::Exclamation, QStringLiteral("تحذير"));
}

}  // namespace tawlex

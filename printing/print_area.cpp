#include "printing/print_area.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

#include "platform/bidi_text.h"
#include "platform/controls.h"
#include "platform/data_folder.h"
#include "platform/dialogs.h"
#include "platform/failure_notice.h"
#include "platform/report/report_control.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "printing/print_progress.h"
#include "printing/report_folders.h"
#include "printing/report_runs.h"
#include "printing/rosters.h"
#include "shell/stages.h"

namespace tawlex {

using namespace printing;

namespace {

const QString kNotice = QStringLiteral("تنبيه");
const QString kWarning = QStringLiteral("رسالة تحذير");
constexpr int kPathRole = Qt::UserRole;

using controls::add;

QStringList entries(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

}  // namespace

struct PrintArea::Impl {
    Form1Parts parts;
    int print_mode = 1;
    QString folder;  // report folder in use
    QString pattern = QStringLiteral("*.rpt");
    report::ReportControl cr;

    // Frame3: print filters.
    QLabel* Label1111 = nullptr;
    QComboBox* Combo3 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QGroupBox* Frame8 = nullptr;
    QComboBox* list3 = nullptr;
    // Frame10: report lists.
    QLabel* Label3 = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    QToolButton* Image4 = nullptr;
    // Frame5: print options.
    QRadioButton* ps = nullptr;
    QRadioButton* pp = nullptr;
    QLabel* copies_label = nullptr;
    QLineEdit* Text3 = nullptr;
    QCheckBox* Check6 = nullptr;

    QString school() const { return current_school(parts); }
    QString report_path(const QString& file) const { return QDir(folder).filePath(file); }

    // The list the user sees: display names in the grade modes, file names in the forms.
    QListWidget* shown_list() const { return List2->isHidden() ? List1 : List2; }
    // What is highlighted is what prints, edits and deletes.
    void follow_highlight() { follow(shown_list()->currentItem()); }
    void follow(const QListWidgetItem* item) {
        if (item) cr.set_report_file_name(item->data(kPathRole).toString());
    }
    // The sort the next print would run with, for the designer's preview: the
    // name sort box in the grade and group forms; one student's or teacher's
    // print keeps the sort the last run left on the control.
    QString next_print_sort() const {
        if (print_mode >= kStudentFormsMode) return cr.settings().sort_fields.value(0);
        return name_sort_field(Check6->isChecked());
    }
};

PrintArea::PrintArea(const Form1Parts& parts, QObject* parent) : QObject(parent), d(new Impl) {
    d->parts = parts;
    QWidget* f3 = parts.Frame3;
    QWidget* f10 = parts.Frame10;
    QWidget* f5 = parts.Frame5;

    // Print filters.
    d->Label1111 = add<QLabel>(f3, "Label1111", 120, 60, 5535, 435);
    QFont big = d->Label1111->font();
    big.setPointSize(16);
    big.setBold(true);
    d->Label1111->setFont(big);
    d->Label1111->setAlignment(Qt::AlignCenter);
    d->Label1111->installEventFilter(this);
    // The class box is the widest: its last two entries are the longest of the three
    // boxes'; the period box's are the shortest.
    d->Combo3 = add<QComboBox>(f3, "Combo3", 4155, 600, 1500, 315);
    d->Combo3->addItems(period_entries());
    d->Combo3->setCurrentText(all_periods_entry());
    d->Combo1 = add<QComboBox>(f3, "Combo1", 2310, 600, 1755, 315);
    d->Combo1->setEditable(true);
    d->Combo1->setInsertPolicy(QComboBox::NoInsert);
    d->Combo1->setEnabled(false);
    d->Combo2 = add<QComboBox>(f3, "Combo2", 120, 600, 2100, 315);
    d->Combo2->setEditable(true);
    d->Combo2->setInsertPolicy(QComboBox::NoInsert);
    // Two rows that do not lie on each other, within the frame's border. The first
    // row's long caption takes what its short neighbour leaves, and still ends clearly
    // before that neighbour's circle.
    d->Option2 = add<QRadioButton>(f3, "Option2", 4500, 960, 1155, 285);
    d->Option2->setText(QStringLiteral("صف معين"));
    d->Option1 = add<QRadioButton>(f3, "Option1", 120, 960, 4275, 285);
    d->Option1->setText(QStringLiteral("كل المدرسة ( يطبع جميع الصفوف كل فصل  فى ورقة)"));
    d->Option3 = add<QRadioButton>(f3, "Option3", 120, 1260, 5535, 285);
    d->Option3->setText(QStringLiteral("كل المدرسة (يطبع جميع الصفوف مدمجين في ورقة واحدة)"));
    d->Option2->setChecked(true);
    // Its bottom border above the filters frame's own.
    d->Frame8 = add<QGroupBox>(f3, "Frame8", 120, 960, 5535, 585);
    d->Frame8->setTitle(QStringLiteral("اسماء الطلاب"));
    d->list3 = add<QComboBox>(d->Frame8, "list3", 120, 240, 5295, 315);
    for (QWidget* w : {static_cast<QWidget*>(d->Option1), static_cast<QWidget*>(d->Option2),
                       static_cast<QWidget*>(d->Option3), static_cast<QWidget*>(d->Frame8)}) {
        w->hide();
    }

    // Report lists: List2 (display names with check boxes) lies on List1 (file names).
    d->Label3 = add<QLabel>(f10, "Label3", 120, 60, 5535, 375);
    d->Label3->setAlignment(Qt::AlignCenter);
    QFont title = d->Label3->font();
    title.setBold(true);
    d->Label3->setFont(title);
    d->List1 = add<QListWidget>(f10, "List1", 120, 480, 5535, 3555);
    d->List2 = add<QListWidget>(f10, "List2", 120, 480, 5535, 3555);
    d->List2->raise();
    d->Command3 = add<QPushButton>(f10, "Command3", 3960, 4140, 1695, 435);
    d->Command3->setText(QStringLiteral("تقرير جديد"));
    d->Command3->setEnabled(false);
    d->Command8 = add<QPushButton>(f10, "Command8", 2160, 4140, 1695, 435);
    d->Command8->setText(QStringLiteral("تحرير التقرير"));
    d->Command9 = add<QPushButton>(f10, "Command9", 720, 4140, 1335, 435);
    d->Command9->setText(QStringLiteral("حذف التقرير"));
    d->Image4 = add<QToolButton>(f10, "Image4", 120, 4140, 495, 435);
    d->Image4->setToolTip(QStringLiteral("محرر التقارير"));
    // The style's icon comes from the desktop's icon theme, whose first lookup costs
    // as much as the rest of the report area: the button takes it once it was first
    // drawn (see eventFilter), so the window shows without waiting for it.
    d->Image4->installEventFilter(this);
    d->Image4->setAutoRaise(true);

    // Print options.
    d->ps = add<QRadioButton>(f5, "ps", 3840, 120, 1815, 285);
    d->ps->setText(QStringLiteral("على الشاشة"));
    d->ps->setChecked(true);
    d->pp = add<QRadioButton>(f5, "pp", 3840, 420, 1815, 285);
    d->pp->setText(QStringLiteral("على الطابعة"));
    d->copies_label = add<QLabel>(f5, "copies_label", 2280, 120, 1335, 285);
    d->copies_label->setText(QStringLiteral("عدد النسخ"));
    d->Text3 = add<QLineEdit>(f5, "Text3", 1560, 120, 675, 285);
    d->Text3->setText(QStringLiteral("1"));
    d->Check6 = add<QCheckBox>(f5, "Check6", 120, 720, 5535, 285);
    d->Check6->setText(QStringLiteral("ترتيب الاسماء ابجديا في التقارير المطبوعة"));
    d->Check6->setChecked(true);

    // Lists and combos.
    connect(d->Combo1, &QComboBox::editTextChanged, this, [this] { comboz(); });
    connect(d->Combo1, &QComboBox::activated, this, [this] { comboz(); });
    connect(d->Combo2, &QComboBox::editTextChanged, this, [this] { Combo2_Change(); });
    connect(d->Combo2, &QComboBox::activated, this, [this] { students_into_names(); });
    connect(d->Combo3, &QComboBox::currentIndexChanged, this, [this] {
        chek2();
        comboz();
    });
    // Each entry names its own file, so two entries with one display name stay two
    // reports. A click runs even on the highlighted entry, as keys moving along do.
    for (QListWidget* list : {d->List1, d->List2}) {
        const auto follow = [this](QListWidgetItem* item) { d->follow(item); };
        connect(list, &QListWidget::currentItemChanged, this, follow);
        connect(list, &QListWidget::itemClicked, this, follow);
    }

    // Report files.
    connect(d->Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(d->Command8, &QPushButton::clicked, this,
            [this] { report::start_designer(current_report(), d->next_print_sort()); });
    connect(d->Image4, &QToolButton::clicked, this,
            [this] { report::start_designer(current_report(), d->next_print_sort()); });
    connect(d->Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });

    // Print modes.
    if (parts.SSTab1) {
        connect(parts.SSTab1, &QTabBar::currentChanged, this, [this](int index) {
            if (index < 0) return;  // the tabs are being rebuilt
            d->print_mode = index + 1;
            chek2();
            comboz();
        });
    }
    if (parts.Command6) {
        connect(parts.Command6, &QPushButton::clicked, this, [this] {
            d->print_mode = 1;
            chek2();
            if (d->parts.select_first_tab)
                d->parts.select_first_tab();
            else if (d->parts.SSTab1)
                d->parts.SSTab1->setCurrentIndex(0);
            d->Combo1->setEnabled(false);
            grade_to_first_entry();
        });
    }
    if (parts.Command7) {
        connect(parts.Command7, &QPushButton::clicked, this, [this] {
            d->print_mode = kGroupFormsMode;
            chek2();
            d->Combo1->setEnabled(true);
            grade_to_first_entry();
        });
    }
    if (parts.Command5) {
        connect(parts.Command5, &QPushButton::clicked, this, [this] {
            d->print_mode = kStudentFormsMode;
            chek2();
            d->Combo1->setEnabled(true);
            grade_to_first_entry();
            students_into_names();
        });
    }
    if (parts.Command23) {
        connect(parts.Command23, &QPushButton::clicked, this, [this] {
            d->print_mode = kTeacherFormsMode;
            chek2();
            teachers_into_names();
        });
    }
    if (parts.Command2)
        connect(parts.Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

PrintArea::~PrintArea() { delete d; }

int PrintArea::print_mode() const { return d->print_mode; }
void PrintArea::set_print_mode(int mode) { d->print_mode = mode; }
QComboBox* PrintArea::Combo1() const { return d->Combo1; }
QComboBox* PrintArea::list3() const { return d->list3; }
report::ReportControl& PrintArea::cr() { return d->cr; }
QString PrintArea::current_report() const { return d->cr.report_file_name(); }

bool PrintArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == d->Image4 && event->type() == QEvent::Paint) {
        d->Image4->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                d->Image4->setIcon(
                    d->Image4->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
            },
            Qt::QueuedConnection);
        return false;
    }
    // The big caption's double-click (no visible hint) opens the grade combo on
    // the grades as stored for the school.
    if (watched == d->Label1111 && event->type() == QEvent::MouseButtonDblClick) {
        d->Combo1->setEnabled(true);
        combozz();
        grade_to_first_entry();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void PrintArea::chek2() {
    const int mode = d->print_mode;
    // Control states every mode starts from.
    if (d->parts.SSTab1) d->parts.SSTab1->show();
    d->Frame8->hide();
    d->Option1->hide();
    d->Option2->hide();
    d->Option3->hide();
    d->Option2->setChecked(true);
    d->Combo1->show();
    d->Combo2->show();
    d->Combo3->show();
    d->List2->show();
    d->Command3->setEnabled(false);
    d->Image4->show();

    const QString stage = settings::read(QStringLiteral("MHARAH"));
    d->pattern = report_list_pattern(stage, mode, d->Combo3->currentText(), d->pattern);
    // A stage without periods shows no period box: what it would show filters nothing.
    d->Combo3->setVisible(stage_has_periods(stage));
    const auto folder = report_folder_name(stage, mode);
    if (folder) {
        d->folder = data_folder::path(*folder);
        if (mode >= 1 && mode <= 6) {
            d->Label3->setText(QStringLiteral("التقويم المستمر"));
            const QString grade = stage_grade_names(stage).value(mode - 1);
            d->Label1111->setText(grade);
            d->Combo1->setEditText(grade);
        } else {
            d->Label3->setText(mode == kGroupFormsMode ? QStringLiteral("نماذج جماعية")
                               : mode == kStudentFormsMode
                                   ? QStringLiteral("نماذج افرادية طلاب")
                                   : QStringLiteral("نماذج افرادية معلمين"));
            d->Label1111->clear();
            if (d->parts.SSTab1) d->parts.SSTab1->hide();
            d->List2->hide();
            d->Command3->setEnabled(true);
            d->Command9->setEnabled(true);
            d->Combo3->hide();
            d->Image4->hide();
            d->pattern = QStringLiteral("*.rpt");
            if (mode == kGroupFormsMode) {
                d->Option1->show();
                d->Option2->show();
                d->Option3->show();
            } else {
                d->Frame8->show();
            }
            if (mode == kTeacherFormsMode) {
                d->Combo1->hide();
                d->Combo2->hide();
            }
        }
    }
    // The display names lie on the file names: the list under them takes no keys.
    d->List1->setHidden(!d->List2->isHidden());
    rebuild_lists();
}

void PrintArea::rebuild_lists() {
    const auto entries = read_report_entries(d->folder, d->pattern);
    {
        QSignalBlocker b1(d->List1), b2(d->List2);
        d->List1->clear();
        d->List2->clear();
    }
    for (const auto& e : entries) {
        auto* item = new QListWidgetItem(e.file.left(e.file.size() - 4), d->List1);
        item->setData(kPathRole, d->report_path(e.file));
    }
    if (entries.empty()) return;
    d->List1->setCurrentRow(0);
    for (const auto& e : sorted_by_display(entries)) {
        auto* item = new QListWidgetItem(e.display, d->List2);
        item->setData(kPathRole, d->report_path(e.file));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    d->List2->setCurrentRow(0);
    d->follow_highlight();
}

void PrintArea::refill_file_names() {
    const auto files = list_report_files(d->folder, d->pattern);
    QSignalBlocker b(d->List1);
    d->List1->clear();
    for (const QString& file : files) {
        auto* item = new QListWidgetItem(file.left(file.size() - 4), d->List1);
        item->setData(kPathRole, d->report_path(file));
        // The current report stays highlighted; a deleted one leaves no highlight.
        if (item->data(kPathRole).toString() == d->cr.report_file_name())
            d->List1->setCurrentItem(item);
    }
}

void PrintArea::comboz() {
    const QStringList classes =
        listed_or_shown(rosters::classes_of_grade(d->school(), d->Combo1->currentText()), kNotice);
    {
        QSignalBlocker b(d->Combo2);
        d->Combo2->clear();
        d->Combo2->addItems(classes);
        if (d->print_mode < kStudentFormsMode) {
            d->Combo2->addItem(every_class_entry());
            d->Combo2->addItem(whole_grade_entry());
        }
        d->Combo2->setEditText(d->Combo2->count() > 0 ? d->Combo2->itemText(0) : QString());
    }
    Combo2_Change();
}

void PrintArea::combozz() {
    const QStringList grades = listed_or_shown(rosters::grades_of_school(d->school()), kNotice);
    QSignalBlocker b(d->Combo1);
    d->Combo1->clear();
    d->Combo1->addItems(grades);
}

void PrintArea::grade_to_first_entry() {
    {
        QSignalBlocker b(d->Combo1);
        d->Combo1->setEditText(d->Combo1->count() > 0 ? d->Combo1->itemText(0) : QString());
    }
    comboz();
}

void PrintArea::Combo2_Change() {
    if (d->print_mode == kTeacherFormsMode)
        teachers_into_names();
    else
        students_into_names();
}

void PrintArea::students_into_names() {
    d->list3->clear();
    const QStringList names = listed_or_shown(
        rosters::student_names({d->school(), d->Combo1->currentText(), d->Combo2->currentText()}),
        kNotice);
    if (names.isEmpty()) return;
    d->list3->addItems(names);
    d->list3->setCurrentIndex(0);
}

void PrintArea::teachers_into_names() {
    d->list3->clear();
    const QStringList names = listed_or_shown(rosters::teacher_names(d->school()), kNotice);
    if (names.isEmpty()) return;
    d->list3->addItems(names);
    d->list3->setCurrentIndex(0);
}

void PrintArea::Command2_Click() {
    // The class and name lists a print walks are read from the school's table: when it
    // cannot be read, the print says so instead of printing nothing.
    const auto readable = d->print_mode == kTeacherFormsMode
                              ? rosters::teacher_names(d->school()).status()
                              : rosters::grades_of_school(d->school()).status();
    if (!readable) {
        show_failure_once(readable, kNotice);
        return;
    }
    // One teacher's forms print the school's teachers of the chosen name only.
    QStringList teacher_keys;
    if (d->print_mode == kTeacherFormsMode && d->list3->count() > 0) {
        const auto keys = rosters::teacher_keys(d->school(), d->list3->currentText());
        if (!keys.ok()) {
            show_failure_once(keys.status(), kNotice);
            return;
        }
        teacher_keys = *keys;
    }
    PrintRequest request;
    request.mode = d->print_mode;
    request.settings.to_printer = d->pp->isChecked();
    request.settings.sort_by_name = d->Check6->isChecked();
    request.settings.copies_text = d->Text3->text();
    request.settings.stage = settings::read(QStringLiteral("MHARAH"));
    request.settings.school = d->school();
    request.choice.grade = d->Combo1->currentText();
    request.choice.class_text = d->Combo2->currentText();
    request.choice.class_entries = entries(d->Combo2);
    for (int i = 0; i < d->List2->count(); ++i) {
        const QListWidgetItem* item = d->List2->item(i);
        if (item->checkState() == Qt::Checked)
            request.ticked_reports << item->data(kPathRole).toString();
    }
    request.folder = d->folder;
    request.folder_has_reports = d->List1->count() > 0;
    request.scope = d->Option3->isChecked()   ? GroupScope::WholeSchool
                    : d->Option1->isChecked() ? GroupScope::EveryClass
                                              : GroupScope::OneGrade;
    request.grades = entries(d->Combo1);
    if (d->list3->count() > 0) request.name = d->list3->currentText();
    request.teacher_keys = teacher_keys;

    PrintProgress progress(d->parts.Frame3);
    bool grades_walked = false;
    const Status printed = run_print_request(
        d->cr, request,
        [this, &grades_walked](const QString& grade) {
            grades_walked = true;
            {
                QSignalBlocker b(d->Combo1);
                d->Combo1->setEditText(grade);
            }
            comboz();
            return entries(d->Combo2);
        },
        [&progress](int run, int total) { progress(run, total); });
    // Every class of the school chose each grade in turn: the grade and class boxes
    // come back to the user's choice, which the next print of one grade uses.
    if (grades_walked) {
        {
            QSignalBlocker b(d->Combo1);
            d->Combo1->setEditText(request.choice.grade);
        }
        comboz();
        d->Combo2->setEditText(request.choice.class_text);
    }
    if (!printed) {
        msgbox(printed.error(), Buttons::Ok, Icon::Exclamation, kNotice);
        return;
    }
    // The grade tabs ran each ticked report; what is highlighted prints next.
    if (d->print_mode >= 1 && d->print_mode <= 6) d->follow_highlight();
}

void PrintArea::Command3_Click() {
    const auto tmpl = report_template(d->print_mode);
    if (!tmpl) return;
    const auto answer =
        input_box(QStringLiteral("فضلا ادخل اسم التقرير"), QStringLiteral("تقرير جديد"));
    if (!answer || answer->isEmpty()) return;
    const auto planned = plan_new_report(*tmpl, *answer);
    if (!planned) {
        msgbox(planned.error(), Buttons::Ok, Icon::Exclamation, kNotice);
        return;
    }
    if (planned->replaces) {
        const Answer replace =
            msgbox(QStringLiteral("يوجد تقرير بهذا الاسم\n%1\nهل تريد استبداله بنسخة من القالب؟")
                       .arg(isolate_path(planned->target)),
                   Buttons::YesNo, Icon::Question, kWarning);
        if (replace != Answer::Yes) return;
    }
    if (Status made = create_report(*planned); !made) {
        msgbox(made.error(), Buttons::Ok, Icon::Exclamation, kNotice);
        return;
    }
    report::start_designer(planned->target, d->next_print_sort());
    refill_file_names();
}

void PrintArea::Command9_Click() {
    const QString path = current_report();
    if (path.isEmpty()) {
        msgbox(QStringLiteral("اسف لايمكن تنفيذ طلبك لانك لم تختار تقرير") + QLatin1Char('\n'),
               Buttons::Ok, Icon::Exclamation, kNotice);
        return;
    }
    // A report deleted before stays named as current; say so instead of asking again.
    if (!QFileInfo(path).isFile()) {
        msgbox(QStringLiteral("التقرير غير موجود، ربما تم حذفه من قبل\n%1").arg(isolate_path(path)),
               Buttons::Ok, Icon::Exclamation, kNotice);
        return;
    }
    const Answer sure = msgbox(QStringLiteral("سوف يتم حذف التقرير ") + isolate_path(path) +
                                   QStringLiteral(" هل انت متأكد من ذلك"),
                               Buttons::YesNo, Icon::None, kWarning);
    if (sure != Answer::Yes) return;
    if (!QFile::remove(path)) {
        msgbox(QStringLiteral("تعذر حذف التقرير\n%1").arg(isolate_path(path)), Buttons::Ok,
               Icon::Exclamation, kNotice);
        return;
    }
    refill_file_names();
}

}  // namespace tawlex

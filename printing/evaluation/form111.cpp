/*
 * Builds the evaluation sheet window at fixed positions and fills its two combos from the skills
 * database: the grades at construction, then the subjects of the chosen grade. Choosing a grade
 * runs comboz, which turns the shown name into a grade number and refills the subject combo
 * together with a parallel vector of subject numbers. Combo5_Click keeps the current subject
 * number in step with the subject combo's index. Printing passes the chosen numbers, the combos'
 * texts and the screen-or-printer choice to print_sheet. Failures from every step are shown as
 * warning boxes.
 */
#include "printing/evaluation/form111.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/twips.h"

namespace tawlex {

namespace {

const QString kWarningTitle = QStringLiteral("تنبيه");

void warn(const QString& text) { msgbox(text, Buttons::Ok, Icon::Exclamation, kWarningTitle); }

using controls::add;

}  // namespace

Form111::Form111(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form111"));
    setWindowTitle(QStringLiteral("استمارة تقويم طالب لكل مادة"));
    setLayoutDirection(Qt::RightToLeft);
    twips::set_client_size(this, 4920, 2520);

    auto* grade_label = add<QLabel>(this, "Label1", 120, 255, 900, 315);
    grade_label->setText(QStringLiteral("الصف"));
    m_Combo1 = add<QComboBox>(this, "Combo1", 1080, 210, 3720, 375);

    auto* subject_label = add<QLabel>(this, "Label2", 120, 735, 900, 315);
    subject_label->setText(QStringLiteral("المادة"));
    m_Combo5 = add<QComboBox>(this, "Combo5", 1080, 690, 3720, 375);  // pick from list only

    m_ps = add<QRadioButton>(this, "ps", 1080, 1200, 1740, 315);
    m_ps->setText(QStringLiteral("على الشاشة"));
    // Screen is the default. print reads only ps, so pp acts only by unchecking ps.
    m_ps->setChecked(true);
    m_pp = add<QRadioButton>(this, "pp", 2940, 1200, 1740, 315);
    m_pp->setText(QStringLiteral("على الطابعة"));

    m_Command1 = add<QPushButton>(this, "Command1", 120, 1740, 1560, 495);
    m_Command1->setText(QStringLiteral("طباعة"));
    m_Command2 = add<QPushButton>(this, "Command2", 1800, 1740, 1560, 495);
    m_Command2->setText(QStringLiteral("تحرير"));
    m_Command7 = add<QPushButton>(this, "Command7", 4080, 1740, 720, 495);
    m_Command7->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_Command7->setToolTip(QStringLiteral("خروج"));

    // The report file is set here so the edit button opens it even before anything has been
    // printed.
    m_Cr.set_report_file_name(evaluation::report_path());

    // QComboBox emits activated only on a user's choice, so load and follow_stage call comboz
    // themselves after setting the index.
    connect(m_Combo1, &QComboBox::activated, this, [this] { comboz(); });
    connect(m_Combo5, &QComboBox::activated, this, &Form111::Combo5_Click);
    connect(m_Command1, &QPushButton::clicked, this, &Form111::print);
    connect(m_Command2, &QPushButton::clicked, this,
            [this] { report::start_designer(m_Cr.report_file_name()); });
    connect(m_Command7, &QPushButton::clicked, this, &QWidget::close);

    load();
}

void Form111::load() {
    // Cleared first, so a failed read leaves no stale grades for later lookups.
    m_grade_names.clear();
    auto db = evaluation::open_mharah();
    if (!db.ok()) {
        warn(db.error());
        return;
    }
    auto names = evaluation::read_grade_names(**db);
    if (!names.ok()) {
        warn(QStringLiteral("تعذرت قراءة الصفوف من ملف المهارات\n") + names.error());
        return;
    }
    m_grade_names = std::move(*names);
    m_Combo1->clear();
    m_Combo1->addItems(evaluation::offered_grades(m_grade_names));
    if (m_Combo1->count() > 0) m_Combo1->setCurrentIndex(0);
    // comboz runs even when no grade is offered; it then keeps grade number 0 and lists that
    // number's subjects, if any.
    comboz();
}

void Form111::comboz() {
    // A name that matches no grade, such as an empty combo's text, keeps the previous grade
    // number.
    if (auto number = evaluation::grade_number(m_grade_names, m_Combo1->currentText()))
        m_grade_no = *number;

    m_Combo5->clear();
    m_subject_nos.clear();
    // Subjects are cleared before the database is opened, so any failure below leaves none
    // selected and print refuses to run.
    m_subject_no = 0;
    auto db = evaluation::open_mharah();
    if (!db.ok()) {
        warn(db.error());
        return;
    }
    auto subjects = evaluation::read_subjects(**db, m_grade_no);
    if (!subjects.ok()) {
        warn(QStringLiteral("تعذرت قراءة المواد من ملف المهارات\n") + subjects.error());
        return;
    }
    for (const evaluation::Subject& s : *subjects) {
        // The vector and the combo items are filled in the same order, so a combo index is also an
        // index into m_subject_nos.
        m_subject_nos.push_back(s.number);
        m_Combo5->addItem(s.name);
    }
    if (!m_subject_nos.isEmpty()) {
        m_Combo5->setCurrentIndex(0);
        m_subject_no = m_subject_nos.first();
    }
}

void Form111::follow_stage(const QStringList& stage_grades) {
    for (const QString& grade : stage_grades) {
        const int index = m_Combo1->findText(grade);
        if (index < 0) continue;
        m_Combo1->setCurrentIndex(index);
        comboz();
        return;
    }
}

void Form111::Combo5_Click(int index) {
    // An index outside the vector, such as -1 from a cleared combo, leaves the subject number
    // unchanged.
    if (index >= 0 && index < m_subject_nos.size()) m_subject_no = m_subject_nos[index];
}

void Form111::print() {
    evaluation::SheetPrint sheet;
    sheet.grade_no = m_grade_no;
    // With no subjects listed, subject_no stays empty and print_sheet reports that the grade has
    // none instead of printing.
    if (m_Combo5->currentIndex() >= 0 && !m_subject_nos.isEmpty()) sheet.subject_no = m_subject_no;
    sheet.grade_text = m_Combo1->currentText();
    sheet.subject_text = m_Combo5->currentText();
    sheet.to_printer = !m_ps->isChecked();
    if (Status printed = evaluation::print_sheet(m_Cr, sheet); !printed.ok()) warn(printed.error());
}

}  // namespace tawlex

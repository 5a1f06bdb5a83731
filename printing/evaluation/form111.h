#pragma once
// Form111, the evaluation sheet of one subject of one grade: the user picks a
// grade and a subject from the skills database; printing copies that subject's
// skills into the report's input table and runs dox/123.rpt.
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "platform/report/report_control.h"
#include "printing/evaluation/skills_database.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace tawlex {

class Form111 : public QWidget {
public:
    explicit Form111(QWidget* parent = nullptr);

    // Subjects of the grade whose name the grade combo shows.
    void comboz();
    // Rebuilds the report input and runs the report.
    void print();
    // The stage changed: the grade box goes to the first of its grades (in their
    // order) that the skills file offers, with that grade's subjects; without one it
    // stays as it was.
    void follow_stage(const QStringList& stage_grades);

    int grade_no() const { return m_grade_no; }
    qint64 subject_no() const { return m_subject_no; }
    report::ReportControl& Cr() { return m_Cr; }

private:
    void load();
    void Combo5_Click(int index);

    QComboBox* m_Combo1 = nullptr;
    QComboBox* m_Combo5 = nullptr;
    QRadioButton* m_ps = nullptr;
    QRadioButton* m_pp = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command7 = nullptr;
    report::ReportControl m_Cr;

    evaluation::GradeNames m_grade_names;
    int m_grade_no = 0;
    QVector<qint64> m_subject_nos;
    qint64 m_subject_no = 0;
};

}  // namespace tawlex

#pragma once
// The print area of the main window: print modes and their buttons, the period,
// grade, class and name lists, the report lists and the print options.
#include "shell/form1_parts.h"

#include <QObject>
#include <QString>

class QComboBox;

namespace tawlex {

namespace report {
class ReportControl;
}

class PrintArea : public QObject {
    Q_OBJECT
public:
    // Creates the print area's widgets inside parts.Frame3, Frame10 and Frame5 and
    // connects the print-mode buttons, the print button and the grade tabs.
    explicit PrintArea(const Form1Parts& parts, QObject* parent = nullptr);
    ~PrintArea() override;

    int print_mode() const;
    void set_print_mode(int mode);

    // Report folder and report lists of the current print mode.
    void chek2();
    // Classes (and names) of the chosen grade of the current school.
    void comboz();
    // The grade combo filled with the grades stored for the current school.
    void combozz();

    // The grade combo and the names combo, which the grade-tab rebuild fills and clears.
    QComboBox* Combo1() const;
    QComboBox* list3() const;

    // The report control the print area runs its reports through.
    report::ReportControl& cr();
    // Full path of the current report; empty when none is chosen.
    QString current_report() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild_lists();
    void refill_file_names();
    void grade_to_first_entry();
    void Combo2_Change();
    void students_into_names();
    void teachers_into_names();
    void Command2_Click();  // print
    void Command3_Click();  // new report
    void Command9_Click();  // delete the current report

    struct Impl;
    Impl* d;
};

}  // namespace tawlex

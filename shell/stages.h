#pragma once
// The four school stages of one installation: letter, number, icon, settings
// option, the caption of the stage frame, the grade names and the grade tab
// captions. Every window that lists the grades of the current stage reads them here.
#include <QString>
#include <QStringList>
#include <array>

namespace tawlex {

struct Stage {
    QString letter;          // stored under MHARAH: "A".."D"
    int number;              // stage_number: selects master<n>, master<n>md, ...
    QString icon;            // the stage icon's control name
    QString option;          // the settings panel's option control name
    QString option_caption;  // its caption
    QString frame_caption;   // caption of the stage icons frame
    QStringList grade_names; // values of student.safe, in order
    QStringList tab_captions;
};

// A, B, C, D in that order.
const std::array<Stage, 4>& stages();
// The stage of a letter; nullptr for anything else (an empty MHARAH after a reset).
const Stage* stage_by_letter(const QString& letter);
// The stage stored under MHARAH, read afresh; nullptr when none.
const Stage* current_stage();
// The grade names of a stage letter; empty for no stage.
QStringList stage_grade_names(const QString& letter);

// Settings keys of stage n.
QString profile_key(int n);     // master<n>: portal profile number
QString school_key(int n);      // master<n>md: school name
QString principal_key(int n);   // master<n>mo
QString counsellor_key(int n);  // master<n>mr

}  // namespace tawlex

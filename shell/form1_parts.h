#pragma once
// The main window's shared widgets, handed to the parts of the window that live
// in other folders (print area, portal panel, menu windows). Form1 owns them all.
#include <QPointer>
#include <functional>

class QWidget;
class QLineEdit;
class QPushButton;
class QTabBar;
class QLabel;

namespace tawlex {

struct Form1Parts {
    QWidget* Form1 = nullptr;   // the main window itself
    QWidget* Frame2 = nullptr;  // borderless frame filling the window; parent of the regions
    // Regions (empty frames placed by the shell; their owners fill them).
    QWidget* Frame3 = nullptr;   // print filters
    QWidget* Frame5 = nullptr;   // print options (the portal progress panel Frame33 lies on it)
    QWidget* Frame10 = nullptr;  // report lists
    QWidget* Frame11 = nullptr;  // top bar
    QWidget* Frame13 = nullptr;  // stage icons
    QTabBar* SSTab1 = nullptr;   // grade tabs
    // The school boxes of the settings panel; Text1 holds the current school.
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    // Main menu buttons (captions set by the shell; owners connect their clicks).
    QPushButton* Command1 = nullptr;   // portal: pull names
    QPushButton* Command2 = nullptr;   // print
    QPushButton* Command4 = nullptr;   // students to Word
    QPushButton* Command5 = nullptr;   // individual student forms
    QPushButton* Command6 = nullptr;   // continuous evaluation
    QPushButton* Command7 = nullptr;   // group student forms
    QPushButton* Command15 = nullptr;  // residence follow-up and phones
    QPushButton* Command16 = nullptr;  // groups and guidance
    QPushButton* Command22 = nullptr;  // teachers to Word
    QPushButton* Command23 = nullptr;  // individual teacher forms
    // Rebuilds the grade tabs of the current stage (and then the report and class lists).
    std::function<void()> TABO;
    // Selects the first grade tab (a change of tab runs the print area's tab handling).
    std::function<void()> select_first_tab;
};

}  // namespace tawlex

#pragma once
// The main window's shared widgets, handed to the parts of the window that live
// in other folders (print area, portal panel, menu windows). Form1 owns them all.
#include <QLineEdit>
#include <QPointer>
#include <functional>

class QWidget;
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
    // The school boxes of the settings panel; Text1 holds the current school (read it
    // through current_school below).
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

// The current school: the text of Text1 without leading and trailing blanks. Every write
// of a school column and every look-up by school takes this one value; look-ups compare it
// with the stored name trimmed too, so rows stored with blanks by older versions are found.
// The reader gives an empty text once the main window is gone.
inline std::function<QString()> current_school_reader(const Form1Parts& parts) {
    QPointer<QLineEdit> box = parts.Text1;
    return [box] { return box ? box->text().trimmed() : QString(); };
}
inline QString current_school(const Form1Parts& parts) { return current_school_reader(parts)(); }

}  // namespace tawlex

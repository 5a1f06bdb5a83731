#pragma once
// Opens the evaluation sheet window Form111, one at a time: a second opening
// brings it to the front as it was; after the user closed it the next opening
// makes a new one (which reads the skills database again).
class QWidget;

namespace tawlex {

class Form111;

// Creates the skills database when it is missing, then shows the window.
// Meant for the main window's top-bar icon Image11.
Form111* show_evaluation_sheet(QWidget* owner);

// The open window, or nullptr.
Form111* open_evaluation_sheet();

}  // namespace tawlex

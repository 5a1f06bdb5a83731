#pragma once
// Qt's own dialogs and buttons (the file dialog's "Open", "Look in:", "Cancel",
// the standard buttons) come in English unless Qt's Arabic catalogue is loaded.
// Every program of the suite loads it through here, right after its application
// object is made.
#include <QString>

class QFileDialog;

namespace tawlex {

// Loads Qt's Arabic catalogue (qtbase_ar.qm) from folder, or from Qt's own
// translations folder when folder is empty, into the running application.
// False when the catalogue is not there or unreadable: the program then goes
// on with Qt's English texts.
bool load_qt_arabic(const QString& folder = QString());

// Qt's own file dialog as an Arabic reader needs it, even where the catalogue
// falls short: its buttons carry their captions only (right to left, Qt draws a
// caption beside a picture against the button's edge), the file list shows the
// names only (Qt gives each file's type, size and date in English), and the
// look-in path keeps its own order. Called before the dialog is shown.
void prepare_file_dialog(QFileDialog& dialog);

}  // namespace tawlex

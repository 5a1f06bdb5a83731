#pragma once
// Qt's own dialogs and buttons (the file dialog's "Open", "Look in:", "Cancel",
// the standard buttons) come in English unless Qt's Arabic catalogue is loaded.
// Every program of the suite loads it through here, right after its application
// object is made.
#include <QString>

namespace tawlex {

// Loads Qt's Arabic catalogue (qtbase_ar.qm) from folder, or from Qt's own
// translations folder when folder is empty, into the running application.
// False when the catalogue is not there or unreadable: the program then goes
// on with Qt's English texts.
bool load_qt_arabic(const QString& folder = QString());

}  // namespace tawlex

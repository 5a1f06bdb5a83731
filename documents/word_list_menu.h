#pragma once
// The main menu's two Word list buttons: Command4 opens the students' list window
// export, Command22 the teachers' export2. One window of each at a time: a second
// press brings it to the front; after the user closed it the next press makes a
// new one.
#include "shell/form1_parts.h"

namespace tawlex {

class ListWindow;

void connect_word_list_buttons(const Form1Parts& parts);

// The open list windows, or nullptr.
ListWindow* open_export_window();
ListWindow* open_export2_window();

}  // namespace tawlex

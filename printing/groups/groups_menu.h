#pragma once
// The main menu's "جمعيات وارشاد" button (Command16) opens the groups window Form6.
// One window at a time: a second press brings it to the front; after the user
// closed it the next press makes a new one.
#include "shell/form1_parts.h"

namespace tawlex {

class Form6;

void connect_groups_button(const Form1Parts& parts);

// The open groups window, or nullptr.
Form6* open_groups_window();

}  // namespace tawlex

#pragma once
// The main menu's button Command15 opens the phones and residence follow-up window.
// One window at a time: a second press brings it to the front as it was; after the
// user closed it the next press makes a new one.
#include "shell/form1_parts.h"

namespace tawlex {

class Kdmat;

void connect_followup_button(const Form1Parts& parts);

// The open window, or nullptr.
Kdmat* open_followup_window();

}  // namespace tawlex

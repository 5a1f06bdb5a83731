#pragma once
// The main window's certificates icon opens the certificate designer sh. One
// window at a time: opening it again brings it to the front as it was; after the
// user closed it the next opening makes a new one.
#include "shell/form1_parts.h"

namespace tawlex {

class ShWindow;

// Shows the certificate designer (creating it when there is none) and returns it.
ShWindow* show_certificates_window(const Form1Parts& parts);

// The open certificate designer, or nullptr.
ShWindow* open_certificates_window();

}  // namespace tawlex

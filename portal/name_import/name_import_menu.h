#pragma once
// The main window's top-bar icon Image12 ("سحب اسماء الطلاب من اكسل ") opens the
// name import window Form2. One window at a time: a second click brings it to the
// front as it was; after the user closed it the next click makes a new one.
#include "shell/form1_parts.h"

namespace tawlex {

class Form2;

// Shows the name import window, creating it on first use. Form1.Text1 gives
// the current school at the time of each transfer.
Form2* show_name_import_window(const Form1Parts& parts);

// The open name import window, or nullptr.
Form2* open_name_import_window();

}  // namespace tawlex

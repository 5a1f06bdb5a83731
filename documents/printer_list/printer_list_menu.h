#pragma once
// Openers of the printer list designers for the main window's top-bar icons:
// Image7 opens the students' designer MOSMM2, Image10 the teachers' MOSMM1. One
// window of each at a time: opening it again brings it to the front as it was;
// after the user closed it the next opening loads a new one.
#include "shell/form1_parts.h"

namespace tawlex::printer_list {

class PrinterListWindow;

// Show (creating when needed) the designers; the school is the current school of parts.
PrinterListWindow* open_mosmm2(const Form1Parts& parts);  // Form1.Image7
PrinterListWindow* open_mosmm1(const Form1Parts& parts);  // Form1.Image10

// The open designers, or nullptr.
PrinterListWindow* open_mosmm1_window();
PrinterListWindow* open_mosmm2_window();

}  // namespace tawlex::printer_list

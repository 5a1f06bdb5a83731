#pragma once
// The main window's openers: the menu buttons and top-bar icons that show the
// program's other windows.
namespace tawlex {

class Form1;
class PortalPanel;

void connect_main_menu(Form1& form, PortalPanel& portal);

}  // namespace tawlex

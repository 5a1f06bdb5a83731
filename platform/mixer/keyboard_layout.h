#pragma once
// The keyboard layout the program's Arabic boxes expect. On Windows the program
// switches its input to Arabic (Saudi Arabia); elsewhere the desktop owns keyboard
// layouts and the call does nothing.
namespace tawlex::keyboard {

// True when the layout was activated.
bool activate_arabic_saudi();

}  // namespace tawlex::keyboard

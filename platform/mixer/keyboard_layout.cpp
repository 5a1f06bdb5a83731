#include "keyboard_layout.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tawlex::keyboard {

bool activate_arabic_saudi() {
#ifdef _WIN32
    // Arabic (Saudi Arabia): language and layout 0x0401.
    return ActivateKeyboardLayout(reinterpret_cast<HKL>(0x04010401), KLF_ACTIVATE) != nullptr;
#else
    return false;
#endif
}

}  // namespace tawlex::keyboard

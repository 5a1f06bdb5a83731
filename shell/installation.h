#pragma once
// Values fixed when the program is installed, kept apart from the settings file.
#include <QString>

namespace tawlex::installation {

// The settings passcode a passcode reset restores; the prompt and the wrong-passcode
// message quote it. Set at build time (TAWLEX_DEFAULT_PASSCODE).
QString default_passcode();

}  // namespace tawlex::installation

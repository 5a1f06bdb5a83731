#include "installation.h"

#ifndef TAWLEX_DEFAULT_PASSCODE
#error "TAWLEX_DEFAULT_PASSCODE must be set by the build"
#endif

namespace tawlex::installation {

QString default_passcode() { return QStringLiteral(TAWLEX_DEFAULT_PASSCODE); }

}  // namespace tawlex::installation

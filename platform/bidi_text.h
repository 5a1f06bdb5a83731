#pragma once
// A path, a number or a Latin word inside an Arabic sentence is reordered by the
// bidirectional algorithm ("c:\cr\tevos.mdb" comes out as "tevos.mdb\cr\:c").
// Wrapped in a first-strong isolate it keeps its own order and leaves the
// sentence around it alone.
#include <QString>

namespace tawlex {

inline QString isolate(const QString& run) {
    return QChar(0x2068) + run + QChar(0x2069);
}

}  // namespace tawlex

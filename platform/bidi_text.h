#pragma once
// A path, a number or a Latin word inside an Arabic sentence is reordered by the
// bidirectional algorithm ("c:\cr\tevos.mdb" comes out as "tevos.mdb\cr\:c").
// Wrapped in a first-strong isolate it keeps its own order and leaves the
// sentence around it alone.
#include <QDir>
#include <QString>

namespace tawlex {

inline QString isolate(const QString& run) {
    return QChar(0x2068) + run + QChar(0x2069);
}

// A file or folder path as a message shows it: with the system's separators,
// in its own order.
inline QString isolate_path(const QString& path) { return isolate(QDir::toNativeSeparators(path)); }

}  // namespace tawlex

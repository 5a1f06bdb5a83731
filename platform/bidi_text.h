#pragma once
// A path, a number or a Latin word inside an Arabic sentence is reordered by the
// bidirectional algorithm ("c:\cr\tevos.mdb" comes out as "tevos.mdb\cr\:c").
// Wrapped in a first-strong isolate it keeps its own order and leaves the
// sentence around it alone.
#include <QDir>
#include <QString>

namespace tawlex {

inline QString isolate(const QString& run) { return QChar(0x2068) + run + QChar(0x2069); }

// The line under a message that holds the system's, the engine's or the page's own
// words: not the user's language, so kept apart and in their own order.
inline QString detail_line(const QString& detail) {
    return QStringLiteral("التفاصيل: ") + isolate(detail);
}

inline bool has_right_to_left(const QString& text) {
    for (const QChar c : text) {
        if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL) return true;
    }
    return false;
}

// A file or folder path as a message shows it: with the system's separators, in its
// own order. A path reads left to right from its root, also when it holds Arabic
// names ("c:\cr\كشف.docx" would otherwise start from its Arabic name); each Arabic
// name in it keeps its own right-to-left order ("كشف الطلاب (2).docx").
inline QString isolate_path(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    if (!has_right_to_left(native)) return isolate(native);
    const QChar separator = QDir::separator();
    QString shown(QChar(0x2066));  // left-to-right isolate
    const QStringList names = native.split(separator);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0) shown += separator;
        shown += has_right_to_left(names[i]) ? isolate(names[i]) : names[i];
    }
    return shown + QChar(0x2069);
}

}  // namespace tawlex

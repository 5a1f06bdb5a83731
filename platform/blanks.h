#pragma once
// Blanks around a text, dropped as the database's trim() drops them.
#include <QString>

namespace tawlex {

// Without the blanks (spaces) at its start and end: tabs, line breaks and no-break
// spaces are part of the text.
inline QString trim_blanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin) == u' ') ++begin;
    while (end > begin && text.at(end - 1) == u' ') --end;
    return text.mid(begin, end - begin);
}

}  // namespace tawlex

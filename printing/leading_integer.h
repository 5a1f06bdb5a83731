#pragma once
// The whole number at the start of a text: the copies box of the print area and
// the numbers the skills database stores as text are read alike.
#include <QString>
#include <limits>

namespace tawlex::printing {

// Blanks around the text are passed over and a sign may come first; the digits
// 0 to 9 after it make the number, which ends at the first other character (so a
// fraction counts its whole part) or before it would leave 64 bits. No digits: 0.
inline qint64 leading_integer(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    qint64 n = 0;
    for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i) {
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10) break;
        n = n * 10 + (t[i].unicode() - '0');
    }
    return negative ? -n : n;
}

}  // namespace tawlex::printing

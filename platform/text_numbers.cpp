#include "platform/text_numbers.h"

namespace tawlex {

QString padded(qint64 n, int width) {
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

double leading_number(QStringView text, Blanks blanks) {
    double value = 0;
    for (const QChar ch : text) {
        if (blanks == Blanks::Skip && (ch == QLatin1Char(' ') || ch == QLatin1Char('\t'))) continue;
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) break;
        value = value * 10 + (ch.unicode() - '0');
    }
    return value;
}

}  // namespace tawlex

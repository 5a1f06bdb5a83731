#include "platform/text_numbers.h"

#include <limits>

namespace tawlex {

QString padded(qint64 n, int width) {
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

namespace {

// Hands each digit at the start of `text` to `take` until a character that is not a
// digit (blanks as `blanks` says) or until `take` refuses the digit.
template <typename Take>
void scan_digits(QStringView text, Blanks blanks, Take take) {
    for (const QChar ch : text) {
        if (blanks == Blanks::Skip && (ch == QLatin1Char(' ') || ch == QLatin1Char('\t'))) continue;
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) break;
        if (!take(int(ch.unicode() - '0'))) break;
    }
}

}  // namespace

double leading_number(QStringView text, Blanks blanks) {
    double value = 0;
    scan_digits(text, blanks, [&](int digit) {
        value = value * 10 + digit;
        return true;
    });
    return value;
}

qint64 leading_integer(QStringView text) {
    QStringView t = text.trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t = t.mid(1);
    }
    qint64 n = 0;
    scan_digits(t, Blanks::Stop, [&](int digit) {
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10) return false;
        n = n * 10 + digit;
        return true;
    });
    return negative ? -n : n;
}

}  // namespace tawlex

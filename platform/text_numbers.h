#pragma once
// Numbers written into and read from the texts of dates, boxes and settings.
#include <QString>
#include <QStringView>

namespace tawlex {

// n with at least `width` digits, zeros in front ("05", "0900"); a minus sign goes before
// the zeros ("-05" for width 3).
QString padded(qint64 n, int width);

// How leading_number treats blanks and tabs before and among the digits.
enum class Blanks {
    Skip,  // passed over, as a number typed into a box is read: " 1 5" reads 15
    Stop,  // they end the number like any other character: "1 5" reads 1, " 15" reads 0
};
// The number formed by the digits 0 to 9 at the start of a text; 0 when it starts with none.
double leading_number(QStringView text, Blanks blanks);

// The whole number at the start of a text, as the copies box and the numbers the skills
// database stores as text are read: blanks around the text are passed over and a sign may
// come first; the digits 0 to 9 after it make the number, which ends at the first other
// character (so a fraction counts its whole part) or before it would leave 64 bits.
// No digits: 0.
qint64 leading_integer(QStringView text);

}  // namespace tawlex

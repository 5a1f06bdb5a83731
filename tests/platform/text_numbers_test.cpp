// Numbers written into and read from texts, and the blanks around them.
#include "platform/text_numbers.h"

#include <gtest/gtest.h>

#include "platform/blanks.h"

using namespace tawlex;

namespace {

// Spaces only: a tab, a line break or a no-break space is part of the text, as the
// database's trim() keeps them.
TEST(Blanks, OnlySpacesAroundATextAreDropped) {
    // Each input is paired with what trim_blanks must return. A tab, a line break, the no-break
    // space U+00A0 and U+3000 all stay, so only the plain space counts as a blank.
    const struct {
        QString text, trimmed;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"  مدرسة النور ", "مدرسة النور"},
        {"a  b", "a  b"},
        {"\tا ", "\tا"},
        {" ا\n", "ا\n"},
        {QString(QChar(0x00A0)) + " ا", QString(QChar(0x00A0)) + " ا"},
        {"\r\n ا  \u3000", "\r\n ا  \u3000"},
    };
    for (const auto& c : cases) EXPECT_EQ(trim_blanks(c.text), c.trimmed) << c.text.toStdString();
}

TEST(TextNumbers, PaddedFillsWithZerosUpToTheWidth) {
    // The width is a least width, not a cap: 123 at width 2 stays "123". The minus sign counts
    // toward the width, so -5 at width 3 gives "-05".
    const struct {
        qint64 n;
        int width;
        const char* text;
    } cases[] = {{5, 2, "05"},      {15, 2, "15"}, {123, 2, "123"}, {900, 4, "0900"},
                 {1445, 4, "1445"}, {0, 2, "00"},  {-5, 3, "-05"}};
    for (const auto& c : cases) EXPECT_EQ(padded(c.n, c.width), c.text) << c.n << " " << c.width;
}

TEST(TextNumbers, LeadingNumberWithBlanksPassedOverOrEndingIt) {
    // Skip reads through blanks, so "1 5" gives 15 and "1\t5x7" gives 15, ending at the x. Stop
    // ends at the first blank, giving 1, and a leading blank under Stop gives 0.
    const struct {
        const char* text;
        double skip, stop;
    } cases[] = {
        {"15", 15, 15},
        {"15/09", 15, 15},
        {" 15", 15, 0},
        {"1 5", 15, 1},
        {"1\t5x7", 15, 1},
        {"", 0, 0},
        {"x15", 0, 0},
        {"-5", 0, 0},
        {"٥", 0, 0},  // Arabic-Indic digits are not read
        {"12345678901", 12345678901.0, 12345678901.0},
    };
    for (const auto& c : cases) {
        // The cases are UTF-8 bytes in a const char*, so the Arabic-Indic digit must be decoded
        // with fromUtf8.
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(leading_number(text, Blanks::Skip), c.skip) << c.text;
        EXPECT_EQ(leading_number(text, Blanks::Stop), c.stop) << c.text;
    }
}

TEST(TextNumbers, LeadingIntegerTakesASignAndStopsBeforeLeaving64Bits) {
    // A sign is taken, but a lone "-" reads as 0. The 20-digit case reads as its first 18 digits,
    // 922337203685477580.
    const struct {
        const char* text;
        qint64 value;
    } cases[] = {
        {" 12 ", 12},
        {"+7", 7},
        {"-3", -3},
        {"2.9", 2},
        {"1 5", 1},
        {"", 0},
        {"-", 0},
        {"x4", 0},
        {"92233720368547758079", 922337203685477580},
    };
    for (const auto& c : cases) EXPECT_EQ(leading_integer(QString::fromUtf8(c.text)), c.value) << c.text;
}

}  // namespace

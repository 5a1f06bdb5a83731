/*
 * Runs the pdftotext and pdfinfo command-line tools as child processes and turns their output into
 * values tests can compare: the cleaned text of a PDF, and its page count.
 */
#include "tests/support/pdf_text.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

namespace tawlex::test {

QString pdf_text(const QString& pdf, bool keep_page_breaks) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // A timeout or a non-zero exit fails the test without stopping it, and whatever output arrived
    // is still cleaned and returned.
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QString text =
        QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (char16_t mark : {0x200E, 0x200F, 0x061C, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E})
        text.remove(QChar(mark));
    // With keep_page_breaks only spaces, tabs and line ends go, so the form feed after each page
    // survives; \s would remove it as well.
    text.remove(QRegularExpression(keep_page_breaks ? QStringLiteral("[ \\t\\n\\r]")
                                                    : QStringLiteral("\\s")));
    return text;
}

int pdf_pages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000)) return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s*(\\d+)"))
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace tawlex::test

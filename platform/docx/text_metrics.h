#pragma once
// Widths and line counts of document text, measured with Qt on the font files
// the word processor uses: a family that is not installed (the Windows fonts
// documents name) is substituted through fontconfig, as LibreOffice does.
// Lengths are twips.
#include <QHash>
#include <QString>
#include <memory>

class QFontMetricsF;

namespace tawlex::docx {

class TextMetrics {
public:
    // An empty family is the document's default font.
    TextMetrics(const QString& family, double points, bool bold);
    ~TextMetrics();
    TextMetrics(TextMetrics&&) noexcept;
    TextMetrics& operator=(TextMetrics&&) noexcept;

    // The width of the text on one line; line breaks in it start new lines and
    // the widest line counts.
    double width(const QString& text) const;
    // The width of its widest word: the narrowest a wrapped cell can be.
    double widest_word(const QString& text) const;
    // How many lines the text takes when wrapped at blanks into `width`
    // (at least one; a word wider than the line takes a line of its own).
    int lines(const QString& text, double width) const;

private:
    double line_width(const QString& line) const;

    double m_em;  // twips
    std::unique_ptr<QFontMetricsF> m_metrics;  // none without a GUI application
    mutable QHash<QString, double> m_cache;
};

}  // namespace tawlex::docx

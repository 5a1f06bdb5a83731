#pragma once
// Widths and line counts of document text, measured with Qt on the font files
// the word processor uses: a family that is not installed (the Windows fonts
// documents name) is substituted through fontconfig, as LibreOffice does.
// Lengths are twips.
#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>

namespace tawlex::docx {

// The widths one document has measured, kept per font, size and weight.
// Shaping is the dear part of fitting a table, and a list repeats its words
// (headings, grades, dates, the parts of names) on every sheet: each distinct
// word is shaped once, and a line is as wide as its words and blanks.
class TextMeasures {
public:
    TextMeasures();
    ~TextMeasures();
    TextMeasures(const TextMeasures&) = delete;
    TextMeasures& operator=(const TextMeasures&) = delete;

    // How many texts have been shaped so far (each distinct one of a font once).
    int measured() const { return m_measured; }

private:
    friend class TextMetrics;
    struct Font;
    std::shared_ptr<Font> font(const QString& family, double points, bool bold);

    QHash<QString, std::shared_ptr<Font>> m_fonts;
    int m_measured = 0;
};

// One font of a document's measures.
class TextMetrics {
public:
    // An empty family is the document's default font.
    TextMetrics(TextMeasures& measures, const QString& family, double points, bool bold);

    // The width of the text on one line; line breaks in it start new lines and
    // the widest line counts.
    double width(const QString& text) const;
    // The width of its widest word: the narrowest a wrapped cell can be.
    double widest_word(const QString& text) const;
    // How many lines the text takes when wrapped at blanks into `width`
    // (at least one; a word wider than the line takes a line of its own).
    int lines(const QString& text, double width) const;

private:
    double shaped_width(QStringView text) const;
    double word_width(QStringView word) const;
    double line_width(QStringView line) const;

    TextMeasures* m_measures;
    std::shared_ptr<TextMeasures::Font> m_font;
};

}  // namespace tawlex::docx

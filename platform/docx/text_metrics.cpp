#include "platform/docx/text_metrics.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "platform/docx/docx_document.h"

namespace tawlex::docx {

namespace {

// Without a GUI application there is no font database; an average Arabic
// letter of the document fonts is about half an em wide.
constexpr double kEstimateEms = 0.5;

QStringList text_lines(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\r\n]"));
    return text.split(breaks);
}

}  // namespace

TextMetrics::TextMetrics(const QString& family, double points, bool bold)
    : m_em(std::max(1.0, points) * 20) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QFont font(family.isEmpty() ? QString::fromLatin1(kDefaultFontName) : family);
    // A pixel size in twips keeps the advances exact to a twentieth of a point.
    font.setPixelSize(std::max(1, int(std::lround(m_em))));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    m_metrics = std::make_unique<QFontMetricsF>(font);
}

TextMetrics::~TextMetrics() = default;
TextMetrics::TextMetrics(TextMetrics&&) noexcept = default;
TextMetrics& TextMetrics::operator=(TextMetrics&&) noexcept = default;

double TextMetrics::line_width(const QString& line) const {
    if (line.isEmpty()) return 0;
    auto found = m_cache.constFind(line);
    if (found != m_cache.constEnd()) return *found;
    const double w = m_metrics ? m_metrics->horizontalAdvance(line)
                               : double(line.size()) * kEstimateEms * m_em;
    m_cache.insert(line, w);
    return w;
}

double TextMetrics::width(const QString& text) const {
    double widest = 0;
    for (const QString& line : text_lines(text)) widest = std::max(widest, line_width(line));
    return widest;
}

double TextMetrics::widest_word(const QString& text) const {
    double widest = 0;
    for (const QString& line : text_lines(text))
        for (const QString& word : line.split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, line_width(word));
    return widest;
}

int TextMetrics::lines(const QString& text, double width) const {
    int count = 0;
    for (const QString& line : text_lines(text)) {
        ++count;
        if (line_width(line) <= width) continue;
        // Greedy, as the word processors fill a line: words with the blanks
        // before them; blanks at a line's end hang past it.
        const double space = line_width(QStringLiteral(" "));
        double used = 0;
        qsizetype i = 0;
        while (i < line.size()) {
            qsizetype blanks = 0;
            while (i + blanks < line.size() && line[i + blanks] == u' ') ++blanks;
            qsizetype end = i + blanks;
            while (end < line.size() && line[end] != u' ') ++end;
            const double word = line_width(line.mid(i + blanks, end - i - blanks));
            const double lead = used > 0 || i == 0 ? blanks * space : 0;
            if (used > 0 && used + lead + word > width) {
                ++count;
                used = word;
            } else {
                used += lead + word;
            }
            i = end;
        }
    }
    return std::max(1, count);
}

}  // namespace tawlex::docx

#include "platform/docx/text_metrics.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/docx/docx_document.h"

namespace tawlex::docx {

namespace {

// Without a GUI application there is no font database; an average Arabic
// letter of the document fonts is about half an em wide.
constexpr double kEstimateEms = 0.5;

// Looked up by a piece of a line, without copying it.
struct ViewHash {
    using is_transparent = void;
    size_t operator()(QStringView text) const noexcept { return qHash(text); }
};
struct ViewEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};
using Widths = std::unordered_map<QString, double, ViewHash, ViewEqual>;

// The lines of a text: CR LF, CR and LF each end one.
std::vector<QStringView> text_lines(QStringView text) {
    std::vector<QStringView> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        out.push_back(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    out.push_back(text.mid(start));
    return out;
}

// Calls `word` with each run of non-blanks of a line and `blanks` with each
// run of blanks, in order.
template <typename Word, typename Blanks>
void walk(QStringView line, Word&& word, Blanks&& blanks) {
    qsizetype i = 0;
    while (i < line.size()) {
        qsizetype end = i;
        const bool blank = line[i] == u' ';
        while (end < line.size() && (line[end] == u' ') == blank) ++end;
        if (blank)
            blanks(end - i);
        else
            word(line.mid(i, end - i));
        i = end;
    }
}

// Figures and the signs written between them take no joining forms: a number
// or a date is as wide as its characters with the kerning of each pair, so a
// column of a thousand phone numbers costs the ten figures and their pairs.
bool plain_figures(QStringView word) {
    return std::all_of(word.begin(), word.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'/' || c == u'-' || c == u'.' || c == u':';
    });
}

}  // namespace

struct TextMeasures::Font {
    double em = 0;                           // twips
    std::unique_ptr<QFontMetricsF> metrics;  // none without a GUI application
    Widths shaped;                           // words, figures and pairs of figures
    Widths summed;                           // lines and numbers, from their parts
};

TextMeasures::TextMeasures() = default;
TextMeasures::~TextMeasures() = default;

std::shared_ptr<TextMeasures::Font> TextMeasures::font(const QString& family, double points,
                                                       bool bold) {
    // A pixel size in twips keeps the advances exact to a twentieth of a point.
    const int pixels = std::max(1, int(std::lround(std::max(1.0, points) * 20)));
    const QString key = QStringLiteral("%1/%2/%3").arg(family).arg(pixels).arg(bold ? 1 : 0);
    auto& slot = m_fonts[key];
    if (slot) return slot;
    slot = std::make_shared<Font>();
    slot->em = std::max(1.0, points) * 20;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont font(family.isEmpty() ? QString::fromLatin1(kDefaultFontName) : family);
        font.setPixelSize(pixels);
        font.setBold(bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        slot->metrics = std::make_unique<QFontMetricsF>(font);
    }
    return slot;
}

TextMetrics::TextMetrics(TextMeasures& measures, const QString& family, double points, bool bold)
    : m_measures(&measures), m_font(measures.font(family, points, bold)) {}

double TextMetrics::shaped_width(QStringView text) const {
    auto found = m_font->shaped.find(text);
    if (found != m_font->shaped.end()) return found->second;
    const QString copy = text.toString();
    const double w = m_font->metrics ? m_font->metrics->horizontalAdvance(copy)
                                     : double(text.size()) * kEstimateEms * m_font->em;
    m_font->shaped.emplace(copy, w);
    ++m_measures->m_measured;
    return w;
}

double TextMetrics::word_width(QStringView word) const {
    if (word.size() < 3 || !plain_figures(word)) return shaped_width(word);
    auto found = m_font->summed.find(word);
    if (found != m_font->summed.end()) return found->second;
    double w = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const double one = shaped_width(word.mid(i, 1));
        w += one;
        if (i + 1 < word.size())
            w += shaped_width(word.mid(i, 2)) - one - shaped_width(word.mid(i + 1, 1));
    }
    m_font->summed.emplace(word.toString(), w);
    return w;
}

// A blank ends every joining form: the words are shaped apart.
double TextMetrics::line_width(QStringView line) const {
    if (line.isEmpty()) return 0;
    auto found = m_font->summed.find(line);
    if (found != m_font->summed.end()) return found->second;
    double w = 0;
    walk(
        line, [&](QStringView word) { w += word_width(word); },
        [&](qsizetype blanks) { w += double(blanks) * shaped_width(u" "); });
    m_font->summed.emplace(line.toString(), w);
    return w;
}

double TextMetrics::width(const QString& text) const {
    // Nearly every text is one line: no list of lines to build.
    if (!text.contains(u'\n') && !text.contains(u'\r')) return line_width(text);
    double widest = 0;
    for (QStringView line : text_lines(text)) widest = std::max(widest, line_width(line));
    return widest;
}

double TextMetrics::widest_word(const QString& text) const {
    double widest = 0;
    for (QStringView line : text_lines(text))
        walk(
            line, [&](QStringView word) { widest = std::max(widest, word_width(word)); },
            [](qsizetype) {});
    return widest;
}

int TextMetrics::lines(const QString& text, double width) const {
    int count = 0;
    for (QStringView line : text_lines(text)) {
        ++count;
        if (line_width(line) <= width) continue;
        // Greedy, as the word processors fill a line: words with the blanks
        // before them; blanks at a line's end hang past it.
        const double space = shaped_width(u" ");
        double used = 0;
        qsizetype pending = 0;  // blanks before the next word
        bool first = true;      // blanks that start the line take their room
        walk(
            line,
            [&](QStringView piece) {
                const double word = word_width(piece);
                const double lead = used > 0 || first ? double(pending) * space : 0;
                if (used > 0 && used + lead + word > width) {
                    ++count;
                    used = word;
                } else {
                    used += lead + word;
                }
                pending = 0;
                first = false;
            },
            [&](qsizetype blanks) { pending = blanks; });
    }
    return std::max(1, count);
}

}  // namespace tawlex::docx

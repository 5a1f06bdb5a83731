/*
 * Implements the dialog seam the tests install, and the readability checks every shown dialog text
 * goes through. ScriptedDialogs keeps a queue of expected answers. Each message, input or file
 * call first records its request and runs check_dialog_texts; message and input calls also append
 * the request to the message log. The call then takes the front answer only when it is of the
 * matching kind. The text check splits a text into lines, marks which characters sit inside
 * direction isolates, and asks ICU's bidirectional layout (visual_places) whether runs of Latin
 * letters and digits outside isolates keep their order.
 */
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVector>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <unicode/ubidi.h>
#include <vector>

namespace tawlex::test {
namespace {
std::string show(const QString& s) { return s.toStdString(); }

bool is_arabic_letter(QChar c) { return c.isLetter() && c.script() == QChar::Script_Arabic; }
bool is_latin_letter(QChar c) { return c.isLetter() && c.script() == QChar::Script_Latin; }
bool is_latin_or_digit(QChar c) { return is_latin_letter(c) || c.isDigit(); }
bool has(const QString& s, bool (*kind)(QChar)) { return std::any_of(s.begin(), s.end(), kind); }

// U+2066..U+2068 open an isolate and U+2069 closes one.
bool is_isolate_mark(QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; }

// For each character of line, whether it stands inside a direction isolate.
QVector<bool> isolated_characters(const QString& line) {
    QVector<bool> inside(line.size(), false);
    // depth counts the open isolates. An opener is marked inside before its own character is
    // judged, and a closer is marked before depth drops, so both marks count as part of their
    // isolate; a closer at depth 0 is ignored. Example: "a", U+2067, "b", U+2069, "c" gives false,
    // true, true, true, false.
    int depth = 0;
    for (int i = 0; i < line.size(); ++i) {
        const char16_t u = line[i].unicode();
        if (u >= 0x2066 && u <= 0x2068) ++depth;
        inside[i] = depth > 0;
        if (u == 0x2069 && depth > 0) --depth;
    }
    return inside;
}

// Whether the characters first..last of line come out on screen left to right
// in their own order, in a line that runs right to left as the dialogs do. ICU's
// bidirectional algorithm is the judge, not the program's own code.
bool shown_in_order(const QString& line, int first, int last) {
    // Consecutive places mean the run was laid out unreversed. Example: a lone word "abc" gets
    // places p, p+1, p+2 and passes; a run that the layout splits and swaps jumps somewhere and
    // fails.
    const std::vector<int> visual = visual_places(line, first, last + 1);
    for (size_t k = 0; k + 1 < visual.size(); ++k) {
        if (visual[k + 1] != visual[k] + 1) return false;
    }
    return true;
}

template <class Value>
struct Named {
    Value value;
    const char* name;
};

// In each table the first entry doubles as the fallback that name_of and named return.
constexpr Named<Buttons> kButtonsNames[] = {
    {Buttons::Ok, "Ok"},
    {Buttons::OkCancel, "OkCancel"},
    {Buttons::YesNo, "YesNo"},
    {Buttons::YesNoCancel, "YesNoCancel"},
    {Buttons::RetryCancel, "RetryCancel"},
    {Buttons::AbortRetryIgnore, "AbortRetryIgnore"},
};

constexpr Named<Icon> kIconNames[] = {
    {Icon::None, "None"},
    {Icon::Critical, "Critical"},
    {Icon::Question, "Question"},
    {Icon::Exclamation, "Exclamation"},
    {Icon::Information, "Information"},
};

// The first entry stands for a value or name the table does not hold.
template <class Value, std::size_t N>
const char* name_of(const Named<Value> (&names)[N], Value value) {
    // A value missing from the table is logged under names[0].name, so a logged "Ok" or "None" can
    // also stand for a value the table lacks.
    for (const Named<Value>& n : names)
        if (n.value == value) return n.name;
    return names[0].name;
}

template <class Value, std::size_t N>
Value named(const Named<Value> (&names)[N], const QString& name) {
    // The match is exact, letter case included: "ok" is not found and falls back to Buttons::Ok.
    for (const Named<Value>& n : names)
        if (name == QLatin1String(n.name)) return n.value;
    return names[0].value;
}

// With TAWLEX_MESSAGE_LOG set, every message and input box a test shows is added
// to that file, one JSON object a line, with the test program that showed it:
// tools/collect-messages.py gathers the texts the message-box test lays out.
void log_dialog(QJsonObject entry) {
    const QString path = qEnvironmentVariable("TAWLEX_MESSAGE_LOG");
    // When the variable is unset or empty, nothing is logged.
    if (path.isEmpty()) return;
    entry.insert(QStringLiteral("program"),
                 QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QFile file(path);
    // Appending lets every test program add to the same file. A file that cannot be opened leaves
    // the dialog unlogged without failing the test.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    // Compact JSON keeps each entry on a single line, which the one-object-a-line format needs.
    file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
}

}  // namespace

const char* buttons_name(Buttons buttons) { return name_of(kButtonsNames, buttons); }
Buttons buttons_named(const QString& name) { return named(kButtonsNames, name); }
const char* icon_name(Icon icon) { return name_of(kIconNames, icon); }
Icon icon_named(const QString& name) { return named(kIconNames, name); }

std::vector<int> visual_places(const QString& line, int from, int to) {
    // One status runs through all three ICU calls. An ICU call given a failed status returns at
    // once, so a failure at any step surfaces in the single check after the logical map.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, void (*)(UBiDi*)> bidi(ubidi_openSized(line.size(), 0, &status),
                                                 ubidi_close);
    // UBIDI_RTL fixes the paragraph level at right to left, as in the dialogs, instead of taking
    // it from the first strong character. The UTF-16 buffer is passed as is, so ICU's indices are
    // QString indices.
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(line.utf16()), line.size(),
                  UBIDI_RTL, nullptr, &status);
    std::vector<int32_t> visual(line.size());
    // For each logical index, the logical map gives its visual index counted from the left end.
    ubidi_getLogicalMap(bidi.get(), visual.data(), &status);
    if (U_FAILURE(status)) {
        ADD_FAILURE() << "ICU could not lay out " << show(line);
        return {};
    }
    // from and to must lie within the line, with from <= to.
    return std::vector<int>(visual.begin() + from, visual.begin() + to);
}

std::vector<int> seen_order(const QString& line, int from, int to) {
    // Isolate marks take part in the layout but are left out of the result. Sorting the offsets by
    // visual place puts them in left-to-right screen order.
    const std::vector<int> places = visual_places(line, from, to);
    std::vector<int> offsets;
    for (int i = 0; i < to - from; ++i) {
        if (!is_isolate_mark(line[from + i])) offsets.push_back(i);
    }
    std::sort(offsets.begin(), offsets.end(), [&](int a, int b) { return places[a] < places[b]; });
    return offsets;
}

std::optional<QString> unisolated_run(const QString& text) {
    // Each line is judged on its own, CR, LF, U+2028 and U+2029 all counting as line ends.
    static const QRegularExpression line_break(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]"));
    for (const QString& line : text.split(line_break)) {
        const QVector<bool> inside = isolated_characters(line);
        QString outside;
        // Characters outside isolates are copied. Each isolated stretch, marks included, collapses
        // to a single U+FFFC, so an isolated path is not seen and text on both sides of an isolate
        // is not joined into one word.
        for (int i = 0; i < line.size(); ++i) {
            if (!inside[i] && !is_isolate_mark(line[i]))
                outside += line[i];
            else if (i == 0 || !inside[i - 1])
                outside += QChar(0xFFFC);
        }
        // The lines of a message are one right-to-left paragraph, the engine's own
        // detail lines too. A path, always: its folder separators go to the wrong end.
        for (const QString& w : outside.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A word counts as a path when it holds a slash or backslash and at least one Latin
            // letter or digit. Example: "و/أو" has no Latin and passes.
            if ((w.contains(QLatin1Char('/')) || w.contains(QLatin1Char('\\'))) &&
                has(w, is_latin_or_digit))
                return w;
        }
        // A run of Latin words and numbers that the bidirectional algorithm
        // reorders ("2014 Tawlex" comes out as "Tawlex 2014").
        int first = -1, last = -1;
        // i runs one past the end, so a run that reaches the end of the line is still judged.
        for (int i = 0; i <= line.size(); ++i) {
            // Only Arabic letters, isolates and isolate marks end a run; spaces and punctuation
            // stay inside it. first and last track just the outermost Latin letters and digits.
            const bool ends = i == line.size() || inside[i] || is_isolate_mark(line[i]) ||
                              is_arabic_letter(line[i]);
            if (!ends) {
                if (is_latin_or_digit(line[i])) {
                    if (first < 0) first = i;
                    last = i;
                }
                continue;
            }
            // last > first leaves out runs of one character, which have nothing to reorder.
            if (first >= 0 && last > first && !shown_in_order(line, first, last))
                return line.mid(first, last - first + 1);
            first = last = -1;
        }
    }
    return std::nullopt;
}

void check_dialog_texts(const char* what, const QString& title, const QString& text) {
    // The title must hold at least one Arabic letter. Title and text are then each searched, and
    // the first unisolated run of each is reported.
    EXPECT_TRUE(has(title, is_arabic_letter))
        << what << " without an Arabic title: \"" << show(title) << "\" / " << show(text);
    for (const QString& part : {title, text}) {
        if (const auto run = unisolated_run(part)) {
            ADD_FAILURE() << what << " shows \"" << show(*run)
                          << "\" outside a direction isolate (tawlex::isolate): " << show(part);
        }
    }
}

// The object stays installed from construction to destruction, so it must outlive every dialog the
// code under test shows.
ScriptedDialogs::ScriptedDialogs() { set_dialogs(this); }

ScriptedDialogs::~ScriptedDialogs() {
    set_dialogs(nullptr);
    // Answers left in the queue mean that fewer dialogs were shown than the test scripted.
    EXPECT_TRUE(m_queue.empty()) << m_queue.size() << " expected dialog(s) were never shown";
}

void ScriptedDialogs::expect_message(Answer answer, const QString& text_part) {
    m_queue.push_back(MessageAnswer{answer, text_part});
}

void ScriptedDialogs::expect_input(std::optional<QString> answer, const QString& prompt_part) {
    m_queue.push_back(InputAnswer{std::move(answer), prompt_part});
}

void ScriptedDialogs::expect_file(const QString& answer) { m_queue.push_back(FileAnswer{answer}); }

Answer ScriptedDialogs::message(const MessageRequest& request) {
    m_messages.push_back(request);
    log_dialog({{"kind", "message"},
                {"title", request.title},
                {"text", request.text},
                {"buttons", buttons_name(request.buttons)},
                {"icon", icon_name(request.icon)}});
    check_dialog_texts("message box", request.title, request.text);
    // On a mismatch the test fails and Cancel is returned without taking anything from the queue.
    // The queued answer then waits for the next dialog, and if it is never used the destructor
    // reports it as well.
    if (m_queue.empty() || !std::holds_alternative<MessageAnswer>(m_queue.front())) {
        ADD_FAILURE() << "unexpected message box: " << show(request.title) << " / "
                      << show(request.text);
        return Answer::Cancel;
    }
    // The answer is copied out before pop_front, which would otherwise leave a reference to a
    // removed element.
    const auto a = std::get<MessageAnswer>(m_queue.front());
    m_queue.pop_front();
    // An empty part skips the content check.
    if (!a.part.isEmpty()) {
        EXPECT_TRUE(request.text.contains(a.part) || request.title.contains(a.part))
            << "message box " << show(request.title) << " / " << show(request.text)
            << " lacks " << show(a.part);
    }
    return a.answer;
}

std::optional<QString> ScriptedDialogs::input(const InputRequest& request) {
    m_inputs.push_back(request);
    log_dialog({{"kind", "input"},
                {"title", request.title},
                {"text", request.prompt},
                {"default", request.default_text},
                {"masked", request.masked}});
    check_dialog_texts("input box", request.title, request.prompt);
    // An unexpected input box is answered with nullopt, which stands for Cancel, and the queue is
    // left as it is.
    if (m_queue.empty() || !std::holds_alternative<InputAnswer>(m_queue.front())) {
        ADD_FAILURE() << "unexpected input box: " << show(request.title) << " / "
                      << show(request.prompt);
        return std::nullopt;
    }
    const auto a = std::get<InputAnswer>(m_queue.front());
    m_queue.pop_front();
    if (!a.part.isEmpty()) {
        EXPECT_TRUE(request.prompt.contains(a.part) || request.title.contains(a.part))
            << "input box " << show(request.prompt) << " lacks " << show(a.part);
    }
    return a.answer;
}

QString ScriptedDialogs::file(const FileRequest& request) {
    m_files.push_back(request);
    // A file dialog has only a title to check, and its queued answer carries no text part.
    check_dialog_texts("file dialog", request.title, QString());
    if (m_queue.empty() || !std::holds_alternative<FileAnswer>(m_queue.front())) {
        ADD_FAILURE() << "unexpected file dialog: " << show(request.title);
        // An empty path answers an unexpected file dialog, as a cancelled dialog would.
        return {};
    }
    const auto a = std::get<FileAnswer>(m_queue.front());
    m_queue.pop_front();
    return a.answer;
}

}  // namespace tawlex::test

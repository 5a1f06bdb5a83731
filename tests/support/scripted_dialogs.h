#pragma once
// A dialog seam for tests: every dialog must have been expected, in order, and
// every one is checked for the texts a person can read.
#include "platform/dialogs.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>
#include <variant>

namespace tawlex::test {

// A path, or a run of Latin words or numbers that the bidirectional algorithm
// reorders, standing outside a direction isolate (U+2066..U+2069) in a text shown
// right to left; the first such run, or nothing when the text is safe.
std::optional<QString> unisolated_run(const QString& text);

// Where each character of line[from, to) shows in a line of a right-to-left dialog: its
// place counted from the line's left end. ICU's bidirectional algorithm is the judge.
std::vector<int> visual_places(const QString& line, int from, int to);
// The order in which the eye meets the characters of line[from, to) in a right-to-left
// dialog, as offsets from `from`; direction marks are left out.
std::vector<int> seen_order(const QString& line, int from, int to);

// Every message box, input box and file dialog the program shows: titled in
// Arabic, with each path and Latin run of its text kept in its own order.
// Fails the running test otherwise.
void check_dialog_texts(const char* what, const QString& title, const QString& text);

// The names the message log (TAWLEX_MESSAGE_LOG) writes a box's buttons and icon
// under, and what a name read back from it stands for (Ok and None when unknown).
const char* buttons_name(Buttons buttons);
Buttons buttons_named(const QString& name);
const char* icon_name(Icon icon);
Icon icon_named(const QString& name);

class ScriptedDialogs : public DialogSeam {
public:
    // Installs itself as the program's dialog seam; the destructor restores the
    // Qt dialogs and fails the test when expected dialogs were not shown.
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Queue the answer to the next message box; when text_part is given, the
    // message text or title must contain it.
    void expect_message(Answer answer, const QString& text_part = QString());
    // Queue the answer to the next input box (nullopt = Cancel).
    void expect_input(std::optional<QString> answer, const QString& prompt_part = QString());
    // Queue the answer to the next file dialog (empty = Cancel).
    void expect_file(const QString& answer);

    Answer message(const MessageRequest& request) override;
    std::optional<QString> input(const InputRequest& request) override;
    QString file(const FileRequest& request) override;
    void beep() override { ++m_beeps; }

    int beeps() const { return m_beeps; }
    int pending() const { return int(m_queue.size()); }
    const std::vector<MessageRequest>& messages() const { return m_messages; }
    const std::vector<InputRequest>& inputs() const { return m_inputs; }
    const std::vector<FileRequest>& files() const { return m_files; }

private:
    struct MessageAnswer { Answer answer; QString part; };
    struct InputAnswer { std::optional<QString> answer; QString part; };
    struct FileAnswer { QString answer; };
    std::deque<std::variant<MessageAnswer, InputAnswer, FileAnswer>> m_queue;
    std::vector<MessageRequest> m_messages;
    std::vector<InputRequest> m_inputs;
    std::vector<FileRequest> m_files;
    int m_beeps = 0;
};

}  // namespace tawlex::test

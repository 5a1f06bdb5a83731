#pragma once
// A dialog seam for tests: every dialog must have been expected, in order.
#include "platform/dialogs.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <variant>

namespace tawlex::test {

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

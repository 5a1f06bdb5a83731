#include "scripted_dialogs.h"

#include <gtest/gtest.h>

namespace tawlex::test {
namespace {
std::string show(const QString& s) { return s.toStdString(); }
}  // namespace

ScriptedDialogs::ScriptedDialogs() { set_dialogs(this); }

ScriptedDialogs::~ScriptedDialogs() {
    set_dialogs(nullptr);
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
    if (m_queue.empty() || !std::holds_alternative<MessageAnswer>(m_queue.front())) {
        ADD_FAILURE() << "unexpected message box: " << show(request.title) << " / "
                      << show(request.text);
        return Answer::Cancel;
    }
    const auto a = std::get<MessageAnswer>(m_queue.front());
    m_queue.pop_front();
    if (!a.part.isEmpty()) {
        EXPECT_TRUE(request.text.contains(a.part) || request.title.contains(a.part))
            << "message box " << show(request.title) << " / " << show(request.text)
            << " lacks " << show(a.part);
    }
    return a.answer;
}

std::optional<QString> ScriptedDialogs::input(const InputRequest& request) {
    m_inputs.push_back(request);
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
    if (m_queue.empty() || !std::holds_alternative<FileAnswer>(m_queue.front())) {
        ADD_FAILURE() << "unexpected file dialog: " << show(request.title);
        return {};
    }
    const auto a = std::get<FileAnswer>(m_queue.front());
    m_queue.pop_front();
    return a.answer;
}

}  // namespace tawlex::test

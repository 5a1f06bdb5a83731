#pragma once
// Every message box, input box and file dialog of the program goes through here.
// The real implementation shows right-to-left Qt dialogs; tests install their own
// seam that answers from a queue and fails on a dialog it did not expect.
#include <QString>
#include <QStringList>
#include <optional>

namespace tawlex {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
};

struct InputRequest {
    QString prompt;
    QString title;
    QString default_text;
    bool masked = false;
};

struct FileRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    QString directory;
    QString filter;        // Qt filter text, e.g. "قوالب (*.sty)"
    QString default_name;  // Save: suggested file name
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    virtual Answer message(const MessageRequest& request) = 0;
    // nullopt when the user cancelled
    virtual std::optional<QString> input(const InputRequest& request) = 0;
    // empty when the user cancelled
    virtual QString file(const FileRequest& request) = 0;
    virtual void beep() = 0;
};

// The seam in force; the Qt dialogs unless a test installed its own.
DialogSeam& dialogs();
// Installs a seam (not owned); nullptr restores the Qt dialogs.
void set_dialogs(DialogSeam* seam);

// A list inside a message: its first items, one a line, then a line counting the rest
// (rest holds %1 for their number, e.g. "و %1 غيرهم"), so a box stays within the screen
// however long the list.
inline QString listed_lines(const QStringList& items, const QString& rest, int shown = 5) {
    QStringList lines = items.mid(0, shown);
    if (items.size() > shown) lines << rest.arg(items.size() - shown);
    return lines.join(QLatin1Char('\n'));
}

// Short forms used throughout the program.
Answer msgbox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString& title = QString());
std::optional<QString> input_box(const QString& prompt, const QString& title,
                                 const QString& default_text = QString(), bool masked = false);
QString open_file_dialog(const QString& title, const QString& directory, const QString& filter);
QString save_file_dialog(const QString& title, const QString& directory, const QString& filter,
                         const QString& default_name = QString());
void beep();

}  // namespace tawlex

#include "dialogs.h"

#include "platform/bidi_text.h"
#include "platform/qt_arabic.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace tawlex {
namespace {

// A dialog the caller gave no title would carry the program's file name.
QString title_or(const QString& title, const QString& fallback) {
    return title.trimmed().isEmpty() ? fallback : title;
}

// A message box's default title says what kind of message it is.
QString icon_title(Icon icon) {
    switch (icon) {
        case Icon::Critical: return QStringLiteral("تحذير");
        case Icon::Exclamation: return QStringLiteral("تنبيه");
        case Icon::Question: return QStringLiteral("تأكيد");
        case Icon::Information: return QStringLiteral("رسالة");
        case Icon::None: break;
    }
    return QStringLiteral("رسالة تحذير");
}

// A dialog opened while the wait cursor shows (a press that prints many reports)
// takes the arrow: the user is being asked something.
class ArrowWhileAsking {
public:
    ArrowWhileAsking() {
        if (m_pushed) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileAsking() {
        if (m_pushed) QApplication::restoreOverrideCursor();
    }

private:
    const bool m_pushed = QApplication::overrideCursor() != nullptr;
};

// Where a long run of a message may break: not seen, and no change to its reading order.
constexpr QChar kBreakHere(0x200B);

// A box wraps its text at blanks only: a long path or address in it (a detail line's
// web address, a file deep in the documents folder) would run past the box's edge.
// Such a run may break after each of its separators.
QString with_path_breaks(const QString& text) {
    constexpr int kLongRun = 32;
    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace()) ++end;
        const QStringView run = QStringView(text).mid(start, end - start);
        if (run.size() <= kLongRun) {
            out += run;
        } else {
            for (const QChar c : run) {
                out += c;
                if (c == QLatin1Char('/') || c == QLatin1Char('\\')) out += kBreakHere;
            }
        }
        while (end < text.size() && text.at(end).isSpace()) out += text.at(end++);
        start = end;
    }
    return out;
}

// The window manager draws a box's title beside the window's icon and its buttons,
// in a bold font: the box is at least that wide, or the title is cut short.
constexpr int kTitleBarChrome = 112;

int title_width(const QWidget& box) {
    QFont font = box.font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(box.windowTitle()) + kTitleBarChrome;
}

// The box's buttons carry their captions only: a right-to-left button with a
// picture draws its caption against its far edge, and cuts its last letter.
void caption_only_buttons(QWidget& box) {
    for (QPushButton* button : box.findChildren<QPushButton*>()) button->setIcon(QIcon());
}

// While a box is shown, what is copied from its text (selected and copied, or the
// whole box on systems where Ctrl+C copies it) is the message as it was written,
// without the places a long path may break: a copied path still leads to its file.
class PlainCopies {
public:
    PlainCopies() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        m_watch = QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [clipboard] {
            const QString text = clipboard->text();
            if (text.contains(kBreakHere)) clipboard->setText(QString(text).remove(kBreakHere));
        });
    }
    ~PlainCopies() { QObject::disconnect(m_watch); }
    PlainCopies(const PlainCopies&) = delete;
    PlainCopies& operator=(const PlainCopies&) = delete;

private:
    QMetaObject::Connection m_watch;
};

// The program's own dialogs: right to left, right aligned, Arabic buttons.
class QtDialogs : public DialogSeam {
public:
    Answer message(const MessageRequest& r) override {
        ArrowWhileAsking arrow;
        PlainCopies plain_copies;
        QMessageBox box(QApplication::activeWindow());
        box.setLayoutDirection(Qt::RightToLeft);
        box.setWindowTitle(r.title);
        box.setText(with_path_breaks(r.text));
        box.setTextFormat(Qt::PlainText);
        switch (r.icon) {
            case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
            case Icon::Question: box.setIcon(QMessageBox::Question); break;
            case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
            case Icon::Information: box.setIcon(QMessageBox::Information); break;
            case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        }
        struct Choice { QMessageBox::StandardButton button; Answer answer; const char* text; };
        static const Choice ok{QMessageBox::Ok, Answer::Ok, "موافق"};
        static const Choice cancel{QMessageBox::Cancel, Answer::Cancel, "الغاء الامر"};
        static const Choice yes{QMessageBox::Yes, Answer::Yes, "نعم"};
        static const Choice no{QMessageBox::No, Answer::No, "لا"};
        static const Choice retry{QMessageBox::Retry, Answer::Retry, "اعادة المحاولة"};
        static const Choice abort{QMessageBox::Abort, Answer::Abort, "انهاء"};
        static const Choice ignore{QMessageBox::Ignore, Answer::Ignore, "تجاهل"};
        std::vector<Choice> choices;
        switch (r.buttons) {
            case Buttons::Ok: choices = {ok}; break;
            case Buttons::OkCancel: choices = {ok, cancel}; break;
            case Buttons::YesNo: choices = {yes, no}; break;
            case Buttons::YesNoCancel: choices = {yes, no, cancel}; break;
            case Buttons::RetryCancel: choices = {retry, cancel}; break;
            case Buttons::AbortRetryIgnore: choices = {abort, retry, ignore}; break;
        }
        for (const auto& c : choices) {
            box.addButton(c.button)->setText(QString::fromUtf8(c.text));
        }
        box.setDefaultButton(choices.front().button);
        caption_only_buttons(box);
        // A message box sizes itself from its layout: the title's width goes in as a
        // row of its own.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            grid->addItem(new QSpacerItem(title_width(box), 0, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
        const auto pressed = QMessageBox::StandardButton(box.exec());
        for (const auto& c : choices) {
            if (c.button == pressed) return c.answer;
        }
        // Closed by the window's close box: the last (cancelling) choice.
        return choices.size() > 1 ? choices.back().answer : Answer::Ok;
    }

    std::optional<QString> input(const InputRequest& r) override {
        ArrowWhileAsking arrow;
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setLayoutDirection(Qt::RightToLeft);
        dialog.setWindowTitle(r.title);
        dialog.setLabelText(r.prompt);
        dialog.setTextValue(r.default_text);
        dialog.setTextEchoMode(r.masked ? QLineEdit::Password : QLineEdit::Normal);
        dialog.setOkButtonText(QStringLiteral("موافق"));
        dialog.setCancelButtonText(QStringLiteral("الغاء الامر"));
        caption_only_buttons(dialog);
        // The dialog sizes itself from its layout.
        if (QLayout* layout = dialog.layout())
            layout->addItem(new QSpacerItem(title_width(dialog), 0, QSizePolicy::Minimum));
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.textValue();
    }

    QString file(const FileRequest& r) override {
        ArrowWhileAsking arrow;
        QString start = r.directory;
        if (r.kind == FileRequest::Kind::Save && !r.default_name.isEmpty())
            start += QLatin1Char('/') + r.default_name;
        QFileDialog dialog(QApplication::activeWindow(), r.title, start, r.filter);
        if (r.kind == FileRequest::Kind::Open) {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // Callers ask their own overwrite question.
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        }
        prepare_file_dialog(dialog);
        if (dialog.exec() != QDialog::Accepted) return {};
        return dialog.selectedFiles().value(0);
    }

    void beep() override { QApplication::beep(); }
};

QtDialogs& qt_dialogs() {
    static QtDialogs d;
    return d;
}

DialogSeam* g_seam = nullptr;

}  // namespace

DialogSeam& dialogs() { return g_seam ? *g_seam : qt_dialogs(); }
void set_dialogs(DialogSeam* seam) { g_seam = seam; }

Answer msgbox(const QString& text, Buttons buttons, Icon icon, const QString& title) {
    return dialogs().message({text, title_or(title, icon_title(icon)), buttons, icon});
}

std::optional<QString> input_box(const QString& prompt, const QString& title,
                                 const QString& default_text, bool masked) {
    return dialogs().input(
        {prompt, title_or(title, QStringLiteral("ادخال")), default_text, masked});
}

QString open_file_dialog(const QString& title, const QString& directory, const QString& filter) {
    return dialogs().file({FileRequest::Kind::Open, title_or(title, QStringLiteral("فتح ملف")),
                           directory, filter, QString()});
}

QString save_file_dialog(const QString& title, const QString& directory, const QString& filter,
                         const QString& default_name) {
    return dialogs().file({FileRequest::Kind::Save, title_or(title, QStringLiteral("حفظ باسم")),
                           directory, filter, default_name});
}

void beep() { dialogs().beep(); }

}  // namespace tawlex

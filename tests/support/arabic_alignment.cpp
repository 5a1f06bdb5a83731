/*
 * Finds text beginning with an Arabic letter that a right-to-left window would draw against the
 * left edge. The check walks the window and all of its descendants and skips every widget whose
 * own direction is not right-to-left. Labels and line edits are checked by their own alignment,
 * while rich and plain text editors are checked paragraph by paragraph. Each hit is the widget's
 * object name followed by up to 40 characters of the text, so an empty list means nothing was
 * found.
 */
#include "tests/support/arabic_alignment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace tawlex::test {
namespace {

// Digits, spaces and punctuation are skipped, so "12 ..." is judged by its first letter, and text
// with no letters counts as not Arabic.
bool starts_arabic(const QString& text) {
    // The first strong letter decides which way a paragraph runs.
    for (QChar c : text) {
        if (!c.isLetter()) continue;
        return c.script() == QChar::Script_Arabic;
    }
    return false;
}

// Under RightToLeft, a plain AlignLeft resolves to the right side, so only an absolute left
// alignment is counted. Centered and justified text is never counted.
bool lands_left(Qt::LayoutDirection direction, Qt::Alignment alignment) {
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & (Qt::AlignHCenter | Qt::AlignJustify)) return false;
    return QStyle::visualAlignment(direction, horizontal).testFlag(Qt::AlignLeft);
}

QString shown(const QWidget* w, const QString& text) {
    return w->objectName() + QStringLiteral(": ") + text.left(40);
}

void check_document(const QWidget* w, const QTextDocument* doc, QStringList& out) {
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!starts_arabic(b.text())) continue;
        // A paragraph with no direction of its own runs as its widget does.
        Qt::LayoutDirection direction = b.blockFormat().layoutDirection();
        if (direction == Qt::LayoutDirectionAuto) direction = w->layoutDirection();
        if (lands_left(direction, b.blockFormat().alignment())) out << shown(w, b.text());
    }
}

}  // namespace

QStringList arabic_text_aligned_left(QWidget* window) {
    QStringList out;
    // findChildren lists only descendants, so the window itself is added at the front.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (w->layoutDirection() != Qt::RightToLeft) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (starts_arabic(label->text()) && lands_left(Qt::RightToLeft, label->alignment()))
                out << shown(w, label->text());
        } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
            // An empty line edit shows its placeholder, so that is the text checked.
            const QString text = box->text().isEmpty() ? box->placeholderText() : box->text();
            if (starts_arabic(text) && lands_left(Qt::RightToLeft, box->alignment()))
                out << shown(w, text);
        } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
            check_document(w, edit->document(), out);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            check_document(w, plain->document(), out);
        }
    }
    return out;
}

}  // namespace tawlex::test

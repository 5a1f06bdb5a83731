#pragma once
// In a right-to-left window Qt::AlignRight means the left edge: an Arabic label,
// box or paragraph given it starts its lines on the wrong side and leaves a
// ragged right edge. This walks a window for such texts.
#include <QStringList>

class QWidget;

namespace tawlex::test {

// The labels, text boxes and paragraphs of window and its children (shown or
// not) whose Arabic text is laid out from the left edge in a right-to-left
// widget: "objectName: text" each. Centred texts and left-to-right widgets are
// left alone.
QStringList arabic_text_aligned_left(QWidget* window);

}  // namespace tawlex::test

#pragma once
// The small progress window's face, shared by the Word exports' window and the
// print button's note: a bold centred caption above a bar, in a 6885 × 1230 twips
// client area.
class QLabel;
class QProgressBar;
class QString;
class QWidget;

namespace tawlex {

struct ProgressParts {
    QLabel* label;
    QProgressBar* bar;
};

// Sizes the window and puts its caption (Label1) and bar (ProgressBar1) in place.
ProgressParts build_progress_parts(QWidget* window, const QString& caption);

}  // namespace tawlex

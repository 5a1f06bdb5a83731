/*
 * Builds the progress window's face in twips: it sets right-to-left direction and the client size,
 * then creates a bold, centred 13.5-point caption and a bar that shows no text. Both widgets are
 * children of the window and are returned so the caller can update them.
 */
#include "platform/progress_parts.h"

#include <QLabel>
#include <QProgressBar>

#include "platform/twips.h"

namespace tawlex {

ProgressParts build_progress_parts(QWidget* window, const QString& caption) {
    window->setLayoutDirection(Qt::RightToLeft);
    twips::set_client_size(window, 6885, 1230);

    auto* label = new QLabel(caption, window);
    label->setObjectName(QStringLiteral("Label1"));
    QFont font = label->font();
    font.setPointSizeF(13.5);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    // Its bottom meets the bar's top rather than lying on it.
    twips::place(label, 480, 120, 5775, 480);

    auto* bar = new QProgressBar(window);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setTextVisible(false);
    twips::place(bar, 120, 600, 6495, 375);
    return {label, bar};
}

}  // namespace tawlex

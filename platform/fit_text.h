#pragma once
// The windows' places were drawn for the fonts of the machines they were made on;
// wider fonts cut captions off. One rule fits a caption that does not fit its
// control: its font is made smaller, down to a floor; then it is wrapped onto more
// lines (labels, buttons, check boxes and option buttons); then the control is
// widened, and for wrapped text made taller, into the free space beside it.
class QWidget;

namespace tawlex {

// Keeps a window within the screen's available area and every caption of its
// controls fitted: a control is fitted when it is shown, and again when the
// program changes its caption, entries, font or size. Called once by each window.
void fit_window(QWidget* window);

// Whether a button's caption is drawn wrapped onto several lines.
bool caption_wraps(const QWidget* control);

// For a control that draws its own caption: fitting leaves it alone.
void set_draws_own_caption(QWidget* control);

}  // namespace tawlex

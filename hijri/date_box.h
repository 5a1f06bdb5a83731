#pragma once
// A text box holding a Hijri date, converted to its Gregorian date: the box is checked (with
// a warning when its text is no valid Hijri date of the table), cleaned, rewritten as the
// ymd_text the boxes show, and its date converted by the year table.
#include <QString>
#include <optional>

class QLineEdit;

namespace tawlex::hijri {

// The Gregorian day number of the box's Hijri date, or nullopt (after the warning, with the
// box emptied, when the text is no valid date; silently for an empty box).
std::optional<int> hijri_box_to_date(QLineEdit* box);

// The box of the latest hijri_box_to_date call (null once that box is gone).
QLineEdit* bound_date_box();

// Steps of hijri_box_to_date, acting on bound_date_box. The warning step tells whether it
// warned.
bool warn_if_bad_date_box();
void filter_date_box_key();
void reformat_date_box();

// The warning shown for a bad date box.
QString bad_date_message();
QString bad_date_title();

}  // namespace tawlex::hijri

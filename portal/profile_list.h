#pragma once
// The portal account's profiles as the profile list shows them. A profile's
// label is the portal's text naming the active user and profile; director
// profiles are the ones the program works with.
#include <QString>

namespace tawlex {

// The label begins with "مدير".
bool is_director_label(const QString& label);
// The label without its first 13 characters ("مدير المدرسة ") and its last one.
// A label too short for that is listed whole.
QString short_profile_label(const QString& label);
// The list item of a profile: the number, " - ", the short label.
QString profile_item(int number, const QString& short_label);

}  // namespace tawlex

#pragma once
// The demo data folder: one primary school with its portal account, a few classes of
// made-up students with their phone rows, and four teachers.
#include <QString>

#include "platform/result.h"

namespace tawlex::demo {

// Points the portal addresses at the sample portal serving at base (its port changes at
// every run, so they are written every time).
Status write_portal_addresses(const QString& base);

// Fills the data folder: the seed files, the two databases, the school's settings and its
// rows. The rows of both databases go in together or not at all; the message says which
// step failed.
Status seed_school();

}  // namespace tawlex::demo

#pragma once
// The demo data folder: one primary school with its portal account, and the students
// and teachers the sample portal serves for the demo (demo/portal_fixture.json), with
// the students' phone rows as a detail pull stores them.
#include <QJsonObject>
#include <QString>

#include "platform/result.h"

namespace tawlex::demo {

// The sample portal's data for the demo: its account, profiles, students and
// teachers with their details.
Result<QJsonObject> portal_fixture();

// The demo school's name, as its settings and rows hold it.
QString school_name();

// Points the portal addresses at the sample portal serving at base (its port changes at
// every run, so they are written every time).
Status write_portal_addresses(const QString& base);

// Fills the data folder: the seed files, the two databases, the school's settings and its
// rows. The rows of both databases go in together or not at all; the message says which
// step failed.
Status seed_school();

}  // namespace tawlex::demo

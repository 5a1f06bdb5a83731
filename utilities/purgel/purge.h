#pragma once
// Removing the students or the teachers recorded under one school name, so that a
// name pull that stopped on a duplicate index value can write that school afresh.
#include <QString>
#include <QStringList>

#include "platform/result.h"

namespace tawlex::purgel {

enum class Roster { Students, Teachers };

// student of tevos.mdb, or tech of tevos2.mdb.
QString database_path(Roster roster);
QString table_name(Roster roster);

// The distinct school names of the table, in the order the engine returns them.
// Rows without a school name (written before the column existed) belong to no
// school and are not listed.
Result<QStringList> school_names(Roster roster);

// How many rows are recorded under the school name.
Result<int> count_school_rows(Roster roster, const QString& school);

// Deletes every row recorded under the school name, all or none; returns how many
// rows went.
Result<int> delete_school_rows(Roster roster, const QString& school);

}  // namespace tawlex::purgel

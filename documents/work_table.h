#pragma once
// The students working table (table student of tevos2.mdb): one class of students
// joined with their contact records, so that every column a list may show is a
// plain column. It is rebuilt before every student list.
#include <memory>

#include "platform/database.h"
#include "printing/rosters.h"

namespace tawlex {

// Empties the working table of `tevos2` and fills it with the students of the
// class query on `tevos`, in the query's order, each with the first phone row of
// the same number. One transaction: on failure the previous rows stay. Returns
// the number of students written.
Result<int> build_work_table(const std::shared_ptr<Database>& tevos,
                             const std::shared_ptr<Database>& tevos2, const ClassQuery& query);

// The same on the data folder's tevos.mdb and tevos2.mdb.
Result<int> build_work_table(const ClassQuery& query);

}  // namespace tawlex

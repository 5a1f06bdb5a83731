#pragma once
// What the database reader program answers for one table of an Access database
// (.mdb), read through mdbtools.
#include <string>

namespace tawlex::readers {

// The table's column names and every row as texts, in stored order. Or the reason it
// cannot be read: cannot-open, damaged, no-table, no-columns.
std::string table_answer(const char* path, const char* table_name);

}  // namespace tawlex::readers

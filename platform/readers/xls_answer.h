#pragma once
// What the workbook reader program answers for a workbook (.xls), read through FreeXL.
#include <string>

namespace tawlex::readers {

// Every worksheet in the workbook's order, and every cell of it that holds something:
// text as the library gives it, numbers exactly (%.17g). Or the reason it cannot be
// read: cannot-open, not-a-workbook, no-memory, password, damaged.
std::string workbook_answer(const char* path);

}  // namespace tawlex::readers

// Workbooks and Access databases other programs made, damaged in any way: the readers
// must answer with their contents or a message. Built twice: FUZZ_XLS reads the bytes
// as a workbook, otherwise as an Access database.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/readers/access_reader.h"
#include "platform/readers/spreadsheet_reader.h"

using namespace tawlex;
using namespace tawlex::readers;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
#ifdef FUZZ_XLS
    const QString path = fuzz::temp_path(QStringLiteral("input.xls"));
    fuzz::write_file(path, bytes);
    auto book = Workbook::open(path);
    if (!book.ok()) {
        if (book.error().isEmpty()) fuzz::fail("workbook refused without a message");
        return 0;
    }
    for (const QString& sheet : (*book)->sheet_names()) {
        auto last = (*book)->last_row(sheet);
        if (!last.ok()) fuzz::fail("listed sheet cannot be read", sheet + ": " + last.error());
        const int rows = std::min(*last, 40);
        for (int row = 1; row <= rows + 1; ++row) {
            for (int column = 1; column <= 12; ++column) (void)(*book)->cell(sheet, row, column);
        }
    }
#else
    const QString path = fuzz::temp_path(QStringLiteral("input.mdb"));
    fuzz::write_file(path, bytes);
    auto table = read_access_table(path, QStringLiteral("st_student"));
    if (!table.ok()) {
        if (table.error().isEmpty()) fuzz::fail("database refused without a message");
        return 0;
    }
    for (const QStringList& row : table->rows) {
        if (row.size() != table->columns.size()) fuzz::fail("row and columns differ in length");
    }
#endif
    return 0;
}

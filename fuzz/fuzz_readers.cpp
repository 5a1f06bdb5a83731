// Files other programs made are read by reader programs, each in a process of its own;
// the program reads their answers. Built twice:
// - FUZZ_XLS: the bytes as a reader's answer, as the program reads a workbook's and a
//   table's: the contents or a message, whatever a reader broken down by a damaged file
//   may have written.
// - otherwise: the bytes as an Access database, read by the database reader's own code
//   (its library's faults are worked around there), and its answer read back whole.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/readers/access_reader.h"
#include "platform/readers/spreadsheet_reader.h"
#ifndef FUZZ_XLS
#include "platform/readers/mdb_answer.h"
#endif

using namespace tawlex;
using namespace tawlex::readers;

namespace {

void check_table(const Result<AccessTable>& table) {
    if (!table.ok()) {
        if (table.error().isEmpty()) fuzz::fail("table refused without a message");
        return;
    }
    for (const QStringList& row : table->rows) {
        if (row.size() != table->columns.size()) fuzz::fail("row and columns differ in length");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
#ifdef FUZZ_XLS
    const QString path = QStringLiteral("/tmp/input.xls");
    auto book = Workbook::from_answer(bytes, path);
    if (!book.ok()) {
        if (book.error().isEmpty()) fuzz::fail("workbook refused without a message");
    } else {
        for (const QString& sheet : (*book)->sheet_names()) {
            auto last = (*book)->last_row(sheet);
            if (!last.ok()) continue;  // a sheet the reader could not read
            const int rows = std::min(*last, 40);
            for (int row = 0; row <= rows + 1; ++row) {
                for (int column = 0; column <= 12; ++column) {
                    const auto cell = (*book)->cell(sheet, row, column);
                    if (!cell.ok()) fuzz::fail("cell of a listed sheet refused", sheet);
                    if ((row < 1 || row > *last) && !cell->isEmpty())
                        fuzz::fail("a cell outside the used rows holds text", sheet);
                }
            }
        }
    }
    check_table(access_table_from_answer(bytes, path, QStringLiteral("st_student")));
#else
    const QString path = fuzz::temp_path(QStringLiteral("input.mdb"));
    fuzz::write_file(path, bytes);
    const QByteArray native = path.toLocal8Bit();
    const std::string answer = table_answer(native.constData(), "st_student");
    const QByteArray written = QByteArray::fromStdString(answer);
    const auto table = access_table_from_answer(written, path, QStringLiteral("st_student"));
    if (!table.ok() && !written.contains("\nerror\t"))
        fuzz::fail("the reader's own answer does not read back",
                   QString::fromUtf8(written.left(200)));
    check_table(table);
#endif
    return 0;
}

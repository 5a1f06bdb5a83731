/*
 * Produces the workbook reader's answer for one .xls file through FreeXL. The answer is either one
 * error line when the file cannot be used, or a sheet line for each worksheet in workbook order,
 * each followed by its non-empty cells. Handle owns the FreeXL handle and closes it when
 * workbook_answer returns, so each early error exit only needs to finish the answer. The password
 * flag, the sheet count and all sheet names are checked before any cell is written.
 */
#include "platform/readers/xls_answer.h"

#include <freexl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/readers/answer_writer.h"

namespace tawlex::readers {
namespace {

// Only a missing file, a no-memory result and three header or signature faults get their own
// names; every other FreeXL error code is reported as damaged.
const char* open_failure(int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND:
            return "cannot-open";
        case FREEXL_BIFF_INVALID_BOF:
        case FREEXL_INVALID_CFBF_HEADER:
        case FREEXL_CFBF_INVALID_SIGNATURE:
            return "not-a-workbook";
        case FREEXL_INSUFFICIENT_MEMORY:
            return "no-memory";
        default:
            return "damaged";
    }
}

class Handle {
public:
    ~Handle() {
        if (m_handle) freexl_close(m_handle);
    }
    const void** out() { return &m_handle; }
    const void* get() const { return m_handle; }

private:
    const void* m_handle = nullptr;
};

// The cells of the active sheet that hold something, rows then columns ascending.
void write_cells(AnswerWriter& answer, const void* book, unsigned int rows,
                 unsigned short columns) {
    // Large enough for any %.17g output, whose longest form is about two dozen characters.
    char number[32];
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(book, r, c, &value) != FREEXL_OK ||
                value.type == FREEXL_CELL_NULL)
                continue;
            // FreeXL counts rows and columns from 0, while the answer counts from 1, as
            // from_answer reads them.
            answer.line("cell").field(r + 1LL).field(c + 1LL);
            switch (value.type) {
                case FREEXL_CELL_INT:
                    answer.field("n").field(value.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    // Seventeen significant digits are enough to give back the exact same double
                    // when the text is read again.
                    std::snprintf(number, sizeof number, "%.17g", value.value.double_value);
                    answer.field("n").field(number);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    answer.field("t").field(value.value.text_value ? value.value.text_value : "");
                    break;
                default:
                    // Something the import does not read; the row counts as used.
                    answer.field("t").field("");
            }
        }
    }
}

}  // namespace

std::string workbook_answer(const char* path) {
    // The answer of a workbook of texts is about one and a half times its size.
    struct stat file {};
    // A 3 MB file reserves 6 MB, the reservation stops at 64 MiB, and a file that stat cannot see
    // gets 4096 bytes.
    const size_t expected =
        ::stat(path, &file) == 0 ? size_t(std::min<off_t>(file.st_size * 2, 64 << 20)) : 4096;
    AnswerWriter answer("workbook", expected);
    Handle book;
    const int opened = freexl_open(path, book.out());
    if (opened != FREEXL_OK) {
        answer.error(open_failure(opened));
        return answer.finish();
    }
    unsigned int password = 0;
    if (freexl_get_info(book.get(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED) {
        answer.error("password");
        return answer.finish();
    }
    // Sheet indexes are passed to FreeXL as unsigned short, so a count above 0xFFFF could not be
    // addressed and is reported as damaged.
    unsigned int count = 0;
    if (freexl_get_info(book.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK ||
        count > 0xFFFF) {
        answer.error("damaged");
        return answer.finish();
    }
    // Every name first: a name that cannot be read makes the whole workbook damaged.
    std::vector<const char*> names(count, nullptr);
    for (unsigned int i = 0; i < count; ++i) {
        if (freexl_get_worksheet_name(book.get(), static_cast<unsigned short>(i), &names[i]) !=
            FREEXL_OK) {
            answer.error("damaged");
            return answer.finish();
        }
    }
    for (unsigned int i = 0; i < count; ++i) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        // A sheet that cannot be selected is listed, and reads as unreadable.
        const bool readable = freexl_select_active_worksheet(
                                  book.get(), static_cast<unsigned short>(i)) == FREEXL_OK &&
                              freexl_worksheet_dimensions(book.get(), &rows, &columns) == FREEXL_OK;
        // A sheet is marked 0 when either selecting it or reading its dimensions fails; it then
        // gets no cell lines. A null name is written as empty text.
        answer.line("sheet").field(readable ? "1" : "0").field(names[i] ? names[i] : "");
        if (readable) write_cells(answer, book.get(), rows, columns);
    }
    return answer.finish();
}

}  // namespace tawlex::readers

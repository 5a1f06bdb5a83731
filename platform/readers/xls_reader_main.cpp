// tawlex_xls_reader PATH: reads a workbook (.xls) and writes what it holds on the
// standard output (answer_writer.h). The program runs it in a process of its own,
// so that a fault of the library on a damaged workbook ends this process only.
#include "platform/readers/answer_writer.h"
#include "platform/readers/xls_answer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: tawlex_xls_reader WORKBOOK.xls\n", stderr);
        return 2;
    }
    return tawlex::readers::write_answer(tawlex::readers::workbook_answer(argv[1])) ? 0 : 1;
}

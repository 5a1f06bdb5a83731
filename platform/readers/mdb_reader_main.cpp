// tawlex_mdb_reader PATH TABLE: reads one table of an Access database (.mdb) and writes
// it on the standard output (answer_writer.h). The program runs it in a process of its
// own, so that a fault of the library on a damaged database ends this process only.
#include "platform/readers/answer_writer.h"
#include "platform/readers/mdb_answer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: tawlex_mdb_reader DATABASE.mdb TABLE\n", stderr);
        return 2;
    }
    return tawlex::readers::write_answer(tawlex::readers::table_answer(argv[1], argv[2])) ? 0 : 1;
}

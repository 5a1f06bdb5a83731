#pragma once
// Files other programs made are read by the libraries of the reader programs
// (tawlex_xls_reader, tawlex_mdb_reader), each in a process of its own: a fault of a
// library on a damaged file ends that process, never the program that holds the
// school's data. A reader starts with an argument list, lives beside the program,
// may take a bounded time, and answers on its standard output (reader_answer.h).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace tawlex::readers {

enum class ReaderProgram { Workbook, Database };

struct ReaderRun {
    enum class End {
        Answered,    // ended by itself with exit code 0
        Failed,      // ended by itself with another exit code
        Crashed,     // ended by a signal
        TimedOut,    // still running when its time ran out: stopped
        TooLong,     // answered more than any file of the kind can hold: stopped
        NotStarted,  // could not be started
    };
    End end = End::NotStarted;
    QByteArray answer;  // what it wrote on its standard output
    QString program;
};

// The longest a reader may take, in seconds.
inline constexpr int kReaderSeconds = 60;

// Runs a reader on arguments and waits for its end; `waiting`, when given, is called
// about every 50 ms meanwhile (to keep a window drawn).
ReaderRun run_reader(ReaderProgram which, const QStringList& arguments,
                     const std::function<void()>& waiting = {});

// The reader program: the one beside the program, else the one built with it.
QString reader_program(ReaderProgram which);

// Tests: run `path` in place of the reader (empty: the reader again), and give a reader
// `milliseconds` in place of kReaderSeconds (0: kReaderSeconds again).
void use_reader_program(ReaderProgram which, const QString& path);
void set_reader_time_limit(int milliseconds);

}  // namespace tawlex::readers

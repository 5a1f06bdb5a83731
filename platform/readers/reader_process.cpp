/*
 * Starts a reader program as a child process, collects its standard output while it runs and sorts
 * how it ended into a ReaderRun. Which program runs and how long it may take come from two
 * function-local statics: the test setters overwrite them, and reader_program and run_reader read
 * them on each call. run_reader polls the process every kPollMilliseconds, checks the output size,
 * then the deadline, and calls `waiting` between polls.
 */
#include "platform/readers/reader_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tawlex::readers {
namespace {

// Far more than the answer for any workbook or table of a school: 5,000 students take
// about 2 MB.
constexpr qsizetype kAnswerLimit = 128 * 1024 * 1024;
constexpr int kPollMilliseconds = 50;

// Index 0 holds the workbook override and 1 the database one; an empty entry means no override, so
// reader_program searches again.
QString& chosen_program(ReaderProgram which) {
    static QString programs[2];
    return programs[which == ReaderProgram::Workbook ? 0 : 1];
}

int& time_limit() {
    static int milliseconds = 0;
    return milliseconds;
}

}  // namespace

QString reader_program(ReaderProgram which) {
    if (!chosen_program(which).isEmpty()) return chosen_program(which);
    const bool workbook = which == ReaderProgram::Workbook;
    const QString name =
        QString::fromUtf8(workbook ? TAWLEX_XLS_READER_NAME : TAWLEX_MDB_READER_NAME);
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo(beside).isExecutable()) return beside;
    const QString built = QDir::cleanPath(
        QString::fromUtf8(workbook ? TAWLEX_XLS_READER_BUILT : TAWLEX_MDB_READER_BUILT));
    if (QFileInfo(built).isExecutable()) return built;
    // When neither path is executable, the path beside the program is still returned, so a
    // NotStarted run names where the reader was looked for.
    return beside;
}

void use_reader_program(ReaderProgram which, const QString& path) { chosen_program(which) = path; }

void set_reader_time_limit(int milliseconds) { time_limit() = milliseconds; }

ReaderRun run_reader(ReaderProgram which, const QStringList& arguments,
                     const std::function<void()>& waiting) {
    ReaderRun run;
    run.program = reader_program(which);
    QProcess process;
    process.setProgram(run.program);
    process.setArguments(arguments);
    // Standard input is the null device, so a reader that reads its input gets end of file at once
    // instead of waiting on the program.
    process.setStandardInputFile(QProcess::nullDevice());
    // A reader's complaints (and a sanitizer's report) go where the program's go.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted()) {
        run.end = ReaderRun::End::NotStarted;
        return run;
    }
    // stop kills the reader and waits for it to end before the run is returned with the given end.
    const auto stop = [&](ReaderRun::End end) {
        process.kill();
        process.waitForFinished();
        run.end = end;
        return run;
    };
    // With no test limit set this is kReaderSeconds * 1000, 60,000 ms.
    const QDeadlineTimer deadline(time_limit() > 0 ? time_limit() : kReaderSeconds * 1000);
    // Each poll moves what the reader wrote so far into the answer, so an oversized answer is
    // caught before the process ends. Size is checked before the deadline, so a run that breaks
    // both ends as TooLong.
    while (!process.waitForFinished(kPollMilliseconds) && process.state() != QProcess::NotRunning) {
        run.answer += process.readAllStandardOutput();
        if (run.answer.size() > kAnswerLimit) return stop(ReaderRun::End::TooLong);
        if (deadline.hasExpired()) return stop(ReaderRun::End::TimedOut);
        if (waiting) waiting();
    }
    run.answer += process.readAllStandardOutput();
    // Output read after the last poll can still pass the limit; the answer is then dropped rather
    // than handed on.
    if (run.answer.size() > kAnswerLimit) {
        run.answer.clear();
        run.end = ReaderRun::End::TooLong;
    } else if (process.exitStatus() == QProcess::CrashExit) {
        run.end = ReaderRun::End::Crashed;
    } else {
        run.end = process.exitCode() == 0 ? ReaderRun::End::Answered : ReaderRun::End::Failed;
    }
    return run;
}

}  // namespace tawlex::readers

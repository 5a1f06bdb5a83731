/*
 * Reads a table by running the database reader program in a separate process and turning how that
 * run ended into a Result: either a table parsed from the reader's answer, or an Arabic message
 * that names the file and, where it matters, the table. read_access_table checks the file first
 * and then leaves the reading to run_reader. access_table_from_answer is the one place an answer
 * becomes an AccessTable, so an answer can also be checked on its own.
 */
#include "platform/readers/access_reader.h"

#include <QFileInfo>

#include "platform/bidi_text.h"
#include "platform/readers/reader_answer.h"
#include "platform/readers/reader_process.h"

namespace tawlex::readers {
namespace {

QString damaged_text(const QString& path) {
    return QStringLiteral("قاعدة البيانات تالفة او ناقصة ولا يمكن قراءتها ") + isolate_path(path);
}

// Damaged and the workbook-only failures (NotWorkbook, NoMemory, Password) all fall to the
// default: the message for a damaged database.
QString failure_text(ReadFailure failure, const QString& path, const QString& table) {
    switch (failure) {
        case ReadFailure::CannotOpen:
            return QStringLiteral("تعذر فتح قاعدة البيانات ") + isolate_path(path);
        case ReadFailure::NoTable:
            return QStringLiteral("لا يوجد في قاعدة البيانات جدول باسم ") + table;
        case ReadFailure::NoColumns:
            return QStringLiteral("تعذرت قراءة اعمدة الجدول ") + table;
        default:
            return damaged_text(path);
    }
}

}  // namespace

// Walks the columns in order and gives the first match, so with columns "Name" and "NAME" a lookup
// of "name" gives 0.
int AccessTable::column_index(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString AccessTable::text(int row, const QString& column) const {
    const int c = column_index(column);
    // Also empty for a row out of range, or for a row holding fewer texts than the column's index
    // needs.
    if (c < 0 || row < 0 || row >= rows.size() || c >= rows[row].size()) return {};
    return rows[row][c];
}

Result<AccessTable> read_access_table(const QString& path, const QString& table,
                                      const std::function<void()>& waiting) {
    // A missing, non-regular or unreadable file is told apart here, before any process is started.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isReadable())
        return Result<AccessTable>::fail(failure_text(ReadFailure::CannotOpen, path, table));
    // Made absolute, a path never reads as an option.
    const ReaderRun run =
        run_reader(ReaderProgram::Database, {info.absoluteFilePath(), table}, waiting);
    switch (run.end) {
        case ReaderRun::End::Answered:
            return access_table_from_answer(run.answer, path, table);
        case ReaderRun::End::NotStarted:
            return Result<AccessTable>::fail(
                QStringLiteral("تعذر تشغيل قارئ قواعد البيانات %1، فلم تقرأ قاعدة البيانات "
                               "%2. اعد تثبيت Tawlex")
                    .arg(isolate_path(run.program), isolate_path(path)));
        case ReaderRun::End::TimedOut:
            return Result<AccessTable>::fail(
                QStringLiteral("لم تنته قراءة قاعدة البيانات في %1 ثانية، فقد تكون تالفة، ولم "
                               "يقرأ منها شيء %2")
                    .arg(isolate(QString::number(kReaderSeconds)), isolate_path(path)));
        case ReaderRun::End::TooLong:
            return Result<AccessTable>::fail(
                QStringLiteral("الجدول %1 اكبر مما يقرؤه البرنامج، ولم يقرأ منه شيء %2")
                    .arg(isolate(table), isolate_path(path)));
        case ReaderRun::End::Failed:
        case ReaderRun::End::Crashed:
            break;
    }
    // The library gave up on the file, or broke down reading it.
    return Result<AccessTable>::fail(damaged_text(path));
}

Result<AccessTable> access_table_from_answer(const QByteArray& answer, const QString& path,
                                             const QString& table) {
    AccessTable result;
    AnswerLines lines(answer, "table");
    bool first = true;
    while (lines.next()) {
        const QByteArrayView kind = lines.kind();
        // An error line counts only as the first line, with exactly one reason, and alone. next()
        // must reach the end line at once with a matching count, or the answer is rejected. An
        // unknown reason is rejected too.
        if (kind == "error" && first && lines.fields() == 1) {
            const auto failure = failure_named(lines.bytes(1));
            if (failure && !lines.next() && lines.good())
                return Result<AccessTable>::fail(failure_text(*failure, path, table));
            lines.reject();
        } else if (kind == "columns" && first) {
            for (int i = 1; i <= lines.fields(); ++i) result.columns << lines.text(i);
        } else if (kind == "row" && !first && lines.fields() == result.columns.size()) {
            QStringList row;
            row.reserve(lines.fields());
            for (int i = 1; i <= lines.fields(); ++i) row << lines.text(i);
            result.rows << row;
        } else {
            lines.reject();
        }
        // Cleared after any line, so a columns or error line found later falls to reject().
        first = false;
    }
    // A whole answer names the columns, even of a table without rows.
    if (!lines.good() || first) return Result<AccessTable>::fail(damaged_text(path));
    return result;
}

}  // namespace tawlex::readers

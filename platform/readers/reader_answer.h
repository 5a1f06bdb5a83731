#pragma once
// The answer of a reader program (answer_writer.h writes it), read back and checked
// line by line. The form, UTF-8, one line a record, fields parted by tabs; inside a field
// "\\", "\t", "\n" and "\r" stand for a backslash, a tab, a line end and a carriage
// return:
//   tawlex-reader 1 KIND               KIND: workbook or table
//   error REASON                       alone: the file cannot be read, and why
//   sheet READABLE NAME                a worksheet (READABLE 1 or 0), in the workbook's order
//   cell ROW COLUMN t|n VALUE          a cell of the sheet above holding text or a number
//   columns NAME...                    the table's columns
//   row TEXT...                        a row of the table, one text for each column
//   end LINES                          the number of lines between the first and this one
// Anything else, and an answer cut short, is not an answer.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>
#include <optional>

namespace tawlex::readers {

// What a reader found that keeps a file from being read.
enum class ReadFailure { CannotOpen, NotWorkbook, NoMemory, Password, Damaged, NoTable, NoColumns };

// The failure a reason of an error line names.
std::optional<ReadFailure> failure_named(QByteArrayView reason);

// Walks the lines of an answer of one kind, between its first line and its end line.
class AnswerLines {
public:
    // False from the start when the answer is not whole or of another kind.
    AnswerLines(const QByteArray& answer, QByteArrayView kind);

    // The next line; false at the end line, or once anything was found amiss.
    bool next();
    // The line's kind (its first field) and the number of its other fields.
    QByteArrayView kind() const { return m_fields.isEmpty() ? QByteArrayView() : m_fields[0]; }
    int fields() const { return int(m_fields.size()) - 1; }
    // A field (from 1) as written, for names of the form (kinds, reasons, types).
    QByteArrayView raw(int field) const {
        return field >= 1 && field <= fields() ? m_fields[field] : QByteArrayView();
    }
    // A field (from 1) as bytes, unescaped, or as text.
    QByteArray bytes(int field);
    QString text(int field);
    // A field that is a whole number from low to high; marks the answer bad otherwise.
    int number(int field, int low, int high);

    // Marks the answer as not one of this form.
    void reject() { m_good = false; }
    // Whether everything read so far was of the form; once next() gave false, whether
    // the whole answer was.
    bool good() const { return m_good; }
    // How many lines the end line says are left to walk (not trusted further than that).
    qsizetype lines_left() const { return m_count - m_walked; }

private:
    const QByteArray& m_answer;
    qsizetype m_at = 0;      // where the next line starts
    qsizetype m_end = 0;     // where the end line starts
    qsizetype m_count = 0;   // the lines the end line counts
    qsizetype m_walked = 0;  // the lines walked so far
    QVarLengthArray<QByteArrayView, 16> m_fields;
    bool m_good = false;
};

}  // namespace tawlex::readers

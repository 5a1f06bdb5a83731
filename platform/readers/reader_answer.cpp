/*
 * Decodes a reader program's answer. failure_named turns an error line's reason into a
 * ReadFailure, and AnswerLines checks the answer's frame once and then walks its lines. The
 * constructor accepts only an answer that ends in a line end, opens with the header of the wanted
 * kind and closes with an end line of digits. next() then splits each line into views into the
 * answer, which must outlive the walker. Any malformed field or count clears m_good, and from then
 * on next() gives false.
 */
#include "platform/readers/reader_answer.h"

namespace tawlex::readers {

std::optional<ReadFailure> failure_named(QByteArrayView reason) {
    static const struct {
        const char* name;
        ReadFailure failure;
    } names[] = {
        {"cannot-open", ReadFailure::CannotOpen}, {"not-a-workbook", ReadFailure::NotWorkbook},
        {"no-memory", ReadFailure::NoMemory},     {"password", ReadFailure::Password},
        {"damaged", ReadFailure::Damaged},        {"no-table", ReadFailure::NoTable},
        {"no-columns", ReadFailure::NoColumns},
    };
    // Compared byte for byte; a reason not in the table gives nullopt.
    for (const auto& n : names) {
        if (reason == QByteArrayView(n.name)) return n.failure;
    }
    return std::nullopt;
}

AnswerLines::AnswerLines(const QByteArray& answer, QByteArrayView kind) : m_answer(answer) {
    const QByteArrayView all(answer);
    if (!all.endsWith('\n')) return;
    const qsizetype first_end = all.indexOf('\n');
    const QByteArray first = QByteArray("tawlex-reader\t1\t") + kind.toByteArray();
    if (all.first(first_end) != QByteArrayView(first)) return;
    // Searching from size - 2 skips the final line end. last_start is then just past the line end
    // before it, and last leaves out the final line end.
    const qsizetype last_start = all.lastIndexOf('\n', all.size() - 2) + 1;
    if (last_start <= first_end) return;  // the first line is the last
    const QByteArrayView last = all.sliced(last_start, all.size() - 1 - last_start);
    if (!last.startsWith("end\t")) return;
    const QByteArrayView count = last.sliced(4);
    // At most 12 digits keeps m_count far inside qsizetype.
    if (count.isEmpty() || count.size() > 12) return;
    for (const char c : count) {
        if (c < '0' || c > '9') return;
        m_count = m_count * 10 + (c - '0');
    }
    m_at = first_end + 1;
    m_end = last_start;
    m_good = true;
}

bool AnswerLines::next() {
    m_fields.clear();
    if (!m_good) return false;
    if (m_at >= m_end) {
        // As many lines as the end line counts, or the answer is not whole.
        if (m_walked != m_count) m_good = false;
        return false;
    }
    ++m_walked;
    const QByteArrayView all(m_answer);
    // Always found: the byte before m_end is the line end of the line before the end line.
    const qsizetype line_end = all.indexOf('\n', m_at);
    // Tabs are looked for within the line only: a line without one is not a search
    // through the rest of the answer.
    const QByteArrayView line = all.sliced(m_at, line_end - m_at);
    qsizetype from = 0;
    // Each tab closes a field, so a line with n tabs has n + 1 fields; "row\ta\t" gives "row", "a"
    // and an empty field.
    for (qsizetype tab; (tab = line.indexOf('\t', from)) >= 0; from = tab + 1)
        m_fields.append(line.sliced(from, tab - from));
    m_fields.append(line.sliced(from));
    m_at = line_end + 1;
    return true;
}

QByteArray AnswerLines::bytes(int field) {
    if (field < 1 || field > fields()) {
        reject();
        return {};
    }
    const QByteArrayView view = m_fields[field];
    if (!view.contains('\\')) return view.toByteArray();
    QByteArray out;
    out.reserve(view.size());
    for (qsizetype i = 0; i < view.size(); ++i) {
        if (view[i] != '\\') {
            out.append(view[i]);
            continue;
        }
        // A backslash as the field's last byte, or one followed by any letter other than \\, t, n
        // or r, rejects the answer and gives empty bytes.
        if (++i == view.size()) {
            reject();
            return {};
        }
        switch (view[i]) {
            case '\\':
                out.append('\\');
                break;
            case 't':
                out.append('\t');
                break;
            case 'n':
                out.append('\n');
                break;
            case 'r':
                out.append('\r');
                break;
            default:
                reject();
                return {};
        }
    }
    return out;
}

QString AnswerLines::text(int field) {
    // Most fields hold nothing to unescape: read as they stand.
    if (field >= 1 && field <= fields() && !m_fields[field].contains('\\'))
        return QString::fromUtf8(m_fields[field]);
    return QString::fromUtf8(bytes(field));
}

int AnswerLines::number(int field, int low, int high) {
    if (field < 1 || field > fields()) {
        reject();
        return low;
    }
    const QByteArrayView view = m_fields[field];
    // Ten digits at most keep value within long long. No sign is read, so "-1" rejects, and "007"
    // checked from 1 to 100 gives 7.
    bool digits = !view.isEmpty() && view.size() <= 10;
    long long value = 0;
    for (qsizetype i = 0; digits && i < view.size(); ++i) {
        digits = view[i] >= '0' && view[i] <= '9';
        value = value * 10 + (view[i] - '0');
    }
    if (!digits || value < low || value > high) {
        reject();
        return low;
    }
    return int(value);
}

}  // namespace tawlex::readers

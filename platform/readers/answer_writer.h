#pragma once
// The reader programs' side of their answer (reader_answer.h reads it back): lines of
// tab-parted fields, each field escaped, the whole closed by a count of its lines so
// that an answer cut short is told from a whole one. Plain C++: the reader programs
// load nothing they do not need, and start the faster.
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace tawlex::readers {

class AnswerWriter {
public:
    // kind: "workbook" or "table". `expected` bytes are set aside at once (untouched
    // memory costs nothing), so that a long answer is not copied as it grows.
    explicit AnswerWriter(std::string_view kind, size_t expected = 4096) {
        m_text.reserve(expected);
        m_text.append("tawlex-reader\t1\t").append(kind).push_back('\n');
    }

    // Starts a line with its first field, the line's kind.
    AnswerWriter& line(std::string_view kind) {
        if (m_open) m_text.push_back('\n');
        m_text.append(kind);
        m_open = true;
        ++m_lines;
        return *this;
    }
    // A field of the line begun last.
    AnswerWriter& field(std::string_view text) {
        m_text.push_back('\t');
        size_t run = 0;  // where the characters that need no escape begin
        for (size_t i = 0; i < text.size(); ++i) {
            const char* escaped = nullptr;
            switch (text[i]) {
                case '\\':
                    escaped = "\\\\";
                    break;
                case '\t':
                    escaped = "\\t";
                    break;
                case '\n':
                    escaped = "\\n";
                    break;
                case '\r':
                    escaped = "\\r";
                    break;
                default:
                    continue;
            }
            m_text.append(text.substr(run, i - run)).append(escaped);
            run = i + 1;
        }
        m_text.append(text.substr(run));
        return *this;
    }
    AnswerWriter& field(long long number) { return field(std::to_string(number)); }

    // The file could not be read: the answer is this line alone.
    void error(std::string_view reason) { line("error").field(reason); }

    // The whole answer, closed, handed over (not copied: it may be long); the writer is
    // done with.
    std::string finish() {
        if (m_open) m_text.push_back('\n');
        m_open = false;
        m_text.append("end\t").append(std::to_string(m_lines)).push_back('\n');
        return std::move(m_text);
    }

private:
    std::string m_text;
    long long m_lines = 0;
    bool m_open = false;
};

// Writes an answer to the standard output; false when it could not be written whole.
inline bool write_answer(const std::string& answer) {
#ifdef F_SETPIPE_SZ
    // A pipe large enough for the whole answer saves the two processes waking each other
    // for every 64 KiB (as the system allows; otherwise it is written in parts).
    if (answer.size() > 65536)
        (void)::fcntl(1, F_SETPIPE_SZ, int(std::min<size_t>(answer.size(), 1 << 20)));
#endif
    return std::fwrite(answer.data(), 1, answer.size(), stdout) == answer.size() &&
           std::fflush(stdout) == 0;
}

}  // namespace tawlex::readers

/*
 * Test-only helpers: one temporary folder per process for scratch files, raw file reads and
 * writes, a strict Windows-1256 decoder through iconv, and a check for byte strings the program's
 * decoder may read as UTF-8 or UTF-16. through_1256 chains codepage::encode_1256 with from_1256,
 * so targets can predict what a text becomes once stored. Every failure ends in fail, which
 * aborts.
 */
#include "fuzz/fuzz_support.h"

#include <iconv.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"

namespace tawlex::fuzz {

// The static folder is made on the first call and shared by every later one, so the same name
// always gives the same path.
QString temp_path(const QString& name) {
    // Memory-backed when available: the writers sync every file they save.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/tawlex-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/tawlex-fuzz-XXXXXX"));
    if (!dir.isValid()) fail("no temporary folder");
    return dir.filePath(name);
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        fail("cannot write a temporary file", path);
    }
}

QByteArray read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString from_1256(const QByteArray& bytes) {
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1256");
    if (cd == reinterpret_cast<iconv_t>(-1)) fail("iconv has no WINDOWS-1256");
    // Four output bytes per input byte, plus four spare, covers the longest UTF-8 form of any
    // character a single byte can map to.
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.constData());
    size_t in_left = size_t(bytes.size());
    char* o = out.data();
    size_t o_left = size_t(out.size());
    // Every byte of the code page has a character, so one call converts everything.
    if (iconv(cd, &in, &in_left, &o, &o_left) == size_t(-1)) {
        iconv_close(cd);
        fail("WINDOWS-1256 byte without a character", QString::number(errno));
    }
    iconv_close(cd);
    // o_left counts the bytes iconv left unwritten, so the text ends where the conversion stopped.
    out.resize(out.size() - qsizetype(o_left));
    return QString::fromUtf8(out);
}

QString through_1256(const QString& text) { return from_1256(codepage::encode_1256(text)); }

bool ambiguous_encoding(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return true;  // read as UTF-8 whatever follows
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) return true;  // as UTF-16
    bool high = false;
    for (char c : bytes) high |= static_cast<unsigned char>(c) >= 0x80;
    // Pure ASCII decodes the same either way, so it is never ambiguous.
    if (!high) return false;
    // decode() takes such bytes as UTF-8; compare with a strict decoder.
    return codepage::decode(bytes) == QString::fromUtf8(bytes) &&
           QString::fromUtf8(bytes).toUtf8() == bytes;
}

void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n  %s\n", what, qPrintable(detail));
    // Flushed so the message is fully out before abort ends the process.
    std::fflush(stderr);
    std::abort();
}

}  // namespace tawlex::fuzz

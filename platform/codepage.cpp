#include "codepage.h"

#include "platform/atomic_file.h"
#include "platform/bidi_text.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <iconv.h>
#include <optional>

namespace tawlex::codepage {
namespace {

QByteArray convert(const char* to, const char* from, const QByteArray& in, bool* lossless) {
    if (lossless) *lossless = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (lossless) *lossless = false;
        return {};
    }
    QByteArray out;
    out.resize(in.size() * 4 + 16);
    char* inbuf = const_cast<char*>(in.constData());
    size_t inleft = size_t(in.size());
    char* outbuf = out.data();
    size_t outleft = size_t(out.size());
    const auto grow = [&] {
        const auto used = outbuf - out.data();
        out.resize(out.size() * 2);
        outbuf = out.data() + used;
        outleft = size_t(out.size() - used);
    };
    while (inleft > 0) {
        size_t r = iconv(cd, &inbuf, &inleft, &outbuf, &outleft);
        if (r == size_t(-1)) {
            if (errno == E2BIG) {
                grow();
                continue;
            }
            // A byte or character the target cannot hold: write '?' and go on.
            if (lossless) *lossless = false;
            if (outleft == 0) grow();
            *outbuf++ = '?';
            --outleft;
            // Skip one input unit: a UTF-8 sequence when converting from UTF-8.
            size_t skip = 1;
            if (qstrcmp(from, "UTF-8") == 0) {
                const unsigned char c = static_cast<unsigned char>(*inbuf);
                skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                skip = std::min(skip, inleft);
            }
            inbuf += skip;
            inleft -= skip;
        }
    }
    out.resize(outbuf - out.data());
    iconv_close(cd);
    return out;
}

bool is_valid_utf8(const QByteArray& bytes) {
    // Strict UTF-8, as editors write it: Qt's decoder also refuses overlong forms,
    // surrogates and code points past U+10FFFF. Windows-1256 Arabic can form such
    // sequences ("ي»؟" is ED BB BF), and taking them as UTF-8 would lose the text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Text saved as UTF-16 ("Unicode" in Windows editors), by its byte-order mark.
std::optional<QStringDecoder::Encoding> utf16_encoding(const QByteArray& b) {
    if (b.startsWith("\xFF\xFE")) return QStringDecoder::Utf16LE;
    if (b.startsWith("\xFE\xFF")) return QStringDecoder::Utf16BE;
    return std::nullopt;
}

}  // namespace

QString decode(const QByteArray& bytes) {
    const QByteArray& b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(b.mid(3));
    if (const auto utf16 = utf16_encoding(b)) {
        QStringDecoder decoder(*utf16);  // drops the byte-order mark
        return decoder.decode(b);
    }
    bool ascii = true;
    for (char c : b) {
        if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
    }
    if (ascii || is_valid_utf8(b)) return QString::fromUtf8(b);
    return QString::fromUtf8(convert("UTF-8", "WINDOWS-1256", b, nullptr));
}

QByteArray encode_1256(const QString& text, bool* lossless) {
    return convert("WINDOWS-1256", "UTF-8", text.toUtf8(), lossless);
}

namespace {

// One character as text. Not QString::fromUcs4: its decoder drops U+FEFF as a byte
// order mark.
QString one_character(char32_t c) {
    if (c <= 0xFFFF) return QString(QChar(char16_t(c)));
    const QChar pair[2] = {QChar(QChar::highSurrogate(c)), QChar(QChar::lowSurrogate(c))};
    return QString(pair, 2);
}

}  // namespace

QString outside_1256(const QString& text) {
    bool lossless = true;
    (void)encode_1256(text, &lossless);
    if (lossless) return {};
    QString out;
    for (const char32_t c : text.toUcs4()) {
        const QString one = one_character(c);
        if (out.contains(one)) continue;
        bool held = true;
        (void)encode_1256(one, &held);
        if (!held) out += one;
    }
    return out;
}

QString cannot_hold_message(const QString& path, const QString& characters) {
    // Each character with its code, so that an invisible one can be found too.
    QStringList named;
    for (const char32_t c : characters.toUcs4()) {
        named << isolate(one_character(c) + QStringLiteral(" (U+%1)")
                                                .arg(uint(c), 4, 16, QLatin1Char('0'))
                                                .toUpper());
    }
    return QStringLiteral(
               "لم يتم الحفظ: لا يمكن كتابة الحروف التالية في الملف %1، "
               "اكتبها بحروف اخرى")
               .arg(isolate_path(path)) +
           QLatin1Char('\n') + named.join(QStringLiteral("  "));
}

QByteArray encode_lines(const QStringList& lines, bool* lossless) {
    if (lossless) *lossless = true;
    QByteArray out;
    for (const QString& line : lines) {
        bool held = true;
        out += encode_1256(line, &held);
        if (!held && lossless) *lossless = false;
        out += "\r\n";
    }
    return out;
}

QStringList split_lines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString read_text_file(const QString& path, bool* ok) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return {};
    }
    if (ok) *ok = true;
    return decode(f.readAll());
}

bool write_text_file(const QString& path, const QStringList& lines, Status* why) {
    bool lossless = true;
    const QByteArray bytes = encode_lines(lines, &lossless);
    if (!lossless) return false;  // a '?' in place of a character is lost data
    return write_file_atomically(path, bytes, why);
}

}  // namespace tawlex::codepage

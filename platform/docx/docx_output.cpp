#include "platform/docx/docx_output.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <unistd.h>

#include "platform/bidi_text.h"
#include "platform/dialogs.h"
#include "platform/file_error.h"

namespace tawlex::docx {

namespace {

class DesktopOpener : public DocumentOpener {
public:
    bool open(const QString& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

DocumentOpener* g_opener = nullptr;

const QString kNotSaved = QStringLiteral("تعذر حفظ المستند");

// A document's name inside an Arabic sentence. Read right to left as a whole, its Latin
// end (the number and extension after its last word, "1.docx", "(2).docx") would come
// out reordered ("docx.1"): that end is kept left to right, after the Arabic words.
QString isolate_file_name(const QString& name) {
    if (!has_right_to_left(name)) return isolate(name);
    qsizetype end = name.size();
    while (end > 0 && !name[end - 1].isSpace() && !has_right_to_left(name.mid(end - 1, 1))) --end;
    const QString latin_end =
        end < name.size() ? QChar(0x2066) + name.mid(end) + QChar(0x2069) : QString();
    return QChar(0x2067) + name.left(end) + latin_end + QChar(0x2069);
}
constexpr int kNameLimit = 120;  // characters, well inside every file system's limit
constexpr int kTries = 10000;

}  // namespace

DocumentOpener& document_opener() {
    static DesktopOpener desktop;
    return g_opener ? *g_opener : desktop;
}

void set_document_opener(DocumentOpener* opener) {
    g_opener = opener;
}

QString output_folder() {
    QString documents = qEnvironmentVariable("TAWLEX_DOCUMENTS_DIR");
    if (documents.isEmpty())
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = QDir::homePath();
    return QDir(documents).filePath(QStringLiteral("Tawlex"));
}

QString safe_file_name(const QString& name) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += u'-';
        else
            out += c;
    }
    // Leading dots would hide the file; trailing dots and blanks Windows drops.
    while (!out.isEmpty() && (out.front().isSpace() || out.front() == u'.')) out.remove(0, 1);
    out.truncate(kNameLimit);
    if (!out.isEmpty() && out.back().isHighSurrogate()) out.chop(1);
    while (!out.isEmpty() && (out.back().isSpace() || out.back() == u'.')) out.chop(1);
    return out.isEmpty() ? QStringLiteral("مستند") : out;
}

Result<QString> save_new(const Document& document, const QString& folder, const QString& name) {
    auto bytes = document.to_docx();
    if (!bytes) return bytes.status();

    if (!QDir().mkpath(folder)) {
        return Result<QString>::fail(QStringLiteral("تعذر إنشاء المجلد %1، فلم يحفظ المستند")
                                         .arg(isolate_path(folder)),
                                     FailureKind::ReadOnly);
    }
    const QDir dir(folder);
    const QString base = safe_file_name(name);
    for (int n = 1; n <= kTries; ++n) {
        const QString file_name = n == 1 ? QStringLiteral("%1.docx").arg(base)
                                         : QStringLiteral("%1 (%2).docx").arg(base).arg(n);
        const QString path = dir.filePath(file_name);
        QFile out(path);
        // NewOnly refuses a file that exists, even one made a moment ago.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            const int why = errno;
            if (out.exists()) continue;
            return Result<QString>(file_write_failure(kNotSaved, path, why));
        }
        // Written past Qt's buffer, so that the system's reason for a refused write (a
        // full disk, say) reaches the user instead of "Unknown error".
        int error = write_fully(out.handle(), *bytes);
        if (error == 0 && ::fsync(out.handle()) != 0) error = errno;
        out.close();
        if (error != 0) {
            out.remove();  // a cut document would not open
            return Result<QString>(file_write_failure(kNotSaved, path, error));
        }
        return path;
    }
    return Result<QString>::fail(QStringLiteral("تعذر إيجاد اسم جديد للمستند %1 في %2، فلم يحفظ")
                                     .arg(isolate(base), isolate_path(folder)));
}

Result<QString> hand_over(const Document& document, const QString& name) {
    auto saved = save_new(document, output_folder(), name);
    if (!saved) {
        msgbox(saved.error(), Buttons::Ok, Icon::Critical, QStringLiteral("تنبيه"));
        return saved;
    }
    // The folder on a line of its own and the document's name apart from it: inside a
    // left-to-right path an Arabic name reads out of order. The folder's line starts
    // where the Arabic lines start (a right-to-left mark before it).
    if (!document_opener().open(*saved)) {
        const QFileInfo file(*saved);
        msgbox(QStringLiteral("تم حفظ المستند في المجلد\n\u200F%1\nباسم %2 ولكن تعذر فتحه")
                   .arg(isolate_path(file.absolutePath()), isolate_file_name(file.fileName())),
               Buttons::Ok, Icon::Exclamation, QStringLiteral("تنبيه"));
    }
    return saved;
}

}  // namespace tawlex::docx

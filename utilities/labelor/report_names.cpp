#include "report_names.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "platform/bidi_text.h"
#include "platform/codepage.h"

namespace tawlex::labelor {
namespace {

const QString kIniName = QStringLiteral("report.ini");

// Editor text uses '\n' between lines; the file gets CR LF.
const QChar kBreak = QLatin1Char('\n');

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

}  // namespace

QStringList report_files(const QString& folder) {
    if (folder.isEmpty()) return {};
    // Without QDir::CaseSensitive the pattern matches .RPT and .Rpt as well.
    return QDir(folder).entryList({QStringLiteral("*.rpt")}, QDir::Files,
                                  QDir::Name | QDir::IgnoreCase);
}

QString capture_text(const QStringList& report_files) {
    QString text = QStringLiteral("[reportname]") + kBreak;
    for (const QString& file : report_files) text += file + QLatin1Char('=') + kBreak;
    return text;
}

QString report_ini_path(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists(kIniName)) {
        // Tawlex finds a REPORT.INI copied from another installation: write that.
        for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden)) {
            if (entry.compare(kIniName, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
        }
    }
    return dir.filePath(kIniName);
}

Status save_report_ini(const QString& folder, const QString& editor_text) {
    QString text = editor_text;
    text.replace(QStringLiteral("\r\n"), QString(kBreak));
    const QString path = report_ini_path(folder);
    // Tawlex reads the names in Windows-1256: a name it cannot hold is refused whole,
    // not written with '?' in place of its characters.
    if (const QString outside = codepage::outside_1256(text); !outside.isEmpty())
        return Status::fail(codepage::cannot_hold_message(path, outside));
    // Every line, the last one too, ends in CR LF: that is the final line break.
    if (Status why; !codepage::write_text_file(path, text.split(kBreak), &why)) {
        return why.ok() ? Status::fail(QStringLiteral("تعذر حفظ الملف ") +
                                       isolate_path(path))
                        : why;
    }
    return {};
}

Result<QString> open_report_ini(const QString& folder) {
    const QString path = report_ini_path(folder);
    bool ok = false;
    const QString content = codepage::read_text_file(path, &ok);
    if (!ok) {
        return Result<QString>::fail(QStringLiteral("لا يوجد ملف اسماء التقارير ") +
                                     isolate_path(path));
    }
    QString text;
    for (const QString& line : codepage::split_lines(content)) text += line + kBreak;
    return text;
}

QStringList drive_roots() {
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives())
        roots << QDir::cleanPath(drive.absoluteFilePath());
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid()) continue;
        const QString root = QDir::cleanPath(volume.rootPath());
        if (!QFileInfo(root).isDir()) continue;  // a single file mounted into the tree
        if (!roots.contains(root)) roots << root;
    }
    roots.sort(kPathCase);
    return roots;
}

QString drive_of(const QString& path, const QStringList& roots) {
    const QString clean = QDir::cleanPath(path);
    QString best;
    for (const QString& root : roots) {
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        const bool inside =
            clean.compare(root, kPathCase) == 0 || clean.startsWith(prefix, kPathCase);
        if (inside && root.size() > best.size()) best = root;
    }
    return best;
}

}  // namespace tawlex::labelor

/*
 * Opens and saves the report file the designer edits, and remembers the bytes last read or written
 * so that changed_on_disk can compare them, byte for byte, with what the file holds now. open lets
 * the engine's loader report any problem first, then parses its own read of the file. save
 * serialises the definition, parses that output again, and only then writes the file. Both set the
 * remembered path and bytes only on success. report_path_for turns a name chosen in the save
 * dialog into a checked ".rpt" path.
 */
#include "report_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/atomic_file.h"
#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/report/report_writer.h"
#include "printing/report_folders.h"

namespace tawlex::designer {

namespace {

// Returns nullopt when the file cannot be opened, so a missing or unreadable file is told apart
// from an empty one.
std::optional<QByteArray> read_bytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

}  // namespace

Result<report::ReportDefinition> ReportFile::open(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    // The engine's loader, for its messages; then the definition of the very bytes
    // kept, should another program write the file in between.
    if (auto checked = report::load_report_file(full); !checked.ok()) return checked.status();
    auto bytes = read_bytes(full);
    if (!bytes)
        return Result<report::ReportDefinition>::fail(
            QStringLiteral("تعذر فتح ملف التقرير %1").arg(isolate_path(full)));
    auto def = report::parse_report(*bytes);
    if (!def.ok())
        return Result<report::ReportDefinition>::fail(def.error() + QStringLiteral("\n") +
                                                      isolate_path(full));
    // Set only after both loads have succeeded, so a failed open keeps the path and bytes of the
    // file edited before.
    m_path = full;
    m_bytes = *bytes;
    return def;
}

bool ReportFile::changed_on_disk() const {
    if (m_path.isEmpty()) return false;
    const auto now = read_bytes(m_path);
    // A file that can no longer be read counts as changed.
    return !now || *now != m_bytes;
}

Status ReportFile::save(const report::ReportDefinition& def, const QString& path,
                        ReadOnlyFile read_only) {
    const QByteArray bytes = report::write_report(def);
    // The writer's output must parse again before anything touches the disk, so a definition the
    // loader would refuse never replaces a good file.
    if (auto again = report::parse_report(bytes); !again.ok()) return again.status();
    if (Status why; !write_file_atomically(path, bytes, read_only, &why)) {
        // Said as it is: a full disk is not blamed on a read-only file.
        return why.ok()
                   ? Status::fail(QStringLiteral("تعذر حفظ التقرير في الملف %1")
                                      .arg(isolate_path(path)))
                   : Status::fail(QStringLiteral("تعذر حفظ التقرير\n") + why.error(), why.kind());
    }
    // Stored as an absolute path, so that later comparisons and the display name do not depend on
    // the current directory.
    m_path = QFileInfo(path).absoluteFilePath();
    m_bytes = bytes;
    return {};
}

QString ReportFile::display_name() const {
    if (m_path.isEmpty()) return {};
    const QFileInfo info(m_path);
    return printing::display_name(info.absolutePath(), info.fileName());
}

Result<QString> report_path_for(const QString& chosen) {
    const QFileInfo info(chosen);
    QString name = info.fileName();
    // The extension is matched without regard to case and put back afterwards, so "Marks.RPT" is
    // checked as "Marks" and becomes "Marks.rpt" rather than "Marks.RPT.rpt".
    if (name.endsWith(QStringLiteral(".rpt"), Qt::CaseInsensitive)) name.chop(4);
    if (Status ok = printing::check_report_name(name); !ok) return ok;
    // The name is checked before the folder, so a bad name is reported even when the folder is
    // also missing.
    if (!QFileInfo(info.absolutePath()).isDir())
        return Result<QString>::fail(
            QStringLiteral("المجلد غير موجود\n%1").arg(isolate_path(info.absolutePath())));
    return QDir(info.absolutePath()).filePath(name + QStringLiteral(".rpt"));
}

QString new_report_folder() { return data_folder::root(); }

}  // namespace tawlex::designer

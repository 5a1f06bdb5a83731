#pragma once
// The report names file of a report folder: report.ini, section reportname, one
// line per report file giving the name the main window's report lists show.
// Windows-1256 with CR LF lines, as Tawlex reads it.
#include <QString>
#include <QStringList>

#include "platform/result.h"

namespace tawlex::labelor {

// The report files (*.rpt, any letter case) of the folder, by name ignoring case.
QStringList report_files(const QString& folder);

// The editor text that starts a folder's names: "[reportname]" and one
// "file.rpt=" line per report file, each line ending in a line break.
QString capture_text(const QStringList& report_files);

// report.ini of the folder; an existing one spelled in other letter case is used.
QString report_ini_path(const QString& folder);

// Writes the editor text followed by a line break, replacing the file. Text with a
// character the file's code page cannot hold is refused, and the file stays as it was.
Status save_report_ini(const QString& folder, const QString& editor_text);

// The file's lines, each followed by a line break; fails when there is no file.
Result<QString> open_report_ini(const QString& folder);

// The file system roots, as the drive list shows them.
QStringList drive_roots();
// The root of the drive list that holds the path.
QString drive_of(const QString& path, const QStringList& roots);

}  // namespace tawlex::labelor

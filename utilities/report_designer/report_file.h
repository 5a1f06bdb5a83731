#pragma once
// The report file the designer edits. It remembers the bytes it read or last
// wrote, so a save can tell that another program or an editor changed the file
// meanwhile; saving writes a temporary file and renames it over the report.
#include <QByteArray>
#include <QString>

#include "platform/atomic_file.h"
#include "platform/report/report_definition.h"
#include "platform/result.h"

namespace tawlex::designer {

class ReportFile {
public:
    // Empty for a new report that has not been saved yet.
    QString path() const { return m_path; }

    // Reads and loads the file; the engine's message naming the place when it
    // does not load. Nothing is remembered then.
    Result<report::ReportDefinition> open(const QString& path);

    // The file on disk is no longer what was read or last written (changed or
    // removed). Always false for a new report.
    bool changed_on_disk() const;

    // Writes the report to path (atomically) and from then on edits that file,
    // whose permission bits stay as they were. A definition that would not load
    // again is not written, nor a file marked read-only unless read_only says so.
    Status save(const report::ReportDefinition& def, const QString& path,
                ReadOnlyFile read_only = ReadOnlyFile::Keep);

    // The report.ini display name of the file: the name the print list shows.
    QString display_name() const;

private:
    QString m_path;
    QByteArray m_bytes;  // what the file held when read or last written
};

// The report file for a name the user chose in the save dialog: the name is
// checked as Tawlex checks a new report's name, and ".rpt" is added when missing.
Result<QString> report_path_for(const QString& chosen);

// The folder the save dialog of a new report starts in: the data folder, whose
// report folders it lists.
QString new_report_folder();

}  // namespace tawlex::designer

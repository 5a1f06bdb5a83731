#pragma once
// The one data folder (c:\cr on Windows, ~/cr elsewhere, TAWLEX_DATA_DIR when set).
// Every path into it is built here, so the names the program uses for one file
// (Sh.gif / sh.gif, GMA.mdb / gma.mdb, PIC / pic) resolve in one place.
#include <QString>
#include <QStringList>

namespace tawlex::data_folder {

// The data folder, without a trailing separator.
QString root();

// A path inside the data folder from a relative path with '/' or '\' separators.
// On a case-sensitive file system an existing entry that differs only in letter
// case is found and used, segment by segment.
QString path(const QString& relative);

// Well-known files.
QString tevos_mdb();      // students, phones, school header
QString tevos2_mdb();     // teachers, details, salary scale, working table
QString settings_file();  // tevos.dll
QString logo_file();      // Sh.gif
QString trace_file();     // mac.ini

// The folder the seed files are copied from (shipped reports, report.ini, logo).
QString seed_dir();

// Creates the data folder when missing and copies every seed file that is not
// there yet. Never overwrites a file that exists. Returns false with a message
// when the folder cannot be created; seed files that could not be copied are
// listed in not_copied (relative paths) and the rest are still copied.
bool ensure_seeded(QString* error = nullptr, QStringList* not_copied = nullptr);

}  // namespace tawlex::data_folder

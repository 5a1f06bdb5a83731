#pragma once
// List templates (.sty for students, .tty for teachers): Windows-1256 text with
// CR LF lines; the list title, then one line per chosen entry in order.
#include "platform/result.h"

#include <QString>
#include <QStringList>

namespace tawlex {

struct ListTemplate {
    QString title;
    QStringList entries;
};

// Writes the trimmed title and the entries; false when the file cannot be written or
// cannot hold a character of them in its code page (the file then stays as it was).
bool write_list_template(const QString& path, const QString& title, const QStringList& entries);

// The file a template chosen under this name is saved to: the name with the template's
// extension (".sty" or ".tty") added when it does not end in it, since the load dialog
// lists only files that do.
QString list_template_path(const QString& chosen, const QString& extension);

// Reads a template: the first line is the title, every further line an entry (a
// blank line is a blank extra heading). Fails when the file cannot be read.
Result<ListTemplate> read_list_template(const QString& path);

}  // namespace tawlex

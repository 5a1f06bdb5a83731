#pragma once
// The zip container of a .docx package, built in memory.
#include <QByteArray>
#include <QString>
#include <vector>

#include "platform/result.h"

namespace tawlex::docx {

struct ZipEntry {
    QString name;  // path inside the package, '/' separated
    QByteArray data;
};

// A zip archive holding the entries in order (deflated).
Result<QByteArray> zip_entries(const std::vector<ZipEntry>& entries);

}  // namespace tawlex::docx

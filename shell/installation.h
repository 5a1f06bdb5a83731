#pragma once
// Values fixed when the program is installed, kept apart from the settings file, and
// what a first start tells about the files it puts into the data folder.
#include <QString>
#include <QStringList>

namespace tawlex::installation {

// The settings passcode a passcode reset restores; the prompt and the wrong-passcode
// message quote it. Set at build time (TAWLEX_DEFAULT_PASSCODE).
QString default_passcode();

// The message of a start that could not copy some shipped files into the data folder:
// the folder, why when the disk has no room left for them (fewer bytes free than they
// take), and the first few of them with the count of the rest.
QString not_copied_message(const QString& folder, const QStringList& not_copied,
                           qint64 bytes_needed, qint64 bytes_free);

// The same for the shipped files of the seed folder that were not copied into the data
// folder, measured on this machine's disk.
QString not_copied_message(const QStringList& not_copied);

}  // namespace tawlex::installation

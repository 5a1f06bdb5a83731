/*
 * Supplies the settings passcode fixed at build time and composes the message a first start shows
 * when shipped files could not be copied into the data folder. The one-argument overload measures
 * the files and the disk, then hands its numbers to the four-argument one.
 */
#include "installation.h"

#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/dialogs.h"

#include <QFileInfo>
#include <QStorageInfo>

#ifndef TAWLEX_DEFAULT_PASSCODE
#error "TAWLEX_DEFAULT_PASSCODE must be set by the build"
#endif

namespace tawlex::installation {

QString default_passcode() { return QStringLiteral(TAWLEX_DEFAULT_PASSCODE); }

QString not_copied_message(const QString& folder, const QStringList& not_copied,
                           qint64 bytes_needed, qint64 bytes_free) {
    QString text = QStringLiteral("تعذر نسخ ملفات البرنامج التالية (عددها %1) الى مجلد البيانات %2")
                       .arg(not_copied.size())
                       .arg(isolate_path(folder));
    // The no-room line is added only when fewer bytes are free than the files need: with 5 MB
    // needed and 2 MB free it appears, and with 5 and 8 it does not.
    if (bytes_free < bytes_needed)
        text += QStringLiteral("\nلا توجد مساحة كافية على القرص: افرغ مساحة ثم اعد تشغيل "
                               "البرنامج لينسخها");
    QStringList files;
    for (const QString& file : not_copied) files << isolate_path(file);
    return text + '\n' + listed_lines(files, QStringLiteral("و %1 غيرها"));
}

QString not_copied_message(const QStringList& not_copied) {
    const QString seed = data_folder::seed_dir();
    qint64 needed = 0;
    for (const QString& file : not_copied) needed += QFileInfo(seed + '/' + file).size();
    const QStorageInfo disk(data_folder::root());
    // When the disk cannot be queried, free is set equal to needed, so the comparison above is
    // false and the no-room line is left out.
    return not_copied_message(data_folder::root(), not_copied, needed,
                              disk.isValid() ? disk.bytesAvailable() : needed);
}

}  // namespace tawlex::installation

#include "settings.h"

#include "data_folder.h"
#include "ini_file.h"

namespace tawlex::settings {

bool is_protected_key(const QString& key) {
    return key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 ||
           key.compare(QLatin1String("pass"), Qt::CaseInsensitive) == 0;
}

QString read(const QString& key) {
    const QString file = data_folder::settings_file();
    const QString section = QString::fromLatin1(kSection);
    if (!is_protected_key(key)) return read_ini_key(file, section, key);
    return protected_value::unprotect(read_ini_key_whole(file, section, key)).left(254);
}

bool write(const QString& key, const QString& value) {
    QString stored = value;
    if (is_protected_key(key)) {
        bool ok = true;
        stored = protected_value::protect(value, &ok);
        if (!ok) return false;  // never fall back to clear text
    }
    return write_ini_key(data_folder::settings_file(), QString::fromLatin1(kSection), key, stored);
}

}  // namespace tawlex::settings

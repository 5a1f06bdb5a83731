/*
 * Reads and writes keys in the one section of the settings file. Keys named password or pass, in
 * any letter case, go through protected_value: they are protected before they are written and
 * unprotected after they are read. Every other key is passed straight to the ini file functions.
 */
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
    // Ordinary keys go through read_ini_key. Protected keys are read whole, so the stored form
    // reaches unprotect uncut, and the clear value is cut afterwards.
    if (!is_protected_key(key)) return read_ini_key(file, section, key);
    return read_protected(key).value_or(QString());
}

std::optional<QString> read_protected(const QString& key) {
    const auto value = protected_value::unprotect(
        read_ini_key_whole(data_folder::settings_file(), QString::fromLatin1(kSection), key));
    if (!value) return std::nullopt;
    // After unprotecting, the value is cut to kLongestValue, so a protected value never comes back
    // longer than a clear one could.
    return value->left(kLongestValue);
}

bool write(const QString& key, const QString& value) { return write_all({{key, value}}).ok(); }

Status write_all(const QVector<QPair<QString, QString>>& entries) {
    QVector<IniEntry> stored;
    for (const auto& [key, value] : entries) {
        QString v = value;
        if (is_protected_key(key)) {
            // Never fall back to clear text.
            auto protected_form = protected_value::protect_value(value);
            // A single key that cannot be protected ends the call before write_ini_keys runs, so
            // none of the entries is written.
            if (!protected_form.ok()) return protected_form.status();
            v = *protected_form;
        }
        stored.push_back({key, v});
    }
    return write_ini_keys(data_folder::settings_file(), QString::fromLatin1(kSection), stored);
}

}  // namespace tawlex::settings

#pragma once
// The settings file tevos.dll, section zuzodur. Read afresh at every use: a value
// saved by one window is seen by every later read. The portal password ("password")
// and the settings passcode ("pass") are stored protected, never as clear text.
#include <QPair>
#include <QString>
#include <QVector>
#include <optional>

#include "ini_file.h"
#include "result.h"

namespace tawlex::settings {

inline constexpr const char* kSection = "zuzodur";
// The longest value the settings file gives back whole; a longer one comes back cut.
inline constexpr int kLongestValue = kLongestIniValue;

// A key's value; a protected value that cannot be read gives an empty text here, so a
// caller that must tell the two apart reads it with read_protected.
QString read(const QString& key);
// A protected key's value; nullopt when it is stored protected but cannot be read (the
// user's key is gone or is another's). A missing or empty key reads as an empty text.
std::optional<QString> read_protected(const QString& key);
bool write(const QString& key, const QString& value);
// Writes the keys, in order, as one replace of the settings file: all of them, or on a
// failure none (the message says why: the file, or the characters the file's code page
// cannot hold).
Status write_all(const QVector<QPair<QString, QString>>& entries);

// True for the keys whose values are stored protected.
bool is_protected_key(const QString& key);

}  // namespace tawlex::settings

namespace tawlex::protected_value {

// Protects a clear value for storage; an empty value stays empty. The first protection
// makes the user's key, and what stands at the key's name and cannot be a key (a cut
// file, a folder, a link that leads nowhere, a device) gives way to a new one: a cut
// file is replaced, anything else is moved aside to the name with ".bad" added. No value
// could be read with it. The failure says why (e.g. no room for the key) and that
// nothing was saved.
Result<QString> protect_value(const QString& clear);
// Reads a stored value: the protected form is decrypted; anything else is taken as
// clear text written by an older installation. nullopt when the protected form cannot
// be opened with the user's key.
std::optional<QString> unprotect(const QString& stored);
bool is_protected_form(const QString& stored);
// The per-user key file (created 0600 on first use).
QString key_file_path();
// Whether something is at the key's name but cannot be a key (a file cut short, e.g. by
// a full disk, a folder, a link that leads nowhere), so no stored value can be read until
// a new key takes its place.
bool key_file_damaged();

}  // namespace tawlex::protected_value

#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sodium.h>

namespace tawlex::protected_value {
namespace {

const QByteArray kPrefix = "enc1:";

// The per-user key: 32 random bytes in a file only the user may read. Made on first
// use by a protection; a read never makes one (no value could be opened with it).
bool load_key(QByteArray* key, bool create) {
    if (sodium_init() < 0) return false;
    const QString path = key_file_path();
    QFile f(path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) return false;
        *key = f.readAll();
        return key->size() == crypto_secretbox_KEYBYTES;
    }
    if (!create) return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QByteArray fresh(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(fresh.data(), size_t(fresh.size()));
    // Create with owner-only permissions before any byte of the key is written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(fresh) != fresh.size()) return false;
    f.close();
    *key = fresh;
    return true;
}

}  // namespace

QString key_file_path() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/tawlex/secret.key");
}

bool is_protected_form(const QString& stored) {
    return stored.startsWith(QString::fromLatin1(kPrefix));
}

QString protect(const QString& clear, bool* ok) {
    if (ok) *ok = true;
    if (clear.isEmpty()) return {};
    QByteArray key;
    if (!load_key(&key, true)) {
        if (ok) *ok = false;
        return {};
    }
    const QByteArray msg = clear.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(msg.constData()),
                          size_t(msg.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    return QString::fromLatin1(kPrefix + box.toBase64());
}

std::optional<QString> unprotect(const QString& stored) {
    if (!is_protected_form(stored)) return stored;  // clear text of an older installation
    const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    QByteArray key;
    // Without the key that protected it (gone, or another user's) the value cannot be
    // read; that is not an empty value.
    if (!load_key(&key, false)) return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const qsizetype clen = box.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray msg(clen - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    const int rc = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(msg.data()), nonce + crypto_secretbox_NONCEBYTES,
        size_t(clen), nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    if (rc != 0) return std::nullopt;
    return QString::fromUtf8(msg);
}

}  // namespace tawlex::protected_value

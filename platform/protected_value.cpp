#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bidi_text.h"
#include "file_error.h"

namespace tawlex::protected_value {
namespace {

const QByteArray kPrefix = "enc1:";

const QString kNotSaved = QStringLiteral("فلم تحفظ الاعدادات ولم يتغير شيء فيها");

QByteArray read_whole(const QString& path, bool* opened) {
    QFile f(path);
    *opened = f.open(QIODevice::ReadOnly);
    return *opened ? f.readAll() : QByteArray();
}

// A new key comes into place whole and only once it is on the disk: it is written to a
// file of its own beside the key file, synced, and then linked to the key file's name,
// so a full disk or a crash never leaves a cut key that later values would be protected
// with. A file at that name that cannot be a key (wrong size) holds no usable secret and
// is replaced; a key another process made meanwhile is kept and used.
Result<QByteArray> make_key(const QString& path, bool replace) {
    using R = Result<QByteArray>;
    const QString folder = QFileInfo(path).absolutePath();
    const QString what = QStringLiteral("تعذر حفظ مفتاح الحماية");
    if (!QDir().mkpath(folder)) return R(file_write_failure(what, path, EACCES, kNotSaved));
    QByteArray temp_name = QFile::encodeName(folder + QStringLiteral("/secret.key-XXXXXX"));
    // mkstemp makes the file readable by its owner only before any byte is written.
    const int fd = ::mkstemp(temp_name.data());
    if (fd < 0) return R(file_write_failure(what, path, errno, kNotSaved));
    QByteArray fresh(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(fresh.data(), size_t(fresh.size()));
    int error = write_fully(fd, fresh);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    const QByteArray target = QFile::encodeName(path);
    if (error == 0) {
        const int placed = replace ? ::rename(temp_name.constData(), target.constData())
                                   : ::link(temp_name.constData(), target.constData());
        if (placed != 0 && !(errno == EEXIST && !replace)) error = errno;
    }
    ::unlink(temp_name.constData());
    if (error != 0) {
        sodium_memzero(fresh.data(), size_t(fresh.size()));
        return R(file_write_failure(what, path, error, kNotSaved));
    }
    sync_folder(folder);
    // The key that is on the disk now is the one values are protected with: a key that
    // another process placed first, or ours as written.
    bool opened = false;
    QByteArray stored = read_whole(path, &opened);
    sodium_memzero(fresh.data(), size_t(fresh.size()));
    if (!opened || stored.size() != crypto_secretbox_KEYBYTES) {
        return R::fail(QStringLiteral("تعذر حفظ مفتاح الحماية %1: لم يكتب كاملا على القرص، %2")
                           .arg(isolate_path(path), kNotSaved),
                       FailureKind::Other);
    }
    return stored;
}

// Moves what stands at the key's name to a free name beside it (never over anything),
// so that a new key can take the name. Returns 0, or the error number.
int set_aside(const QString& path) {
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n <= 100; ++n) {
        const QByteArray to = QFile::encodeName(
            path + (n == 1 ? QStringLiteral(".bad") : QStringLiteral(".bad-%1").arg(n)));
        int moved =
            ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL) {
            // A file system without the no-replace rename.
            struct stat taken;
            if (::lstat(to.constData(), &taken) == 0) continue;
            moved = ::rename(from.constData(), to.constData());
        }
        if (moved == 0) {
            sync_folder(QFileInfo(path).absolutePath());
            return 0;
        }
        if (errno != EEXIST && errno != ENOTEMPTY) return errno;
    }
    return EEXIST;
}

// The per-user key: 32 random bytes in a file only the user may read. Made on first
// use by a protection; a read never makes one (no value could be opened with it).
// What stands at the key's name and cannot be a key (a cut file, a folder, a link that
// leads nowhere or round in a loop, a device) holds no secret: a protection puts a new
// key in its place, and every value protected before must be entered again.
Result<QByteArray> load_key(bool create) {
    using R = Result<QByteArray>;
    if (sodium_init() < 0) return R::fail(QStringLiteral("تعذر تشغيل مكتبة الحماية"));
    const QString path = key_file_path();
    const QByteArray name = QFile::encodeName(path);
    // What stands at the name, or where it leads, may not be looked at now: it may be a key.
    const auto unreadable = [&](int error) {
        return R::fail(QStringLiteral("تعذرت قراءة مفتاح الحماية %1").arg(isolate_path(path)) +
                           (create ? QStringLiteral("، ") + kNotSaved : QString()) +
                           QLatin1Char('\n') + detail_line(system_words(error)),
                       FailureKind::ReadOnly);
    };
    struct stat entry;
    if (::lstat(name.constData(), &entry) != 0) {
        if (errno == ENOENT) {
            if (!create) {
                return R::fail(QStringLiteral("مفتاح الحماية %1 غير موجود")
                                   .arg(isolate_path(path)),
                               FailureKind::NotFound);
            }
            return make_key(path, /*replace=*/false);
        }
        return unreadable(errno);
    }
    // Only a regular file is read: a fifo or a device there could block or never end.
    struct stat target;
    const bool resolves = ::stat(name.constData(), &target) == 0;
    const int resolve_error = resolves ? 0 : errno;
    if (!resolves && resolve_error != ENOENT && resolve_error != ELOOP) {
        // The link leads somewhere this user may not look: it may be a key.
        return unreadable(resolve_error);
    }
    if (resolves && S_ISREG(target.st_mode)) {
        bool opened = false;
        QByteArray key = read_whole(path, &opened);
        if (!opened) {
            // A file that may hold the key but cannot be read now is not replaced.
            return R::fail(
                QStringLiteral("تعذرت قراءة مفتاح الحماية %1").arg(isolate_path(path)) +
                    (create ? QStringLiteral("، %1. اسمح بقراءة الملف ثم أعد المحاولة")
                                  .arg(kNotSaved)
                            : QString()),
                FailureKind::ReadOnly);
        }
        if (key.size() == crypto_secretbox_KEYBYTES) return key;
        sodium_memzero(key.data(), size_t(key.size()));
        if (!create) {
            return R::fail(QStringLiteral("ملف مفتاح الحماية %1 تالف")
                               .arg(isolate_path(path)),
                           FailureKind::Damaged);
        }
        return make_key(path, /*replace=*/true);
    }
    if (!create) {
        return R::fail(QStringLiteral("ملف مفتاح الحماية %1 تالف: ليس ملفا يصلح مفتاحا")
                           .arg(isolate_path(path)),
                       FailureKind::Damaged);
    }
    if (const int error = set_aside(path); error != 0) {
        return R::fail(QStringLiteral("تعذر حفظ مفتاح الحماية: %1 ليس ملفا يصلح مفتاحا وتعذر "
                                      "نقله جانبا، %2. احذف %1 او انقله ثم أعد المحاولة")
                               .arg(isolate_path(path), kNotSaved) +
                           QLatin1Char('\n') + detail_line(system_words(error)),
                       file_failure_kind(error));
    }
    return make_key(path, /*replace=*/false);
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

Result<QString> protect_value(const QString& clear) {
    if (clear.isEmpty()) return QString();
    auto key = load_key(true);
    if (!key.ok()) return key.status();
    const QByteArray msg = clear.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(msg.constData()),
                          size_t(msg.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key->constData()));
    sodium_memzero(key->data(), size_t(key->size()));
    return QString::fromLatin1(kPrefix + box.toBase64());
}

bool key_file_damaged() {
    auto key = load_key(false);
    if (key.ok()) {
        sodium_memzero(key->data(), size_t(key->size()));
        return false;
    }
    return key.kind() == FailureKind::Damaged;
}

std::optional<QString> unprotect(const QString& stored) {
    if (!is_protected_form(stored)) return stored;  // clear text of an older installation
    const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    // Without the key that protected it (gone, cut, or another user's) the value cannot
    // be read; that is not an empty value.
    auto loaded = load_key(false);
    if (!loaded.ok()) return std::nullopt;
    QByteArray key = std::move(*loaded);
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

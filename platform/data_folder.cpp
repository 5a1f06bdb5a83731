/*
 * Resolves every path into the program's data folder and fills that folder from seed files. root
 * takes the folder from an environment variable or a per-platform default. path walks a relative
 * path segment by segment and adopts the letter case of entries that already exist. ensure_seeded
 * creates the root and copies the missing seed files through path, so they land under existing
 * case variants of their names.
 */
#include "data_folder.h"

#include "platform/bidi_text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>

namespace tawlex::data_folder {
namespace {

// Finds an existing entry of dir whose name equals name but for letter case.
QString match_case(const QString& dir, const QString& name) {
    // The exact name is tried first, which spares a directory listing; on a case-insensitive file
    // system every case variant already matches here.
    if (QFileInfo::exists(dir + QLatin1Char('/') + name)) return name;
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    }
    // With no match the name is kept as given, so the segments after it and any new file take the
    // caller's letter case.
    return name;
}

}  // namespace

QString root() {
    const QByteArray env = qgetenv("TAWLEX_DATA_DIR");
    if (!env.isEmpty()) return QDir::cleanPath(QString::fromLocal8Bit(env));
#ifdef Q_OS_WIN
    return QStringLiteral("c:/cr");
#else
    return QDir::homePath() + QStringLiteral("/cr");
#endif
}

QString path(const QString& relative) {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString current = root();
    // Empty segments are skipped: "a//b\c" becomes root/a/b/c, and a leading separator does not
    // make the path absolute.
    for (const QString& part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        current += QLatin1Char('/') + match_case(current, part);
    }
    return current;
}

QString tevos_mdb() { return path(QStringLiteral("tevos.mdb")); }
QString tevos2_mdb() { return path(QStringLiteral("tevos2.mdb")); }
QString settings_file() { return path(QStringLiteral("tevos.dll")); }
QString logo_file() { return path(QStringLiteral("Sh.gif")); }
QString trace_file() { return path(QStringLiteral("mac.ini")); }

QString seed_dir() {
    const QByteArray env = qgetenv("TAWLEX_SEED_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    // An installed program keeps its seed beside it; a build uses the source tree's.
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tawlex/seed");
    // cleanPath removes the "/.." so the folder returned has no relative parts.
    if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
#ifdef TAWLEX_SEED_DIR
    return QStringLiteral(TAWLEX_SEED_DIR);
#else
    return {};
#endif
}

bool ensure_seeded(QString* error, QStringList* not_copied) {
    const QString target = root();
    if (!QDir().mkpath(target)) {
        if (error) *error = QStringLiteral("تعذر انشاء مجلد البيانات ") + isolate_path(target);
        return false;
    }
    const QString seed = seed_dir();
    // A missing seed folder is not a failure: only the data folder is made.
    if (seed.isEmpty() || !QFileInfo(seed).isDir()) return true;
    QDirIterator it(seed, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString rel = QDir(seed).relativeFilePath(source);
        const QString dest = path(rel);
        if (QFileInfo::exists(dest)) continue;  // a user's file is never replaced
        if (!QDir().mkpath(QFileInfo(dest).absolutePath()) || !QFile::copy(source, dest)) {
            // A failed copy is recorded and skipped; the remaining files are still copied, and the
            // function still returns true.
            if (not_copied) *not_copied << rel;
            continue;
        }
        // A copied file may keep the source's read-only permission; owner write is added so that
        // the program can change it later.
        QFile(dest).setPermissions(QFile(dest).permissions() | QFileDevice::WriteOwner);
    }
    return true;
}

}  // namespace tawlex::data_folder

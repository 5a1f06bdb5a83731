/*
 * Finds the browser engine module's file, loads it for good and resolves its one factory function
 * by name. A failure becomes an Arabic message that names the file and gives the loader's reason.
 * A test may fix the file through use_file, which then replaces the search.
 */
#include "browser_module.h"

#include "platform/bidi_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace tawlex::browser_module {
namespace {

#define TAWLEX_NAME_OF(symbol) #symbol
// Two levels are needed so that the factory macro expands to its symbol before # turns it into the
// name string.
#define TAWLEX_FACTORY_NAME(symbol) TAWLEX_NAME_OF(symbol)
constexpr char kFactory[] = TAWLEX_FACTORY_NAME(TAWLEX_BROWSER_ENGINE_FACTORY);

QString& chosen_file() {
    static QString file;
    return file;
}

Result<BrowserEngineFactory> failure(const QString& path, const QString& reason) {
    return Result<BrowserEngineFactory>::fail(
        QStringLiteral("لا يعمل المتصفح المدمج لصفحات نور: تعذر تحميل مكتبته\n%1\n%2\n"
                       "اعد تثبيت Tawlex ومكتبة Qt WebEngine.")
            .arg(isolate_path(path), isolate(reason)));
}

}  // namespace

QString file_name() { return QStringLiteral(TAWLEX_BROWSER_MODULE_NAME); }

QStringList candidates(const QString& program_folder) {
    // The file beside the program comes first; the build location follows only when it is a
    // different path.
    QStringList paths{QDir::cleanPath(QDir(program_folder).filePath(file_name()))};
#ifdef TAWLEX_BROWSER_MODULE_BUILT
    const QString built = QDir::cleanPath(QStringLiteral(TAWLEX_BROWSER_MODULE_BUILT));
    if (!paths.contains(built)) paths << built;
#endif
    return paths;
}

Result<BrowserEngineFactory> load(const QString& path) {
    QLibrary library(path);
    // Qt WebEngine's threads and helper processes outlive any unloading.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) return failure(path, library.errorString());
    const auto factory = reinterpret_cast<BrowserEngineFactory>(library.resolve(kFactory));
    if (!factory) return failure(path, library.errorString());
    // With unloading prevented, the library stays loaded after `library` is destroyed, so the
    // returned pointer stays callable.
    return factory;
}

Result<BrowserEngineFactory> load() {
    if (!chosen_file().isEmpty()) return load(chosen_file());
    const QStringList paths = candidates(QCoreApplication::applicationDirPath());
    for (const QString& path : paths) {
        // The first candidate that exists decides; if it fails to load, the later candidates are
        // not tried.
        if (QFileInfo::exists(path)) return load(path);
    }
    // Loading the first tells why it cannot be loaded.
    return load(paths.first());
}

void use_file(const QString& path) { chosen_file() = path; }

}  // namespace tawlex::browser_module

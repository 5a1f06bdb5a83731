#include "platform/qt_arabic.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tawlex {

bool load_qt_arabic(const QString& folder) {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    const QString where =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // Owned by the application, so it lives as long as the texts are asked for.
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_ar"), where) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace tawlex

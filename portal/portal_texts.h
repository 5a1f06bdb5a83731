#pragma once
// Texts the portal windows share: message titles, progress words, the home page's postback.
#include <QString>

namespace tawlex::portal_texts {

inline const QString kTitleWarning = QStringLiteral("رسالة تحذير");
inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kRunning = QStringLiteral("يجري الان");
inline const QString kHomePage =
    QStringLiteral("__doPostBack('MenuItemRedirect','EduWavek12Portal/HomePage.aspx');");

}  // namespace tawlex::portal_texts

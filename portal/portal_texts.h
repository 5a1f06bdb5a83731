#pragma once
// Texts the portal windows share: message titles, progress words, and the
// postbacks and fields of the portal pages that more than one run walks.
#include <QString>

namespace tawlex::portal_texts {

inline const QString kTitleWarning = QStringLiteral("رسالة تحذير");
inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kRunning = QStringLiteral("يجري الان");
inline const QString kHomePage =
    QStringLiteral("__doPostBack('MenuItemRedirect','EduWavek12Portal/HomePage.aspx');");
inline const QString kStudentAffairsMenu = QStringLiteral(
    "__doPostBack('MenuItemRedirect','EduWaveMenu/SchoolAdminStudentAffairsMenu.aspx');");
inline const QString kTeacherAffairsMenu = QStringLiteral(
    "__doPostBack('MenuItemRedirect','EduWaveMenu/SchoolAdminTeacherAffairsMenu.aspx');");
inline const QString kStudentsLink =
    QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$lbtnStudents','')");
inline const QString kTeachersLink =
    QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$lbtnTeachers','')");
inline const QString kSearch =
    QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$ibtnSearch','')");
// The user-name link of the search result's first row.
inline const QString kFirstResult =
    QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$gvUserInfo$ctl02$lbtnUserName','')");
// Opens the edit page of the user shown.
inline const QString kModify =
    QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$ibtnModify','')");
// The switch of a list page to the grid of all its users.
inline const QString kClickHere =
    QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$lbtnClickHere','')");
// The student number to search for.
inline const QString kStudentNumberField = QStringLiteral("ctl00$PlaceHolderMain$tbUserID");

}  // namespace tawlex::portal_texts

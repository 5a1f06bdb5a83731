#pragma once
// Texts the portal windows share: message titles, progress words, and the
// postbacks and fields of the portal pages that more than one run walks.
#include <QString>

#include "platform/bidi_text.h"
#include "platform/result.h"

namespace tawlex::portal_texts {

inline const QString kTitleWarning = QStringLiteral("رسالة تحذير");
inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kRunning = QStringLiteral("يجري الان");
inline const QString kTitleCaution = QStringLiteral("تحذير");
// The people a pull's messages speak of.
inline const QString kStudents = QStringLiteral("الطلاب");
inline const QString kTeachers = QStringLiteral("المعلمين");

// A step on the portal's pages that failed, in the user's words (see
// PortalSession::page_fault): the portal's page was not as expected, or no page
// of the portal came at all.
inline const QString kPageNotAsExpected = QStringLiteral(
    "لم تكن صفحة نور كما يتوقعها البرنامج: قد تكون صفحة اخرى، او انتهى الدخول "
    "الى نور، او تغيرت صفحاته.");
inline const QString kPortalUnreachable = QStringLiteral(
    "تعذر الوصول الى نور: لم تصل صفحته، فقد يكون الاتصال مقطوعا او موقع نور متوقفا. "
    "تأكد من الاتصال ثم أعد المحاولة.");
using tawlex::detail_line;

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

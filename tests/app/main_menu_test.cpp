#include "app/main_menu.h"
#include "portal/portal_panel.h"
#include "shell/form1.h"
#include "shell/picture_widgets.h"
#include "utilities/labelor/labelor_form.h"
#include "utilities/purgel/purgel_form.h"
#include "utilities/report_designer/designer_window.h"
#include "tests/support/arabic_alignment.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace tawlex;
using tawlex::test::click;

namespace {

int windows_named(const QString& name) {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && !w->isHidden()) ++n;
    }
    return n;
}

}  // namespace

// Each opener shows its own window, and a second click shows the same one.
TEST(MainMenu, EveryOpenerShowsItsOneWindow) {
    test::TempDataFolder folder;
    test::ScriptedDialogs dialogs;  // any message box here would be a fault
    test::add_student("مدرسة النموذجية", "طالب", "1100000001", "الأول الابتدائي", "1", 1001);
    Form1 form;
    PortalPanel portal(form.parts());
    connect_main_menu(form, portal);
    form.show();

    struct Case { const char* control; const char* window; };
    const Case cases[] = {
        {"Command15", "kdmat"},   {"Command16", "Form6"}, {"Command4", "export"},
        {"Command22", "export2"}, {"Image12", "Form2"},   {"Image11", "Form111"},
        {"Image8", "sh"},         {"Image7", "MOSMM2"},   {"Image10", "MOSMM1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto* control = form.findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        click(control);
        click(control);
        EXPECT_EQ(windows_named(QString::fromLatin1(c.window)), 1);
    }
}

// Every window of the suite starts its Arabic lines at the right edge, as an
// Arabic reader expects; Qt::AlignRight in a right-to-left window is the left.
TEST(MainMenu, EveryWindowStartsArabicLinesOnTheRight) {
    test::TempDataFolder folder;
    test::ScriptedDialogs dialogs;
    test::add_student("مدرسة النموذجية", "طالب", "1100000001", "الأول الابتدائي", "1", 1001);
    Form1 form;
    PortalPanel portal(form.parts());
    connect_main_menu(form, portal);
    form.show();
    for (const char* name : {"Command15", "Command16", "Command4", "Command22", "Image12",
                             "Image11", "Image8", "Image7", "Image10", "Image9"}) {
        click(form.findChild<QWidget*>(QString::fromLatin1(name)));
    }
    purgel::PurgelForm purgel;
    labelor::LabelorForm labelor;
    designer::DesignerWindow designer;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isHidden() && w != &purgel && w != &labelor && w != &designer) continue;
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(test::arabic_text_aligned_left(w), QStringList());
    }
    // The settings panel, hidden until the passcode is given, among them.
    EXPECT_NE(form.findChild<QWidget*>(QStringLiteral("Label6")), nullptr);
}

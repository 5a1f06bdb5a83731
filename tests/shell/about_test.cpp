/*
 * Checks that clicking the main form's top-bar icon opens only one About window, and that a second
 * click brings that same window forward. It then checks that show_about returns a window with its
 * title and with a default exit button, and that Escape or a click on that button destroys the
 * window. Deletion is deferred, so posted DeferredDelete events are flushed before the QPointer is
 * tested for null.
 */
#include "shell/about.h"
#include "shell/form1.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tawlex;

namespace {
// Counts the top-level widgets that are About windows. The test uses it to tell one window from a
// duplicate, and to see zero after a close.
int about_windows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<About*>(w)) ++n;
    }
    return n;
}
}  // namespace

TEST(About, OneWindowFromTheTopBarIconClosedByItsButton) {
    test::TempDataFolder folder;
    Form1 form;
    form.show();
    auto* icon = form.findChild<QWidget*>("Image9");
    ASSERT_NE(icon, nullptr);

    QTest::mouseClick(icon, Qt::LeftButton);
    QTest::mouseClick(icon, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(about_windows(), 1);  // the second click brings the same window forward

    QPointer<About> about = show_about(&form);
    EXPECT_EQ(about->windowTitle(), "حول البرنامج ");
    auto* ok = about->findChild<QPushButton*>("cmdOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "خروج");
    EXPECT_TRUE(ok->isDefault());

    // Escape presses it as Enter does; either way the window is gone.
    QTest::keyClick(about.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
    EXPECT_EQ(about_windows(), 0);

    QPointer<About> again = show_about(&form);
    ok = again->findChild<QPushButton*>("cmdOK");
    QTest::mouseClick(ok, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(again.isNull());
}

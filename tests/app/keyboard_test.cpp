// The main window by keyboard alone: where Tab goes, what a picture does on Space and
// Enter, and that nothing a panel covers can be reached while it shows.
#include "app/main_menu.h"
#include "platform/settings.h"
#include "portal/portal_panel.h"
#include "shell/form1.h"
#include "shell/picture_widgets.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tawlex;

namespace {

const QString kSchool = QStringLiteral("مدرسة النموذجية");

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [key, value] : std::initializer_list<std::pair<const char*, QString>>{
                 {"name", "portal.user"},
                 {"password", "secret"},
                 {"MHARAH", "A"},
                 {"master1md", kSchool},
                 {"master1mo", "principal"},
                 {"master1mr", "counsellor"}}) {
            ASSERT_TRUE(settings::write(QString::fromLatin1(key), value));
        }
        test::add_header_school(kSchool);
        test::add_student(kSchool, "طالب", "1100000001", "الأول الابتدائي", "1", 1001);
        form = std::make_unique<Form1>();
        portal = std::make_unique<PortalPanel>(form->parts());
        connect_main_menu(*form, *portal);
        ASSERT_TRUE(form->Form_Load());
        form->show();
    }

    template <class T = QWidget>
    T* find(const char* name) const {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // The controls Tab visits from the first one, once round, as the window's chain
    // gives them: those shown and enabled.
    QStringList tab_round() const {
        QStringList names;
        QWidget* w = form.get();
        do {
            w = w->nextInFocusChain();
            if (w != form.get() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
                w->isVisibleTo(form.get()) && w->isEnabled())
                names << w->objectName();
        } while (w != form.get());
        return names;
    }

    // Tab (or Shift+Tab) pressed on the control with the focus; the control it went to.
    QWidget* press_tab(bool forward) {
        QWidget* from = form->focusWidget();
        EXPECT_NE(from, nullptr);
        QTest::keyClick(from, forward ? Qt::Key_Tab : Qt::Key_Backtab);
        return form->focusWidget();
    }

    test::TempDataFolder folder;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<Form1> form;
    std::unique_ptr<PortalPanel> portal;
};

// Rows from the top, right to left within a row, a region's controls together: the
// stage icons and the menu column first, then the top bar and the print area.
TEST_F(KeyboardTest, TabGoesRightToLeftThenTopToBottom) {
    EXPECT_EQ(tab_round(),
              QStringList({"Image14",  "Image13",  "Image17",  "Image15",  "Command22", "Command23",
                           "Command4", "Command5", "Command16", "Command6", "Command15", "Command7",
                           "Command1", "Command2", "Image9",    "Image5",   "Image11",   "Image12",
                           "Image8",   "Image10",  "Image7",    "SSTab1",   "Combo2",    "Combo3",
                           "List2",    "Image4",   "Command9",  "Command8", "Text3",     "ps", "pp",
                           "Check6"}));
    // The forms show the file names in place of the display names.
    find<QPushButton>("Command7")->click();
    const QStringList forms = tab_round();
    EXPECT_TRUE(forms.contains("List1"));
    EXPECT_FALSE(forms.contains("List2"));
    EXPECT_LT(forms.indexOf("Command9"), forms.indexOf("Command3"));
}

TEST_F(KeyboardTest, TheSettingsPanelHoldsTheFocusWhileItCoversTheMenu) {
    QPushButton* portal_button = find<QPushButton>("Command1");
    portal_button->setEnabled(false);  // as while a portal run works
    QWidget* icon = find("Image5");
    icon->setFocus(Qt::TabFocusReason);
    dialogs.expect_input(QString(""));
    QTest::keyClick(icon, Qt::Key_Space);
    QWidget* panel = find("Frame1");
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(form->focusWidget(), find("Text1"));

    // Nothing under the panel can take the focus or be pressed.
    QWidget* column = find("MenuColumn");
    for (QWidget* w : column->findChildren<QWidget*>()) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }

    const QStringList round = {"Text1",   "Text2",   "Text4",   "Text5",   "Text6",  "Text7",
                               "Text8",   "Text9",   "Option4", "Option7", "Text12", "Text27",
                               "Option5", "Option6", "Text25",  "Text26",  "Text10", "Command10"};
    QStringList forward, backward;
    for (int i = 0; i < 20; ++i) forward << press_tab(true)->objectName();
    for (int i = 0; i < 20; ++i) backward << press_tab(false)->objectName();
    QStringList expected_forward, expected_backward;
    for (int i = 1; i <= 20; ++i) expected_forward << round[i % round.size()];
    for (int i = 19; i >= 0; --i) expected_backward << round[i % round.size()];
    EXPECT_EQ(forward, expected_forward);
    EXPECT_EQ(backward, expected_backward);

    // A complete save closes it: the column comes back as it was, and so does the focus.
    find<QLineEdit>("Text5")->setText("1447");
    while (form->focusWidget() != find("Command10")) press_tab(true);
    QTest::keyClick(find("Command10"), Qt::Key_Space);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(form->focusWidget(), icon);
    EXPECT_TRUE(column->isEnabled());
    EXPECT_TRUE(find("Command2")->isEnabled());
    EXPECT_FALSE(portal_button->isEnabled());
}

TEST_F(KeyboardTest, ThePortalPanelCoversTheMenuColumnToo) {
    QWidget* portal_panel = find("Frame7");
    QWidget* column = find("MenuColumn");
    portal_panel->show();
    EXPECT_FALSE(column->isEnabled());
    EXPECT_FALSE(tab_round().contains("Command2"));
    portal_panel->hide();
    EXPECT_TRUE(column->isEnabled());
    EXPECT_TRUE(tab_round().contains("Command2"));
}

TEST_F(KeyboardTest, APictureActsOnSpaceAndEnterAndShowsWhereTheFocusIs) {
    auto* sheet = find<ImageControl>("Image11");
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        int clicks = 0;
        const auto c = QObject::connect(sheet, &ImageControl::clicked, [&] { ++clicks; });
        QTest::keyClick(sheet, key);
        QObject::disconnect(c);
        EXPECT_EQ(clicks, 1) << key;
    }
    bool opened = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        opened = opened || (w->objectName() == "Form111" && w->isVisible());
    EXPECT_TRUE(opened);

    // A stage icon in its disabled frame takes neither the focus nor the key.
    find("Frame13")->setEnabled(false);
    QTest::keyClick(find("Image13"), Qt::Key_Space);
    EXPECT_EQ(settings::read("MHARAH"), "A");
    EXPECT_FALSE(tab_round().contains("Image13"));

    // The focus frame: the edge of the control in the highlight colour, all round.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (const char* name : {"Image5", "Command22"}) {
        SCOPED_TRACE(name);
        QWidget* w = find(name);
        const QColor highlight = w->palette().color(QPalette::Highlight);
        const auto edge_share = [&] {
            const QImage shot = w->grab().toImage();
            int on = 0, all = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    const bool edge = x < 3 || y < 3 || x >= shot.width() - 3 ||
                                      y >= shot.height() - 3;
                    if (!edge) continue;
                    ++all;
                    on += shot.pixelColor(x, y).rgb() == highlight.rgb();
                }
            }
            return double(on) / all;
        };
        form->setFocus();
        EXPECT_LT(edge_share(), 0.1);
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(w->hasFocus());
        EXPECT_GT(edge_share(), 0.9);
    }
}

}  // namespace

// The demo school against the sample portal serving the demo's own data, as
// ./run-demo.sh starts them: the detail pull of a seeded student finds the student
// at once, without pulling the names first.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "demo/demo_school.h"
#include "platform/data_folder.h"
#include "platform/settings.h"
#include "portal/details/detail_import.h"
#include "tests/portal/portal_panel_fixture.h"

namespace tawlex {
namespace {

class DemoPortalTest : public test::PortalPanelFixture {
protected:
    DemoPortalTest() : PortalPanelFixture(demo::school_name(), QString()) {}
};

TEST_F(DemoPortalTest, ASeededStudentsDetailsArePulledAtOnce) {
    const Status seeded = demo::seed_school();
    ASSERT_TRUE(seeded.ok()) << seeded.error().toStdString();
    const auto fixture = demo::portal_fixture();
    ASSERT_TRUE(fixture.ok());
    start_portal(*fixture);
    if (HasFatalFailure()) return;
    panel->Command1_Click();
    window->form1.findChild<QLineEdit*>("Text11")->setText(fixture->value("captcha").toString());
    panel->Command14_Click();
    ASSERT_EQ(panel->browser()->location_url(), portal->program_url());

    // The seeded row stands where the pull writes its own: clear it to see it come back.
    const QString number = QStringLiteral("2000284948");
    exec(data_folder::tevos_mdb(), "UPDATE phone SET ginseah = NULL, gwal = NULL WHERE number = ?",
         {number});
    dialogs.expect_message(Answer::Yes, QStringLiteral("نواف عبدالله محمد العتيبي"));
    dialogs.expect_message(Answer::Ok, QStringLiteral("لقد نجحت في نقل معلومات الطالب "));
    panel->details().List6_Click(QStringLiteral("نواف عبدالله محمد العتيبي"));
    const auto phone = rows(data_folder::tevos_mdb(),
                            "SELECT ginseah, gwal, fy FROM phone WHERE number = ?", {number});
    ASSERT_EQ(phone.size(), 1);
    EXPECT_EQ(phone[0][0].toString(), QStringLiteral("اليمن"));
    EXPECT_EQ(phone[0][1].toString(), "0510023757");
    EXPECT_EQ(phone[0][2].toString(), "1448");
}

}  // namespace
}  // namespace tawlex

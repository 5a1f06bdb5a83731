// The portal panel end to end under offscreen WebEngine against the sample
// portal: opening, captcha view, login, profile probe and pick, the name pulls
// with their retry question, remove-all, the choosers, and a wait that reaches
// its bound.
#include "portal/portal_panel.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>

#include "platform/bidi_text.h"
#include "platform/browser/browser_module.h"
#include "platform/browser/web_browser.h"
#include "platform/codepage.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/mixer/fake_mixer.h"
#include "platform/mixer/mixer.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "portal/portal_waits.h"
#include "tests/portal/portal_panel_fixture.h"
#include "tests/portal/sample_portal_process.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

namespace tawlex {
namespace {

using test::SamplePortalProcess;

// The profile titles the sample portal serves. The login tests compare the window title with
// kDirector0 or kDirector2, and the probe test expects a shortened form of each director title
// after its number in List4.
const QString kDirector0 = QStringLiteral("مدير المدرسة ابتدائية الفيصلية .");
const QString kDeputy1 = QStringLiteral("وكيل المدرسة ابتدائية الفيصلية .");
const QString kDirector2 = QStringLiteral("مدير المدرسة متوسطة الفيصلية .");
const QString kDirector3 = QStringLiteral("مدير المدرسة ليلية الفيصلية .");
// This is the school as the settings box holds it, with a blank at each end. Students and teachers
// are stored and looked up by kSchool.trimmed(); one student is stored with the blanks to show it
// still counts as the same school.
const QString kSchool = QStringLiteral(" ابتدائية الفيصلية ");
// Holds dollar signs, double quotes, a backslash, a space and Arabic letters. It is both the
// sample portal's account password and the fixture's, so every login test depends on it reaching
// the page as typed.
const QString kPassword = QStringLiteral("Pa$$w0rd \"1\" \\ تجربة");
// The captcha the sample portal accepts, set in base_fixture. "0000" serves as the wrong one.
const QString kCaptcha = QStringLiteral("4827");

// Whether Qt WebEngine's library is in this process.
bool engine_mapped() {
    // Reads this process's own Linux memory map. If the file cannot be opened the result is false;
    // otherwise it is a plain substring search for the WebEngine core library name.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}
// Taken before any test runs: linked into the panel, the engine would be there
// from the start.
const bool kEngineMappedAtStart = engine_mapped();

using test::grid_student;

// Builds one teacher record in the form the sample portal takes. Only the number, name and mobile
// vary; the teacher pull test checks that the fixed status and specialty reach the tech table.
QJsonObject teacher(const QString& sn, const QString& name, const QString& mobile) {
    return QJsonObject{{"user_name", sn},
                       {"name", name},
                       {"mobile", mobile},
                       {"employment_status", QStringLiteral("على رأس العمل")},
                       {"current_work", QStringLiteral("معلم")},
                       {"teaching_field", QStringLiteral("الرياضيات")},
                       {"specialty", QStringLiteral("رياضيات")}};
}

// The sample portal data most tests share: the account, the captcha, three profiles with "1" (the
// deputy's, not a director's) as the default, five students and three teachers. Some entries are
// inactive or not continuing, so the pulls must leave them out.
QJsonObject base_fixture() {
    // The arguments are number, Arabic name, English name, grade and section, and optionally the
    // study system. The second student has an empty English name, which the student pull test uses
    // to check that the later columns do not shift.
    QJsonArray students{
        grid_student("1100000001", QStringLiteral("محمد عبدالله سعد"), "Mohammed Abdullah Saad",
                     QStringLiteral("الأول الابتدائي"), "1"),
        grid_student("2200000002", QStringLiteral("أحمد خالد علي"), "",
                     QStringLiteral("الثاني الابتدائي"), "2", QStringLiteral("انتساب")),
        grid_student("1100000003", QStringLiteral("عمر يوسف إبراهيم"), "Omar Yousef Ibrahim",
                     QStringLiteral("الأول الابتدائي"), "1"),
    };
    // This student is marked inactive. The student pull test expects its number nowhere in the
    // table afterwards.
    QJsonObject gone = grid_student("1100000004", QStringLiteral("فهد ناصر"), "Fahad",
                                    QStringLiteral("الأول الابتدائي"), "1");
    gone.insert("active", false);
    students.append(gone);
    // Still an active profile, but no longer studying: only the second drop-down of the
    // student list leaves this one out.
    QJsonObject left = grid_student("1100000005", QStringLiteral("سالم منقطع"), "Salem",
                                    QStringLiteral("الأول الابتدائي"), "1");
    left.insert("continuing", false);
    students.append(left);
    // This third teacher is inactive. The teacher pull expects only t1 and t2 in tech.
    QJsonObject inactive_teacher = teacher("t3", QStringLiteral("ماجد سالم"), "0533");
    inactive_teacher.insert("active", false);
    // Profiles are keyed by digit strings. With "1" as the default, a stored number of "0" or "2"
    // makes the login switch away from the deputy profile.
    return QJsonObject{
        {"account", QJsonObject{{"name", test::kPortalUser}, {"password", kPassword}}},
        {"captcha", kCaptcha},
        {"default_profile", "1"},
        {"profiles", QJsonObject{{"0", kDirector0}, {"1", kDeputy1}, {"2", kDirector2}}},
        {"students", students},
        {"teachers",
         QJsonArray{teacher("t1", QStringLiteral("سعد محمد"), "0501"),
                    teacher("t2", QStringLiteral("خالد عبدالعزيز"), "0559"), inactive_teacher}},
    };
}

// Hands the school text, blanks included, and the account password to the shared fixture. The
// fixture supplies the panel, the window, the scripted dialogs, the mixer state, find and muted.
class PortalPanelTest : public test::PortalPanelFixture {
protected:
    PortalPanelTest() : PortalPanelFixture(kSchool, kPassword) {}

    // The browser counts as moved out of view when its left edge is at 9600 twips. An open captcha
    // view shows it at 3700.
    bool parked() const { return twips::geometry(panel->browser()).x() == 9600; }
    // Frame16 being visible is how every test here tells that the captcha view is up.
    bool captcha_view() { return find<QWidget>("Frame16")->isVisible(); }

    // Calls the handler directly rather than clicking. The opening must end on the captcha view
    // with the browser at the sample portal's login address.
    void open_to_captcha_view() {
        panel->Command1_Click();
        ASSERT_TRUE(captcha_view());
        ASSERT_EQ(panel->browser()->location_url(), portal->login_url());
    }

    // An opening that could not make the browser leaves everything as it was.
    void expect_not_opened() {
        // A null browser shows that the failed opening never created one.
        EXPECT_EQ(panel->browser(), nullptr);
        EXPECT_FALSE(find<QWidget>("Frame7")->isVisible());
        EXPECT_FALSE(muted());
        EXPECT_TRUE(window->command1->isEnabled());
    }

    // Logs in through the handler with the right captcha. What follows (a switch to a stored
    // profile or the probe) depends on the settings the test wrote beforehand.
    void log_in() {
        open_to_captcha_view();
        find<QLineEdit>("Text11")->setText(kCaptcha);
        panel->Command14_Click();
    }
};

// ---------------------------------------------------------------- waits

TEST(PortalWaits, TheLoadedFlagIsStickyAndEveryWaitHasABound) {
    // A browser on its own, with no panel, so the waits can be tested alone. If creation fails,
    // its error text is printed.
    auto made = WebBrowser::create();
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    WebBrowser& browser = **made;
    // A 300 ms bound keeps the failing wait at the end of the test short.
    browser.set_wait_bound(std::chrono::milliseconds(300));
    // The waits watch this browser's download_complete signal, which the test emits by hand below.
    PortalWaits waits(&browser);
    // A notification that no wait consumed makes the next taker1 return at once.
    emit browser.download_complete(true);
    // loaded() only reads the flag. The check after taker1 shows that it is taker1 that clears it.
    EXPECT_TRUE(waits.loaded());
    // "At once": the two takers return before the window events run even once, so an
    // event queued now has not been handled when they are done.
    bool events_ran = false;
    // A zero-delay single-shot runs only when the event loop next turns. events_ran therefore
    // stays false as long as neither taker has processed events.
    QTimer::singleShot(0, [&] { events_ran = true; });
    EXPECT_TRUE(waits.taker1().ok());
    EXPECT_FALSE(waits.loaded());
    EXPECT_TRUE(waits.taker2().ok());  // not busy: at once
    EXPECT_FALSE(events_ran);
    // Without a notification the wait lets the events run and gives up at its bound.
    const Status s = waits.taker1();
    EXPECT_FALSE(s.ok());
    // The text is whatever wait_bound_message builds for 1; the panel tests expect the same
    // builder's text for 2.
    EXPECT_EQ(s.error(), wait_bound_message(1));
    // The queued timer ran during the failing wait, so a wait with nothing pending does let events
    // through.
    EXPECT_TRUE(events_ran);
}

TEST(PortalWaits, DelayEndsWhenTheClockReachesTheTarget) {
    auto made = WebBrowser::create();
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    WebBrowser& browser = **made;
    PortalWaits waits(&browser);
    // A fake clock in which each read returns start plus 250 ms times the number of earlier reads.
    // Time advances only when Delay reads it.
    const QDateTime start = QDateTime::currentDateTime();
    int reads = 0;
    waits.set_clock([&] { return start.addMSecs(250 * reads++); });
    EXPECT_TRUE(waits.Delay(1).ok());
    // Trace for Delay(1): the first read (0 ms) fixes the target at 1000 ms. The reads at 250, 500
    // and 750 fall short, and the read at 1000 reaches the target, making five reads.
    EXPECT_EQ(reads, 5);  // the target, then 250, 500, 750, 1000 ms
    reads = 0;
    EXPECT_TRUE(waits.Delay(0).ok());
    // Trace for Delay(0): the first read sets the target at start. The second read, at 250 ms, is
    // already past it, so even a zero delay reads the clock twice.
    EXPECT_EQ(reads, 2);
}

// ---------------------------------------------------------------- opening

TEST_F(PortalPanelTest, AnUnreachableLoginPageIsReportedAndClosesThePanel) {
    // Takes a free port and closes it again, so a connection to that port is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    // useweb1 holds the login address the panel opens.
    settings::write("useweb1", QStringLiteral("http://127.0.0.1:%1/Portal/Login.aspx").arg(port));
    // Scripts an Ok answer for the message holding this text; the test then checks the message's
    // title, icon and line count.
    dialogs.expect_message(Answer::Ok, QStringLiteral("4- انسخ رابط الصفحة واللصقة"));
    window->command1->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const MessageRequest& m = dialogs.messages()[0];
    EXPECT_EQ(m.title, QStringLiteral("لا يمكن الوصول للصفحة"));
    EXPECT_EQ(m.icon, Icon::Critical);
    // The message lines are joined by CRLF; four lines are expected.
    EXPECT_EQ(m.text.split("\r\n").size(), 4);
    EXPECT_FALSE(find<QWidget>("Frame7")->isVisible());
    EXPECT_FALSE(captcha_view());
    // A failed opening is fully undone: the browser is parked, Frame7 is hidden, the line is not
    // muted and the open button is enabled again.
    EXPECT_TRUE(parked());
    EXPECT_FALSE(muted());
    EXPECT_TRUE(window->command1->isEnabled());
}

TEST_F(PortalPanelTest, AWaitThatReachesItsBoundStopsTheOpeningCleanly) {
    // A server that takes the request and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    std::vector<QTcpSocket*> held;
    // Accepted sockets are kept in held so each connection stays open without an answer. The
    // server parents them, so they go when silent does.
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (silent.hasPendingConnections()) held.push_back(silent.nextPendingConnection());
    });
    settings::write(
        "useweb1",
        QStringLiteral("http://127.0.0.1:%1/Portal/Login.aspx").arg(silent.serverPort()));
    // Cut to 1.5 s so the test ends soon; another test shows that the default is 20 s.
    panel->set_wait_bound(std::chrono::milliseconds(1500));
    dialogs.expect_message(Answer::Ok, wait_bound_message(2));
    panel->Command1_Click();
    EXPECT_FALSE(find<QWidget>("Frame7")->isVisible());
    EXPECT_FALSE(captcha_view());
    EXPECT_TRUE(parked());
    EXPECT_FALSE(muted());
    // The busy state is released after the failed wait, so later operations can start.
    EXPECT_FALSE(panel->operation_running());
    EXPECT_TRUE(window->command1->isEnabled());
    // The reload button is back to its captcha wording after the failed opening.
    EXPECT_EQ(find<QPushButton>("Command28")->text(),
              QStringLiteral("اضغط هنا اذا لم يظهر رمز التحقق في الاعلي"));
}

TEST_F(PortalPanelTest, OpeningShowsTheCaptchaViewWithTheButtonsDisabled) {
    start_portal(base_fixture());
    open_to_captcha_view();
    EXPECT_TRUE(find<QWidget>("Frame7")->isVisible());
    // An open captcha view puts the browser at x 3700 with width 5800 twips, beside the panel's
    // frames.
    EXPECT_EQ(twips::geometry(panel->browser()), QRect(3700, 0, 5800, 9015));
    for (const char* name : {"Frame15", "Frame17", "Frame18", "Frame16"})
        EXPECT_TRUE(find<QWidget>(name)->isVisible()) << name;
    // None of these work without a login, so all of them stay disabled on the captcha view.
    for (const char* name : {"Command11", "Command12", "Command13", "Command18", "Command19",
                             "Command20", "Command24", "Command25", "Command26"})
        EXPECT_FALSE(find<QPushButton>(name)->isEnabled()) << name;
    EXPECT_FALSE(find<QPushButton>("Command17")->isVisible());
    // The page was loaded muted; the line is on again once the opening is over.
    EXPECT_TRUE(mixer_state->writes.contains(
        std::pair<quint32, qint64>{mixer::slot_record(mixer::wave_out_mute_slot).control_id, 1}));
    EXPECT_FALSE(muted());
    EXPECT_FALSE(panel->browser()->audio_muted());

    // A click into the page through the hole gives the focus back to the captcha
    // box.
    QLineEdit* text11 = find<QLineEdit>("Text11");
    text11->setText("12");
    // Called directly, as the page's focus event would call it. It empties the partly typed
    // captcha.
    panel->WebBrowser1_GotFocus();
    EXPECT_TRUE(text11->text().isEmpty());

    // A new captcha: the page loads again and the view stays.
    panel->Command28_Click();
    EXPECT_TRUE(captcha_view());
    EXPECT_EQ(panel->browser()->location_url(), portal->login_url());
}

TEST_F(PortalPanelTest, TheBrowserIsMadeByTheFirstOpening) {
    // Nothing of the browser engine exists before the user opens the portal.
    EXPECT_FALSE(kEngineMappedAtStart);
    EXPECT_EQ(panel->browser(), nullptr);
    // No WebBrowser exists under form1 until the first opening.
    EXPECT_TRUE(window->form1.findChildren<WebBrowser*>().isEmpty());
    start_portal(base_fixture());
    open_to_captcha_view();
    ASSERT_NE(panel->browser(), nullptr);
    EXPECT_TRUE(engine_mapped());
    // The browser the panel makes starts with a 20 second wait bound.
    EXPECT_EQ(panel->browser()->wait_bound(), std::chrono::milliseconds(std::chrono::seconds(20)));
    // Image3 closes the panel, which parks the browser rather than destroying it.
    panel->Image3_Click();
    EXPECT_TRUE(parked());
    // The next opening uses the same browser.
    WebBrowser* first = panel->browser();
    open_to_captcha_view();
    EXPECT_EQ(panel->browser(), first);
    // Still exactly one WebBrowser under form1, so the second opening made none.
    EXPECT_EQ(window->form1.findChildren<WebBrowser*>().size(), 1);
}

TEST_F(PortalPanelTest, ABrowserModuleThatCannotBeLoadedIsAMessageWhenThePortalOpens) {
    start_portal(base_fixture());
    // Three module paths that must each fail to load: a file that does not exist, a text file, and
    // a real library that is not the browser module.
    QTemporaryDir dir;
    const QString text_file = dir.filePath(QStringLiteral("not_a_library.so"));
    QFile text(text_file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    text.close();
    // A library, but not the module: Qt's own, already in the process.
    Dl_info qt_core{};
    // dladdr on qVersion's address gives the path of the Qt Core library already loaded in the
    // process.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&qVersion), &qt_core), 0);
    size_t shown = 0;
    for (const QString& module : {dir.filePath(QStringLiteral("missing.so")), text_file,
                                  QString::fromLocal8Bit(qt_core.dli_fname)}) {
        SCOPED_TRACE(module.toStdString());
        // Points the loader at this path for one click. The empty string afterwards restores the
        // default, so the final opening uses the program's own module.
        browser_module::use_file(module);
        dialogs.expect_message(Answer::Ok, QStringLiteral("تعذر تحميل مكتبته"));
        window->command1->click();
        browser_module::use_file(QString());
        ASSERT_EQ(dialogs.messages().size(), ++shown);
        // The message must name the path that failed; shown grows by one each round.
        EXPECT_TRUE(dialogs.messages().back().text.contains(module));
        EXPECT_EQ(dialogs.messages().back().icon, Icon::Critical);
        expect_not_opened();
    }
    // With the program's module the portal opens.
    open_to_captcha_view();
}

TEST_F(PortalPanelTest, AsRootWithoutTheSandboxSwitchTheOpeningOnlyTellsWhy) {
    // The check below only means anything when the effective user id is 0.
    if (::geteuid() != 0) GTEST_SKIP() << "only as root";
    start_portal(base_fixture());
    // Saved and put back around the click, so the final opening runs with the environment as it
    // was.
    const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // The message must contain the exact assignment the user has to set.
    dialogs.expect_message(Answer::Ok, QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1"));
    window->command1->click();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("كمستخدم عادي")));
    expect_not_opened();
    // With the switch the portal opens.
    open_to_captcha_view();
}

TEST_F(PortalPanelTest, WholePageToggleAndClosing) {
    start_portal(base_fixture());
    open_to_captcha_view();
    // Each double click on Image6 toggles raw_view. At 1 the whole page shows and the captcha view
    // is hidden; at 0 the captcha view returns. The browser stays in view either way.
    QWidget* image6 = find<QWidget>("Image6");
    QTest::mouseDClick(image6, Qt::LeftButton);
    EXPECT_EQ(panel->raw_view(), 1);
    EXPECT_FALSE(captcha_view());
    EXPECT_FALSE(parked());
    QTest::mouseDClick(image6, Qt::LeftButton);
    EXPECT_EQ(panel->raw_view(), 0);
    EXPECT_TRUE(captcha_view());
    EXPECT_FALSE(parked());

    panel->Image3_Click();
    EXPECT_TRUE(parked());
    EXPECT_FALSE(captcha_view());
    EXPECT_FALSE(find<QWidget>("Frame7")->isVisible());
    // After the panel closes, raw_view reads 1.
    EXPECT_EQ(panel->raw_view(), 1);
}

// ---------------------------------------------------------------- login

TEST_F(PortalPanelTest, AWrongCaptchaBeepsAndTheNextTryLogsIn) {
    start_portal(base_fixture());
    // master1 is the stored profile number. "0" makes a good login switch to profile 0, which is
    // why the title is compared with kDirector0.
    settings::write("master1", "0");
    open_to_captcha_view();
    QLineEdit* text11 = find<QLineEdit>("Text11");
    text11->setText("0000");
    find<QPushButton>("Command14")->click();
    // The scripted dialogs count beeps. A refused captcha gives exactly one and empties the box
    // for the next try.
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_TRUE(text11->text().isEmpty());
    EXPECT_TRUE(captcha_view());
    EXPECT_FALSE(muted());
    // Command11 stays disabled after a refused captcha because no login took place.
    EXPECT_FALSE(find<QPushButton>("Command11")->isEnabled());

    // Enter in the box logs in like the button.
    text11->setText(kCaptcha);
    // Return in Text11 runs the same login as Command14.
    QTest::keyClick(text11, Qt::Key_Return);
    EXPECT_FALSE(captcha_view());
    EXPECT_TRUE(find<QPushButton>("Command11")->isEnabled());
    EXPECT_EQ(window->form1.windowTitle(), kDirector0);
}

TEST_F(PortalPanelTest, TheCaptchaTypedIsSentWhenTheButtonIsClicked) {
    start_portal(base_fixture());
    settings::write("master1", "0");
    // The window must be active for Text11 to hold keyboard focus, which the next assert needs.
    window->form1.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window->form1));
    open_to_captcha_view();
    QLineEdit* text11 = find<QLineEdit>("Text11");
    ASSERT_TRUE(text11->hasFocus());
    QTest::keyClicks(text11, kCaptcha);
    // The button takes the focus and is disabled while the login runs: neither
    // that nor the page loads may empty the box before it is read.
    QPushButton* command14 = find<QPushButton>("Command14");
    // A real mouse press at the button's centre in window coordinates, so the focus moves and the
    // normal click path runs, unlike calling the handler.
    QTest::mouseClick(window->form1.windowHandle(), Qt::LeftButton, {},
                      command14->mapTo(&window->form1, command14->rect().center()));
    // A bound against a hang only: a login on a busy machine takes its time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->operation_running(); }, 120000));
    EXPECT_EQ(dialogs.beeps(), 0);
    EXPECT_FALSE(captcha_view());
    EXPECT_EQ(window->form1.windowTitle(), kDirector0);
}

TEST_F(PortalPanelTest, AGoodLoginSwitchesToTheStoredProfile) {
    start_portal(base_fixture());
    // With "2" stored, the login ends on profile 2 without showing the probe list in Frame6.
    settings::write("master1", "2");
    log_in();
    EXPECT_EQ(window->form1.windowTitle(), kDirector2);
    EXPECT_FALSE(find<QWidget>("Frame6")->isVisible());
    EXPECT_FALSE(captcha_view());
    EXPECT_TRUE(parked());
    EXPECT_EQ(panel->browser()->location_url(), portal->program_url());
    for (const char* name : {"Command11", "Command12", "Command13", "Command18", "Command19",
                             "Command20", "Command24", "Command25", "Command26"})
        EXPECT_TRUE(find<QPushButton>(name)->isEnabled()) << name;
    // After login, the three chooser frames sit at the same place, 120 by 3360 twips.
    for (const char* name : {"Frame6", "Frame12", "Frame14"})
        EXPECT_EQ(twips::geometry(find<QWidget>(name)).topLeft(), QPoint(120, 3360)) << name;
    EXPECT_FALSE(muted());
    EXPECT_EQ(dialogs.beeps(), 0);
}

// The login is judged by the page the portal shows after it: the login page again is a
// refused captcha (a beep and a new one); any page but the settings' page after a good
// login ("صفحة البرنامج", empty on a new installation) is told with its address, which
// is the one to type there, and the panel closes.
TEST_F(PortalPanelTest, ALoginJudgedByThePageAfterIt) {
    start_portal(base_fixture());
    settings::write("master1", "0");
    const QString program_page = portal->program_url();
    const QString field = QStringLiteral("«صفحة البرنامج»");
    // Refused means a beep and a fresh captcha with no message. Told means a message holding every
    // string in told, after which the panel closes.
    enum class Ends { Refused, Told };
    const struct {
        const char* what;
        QString useweb2;
        QString captcha;
        Ends ends;
        QStringList told;  // what the message holds
    } cases[] = {
        {"empty, right captcha",
         QString(),
         kCaptcha,
         Ends::Told,
         {QStringLiteral("خانة «صفحة البرنامج» في قائمة الاعدادات فارغة"), isolate(program_page)}},
        {"empty, wrong captcha", QString(), QStringLiteral("0000"), Ends::Refused, {}},
        {"another address, right captcha",
         portal->url("Default.aspx"),
         kCaptcha,
         Ends::Told,
         {QStringLiteral("يعرض نور الان:\r\n\u200F") + isolate(program_page),
          QStringLiteral("وفي خانة «صفحة البرنامج»:\r\n\u200F") +
              isolate(portal->url("Default.aspx"))}},
    };
    // Each case opens the captcha view again, because a Told case closes the panel.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings::write("useweb2", c.useweb2);
        open_to_captcha_view();
        // Counts are taken before each case, so each case checks only its own beeps and messages.
        const int beeps = dialogs.beeps();
        const size_t shown = dialogs.messages().size();
        // Only a Told case scripts a message; a Refused case must show none.
        if (c.ends == Ends::Told) dialogs.expect_message(Answer::Ok, field);
        find<QLineEdit>("Text11")->setText(c.captcha);
        find<QPushButton>("Command14")->click();
        EXPECT_FALSE(panel->operation_running());
        EXPECT_FALSE(muted());
        // Command11 stays disabled in both outcomes, since neither reached a usable profile.
        EXPECT_FALSE(find<QPushButton>("Command11")->isEnabled());
        if (c.ends == Ends::Refused) {
            EXPECT_EQ(dialogs.messages().size(), shown);
            EXPECT_EQ(dialogs.beeps(), beeps + 1);
            EXPECT_TRUE(captcha_view());
            EXPECT_EQ(panel->browser()->location_url(), portal->login_url());
            continue;
        }
        EXPECT_EQ(dialogs.beeps(), beeps);
        ASSERT_EQ(dialogs.messages().size(), shown + 1);
        const MessageRequest& m = dialogs.messages().back();
        for (const QString& part : c.told) EXPECT_TRUE(m.text.contains(part)) << part.toStdString();
        EXPECT_FALSE(captcha_view());
        EXPECT_FALSE(find<QWidget>("Frame7")->isVisible());
        EXPECT_TRUE(parked());
        EXPECT_TRUE(window->command1->isEnabled());
    }
    // The address the message gave, typed in as it says, lets the next login through.
    settings::write("useweb2", program_page);
    log_in();
    EXPECT_EQ(window->form1.windowTitle(), kDirector0);
    EXPECT_TRUE(find<QPushButton>("Command11")->isEnabled());
}

// The login page that does not come back: the captcha reload, and a login tried on the
// engine's error page, say that the portal was not reached and what to check; once the
// portal is back, the reload brings its captcha again.
TEST_F(PortalPanelTest, APortalGoneAfterTheCaptchaViewIsToldAsNotReached) {
    start_portal(base_fixture());
    open_to_captcha_view();
    // Stops the sample portal after the login page has been shown.
    portal->stop();
    const QString reached = QStringLiteral("تعذر الوصول الى نور");
    dialogs.expect_message(Answer::Ok, reached);
    // A reload with the portal down gives the not-reached message with its details line. The view
    // and the button wording stay.
    find<QPushButton>("Command28")->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("تأكد من الاتصال")));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("التفاصيل: ")));
    EXPECT_TRUE(captcha_view());
    EXPECT_EQ(find<QPushButton>("Command28")->text(),
              QStringLiteral("اضغط هنا اذا لم يظهر رمز التحقق في الاعلي"));

    dialogs.expect_message(Answer::Ok, reached);
    find<QLineEdit>("Text11")->setText(kCaptcha);
    // A login tried on the engine's error page gets the same message and no beep, because it is
    // not a refused captcha.
    find<QPushButton>("Command14")->click();
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.beeps(), 0);
    EXPECT_FALSE(panel->operation_running());
    EXPECT_FALSE(muted());

    // The portal back: the reload brings the login page and its captcha again.
    ASSERT_TRUE(portal->restart().ok());
    find<QPushButton>("Command28")->click();
    EXPECT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(panel->browser()->location_url(), portal->login_url());
    EXPECT_TRUE(captcha_view());
}

TEST_F(PortalPanelTest, ThePasswordGoesOnlyToASecureOrLocalPage) {
    start_portal(base_fixture());
    open_to_captcha_view();
    // The same login form, served over plain http from elsewhere.
    WebBrowser* browser = panel->browser();
    bool loaded = false;
    // loaded is set by the next download_complete, which the page below raises.
    QObject::connect(browser, &WebBrowser::download_complete, [&](bool) { loaded = true; });
    // Replaces the page with a form using the same field ids, served from a plain-http address
    // that is neither secure nor local.
    browser->set_html(QStringLiteral("<html><body><form><input id='tbPublic'>"
                                     "<input id='tbPrivate' type='password'><input id='tbCaptcha'>"
                                     "<input id='ibtnLogin' type='button'></form></body></html>"),
                      QUrl(QStringLiteral("http://portal.example/Login.aspx")));
    // wait_until processes events until the new page has loaded, within the browser's bound.
    ASSERT_TRUE(browser->wait_until([&] { return loaded; }, "page").ok());
    find<QLineEdit>("Text11")->setText(kCaptcha);
    dialogs.expect_message(Answer::Ok, QStringLiteral("لم ترسل كلمة المرور"));
    panel->Command14_Click();
    // With the password refused, neither the password field nor the user field was filled.
    EXPECT_EQ(browser->field_value("tbPrivate").value(), QString());
    EXPECT_EQ(browser->field_value("tbPublic").value(), QString());
    EXPECT_FALSE(muted());
}

TEST_F(PortalPanelTest, AStoredNumberThatIsNoProfileDigitLeadsToTheProbe) {
    start_portal(base_fixture());
    // A stored value that is not a single profile digit. The login then shows the probe list,
    // which in the base fixture has two director profiles, 0 and 2.
    settings::write("master1", "2');alert(1);//");
    log_in();
    EXPECT_TRUE(find<QWidget>("Frame6")->isVisible());
    EXPECT_EQ(find<QListWidget>("List4")->count(), 2);
}

// Collects the list's texts in row order, for whole-list comparisons.
QStringList items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

TEST_F(PortalPanelTest, TheProbeListsDirectorProfilesAndStopsWhenTheProfileStays) {
    QJsonObject fixture = base_fixture();
    // 1 is no director's; 4 does not exist, so switching to it leaves 3.
    fixture["profiles"] =
        QJsonObject{{"0", kDirector0}, {"1", kDeputy1}, {"2", kDirector2}, {"3", kDirector3}};
    // Profiles 0 to 3 exist, so the probe lists 0, 2 and 3, skips the deputy's 1, and stops after
    // trying 4.
    start_portal(fixture);
    // An empty stage leaves no stored profile, so the login goes to the probe.
    settings::write("MHARAH", "");  // no stage: no stored profile
    log_in();
    QListWidget* list4 = find<QListWidget>("List4");
    EXPECT_EQ(items(list4), (QStringList{QStringLiteral("0 - ابتدائية الفيصلية "),
                                         QStringLiteral("2 - متوسطة الفيصلية "),
                                         QStringLiteral("3 - ليلية الفيصلية ")}));
    EXPECT_EQ(find<QProgressBar>("Bar")->value(), 8);
    // After the probe, the list can be picked from and the pull button works.
    EXPECT_TRUE(list4->isEnabled());
    EXPECT_TRUE(find<QWidget>("Frame6")->isVisible());
    EXPECT_TRUE(find<QPushButton>("Command11")->isEnabled());
}

TEST_F(PortalPanelTest, APickSwitchesAndIsStoredOnlyOnOk) {
    start_portal(base_fixture());
    // With this stage value the login also shows the probe list, with two entries.
    settings::write("MHARAH", "B");
    log_in();
    QListWidget* list4 = find<QListWidget>("List4");
    ASSERT_EQ(list4->count(), 2);

    dialogs.expect_message(Answer::Ok, QStringLiteral("يجعل هذا المستخدم افتراضي"));
    // Emitted directly, as a user's click on the row would be.
    emit list4->itemClicked(list4->item(1));
    EXPECT_EQ(panel->profile_num(), "2");
    // Ok on the make-default question stores the picked number in master2.
    EXPECT_EQ(settings::read("master2"), "2");
    EXPECT_EQ(window->form1.windowTitle(), kDirector2);
    EXPECT_FALSE(find<QWidget>("Frame6")->isVisible());

    find<QPushButton>("Command18")->click();  // the list again
    ASSERT_EQ(list4->count(), 2);
    // Cancel on the same question still switches this session to profile 0, but master2 keeps "2".
    dialogs.expect_message(Answer::Cancel, QStringLiteral("يجعل هذا المستخدم افتراضي"));
    emit list4->itemClicked(list4->item(0));
    EXPECT_EQ(window->form1.windowTitle(), kDirector0);
    EXPECT_EQ(settings::read("master2"), "2");
    EXPECT_FALSE(muted());
}

// ---------------------------------------------------------------- pulls

class PortalPullTest : public PortalPanelTest {
protected:
    // Every pull test starts logged in on profile 0. The assert fails the test, not just the
    // helper's caller, if the pull button stayed disabled.
    void logged_in(const QJsonObject& fixture) {
        start_portal(fixture);
        settings::write("master1", "0");
        log_in();
        ASSERT_TRUE(find<QPushButton>("Command11")->isEnabled());
    }
    // Rows of the student table ordered by nm. Columns 0 to 7 are the ones named here, read as
    // got[i][k].
    QVector<QVariantList> students() {
        return rows(data_folder::tevos_mdb(),
                    "SELECT number, arbic_name, english_name, nzam, safe, fasel, "
                    "nm, school "
                    "FROM student ORDER BY nm");
    }
};

TEST_F(PortalPullTest, TheStudentPullRewritesTheSchoolsStudents) {
    QJsonObject fixture = base_fixture();
    QJsonArray list = fixture["students"].toArray();
    // The same number twice: the later row wins.
    list.append(grid_student("1100000001", QStringLiteral("محمد عبدالله (مكرر)"), "M",
                             QStringLiteral("الأول الابتدائي"), "3"));
    fixture["students"] = list;
    logged_in(fixture);
    // A student of this school that the portal does not list. The pull is expected to delete it.
    test::add_student(kSchool.trimmed(), QStringLiteral("غادر المدرسة"), "1199999999", "g", "1", 1);
    // Stored by an older version with the blanks the settings box holds: the same school,
    // so its student who left goes too.
    test::add_student(kSchool, QStringLiteral("غادر قبل"), "1199999998", "g", "1", 2);
    // A student of another school whose number the portal lists. The pull takes it over into this
    // school.
    test::add_student(QStringLiteral("متوسطة الفيصلية"), QStringLiteral("أحمد"), "2200000002", "g",
                      "1", 7);
    // Another school's student the portal does not list, expected to stay untouched.
    test::add_student(QStringLiteral("متوسطة الفيصلية"), QStringLiteral("باق"), "1300000000", "g",
                      "1", 8);

    dialogs.expect_message(Answer::Ok, QStringLiteral("نجح سحب الاسماء"));
    find<QPushButton>("Command11")->click();

    // Four rows remain: the untouched one and three pulled students. The inactive and the
    // non-continuing students are left out, this school's two old rows are gone, and the duplicate
    // number is one row.
    const auto got = students();
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0][0].toString(), "1300000000");  // another school's, untouched
    EXPECT_EQ(got[1][0].toString(), "2200000002");  // taken over
    EXPECT_EQ(got[1][2].toString(), "");            // no English name, nothing shifted
    // The study system column is expected to hold "A " followed by the portal's text.
    EXPECT_EQ(got[1][3].toString(), QStringLiteral("A انتساب"));
    EXPECT_EQ(got[1][4].toString(), QStringLiteral("الثاني الابتدائي"));
    EXPECT_EQ(got[1][5].toString(), "2");
    // The nm values run 1002, 1003, 1004 in kept-row order. The duplicate, kept last, takes 1004
    // while the first row's place yields no separate entry.
    EXPECT_EQ(got[1][6].toInt(), 1002);
    EXPECT_EQ(got[1][7].toString(), kSchool.trimmed());
    EXPECT_EQ(got[2][0].toString(), "1100000003");
    EXPECT_EQ(got[2][6].toInt(), 1003);
    EXPECT_EQ(got[3][0].toString(), "1100000001");
    EXPECT_EQ(got[3][1].toString(), QStringLiteral("محمد عبدالله (مكرر)"));
    EXPECT_EQ(got[3][3].toString(), QStringLiteral("A انتظام"));
    EXPECT_EQ(got[3][5].toString(), "3");
    EXPECT_EQ(got[3][6].toInt(), 1004);

    // tabo_calls counts one window call after a successful student pull. Cancel and the teacher
    // pull leave it at 0.
    EXPECT_EQ(window->tabo_calls, 1);
    EXPECT_EQ(find<QListWidget>("List22")->count(), 40);
    EXPECT_EQ(find<QProgressBar>("Pb")->value(), 9);
    EXPECT_FALSE(find<QWidget>("Frame33")->isVisible());
    // Success beeps exactly once.
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_FALSE(muted());
    EXPECT_EQ(window->form1.windowTitle(), kDirector0);
    // The chooser finds the pulled students by the school the box shows.
    find<QWidget>("Frame7")->show();
    panel->Command26_Click();
    EXPECT_EQ(find<QListWidget>("List6")->count(), 3);
    // The trace file's key looks like a section to every reader; only the text
    // shows it.
    EXPECT_TRUE(codepage::read_text_file(data_folder::trace_file())
                    .contains(QStringLiteral("[dos]=اسم المستخدمالاسم الرباعي الاسم "
                                             "بالإنجليزيةرقم السجل المدنيالنظام "
                                             "الدراسيالصفالقسمالفصلحالة القيدالتدقيق")));
}

TEST_F(PortalPullTest, AnEmptyScanIsTriedAgainOnOk) {
    QJsonObject fixture = base_fixture();
    // The portal answers its first two searches with nothing. Each Ok on the warning retries, and
    // the third search succeeds.
    fixture["empty_searches"] = 2;
    logged_in(fixture);
    test::add_student(kSchool.trimmed(), QStringLiteral("قديم"), "1199999999", "g", "1", 1);
    dialogs.expect_message(Answer::Ok, QStringLiteral("لم ينجح سحب الاسماء"));
    dialogs.expect_message(Answer::Ok, QStringLiteral("لم ينجح سحب الاسماء"));
    dialogs.expect_message(Answer::Ok, QStringLiteral("نجح سحب الاسماء"));
    panel->Command11_Click();
    const auto got = students();
    ASSERT_EQ(got.size(), 3);
    // The old student is gone and the first pulled student has nm 1001.
    EXPECT_EQ(got[0][6].toInt(), 1001);
    EXPECT_EQ(window->tabo_calls, 1);
    EXPECT_EQ(dialogs.beeps(), 1);
    // The warning offers Ok and Cancel, so Cancel can end the pull.
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("تحذير"));
    EXPECT_EQ(dialogs.messages()[0].buttons, Buttons::OkCancel);
}

TEST_F(PortalPullTest, CancelAfterAnEmptyScanWritesNothing) {
    QJsonObject fixture = base_fixture();
    // One empty search answered with Cancel must leave the table, the window and the beep count
    // unchanged.
    fixture["empty_searches"] = 1;
    logged_in(fixture);
    test::add_student(kSchool.trimmed(), QStringLiteral("قديم"), "1199999999", "g", "1", 1);
    dialogs.expect_message(Answer::Cancel, QStringLiteral("لم ينجح سحب الاسماء"));
    panel->Command11_Click();
    const auto got = students();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0][0].toString(), "1199999999");
    EXPECT_EQ(window->tabo_calls, 0);
    EXPECT_EQ(dialogs.beeps(), 0);
    // Frame33 stays visible after Cancel, whereas a finished pull hides it.
    EXPECT_TRUE(find<QWidget>("Frame33")->isVisible());
    EXPECT_FALSE(muted());
    EXPECT_TRUE(find<QPushButton>("Command11")->isEnabled());
}

TEST_F(PortalPullTest, TheTeacherPullRewritesTheSchoolsTeachers) {
    logged_in(base_fixture());
    auto db = Database::open(data_folder::tevos2_mdb());
    ASSERT_TRUE(db.ok());
    // t1 belongs to another school with an old name. t7 belongs to this school but is not on the
    // portal; the school is bound to the placeholder.
    ASSERT_TRUE((*db)
                    ->exec("INSERT INTO tech (sn, name, school) VALUES ('t1', "
                           "'old', 'other'), "
                           "('t7', 'gone', ?)",
                           {kSchool.trimmed()})
                    .ok());
    dialogs.expect_message(Answer::Ok, QStringLiteral("نجح سحب الاسماء"));
    find<QPushButton>("Command19")->click();
    const auto got = rows(data_folder::tevos2_mdb(),
                          "SELECT sn, name, gwall, \"حالة التوظيف\", \"التخصص\", school FROM tech "
                          "ORDER BY sn");
    // Two rows: t1 rewritten from the portal and moved to this school, and t2. t7 is deleted and
    // the inactive t3 is not added.
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0][0].toString(), "t1");
    EXPECT_EQ(got[0][1].toString(), QStringLiteral("سعد محمد"));
    EXPECT_EQ(got[0][2].toString(), "0501");
    EXPECT_EQ(got[0][3].toString(), QStringLiteral("على رأس العمل"));
    EXPECT_EQ(got[0][4].toString(), QStringLiteral("رياضيات"));
    EXPECT_EQ(got[0][5].toString(), kSchool.trimmed());
    EXPECT_EQ(got[1][0].toString(), "t2");
    // After the teacher pull the browser sits at x 9600, width 9450 twips.
    EXPECT_EQ(twips::geometry(panel->browser()), QRect(9600, 0, 9450, 9015));
    EXPECT_EQ(window->tabo_calls, 0);
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_FALSE(find<QWidget>("Frame33")->isVisible());
    EXPECT_FALSE(muted());
}

TEST_F(PortalPullTest, AWaitThatReachesItsBoundStopsThePullCleanly) {
    QJsonObject fixture = base_fixture();
    // The sample portal holds back the student page. With the browser's bound cut to 1500 ms
    // below, the pull's wait runs out first.
    fixture["slow_pages"] = QJsonObject{{"SchoolAdmin/ManageStudents.aspx", 4}};
    logged_in(fixture);
    test::add_student(kSchool.trimmed(), QStringLiteral("قديم"), "1199999999", "g", "1", 1);
    // Set on the existing browser, since the login already made it.
    panel->browser()->set_wait_bound(std::chrono::milliseconds(1500));
    dialogs.expect_message(Answer::Ok, wait_bound_message(2));
    panel->Command11_Click();
    // Only the old student remains, so the failed pull wrote nothing.
    EXPECT_EQ(students().size(), 1);
    EXPECT_FALSE(find<QWidget>("Frame33")->isVisible());
    EXPECT_FALSE(muted());
    EXPECT_FALSE(panel->operation_running());
    EXPECT_TRUE(find<QPushButton>("Command11")->isEnabled());
    EXPECT_TRUE(window->command1->isEnabled());
}

TEST_F(PortalPullTest, NoSecondOperationStartsWhileOneWaits) {
    QJsonObject fixture = base_fixture();
    // A shorter hold on the same page, enough for the 300 ms timer below to fire inside the pull's
    // wait.
    fixture["slow_pages"] = QJsonObject{{"SchoolAdmin/ManageStudents.aspx", 1}};
    logged_in(fixture);
    bool checked = false;
    // Inside the pull's wait: every button is disabled and a direct call does
    // nothing.
    QTimer::singleShot(300, [&] {
        checked = true;
        EXPECT_TRUE(panel->operation_running());
        EXPECT_FALSE(find<QPushButton>("Command19")->isEnabled());
        EXPECT_FALSE(window->command1->isEnabled());
        // Both direct calls must do nothing. The empty tech table checked at the end shows that
        // the teacher pull never ran.
        panel->Command19_Click();
        panel->Command1_Click();
    });
    dialogs.expect_message(Answer::Ok, QStringLiteral("نجح سحب الاسماء"));
    panel->Command11_Click();
    EXPECT_TRUE(checked);
    // Three students show that the pull itself still finished.
    EXPECT_EQ(students().size(), 3);
    EXPECT_TRUE(rows(data_folder::tevos2_mdb(), "SELECT sn FROM tech").isEmpty());
}

// ---------------------------------------------------------------- without the
// portal

TEST_F(PortalPanelTest, RemoveAllAsksAndEmptiesOneTable) {
    // Students of two different schools. Remove-all empties the table whatever the school.
    test::add_student("a", "n1", "1", "g", "1", 1);
    test::add_student("b", "n2", "2", "g", "1", 2);
    dialogs.expect_message(Answer::No, QStringLiteral("سوف يتم ازالة معلومات الطلاب"));
    // Answered No, so both rows stay.
    panel->Command12_Click();
    EXPECT_EQ(rows(data_folder::tevos_mdb(), "SELECT number FROM student").size(), 2);

    dialogs.expect_message(Answer::Yes, QStringLiteral("سوف يتم ازالة معلومات الطلاب"));
    dialogs.expect_message(Answer::Ok, QStringLiteral("لقد تمت عملية ازالة المعلومات"));
    panel->Command12_Click();
    EXPECT_TRUE(rows(data_folder::tevos_mdb(), "SELECT number FROM student").isEmpty());
    // Index 1 is the second run's question, because index 0 was the first run's.
    EXPECT_EQ(dialogs.messages()[1].buttons, Buttons::YesNo);
    EXPECT_EQ(dialogs.messages()[1].title, QStringLiteral("رسالة تحذير"));

    auto db = Database::open(data_folder::tevos2_mdb());
    // Teachers of two schools, all removed by Command25.
    ASSERT_TRUE((*db)->exec("INSERT INTO tech (sn, school) VALUES ('t1', 'a'), ('t2', 'b')").ok());
    dialogs.expect_message(Answer::Yes, QStringLiteral("سوف يتم ازالة معلومات المعلمين"));
    dialogs.expect_message(Answer::Ok, QStringLiteral("لقد تمت عملية ازالة المعلومات"));
    panel->Command25_Click();
    EXPECT_TRUE(rows(data_folder::tevos2_mdb(), "SELECT sn FROM tech").isEmpty());
}

TEST_F(PortalPanelTest, TheChoosersListTheCurrentSchoolsNamesSorted) {
    dialogs.expect_message(Answer::Ok, QStringLiteral("اسف لم تسحب اسماء الطلاب "));
    // With no students stored, the chooser only shows the message and Frame14 stays hidden.
    panel->Command26_Click();
    EXPECT_FALSE(find<QWidget>("Frame14")->isVisible());

    test::add_student(kSchool.trimmed(), QStringLiteral("يوسف"), "1", "g", "1", 1);
    test::add_student(kSchool.trimmed(), QStringLiteral("أحمد"), "2", "g", "1", 2);
    // A student of another school, who must not appear in the list.
    test::add_student(QStringLiteral("أخرى"), QStringLiteral("باسم"), "3", "g", "1", 3);
    find<QWidget>("Frame7")->show();
    panel->Command26_Click();
    EXPECT_TRUE(find<QWidget>("Frame14")->isVisible());
    // Sorted by name, so أحمد comes before يوسف whatever order they were added in.
    EXPECT_EQ(items(find<QListWidget>("List6")),
              (QStringList{QStringLiteral("أحمد"), QStringLiteral("يوسف")}));
    QWidget* close = find<QWidget>("Image19");
    // Image19 closes the chooser frame.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(find<QWidget>("Frame14")->isVisible());

    dialogs.expect_message(Answer::Ok, QStringLiteral("اسف لم تسحب اسماء المعلمين "));
    // With tech still empty, the teacher chooser only shows its message.
    panel->Command24_Click();
    auto db = Database::open(data_folder::tevos2_mdb());
    // Two teachers of this school and one of another, bound by the placeholders.
    ASSERT_TRUE((*db)
                    ->exec("INSERT INTO tech (sn, name, school) VALUES ('t1', 'سعد', ?), "
                           "('t2', 'خالد', ?), ('t3', 'ماجد', 'أخرى')",
                           {kSchool.trimmed(), kSchool.trimmed()})
                    .ok());
    panel->Command24_Click();
    EXPECT_TRUE(find<QWidget>("Frame12")->isVisible());
    EXPECT_EQ(items(find<QListWidget>("List5")),
              (QStringList{QStringLiteral("خالد"), QStringLiteral("سعد")}));
}

TEST_F(PortalPanelTest, TheStopButtonSetsTheFlag) {
    QPushButton* stop = find<QPushButton>("Command21");
    // Command21 sets the stop flag to 1 and changes its own text to a wait notice.
    stop->click();
    EXPECT_EQ(panel->stop_flag(), 1);
    EXPECT_EQ(stop->text(), QStringLiteral("لحظة من فضلك "));
}

}  // namespace
}  // namespace tawlex

// The browser layer under offscreen WebEngine, against the sample portal and a few
// local pages: load notifications, the document operations, the grid scan, the
// bounded script wait, silent mode, refused certificates, which focus changes
// count as the user's click into the page, and when the engine may start as root.
#include "platform/browser/web_browser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "tests/portal/sample_portal_process.h"
#include "tests/support/scripted_dialogs.h"

namespace tawlex {
namespace {

using test::SamplePortalProcess;

const QString kStudentTitles = QStringLiteral(
    "اسم المستخدمالاسم الرباعي الاسم بالإنجليزيةرقم السجل المدنيالنظام الدراسيالصفالقسمالفصلحالة "
    "القيدالتدقيق");
const QString kTeacherTitles = QStringLiteral("اسم المستخدمالاسم الرباعي الجوالحالة التوظيف");
const QString kFooter = QStringLiteral("عدد السجلات");

QJsonObject fixture() {
    QFile file(SamplePortalProcess::default_fixture_path());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The fixture's entries of one list that index 1 of the drop-downs keeps, as the
// grid's cells row by row.
QStringList expected_cells(const QString& list, const QStringList& keys) {
    QStringList cells;
    for (const QJsonValue& entry : fixture().value(list).toArray()) {
        const QJsonObject o = entry.toObject();
        if (!o.value(QStringLiteral("active")).toBool(true)) continue;
        if (!o.value(QStringLiteral("continuing")).toBool(true)) continue;
        for (const QString& key : keys) cells.append(o.value(key).toString());
    }
    return cells;
}

class WebBrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_portal = new SamplePortalProcess();
        s_portal_status = s_portal->start();
    }
    static void TearDownTestSuite() {
        delete s_portal;
        s_portal = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(s_portal_status.ok()) << s_portal_status.error().toStdString();
        auto made = WebBrowser::create();
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
        browser = std::move(*made);
        browser->set_wait_bound(std::chrono::seconds(30));
        browser->resize(387, 601);
        browser->show();
        QObject::connect(browser.get(), &WebBrowser::download_complete, browser.get(),
                         [this](bool ok) { loads.push_back(ok); });
    }

    // Runs an action that starts a navigation and waits for its download-complete.
    ::testing::AssertionResult act_and_wait(const std::function<Status()>& action,
                                            bool expect_ok = true) {
        const size_t before = loads.size();
        const Status acted = action();
        if (!acted) return ::testing::AssertionFailure() << acted.error().toStdString();
        const Status waited =
            browser->wait_until([&] { return loads.size() > before; }, QStringLiteral("page load"));
        if (!waited) return ::testing::AssertionFailure() << waited.error().toStdString();
        if (loads.back() != expect_ok) {
            return ::testing::AssertionFailure()
                   << "load ended " << (loads.back() ? "well" : "badly") << " at "
                   << browser->location_url().toStdString() << ": "
                   << browser->last_load_error().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult open(const QString& address, bool expect_ok = true) {
        return act_and_wait(
            [&] {
                browser->navigate(address);
                return Status();
            },
            expect_ok);
    }

    ::testing::AssertionResult postback(const QString& script_text) {
        return act_and_wait([&] { return browser->run_postback_script(script_text); });
    }

    ::testing::AssertionResult load_html(const QString& html) {
        return act_and_wait([&] {
            browser->set_html(html, QUrl(QStringLiteral("http://127.0.0.1/")));
            return Status();
        });
    }

    Status fill_login(const QString& captcha) {
        const QJsonObject account = fixture().value(QStringLiteral("account")).toObject();
        for (const auto& [field, value] :
             {std::pair{QStringLiteral("tbPublic"),
                        account.value(QStringLiteral("name")).toString()},
              std::pair{QStringLiteral("tbPrivate"),
                        account.value(QStringLiteral("password")).toString()},
              std::pair{QStringLiteral("tbCaptcha"), captcha}}) {
            if (Status s = browser->set_field_value(field, value); !s) return s;
        }
        return Status();
    }

    void log_in() {
        ASSERT_TRUE(open(s_portal->login_url()));
        ASSERT_TRUE(fill_login(fixture().value(QStringLiteral("captcha")).toString()).ok());
        ASSERT_TRUE(
            act_and_wait([&] { return browser->click_element(QStringLiteral("ibtnLogin")); }));
        ASSERT_EQ(browser->location_url(), s_portal->program_url());
    }

    static inline SamplePortalProcess* s_portal = nullptr;
    static inline Status s_portal_status;
    std::unique_ptr<WebBrowser> browser;
    std::vector<bool> loads;
};

TEST_F(WebBrowserTest, NavigationEndsWithOneDownloadComplete) {
    EXPECT_EQ(browser->ready_state(), WebBrowser::Uninitialized);
    EXPECT_EQ(browser->location_url(), QString());
    // Busy from the request on, before WebEngine reports the load as started.
    browser->navigate(s_portal->login_url());
    EXPECT_TRUE(browser->busy());
    EXPECT_EQ(browser->ready_state(), WebBrowser::Loading);
    ASSERT_TRUE(browser->wait_until([&] { return !loads.empty(); }, QStringLiteral("load")).ok());
    EXPECT_TRUE(loads.front());
    EXPECT_EQ(browser->location_url(), s_portal->login_url());
    EXPECT_FALSE(browser->busy());
    EXPECT_EQ(browser->ready_state(), WebBrowser::Complete);
    EXPECT_TRUE(browser->is_secure_or_loopback());

    // A refresh overtaken by a navigation ends with that navigation's one
    // notification; nothing else arrives meanwhile.
    ASSERT_TRUE(act_and_wait([&] {
        browser->refresh();
        EXPECT_TRUE(browser->busy());
        browser->navigate(s_portal->login_url());
        return Status();
    }));
    EXPECT_EQ(browser->location_url(), s_portal->login_url());
    browser->set_wait_bound(std::chrono::milliseconds(500));
    EXPECT_FALSE(browser->wait_until([] { return false; }, QStringLiteral("settle")).ok());
    EXPECT_EQ(loads.size(), 2u);
}

TEST_F(WebBrowserTest, UnreachablePageGivesFailedNotificationAndNoAddress) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();

    ASSERT_TRUE(open(s_portal->login_url()));
    const QString address = QStringLiteral("http://127.0.0.1:%1/Portal/Login.aspx").arg(port);
    ASSERT_TRUE(open(address, /*expect_ok=*/false));
    // The error page stands for no address, so it never equals the login address.
    EXPECT_EQ(browser->location_url(), QString());
    EXPECT_FALSE(browser->is_secure_or_loopback());
    EXPECT_FALSE(browser->busy());
    EXPECT_EQ(browser->ready_state(), WebBrowser::Complete);
    EXPECT_FALSE(browser->last_load_error().isEmpty());

    ASSERT_TRUE(open(s_portal->login_url()));
    EXPECT_EQ(browser->location_url(), s_portal->login_url());
    EXPECT_TRUE(browser->last_load_error().isEmpty());
}

TEST_F(WebBrowserTest, CaptchaPictureLiesInTheOverlayHole) {
    // The hole is 2675-3860 twips across and 5775-6360 down the shown browser
    // (5800 twips wide), mirrored like every placement of the right-to-left window:
    // 178.3-257.3 px from the page's right edge, 385-424 px from its top.
    ASSERT_TRUE(open(s_portal->login_url()));
    const auto box = browser->run_script(QStringLiteral(
        "var r = document.getElementById('imgCaptcha').getBoundingClientRect();"
        "JSON.stringify([innerWidth - r.right, innerWidth - r.left, r.top, r.bottom])"));
    ASSERT_TRUE(box.ok()) << box.error().toStdString();
    const QJsonArray edges = QJsonDocument::fromJson(box->toString().toUtf8()).array();
    ASSERT_EQ(edges.size(), 4);
    EXPECT_GE(edges[0].toDouble(), 2675 / 15.0);
    EXPECT_LE(edges[1].toDouble(), 3860 / 15.0);
    EXPECT_GE(edges[2].toDouble(), 5775 / 15.0);
    EXPECT_LE(edges[3].toDouble(), 6360 / 15.0);
    EXPECT_GT(edges[1].toDouble() - edges[0].toDouble(), 70);
}

TEST_F(WebBrowserTest, LoginFieldsTakeAnyTextAsIs) {
    ASSERT_TRUE(open(s_portal->login_url()));
    const QString tricky = QStringLiteral("a'b\"c\\d</script>\n تجربة");
    ASSERT_TRUE(browser->set_field_value(QStringLiteral("tbPublic"), tricky).ok());
    const auto back = browser->field_value(QStringLiteral("tbPublic"));
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    // A one-line input drops the line break itself; the rest arrives unchanged.
    EXPECT_EQ(*back, QStringLiteral("a'b\"c\\d</script> تجربة"));

    const QString odd_key = QStringLiteral("x\"); alert('y");
    const auto missing = browser->field_value(odd_key);
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(odd_key)) << missing.error().toStdString();
    EXPECT_FALSE(browser->click_element(QStringLiteral("noSuchButton")).ok());
}

TEST_F(WebBrowserTest, LoginGoesToTheProgramPageOnlyWithTheRightCaptcha) {
    ASSERT_TRUE(open(s_portal->login_url()));
    ASSERT_TRUE(fill_login(QStringLiteral("0000")).ok());
    ASSERT_TRUE(act_and_wait([&] { return browser->click_element(QStringLiteral("ibtnLogin")); }));
    EXPECT_EQ(browser->location_url(), s_portal->login_url());

    log_in();
}

TEST_F(WebBrowserTest, PostbacksSwitchProfileAndOpenMenuPages) {
    log_in();
    const auto profiles = fixture().value(QStringLiteral("profiles")).toObject();
    const QString label = QStringLiteral("ctl00_lblUserInfo");
    EXPECT_EQ(
        browser->inner_text(label).value(),
        profiles.value(fixture().value(QStringLiteral("default_profile")).toString()).toString());

    const auto to_2 = user_switch_postback(QStringLiteral("2"));
    ASSERT_TRUE(act_and_wait([&] { return browser->portal_postback(*to_2); }));
    EXPECT_EQ(browser->inner_text(label).value(), profiles.value(QStringLiteral("2")).toString());
    // The portal code's own script text, two backslashes and all, does the same.
    ASSERT_TRUE(postback(
        QStringLiteral("__doPostBack('ctl00$MenuUserExtraProfiles','تحويل المستخدم\\\\1')")));
    EXPECT_EQ(browser->inner_text(label).value(), profiles.value(QStringLiteral("1")).toString());
    // A profile the account does not have leaves the active one.
    ASSERT_TRUE(act_and_wait(
        [&] { return browser->portal_postback(*user_switch_postback(QStringLiteral("7"))); }));
    EXPECT_EQ(browser->inner_text(label).value(), profiles.value(QStringLiteral("1")).toString());

    ASSERT_TRUE(postback(QStringLiteral(
        "__doPostBack('MenuItemRedirect','EduWaveMenu/SchoolAdminTeacherAffairsMenu.aspx');")));
    EXPECT_EQ(browser->location_url(),
              s_portal->url(QStringLiteral("EduWaveMenu/SchoolAdminTeacherAffairsMenu.aspx")));

    EXPECT_FALSE(browser->run_postback_script(QStringLiteral("alert(1)")).ok());
}

TEST_F(WebBrowserTest, APostbackOrClickThatSubmitsIsBusyAtOnce) {
    // A wait that tests busy or the ready state right after the postback must see the
    // page going, though WebEngine reports the load only later.
    log_in();
    ASSERT_TRUE(act_and_wait([&] {
        Status s = browser->portal_postback(*user_switch_postback(QStringLiteral("2")));
        EXPECT_TRUE(browser->busy());
        EXPECT_EQ(browser->ready_state(), WebBrowser::Loading);
        return s;
    }));
    EXPECT_FALSE(browser->busy());
    EXPECT_EQ(browser->ready_state(), WebBrowser::Complete);

    // A postback the page's own checks stop, and a click on a button that submits
    // nothing, leave the page as it is.
    ASSERT_TRUE(load_html(QStringLiteral(
        "<html><body><form action='/x' onsubmit='return false'>"
        "<input id='go' type='submit'><button id='plain' type='button'>b</button></form>"
        "<script>function __doPostBack(t, a) { if (t === 'ok') document.forms[0].submit(); }"
        "</script></body></html>")));
    ASSERT_TRUE(browser->portal_postback({QStringLiteral("stopped"), QString()}).ok());
    EXPECT_FALSE(browser->busy());
    ASSERT_TRUE(browser->click_element(QStringLiteral("go")).ok());  // onsubmit refuses
    EXPECT_FALSE(browser->busy());
    ASSERT_TRUE(browser->click_element(QStringLiteral("plain")).ok());
    EXPECT_FALSE(browser->busy());
    EXPECT_EQ(browser->ready_state(), WebBrowser::Complete);
}

TEST_F(WebBrowserTest, PostbackOnAPageWithoutPostbackFunctionFails) {
    ASSERT_TRUE(load_html(QStringLiteral("<html><body><p>x</p></body></html>")));
    const Status s = browser->portal_postback({QStringLiteral("a"), QString()});
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(QStringLiteral("__doPostBack")));
}

TEST_F(WebBrowserTest, DropDownsSetAndReadBack) {
    log_in();
    ASSERT_TRUE(postback(QStringLiteral(
        "__doPostBack('MenuItemRedirect','EduWaveMenu/SchoolAdminStudentAffairsMenu.aspx');")));
    ASSERT_TRUE(postback(QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$lbtnStudents','')")));
    const QString list = QStringLiteral("ctl00_PlaceHolderMain_ddlProfileStatus");
    EXPECT_EQ(browser->selected_index(list).value(), 0);
    ASSERT_TRUE(browser->set_selected_index(list, 1).ok());
    EXPECT_EQ(browser->selected_index(list).value(), 1);
    // By name as well as by id.
    EXPECT_EQ(
        browser->selected_index(QStringLiteral("ctl00$PlaceHolderMain$ddlProfileStatus")).value(),
        1);
    EXPECT_EQ(browser->read_selected_option_text(list).value(),
              std::optional<QString>(QStringLiteral("فعال")));

    EXPECT_FALSE(browser->set_selected_index(list, 3).ok());
    EXPECT_FALSE(browser->set_selected_index(list, -1).ok());
    EXPECT_EQ(browser->selected_index(list).value(), 1);
    EXPECT_FALSE(browser->selected_index(QStringLiteral("__EVENTTARGET")).ok());  // not a list
    EXPECT_FALSE(browser->selected_index(QStringLiteral("noSuchList")).ok());
}

TEST_F(WebBrowserTest, StudentGridScanGivesCellsInDocumentOrder) {
    log_in();
    ASSERT_TRUE(postback(
        QStringLiteral("__doPostBack('MenuItemRedirect','EduWavek12Portal/HomePage.aspx');")));
    ASSERT_TRUE(postback(QStringLiteral(
        "__doPostBack('MenuItemRedirect','EduWaveMenu/SchoolAdminStudentAffairsMenu.aspx');")));
    ASSERT_TRUE(postback(QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$lbtnStudents','')")));
    ASSERT_TRUE(
        browser->set_selected_index(QStringLiteral("ctl00_PlaceHolderMain_ddlProfileStatus"), 1)
            .ok());
    ASSERT_TRUE(
        browser
            ->set_selected_index(QStringLiteral("ctl00_PlaceHolderMain_ddlStudentProfileStatus"), 1)
            .ok());
    ASSERT_TRUE(postback(QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$ibtnSearch','')")));

    const auto plain = browser->scan_page();
    ASSERT_TRUE(plain.ok()) << plain.error().toStdString();
    for (const QString& cell : plain->all_cells)
        EXPECT_FALSE(cell.trimmed().startsWith(kStudentTitles));

    ASSERT_TRUE(postback(QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$lbtnClickHere','')")));
    const auto scan = browser->scan_page();
    ASSERT_TRUE(scan.ok()) << scan.error().toStdString();
    ASSERT_EQ(scan->tables.size(), 1u);
    const QStringList cells = scan->tables[0].cells;
    EXPECT_EQ(cells, scan->all_cells);
    const QStringList expected = expected_cells(
        QStringLiteral("students"), {"user_name", "name", "english_name", "number", "study_system",
                                     "grade", "track", "class", "enrol_status", "verification"});
    ASSERT_EQ(expected.size(), 30);  // the fixture's three active, continuing students
    ASSERT_EQ(cells.size(), 1 + expected.size() + 1);
    EXPECT_EQ(cells.first(), kStudentTitles);
    EXPECT_EQ(cells.mid(1, expected.size()), expected);
    EXPECT_EQ(cells.last().left(kFooter.size()), kFooter);
    // Rows as the table holds them: titles, ten cells per student, footer.
    ASSERT_EQ(scan->tables[0].rows.size(), 5u);
    EXPECT_EQ(scan->tables[0].rows[1], expected.mid(0, 10));
}

TEST_F(WebBrowserTest, TeacherGridScanGivesSevenCellsPerTeacher) {
    log_in();
    ASSERT_TRUE(postback(QStringLiteral(
        "__doPostBack('MenuItemRedirect','EduWaveMenu/SchoolAdminTeacherAffairsMenu.aspx');")));
    ASSERT_TRUE(postback(QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$lbtnTeachers','')")));
    ASSERT_TRUE(
        browser->set_selected_index(QStringLiteral("ctl00_PlaceHolderMain_ddlProfileStatus"), 1)
            .ok());
    ASSERT_TRUE(postback(QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$ibtnSearch','')")));
    ASSERT_TRUE(postback(QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$lbtnClickHere','')")));

    const auto scan = browser->scan_page();
    ASSERT_TRUE(scan.ok()) << scan.error().toStdString();
    const QStringList expected = expected_cells(QStringLiteral("teachers"),
                                                {"user_name", "name", "mobile", "employment_status",
                                                 "current_work", "teaching_field", "specialty"});
    ASSERT_EQ(expected.size(), 14);
    const QStringList cells = scan->all_cells;
    ASSERT_EQ(cells.size(), expected.size() + 2);
    EXPECT_TRUE(cells.first().startsWith(kTeacherTitles));
    EXPECT_EQ(cells.mid(1, expected.size()), expected);
    EXPECT_TRUE(cells.last().startsWith(kFooter));
}

TEST_F(WebBrowserTest, ScanVisitsNestedTablesAgainInDocumentOrder) {
    ASSERT_TRUE(load_html(QStringLiteral(
        "<html><body><table><tr><td>a</td><td>b<table><tr><td>n1</td><td>n2</td></tr></table></"
        "td></tr>"
        "<tr><th>h</th><td>c</td></tr></table><p>x</p><table><tr><td></td><td>z</td></tr></table>"
        "</body></html>")));
    const auto scan = browser->scan_page();
    ASSERT_TRUE(scan.ok()) << scan.error().toStdString();
    ASSERT_EQ(scan->tables.size(), 3u);
    const QStringList outer = scan->tables[0].cells;
    ASSERT_EQ(outer.size(), 5);
    EXPECT_EQ(outer[0], QStringLiteral("a"));
    EXPECT_TRUE(outer[1].startsWith(u'b') && outer[1].contains(QStringLiteral("n2")));
    EXPECT_EQ(outer.mid(2), (QStringList{"n1", "n2", "c"}));
    EXPECT_EQ(scan->tables[1].cells, (QStringList{"n1", "n2"}));
    EXPECT_EQ(scan->tables[2].cells, (QStringList{"", "z"}));
    EXPECT_EQ(scan->all_cells, (outer + QStringList{"", "z"}));
    ASSERT_EQ(scan->tables[0].rows.size(), 2u);
    EXPECT_EQ(scan->tables[0].rows[1], (QStringList{"h", "c"}));
}

TEST_F(WebBrowserTest, RadioHijriOptionTextAndLabelsOfTheFirstForm) {
    ASSERT_TRUE(load_html(QStringLiteral(
        "<html><body><form>"
        "<input type='radio' name='rbl$A' value='1'><input type='radio' name='rbl$A' value='2' "
        "checked>"
        "<input type='radio' name='rbl$B' value='1' checked><input type='radio' name='rbl$B' "
        "value='2'>"
        "<input type='text' id='x_clrBirthDate_inputHijriDate' value='07/03/1428'>"
        "<select name='ddl$Dup' id='ddl_Dup'><option value='1'>أول</option>"
        "<option value='2' selected>ثاني</option><option value='2'>ثاني مكرر</option></select>"
        "<select name='ddl$Empty'></select>"
        "<span id='lbl'>مدير <b>المدرسة</b></span>"
        "</form><form><input name='second' value='s'></form></body></html>")));

    EXPECT_FALSE(browser->first_radio_checked(QStringLiteral("rbl$A")).value());
    EXPECT_TRUE(browser->first_radio_checked(QStringLiteral("rbl$B")).value());
    EXPECT_FALSE(browser->first_radio_checked(QStringLiteral("rbl$C")).ok());

    const auto date = browser->read_hijri_input(QStringLiteral("x_clrBirthDate_inputHijriDate"));
    ASSERT_TRUE(date.ok()) << date.error().toStdString();
    EXPECT_EQ(date->day, QStringLiteral("07"));
    EXPECT_EQ(date->month, QStringLiteral("03"));
    EXPECT_EQ(date->year, QStringLiteral("1428"));

    // Every option with the list's value is read; the last one stands.
    EXPECT_EQ(browser->read_selected_option_text(QStringLiteral("ddl$Dup")).value(),
              std::optional<QString>(QStringLiteral("ثاني مكرر")));
    EXPECT_EQ(browser->read_selected_option_text(QStringLiteral("ddl$Empty")).value(),
              std::nullopt);

    EXPECT_EQ(browser->inner_text(QStringLiteral("lbl")).value(), QStringLiteral("مدير المدرسة"));
    // Only the first form is searched.
    EXPECT_FALSE(browser->field_value(QStringLiteral("second")).ok());
}

TEST_F(WebBrowserTest, ScriptWaitGivesUpAtItsBound) {
    ASSERT_TRUE(load_html(QStringLiteral("<html><body></body></html>")));
    browser->set_wait_bound(std::chrono::milliseconds(200));
    const auto late = browser->run_script(
        QStringLiteral("var t = Date.now(); while (Date.now() - t < 1500) {} 1"));
    ASSERT_FALSE(late.ok());
    EXPECT_TRUE(late.error().contains(QStringLiteral("did not answer")));

    // The late answer lands harmlessly; the page answers the next script.
    browser->set_wait_bound(std::chrono::seconds(30));
    const auto next = browser->run_script(QStringLiteral("6 * 7"));
    ASSERT_TRUE(next.ok()) << next.error().toStdString();
    EXPECT_EQ(next->toInt(), 42);

    browser->set_wait_bound(std::chrono::milliseconds(50));
    const Status never = browser->wait_until([] { return false; }, QStringLiteral("the flag"));
    ASSERT_FALSE(never.ok());
    EXPECT_TRUE(never.error().startsWith(QStringLiteral("the flag")));
}

TEST_F(WebBrowserTest, SilentModeAnswersScriptDialogsItself) {
    ASSERT_TRUE(load_html(QStringLiteral(
        "<html><body><form><input id='out' value=''>"
        "<button type='button' id='ask' onclick=\"document.getElementById('out').value = "
        "confirm('sure?') ? 'yes' : 'no'\">?</button>"
        "<button type='button' id='tell' onclick=\"alert('hello')\">!</button>"
        "</form></body></html>")));
    {
        test::ScriptedDialogs dialogs;  // fails on any dialog it was not told of
        browser->set_silent(true);
        ASSERT_TRUE(browser->click_element(QStringLiteral("tell")).ok());
        ASSERT_TRUE(browser->click_element(QStringLiteral("ask")).ok());
        EXPECT_EQ(browser->field_value(QStringLiteral("out")).value(), QStringLiteral("no"));
    }
    {
        test::ScriptedDialogs dialogs;
        browser->set_silent(false);
        dialogs.expect_message(Answer::Ok, QStringLiteral("hello"));
        dialogs.expect_message(Answer::Ok, QStringLiteral("sure?"));
        ASSERT_TRUE(browser->click_element(QStringLiteral("tell")).ok());
        ASSERT_TRUE(browser->click_element(QStringLiteral("ask")).ok());
        EXPECT_EQ(browser->field_value(QStringLiteral("out")).value(), QStringLiteral("yes"));
    }
}

TEST_F(WebBrowserTest, OnlyTheUsersClickIntoThePageIsReportedAsFocus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    layout->addWidget(box);
    auto made = WebBrowser::create(&window);
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    WebBrowser* inner = made->release();  // a child of the window
    layout->addWidget(inner);
    window.resize(400, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    bool loaded = false;
    QObject::connect(inner, &WebBrowser::download_complete, inner, [&] { loaded = true; });
    inner->set_html(QStringLiteral("<html><body><input id='i'></body></html>"));
    ASSERT_TRUE(inner->wait_until([&] { return loaded; }, QStringLiteral("page load")).ok());
    int reports = 0;
    QObject::connect(inner, &WebBrowser::got_focus, inner, [&] { ++reports; });
    // The page is drawn by the engine's own widget inside the view.
    QWidget* page = inner->focusProxy();
    ASSERT_NE(page, nullptr);

    // Focus that reaches the page by any way but a click.
    struct Move {
        const char* what;
        std::function<void()> move;
    };
    const Move moves[] = {
        {"set by the program", [&] { inner->setFocus(Qt::OtherFocusReason); }},
        {"the tab key", [&] { QTest::keyClick(box, Qt::Key_Tab); }},
        {"a focused widget disabled", [&] { box->setEnabled(false); }},
        {"a page load",
         [&] {
             loaded = false;
             inner->set_html(
                 QStringLiteral("<html><body onload='i.focus()'><input id='i'>"
                                "</body></html>"));
             ASSERT_TRUE(inner->wait_until([&] { return loaded; }, QStringLiteral("load")).ok());
         }},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        box->setEnabled(true);
        box->setFocus();
        m.move();
        QCoreApplication::processEvents();
        EXPECT_EQ(reports, 0);
    }

    // A click into the page, also while it already has the focus; clicks come
    // through the window as the windowing system delivers them.
    const auto click = [&](QWidget* w) {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          w->mapTo(&window, w->rect().center()));
        QCoreApplication::processEvents();
    };
    box->setEnabled(true);
    box->setFocus();
    click(page);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(inner->isAncestorOf(QApplication::focusWidget()));
    click(page);
    EXPECT_EQ(reports, 2);
    // A click elsewhere is not.
    click(box);
    EXPECT_EQ(reports, 2);
}

TEST(BrowserEngine, AsRootItStartsOnlyWithTheSandboxSwitchedOffByTheUser) {
    struct Case {
        bool root;
        bool switch_set;
        const char* flags;
        bool startable;
    };
    const Case cases[] = {
        {false, false, "", true},
        {true, true, "", true},
        {true, false, "--no-sandbox", true},
        {true, false, "  --disable-gpu   --no-sandbox ", true},
        {true, false, "", false},
        {true, false, "--no-sandboxes --disable-gpu", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.root << c.switch_set << c.flags);
        const Status s =
            browser_engine_startable(c.root, c.switch_set, QString::fromLatin1(c.flags));
        EXPECT_EQ(s.ok(), c.startable);
        if (!s.ok()) {
            EXPECT_TRUE(s.error().contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1")));
            EXPECT_TRUE(s.error().contains(QStringLiteral("كمستخدم عادي")));
        }
    }
}

// A throw-away self-signed certificate for 127.0.0.1.
constexpr char kCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUSZ2TVDRuvHAE/C0XbROl91FDQ9IwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNDE4MDgwNloYDzIxMjYxMTIw
MTgwODA2WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQPwi4eRM3R0vwj+q230q5V3yp3dDsr6AC64CzX93gD7RvsonuSqLoh
FYWTEpVhrI5xRfoLiviFW9h5QWR5Vg83o2QwYjAdBgNVHQ4EFgQUp7x5Y9OkCXwR
aqFq0C2FV3mKo4IwHwYDVR0jBBgwFoAUp7x5Y9OkCXwRaqFq0C2FV3mKo4IwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IQCBD4bM2tg7wSSSt5ExpXwTtx+ouGe2mXUZoODlbPUC/gIgGQDcGl+3PJtBrEJS
zX77et8ZHNoJwv+r7cFdB/GZJdk=
-----END CERTIFICATE-----
)";
constexpr char kPrivateKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgXmeM64lZGbDBUcqC
7odqVNxMEOmYEef7citJ1fBhVC+hRANCAAQPwi4eRM3R0vwj+q230q5V3yp3dDsr
6AC64CzX93gD7RvsonuSqLohFYWTEpVhrI5xRfoLiviFW9h5QWR5Vg83
-----END PRIVATE KEY-----
)";

TEST_F(WebBrowserTest, BadCertificateIsRefusedAndTheLoadFails) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(QByteArray(kCertificate)));
    config.setPrivateKey(QSslKey(QByteArray(kPrivateKey), QSsl::Ec));
    ASSERT_FALSE(config.privateKey().isNull());
    QSslServer server;
    server.setSslConfiguration(config);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));

    QStringList refused;
    QObject::connect(browser.get(), &WebBrowser::certificate_rejected, browser.get(),
                     [&](const QString& url, const QString&) { refused.append(url); });
    ASSERT_TRUE(
        open(QStringLiteral("https://127.0.0.1:%1/Portal/Login.aspx").arg(server.serverPort()),
             /*expect_ok=*/false));
    ASSERT_FALSE(refused.isEmpty());
    EXPECT_TRUE(refused.first().startsWith(QStringLiteral("https://127.0.0.1:")));
    EXPECT_TRUE(browser->last_load_error().startsWith(QStringLiteral("certificate refused")))
        << browser->last_load_error().toStdString();
    EXPECT_EQ(browser->location_url(), QString());
    EXPECT_FALSE(browser->is_secure_or_loopback());
}

// An engine the test drives: it reports loads when told to, and its own loading
// flag says what the test sets, as a real engine's may lag behind its reports.
class ScriptedEngine : public BrowserEngine {
public:
    static inline ScriptedEngine* last = nullptr;
    static BrowserEngine* make(Client* client, QWidget* parent) {
        return last = new ScriptedEngine(client, parent);
    }

    void report(Load::Status status) {
        Load load;
        load.status = status;
        load.url = QUrl(QStringLiteral("http://127.0.0.1/Portal/Page.aspx"));
        m_client->loading_changed(load);
    }
    bool engine_loading = false;

    QWidget* view() override { return m_view; }
    void load(const QUrl&) override {}
    void set_html(const QString&, const QUrl&) override {}
    void reload() override {}
    void stop() override {}
    QUrl url() const override { return QUrl(QStringLiteral("http://127.0.0.1/Portal/Page.aspx")); }
    bool loading() const override { return engine_loading; }
    void run_script(const QString&, std::function<void(const QVariant&)>) override {}
    void set_audio_muted(bool) override {}
    bool audio_muted() const override { return false; }

private:
    ScriptedEngine(Client* client, QWidget* parent)
        : m_client(client), m_view(new QWidget(parent)) {}
    Client* m_client;
    QWidget* m_view;
};

// A wait for the end of a load (the save before the next postback) that ended
// while the engine's flag still said "not loading" let the load's end be taken
// for the next page's, and the run went on one page behind.
TEST(WebBrowserBusy, ALoadReportedStartedIsBusyUntilItsEndIsReported) {
    auto browser = WebBrowser::create_on(&ScriptedEngine::make);
    ScriptedEngine& engine = *ScriptedEngine::last;
    EXPECT_FALSE(browser->busy());
    for (const auto end : {BrowserEngine::Load::Succeeded, BrowserEngine::Load::Failed,
                           BrowserEngine::Load::Stopped}) {
        engine.report(BrowserEngine::Load::Started);
        EXPECT_TRUE(browser->busy()) << "while the engine's flag lags, load end " << int(end);
        engine.report(end);
        EXPECT_FALSE(browser->busy()) << "after load end " << int(end);
    }
    // The engine's own flag still counts on its own.
    engine.engine_loading = true;
    EXPECT_TRUE(browser->busy());
}

}  // namespace
}  // namespace tawlex

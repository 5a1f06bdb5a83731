#pragma once
// What the portal panel's end-to-end tests share: a stand-in main window with the
// parts the panel is built into, a fake mixer, a temporary data folder with the
// portal account, and a sample portal started from a fixture.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "platform/browser/web_browser.h"
#include "platform/database.h"
#include "platform/mixer/fake_mixer.h"
#include "platform/mixer/mixer.h"
#include "platform/settings.h"
#include "platform/twips.h"
#include "portal/portal_panel.h"
#include "shell/form1_parts.h"
#include "tests/portal/sample_portal_process.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

namespace tawlex::test {

inline const QString kPortalUser = QStringLiteral("1054321987");
inline const QString kPortalCaptcha = QStringLiteral("4827");

// A student of the sample portal's list grid.
inline QJsonObject grid_student(const QString& number, const QString& name, const QString& english,
                                const QString& grade, const QString& fasel,
                                const QString& system = QStringLiteral("انتظام")) {
    return QJsonObject{{"user_name", "s" + number},
                       {"name", name},
                       {"english_name", english},
                       {"number", number},
                       {"study_system", system},
                       {"grade", grade},
                       {"track", QStringLiteral("عام")},
                       {"class", fasel},
                       {"enrol_status", QStringLiteral("مستمر")},
                       {"verification", QStringLiteral("تم التدقيق")}};
}

// The main window's parts the panel is built into.
struct FakeMainWindow {
    explicit FakeMainWindow(const QString& school) {
        form1.setLayoutDirection(Qt::RightToLeft);
        twips::set_client_size(&form1, 9570, 9195);
        frame2 = new QWidget(&form1);
        twips::place(frame2, 0, 0, 9570, 9195);
        frame5 = new QWidget(frame2);
        twips::place(frame5, 3720, 7920, 5775, 1095);
        command1 = new QPushButton(QStringLiteral("سحب الاسماء من نور"), frame2);
        command1->setObjectName("Command1");
        twips::place(command1, 120, 7440, 1770, 1515);
        text1 = new QLineEdit(frame2);
        text1->setText(school);
        parts.Form1 = &form1;
        parts.Frame2 = frame2;
        parts.Frame5 = frame5;
        parts.Command1 = command1;
        parts.Text1 = text1;
        parts.TABO = [this] { ++tabo_calls; };
        form1.show();
    }
    QWidget form1;
    QWidget* frame2;
    QWidget* frame5;
    QPushButton* command1;
    QLineEdit* text1;
    Form1Parts parts;
    int tabo_calls = 0;
};

class PortalPanelFixture : public ::testing::Test {
protected:
    PortalPanelFixture(QString school, QString password)
        : m_school(std::move(school)), m_password(std::move(password)) {}

    void SetUp() override {
        mixer_state = mixer::full_fake_state();
        mixer::set_backend(mixer::make_fake_backend(mixer_state));
        ASSERT_TRUE(mixer::open_mixer(0));
        ASSERT_TRUE(settings::write_all(
            {{"name", kPortalUser}, {"password", m_password}, {"MHARAH", "A"}}));
        window = std::make_unique<FakeMainWindow>(m_school);
        panel = std::make_unique<PortalPanel>(window->parts);
        panel->set_wait_bound(std::chrono::seconds(20));
    }
    void TearDown() override {
        panel.reset();
        window.reset();
        mixer::set_backend(nullptr);
    }

    // Starts a sample portal with this fixture and points the settings at it.
    void start_portal(const QJsonObject& fixture) {
        QFile file(fixture_dir.filePath("fixture.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(fixture).toJson());
        file.close();
        portal = std::make_unique<SamplePortalProcess>(file.fileName(), 120);
        const Status s = portal->start();
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        ASSERT_TRUE(settings::write_all(
            {{"useweb1", portal->login_url()}, {"useweb2", portal->program_url()}}));
    }

    // Starts a portal with these people, `extra` adding keys to its fixture, and
    // logs in with the director's profile of the school as the stage's profile.
    void log_in(const QJsonArray& students, const QJsonArray& teachers, QJsonObject extra = {}) {
        settings::write("master1", "0");
        extra["account"] = QJsonObject{{"name", kPortalUser}, {"password", m_password}};
        extra["captcha"] = kPortalCaptcha;
        extra["default_profile"] = "0";
        extra["profiles"] =
            QJsonObject{{"0", QStringLiteral("مدير المدرسة ") + m_school + QStringLiteral(" .")}};
        extra["students"] = students;
        extra["teachers"] = teachers;
        start_portal(extra);
        if (HasFatalFailure()) return;
        panel->Command1_Click();
        window->form1.findChild<QLineEdit*>("Text11")->setText(kPortalCaptcha);
        panel->Command14_Click();
        ASSERT_EQ(panel->browser()->location_url(), portal->program_url());
    }

    template <class T>
    T* find(const char* name) {
        T* w = window->form1.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    bool muted() const {
        return mixer_state->control(mixer::LineType::WaveOut, mixer::ControlType::Mute).value != 0;
    }

    QVector<QVariantList> rows(const QString& file, const QString& sql,
                               const QVariantList& params = {}) {
        auto db = Database::open(file);
        EXPECT_TRUE(db.ok());
        auto r = (*db)->query(sql, params);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.ok() ? *r : QVector<QVariantList>();
    }
    void exec(const QString& file, const QString& sql, const QVariantList& params = {}) {
        auto db = Database::open(file);
        ASSERT_TRUE(db.ok());
        const Status s = (*db)->exec(sql, params);
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }

    const QString m_school;
    const QString m_password;
    TempDataFolder folder;
    ScriptedDialogs dialogs;
    QTemporaryDir fixture_dir;
    std::shared_ptr<mixer::FakeMixerState> mixer_state;
    std::unique_ptr<FakeMainWindow> window;
    std::unique_ptr<PortalPanel> panel;
    std::unique_ptr<SamplePortalProcess> portal;
};

}  // namespace tawlex::test

#pragma once
// Runs the sample portal (sample_portal/sample_portal.py) on 127.0.0.1 for a test or
// the demo: python3 with an argument list, the port read from its first line, the
// server stopped when this object goes.
#include <QProcess>
#include <QString>

#include "platform/result.h"

namespace tawlex::test {

class SamplePortalProcess {
public:
    // An empty fixture path means the fixture beside the script.
    explicit SamplePortalProcess(QString fixture_path = QString(), int idle_seconds = 600);
    ~SamplePortalProcess();
    SamplePortalProcess(const SamplePortalProcess&) = delete;
    SamplePortalProcess& operator=(const SamplePortalProcess&) = delete;

    // Starts the server and waits for its port (at most `bound_ms`).
    Status start(int bound_ms = 15000);
    void stop();
    // Starts a stopped server again on the port it had: a portal back after an outage.
    Status restart(int bound_ms = 15000);
    bool running() const;
    int port() const { return m_port; }

    // http://127.0.0.1:<port>/Portal/
    QString base_url() const;
    // The address of a page below base_url(), e.g. "SchoolAdmin/ManageStudents.aspx".
    QString url(const QString& page) const;
    // The login page (the setting useweb1) and the page after a good login (useweb2).
    QString login_url() const;
    QString program_url() const;

    static QString script_path();
    static QString default_fixture_path();

private:
    QString m_fixture;
    int m_idle_seconds;
    QProcess m_process;
    int m_port = 0;
    int m_wanted_port = 0;  // 0: any free port
};

}  // namespace tawlex::test

#include "sample_portal_process.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

namespace tawlex::test {

SamplePortalProcess::SamplePortalProcess(QString fixture_path, int idle_seconds)
    : m_fixture(fixture_path.isEmpty() ? default_fixture_path() : std::move(fixture_path)),
      m_idle_seconds(idle_seconds) {
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

SamplePortalProcess::~SamplePortalProcess() { stop(); }

QString SamplePortalProcess::script_path() {
    return QStringLiteral(TAWLEX_SAMPLE_PORTAL_DIR "/sample_portal.py");
}

QString SamplePortalProcess::default_fixture_path() {
    return QStringLiteral(TAWLEX_SAMPLE_PORTAL_DIR "/fixture.json");
}

Status SamplePortalProcess::start(int bound_ms) {
    if (running()) return Status();
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) return Status::fail(QStringLiteral("python3 not found"));
    m_port = 0;
    m_process.start(
        python, {script_path(), QStringLiteral("--port"), QString::number(m_wanted_port),
                 QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--fixture"),
                 m_fixture, QStringLiteral("--idle"), QString::number(m_idle_seconds)});
    if (!m_process.waitForStarted(bound_ms)) {
        return Status::fail(
            QStringLiteral("sample portal did not start: %1").arg(m_process.errorString()));
    }
    const QDeadlineTimer deadline(bound_ms);
    while (!m_process.canReadLine()) {
        if (m_process.state() != QProcess::Running || deadline.hasExpired()) {
            stop();
            return Status::fail(QStringLiteral("sample portal gave no port"));
        }
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    bool ok = false;
    if (line.startsWith(QStringLiteral("PORT "))) m_port = line.mid(5).toInt(&ok);
    if (!ok || m_port <= 0) {
        stop();
        return Status::fail(
            QStringLiteral("sample portal said \"%1\" instead of its port").arg(line));
    }
    return Status();
}

void SamplePortalProcess::stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();  // SIGTERM: the server shuts down by itself
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

Status SamplePortalProcess::restart(int bound_ms) {
    stop();
    m_wanted_port = m_port;
    const Status s = start(bound_ms);
    m_wanted_port = 0;
    return s;
}

bool SamplePortalProcess::running() const { return m_process.state() == QProcess::Running; }

QString SamplePortalProcess::base_url() const {
    return QStringLiteral("http://127.0.0.1:%1/Portal/").arg(m_port);
}

QString SamplePortalProcess::url(const QString& page) const { return base_url() + page; }

QString SamplePortalProcess::login_url() const { return url(QStringLiteral("Login.aspx")); }

QString SamplePortalProcess::program_url() const {
    return url(QStringLiteral("EduWavek12Portal/HomePage.aspx"));
}

}  // namespace tawlex::test

#pragma once
// File modes as an ordinary user meets them. Tests run as root in CI, whom modes stop
// nowhere: as root, the process acts as the user "nobody" (its effective user and
// group) while the object lives; run as anyone else it stays itself, and the modes
// bind already.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>

namespace tawlex::test {

class Unprivileged {
public:
    Unprivileged() {
        if (::geteuid() != 0) {
            m_ok = true;
            return;
        }
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) return;
        if (::setegid(nobody->pw_gid) != 0) return;
        if (::seteuid(nobody->pw_uid) != 0) {
            (void)::setegid(0);
            return;
        }
        m_switched = m_ok = true;
    }
    ~Unprivileged() {
        if (!m_switched) return;
        (void)::seteuid(0);
        (void)::setegid(0);
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    bool ok() const { return m_ok; }

    // Hands a file or folder to the user the object acts as, with the mode given, so that
    // the user may change its mode later. Call it before the object is made.
    static bool hand_over(const QString& path, mode_t mode) {
        const QByteArray name = QFile::encodeName(path);
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody || ::chown(name.constData(), nobody->pw_uid, nobody->pw_gid) != 0)
                return false;
        }
        return ::chmod(name.constData(), mode) == 0;
    }

private:
    bool m_ok = false;
    bool m_switched = false;
};

}  // namespace tawlex::test

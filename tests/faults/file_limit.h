#pragma once
// A full disk, as far as this process can tell: no file may grow past `bytes` while
// the object lives. Tests run as root in CI, where permissions stop nothing, but the
// file-size limit binds root too. Writes past it fail with EFBIG (the signal the
// kernel would send is ignored meanwhile).
#include <sys/resource.h>

#include <csignal>

namespace tawlex::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_old_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_old_handler)(int) = nullptr;
    bool m_ok = false;
};

}  // namespace tawlex::test

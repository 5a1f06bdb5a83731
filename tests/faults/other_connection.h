#pragma once
// A second connection to a file, as another copy of the program or a backup tool
// would hold it: a shared lock (reading), a reserved one (about to write) or an
// exclusive one (writing). The lock is held until release() or the end of the object.
#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "platform/database.h"

namespace tawlex::test {

class OtherConnection {
public:
    enum class Lock { Shared, Reserved, Exclusive };
    OtherConnection(const QString& path, Lock lock) {
        auto db = Database::open(path);
        EXPECT_TRUE(db.ok()) << db.error().toStdString();
        if (!db.ok()) return;
        m_db = *db;
        switch (lock) {
            case Lock::Shared:
                // Any read holds the file's shared lock; the schema is in every file.
                m_ok = m_db->exec("BEGIN DEFERRED").ok() &&
                       m_db->query("SELECT count(*) FROM sqlite_master").ok();
                break;
            case Lock::Reserved:
                m_ok = m_db->exec("BEGIN IMMEDIATE").ok();
                break;
            case Lock::Exclusive:
                m_ok = m_db->exec("BEGIN EXCLUSIVE").ok();
                break;
        }
        EXPECT_TRUE(m_ok) << "the lock was not taken";
    }
    ~OtherConnection() { release(); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    // True when the lock is held.
    bool ok() const { return m_ok; }
    // Lets go of the lock; false when the rollback failed.
    bool release() {
        const bool rolled_back = !m_db || m_db->exec("ROLLBACK").ok();
        m_db.reset();
        m_ok = false;
        return rolled_back;
    }

private:
    std::shared_ptr<Database> m_db;
    bool m_ok = false;
};

}  // namespace tawlex::test

/*
 * Sets up the environment for one test. TempDataFolder points TAWLEX_DATA_DIR and XDG_CONFIG_HOME
 * at folders inside a fresh temporary directory and puts the old values back on destruction. The
 * row helpers insert into tevos.mdb through the program's Database, so they need a folder created
 * with databases. ensure_app and click serve widget tests.
 */
#include "test_env.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/schema.h"

namespace tawlex::test {

TempDataFolder::TempDataFolder(bool with_databases) {
    // Both whether each variable was set and its value are kept, so the destructor can tell
    // "unset" from "set to empty" and restore either one.
    m_had_data = qEnvironmentVariableIsSet("TAWLEX_DATA_DIR");
    m_old_data = qgetenv("TAWLEX_DATA_DIR");
    m_had_config = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_old_config = qgetenv("XDG_CONFIG_HOME");
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    qputenv("TAWLEX_DATA_DIR", (m_dir.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toLocal8Bit());
    // The databases are created only after the variables point at the temporary folder, so
    // ensure_databases writes there.
    if (with_databases) {
        const Status s = schema::ensure_databases();
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
    }
}

TempDataFolder::~TempDataFolder() {
    if (m_had_data)
        qputenv("TAWLEX_DATA_DIR", m_old_data);
    else
        qunsetenv("TAWLEX_DATA_DIR");
    if (m_had_config)
        qputenv("XDG_CONFIG_HOME", m_old_config);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString TempDataFolder::root() const { return data_folder::root(); }
QString TempDataFolder::path(const QString& relative) const { return data_folder::path(relative); }

void add_student(const QString& school, const QString& name, const QString& number,
                 const QString& grade, const QString& fasel, int nm, const QString& nzam) {
    auto db = Database::open(data_folder::tevos_mdb());
    // ASSERT_* in a void helper returns only from the helper; the calling test goes on after the
    // failure.
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    const Status s = (*db)->exec(
        QStringLiteral("INSERT INTO student (arbic_name, number, nzam, safe, fasel, nm, school) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {name, number, nzam, grade, fasel, nm, school});
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
}

void add_header_school(const QString& school) {
    auto db = Database::open(data_folder::tevos_mdb());
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    const Status s =
        (*db)->exec(QStringLiteral("INSERT INTO \"تنسيق\" (\"اسم المدرسة\") VALUES (?)"), {school});
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
}

QByteArray file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ensure_app() {
    if (QApplication::instance()) return;
    // argc and argv are static because QApplication keeps references to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "tawlex-tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives for the whole test program
}

void click(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->click();
    } else {
        QTest::mouseClick(control, Qt::LeftButton);
    }
    // Lets the slots and events that the click set off finish before the test looks at the result.
    QCoreApplication::processEvents();
}

}  // namespace tawlex::test

#pragma once
// A temporary data folder for one test: TAWLEX_DATA_DIR points at it (and
// XDG_CONFIG_HOME at a private folder, so no user's key file is touched) for the
// life of the object.
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QWidget;

namespace tawlex::test {

class TempDataFolder {
public:
    // With with_databases, creates tevos.mdb and tevos2.mdb with their empty tables.
    explicit TempDataFolder(bool with_databases = true);
    ~TempDataFolder();
    QString root() const;
    QString path(const QString& relative) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_old_data, m_old_config;
    bool m_had_data = false, m_had_config = false;
};

// Adds a student row to tevos.mdb (columns by name; unlisted ones stay null).
void add_student(const QString& school, const QString& name, const QString& number,
                 const QString& grade, const QString& fasel, int nm,
                 const QString& nzam = "A انتظام");

// Adds the header row (تنسيق) that names the school, as the settings save does.
void add_header_school(const QString& school);

// The bytes of a file; empty when it cannot be read.
QByteArray file_bytes(const QString& path);

// A QApplication for widget tests (created once per process).
void ensure_app();

// Clicks a control as the user would (a button by its click, anything else by the
// mouse) and lets the events it caused run.
void click(QWidget* control);

}  // namespace tawlex::test

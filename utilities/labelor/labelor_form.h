#pragma once
// Labelor's one window: drive, folder and report-file lists on the left, the
// report.ini editor with its subject and period buttons on the right.
#include <QListWidget>
#include <QMap>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace tawlex::labelor {

// A folder list: the path from the root down to the current folder, then its
// subfolders. Activating an entry (double click, Enter) opens that folder.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);
    QString path() const { return m_path; }
    // Shows the folder; emits path_changed when it differs from the one shown.
    void set_path(const QString& path);

signals:
    void path_changed(const QString& path);

private:
    QString m_path;
};

class LabelorForm : public QWidget {
    Q_OBJECT
public:
    // start_folder: where the folder list starts; the data folder when empty.
    explicit LabelorForm(QWidget* parent = nullptr, const QString& start_folder = QString());

    // The folder whose files File1 lists; report.ini is written there.
    QString file_folder() const { return m_file_folder; }

    void Drive1_Change();
    void Dir1_Change();
    void Command1_Click();           // capture the report names
    void Command2_Click();           // save report.ini
    void Command3_Click();           // open report.ini
    void Command5_Click(int index);  // insert a subject name
    void Command6_Click(int index);  // insert a period name

    QComboBox* Drive1() const { return m_drive1; }
    FolderList* Dir1() const { return m_dir1; }
    QListWidget* File1() const { return m_file1; }
    QPlainTextEdit* Text1() const { return m_text1; }
    QPushButton* Command5(int index) const { return m_command5.value(index); }
    QPushButton* Command6(int index) const { return m_command6.value(index); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void select_drive_of(const QString& path);

    QComboBox* m_drive1 = nullptr;
    FolderList* m_dir1 = nullptr;
    QListWidget* m_file1 = nullptr;
    QPlainTextEdit* m_text1 = nullptr;
    QMap<int, QPushButton*> m_command5;
    QMap<int, QPushButton*> m_command6;
    QString m_file_folder;
    QMap<QString, QString> m_drive_folders;  // the folder last shown on each drive
    QString m_drive;                         // the drive of the folder list
};

}  // namespace tawlex::labelor

#pragma once
// Form2: the current school's student names from the portal's supervision
// workbook or from another school program's database, listed in five lists and
// then written into table student in place of the school's earlier rows.
#include <QString>
#include <QWidget>
#include <functional>

#include "portal/name_import/name_import.h"

class QListWidget;
class QProgressBar;
class QPushButton;
class QLabel;

namespace tawlex {

struct NameImportContext {
    std::function<QString()> current_school;  // the current school (current_school_reader)
    QString maaref_path;                      // empty: the other program's fixed place
};

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(NameImportContext context, QWidget* owner = nullptr);

    // The listed students, position by position.
    QVector<name_import::ImportedStudent> listed() const;

    void Command1_Click();  // Excel import
    void Command3_Click();  // the other program's database
    void Command2_Click();  // transfer into student

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void append(const QVector<name_import::ImportedStudent>& students);
    name_import::Progress progress_of(QProgressBar* bar);
    void end_of_read(int maximum, int value);

    NameImportContext m_context;
    QListWidget* m_lists[5] = {};
    QProgressBar* m_progress1 = nullptr;
    QProgressBar* m_progress2 = nullptr;
    QWidget* m_help = nullptr;
    bool m_busy = false;
};

}  // namespace tawlex

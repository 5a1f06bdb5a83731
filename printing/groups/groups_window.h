#pragma once
// The groups window Form6: founding groups of the current kind (exam committees,
// guidance groups, clubs), distributing a class's students into them, and
// printing the lists or exporting a group's members to Word.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/report/report_control.h"
#include "printing/groups/group_store.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tawlex {

class DataControl;

// What the window needs from the main window.
struct GroupsContext {
    // The main window's Text1; trimmed wherever it filters or is written.
    std::function<QString()> current_school;
};

class Form6 : public QWidget {
    Q_OBJECT
public:
    // Upgrades the group databases and builds the window; when a database cannot
    // be opened or upgraded the user is told and there is no window.
    static Form6* create(GroupsContext context, QWidget* parent = nullptr);
    ~Form6() override;

    groups::GroupKind kind() const { return m_kind; }
    // The report that lists the members of a group of the current kind.
    QString group_list_report() const;
    report::ReportControl& cr() { return m_cr; }

    // Handlers, named after their controls.
    void kind_Click(groups::GroupKind kind);  // Command14, Command15, Command13
    void Combo1_Click();
    void Combo2_Click();
    void Check1_Click();
    void Combo3_Click();
    void Combo3_Change();
    void Combo5_Change();
    void Command2_Click();
    void Command1_Click();
    void Command5_Click();
    void Command6_Click();
    void List_DblClick(QListWidget* list);
    void List3_Click(int row);
    void Command3_Click();
    void Command8_Click();
    void Command4_Click();
    void Command12_Click();
    void Command7_Click();

    // The current stage or school changed: the grades, classes, students and groups
    // listed follow it; the kind and what is typed in the founding boxes stay.
    void follow_school_switch();

    // Named operations the handlers share.
    void gm_name();
    void fox();
    void st();
    void comboz();

private:
    explicit Form6(GroupsContext context, QWidget* parent);
    void build_widgets();
    void Form_Load();
    // Both grade boxes: the grades of the current stage.
    void fill_grades();
    void show_count();
    void fill_classes(QComboBox* grade, QComboBox* classes);
    QString school() const;
    // The lists the window reads again after a change.
    enum class Listing { FreeStudents, Members, Groups };
    // The kind's database; a failure to open it is reported as a failed read of the
    // list when one is given.
    std::optional<groups::GroupStore> store(std::optional<Listing> reading = std::nullopt);
    bool sure_to_remove(const Result<int>& count, const QString& what, const QString& title);
    void report_error(const QString& message);
    // Runs the refresh that follows a saved change; a list it cannot read is told as
    // part of that change's outcome.
    void refresh_after(const QString& done, const std::function<void()>& refresh);
    // How a list that could not be read is told when no saved change precedes it: in a
    // box of its own each time, or once with the other lists the same action fills.
    enum class Telling { EachTime, OncePerAction };
    // A list that could not be read from a database file: reported as ever, or, after a
    // saved change, as that change done and the list not shown.
    void report_read(const Status& failure, Listing list, const QString& file,
                     Telling alone = Telling::EachTime);

    GroupsContext m_context;
    groups::GroupKind m_kind = groups::GroupKind::Exams;
    std::vector<groups::Group> m_groups;  // as listed in List3
    report::ReportControl m_cr;
    std::unique_ptr<DataControl> m_header;
    QString m_saved_change;  // what the change being followed by a refresh did

    QTabWidget* m_SSTab1 = nullptr;
    // Printing tab.
    QGroupBox* m_Frame5 = nullptr;
    QLabel* m_Label7 = nullptr;
    QRadioButton* m_Option3 = nullptr;
    QRadioButton* m_Option4 = nullptr;
    QRadioButton* m_Option5 = nullptr;
    QRadioButton* m_Option1 = nullptr;
    QRadioButton* m_Option2 = nullptr;
    QComboBox* m_Combo6 = nullptr;
    QComboBox* m_Combo5 = nullptr;
    QComboBox* m_Combo4 = nullptr;
    QPushButton* m_Command12 = nullptr;
    QPushButton* m_Command7 = nullptr;
    // Distribution tab.
    QLabel* m_Label4 = nullptr;
    QComboBox* m_Combo1 = nullptr;
    QComboBox* m_Combo2 = nullptr;
    QListWidget* m_List1 = nullptr;
    QComboBox* m_Combo3 = nullptr;
    QListWidget* m_List2 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QCheckBox* m_Check1 = nullptr;
    QPushButton* m_Command5 = nullptr;
    QPushButton* m_Command6 = nullptr;
    QLabel* m_Label5 = nullptr;
    // Founding tab.
    QLabel* m_Label6 = nullptr;
    QListWidget* m_List3 = nullptr;
    QLineEdit* m_Text1 = nullptr;
    QLineEdit* m_Text2 = nullptr;
    QLineEdit* m_Text3 = nullptr;
    QPushButton* m_Command3 = nullptr;
    QPushButton* m_Command8 = nullptr;
    QPushButton* m_Command4 = nullptr;
    // Outside the tabs.
    QPushButton* m_Command9 = nullptr;
    QLineEdit* m_Text4 = nullptr;  // hidden: the school header's name
};

}  // namespace tawlex

#pragma once
// The twin list windows: export (the students of one class) and export2 (all
// teachers). The user picks the columns, their order, the title, the orientation
// and the rows per sheet, saves or loads the layout as a template, and turns it
// into a Word document.
#include "documents/word_list.h"
#include "documents/work_table.h"
#include "shell/stages.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace tawlex {

class DataControl;

// What the list windows need from the main window.
struct ListWindowContext {
    // The current school (the main window's Text1); trimmed where it filters.
    std::function<QString()> current_school;
    // The grade names of a stage letter, in order; empty for an unknown letter.
    std::function<QStringList(const QString& stage_letter)> stage_grade_names =
        &tawlex::stage_grade_names;
};

class ClickableLabel;

class ListWindow : public QWidget {
    Q_OBJECT
public:
    ~ListWindow() override;

    ListKind kind() const { return m_kind; }

    // Handlers, named after the controls they belong to.
    void List2_Click(int row);
    void Command4_Click();
    void Command2_Click();
    void Command3_Click();
    void Command5_Click();
    void List1_DblClick();
    void Image2_Click();
    void Image3_Click();
    void Command6_Click();
    void Command7_Click();
    void Command1_Click();

    // The class query the export walks (students only).
    ClassQuery class_query() const;

    // The current stage or school changed: the grades, classes and school name of the
    // sheets follow it; the chosen columns, title, orientation and count stay.
    void follow_school_switch();

protected:
    ListWindow(ListKind kind, ListWindowContext context, QWidget* parent);
    void load();

private:
    void build_widgets();
    void fill_catalogue();
    void fill_grades();
    void refill_classes();
    void class_changed(bool order_by_nm);
    void set_count(int value);
    bool portrait() const;
    QString current_school() const;
    QString extension() const;  // of the window's templates
    QString filter() const;
    int portrait_count() const;

    ListKind m_kind;
    ListWindowContext m_context;
    QVector<CatalogueColumn> m_catalogue;
    bool m_class_by_nm = true;
    std::unique_ptr<DataControl> m_header;

    QListWidget* m_List2 = nullptr;
    QListWidget* m_List1 = nullptr;
    QListWidget* m_List3 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command3 = nullptr;
    QPushButton* m_Command5 = nullptr;
    QLineEdit* m_Text2 = nullptr;
    QGroupBox* m_Frame5 = nullptr;
    QLineEdit* m_Text3 = nullptr;
    QPushButton* m_Command4 = nullptr;
    ClickableLabel* m_Image2 = nullptr;  // the orientation pictures
    ClickableLabel* m_Image3 = nullptr;
    QFrame* m_sp2 = nullptr;
    QFrame* m_sp1 = nullptr;
    QLabel* m_count_label = nullptr;
    QScrollBar* m_HS = nullptr;
    QLineEdit* m_Text4 = nullptr;
    QPushButton* m_Command7 = nullptr;
    QPushButton* m_Command6 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QLineEdit* m_Text1 = nullptr;
    QComboBox* m_Combo1 = nullptr;
    QComboBox* m_Combo2 = nullptr;
};

// The students' list window, object name "export".
class ExportWindow : public ListWindow {
    Q_OBJECT
public:
    explicit ExportWindow(ListWindowContext context, QWidget* parent = nullptr);
};

// The teachers' list window, object name "export2".
class Export2Window : public ListWindow {
    Q_OBJECT
public:
    explicit Export2Window(ListWindowContext context, QWidget* parent = nullptr);
};

}  // namespace tawlex

#pragma once
// The phones and residence follow-up window: the staff correct a student's contact
// numbers, birth date and residence expiry date, list the non-Saudi students whose
// permit has run out by a chosen Hijri date, and print the follow-up form to Word.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "platform/database.h"
#include "portal/followup/followup_data.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace tawlex {

class DataControl;

struct KdmatContext {
    // The current school (the main window's Text1); trimmed where it filters.
    std::function<QString()> current_school;
};

class Kdmat : public QWidget {
    Q_OBJECT
public:
    explicit Kdmat(KdmatContext context, QWidget* parent = nullptr);
    ~Kdmat() override;

    // Handlers, named after the controls and procedures they belong to.
    void st();                              // the list filter
    void fg();                              // the name search
    void show_record(const QString& name);  // record display of a listed name
    void Command2_Click();                  // save
    void Command4_Click();                  // Hijri expiry to Gregorian
    void Command3_Click();                  // Gregorian to Hijri expiry
    void Command1_Click();                  // follow-up form to Word

    // The current stage or school changed: the school's name, grades, classes and names
    // follow it. A record typed into and not saved stays shown with its save button (it
    // is the record of the student its number names); any other record goes.
    void follow_school_switch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_widgets();
    void load();
    void fill_grades();
    bool record_unsaved() const;
    void grade_changed();
    void clear_record();
    void report(const QString& message);

    KdmatContext m_context;
    std::shared_ptr<Database> m_db;
    std::unique_ptr<DataControl> m_data1;
    followup::ScopeQuery m_last_query;
    QString m_last_report;
    bool m_grade_step_ran = false;        // by a change of the grade's text just now
    bool m_row_changed_by_press = false;  // the current click selected another name

    QComboBox* m_Combo1 = nullptr;
    QComboBox* m_Combo2 = nullptr;
    QCheckBox* m_Ck = nullptr;
    QCheckBox* m_ck2 = nullptr;
    QLineEdit* m_Text11 = nullptr;
    QLineEdit* m_Text12 = nullptr;
    QLineEdit* m_Text13 = nullptr;
    QLineEdit* m_Text14 = nullptr;
    QLineEdit* m_Text16 = nullptr;
    QListWidget* m_List1 = nullptr;
    QListWidget* m_List2 = nullptr;
    QLabel* m_Label8 = nullptr;
    QLabel* m_L1 = nullptr;
    QLabel* m_L2 = nullptr;
    QLabel* m_L3 = nullptr;
    QLabel* m_L4 = nullptr;
    std::array<QLineEdit*, 14> m_Text1{};
    QLineEdit* m_Text2 = nullptr;
    QLineEdit* m_Text3 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command4 = nullptr;
    QPushButton* m_Command3 = nullptr;
    QPushButton* m_Command14 = nullptr;
    QScrollBar* m_HS = nullptr;
    QLineEdit* m_Text18 = nullptr;
    QLabel* m_Label14 = nullptr;
};

}  // namespace tawlex

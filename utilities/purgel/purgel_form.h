#pragma once
// Purgel's one window: the school names of the teachers' and the students'
// tables, each with a button that removes the chosen school's rows.
#include <QWidget>

#include "purge.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tawlex::purgel {

class PurgelForm : public QWidget {
    Q_OBJECT
public:
    explicit PurgelForm(QWidget* parent = nullptr);

    // Refill the students' list (List1) and the teachers' list (List2).
    void chik();
    void chik2();

    QListWidget* List1() const { return m_list1; }
    QListWidget* List2() const { return m_list2; }
    QPushButton* Command1() const { return m_command1; }
    QPushButton* Command2() const { return m_command2; }

private:
    struct Side {
        Roster roster;
        QListWidget* list;
        QPushButton* button;
        QString armed_caption;  // the button's caption before the school name
    };
    void refill(const Side& side);
    void arm(const Side& side);
    void purge(const Side& side);

    QListWidget* m_list1 = nullptr;
    QListWidget* m_list2 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
    QLabel* m_image1 = nullptr;
    Side m_students{};
    Side m_teachers{};
};

// The picture of the duplicate-value error (number 3022) the window is about.
QPixmap error_3022_picture();

}  // namespace tawlex::purgel

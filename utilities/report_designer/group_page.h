#pragma once
// One group: its field, page breaks, order and place among the groups.
#include "designer_page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tawlex::designer {

class GroupPage : public DesignerPage {
    Q_OBJECT
public:
    GroupPage(ReportModel* model, FieldCatalog* fields, QWidget* parent);
    void show_node(const Node& node) override;

private:
    QLabel* m_caption;
    QComboBox* m_field;
    QCheckBox* m_new_page;
    QCheckBox* m_grade_order;
    QPushButton* m_outer;
    QPushButton* m_inner;
};

}  // namespace tawlex::designer

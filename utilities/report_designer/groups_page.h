#pragma once
// The groups: adds a group on a field.
#include "designer_page.h"

class QCheckBox;
class QComboBox;

namespace tawlex::designer {

class GroupsPage : public DesignerPage {
    Q_OBJECT
public:
    GroupsPage(ReportModel* model, FieldCatalog* fields, QWidget* parent);
    void show_node(const Node& node) override;

private:
    QComboBox* m_field;
    QCheckBox* m_new_page;
};

}  // namespace tawlex::designer

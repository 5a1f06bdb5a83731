#pragma once
// The page and title: the report's title, paper size, orientation and margins.
#include "designer_page.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace tawlex::designer {

class PagePage : public DesignerPage {
    Q_OBJECT
public:
    PagePage(ReportModel* model, FieldCatalog* fields, QWidget* parent);
    void show_node(const Node& node) override;

private:
    QLineEdit* m_title;
    QComboBox* m_size;
    QComboBox* m_orientation;
    QDoubleSpinBox* m_margins[4];
};

}  // namespace tawlex::designer

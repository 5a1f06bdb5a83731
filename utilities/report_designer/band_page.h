#pragma once
// A band: adds elements at its end.
#include "designer_page.h"

class QLabel;

namespace tawlex::designer {

class BandPage : public DesignerPage {
    Q_OBJECT
public:
    BandPage(ReportModel* model, FieldCatalog* fields, QWidget* parent);
    void show_node(const Node& node) override;

private:
    void add(const Element& e);
    QLabel* m_caption;
};

}  // namespace tawlex::designer

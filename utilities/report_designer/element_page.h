#pragma once
// An element of a band or a cell of a row: its text, style, width or height.
#include "designer_page.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace tawlex::designer {

class GraphicPanel;

class ElementPage : public DesignerPage {
    Q_OBJECT
public:
    ElementPage(ReportModel* model, FieldCatalog* fields, QWidget* parent);
    void show_node(const Node& node) override;

private:
    void move(int by);
    QLabel* m_caption;
    QWidget* m_text_box;
    QLineEdit* m_text;
    FieldInsertBox* m_insert;
    QWidget* m_style_box;
    QDoubleSpinBox* m_size;
    QCheckBox* m_bold;
    QComboBox* m_align;
    QWidget* m_width_box;
    QDoubleSpinBox* m_width;
    QWidget* m_height_box;
    QDoubleSpinBox* m_height;
    QWidget* m_cells_box;
    QLabel* m_ministry_note;
    GraphicPanel* m_graphic;
};

}  // namespace tawlex::designer

#pragma once
// The part of the element page for pictures, lines and boxes: a picture's file,
// height and place, a line's thickness and length, a box's height or its frame
// around the band, the ministry header's logo, and the row's buttons for cells
// of these kinds. The band page's buttons that add them are made here too.
#include <QWidget>
#include <functional>

#include "designer_page.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace tawlex::designer {

// Buttons that add a picture (the data folder's logo), a signature line and a
// box; their names are the prefix and "Picture", "Line", "Box".
QBoxLayout* graphic_buttons(QWidget* parent, const QString& name_prefix,
                            const QString& caption_prefix,
                            const std::function<void(const Element&)>& add);

class GraphicPanel : public QWidget {
    Q_OBJECT
public:
    GraphicPanel(ReportModel* model, QWidget* parent);
    // Shows what the element has of these; hides itself for other elements.
    void show_element(const ElementRef& ref, const Element& e);

signals:
    void refused(const QString& reason);
    void select(const Node& node);

private:
    bool check(const Status& status);
    void choose_picture();

    ReportModel* m_model;
    ElementRef m_ref;
    QWidget* m_picture_box;
    QLineEdit* m_file;
    QDoubleSpinBox* m_picture_height;
    QComboBox* m_picture_align;
    QWidget* m_line_box;
    QDoubleSpinBox* m_line_length;
    QComboBox* m_line_align;
    QWidget* m_box_box;
    QCheckBox* m_around;
    QDoubleSpinBox* m_box_height;
    QWidget* m_thickness_box;
    QDoubleSpinBox* m_thickness;
    QCheckBox* m_logo;
    QWidget* m_cells_box;
};

}  // namespace tawlex::designer

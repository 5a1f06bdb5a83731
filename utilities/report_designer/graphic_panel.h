#pragma once
// The part of the element page for pictures, lines and boxes: a picture's file,
// height and place, a line's thickness and length, a box's height or its frame
// around the band, and the ministry header's logo.
#include <QWidget>
#include <functional>

#include "report_model.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace tawlex::designer {

class GraphicPanel : public QWidget {
    Q_OBJECT
public:
    // check is the page's: it reports an edit refused and shows the page again.
    GraphicPanel(ReportModel* model, std::function<bool(const Status&)> check, QWidget* parent);
    // Shows what the element has of these; hides itself for other elements.
    void show_element(const ElementRef& ref, const Element& e);

private:
    void choose_picture();

    ReportModel* m_model;
    std::function<bool(const Status&)> m_check;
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
};

}  // namespace tawlex::designer

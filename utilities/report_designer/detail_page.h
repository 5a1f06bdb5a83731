/*
 * Declares the page for the detail table: number boxes, check boxes and line edits for the table's
 * font, row height, borders and heading style, plus a column list with a heading, value, field
 * insertion, width and alignment for one column. Outside code can read and set the current column
 * index.
 */
#pragma once
// The detail table: its lines, headings and columns.
#include "designer_page.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;

namespace tawlex::designer {

class DetailPage : public DesignerPage {
    Q_OBJECT
public:
    DetailPage(ReportModel* model, FieldCatalog* fields, QWidget* parent);
    void show_node(const Node& node) override;
    int current_column() const { return m_column; }
    void set_current_column(int column);

private:
    void show_column();
    void move_column(int by);
    QDoubleSpinBox* m_font_size;
    QDoubleSpinBox* m_row_height;
    QCheckBox* m_borders;
    QDoubleSpinBox* m_heading_size;
    QCheckBox* m_heading_bold;
    QLineEdit* m_heading_fill;
    QListWidget* m_columns;
    QLineEdit* m_heading;
    QLineEdit* m_value;
    FieldInsertBox* m_insert;
    QDoubleSpinBox* m_width;
    QComboBox* m_align;
    int m_column = 0;
    // Starts at -1 while m_column starts at 0, so the two differ before any column has been shown.
    int m_shown_column = -1;
    bool m_filling = false;
};

}  // namespace tawlex::designer

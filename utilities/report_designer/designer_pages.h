#pragma once
// The property pages of the designer: one for the page and title, the data, a
// group, a band, an element and the detail table. Each edits the report through
// the model and shows the model's values again after every change; an edit the
// model refuses is reported through refused() and the page shows the old value.
#include <QWidget>

#include "report_model.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace tawlex::designer {

class FieldCatalog;

// A place in the report's structure, as the structure tree lists it.
struct Node {
    enum class Kind { Page, Data, Groups, Group, Band, Element, Detail };
    Kind kind = Kind::Page;
    int group = -1;      // Group
    ElementRef element;  // Band: element.band; Element: the whole address
    bool operator==(const Node&) const = default;
};

// The name of a band and a short description of an element, as the tree shows them.
QString band_title(const BandRef& band);
QString element_title(const Element& e, bool cell);

class DesignerPage : public QWidget {
    Q_OBJECT
public:
    DesignerPage(ReportModel* model, FieldCatalog* fields, QWidget* parent);
    // Shows the model's values for the node.
    virtual void show_node(const Node& node) = 0;

signals:
    void refused(const QString& reason);
    // The page made a new part of the report that the tree should select.
    void select(const Node& node);

protected:
    // Reports a refused edit; the page then shows the model's values again,
    // except in a box being typed in: its text stays until the user leaves it, so
    // a field can be typed brace by brace.
    bool check(const Status& status, bool restore = true);
    // When the user leaves a text box whose text the report refused: the box
    // shows the report's text again.
    void settle(QLineEdit* box, const QString& text);
    // The field list of a combo: an optional first entry, then the special
    // fields (when wanted) and the columns of the report's tables.
    void fill_fields(QComboBox* combo, const QString& first, bool specials);
    ReportModel* m_model;
    FieldCatalog* m_fields;
    Node m_node;
};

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

class DataPage : public DesignerPage {
    Q_OBJECT
public:
    DataPage(ReportModel* model, FieldCatalog* fields, QWidget* parent);
    void show_node(const Node& node) override;

private:
    void fill_tables(QComboBox* combo, int file);
    Join join_from_editor() const;
    QListWidget* m_files;
    QComboBox* m_table;
    QSpinBox* m_table_file;
    QListWidget* m_joins;
    QComboBox* m_join_table;
    QSpinBox* m_join_file;
    QComboBox* m_join_left;
    QComboBox* m_join_right;
    QComboBox* m_join_type;
    QListWidget* m_single;
    QComboBox* m_single_table;
    QSpinBox* m_single_file;
    QLineEdit* m_selection;
    QListWidget* m_order;
    QComboBox* m_order_field;
    QCheckBox* m_order_descending;
};

class GroupsPage : public DesignerPage {
    Q_OBJECT
public:
    GroupsPage(ReportModel* model, FieldCatalog* fields, QWidget* parent);
    void show_node(const Node& node) override;

private:
    QComboBox* m_field;
    QCheckBox* m_new_page;
};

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

class BandPage : public DesignerPage {
    Q_OBJECT
public:
    BandPage(ReportModel* model, FieldCatalog* fields, QWidget* parent);
    void show_node(const Node& node) override;

private:
    void add(const Element& e);
    QLabel* m_caption;
};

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
    QComboBox* m_insert;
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
};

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
    QComboBox* m_insert;
    QDoubleSpinBox* m_width;
    QComboBox* m_align;
    int m_column = 0;
    bool m_filling = false;
};

}  // namespace tawlex::designer

#pragma once
// The data: the data files, the main table, joined and single-row tables, the
// report's own selection and order.
#include "designer_page.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace tawlex::designer {

class DataPage : public DesignerPage {
    Q_OBJECT
public:
    DataPage(ReportModel* model, FieldCatalog* fields, QWidget* parent);
    void show_node(const Node& node) override;

private:
    // Each builds a part of the page with its wiring.
    QWidget* build_files();
    QWidget* build_main_table();
    QWidget* build_joins();
    QWidget* build_single_rows();
    QWidget* build_rows();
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

}  // namespace tawlex::designer

/*
 * Builds the page that edits where a report's rows come from: the data files, the main table,
 * joined tables, tables of which only the first row is read, and the report's selection and sort
 * order. Each build_ method makes one group box and connects its widgets so that an edit sends a
 * whole new value to the ReportModel through check, which reports any refusal. show_node reloads
 * the widgets from the model's definition, blocking signals where a reload would otherwise write
 * back to the model. Table combos are filled through fill_tables for a data file number, and field
 * combos are filled from the field catalogue.
 */
#include "data_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "page_widgets.h"
#include "platform/bidi_text.h"
#include "platform/dialogs.h"
#include "preview_source.h"

namespace tawlex::designer {

using namespace widgets;

namespace {

// A join's list entry shows the table name, then the two joined fields by their labels, then
// whether the join is inner or left.
QString join_title(const Join& j) {
    return QStringLiteral("%1  (%2 = %3، %4)")
        .arg(j.table.name, field_label(j.left.text()), field_label(j.right.text()),
             j.inner ? QStringLiteral("داخلي") : QStringLiteral("يسار"));
}

// An order entry shows the direction first, then the field's label.
QString sort_title(const SortKey& k) {
    return (k.descending ? QStringLiteral("تنازلي: ") : QStringLiteral("تصاعدي: ")) +
           field_label(k.field.text());
}

}  // namespace

DataPage::DataPage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : DesignerPage(model, fields, parent) {
    setObjectName(QStringLiteral("DataPage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(build_files());
    layout->addWidget(build_main_table());
    layout->addWidget(build_joins());
    layout->addWidget(build_single_rows());
    layout->addWidget(build_rows());
    layout->addStretch();
}

// The data files, by number.
QWidget* DataPage::build_files() {
    auto* files_box = new QGroupBox(QStringLiteral("ملفات البيانات (الأول رقم 0)"), this);
    auto* files_layout = new QVBoxLayout(files_box);
    m_files = named(new QListWidget(files_box), "DataFiles");
    m_files->setMaximumHeight(90);
    files_layout->addWidget(m_files);
    auto* files_buttons = new QHBoxLayout;
    auto* add_file = button(files_box, "AddDataFile", QStringLiteral("إضافة ملف"));
    auto* remove_file = button(files_box, "RemoveDataFile", QStringLiteral("حذف الملف"));
    files_buttons->addWidget(add_file);
    files_buttons->addWidget(remove_file);
    files_buttons->addStretch();
    files_layout->addLayout(files_buttons);

    // The trimmed name is added to the end of a copy of the file list, and the whole list is sent
    // to the model. A cancelled or blank input adds nothing.
    connect(add_file, &QPushButton::clicked, this, [this] {
        const auto name = input_box(QStringLiteral("اسم ملف البيانات داخل مجلد البيانات"),
                                    QStringLiteral("ملف بيانات"), QStringLiteral("tevos.mdb"));
        if (!name || name->trimmed().isEmpty()) return;
        QStringList files = m_model->definition().data_files;
        files << name->trimmed();
        check(m_model->set_data_files(files));
    });
    // With no current row (-1), or a row past the end of the model's list, nothing changes.
    connect(remove_file, &QPushButton::clicked, this, [this] {
        const int row = m_files->currentRow();
        QStringList files = m_model->definition().data_files;
        if (row < 0 || row >= files.size()) return;
        files.removeAt(row);
        check(m_model->set_data_files(files));
    });
    // Any edit made in place rebuilds the whole list from the text of every item, not only the
    // changed one. show_node blocks this signal while it fills the list, so loading does not write
    // back.
    connect(m_files, &QListWidget::itemChanged, this, [this] {
        QStringList files;
        // The names are shown isolated (a path keeps its order in the list); the
        // marks are no part of the name.
        for (int i = 0; i < m_files->count(); ++i) {
            QString name = m_files->item(i)->text();
            name.remove(QChar(0x2068)).remove(QChar(0x2069));
            files << name.trimmed();
        }
        check(m_model->set_data_files(files));
    });
    return files_box;
}

// The main table: a line for each of its rows.
QWidget* DataPage::build_main_table() {
    auto* table_box = new QGroupBox(QStringLiteral("الجدول الرئيسي (سطر لكل صف منه)"), this);
    auto* table_form = page_form(table_box);
    m_table_file = named(new QSpinBox(table_box), "MainTableFile");
    m_table_file->setRange(0, 15);
    table_form->addRow(QStringLiteral("رقم ملف البيانات"), m_table_file);
    m_table = named(new QComboBox(table_box), "MainTable");
    // The combo is editable so that a table that is not listed can be typed; NoInsert keeps typed
    // names out of the item list.
    m_table->setEditable(true);
    m_table->setInsertPolicy(QComboBox::NoInsert);
    table_form->addRow(QStringLiteral("الجدول"), m_table);

    // The name and the file number are sent together. On a refusal, check marks the combo and
    // reloads the page from the model, because restore is true.
    auto apply_table = [this] {
        check(m_model->set_main_table({m_table->currentText().trimmed(), m_table_file->value()}),
              true, m_table);
    };
    connect(m_table, &QComboBox::activated, this, apply_table);
    // The name is sent only when it differs from the model's, so finishing an edit that an
    // activation already applied does not write the same table again.
    connect(m_table->lineEdit(), &QLineEdit::editingFinished, this, [this, apply_table] {
        if (m_table->currentText().trimmed() != m_model->definition().table.name) apply_table();
    });
    // A new file number refills the table choices while keeping the typed text, then applies, so
    // the main table's file changes even when the name stays the same.
    connect(m_table_file, &QSpinBox::valueChanged, this, [this, apply_table] {
        fill_tables(m_table, m_table_file->value());
        apply_table();
    });
    return table_box;
}

// Tables joined to the main table.
QWidget* DataPage::build_joins() {
    auto* joins_box = new QGroupBox(QStringLiteral("جداول مربوطة"), this);
    auto* joins_layout = new QVBoxLayout(joins_box);
    m_joins = named(new QListWidget(joins_box), "JoinsList");
    m_joins->setMaximumHeight(80);
    joins_layout->addWidget(m_joins);
    auto* join_form = page_form();
    m_join_file = named(new QSpinBox(joins_box), "JoinFile");
    // File numbers run from 0 to 15.
    m_join_file->setRange(0, 15);
    join_form->addRow(QStringLiteral("رقم ملف البيانات"), m_join_file);
    m_join_table = named(new QComboBox(joins_box), "JoinTable");
    m_join_table->setEditable(true);
    m_join_table->setInsertPolicy(QComboBox::NoInsert);
    join_form->addRow(QStringLiteral("الجدول"), m_join_table);
    m_join_left = named(new QComboBox(joins_box), "JoinLeft");
    m_join_left->setEditable(true);
    m_join_left->setInsertPolicy(QComboBox::NoInsert);
    join_form->addRow(QStringLiteral("حقل من جدول قبله"), m_join_left);
    m_join_right = named(new QComboBox(joins_box), "JoinRight");
    m_join_right->setEditable(true);
    m_join_right->setInsertPolicy(QComboBox::NoInsert);
    join_form->addRow(QStringLiteral("يساوي حقل الجدول المربوط"), m_join_right);
    m_join_type = named(new QComboBox(joins_box), "JoinType");
    // Item data 0 means a row with no match is kept and 1 means it is dropped; join_from_editor
    // reads 1 as an inner join.
    m_join_type->addItem(QStringLiteral("يبقى الصف الذي لا يطابقه شيء"), 0);
    m_join_type->addItem(QStringLiteral("يحذف الصف الذي لا يطابقه شيء"), 1);
    join_form->addRow(QStringLiteral("نوع الربط"), m_join_type);
    joins_layout->addLayout(join_form);
    auto* join_buttons = new QHBoxLayout;
    auto* add_join = button(joins_box, "AddJoin", QStringLiteral("إضافة ربط"));
    auto* apply_join = button(joins_box, "ApplyJoin", QStringLiteral("تعديل الربط المختار"));
    auto* remove_join = button(joins_box, "RemoveJoin", QStringLiteral("حذف الربط"));
    join_buttons->addWidget(add_join);
    join_buttons->addWidget(apply_join);
    join_buttons->addWidget(remove_join);
    join_buttons->addStretch();
    joins_layout->addLayout(join_buttons);

    // Selecting a join copies its values into the editor. The table list is refilled for the
    // join's file before the name is shown, so the combo holds that file's tables when the name is
    // set.
    connect(m_joins, &QListWidget::currentRowChanged, this, [this](int row) {
        const auto& joins = m_model->definition().joins;
        if (row < 0 || row >= int(joins.size())) return;
        const Join& j = joins[size_t(row)];
        show_value(m_join_file, j.table.file);
        fill_tables(m_join_table, j.table.file);
        show_combo_text(m_join_table, j.table.name);
        show_field(m_join_left, j.left.text());
        show_field(m_join_right, j.right.text());
        show_data(m_join_type, j.inner ? 1 : 0);
    });
    connect(m_join_file, &QSpinBox::valueChanged, this,
            [this](int file) { fill_tables(m_join_table, file); });
    // Only the right-side choices follow the table and file; the left combo keeps the full field
    // list that show_node puts in it.
    connect(m_join_table, &QComboBox::currentTextChanged, this, [this](const QString& table) {
        // The joined table's own columns for its side of the condition.
        fill_field_list(m_join_right, fields_of_table(m_model->definition(),
                                                      {table.trimmed(), m_join_file->value()}));
    });
    // On success, the row at the model's last join index is made current.
    connect(add_join, &QPushButton::clicked, this, [this] {
        if (check(m_model->add_join(join_from_editor())))
            m_joins->setCurrentRow(int(m_model->definition().joins.size()) - 1);
    });
    // Replaces the current join with the editor's values; with no row chosen, nothing happens.
    connect(apply_join, &QPushButton::clicked, this, [this] {
        const int row = m_joins->currentRow();
        if (row < 0) return;
        if (check(m_model->set_join(row, join_from_editor()))) m_joins->setCurrentRow(row);
    });
    connect(remove_join, &QPushButton::clicked, this, [this] {
        if (m_joins->currentRow() >= 0) check(m_model->remove_join(m_joins->currentRow()));
    });
    return joins_box;
}

// Tables of which only the first row is read.
QWidget* DataPage::build_single_rows() {
    auto* single_box = new QGroupBox(
        QStringLiteral("جداول يقرأ صفها الأول فقط (مثل تنسيق لبيانات المدرسة)"), this);
    auto* single_layout = new QVBoxLayout(single_box);
    m_single = named(new QListWidget(single_box), "SingleRowList");
    m_single->setMaximumHeight(70);
    single_layout->addWidget(m_single);
    auto* single_row = new QHBoxLayout;
    m_single_file = named(new QSpinBox(single_box), "SingleRowFile");
    m_single_file->setRange(0, 15);
    m_single_table = named(new QComboBox(single_box), "SingleRowTable");
    m_single_table->setEditable(true);
    m_single_table->setInsertPolicy(QComboBox::NoInsert);
    auto* add_single = button(single_box, "AddSingleRow", QStringLiteral("إضافة"));
    auto* remove_single = button(single_box, "RemoveSingleRow", QStringLiteral("حذف"));
    single_row->addWidget(new QLabel(QStringLiteral("الملف"), single_box));
    single_row->addWidget(m_single_file);
    single_row->addWidget(m_single_table, 1);
    single_row->addWidget(add_single);
    single_row->addWidget(remove_single);
    single_layout->addLayout(single_row);

    connect(m_single_file, &QSpinBox::valueChanged, this,
            [this](int file) { fill_tables(m_single_table, file); });
    // The model decides whether the table is accepted, and check shows a refusal.
    connect(add_single, &QPushButton::clicked, this, [this] {
        check(m_model->add_single_row(
            {m_single_table->currentText().trimmed(), m_single_file->value()}));
    });
    connect(remove_single, &QPushButton::clicked, this, [this] {
        if (m_single->currentRow() >= 0) check(m_model->remove_single_row(m_single->currentRow()));
    });
    return single_box;
}

// The report's own selection and order.
QWidget* DataPage::build_rows() {
    auto* rows_box = new QGroupBox(QStringLiteral("اختيار الصفوف وترتيبها"), this);
    auto* rows_layout = new QVBoxLayout(rows_box);
    rows_layout->addWidget(note(rows_box, QStringLiteral("شرط الاختيار الخاص بالتقرير؛ يستبدله "
                                                         "البرنامج عند طباعة صف أو فصل أو اسم.")));
    m_selection = named(new QLineEdit(rows_box), "SelectionEdit");
    m_selection->setPlaceholderText(
        QStringLiteral("مثل %1").arg(isolate(QStringLiteral("{student.nzam} LIKE 'A*'"))));
    rows_layout->addWidget(m_selection);
    m_order = named(new QListWidget(rows_box), "OrderList");
    m_order->setMaximumHeight(70);
    rows_layout->addWidget(m_order);
    auto* order_row = new QHBoxLayout;
    m_order_field = named(new QComboBox(rows_box), "OrderField");
    m_order_field->setEditable(true);
    m_order_field->setInsertPolicy(QComboBox::NoInsert);
    m_order_descending =
        named(new QCheckBox(QStringLiteral("تنازلي"), rows_box), "OrderDescending");
    auto* add_order = button(rows_box, "AddOrder", QStringLiteral("إضافة"));
    auto* remove_order = button(rows_box, "RemoveOrder", QStringLiteral("حذف"));
    auto* order_up = button(rows_box, "OrderUp", QStringLiteral("أعلى"));
    auto* order_down = button(rows_box, "OrderDown", QStringLiteral("أسفل"));
    order_row->addWidget(m_order_field, 1);
    order_row->addWidget(m_order_descending);
    rows_layout->addLayout(order_row);
    // The buttons on a line of their own keep the page as narrow as the others.
    auto* order_buttons = new QHBoxLayout;
    order_buttons->addWidget(add_order);
    order_buttons->addWidget(remove_order);
    order_buttons->addWidget(order_up);
    order_buttons->addWidget(order_down);
    order_buttons->addStretch();
    rows_layout->addLayout(order_buttons);

    // On a refusal, the page is reloaded from the model and the selection box is marked.
    connect(m_selection, &QLineEdit::editingFinished, this,
            [this] { check(m_model->set_selection(m_selection->text()), true, m_selection); });
    // Copies the model's order and lets change edit it at the current row. The whole order is sent
    // only when change returns true, so an out-of-range row sends nothing.
    auto order_edit = [this](const std::function<bool(std::vector<SortKey>&, int)>& change) {
        std::vector<SortKey> order = m_model->definition().order;
        const int row = m_order->currentRow();
        if (!change(order, row)) return;
        check(m_model->set_order(order));
    };
    // When field_of gives no field, refused is emitted with an example field and the order is left
    // alone. Otherwise the key is appended with the descending box's state.
    connect(add_order, &QPushButton::clicked, this, [this, order_edit] {
        const auto field = field_of(chosen_field(m_order_field));
        if (!field) {
            emit refused(QStringLiteral("اختر حقلاً للترتيب مثل %1")
                             .arg(isolate(QStringLiteral("{student.nm}"))));
            return;
        }
        order_edit([&](std::vector<SortKey>& o, int) {
            o.push_back({*field, m_order_descending->isChecked()});
            return true;
        });
    });
    connect(remove_order, &QPushButton::clicked, this, [order_edit] {
        order_edit([](std::vector<SortKey>& o, int row) {
            if (row < 0 || row >= int(o.size())) return false;
            o.erase(o.begin() + row);
            return true;
        });
    });
    // Up and down share one handler, with by set to -1 or +1. The current key swaps with its
    // neighbour: row 2 moving up swaps keys 2 and 1. At the first or last row the change is
    // refused. The init-capture by = by is needed because a C++17 lambda cannot capture a
    // structured binding.
    for (auto [b, by] : {std::pair{order_up, -1}, std::pair{order_down, 1}}) {
        connect(b, &QPushButton::clicked, this, [this, order_edit, by = by] {
            // The row is read before the edit. Afterwards the selection moves by the same step, so
            // it follows the key that moved.
            const int row = m_order->currentRow();
            order_edit([&](std::vector<SortKey>& o, int r) {
                if (r < 0 || r + by < 0 || r + by >= int(o.size())) return false;
                std::swap(o[size_t(r)], o[size_t(r + by)]);
                return true;
            });
            if (row + by >= 0 && row + by < m_order->count()) m_order->setCurrentRow(row + by);
        });
    }
    return rows_box;
}

// Signals are blocked so the refill raises no text change; for example, the join table's
// currentTextChanged would otherwise refill the right-field list. The typed text is put back after
// the items are replaced.
void DataPage::fill_tables(QComboBox* combo, int file) {
    QSignalBlocker b(combo);
    const QString kept = combo->currentText();
    combo->clear();
    combo->addItems(tables_of_file(m_model->definition(), file));
    combo->setCurrentText(kept);
}

// A field not chosen from a list becomes an empty FieldRef, and the model decides whether such a
// join is accepted.
Join DataPage::join_from_editor() const {
    Join j;
    j.table = {m_join_table->currentText().trimmed(), m_join_file->value()};
    j.left = field_of(chosen_field(m_join_left)).value_or(FieldRef{});
    j.right = field_of(chosen_field(m_join_right)).value_or(FieldRef{});
    j.inner = m_join_type->currentData().toInt() == 1;
    return j;
}

// Rebuilds every part of the page from the definition. The current rows of the joins list and the
// order list are remembered and restored when they are still in range.
void DataPage::show_node(const Node& node) {
    m_node = node;
    const auto& d = m_model->definition();
    {
        // Blocked so that filling the list raises no itemChanged, which would send the list back
        // to the model.
        QSignalBlocker b(m_files);
        m_files->clear();
        for (const QString& f : d.data_files) {
            // Names are shown wrapped by isolate and made editable in place; the itemChanged
            // handler strips the marks again.
            auto* item = new QListWidgetItem(isolate(f), m_files);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    }
    show_value(m_table_file, d.table.file);
    fill_tables(m_table, d.table.file);
    show_combo_text(m_table, d.table.name);

    const int join_row = m_joins->currentRow();
    {
        // Blocked so that clearing does not fire currentRowChanged. Restoring the row after the
        // block ends loads that join back into the editor.
        QSignalBlocker b(m_joins);
        m_joins->clear();
        for (const auto& j : d.joins) m_joins->addItem(join_title(j));
    }
    // The left side is offered the whole catalogue, with no first entry and no special fields.
    fill_fields(m_join_left, QString(), false);
    if (join_row >= 0 && join_row < m_joins->count()) m_joins->setCurrentRow(join_row);

    m_single->clear();
    for (const auto& t : d.single_row)
        m_single->addItem(QStringLiteral("%1  (ملف %2)").arg(t.name).arg(t.file));
    // The table choices follow the file number in the spin box, which show_node does not change.
    fill_tables(m_single_table, m_single_file->value());

    show_text(m_selection, d.selection);
    const int order_row = m_order->currentRow();
    m_order->clear();
    for (const auto& k : d.order) m_order->addItem(sort_title(k));
    if (order_row >= 0 && order_row < m_order->count()) m_order->setCurrentRow(order_row);
    fill_fields(m_order_field, QString(), false);
}

}  // namespace tawlex::designer

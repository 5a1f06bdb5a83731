/*
 * Shows and edits the report's detail table: its font, row height, borders and heading style, and
 * its columns. Each widget change goes straight to a ReportModel setter through check(), which
 * gets the model's Status. show_node fills every widget from the model's definition, and
 * show_column fills the current column's fields. m_column holds the index of the current column
 * and is shared by all the column controls. m_filling is raised while the list is refilled, so
 * that the list's own signals are not taken as the user's choices.
 */
#include "detail_page.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "page_widgets.h"
#include "platform/bidi_text.h"
#include "platform/report/report_writer.h"

namespace tawlex::designer {

using namespace widgets;

DetailPage::DetailPage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : DesignerPage(model, fields, parent) {
    setObjectName(QStringLiteral("DetailPage"));
    auto* layout = new QVBoxLayout(this);

    auto* table_box = new QGroupBox(QStringLiteral("الجدول: سطر لكل صف من البيانات"), this);
    auto* table_form = page_form(table_box);
    m_font_size = number_box(table_box, "DetailFontSize", 4, 72, 1, 1);
    table_form->addRow(QStringLiteral("حجم الخط"), m_font_size);
    m_row_height = number_box(table_box, "RowHeight", 2, 100, 0.5, 1, QStringLiteral(" مم"));
    table_form->addRow(QStringLiteral("ارتفاع السطر"), m_row_height);
    m_borders = named(new QCheckBox(QStringLiteral("خطوط حول الخلايا"), table_box), "Borders");
    table_form->addRow(m_borders);
    m_heading_size = number_box(table_box, "HeadingSize", 4, 72, 1, 1);
    table_form->addRow(QStringLiteral("حجم خط العناوين"), m_heading_size);
    m_heading_bold =
        named(new QCheckBox(QStringLiteral("العناوين بخط عريض"), table_box), "HeadingBold");
    table_form->addRow(m_heading_bold);
    // An empty box means no shading. The box is read only when editing finishes, so a half-typed
    // colour never reaches the model.
    m_heading_fill = named(new QLineEdit(table_box), "HeadingFill");
    m_heading_fill->setPlaceholderText(QStringLiteral("بلا تظليل"));
    table_form->addRow(
        QStringLiteral("لون تظليل العناوين (مثل %1)").arg(isolate(QStringLiteral("#d9d9d9"))),
        m_heading_fill);
    layout->addWidget(table_box);

    auto* columns_box = new QGroupBox(QStringLiteral("الأعمدة (الأول هو الأيمن؛ اسحب لتغيير "
                                                     "الترتيب)"),
                                      this);
    auto* columns_layout = new QVBoxLayout(columns_box);
    m_columns = named(new QListWidget(columns_box), "ColumnsList");
    // Side by side as they print: in a right-to-left window the first is on the right.
    m_columns->setFlow(QListView::LeftToRight);
    m_columns->setWrapping(false);
    m_columns->setFixedHeight(56);
    m_columns->setDragDropMode(QAbstractItemView::InternalMove);
    m_columns->setDefaultDropAction(Qt::MoveAction);
    m_columns->setSpacing(2);
    columns_layout->addWidget(m_columns);
    auto* buttons = new QHBoxLayout;
    auto* add = button(columns_box, "AddColumn", QStringLiteral("إضافة عمود"));
    auto* remove = button(columns_box, "RemoveColumn", QStringLiteral("حذف العمود"));
    auto* right = button(columns_box, "ColumnRight", QStringLiteral("تحريك لليمين"));
    auto* left = button(columns_box, "ColumnLeft", QStringLiteral("تحريك لليسار"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(right);
    buttons->addWidget(left);
    buttons->addStretch();
    columns_layout->addLayout(buttons);
    auto* column_form = page_form();
    m_heading = named(new QLineEdit(columns_box), "ColumnHeading");
    column_form->addRow(QStringLiteral("عنوان العمود"), m_heading);
    m_value = named(new QLineEdit(columns_box), "ColumnValue");
    m_value->setPlaceholderText(QStringLiteral("فارغ: عمود يكتب فيه باليد"));
    column_form->addRow(QStringLiteral("القيمة (الحقول بين { })"), m_value);
    m_insert = named(new FieldInsertBox(columns_box), "ColumnInsertField");
    column_form->addRow(QString(), m_insert);
    m_width = number_box(columns_box, "ColumnWidth", 0.01, 1000, 0.5, 2);
    column_form->addRow(QStringLiteral("نصيب العمود من عرض الجدول"), m_width);
    m_align = align_box(columns_box, "ColumnAlign");
    column_form->addRow(QStringLiteral("المحاذاة"), m_align);
    columns_layout->addLayout(column_form);
    layout->addWidget(columns_box);
    layout->addStretch();

    connect(m_font_size, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { check(m_model->set_detail_font_size(v)); });
    connect(m_row_height, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { check(m_model->set_row_height(v)); });
    connect(m_borders, &QCheckBox::toggled, this,
            [this](bool on) { check(m_model->set_borders(on)); });
    connect(m_heading_size, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { check(m_model->set_heading_size(v)); });
    connect(m_heading_bold, &QCheckBox::toggled, this,
            [this](bool on) { check(m_model->set_heading_bold(on)); });
    connect(m_heading_fill, &QLineEdit::editingFinished, this, [this] {
        const QString text = m_heading_fill->text().trimmed();
        // The text goes through QColor's name parsing. For example, "#d9d9d9" gives a valid colour
        // and is set. An empty box gives an invalid QColor, which the model takes as no fill.
        const QColor fill = text.isEmpty() ? QColor() : QColor(text);
        // Text that QColor cannot parse is refused here, before the model is asked, so the report
        // stays as it was.
        if (!text.isEmpty() && !fill.isValid()) {
            check(Status::fail(
                      QStringLiteral("لم يقبل التقرير لون التظليل: اكتب اللون هكذا %1 أو اتركه "
                                     "فارغاً. التقرير لم يتغير.")
                          .arg(isolate(QStringLiteral("#d9d9d9")))),
                  true, m_heading_fill);
            return;
        }
        check(m_model->set_heading_fill(fill), true, m_heading_fill);
    });

    connect(m_columns, &QListWidget::currentRowChanged, this, [this](int row) {
        // clear(), addItem() and setCurrentRow() in show_node all emit this signal. Row -1 arrives
        // while the list is empty. Neither of these is the user picking a column.
        if (m_filling || row < 0) return;
        m_column = row;
        show_column();
    });
    // A drag has moved the entry already; the model moves the column and the list
    // is filled again from it.
    connect(m_columns->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
                if (m_filling) return;
                // Qt gives the destination as an index counted before the entry is taken out.
                // Dragging entry 0 after entry 2 reports row 3, so the entry ends at 2. Dragging
                // entry 3 up to 1 reports 1, which is already its final index.
                const int to = row > start ? row - 1 : row;
                if (to == start) return;
                // m_column is set before the model moves the column, so the moved column is the
                // current one when the list is filled again.
                m_column = to;
                check(m_model->move_column(start, to));
            });
    connect(add, &QPushButton::clicked, this, [this] {
        Column c;
        c.heading = QStringLiteral("عمود جديد");
        // The new column goes just after the current one. With column 2 current, it is added at 3
        // and becomes current.
        const int at = m_column + 1;
        if (check(m_model->add_column(at, c))) set_current_column(at);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // The same index stays current unless the last column was removed. Removing index 4 of
        // five leaves four columns, so index 3 becomes current.
        if (check(m_model->remove_column(m_column)))
            set_current_column(
                std::min(m_column, int(m_model->definition().detail.columns.size()) - 1));
    });
    // The first column is the rightmost, so moving right means a lower index.
    connect(right, &QPushButton::clicked, this, [this] { move_column(-1); });
    connect(left, &QPushButton::clicked, this, [this] { move_column(1); });
    connect(m_heading, &QLineEdit::textEdited, this,
            [this](const QString& t) { check(m_model->set_column_heading(m_column, t)); });
    // textEdited fires only for the user's typing, not for show_text filling the box, so showing a
    // column never writes it back to the model.
    connect(m_value, &QLineEdit::textEdited, this,
            [this](const QString& t) { check(m_model->set_column_value(m_column, t), false); });
    connect(m_value, &QLineEdit::editingFinished, this, [this] {
        // Focus can leave the box after the columns have changed, so the index is checked before
        // the column's value is reached.
        if (m_column < 0 || m_column >= int(m_model->definition().detail.columns.size())) return;
        leave_text(m_value, m_model->set_column_value(m_column, m_value->text()), [this] {
            return &m_model->definition().detail.columns[size_t(m_column)].value;
        });
    });
    connect(m_insert, &FieldInsertBox::chosen, this, [this](int index) {
        insert_chosen_field(m_insert, index, m_value, [this](int at, const QString& field) {
            return m_model->insert_column_field(m_column, at, field);
        });
    });
    connect(m_width, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { check(m_model->set_column_width(m_column, v)); });
    // activated fires only on the user's choice, so show_data setting the box does not echo into
    // the model.
    connect(m_align, &QComboBox::activated, this,
            [this] { check(m_model->set_column_align(m_column, align_of(m_align))); });
}

void DetailPage::move_column(int by) {
    // At either end, m_column + by falls outside the columns. The model's Status then fails, and
    // the current column does not move.
    if (check(m_model->move_column(m_column, m_column + by))) set_current_column(m_column + by);
}

void DetailPage::set_current_column(int column) {
    // Only the lower bound is kept here; show_node clamps the index to the number of columns.
    m_column = std::max(0, column);
    show_node(m_node);
}

void DetailPage::show_node(const Node& node) {
    m_node = node;
    const auto& d = m_model->definition().detail;
    show_value(m_font_size, d.font_size);
    show_value(m_row_height, d.row_height);
    show_check(m_borders, d.borders);
    show_value(m_heading_size, d.heading_size);
    show_check(m_heading_bold, d.heading_bold);
    const QColor& fill = d.heading_fill;
    show_text(m_heading_fill,
              !fill.isValid() ? QString()
                              : fill.name(fill.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
    // After a removal, or a report with fewer columns, the remembered index is brought back within
    // the list.
    m_column = std::clamp(m_column, 0, int(d.columns.size()) - 1);
    // Guards the currentRowChanged and rowsMoved handlers until the list matches the model again.
    m_filling = true;
    m_columns->clear();
    for (const auto& c : d.columns)
        m_columns->addItem(c.heading.isEmpty() ? QStringLiteral("(بلا عنوان)") : c.heading);
    m_columns->setCurrentRow(m_column);
    m_filling = false;
    // The insert box is refilled each time the node is shown, so it follows the fields offered for
    // the current report.
    fill_insert_fields(m_insert);
    show_column();
}

void DetailPage::show_column() {
    const auto& cols = m_model->definition().detail.columns;
    if (m_column < 0 || m_column >= int(cols.size())) return;
    const Column& c = cols[size_t(m_column)];
    // A value refused in another column is not this column's.
    if (m_column != m_shown_column) mark_refused(m_value, QString());
    // Remembers which column the value box shows, so that a refusal mark stays only while its own
    // column is shown.
    m_shown_column = m_column;
    show_text(m_heading, c.heading);
    // The stored value is shown as editable text, with its fields written between braces as the
    // label asks.
    show_text(m_value, report::template_text(c.value));
    show_value(m_width, c.width);
    show_data(m_align, int(c.align));
}

}  // namespace tawlex::designer

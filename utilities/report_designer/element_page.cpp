/*
 * Builds every editing section of the element page once and lets show_node choose which are
 * visible from the element's kind and whether it sits in a row as a cell. The sections are
 * caption, text with field insertion, style, cell width, space height, row cell buttons, the
 * graphic panel and the move and remove buttons. Each widget signal writes straight to the model
 * for m_node.element and passes the returned Status through check. Structural edits (adding a
 * cell, moving, removing) emit select with a node adjusted to the element's new place, so the
 * selection follows the change. Every handler acts on the m_node stored by show_node, so show_node
 * must run before any edit.
 */
#include "element_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "graphic_panel.h"
#include "page_widgets.h"
#include "platform/report/report_writer.h"

namespace tawlex::designer {

using namespace widgets;

ElementPage::ElementPage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : DesignerPage(model, fields, parent) {
    setObjectName(QStringLiteral("ElementPage"));
    auto* layout = new QVBoxLayout(this);
    m_caption = named(new QLabel(this), "ElementCaption");
    // It holds the start of a text element's text: wrapped, it keeps the page narrow.
    m_caption->setWordWrap(true);
    layout->addWidget(m_caption);

    m_text_box = new QWidget(this);
    auto* text_layout = new QVBoxLayout(m_text_box);
    text_layout->setContentsMargins(0, 0, 0, 0);
    text_layout->addWidget(new QLabel(QStringLiteral("النص (الحقول بين { })"), m_text_box));
    m_text = named(new QLineEdit(m_text_box), "TextEdit");
    text_layout->addWidget(m_text);
    m_insert = named(new FieldInsertBox(m_text_box), "InsertField");
    text_layout->addWidget(m_insert);
    layout->addWidget(m_text_box);

    // Visible only for a ministry header element; such an element has no text box, only this note
    // and the style section.
    m_ministry_note = note(this, QStringLiteral("ثلاثة أسطر: المملكة العربية السعودية، وزارة "
                                                "التربية والتعليم، واسم المدرسة من جدول تنسيق."));
    layout->addWidget(m_ministry_note);

    QFormLayout* style_form = nullptr;
    m_style_box = form_box(this, style_form);
    m_size = number_box(m_style_box, "FontSize", 4, 72, 1, 1);
    style_form->addRow(QStringLiteral("حجم الخط"), m_size);
    m_bold = named(new QCheckBox(QStringLiteral("عريض"), m_style_box), "Bold");
    style_form->addRow(m_bold);
    m_align = align_box(m_style_box, "Align");
    style_form->addRow(QStringLiteral("المحاذاة"), m_align);
    layout->addWidget(m_style_box);

    QFormLayout* width_form = nullptr;
    m_width_box = form_box(this, width_form);
    m_width = number_box(m_width_box, "CellWidth", 0.01, 1000, 0.5, 2);
    width_form->addRow(QStringLiteral("نصيب الخلية من عرض الصف"), m_width);
    layout->addWidget(m_width_box);

    QFormLayout* height_form = nullptr;
    m_height_box = form_box(this, height_form);
    m_height = number_box(m_height_box, "SpaceHeight", 0, 200, 1, 1, QStringLiteral(" مم"));
    height_form->addRow(QStringLiteral("ارتفاع المسافة"), m_height);
    layout->addWidget(m_height_box);

    // A row's cells: added at its end, the new cell selected.
    m_cells_box = new QWidget(this);
    auto* cells_layout = new QVBoxLayout(m_cells_box);
    cells_layout->setContentsMargins(0, 0, 0, 0);
    // Passes -1 as the position, which the comment above describes as appending at the row's end.
    // The new cell is then the last one: a row with 2 cells grows to 3, and 3 - 1 = 2 is selected.
    // If the model refuses, nothing is selected.
    const auto add_cell = [this](const Element& e) {
        if (!check(m_model->add_cell(m_node.element, -1, e))) return;
        Node n = m_node;
        n.element.cell = int(m_model->element(m_node.element)->cells.size()) - 1;
        emit select(n);
    };
    // Each entry gives an object name, a button label and a factory for the new element. The
    // resulting element goes to add_cell, so every button in both rows appends and selects the
    // same way.
    cells_layout->addLayout(element_buttons(
        m_cells_box,
        {{"AddCellText", QStringLiteral("إضافة خلية نص"), [] { return text_element(); }},
         {"AddCellMinistryHeader", QStringLiteral("إضافة خلية ترويسة الوزارة"),
          ministry_header_element}},
        add_cell));
    cells_layout->addLayout(element_buttons(
        m_cells_box,
        {{"AddCellPicture", QStringLiteral("إضافة خلية صورة"), [] { return picture_element(); }},
         {"AddCellLine", QStringLiteral("إضافة خلية خط"), line_element},
         {"AddCellBox", QStringLiteral("إضافة خلية إطار"), [] { return box_element(); }}},
        add_cell));
    layout->addWidget(m_cells_box);

    // The panel reports its edits through this page's check, so a refusal from a picture, line or
    // box edit is handled as on the page itself.
    m_graphic = new GraphicPanel(model, [this](const Status& s) { return check(s); }, this);
    layout->addWidget(m_graphic);

    auto* buttons = new QHBoxLayout;
    auto* up = button(this, "ElementUp", QStringLiteral("قبل"));
    auto* down = button(this, "ElementDown", QStringLiteral("بعد"));
    auto* remove = button(this, "RemoveElement", QStringLiteral("حذف"));
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();

    // Each keystroke goes to the model at once. Unlike the other handlers, check gets false here.
    // The text is set again when editing finishes, below.
    connect(m_text, &QLineEdit::textEdited, this,
            [this](const QString& t) { check(m_model->set_text(m_node.element, t), false); });
    // Sets the whole text once more and hands leave_text the result together with a getter for the
    // stored template. The getter looks the element up anew and yields null if it no longer
    // exists.
    connect(m_text, &QLineEdit::editingFinished, this, [this] {
        leave_text(m_text, m_model->set_text(m_node.element, m_text->text()),
                   [this]() -> const report::TextTemplate* {
                       const Element* e = m_model->element(m_node.element);
                       return e ? &e->text : nullptr;
                   });
    });
    // The chosen field is inserted into the element's text at a position taken from the line edit,
    // through the model's insert_field.
    connect(m_insert, &FieldInsertBox::chosen, this, [this](int index) {
        insert_chosen_field(m_insert, index, m_text, [this](int at, const QString& field) {
            return m_model->insert_field(m_node.element, at, field);
        });
    });
    connect(m_size, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { check(m_model->set_size(m_node.element, v)); });
    connect(m_bold, &QCheckBox::toggled, this,
            [this](bool on) { check(m_model->set_bold(m_node.element, on)); });
    // QComboBox::activated fires only when the user picks an item, so filling the box in show_node
    // makes no model edit.
    connect(m_align, &QComboBox::activated, this,
            [this] { check(m_model->set_align(m_node.element, align_of(m_align))); });
    connect(m_width, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { check(m_model->set_cell_width(m_node.element, v)); });
    connect(m_height, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { check(m_model->set_space_height(m_node.element, v)); });
    connect(up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move(1); });
    // After a removal the selection moves up one level. A removed cell selects its row, which is
    // the same node with cell set to -1. A removed band element selects its band node, which
    // carries only the band number.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (!check(m_model->remove_element(m_node.element))) return;
        Node n;
        n.kind = Node::Kind::Band;
        n.element.band = m_node.element.band;
        if (m_node.element.cell >= 0) {
            n = m_node;
            n.element.cell = -1;
        }
        emit select(n);
    });
}

// A cell moves within its row by its cell index, any other element within its band by its element
// index. For example, an element at index 2 moved up asks for index 1, and the selected node is
// rewritten to 1 so it stays on the moved element.
void ElementPage::move(int by) {
    const bool cell = m_node.element.cell >= 0;
    const int at = cell ? m_node.element.cell : m_node.element.index;
    if (!check(m_model->move_element(m_node.element, at + by))) return;
    Node n = m_node;
    (cell ? n.element.cell : n.element.index) = at + by;
    emit select(n);
}

void ElementPage::show_node(const Node& node) {
    // Stored before the lookup, so later edits target this node even when the element is missing
    // and nothing below runs.
    m_node = node;
    const Element* e = m_model->element(node.element);
    if (!e) return;
    const bool cell = node.element.cell >= 0;
    m_caption->setText(band_title(node.element.band) + QStringLiteral(" - ") +
                       element_title(*e, cell));
    const bool text = e->kind == Element::Kind::Text;
    // Text and ministry header elements share the size, bold and alignment controls; no other kind
    // shows them.
    const bool styled = text || e->kind == Element::Kind::MinistryHeader;
    m_text_box->setVisible(text);
    m_ministry_note->setVisible(e->kind == Element::Kind::MinistryHeader);
    m_style_box->setVisible(styled);
    // The width box appears for any element in a row cell, whatever its kind.
    m_width_box->setVisible(cell);
    m_height_box->setVisible(e->kind == Element::Kind::Space);
    m_cells_box->setVisible(e->kind == Element::Kind::Row);
    if (text) {
        show_text(m_text, report::template_text(e->text));
        fill_insert_fields(m_insert);
    }
    if (styled) {
        show_value(m_size, e->style.size);
        show_check(m_bold, e->style.bold);
        show_data(m_align, int(e->style.align));
    }
    if (cell) show_value(m_width, e->width);
    if (e->kind == Element::Kind::Space) show_value(m_height, e->height);
    // Always called. The panel hides itself for kinds it has no controls for, such as text, space
    // and row.
    m_graphic->show_element(node.element, *e);
}

}  // namespace tawlex::designer

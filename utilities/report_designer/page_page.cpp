/*
 * Builds the property page for the report's title, paper size, orientation and four margins, and
 * keeps it in step with the ReportModel in both directions. Each user edit goes straight to a
 * model setter, wrapped in check. show_node refills every box from the model's definition through
 * the signal-blocking show_ helpers, so showing a value is never taken back as an edit.
 */
#include "page_page.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "page_widgets.h"

namespace tawlex::designer {

using namespace widgets;

PagePage::PagePage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : DesignerPage(model, fields, parent) {
    setObjectName(QStringLiteral("PagePage"));
    auto* form = page_form(this);
    m_title = named(new QLineEdit(this), "TitleEdit");
    form->addRow(QStringLiteral("عنوان التقرير"), m_title);
    form->addRow(note(this, QStringLiteral("يظهر العنوان في نافذة المعاينة واسماً لمهمة الطباعة؛ "
                                           "أما النص المطبوع فيكتب في رأس الصفحة.")));
    m_size = named(new QComboBox(this), "PageSize");
    // Each item carries its page-size id as int data: the setter casts it back, and show_data
    // finds the item by the same int.
    for (auto id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter,
                    QPageSize::Legal})
        m_size->addItem(report::page_size_name(id), int(id));
    form->addRow(QStringLiteral("مقاس الورق"), m_size);
    m_orientation = named(new QComboBox(this), "Orientation");
    m_orientation->addItem(QStringLiteral("طولي"), int(QPageLayout::Portrait));
    m_orientation->addItem(QStringLiteral("عرضي"), int(QPageLayout::Landscape));
    form->addRow(QStringLiteral("اتجاه الصفحة"), m_orientation);
    const std::pair<const char*, QString> margins[] = {
        {"MarginTop", QStringLiteral("الهامش العلوي")},
        {"MarginBottom", QStringLiteral("الهامش السفلي")},
        {"MarginRight", QStringLiteral("الهامش الأيمن")},
        {"MarginLeft", QStringLiteral("الهامش الأيسر")}};
    // The index i becomes Edge(i), so the order of this array must match that enum, and show_node
    // fills the boxes in the same order: top, bottom, right, left.
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = number_box(this, margins[i].first, 0, 100, 1, 1, QStringLiteral(" مم"));
        form->addRow(margins[i].second, m_margins[i]);
        // This fires once per value the user settles on, because number_box turns keyboard
        // tracking off.
        connect(m_margins[i], &QDoubleSpinBox::valueChanged, this,
                [this, i](double v) { check(m_model->set_margin(Edge(i), v)); });
    }
    // textEdited comes only from typing, unlike textChanged, so the setText in show_text never
    // reaches the model.
    connect(m_title, &QLineEdit::textEdited, this,
            [this](const QString& t) { check(m_model->set_title(t)); });
    // activated comes only from a choice the user makes, not from the setCurrentIndex in
    // show_data.
    connect(m_size, &QComboBox::activated, this, [this] {
        check(m_model->set_page_size(QPageSize::PageSizeId(m_size->currentData().toInt())));
    });
    connect(m_orientation, &QComboBox::activated, this, [this] {
        check(m_model->set_orientation(
            QPageLayout::Orientation(m_orientation->currentData().toInt())));
    });
}

void PagePage::show_node(const Node& node) {
    // Every value on this page belongs to the whole definition, so the node is only kept and never
    // read here.
    m_node = node;
    const auto& d = m_model->definition();
    show_text(m_title, d.title);
    show_data(m_size, int(d.page_size));
    show_data(m_orientation, int(d.orientation));
    show_value(m_margins[0], d.margins.top());
    show_value(m_margins[1], d.margins.bottom());
    show_value(m_margins[2], d.margins.right());
    show_value(m_margins[3], d.margins.left());
}

}  // namespace tawlex::designer

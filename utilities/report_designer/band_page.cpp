#include "band_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "graphic_panel.h"
#include "page_widgets.h"

namespace tawlex::designer {

using namespace widgets;

BandPage::BandPage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : DesignerPage(model, fields, parent) {
    setObjectName(QStringLiteral("BandPage"));
    auto* layout = new QVBoxLayout(this);
    m_caption = named(new QLabel(this), "BandCaption");
    layout->addWidget(m_caption);
    layout->addWidget(note(this, QStringLiteral("عناصر الشريط تطبع من الأعلى إلى الأسفل بعرض "
                                                "الصفحة. أضف عنصراً في آخر الشريط:")));
    const std::pair<const char*, QString> kinds[] = {
        {"AddText", QStringLiteral("نص")},
        {"AddMinistryHeader", QStringLiteral("ترويسة الوزارة")},
        {"AddRow", QStringLiteral("صف خلايا متجاورة")},
        {"AddSpace", QStringLiteral("مسافة")}};
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* b = button(this, kinds[i].first, kinds[i].second);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            switch (i) {
                case 0:
                    add(text_element());
                    break;
                case 1:
                    add(ministry_header_element());
                    break;
                case 2:
                    add(row_element());
                    break;
                default:
                    add(space_element());
            }
        });
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addLayout(graphic_buttons(this, QStringLiteral("Add"), QString(),
                                      [this](const Element& e) { add(e); }));
    layout->addStretch();
}

void BandPage::add(const Element& e) {
    if (!check(m_model->add_element(m_node.element.band, -1, e))) return;
    Node n;
    n.kind = Node::Kind::Element;
    n.element.band = m_node.element.band;
    n.element.index = int(m_model->band(m_node.element.band)->size()) - 1;
    emit select(n);
}

void BandPage::show_node(const Node& node) {
    m_node = node;
    QString caption = band_title(node.element.band);
    if (node.element.band.group >= 0)
        caption += QStringLiteral(" %1").arg(node.element.band.group + 1);
    m_caption->setText(caption);
}

}  // namespace tawlex::designer

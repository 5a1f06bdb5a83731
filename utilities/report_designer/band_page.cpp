/*
 * Builds the editor page shown for a band: a caption naming the band, a note, and two rows of
 * buttons. Each button appends one new element of its own kind to the end of the band. After a
 * successful append, the page emits select with a node that points at the new element.
 */
#include "band_page.h"

#include <QLabel>
#include <QVBoxLayout>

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
    // Every button goes through add, which passes -1 as the position to the model.
    const auto add_at_end = [this](const Element& e) { add(e); };
    layout->addLayout(element_buttons(
        this,
        {{"AddText", QStringLiteral("نص"), [] { return text_element(); }},
         {"AddMinistryHeader", QStringLiteral("ترويسة الوزارة"), ministry_header_element},
         {"AddRow", QStringLiteral("صف خلايا متجاورة"), row_element},
         {"AddSpace", QStringLiteral("مسافة"), [] { return space_element(); }}},
        add_at_end));
    layout->addLayout(element_buttons(
        this,
        {{"AddPicture", QStringLiteral("صورة"), [] { return picture_element(); }},
         {"AddLine", QStringLiteral("خط"), line_element},
         {"AddBox", QStringLiteral("إطار"), [] { return box_element(); }}},
        add_at_end));
    layout->addStretch();
}

void BandPage::add(const Element& e) {
    // When the model refuses, check reports the refusal and nothing is selected. Otherwise the new
    // element is the band's last, so its index is size minus one; a band that now holds 3 elements
    // gives index 2.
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
    // Group numbers count from 0 but are shown from 1, so group 0 gets the title with 1 after it.
    // A negative group shows no number at all.
    if (node.element.band.group >= 0)
        caption += QStringLiteral(" %1").arg(node.element.band.group + 1);
    m_caption->setText(caption);
}

}  // namespace tawlex::designer

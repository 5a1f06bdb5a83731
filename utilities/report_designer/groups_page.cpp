/*
 * Adds a new group from a chosen field and the new-page option. The field list is refilled each
 * time the page is shown. If the text is not a valid field, refused is emitted with an example
 * field and the model is not changed. A successful add appends the group, so the new group's index
 * is the list's size minus 1, and that group is selected.
 */
#include "groups_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "page_widgets.h"
#include "platform/bidi_text.h"
#include "preview_source.h"

namespace tawlex::designer {

using namespace widgets;

GroupsPage::GroupsPage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : DesignerPage(model, fields, parent) {
    setObjectName(QStringLiteral("GroupsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note(this, QStringLiteral("تبدأ مجموعة جديدة كلما تغير حقلها من صف إلى الصف "
                                                "الذي يليه، والصفوف مرتبة بحقول المجموعات أولاً. "
                                                "المجموعة الأولى هي الخارجية.")));
    auto* form = page_form();
    m_field = named(new QComboBox(this), "NewGroupField");
    m_field->setEditable(true);
    m_field->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("حقل المجموعة"), m_field);
    m_new_page =
        named(new QCheckBox(QStringLiteral("كل مجموعة في صفحة جديدة"), this), "NewGroupNewPage");
    form->addRow(m_new_page);
    layout->addLayout(form);
    auto* add = button(this, "AddGroup", QStringLiteral("إضافة مجموعة"));
    layout->addWidget(add, 0, Qt::AlignLeading);
    layout->addStretch();
    connect(add, &QPushButton::clicked, this, [this] {
        const auto field = field_of(chosen_field(m_field));
        if (!field) {
            // The example field is wrapped by isolate before being placed in the Arabic message.
            emit refused(QStringLiteral("اختر حقل المجموعة مثل %1")
                             .arg(isolate(QStringLiteral("{student.fasel}"))));
            return;
        }
        if (check(m_model->add_group(*field, m_new_page->isChecked()))) {
            Node n;
            n.kind = Node::Kind::Group;
            // For example, adding a third group gives size 3, so index 2 is selected.
            n.group = int(m_model->definition().groups.size()) - 1;
            emit select(n);
        }
    });
}

void GroupsPage::show_node(const Node& node) {
    m_node = node;
    fill_fields(m_field, QString(), false);
}

}  // namespace tawlex::designer

/*
 * Edits one group of the report: its field, a new page for each group, ordering by grades, and its
 * position among the groups. show_node fills the widgets from the group at m_node.group. The
 * handlers call model setters for that index and pass the Status to check, and moves and removal
 * emit select so the tree follows. A field is applied either when the user picks one or when
 * typing finishes with text that differs from the stored field.
 */
#include "group_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "page_widgets.h"
#include "preview_source.h"

namespace tawlex::designer {

using namespace widgets;

GroupPage::GroupPage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : DesignerPage(model, fields, parent) {
    setObjectName(QStringLiteral("GroupPage"));
    auto* layout = new QVBoxLayout(this);
    m_caption = named(new QLabel(this), "GroupCaption");
    layout->addWidget(m_caption);
    auto* form = page_form();
    m_field = named(new QComboBox(this), "GroupField");
    // Editable, but NoInsert keeps typed text from being added to the list as a new item.
    m_field->setEditable(true);
    m_field->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("حقل المجموعة"), m_field);
    m_new_page =
        named(new QCheckBox(QStringLiteral("كل مجموعة في صفحة جديدة"), this), "GroupNewPage");
    form->addRow(m_new_page);
    m_grade_order = named(
        new QCheckBox(QStringLiteral("المجموعات بترتيب صفوف المرحلة (الأول ثم الثاني ...)"), this),
        "GroupGradeOrder");
    form->addRow(m_grade_order);
    layout->addLayout(form);
    layout->addWidget(note(this, QStringLiteral("رأس المجموعة وتذييلها في الشجرة تحت المجموعة.")));
    auto* buttons = new QHBoxLayout;
    m_outer = button(this, "GroupOuter", QStringLiteral("نقل للخارج"));
    m_inner = button(this, "GroupInner", QStringLiteral("نقل للداخل"));
    auto* remove = button(this, "RemoveGroup", QStringLiteral("حذف المجموعة"));
    buttons->addWidget(m_outer);
    buttons->addWidget(m_inner);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();

    // field_of parses the chosen text. If it is not a valid field, a failure status is reported
    // against the combo and the model is not touched.
    auto apply_field = [this] {
        const auto field = field_of(chosen_field(m_field));
        if (!field) {
            check(Status::fail(QStringLiteral("لم يقبل التقرير حقل المجموعة: يكتب الحقل هكذا "
                                              "{جدول.عمود}. التقرير لم يتغير.")),
                  true, m_field);
            return;
        }
        check(m_model->set_group_field(m_node.group, *field), true, m_field);
    };
    connect(m_field, &QComboBox::activated, this, apply_field);
    // Applies only when the group index is valid and the trimmed text differs from the stored
    // field. Leaving the box without a change therefore makes no edit.
    connect(m_field->lineEdit(), &QLineEdit::editingFinished, this, [this, apply_field] {
        const auto& groups = m_model->definition().groups;
        if (m_node.group >= 0 && m_node.group < int(groups.size()) &&
            chosen_field(m_field).trimmed() != groups[size_t(m_node.group)].field.text())
            apply_field();
    });
    connect(m_new_page, &QCheckBox::toggled, this,
            [this](bool on) { check(m_model->set_group_new_page(m_node.group, on)); });
    connect(m_grade_order, &QCheckBox::toggled, this, [this](bool on) {
        check(m_model->set_group_order(m_node.group,
                                       on ? report::GroupOrder::Grades : report::GroupOrder::Text));
    });
    // Outer moves toward index 0 and inner away from it. The init-capture copies by, since a
    // structured binding cannot be captured directly before C++20. On success the selection
    // follows the group to its new index.
    for (auto [b, by] : {std::pair{m_outer, -1}, std::pair{m_inner, 1}}) {
        connect(b, &QPushButton::clicked, this, [this, by = by] {
            if (check(m_model->move_group(m_node.group, m_node.group + by))) {
                Node n = m_node;
                n.group += by;
                emit select(n);
            }
        });
    }
    // After removal the selection goes to the groups list node, since this index may no longer
    // exist.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (check(m_model->remove_group(m_node.group))) {
            Node n;
            n.kind = Node::Kind::Groups;
            emit select(n);
        }
    });
}

void GroupPage::show_node(const Node& node) {
    m_node = node;
    const auto& groups = m_model->definition().groups;
    // An out-of-range index leaves the widgets showing the previous group.
    if (node.group < 0 || node.group >= int(groups.size())) return;
    const Group& g = groups[size_t(node.group)];
    // Shown 1-based: group index 0 of 3 groups reads as 1 of 3.
    m_caption->setText(QStringLiteral("المجموعة %1 من %2").arg(node.group + 1).arg(groups.size()));
    fill_fields(m_field, QString(), false);
    show_field(m_field, g.field.text());
    show_check(m_new_page, g.new_page);
    show_check(m_grade_order, g.order == report::GroupOrder::Grades);
    // The first group cannot move outward and the last cannot move inward.
    m_outer->setEnabled(node.group > 0);
    m_inner->setEnabled(node.group + 1 < int(groups.size()));
}

}  // namespace tawlex::designer

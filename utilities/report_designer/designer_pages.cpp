/*
 * Builds the designer's property pages: page setup, data sources, the group list, one group, one
 * band, one element, and the detail table. Each page's constructor creates named widgets and
 * connects each user edit to one ReportModel call wrapped in check(). On a refusal, check() emits
 * refused and usually redraws the page from the model through show_node. show_node stores the node
 * in m_node and writes the model's values into the widgets under QSignalBlocker, so that redrawing
 * never feeds the shown values back to the model as edits. Pages that create, move or remove a
 * part emit select with the Node of the place to show next.
 */
#include "designer_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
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

#include "platform/dialogs.h"
#include "platform/report/report_writer.h"
#include "preview_source.h"

namespace tawlex::designer {

using report::TextTemplate;

namespace {

// Sets the object name and returns the widget, so a widget can be created, named and stored in one
// expression. The name is read as Latin-1, so it must be plain ASCII.
template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Turns autoDefault off so that, if the page sits in a dialog, this button never becomes the
// default one that Enter would press. Enter in a text box then only ends that edit.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}

// Every numeric field of the pages is made here. For example, the page margins use range 0 to 100,
// step 1, one decimal and the suffix " مم". The suffix is only shown and is not part of the value.
QDoubleSpinBox* number_box(QWidget* parent, const char* name, double min, double max, double step,
                           int decimals, const QString& suffix = QString()) {
    auto* box = named(new QDoubleSpinBox(parent), name);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    // One change per value the user settles on, not one per digit typed.
    box->setKeyboardTracking(false);
    return box;
}

// Each entry carries its Align as int data. align_of and show_data match on that data, not on the
// entry's position, so the order of the entries can change freely.
QComboBox* align_box(QWidget* parent, const char* name) {
    auto* box = named(new QComboBox(parent), name);
    box->addItem(QStringLiteral("يمين"), int(Align::Right));
    box->addItem(QStringLiteral("وسط"), int(Align::Center));
    box->addItem(QStringLiteral("يسار"), int(Align::Left));
    return box;
}

Align align_of(const QComboBox* box) { return Align(box->currentData().toInt()); }

// Signals are blocked so that showing a model value does not emit valueChanged, which the pages
// connect straight to a model setter. Without this, every redraw would send the same value back as
// a new edit. The same holds for the show_ helpers below.
void show_value(QDoubleSpinBox* box, double v) {
    QSignalBlocker b(box);
    box->setValue(v);
}
void show_value(QSpinBox* box, int v) {
    QSignalBlocker b(box);
    box->setValue(v);
}
// The blocker keeps textChanged quiet. textEdited is never emitted by setText, so edit handlers
// would not fire anyway.
void show_text(QLineEdit* box, const QString& text) {
    // The box the user types in keeps its cursor: it already shows the text.
    if (box->text() == text) return;
    QSignalBlocker b(box);
    box->setText(text);
}
void show_check(QCheckBox* box, bool on) {
    QSignalBlocker b(box);
    box->setChecked(on);
}
// findData gives -1 when no entry holds the value; the max with 0 then shows the first entry
// rather than an empty box. For example, a page size missing from the size list shows as the first
// size, A3.
void show_data(QComboBox* box, int data) {
    QSignalBlocker b(box);
    box->setCurrentIndex(std::max(0, box->findData(data)));
}
// On an editable combo this sets the line edit's text, even when the text matches no entry.
void show_combo_text(QComboBox* box, const QString& text) {
    QSignalBlocker b(box);
    box->setCurrentText(text);
}

// Newlines become spaces so that a tree title stays on one line. Text longer than 40 characters is
// cut: a 55-character text shows its first 40 characters followed by "…".
QString shortened(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.size() > 40 ? t.left(40) + QStringLiteral("…") : t;
}

// "{table.column}" as a field; nullopt for anything else.
std::optional<FieldRef> field_of(const QString& text) {
    // The text is trimmed first, so " {student.nm} " counts as well. Only the part between the
    // braces, here "student.nm", goes to report::split_field, whose result decides what field, if
    // any, comes back.
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('{')) || !t.endsWith(QLatin1Char('}'))) return std::nullopt;
    return report::split_field(t.mid(1, t.size() - 2));
}

// The list entry for a join: the joined table's name, then the condition as left = right, then a
// word for inner or left joins.
QString join_title(const Join& j) {
    return QStringLiteral("%1  (%2 = %3، %4)")
        .arg(j.table.name, j.left.text(), j.right.text(),
             j.inner ? QStringLiteral("داخلي") : QStringLiteral("يسار"));
}

// A sort key is listed as its direction word followed by the field's text.
QString sort_title(const SortKey& k) {
    return (k.descending ? QStringLiteral("تنازلي: ") : QStringLiteral("تصاعدي: ")) +
           k.field.text();
}

// Word wrap lets a long note break into lines instead of widening the page.
QLabel* note(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// One title per band kind. A group band's number is added by BandPage::show_node, not here. The
// final empty return covers a value that matches none of the cases.
QString band_title(const BandRef& band) {
    switch (band.kind) {
        case BandKind::ReportHeader:
            return QStringLiteral("رأس التقرير");
        case BandKind::PageHeader:
            return QStringLiteral("رأس الصفحة");
        case BandKind::GroupHeader:
            return QStringLiteral("رأس المجموعة");
        case BandKind::GroupFooter:
            return QStringLiteral("تذييل المجموعة");
        case BandKind::PageFooter:
            return QStringLiteral("تذييل الصفحة");
        case BandKind::ReportFooter:
            return QStringLiteral("تذييل التقرير");
    }
    return {};
}

// The cell prefix is added only to Text and MinistryHeader titles. A Row or a Space never carries
// it. An empty text is shown as a placeholder word, and a long one is shortened to one line of at
// most 40 characters.
QString element_title(const Element& e, bool cell) {
    const QString prefix = cell ? QStringLiteral("خلية: ") : QString();
    switch (e.kind) {
        case Element::Kind::Text: {
            const QString text = report::template_text(e.text);
            return prefix + QStringLiteral("نص: ") +
                   (text.isEmpty() ? QStringLiteral("(فارغ)") : shortened(text));
        }
        case Element::Kind::MinistryHeader:
            return prefix + QStringLiteral("ترويسة الوزارة");
        case Element::Kind::Row:
            // The count is the row's number of cells, e.g. a row with three cells shows 3.
            return QStringLiteral("صف من %1 خلايا متجاورة").arg(e.cells.size());
        case Element::Kind::Space:
            return QStringLiteral("مسافة %1 مم").arg(e.height);
    }
    return {};
}

// ------------------------------------------------------------------ DesignerPage

DesignerPage::DesignerPage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : QWidget(parent), m_model(model), m_fields(fields) {}

// A status that is ok passes through as true. Otherwise the error text goes out through refused
// and, unless restore is false, the whole page is redrawn from the model, so every widget shows
// the value the model kept. The false result lets callers skip follow-up steps such as emitting
// select. Text boxes that are typed in pass restore = false, so the refused text stays in the box
// while the user is still typing.
bool DesignerPage::check(const Status& status, bool restore) {
    if (status.ok()) return true;
    emit refused(status.error());
    if (restore) show_node(m_node);
    return false;
}

// Used when the user leaves a text box whose edits were checked without restore. If the model kept
// something other than what the box shows, for example because the last keystrokes were refused,
// the box now shows the model's text.
void DesignerPage::settle(QLineEdit* box, const QString& text) {
    if (box->text() != text) show_text(box, text);
}

// Signals are blocked because clear() and the first addItem change the current index, which would
// otherwise reach the combo's handlers. An editable combo's text is saved first, since clear()
// wipes it, and put back at the end.
void DesignerPage::fill_fields(QComboBox* combo, const QString& first, bool specials) {
    QSignalBlocker b(combo);
    const QString kept = combo->isEditable() ? combo->currentText() : QString();
    combo->clear();
    // The optional first entry carries empty data. The insert handlers read empty data as "no
    // field" and do nothing.
    if (!first.isEmpty()) combo->addItem(first, QString());
    if (specials) {
        // A special field is listed as its label, two spaces and its field text, while its data
        // holds the field text alone. Catalog fields below use the same string for both text and
        // data.
        for (const auto& s : special_fields())
            combo->addItem(s.label + QStringLiteral("  ") + s.field, s.field);
    }
    for (const QString& f : m_fields->fields(m_model->definition())) combo->addItem(f, f);
    if (combo->isEditable()) combo->setCurrentText(kept);
}

// ------------------------------------------------------------------ PagePage

PagePage::PagePage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : DesignerPage(model, fields, parent) {
    setObjectName(QStringLiteral("PagePage"));
    auto* form = new QFormLayout(this);
    m_title = named(new QLineEdit(this), "TitleEdit");
    form->addRow(QStringLiteral("عنوان التقرير"), m_title);
    form->addRow(note(this, QStringLiteral("يظهر العنوان في نافذة المعاينة واسماً لمهمة الطباعة؛ "
                                           "أما النص المطبوع فيكتب في رأس الصفحة.")));
    m_size = named(new QComboBox(this), "PageSize");
    for (auto id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter,
                    QPageSize::Legal})
        m_size->addItem(report::page_size_name(id), int(id));
    form->addRow(QStringLiteral("مقاس الورق"), m_size);
    m_orientation = named(new QComboBox(this), "Orientation");
    m_orientation->addItem(QStringLiteral("طولي"), int(QPageLayout::Portrait));
    m_orientation->addItem(QStringLiteral("عرضي"), int(QPageLayout::Landscape));
    form->addRow(QStringLiteral("اتجاه الصفحة"), m_orientation);
    // Each index i reaches the model as Edge(i), and show_node reads m_margins[0] to [3] as top,
    // bottom, right and left. This list's order must therefore agree with the values of Edge.
    const std::pair<const char*, QString> margins[] = {
        {"MarginTop", QStringLiteral("الهامش العلوي")},
        {"MarginBottom", QStringLiteral("الهامش السفلي")},
        {"MarginRight", QStringLiteral("الهامش الأيمن")},
        {"MarginLeft", QStringLiteral("الهامش الأيسر")}};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = number_box(this, margins[i].first, 0, 100, 1, 1, QStringLiteral(" مم"));
        form->addRow(margins[i].second, m_margins[i]);
        connect(m_margins[i], &QDoubleSpinBox::valueChanged, this,
                [this, i](double v) { check(m_model->set_margin(Edge(i), v)); });
    }
    // textEdited fires only on typing, never on show_text. Each keystroke goes to the model, and a
    // refusal redraws the title from the model at once.
    connect(m_title, &QLineEdit::textEdited, this,
            [this](const QString& t) { check(m_model->set_title(t)); });
    // activated fires only when the user picks an entry, not when show_data sets the index, so a
    // redraw sends nothing back.
    connect(m_size, &QComboBox::activated, this, [this] {
        check(m_model->set_page_size(QPageSize::PageSizeId(m_size->currentData().toInt())));
    });
    connect(m_orientation, &QComboBox::activated, this, [this] {
        check(m_model->set_orientation(
            QPageLayout::Orientation(m_orientation->currentData().toInt())));
    });
}

// Every widget is refilled from the current definition. The margins are written in the same top,
// bottom, right, left order the constructor used.
void PagePage::show_node(const Node& node) {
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

// ------------------------------------------------------------------ DataPage

DataPage::DataPage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : DesignerPage(model, fields, parent) {
    setObjectName(QStringLiteral("DataPage"));
    auto* layout = new QVBoxLayout(this);

    // Data files by number.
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
    layout->addWidget(files_box);

    // Main table.
    auto* table_box = new QGroupBox(QStringLiteral("الجدول الرئيسي (سطر لكل صف منه)"), this);
    auto* table_form = new QFormLayout(table_box);
    m_table_file = named(new QSpinBox(table_box), "MainTableFile");
    // File numbers are limited to 0 to 15 here; whether a number names an existing file is left to
    // the model.
    m_table_file->setRange(0, 15);
    table_form->addRow(QStringLiteral("رقم ملف البيانات"), m_table_file);
    m_table = named(new QComboBox(table_box), "MainTable");
    // Editable with NoInsert: the user may type a table that is not in the list, and the typed
    // name is not added to the list.
    m_table->setEditable(true);
    m_table->setInsertPolicy(QComboBox::NoInsert);
    table_form->addRow(QStringLiteral("الجدول"), m_table);
    layout->addWidget(table_box);

    // Joins.
    auto* joins_box = new QGroupBox(QStringLiteral("جداول مربوطة"), this);
    auto* joins_layout = new QVBoxLayout(joins_box);
    m_joins = named(new QListWidget(joins_box), "JoinsList");
    m_joins->setMaximumHeight(80);
    joins_layout->addWidget(m_joins);
    auto* join_form = new QFormLayout;
    m_join_file = named(new QSpinBox(joins_box), "JoinFile");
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
    // The data value 0 means a left join and 1 an inner join. join_from_editor reads 1 as inner,
    // and the join editor shows inner ? 1 : 0.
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
    layout->addWidget(joins_box);

    // Single-row tables.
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
    layout->addWidget(single_box);

    // Selection and order.
    auto* rows_box = new QGroupBox(QStringLiteral("اختيار الصفوف وترتيبها"), this);
    auto* rows_layout = new QVBoxLayout(rows_box);
    rows_layout->addWidget(note(rows_box, QStringLiteral("شرط الاختيار الخاص بالتقرير؛ يستبدله "
                                                         "البرنامج عند طباعة صف أو فصل أو اسم.")));
    m_selection = named(new QLineEdit(rows_box), "SelectionEdit");
    m_selection->setPlaceholderText(QStringLiteral("مثل {student.nzam} LIKE 'A*'"));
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
    layout->addWidget(rows_box);
    layout->addStretch();

    // Files.
    connect(add_file, &QPushButton::clicked, this, [this] {
        // A cancelled dialog gives no value, and a blank name is ignored. The trimmed name is
        // appended as the next file number and the whole list goes to the model.
        const auto name = input_box(QStringLiteral("اسم ملف البيانات داخل مجلد البيانات"),
                                    QStringLiteral("ملف بيانات"), QStringLiteral("tevos.mdb"));
        if (!name || name->trimmed().isEmpty()) return;
        QStringList files = m_model->definition().data_files;
        files << name->trimmed();
        check(m_model->set_data_files(files));
    });
    // The row is checked against the model's list, so a stale or missing selection changes
    // nothing.
    connect(remove_file, &QPushButton::clicked, this, [this] {
        const int row = m_files->currentRow();
        QStringList files = m_model->definition().data_files;
        if (row < 0 || row >= files.size()) return;
        files.removeAt(row);
        check(m_model->set_data_files(files));
    });
    // Fires when the user renames a file in place. The names are read back from every list item,
    // trimmed, and sent as a whole. show_node fills the list with signals blocked, so refilling
    // does not come back here.
    connect(m_files, &QListWidget::itemChanged, this, [this] {
        QStringList files;
        for (int i = 0; i < m_files->count(); ++i) files << m_files->item(i)->text().trimmed();
        check(m_model->set_data_files(files));
    });

    // Main table.
    auto apply_table = [this] {
        check(m_model->set_main_table({m_table->currentText().trimmed(), m_table_file->value()}));
    };
    connect(m_table, &QComboBox::activated, this, apply_table);
    // editingFinished also fires when focus leaves the box without a change. The name is compared
    // with the model's first, so such a leave sends nothing and cannot cause a refusal.
    connect(m_table->lineEdit(), &QLineEdit::editingFinished, this, [this, apply_table] {
        if (m_table->currentText().trimmed() != m_model->definition().table.name) apply_table();
    });
    // The table list is refilled for the new file number, keeping the typed name. The name and the
    // new file are then applied together.
    connect(m_table_file, &QSpinBox::valueChanged, this, [this, apply_table] {
        fill_tables(m_table, m_table_file->value());
        apply_table();
    });

    // Joins.
    connect(m_joins, &QListWidget::currentRowChanged, this, [this](int row) {
        const auto& joins = m_model->definition().joins;
        if (row < 0 || row >= int(joins.size())) return;
        const Join& j = joins[size_t(row)];
        show_value(m_join_file, j.table.file);
        fill_tables(m_join_table, j.table.file);
        show_combo_text(m_join_table, j.table.name);
        show_combo_text(m_join_left, j.left.text());
        show_combo_text(m_join_right, j.right.text());
        show_data(m_join_type, j.inner ? 1 : 0);
    });
    connect(m_join_file, &QSpinBox::valueChanged, this,
            [this](int file) { fill_tables(m_join_table, file); });
    // Fills the right side of the condition with the columns of the table being typed or picked.
    // It works on a copy of the definition, and the right-hand text survives the refill. This
    // handler does not run for programmatic updates of the table box, because show_combo_text and
    // fill_tables block its signals.
    connect(m_join_table, &QComboBox::currentTextChanged, this, [this](const QString& table) {
        // The joined table's own columns for its side of the condition.
        ReportDefinition probe = m_model->definition();
        const QString kept = m_join_right->currentText();
        QSignalBlocker b(m_join_right);
        m_join_right->clear();
        m_join_right->addItems(fields_of_table(probe, {table.trimmed(), m_join_file->value()}));
        m_join_right->setCurrentText(kept);
    });
    // On success the last row of the list is made current, which loads it into the editor.
    connect(add_join, &QPushButton::clicked, this, [this] {
        if (check(m_model->add_join(join_from_editor())))
            m_joins->setCurrentRow(int(m_model->definition().joins.size()) - 1);
    });
    // Without a selected join there is nothing to change. On success the same row is kept current.
    connect(apply_join, &QPushButton::clicked, this, [this] {
        const int row = m_joins->currentRow();
        if (row < 0) return;
        if (check(m_model->set_join(row, join_from_editor()))) m_joins->setCurrentRow(row);
    });
    connect(remove_join, &QPushButton::clicked, this, [this] {
        if (m_joins->currentRow() >= 0) check(m_model->remove_join(m_joins->currentRow()));
    });

    // Single-row tables.
    connect(m_single_file, &QSpinBox::valueChanged, this,
            [this](int file) { fill_tables(m_single_table, file); });
    // A single-row table is added from the typed, trimmed name and the chosen file number.
    connect(add_single, &QPushButton::clicked, this, [this] {
        check(m_model->add_single_row(
            {m_single_table->currentText().trimmed(), m_single_file->value()}));
    });
    connect(remove_single, &QPushButton::clicked, this, [this] {
        if (m_single->currentRow() >= 0) check(m_model->remove_single_row(m_single->currentRow()));
    });

    // Selection and order.
    connect(m_selection, &QLineEdit::editingFinished, this, [this] {
        if (m_selection->text() != m_model->definition().selection)
            check(m_model->set_selection(m_selection->text()));
    });
    // Shared by the four order buttons. It copies the model's sort keys and hands them, with the
    // current list row, to change. If change returns false, nothing is sent; otherwise the whole
    // edited list goes to set_order.
    auto order_edit = [this](const std::function<bool(std::vector<SortKey>&, int)>& change) {
        std::vector<SortKey> order = m_model->definition().order;
        const int row = m_order->currentRow();
        if (!change(order, row)) return;
        check(m_model->set_order(order));
    };
    connect(add_order, &QPushButton::clicked, this, [this, order_edit] {
        // Only text of the form {table.column} is accepted. Anything else is refused with a hint
        // before the model is touched.
        const auto field = field_of(m_order_field->currentText());
        if (!field) {
            emit refused(QStringLiteral("اختر حقلاً للترتيب مثل {student.nm}"));
            return;
        }
        order_edit([&](std::vector<SortKey>& o, int) {
            // The new key goes to the end, sorting the way the check box says.
            o.push_back({*field, m_order_descending->isChecked()});
            return true;
        });
    });
    connect(remove_order, &QPushButton::clicked, this, [order_edit] {
        order_edit([](std::vector<SortKey>& o, int row) {
            // With no selection, or a row past the end, nothing changes.
            if (row < 0 || row >= int(o.size())) return false;
            o.erase(o.begin() + row);
            return true;
        });
    });
    // by is -1 for up and +1 for down. It is captured as by = by because structured bindings
    // cannot be captured directly before C++20.
    for (auto [b, by] : {std::pair{order_up, -1}, std::pair{order_down, 1}}) {
        connect(b, &QPushButton::clicked, this, [this, order_edit, by = by] {
            const int row = m_order->currentRow();
            order_edit([&](std::vector<SortKey>& o, int r) {
                // A key at the edge stays put. For example, with three keys, moving row 2 down
                // gives 2 + 1 = 3, which is not below 3, so nothing is sent.
                if (r < 0 || r + by < 0 || r + by >= int(o.size())) return false;
                std::swap(o[size_t(r)], o[size_t(r + by)]);
                return true;
            });
            // The row is read before the edit, so the selection follows the moved key to its new
            // place, as long as that place exists in the list.
            if (row + by >= 0 && row + by < m_order->count()) m_order->setCurrentRow(row + by);
        });
    }
}

// Shared by the main table, join and single-row editors. It lists the tables of the given file
// number under blocked signals and keeps the text already in the box.
void DataPage::fill_tables(QComboBox* combo, int file) {
    QSignalBlocker b(combo);
    const QString kept = combo->currentText();
    combo->clear();
    combo->addItems(tables_of_file(m_model->definition(), file));
    combo->setCurrentText(kept);
}

// A side whose text is not {table.column} becomes an empty FieldRef, and the model decides whether
// to accept it. Type data 1 means an inner join.
Join DataPage::join_from_editor() const {
    Join j;
    j.table = {m_join_table->currentText().trimmed(), m_join_file->value()};
    j.left = field_of(m_join_left->currentText()).value_or(FieldRef{});
    j.right = field_of(m_join_right->currentText()).value_or(FieldRef{});
    j.inner = m_join_type->currentData().toInt() == 1;
    return j;
}

void DataPage::show_node(const Node& node) {
    m_node = node;
    const auto& d = m_model->definition();
    {
        // Blocked so that creating the editable items does not fire itemChanged and send the list
        // straight back to the model.
        QSignalBlocker b(m_files);
        m_files->clear();
        for (const QString& f : d.data_files) {
            auto* item = new QListWidgetItem(f, m_files);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    }
    show_value(m_table_file, d.table.file);
    fill_tables(m_table, d.table.file);
    show_combo_text(m_table, d.table.name);

    // The selected join row is remembered before the list is cleared. It is restored only if that
    // row still exists, and restoring it (with signals on) reloads the join editor from the model.
    const int join_row = m_joins->currentRow();
    {
        QSignalBlocker b(m_joins);
        m_joins->clear();
        for (const auto& j : d.joins) m_joins->addItem(join_title(j));
    }
    // The left side may use any field of the report, so it gets the full field list without an
    // extra first entry.
    fill_fields(m_join_left, QString(), false);
    if (join_row >= 0 && join_row < m_joins->count()) m_joins->setCurrentRow(join_row);

    m_single->clear();
    for (const auto& t : d.single_row)
        m_single->addItem(QStringLiteral("%1  (ملف %2)").arg(t.name).arg(t.file));
    // The single-row table list follows the file number currently in its spin box, not any number
    // from the model.
    fill_tables(m_single_table, m_single_file->value());

    show_text(m_selection, d.selection);
    // As with the joins, the selected sort key survives the refill when its row still exists.
    const int order_row = m_order->currentRow();
    m_order->clear();
    for (const auto& k : d.order) m_order->addItem(sort_title(k));
    if (order_row >= 0 && order_row < m_order->count()) m_order->setCurrentRow(order_row);
    fill_fields(m_order_field, QString(), false);
}

// ------------------------------------------------------------------ GroupsPage

GroupsPage::GroupsPage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : DesignerPage(model, fields, parent) {
    setObjectName(QStringLiteral("GroupsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note(this, QStringLiteral("تبدأ مجموعة جديدة كلما تغير حقلها من صف إلى الصف "
                                                "الذي يليه، والصفوف مرتبة بحقول المجموعات أولاً. "
                                                "المجموعة الأولى هي الخارجية.")));
    auto* form = new QFormLayout;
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
    // The field must be written as {table.column}. On success the tree is asked to select the
    // group at the last index of the model's groups.
    connect(add, &QPushButton::clicked, this, [this] {
        const auto field = field_of(m_field->currentText());
        if (!field) {
            emit refused(QStringLiteral("اختر حقل المجموعة مثل {student.fasel}"));
            return;
        }
        if (check(m_model->add_group(*field, m_new_page->isChecked()))) {
            Node n;
            n.kind = Node::Kind::Group;
            n.group = int(m_model->definition().groups.size()) - 1;
            emit select(n);
        }
    });
}

// Only the field list is refreshed; the typed field and the check box keep their state.
void GroupsPage::show_node(const Node& node) {
    m_node = node;
    fill_fields(m_field, QString(), false);
}

// ------------------------------------------------------------------ GroupPage

GroupPage::GroupPage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : DesignerPage(model, fields, parent) {
    setObjectName(QStringLiteral("GroupPage"));
    auto* layout = new QVBoxLayout(this);
    m_caption = named(new QLabel(this), "GroupCaption");
    layout->addWidget(m_caption);
    auto* form = new QFormLayout;
    m_field = named(new QComboBox(this), "GroupField");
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

    // Text that is not {table.column} is refused, and the page is redrawn so the box shows the
    // group's current field again.
    auto apply_field = [this] {
        const auto field = field_of(m_field->currentText());
        if (!field) {
            emit refused(QStringLiteral("يكتب الحقل هكذا {جدول.عمود}"));
            show_node(m_node);
            return;
        }
        check(m_model->set_group_field(m_node.group, *field));
    };
    connect(m_field, &QComboBox::activated, this, apply_field);
    // Applied only when the group index is valid and the trimmed text differs from the group's
    // field. Leaving the box right after a pick that was already applied through activated
    // therefore sends nothing.
    connect(m_field->lineEdit(), &QLineEdit::editingFinished, this, [this, apply_field] {
        const auto& groups = m_model->definition().groups;
        if (m_node.group >= 0 && m_node.group < int(groups.size()) &&
            m_field->currentText().trimmed() != groups[size_t(m_node.group)].field.text())
            apply_field();
    });
    // show_check blocks this box, so only the user's clicks reach the model.
    connect(m_new_page, &QCheckBox::toggled, this,
            [this](bool on) { check(m_model->set_group_new_page(m_node.group, on)); });
    connect(m_grade_order, &QCheckBox::toggled, this, [this](bool on) {
        check(m_model->set_group_order(m_node.group,
                                       on ? report::GroupOrder::Grades : report::GroupOrder::Text));
    });
    // by is -1 to move a group outward and +1 to move it inward. On success the tree is told to
    // select the group at its new index, so the page keeps showing the same group.
    for (auto [b, by] : {std::pair{m_outer, -1}, std::pair{m_inner, 1}}) {
        connect(b, &QPushButton::clicked, this, [this, by = by] {
            if (check(m_model->move_group(m_node.group, m_node.group + by))) {
                Node n = m_node;
                n.group += by;
                emit select(n);
            }
        });
    }
    // After removal the tree goes to the list of groups, since this group's index no longer names
    // it.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (check(m_model->remove_group(m_node.group))) {
            Node n;
            n.kind = Node::Kind::Groups;
            emit select(n);
        }
    });
}

// An index outside the model's groups leaves the widgets as they were, but the node is still
// stored. The caption is 1-based. For example, index 0 of 3 groups shows 1 of 3; its outward
// button is disabled because 0 > 0 is false, and its inward button is enabled because 1 < 3.
void GroupPage::show_node(const Node& node) {
    m_node = node;
    const auto& groups = m_model->definition().groups;
    if (node.group < 0 || node.group >= int(groups.size())) return;
    const Group& g = groups[size_t(node.group)];
    m_caption->setText(QStringLiteral("المجموعة %1 من %2").arg(node.group + 1).arg(groups.size()));
    fill_fields(m_field, QString(), false);
    show_combo_text(m_field, g.field.text());
    show_check(m_new_page, g.new_page);
    show_check(m_grade_order, g.order == report::GroupOrder::Grades);
    m_outer->setEnabled(node.group > 0);
    m_inner->setEnabled(node.group + 1 < int(groups.size()));
}

// ------------------------------------------------------------------ BandPage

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
        // The button index picks the element kind: 0 for text, 1 for the ministry header, 2 for a
        // row, and anything else for a space.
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
    layout->addStretch();
}

// The index -1 is passed to the model for the position. On success the tree selects the element at
// the band's last index.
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
    // Group bands carry their group's 1-based number, e.g. group index 1 shows as 2.
    if (node.element.band.group >= 0)
        caption += QStringLiteral(" %1").arg(node.element.band.group + 1);
    m_caption->setText(caption);
}

// ------------------------------------------------------------------ ElementPage

ElementPage::ElementPage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : DesignerPage(model, fields, parent) {
    setObjectName(QStringLiteral("ElementPage"));
    auto* layout = new QVBoxLayout(this);
    m_caption = named(new QLabel(this), "ElementCaption");
    layout->addWidget(m_caption);

    // Each section below belongs to some element kinds and is shown or hidden by show_node.
    m_text_box = new QWidget(this);
    auto* text_layout = new QVBoxLayout(m_text_box);
    text_layout->setContentsMargins(0, 0, 0, 0);
    text_layout->addWidget(new QLabel(QStringLiteral("النص (الحقول بين { })"), m_text_box));
    m_text = named(new QLineEdit(m_text_box), "TextEdit");
    text_layout->addWidget(m_text);
    m_insert = named(new QComboBox(m_text_box), "InsertField");
    text_layout->addWidget(m_insert);
    layout->addWidget(m_text_box);

    m_ministry_note = note(this, QStringLiteral("ثلاثة أسطر: المملكة العربية السعودية، وزارة "
                                                "التربية والتعليم، واسم المدرسة من جدول تنسيق."));
    layout->addWidget(m_ministry_note);

    m_style_box = new QWidget(this);
    auto* style_form = new QFormLayout(m_style_box);
    style_form->setContentsMargins(0, 0, 0, 0);
    m_size = number_box(m_style_box, "FontSize", 4, 72, 1, 1);
    style_form->addRow(QStringLiteral("حجم الخط"), m_size);
    m_bold = named(new QCheckBox(QStringLiteral("عريض"), m_style_box), "Bold");
    style_form->addRow(m_bold);
    m_align = align_box(m_style_box, "Align");
    style_form->addRow(QStringLiteral("المحاذاة"), m_align);
    layout->addWidget(m_style_box);

    m_width_box = new QWidget(this);
    auto* width_form = new QFormLayout(m_width_box);
    width_form->setContentsMargins(0, 0, 0, 0);
    // A cell's width is a share of the row's width, kept above zero by the minimum of 0.01.
    m_width = number_box(m_width_box, "CellWidth", 0.01, 1000, 0.5, 2);
    width_form->addRow(QStringLiteral("نصيب الخلية من عرض الصف"), m_width);
    layout->addWidget(m_width_box);

    m_height_box = new QWidget(this);
    auto* height_form = new QFormLayout(m_height_box);
    height_form->setContentsMargins(0, 0, 0, 0);
    m_height = number_box(m_height_box, "SpaceHeight", 0, 200, 1, 1, QStringLiteral(" مم"));
    height_form->addRow(QStringLiteral("ارتفاع المسافة"), m_height);
    layout->addWidget(m_height_box);

    m_cells_box = new QWidget(this);
    auto* cells_layout = new QHBoxLayout(m_cells_box);
    cells_layout->setContentsMargins(0, 0, 0, 0);
    auto* add_text_cell = button(m_cells_box, "AddCellText", QStringLiteral("إضافة خلية نص"));
    auto* add_ministry_cell =
        button(m_cells_box, "AddCellMinistryHeader", QStringLiteral("إضافة خلية ترويسة الوزارة"));
    cells_layout->addWidget(add_text_cell);
    cells_layout->addWidget(add_ministry_cell);
    cells_layout->addStretch();
    layout->addWidget(m_cells_box);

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

    // Each keystroke is sent without restore. If the model refuses an unfinished text, such as an
    // open brace not yet closed, the box keeps what was typed and only the refusal is reported.
    connect(m_text, &QLineEdit::textEdited, this,
            [this](const QString& t) { check(m_model->set_text(m_node.element, t), false); });
    // When the user leaves the box, it shows the text the model actually kept. Nothing happens if
    // the element no longer exists.
    connect(m_text, &QLineEdit::editingFinished, this, [this] {
        if (const Element* e = m_model->element(m_node.element))
            settle(m_text, report::template_text(e->text));
    });
    // The chosen field is read first, then the combo goes back to its first entry under blocked
    // signals. The prompt entry has empty data and inserts nothing. On success the cursor is
    // placed after the field: with the cursor at 5 and the field {a.b}, which is 5 characters
    // long, the cursor moves to 10.
    connect(m_insert, &QComboBox::activated, this, [this](int index) {
        const QString field = m_insert->itemData(index).toString();
        {
            QSignalBlocker b(m_insert);
            m_insert->setCurrentIndex(0);
        }
        if (field.isEmpty()) return;
        const int at = m_text->cursorPosition();
        if (check(m_model->insert_field(m_node.element, at, field))) {
            m_text->setFocus();
            m_text->setCursorPosition(at + int(field.size()));
        }
    });
    connect(m_size, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { check(m_model->set_size(m_node.element, v)); });
    connect(m_bold, &QCheckBox::toggled, this,
            [this](bool on) { check(m_model->set_bold(m_node.element, on)); });
    connect(m_align, &QComboBox::activated, this,
            [this] { check(m_model->set_align(m_node.element, align_of(m_align))); });
    connect(m_width, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { check(m_model->set_cell_width(m_node.element, v)); });
    connect(m_height, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { check(m_model->set_space_height(m_node.element, v)); });
    // A new text cell or ministry-header cell is added to this row. On success the tree selects
    // the cell at the row's last index.
    for (auto [b, ministry] :
         {std::pair{add_text_cell, false}, std::pair{add_ministry_cell, true}}) {
        connect(b, &QPushButton::clicked, this, [this, ministry = ministry] {
            if (!check(m_model->add_cell(m_node.element, -1,
                                         ministry ? ministry_header_element() : text_element())))
                return;
            Node n = m_node;
            n.element.cell = int(m_model->element(m_node.element)->cells.size()) - 1;
            emit select(n);
        });
    }
    connect(up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move(1); });
    // After removal the tree selects the element's band. For a cell, it selects the row that held
    // the cell instead (cell -1).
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

// A cell moves within its row and any other element moves within its band. On success the tree
// selects the new place: element 2 moved by -1 becomes element 1.
void ElementPage::move(int by) {
    const bool cell = m_node.element.cell >= 0;
    const int at = cell ? m_node.element.cell : m_node.element.index;
    if (!check(m_model->move_element(m_node.element, at + by))) return;
    Node n = m_node;
    (cell ? n.element.cell : n.element.index) = at + by;
    emit select(n);
}

// The node is stored even when the model has no element at it; the widgets then keep their old
// values. Visibility follows the kind: text boxes only for Text, style for Text and the ministry
// header, width for any cell, height for a Space, and the cell buttons for a Row.
void ElementPage::show_node(const Node& node) {
    m_node = node;
    const Element* e = m_model->element(node.element);
    if (!e) return;
    const bool cell = node.element.cell >= 0;
    m_caption->setText(band_title(node.element.band) + QStringLiteral(" - ") +
                       element_title(*e, cell));
    const bool text = e->kind == Element::Kind::Text;
    const bool styled = text || e->kind == Element::Kind::MinistryHeader;
    m_text_box->setVisible(text);
    m_ministry_note->setVisible(e->kind == Element::Kind::MinistryHeader);
    m_style_box->setVisible(styled);
    m_width_box->setVisible(cell);
    m_height_box->setVisible(e->kind == Element::Kind::Space);
    m_cells_box->setVisible(e->kind == Element::Kind::Row);
    if (text) {
        show_text(m_text, report::template_text(e->text));
        // The insert list starts with a prompt entry, then the special fields, then the report's
        // fields. It is reset to the prompt each time.
        fill_fields(m_insert, QStringLiteral("إدراج حقل في موضع المؤشر…"), true);
        m_insert->setCurrentIndex(0);
    }
    if (styled) {
        show_value(m_size, e->style.size);
        show_check(m_bold, e->style.bold);
        show_data(m_align, int(e->style.align));
    }
    if (cell) show_value(m_width, e->width);
    if (e->kind == Element::Kind::Space) show_value(m_height, e->height);
}

// ------------------------------------------------------------------ DetailPage

DetailPage::DetailPage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : DesignerPage(model, fields, parent) {
    setObjectName(QStringLiteral("DetailPage"));
    auto* layout = new QVBoxLayout(this);

    auto* table_box = new QGroupBox(QStringLiteral("الجدول: سطر لكل صف من البيانات"), this);
    auto* table_form = new QFormLayout(table_box);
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
    m_heading_fill = named(new QLineEdit(table_box), "HeadingFill");
    m_heading_fill->setPlaceholderText(QStringLiteral("بلا تظليل"));
    table_form->addRow(QStringLiteral("لون تظليل العناوين (مثل #d9d9d9)"), m_heading_fill);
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
    // The user reorders columns by dragging them within the list. The model's order is updated
    // through the rowsMoved handler below.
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
    auto* column_form = new QFormLayout;
    m_heading = named(new QLineEdit(columns_box), "ColumnHeading");
    column_form->addRow(QStringLiteral("عنوان العمود"), m_heading);
    m_value = named(new QLineEdit(columns_box), "ColumnValue");
    m_value->setPlaceholderText(QStringLiteral("فارغ: عمود يكتب فيه باليد"));
    column_form->addRow(QStringLiteral("القيمة (الحقول بين { })"), m_value);
    m_insert = named(new QComboBox(columns_box), "ColumnInsertField");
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
    // An empty box means no fill, shown as an invalid QColor. Text that QColor cannot read is
    // refused without calling the model. A valid colour is sent only when it differs from the
    // model's.
    connect(m_heading_fill, &QLineEdit::editingFinished, this, [this] {
        const QString text = m_heading_fill->text().trimmed();
        const QColor fill = text.isEmpty() ? QColor() : QColor(text);
        if (!text.isEmpty() && !fill.isValid()) {
            check(Status::fail(QStringLiteral("اكتب اللون هكذا #d9d9d9 أو اتركه فارغاً")));
            return;
        }
        if (fill != m_model->definition().detail.heading_fill)
            check(m_model->set_heading_fill(fill));
    });

    connect(m_columns, &QListWidget::currentRowChanged, this, [this](int row) {
        // m_filling is set while show_node rebuilds the list. The row changes caused by clear and
        // setCurrentRow are then ignored, so they do not overwrite m_column.
        if (m_filling || row < 0) return;
        m_column = row;
        show_column();
    });
    // A drag has moved the entry already; the model moves the column and the list
    // is filled again from it.
    connect(m_columns->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
                if (m_filling) return;
                // For a move downward, Qt's destination row counts the rows as they were before
                // the move, so it is one past the final place. Dragging column 0 behind column 2
                // gives start 0 and row 3, so to is 2. Moving column 3 up to row 1 gives to = 1.
                const int to = row > start ? row - 1 : row;
                if (to == start) return;
                // m_column is set before the model call, so any redraw selects the moved column.
                m_column = to;
                check(m_model->move_column(start, to));
            });
    connect(add, &QPushButton::clicked, this, [this] {
        Column c;
        c.heading = QStringLiteral("عمود جديد");
        // The new column goes right after the current one and becomes current on success.
        const int at = m_column + 1;
        if (check(m_model->add_column(at, c))) set_current_column(at);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // After removal the same index stays current, or the last column if the removed one was
        // the last.
        if (check(m_model->remove_column(m_column)))
            set_current_column(
                std::min(m_column, int(m_model->definition().detail.columns.size()) - 1));
    });
    // The first column prints on the right, so moving right means toward index 0 (-1), and moving
    // left means toward the end (+1).
    connect(right, &QPushButton::clicked, this, [this] { move_column(-1); });
    connect(left, &QPushButton::clicked, this, [this] { move_column(1); });
    connect(m_heading, &QLineEdit::textEdited, this,
            [this](const QString& t) { check(m_model->set_column_heading(m_column, t)); });
    // Checked without restore, like the element text, so a half-typed field stays in the box.
    connect(m_value, &QLineEdit::textEdited, this,
            [this](const QString& t) { check(m_model->set_column_value(m_column, t), false); });
    // Leaving the value box shows the column value the model kept, if the column still exists.
    connect(m_value, &QLineEdit::editingFinished, this, [this] {
        const auto& cols = m_model->definition().detail.columns;
        if (m_column >= 0 && m_column < int(cols.size()))
            settle(m_value, report::template_text(cols[size_t(m_column)].value));
    });
    // Works like the element's insert list, but inserts into the current column's value.
    connect(m_insert, &QComboBox::activated, this, [this](int index) {
        const QString field = m_insert->itemData(index).toString();
        {
            QSignalBlocker b(m_insert);
            m_insert->setCurrentIndex(0);
        }
        if (field.isEmpty()) return;
        const int at = m_value->cursorPosition();
        if (check(m_model->insert_column_field(m_column, at, field))) {
            m_value->setFocus();
            m_value->setCursorPosition(at + int(field.size()));
        }
    });
    connect(m_width, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { check(m_model->set_column_width(m_column, v)); });
    connect(m_align, &QComboBox::activated, this,
            [this] { check(m_model->set_column_align(m_column, align_of(m_align))); });
}

void DetailPage::move_column(int by) {
    // On success the selection follows the column to its new index.
    if (check(m_model->move_column(m_column, m_column + by))) set_current_column(m_column + by);
}

void DetailPage::set_current_column(int column) {
    // The index is floored at 0, and the whole page is redrawn so the list and editor show that
    // column.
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
    // An opaque colour is shown as #rrggbb and a translucent one as #aarrggbb, so the text reads
    // back as the same colour. An invalid colour shows as empty.
    show_text(m_heading_fill,
              !fill.isValid() ? QString()
                              : fill.name(fill.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
    // The remembered column is kept inside the current column list, e.g. 5 becomes 2 when only
    // three columns remain.
    m_column = std::clamp(m_column, 0, int(d.columns.size()) - 1);
    m_filling = true;
    m_columns->clear();
    for (const auto& c : d.columns)
        m_columns->addItem(c.heading.isEmpty() ? QStringLiteral("(بلا عنوان)") : c.heading);
    m_columns->setCurrentRow(m_column);
    m_filling = false;
    fill_fields(m_insert, QStringLiteral("إدراج حقل في موضع المؤشر…"), true);
    m_insert->setCurrentIndex(0);
    show_column();
}

// Fills the column editor from the model. If m_column names no column, the editor keeps its old
// values.
void DetailPage::show_column() {
    const auto& cols = m_model->definition().detail.columns;
    if (m_column < 0 || m_column >= int(cols.size())) return;
    const Column& c = cols[size_t(m_column)];
    show_text(m_heading, c.heading);
    show_text(m_value, report::template_text(c.value));
    show_value(m_width, c.width);
    show_data(m_align, int(c.align));
}

}  // namespace tawlex::designer

/*
 * Widget factories and fill helpers shared by the designer's property pages. The factories create
 * parented widgets named for lookup, with the same defaults on each page. The show_ functions
 * write model values into widgets under a QSignalBlocker, so a page can refresh without its edit
 * handlers firing. mark_refused flags a box whose typed text the model rejected. The text-bearing
 * show_ functions then skip that box, so the user's input stays until the flag is cleared.
 * show_field and chosen_field convert between a field and a combo entry's label.
 */
#include "page_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace tawlex::designer::widgets {

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = named(new QPushButton(text, parent), name);
    // With this off, the button cannot become the button that Enter presses while another box has
    // the focus.
    b->setAutoDefault(false);
    return b;
}

QDoubleSpinBox* number_box(QWidget* parent, const char* name, double min, double max, double step,
                           int decimals, const QString& suffix) {
    auto* box = named(new QDoubleSpinBox(parent), name);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    // One change per value the user settles on, not one per digit typed.
    box->setKeyboardTracking(false);
    return box;
}

QComboBox* align_box(QWidget* parent, const char* name) {
    auto* box = named(new QComboBox(parent), name);
    box->addItem(QStringLiteral("يمين"), int(Align::Right));
    box->addItem(QStringLiteral("وسط"), int(Align::Center));
    box->addItem(QStringLiteral("يسار"), int(Align::Left));
    return box;
}

Align align_of(const QComboBox* box) { return Align(box->currentData().toInt()); }

QFormLayout* page_form(QWidget* parent) {
    auto* form = new QFormLayout(parent);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    return form;
}

QWidget* form_box(QWidget* parent, QFormLayout*& form) {
    auto* box = new QWidget(parent);
    form = page_form(box);
    form->setContentsMargins(0, 0, 0, 0);
    return box;
}

QBoxLayout* element_buttons(QWidget* parent, std::initializer_list<NewElement> elements,
                            const std::function<void(const Element&)>& add) {
    auto* layout = new QHBoxLayout;
    for (const NewElement& e : elements) {
        auto* b = button(parent, e.name, e.caption);
        layout->addWidget(b);
        // The lambda holds copies of add and the make pointer, so it does not depend on the
        // initializer list. parent is the connection's context, so the connection ends when parent
        // is destroyed.
        QObject::connect(b, &QPushButton::clicked, parent,
                         [add, make = e.make] { add(make()); });
    }
    layout->addStretch();
    return layout;
}

namespace {
// The name of a dynamic property that stores the flag on the widget itself.
const char* const kRefused = "refused";
}

void mark_refused(QWidget* box, const QString& reason) {
    const bool refused = !reason.isEmpty();
    // When both the flag and the tip already match, nothing changes, so repeated calls don't reset
    // the palette.
    if (refused == is_refused(box) && box->toolTip() == reason) return;
    box->setProperty(kRefused, refused);
    box->setToolTip(reason);
    QPalette palette;  // the inherited one when cleared
    if (refused) {
        // It starts from the widget's current palette, so only Base, the background of the input
        // area, turns pale red.
        palette = box->palette();
        palette.setColor(QPalette::Base, QColor(0xff, 0xe0, 0xe0));
    }
    box->setPalette(palette);
}

bool is_refused(const QWidget* box) { return box->property(kRefused).toBool(); }

void show_value(QDoubleSpinBox* box, double v) {
    QSignalBlocker b(box);
    box->setValue(v);
}
void show_value(QSpinBox* box, int v) {
    QSignalBlocker b(box);
    box->setValue(v);
}
void show_text(QLineEdit* box, const QString& text) {
    // The box the user types in keeps its cursor: it already shows the text.
    if (box->text() == text || is_refused(box)) return;
    QSignalBlocker b(box);
    box->setText(text);
}
void show_check(QCheckBox* box, bool on) {
    QSignalBlocker b(box);
    box->setChecked(on);
}
void show_data(QComboBox* box, int data) {
    QSignalBlocker b(box);
    // findData gives -1 for a value no item carries, and max turns that into the first item. On
    // the page-size list, for example, an unlisted size shows as A3.
    box->setCurrentIndex(std::max(0, box->findData(data)));
}
void show_combo_text(QComboBox* box, const QString& text) {
    if (is_refused(box)) return;
    QSignalBlocker b(box);
    box->setCurrentText(text);
}

void show_field(QComboBox* box, const QString& field) {
    if (is_refused(box)) return;
    QSignalBlocker b(box);
    // An empty field skips the lookup. A field that no entry carries as data is put in as text.
    const int index = field.isEmpty() ? -1 : box->findData(field);
    if (index >= 0)
        box->setCurrentIndex(index);
    else
        box->setCurrentText(field);
}

QString chosen_field(const QComboBox* box) {
    // The text is matched against the labels, not the data. A matched label with field data gives
    // that field. Typed text that matches no label, or a label with empty data, comes back
    // unchanged.
    const QString text = box->currentText();
    const int index = box->findText(text);
    const QString field = index >= 0 ? box->itemData(index).toString() : QString();
    return field.isEmpty() ? text : field;
}

QLabel* note(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace tawlex::designer::widgets

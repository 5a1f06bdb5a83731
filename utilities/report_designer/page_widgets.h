#pragma once
// Small helpers the designer's property pages build and fill their widgets with.
#include <QString>
#include <functional>
#include <initializer_list>

#include "report_model.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tawlex::designer::widgets {

template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text);
QDoubleSpinBox* number_box(QWidget* parent, const char* name, double min, double max, double step,
                           int decimals, const QString& suffix = QString());
QComboBox* align_box(QWidget* parent, const char* name);
Align align_of(const QComboBox* box);

// A form of captions and their boxes on a property page. A row too wide for the
// page's panel puts its caption above its box: the pages keep within their panel,
// whose width the preview beside it leaves.
QFormLayout* page_form(QWidget* parent = nullptr);

// A widget holding a form without margins of its own, for a part of a page
// shown or hidden as one.
QWidget* form_box(QWidget* parent, QFormLayout*& form);

// A button that adds an element: its name, caption and the new element.
struct NewElement {
    const char* name;
    QString caption;
    Element (*make)();
};
// A row of such buttons, in the order given; a click hands the new element to add.
QBoxLayout* element_buttons(QWidget* parent, std::initializer_list<NewElement> elements,
                            const std::function<void(const Element&)>& add);

// A box whose text the report refused: marked (reason as its tip) it keeps what
// was typed, and the show_ functions leave it alone. An empty reason clears it.
void mark_refused(QWidget* box, const QString& reason);
bool is_refused(const QWidget* box);

// A value shown without the change signal an edit would send.
void show_value(QDoubleSpinBox* box, double v);
void show_value(QSpinBox* box, int v);
void show_text(QLineEdit* box, const QString& text);
void show_check(QCheckBox* box, bool on);
void show_data(QComboBox* box, int data);
void show_combo_text(QComboBox* box, const QString& text);

// A field list's choice shown, and the field chosen in it: the entry's field when
// its label is chosen, else the text as typed.
void show_field(QComboBox* box, const QString& field);
QString chosen_field(const QComboBox* box);

QLabel* note(QWidget* parent, const QString& text);

}  // namespace tawlex::designer::widgets

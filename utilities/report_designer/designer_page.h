#pragma once
// What every property page of the designer shares. A page edits the report
// through the model and shows the model's values again after every change; an
// edit the model refuses is reported through refused() and the page shows the
// old value.
#include <QComboBox>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "report_model.h"

class QLineEdit;

namespace tawlex::designer {

class FieldCatalog;

// A place in the report's structure, as the structure tree lists it.
struct Node {
    enum class Kind { Page, Data, Groups, Group, Band, Element, Detail };
    Kind kind = Kind::Page;
    int group = -1;      // Group
    ElementRef element;  // Band: element.band; Element: the whole address
    bool operator==(const Node&) const = default;
};

// The name of a band and a short description of an element, as the tree shows them.
QString band_title(const BandRef& band);
QString element_title(const Element& e, bool cell);

// The list of fields to insert into a text box. A field goes in only when chosen on
// purpose: clicked or taken with Enter in the open list, or Enter on the box. The
// keys and the wheel that move through the entries with the list closed only show
// an entry (a combo box would take each as a choice).
class FieldInsertBox : public QComboBox {
    Q_OBJECT
public:
    explicit FieldInsertBox(QWidget* parent);

signals:
    void chosen(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_browsing = false;
};

class DesignerPage : public QWidget {
    Q_OBJECT
public:
    DesignerPage(ReportModel* model, FieldCatalog* fields, QWidget* parent);
    // Shows the model's values for the node.
    virtual void show_node(const Node& node) = 0;
    // The user went to another part of the report: boxes marked as refused show
    // the report's values again when next shown.
    void forget_refused();

signals:
    void refused(const QString& reason);
    // The page made a new part of the report that the tree should select.
    void select(const Node& node);

protected:
    // Reports a refused edit; the page then shows the model's values again,
    // except in a box being typed in: its text stays until the user leaves it, so
    // a field can be typed brace by brace. With box (a text box or an editable
    // combo) the box keeps what was typed, marked as refused with the reason, until
    // an edit of it is taken or the user goes to another part of the report.
    bool check(const Status& status, bool restore = true, QWidget* box = nullptr);
    // When the user leaves a text box with fields, taken says whether the report
    // took its text: a text refused stays, marked, with the reason; one taken
    // shows as the report keeps it (kept: none when the part is gone).
    void leave_text(QLineEdit* box, const Status& taken,
                    const std::function<const report::TextTemplate*()>& kept);
    // The field list of a combo: an optional first entry, then the special
    // fields (when wanted) and the columns of the report's tables.
    void fill_fields(QComboBox* combo, const QString& first, bool specials);
    // The same with the fields given in place of the report's; an editable combo
    // keeps its text.
    static void fill_field_list(QComboBox* combo, const QStringList& fields,
                                const QString& first = QString(), bool specials = false);
    // The same into a combo of fields to insert at the cursor of a text box.
    void fill_insert_fields(FieldInsertBox* combo);
    // The field chosen at index of such a combo goes in at the box's cursor through
    // insert; the combo shows its first entry again.
    void insert_chosen_field(FieldInsertBox* combo, int index, QLineEdit* box,
                             const std::function<Status(int at, const QString& field)>& insert);
    ReportModel* m_model;
    FieldCatalog* m_fields;
    Node m_node;
};

}  // namespace tawlex::designer

/*
 * Holds the report definition the designer edits, together with a Qt undo stack. Every change goes
 * through edit(), which applies a change to a copy, drops changes that leave the serialised file
 * the same, refuses fields of tables the report does not read and refuses definitions that would
 * not parse again. It then pushes an EditCommand that holds snapshots of the definition before and
 * after. Elements are addressed by BandRef and ElementRef, which are resolved again on every call;
 * a cell of -1 means an element of the band itself. Merge keys let a run of edits to the same
 * property become one undo step.
 */
#include "report_model.h"

#include <QFileInfo>
#include <QUndoCommand>

#include "platform/data_folder.h"
#include "platform/bidi_text.h"
#include "platform/report/report_writer.h"

namespace tawlex::designer {

using report::TextTemplate;

namespace {

// Fixed bands always resolve. Group bands are bounds-checked against the group list, so with two
// groups a ref to group 2 gives nullptr.
Band* band_of(ReportDefinition& d, const BandRef& ref) {
    switch (ref.kind) {
        case BandKind::ReportHeader:
            return &d.report_header;
        case BandKind::PageHeader:
            return &d.page_header;
        case BandKind::PageFooter:
            return &d.page_footer;
        case BandKind::ReportFooter:
            return &d.report_footer;
        case BandKind::GroupHeader:
        case BandKind::GroupFooter:
            if (ref.group < 0 || ref.group >= int(d.groups.size())) return nullptr;
            return ref.kind == BandKind::GroupHeader ? &d.groups[ref.group].header
                                                     : &d.groups[ref.group].footer;
    }
    return nullptr;
}

// A negative cell addresses the band's element itself. A cell of zero or more addresses a cell
// inside a Row element, so index 1 with cell 0 gives nullptr when element 1 is a Text.
Element* element_of(ReportDefinition& d, const ElementRef& ref) {
    Band* b = band_of(d, ref.band);
    if (!b || ref.index < 0 || ref.index >= int(b->size())) return nullptr;
    Element* e = &(*b)[ref.index];
    if (ref.cell < 0) return e;
    if (e->kind != Element::Kind::Row || ref.cell >= int(e->cells.size())) return nullptr;
    return &e->cells[ref.cell];
}

// The list an element lies in: its band, or its row's cells.
Band* siblings_of(ReportDefinition& d, const ElementRef& ref) {
    Band* b = band_of(d, ref.band);
    // For a band element the band itself is the list, returned before index is checked; callers
    // check the index against the list.
    if (!b || ref.cell < 0) return b;
    if (ref.index < 0 || ref.index >= int(b->size())) return nullptr;
    Element& row = (*b)[ref.index];
    return row.kind == Element::Kind::Row ? &row.cells : nullptr;
}

// The key is positional, so two edits merge only when they address the same band, group, index and
// cell. After a move, the same key can name a different element.
QString ref_key(const ElementRef& r) {
    return QStringLiteral("%1:%2:%3:%4")
        .arg(int(r.band.kind))
        .arg(r.band.group)
        .arg(r.index)
        .arg(r.cell);
}

Status missing() { return Status::fail(QStringLiteral("الجزء المختار من التقرير لم يعد موجوداً")); }

// What a refused edit of a box says: the box, what is wrong and where, and that
// the report stayed as it was (the box keeps the text typed).
QString refused_text(const QString& box, const QString& what) {
    return QStringLiteral("لم يقبل التقرير %1: %2. ما كتب باق في مربعه، والتقرير لم يتغير.")
        .arg(box, what);
}

// box names the text box in the message, e.g. "النص".
Result<TextTemplate> parse_text(const QString& text, const QString& box) {
    // parse fills problem with the position and the cause. The position is isolated so that its
    // digits keep their place inside the Arabic sentence.
    TextTemplate::Problem problem;
    auto t = TextTemplate::parse(text, box, &problem);
    if (!t.ok())
        return Result<TextTemplate>::fail(
            refused_text(box, QStringLiteral("عند الحرف %1 %2")
                                  .arg(isolate(QString::number(problem.position)), problem.what)));
    return t;
}

const QString kTextBox = QStringLiteral("النص");
const QString kValueBox = QStringLiteral("قيمة العمود");

// A field of a table the report does not read, said in the designer's terms.
Status check_field_tables(const ReportDefinition& d) {
    // Runs on the edited copy, so the message names the table before the generic re-parse check in
    // edit() can fail on the same definition.
    if (const auto f = report::field_of_unread_table(d))
        return Status::fail(
            QStringLiteral("لم يقبل التقرير الحقل %1: فهو لا يقرأ الجدول «%2». أضف الجدول "
                           "في صفحة البيانات (جداول مربوطة أو جداول يقرأ صفها الأول). "
                           "التقرير لم يتغير.")
                .arg(isolate(f->text()), f->table));
    return {};
}

template <class T>
bool valid_index(const std::vector<T>& v, int i) {
    return i >= 0 && i < int(v.size());
}

template <class T>
void move_item(std::vector<T>& v, int from, int to) {
    // Both indices must be valid, which every caller checks. Removing first and then inserting at
    // to leaves the item at to: for [A,B,C] with from 0 and to 2, the erase gives [B,C] and the
    // insert gives [B,C,A].
    T item = std::move(v[from]);
    v.erase(v.begin() + from);
    v.insert(v.begin() + to, std::move(item));
}

// Font size and bold apply only to text and the ministry header. placed extends the set with
// pictures and lines, which take alignment only.
bool styled(const Element& e) {
    return e.kind == Element::Kind::Text || e.kind == Element::Kind::MinistryHeader;
}

Status not_styled() {
    return Status::fail(QStringLiteral("الخط والمحاذاة للنصوص وترويسة الوزارة فقط"));
}

bool placed(const Element& e) {
    return styled(e) || e.kind == Element::Kind::Picture || e.kind == Element::Kind::Line;
}

}  // namespace

// One step of the undo stack: the whole definition before and after. Definitions
// are small, and a snapshot cannot undo a step wrongly.
class EditCommand : public QUndoCommand {
public:
    EditCommand(ReportModel* model, const QString& what, ReportDefinition before,
                ReportDefinition after, QString merge_key)
        : QUndoCommand(what),
          m_model(model),
          m_before(std::move(before)),
          m_after(std::move(after)),
          m_key(std::move(merge_key)) {}
    // A command without a key gets id -1, which QUndoStack never merges. Every keyed command
    // shares id 1, so mergeWith alone decides by comparing keys.
    int id() const override { return m_key.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand* other) override {
        // The cast holds because EditCommand is the only command type this file pushes.
        const auto* o = static_cast<const EditCommand*>(other);
        if (o->m_key != m_key) return false;
        // The merged step keeps its own before snapshot and takes the newer after snapshot, so
        // undo after several keystrokes returns to the text as it was before the first one.
        m_after = o->m_after;
        return true;
    }
    void redo() override { m_model->set_definition(m_after); }
    void undo() override { m_model->set_definition(m_before); }

private:
    ReportModel* m_model;
    ReportDefinition m_before, m_after;
    QString m_key;
};

// A new report reads the student table of data file 0 and the single-row table of the same file.
// It starts with one centred running-number column, so the detail already meets the rule of having
// at least one column.
ReportDefinition new_report_definition() {
    ReportDefinition d;
    d.title = QStringLiteral("تقرير جديد");
    d.data_files = {QStringLiteral("tevos.mdb"), QStringLiteral("tevos2.mdb")};
    d.table = {QStringLiteral("student"), 0};
    d.single_row = {{QStringLiteral("تنسيق"), 0}};
    Column number;
    number.heading = QStringLiteral("م");
    // The dereference relies on this fixed template parsing.
    number.value = *TextTemplate::parse(QStringLiteral("{running_number}"), QString());
    number.align = Align::Center;
    d.detail.columns = {number};
    return d;
}

// Text that does not parse leaves the element with a default-constructed template instead of
// failing.
Element text_element(const QString& text) {
    Element e;
    e.kind = Element::Kind::Text;
    auto t = TextTemplate::parse(text, QString());
    if (t.ok()) e.text = *t;
    return e;
}

Element ministry_header_element() {
    Element e;
    e.kind = Element::Kind::MinistryHeader;
    e.style.bold = true;
    e.style.align = Align::Center;
    return e;
}

Element row_element() {
    Element e;
    e.kind = Element::Kind::Row;
    // Two cells to start with; remove_element later refuses to take away a row's last cell.
    e.cells = {text_element(), text_element()};
    return e;
}

Element space_element(double height) {
    Element e;
    e.kind = Element::Kind::Space;
    e.height = height;
    return e;
}

Element picture_element(const QString& file) {
    Element e;
    e.kind = Element::Kind::Picture;
    // With no file given, only the file name of the data folder's logo is stored, not its full
    // path.
    e.file = file.isEmpty() ? QFileInfo(data_folder::logo_file()).fileName() : file;
    e.height = report::kPictureHeight;
    e.style.align = Align::Center;
    return e;
}

Element line_element() {
    Element e;
    e.kind = Element::Kind::Line;
    e.length = 60;
    e.style.align = Align::Center;
    return e;
}

Element box_element(double height) {
    Element e;
    e.kind = Element::Kind::Box;
    e.height = height;
    return e;
}

// Returns the status of parsing the definition's serialised text, the same round trip that edit()
// and save require.
Status check_definition(const ReportDefinition& def) {
    auto again = report::parse_report(report::write_report(def));
    return again.ok() ? Status() : again.status();
}

ReportModel::ReportModel(QObject* parent) : QObject(parent) { m_def = new_report_definition(); }

// Opening a report is not an undo step. The history is cleared and the stack marked clean, so the
// report counts as unmodified until the next edit.
void ReportModel::reset(ReportDefinition def) {
    m_undo.clear();
    m_def = std::move(def);
    m_undo.setClean();
    emit changed();
}

// Called by the undo commands. It replaces the definition without pushing a new step.
void ReportModel::set_definition(const ReportDefinition& def) {
    m_def = def;
    emit changed();
}

// Shares the non-const helpers. The pointer returned addresses the contents of m_def, which the
// next undo, redo or edit replaces.
const Band* ReportModel::band(const BandRef& ref) const {
    return band_of(const_cast<ReportDefinition&>(m_def), ref);
}

const Element* ReportModel::element(const ElementRef& ref) const {
    return element_of(const_cast<ReportDefinition&>(m_def), ref);
}

Status ReportModel::edit(const QString& what,
                         const std::function<Status(ReportDefinition&)>& change,
                         const QString& merge_key) {
    // The change works on a copy, so a change that fails, or a check that fails, leaves m_def and
    // the undo stack as they were.
    ReportDefinition next = m_def;
    if (Status s = change(next); !s.ok()) return s;
    const QByteArray text = report::write_report(next);
    // Comparing serialised text also drops changes the file format cannot record, such as setting
    // a value that is already there.
    if (text == report::write_report(m_def)) return {};  // nothing changed: no undo step
    if (Status s = check_field_tables(next); !s.ok()) return s;
    auto again = report::parse_report(text);
    if (!again.ok())
        return Status::fail(
            QStringLiteral("لم يقبل هذا التغيير لأن %1 لن يقرأ التقرير بعده، والتقرير لم يتغير:\n")
                .arg(isolate(QStringLiteral("Tawlex"))) +
            again.error());
    // QUndoStack::push calls redo, which stores next through set_definition and emits changed().
    // When the key matches the command on top, push then folds it into that step.
    m_undo.push(new EditCommand(this, what, m_def, std::move(next), merge_key));
    return {};
}

// ------------------------------------------------------------------ page

Status ReportModel::set_title(const QString& title) {
    // The "title" key turns a run of title edits into one undo step.
    return edit(
        QStringLiteral("العنوان"),
        [&](ReportDefinition& d) {
            d.title = title;
            return Status();
        },
        QStringLiteral("title"));
}

Status ReportModel::set_page_size(QPageSize::PageSizeId size) {
    return edit(QStringLiteral("مقاس الورق"), [&](ReportDefinition& d) {
        // A size with no name in the report format is refused, because the file could not record
        // it.
        if (report::page_size_name(size).isEmpty())
            return Status::fail(QStringLiteral("مقاس ورق غير معروف"));
        d.page_size = size;
        return Status();
    });
}

Status ReportModel::set_orientation(QPageLayout::Orientation orientation) {
    return edit(QStringLiteral("اتجاه الصفحة"), [&](ReportDefinition& d) {
        d.orientation = orientation;
        return Status();
    });
}

Status ReportModel::set_margin(Edge edge, double mm) {
    return edit(
        QStringLiteral("الهوامش"),
        [&](ReportDefinition& d) {
            switch (edge) {
                case Edge::Top:
                    d.margins.setTop(mm);
                    break;
                case Edge::Bottom:
                    d.margins.setBottom(mm);
                    break;
                case Edge::Right:
                    d.margins.setRight(mm);
                    break;
                case Edge::Left:
                    d.margins.setLeft(mm);
                    break;
            }
            return Status();
        },
        QStringLiteral("margin:%1").arg(int(edge)));
}

// ------------------------------------------------------------------ data

Status ReportModel::set_data_files(const QStringList& files) {
    return edit(QStringLiteral("ملفات البيانات"), [&](ReportDefinition& d) {
        d.data_files = files;
        return Status();
    });
}

Status ReportModel::set_main_table(const TableRef& table) {
    return edit(QStringLiteral("الجدول الرئيسي"), [&](ReportDefinition& d) {
        d.table = table;
        return Status();
    });
}

Status ReportModel::add_join(const Join& join) {
    return edit(QStringLiteral("إضافة ربط"), [&](ReportDefinition& d) {
        d.joins.push_back(join);
        return Status();
    });
}

Status ReportModel::set_join(int index, const Join& join) {
    return edit(QStringLiteral("تعديل ربط"), [&](ReportDefinition& d) {
        if (!valid_index(d.joins, index)) return missing();
        d.joins[index] = join;
        return Status();
    });
}

Status ReportModel::remove_join(int index) {
    return edit(QStringLiteral("حذف ربط"), [&](ReportDefinition& d) {
        if (!valid_index(d.joins, index)) return missing();
        d.joins.erase(d.joins.begin() + index);
        return Status();
    });
}

Status ReportModel::add_single_row(const TableRef& table) {
    return edit(QStringLiteral("إضافة جدول صف واحد"), [&](ReportDefinition& d) {
        d.single_row.push_back(table);
        return Status();
    });
}

Status ReportModel::remove_single_row(int index) {
    return edit(QStringLiteral("حذف جدول صف واحد"), [&](ReportDefinition& d) {
        if (!valid_index(d.single_row, index)) return missing();
        d.single_row.erase(d.single_row.begin() + index);
        return Status();
    });
}

Status ReportModel::set_selection(const QString& formula) {
    // The formula's own message says where it stops reading.
    if (auto parsed = report::Formula::parse(formula); !parsed.ok())
        return Status::fail(refused_text(QStringLiteral("شرط الاختيار"), parsed.error()));
    return edit(QStringLiteral("شرط الاختيار"), [&](ReportDefinition& d) {
        d.selection = formula;
        return Status();
    });
}

Status ReportModel::set_order(const std::vector<SortKey>& order) {
    return edit(QStringLiteral("ترتيب الصفوف"), [&](ReportDefinition& d) {
        d.order = order;
        return Status();
    });
}

// ------------------------------------------------------------------ groups

Status ReportModel::add_group(const FieldRef& field, bool new_page) {
    return edit(QStringLiteral("إضافة مجموعة"), [&](ReportDefinition& d) {
        Group g;
        g.field = field;
        g.new_page = new_page;
        d.groups.push_back(std::move(g));
        return Status();
    });
}

Status ReportModel::remove_group(int index) {
    return edit(QStringLiteral("حذف مجموعة"), [&](ReportDefinition& d) {
        if (!valid_index(d.groups, index)) return missing();
        d.groups.erase(d.groups.begin() + index);
        return Status();
    });
}

Status ReportModel::move_group(int from, int to) {
    return edit(QStringLiteral("نقل مجموعة"), [&](ReportDefinition& d) {
        // Both positions must already exist; moving to the end means passing the index of the last
        // group.
        if (!valid_index(d.groups, from) || !valid_index(d.groups, to)) return missing();
        move_item(d.groups, from, to);
        return Status();
    });
}

Status ReportModel::set_group_field(int index, const FieldRef& field) {
    return edit(QStringLiteral("حقل المجموعة"), [&](ReportDefinition& d) {
        if (!valid_index(d.groups, index)) return missing();
        d.groups[index].field = field;
        return Status();
    });
}

Status ReportModel::set_group_new_page(int index, bool new_page) {
    return edit(QStringLiteral("صفحة جديدة لكل مجموعة"), [&](ReportDefinition& d) {
        if (!valid_index(d.groups, index)) return missing();
        d.groups[index].new_page = new_page;
        return Status();
    });
}

Status ReportModel::set_group_order(int index, report::GroupOrder order) {
    return edit(QStringLiteral("ترتيب المجموعات"), [&](ReportDefinition& d) {
        if (!valid_index(d.groups, index)) return missing();
        d.groups[index].order = order;
        return Status();
    });
}

// ------------------------------------------------------------------ bands

Status ReportModel::add_element(const BandRef& ref, int index, const Element& element) {
    return edit(QStringLiteral("إضافة عنصر"), [&](ReportDefinition& d) {
        Band* b = band_of(d, ref);
        if (!b) return missing();
        // Any index outside 0 to size, -1 included, appends: with three elements, index 7 inserts
        // at 3.
        const int at = index < 0 || index > int(b->size()) ? int(b->size()) : index;
        b->insert(b->begin() + at, element);
        return Status();
    });
}

Status ReportModel::add_cell(const ElementRef& row, int index, const Element& cell) {
    return edit(QStringLiteral("إضافة خلية"), [&](ReportDefinition& d) {
        // The cell is cleared, so a ref to any cell of the row still names the row itself.
        ElementRef r = row;
        r.cell = -1;
        Element* e = element_of(d, r);
        if (!e || e->kind != Element::Kind::Row) return missing();
        const int at = index < 0 || index > int(e->cells.size()) ? int(e->cells.size()) : index;
        e->cells.insert(e->cells.begin() + at, cell);
        return Status();
    });
}

Status ReportModel::remove_element(const ElementRef& ref) {
    return edit(QStringLiteral("حذف عنصر"), [&](ReportDefinition& d) {
        Band* list = siblings_of(d, ref);
        // The same ref names either a band element or a cell, so the index is taken from whichever
        // level the ref addresses.
        const int i = ref.cell >= 0 ? ref.cell : ref.index;
        if (!list || !valid_index(*list, i)) return missing();
        // A row keeps at least one cell; the whole row is removed through its band ref instead.
        if (ref.cell >= 0 && list->size() == 1)
            return Status::fail(
                QStringLiteral("الصف يحتاج خلية واحدة على الأقل؛ احذف الصف نفسه إن لم تعد تريده"));
        list->erase(list->begin() + i);
        return Status();
    });
}

Status ReportModel::move_element(const ElementRef& ref, int to) {
    return edit(QStringLiteral("نقل عنصر"), [&](ReportDefinition& d) {
        Band* list = siblings_of(d, ref);
        const int i = ref.cell >= 0 ? ref.cell : ref.index;
        // The target must be an existing position in the same list; elements do not move between
        // bands or rows here.
        if (!list || !valid_index(*list, i) || !valid_index(*list, to)) return missing();
        move_item(*list, i, to);
        return Status();
    });
}

Status ReportModel::set_text(const ElementRef& ref, const QString& text) {
    return edit(
        QStringLiteral("النص"),
        [&](ReportDefinition& d) {
            Element* e = element_of(d, ref);
            if (!e || e->kind != Element::Kind::Text) return missing();
            auto t = parse_text(text, kTextBox);
            if (!t.ok()) return t.status();
            e->text = *t;
            return Status();
        },
        QStringLiteral("text:") + ref_key(ref));
}

Status ReportModel::insert_field(const ElementRef& ref, int position, const QString& field) {
    // The current text is read from m_def before edit(). Inside the lambda, element_of on the copy
    // therefore finds the same Text element that was checked here.
    const Element* e = element(ref);
    if (!e || e->kind != Element::Kind::Text) return missing();
    QString text = report::template_text(e->text);
    // The position is clamped to the text: with text "ab", position 5 becomes 2 and gives "ab{x}".
    // The result must still parse as a template.
    text.insert(std::clamp(position, 0, int(text.size())), field);
    return edit(QStringLiteral("إدراج حقل"), [&](ReportDefinition& d) {
        auto t = parse_text(text, kTextBox);
        if (!t.ok()) return t.status();
        element_of(d, ref)->text = *t;
        return Status();
    });
}

Status ReportModel::set_size(const ElementRef& ref, double points) {
    return edit(
        QStringLiteral("حجم الخط"),
        [&](ReportDefinition& d) {
            Element* e = element_of(d, ref);
            if (!e) return missing();
            if (!styled(*e)) return not_styled();
            e->style.size = points;
            return Status();
        },
        QStringLiteral("size:") + ref_key(ref));
}

Status ReportModel::set_bold(const ElementRef& ref, bool bold) {
    return edit(QStringLiteral("خط عريض"), [&](ReportDefinition& d) {
        Element* e = element_of(d, ref);
        if (!e) return missing();
        if (!styled(*e)) return not_styled();
        e->style.bold = bold;
        return Status();
    });
}

Status ReportModel::set_align(const ElementRef& ref, Align align) {
    return edit(QStringLiteral("المحاذاة"), [&](ReportDefinition& d) {
        Element* e = element_of(d, ref);
        if (!e) return missing();
        // Alignment accepts pictures and lines as well, but the refusal reuses the message about
        // text and the ministry header.
        if (!placed(*e)) return not_styled();
        e->style.align = align;
        return Status();
    });
}

Status ReportModel::set_cell_width(const ElementRef& ref, double share) {
    return edit(
        QStringLiteral("عرض الخلية"),
        [&](ReportDefinition& d) {
            // Only a cell has a width share here; a ref to a band element is refused as missing.
            Element* e = ref.cell >= 0 ? element_of(d, ref) : nullptr;
            if (!e) return missing();
            e->width = share;
            return Status();
        },
        QStringLiteral("width:") + ref_key(ref));
}

Status ReportModel::set_space_height(const ElementRef& ref, double mm) {
    return edit_element(
        ref, QStringLiteral("ارتفاع المسافة"), Element::Kind::Space,
        [&](Element& e) { e.height = mm; }, QStringLiteral("height"));
}

// ------------------------------------------------------------------ pictures, lines, boxes

Status ReportModel::edit_element(const ElementRef& ref, const QString& what, Element::Kind kind,
                                 const std::function<void(Element&)>& change,
                                 const QString& merge_key) {
    // Runs change only when the element still exists and has the expected kind. A non-empty merge
    // key is joined with the element's position, and an empty key gives no merging.
    return edit(
        what,
        [&](ReportDefinition& d) {
            Element* e = element_of(d, ref);
            if (!e || e->kind != kind) return missing();
            change(*e);
            return Status();
        },
        merge_key.isEmpty() ? QString() : merge_key + QLatin1Char(':') + ref_key(ref));
}

Status ReportModel::set_picture_file(const ElementRef& ref, const QString& file) {
    return edit_element(ref, QStringLiteral("ملف الصورة"), Element::Kind::Picture,
                        [&](Element& e) { e.file = file; });
}

Status ReportModel::set_picture_height(const ElementRef& ref, double mm) {
    return edit_element(
        ref, QStringLiteral("ارتفاع الصورة"), Element::Kind::Picture,
        [&](Element& e) { e.height = mm; }, QStringLiteral("picture height"));
}

Status ReportModel::set_line_thickness(const ElementRef& ref, double points) {
    const Element* e = element(ref);
    // A Box keeps its own kind. Anything else is checked as a Line, so a thickness set on a Text
    // is refused as missing.
    const auto kind = e && e->kind == Element::Kind::Box ? Element::Kind::Box : Element::Kind::Line;
    return edit_element(
        ref, QStringLiteral("سمك الخط"), kind, [&](Element& e) { e.thickness = points; },
        QStringLiteral("thickness"));
}

Status ReportModel::set_line_length(const ElementRef& ref, double mm) {
    return edit_element(
        ref, QStringLiteral("طول الخط"), Element::Kind::Line, [&](Element& e) { e.length = mm; },
        QStringLiteral("line length"));
}

Status ReportModel::set_box_height(const ElementRef& ref, double mm) {
    return edit_element(
        ref, QStringLiteral("ارتفاع الإطار"), Element::Kind::Box,
        [&](Element& e) { e.height = mm; }, QStringLiteral("box height"));
}

Status ReportModel::set_ministry_logo(const ElementRef& ref, bool logo) {
    return edit_element(ref, QStringLiteral("شعار الترويسة"), Element::Kind::MinistryHeader,
                        [&](Element& e) { e.logo = logo; });
}

// ------------------------------------------------------------------ detail

Status ReportModel::add_column(int index, const Column& column) {
    return edit(QStringLiteral("إضافة عمود"), [&](ReportDefinition& d) {
        auto& cols = d.detail.columns;
        // As with band elements, any index out of range appends the column.
        const int at = index < 0 || index > int(cols.size()) ? int(cols.size()) : index;
        cols.insert(cols.begin() + at, column);
        return Status();
    });
}

Status ReportModel::remove_column(int index) {
    return edit(QStringLiteral("حذف عمود"), [&](ReportDefinition& d) {
        auto& cols = d.detail.columns;
        if (!valid_index(cols, index)) return missing();
        // The detail table keeps at least one column.
        if (cols.size() == 1)
            return Status::fail(QStringLiteral("يحتاج الجدول عموداً واحداً على الأقل"));
        cols.erase(cols.begin() + index);
        return Status();
    });
}

Status ReportModel::move_column(int from, int to) {
    return edit(QStringLiteral("نقل عمود"), [&](ReportDefinition& d) {
        auto& cols = d.detail.columns;
        if (!valid_index(cols, from) || !valid_index(cols, to)) return missing();
        move_item(cols, from, to);
        return Status();
    });
}

Status ReportModel::set_column_heading(int index, const QString& heading) {
    return edit(
        QStringLiteral("عنوان العمود"),
        [&](ReportDefinition& d) {
            if (!valid_index(d.detail.columns, index)) return missing();
            d.detail.columns[index].heading = heading;
            return Status();
        },
        QStringLiteral("heading:%1").arg(index));
}

Status ReportModel::set_column_value(int index, const QString& text) {
    return edit(
        QStringLiteral("قيمة العمود"),
        [&](ReportDefinition& d) {
            if (!valid_index(d.detail.columns, index)) return missing();
            auto t = parse_text(text, kValueBox);
            if (!t.ok()) return t.status();
            d.detail.columns[index].value = *t;
            return Status();
        },
        QStringLiteral("value:%1").arg(index));
}

Status ReportModel::insert_column_field(int index, int position, const QString& field) {
    // Checked against m_def before edit(), because the field is inserted into the stored value
    // text. The index then stays valid on the copy inside the lambda.
    if (!valid_index(m_def.detail.columns, index)) return missing();
    QString text = report::template_text(m_def.detail.columns[index].value);
    text.insert(std::clamp(position, 0, int(text.size())), field);
    return edit(QStringLiteral("إدراج حقل"), [&](ReportDefinition& d) {
        auto t = parse_text(text, kValueBox);
        if (!t.ok()) return t.status();
        d.detail.columns[index].value = *t;
        return Status();
    });
}

Status ReportModel::set_column_width(int index, double share) {
    return edit(
        QStringLiteral("عرض العمود"),
        [&](ReportDefinition& d) {
            if (!valid_index(d.detail.columns, index)) return missing();
            d.detail.columns[index].width = share;
            return Status();
        },
        QStringLiteral("column width:%1").arg(index));
}

Status ReportModel::set_column_align(int index, Align align) {
    return edit(QStringLiteral("محاذاة العمود"), [&](ReportDefinition& d) {
        if (!valid_index(d.detail.columns, index)) return missing();
        d.detail.columns[index].align = align;
        return Status();
    });
}

Status ReportModel::set_detail_font_size(double points) {
    return edit(
        QStringLiteral("خط الجدول"),
        [&](ReportDefinition& d) {
            d.detail.font_size = points;
            return Status();
        },
        QStringLiteral("detail font"));
}

Status ReportModel::set_row_height(double mm) {
    return edit(
        QStringLiteral("ارتفاع السطر"),
        [&](ReportDefinition& d) {
            d.detail.row_height = mm;
            return Status();
        },
        QStringLiteral("row height"));
}

Status ReportModel::set_borders(bool borders) {
    return edit(QStringLiteral("حدود الخلايا"), [&](ReportDefinition& d) {
        d.detail.borders = borders;
        return Status();
    });
}

Status ReportModel::set_heading_size(double points) {
    return edit(
        QStringLiteral("خط عناوين الأعمدة"),
        [&](ReportDefinition& d) {
            d.detail.heading_size = points;
            return Status();
        },
        QStringLiteral("heading size"));
}

Status ReportModel::set_heading_bold(bool bold) {
    return edit(QStringLiteral("عناوين الأعمدة بخط عريض"), [&](ReportDefinition& d) {
        d.detail.heading_bold = bold;
        return Status();
    });
}

Status ReportModel::set_heading_fill(const QColor& fill) {
    return edit(QStringLiteral("تظليل عناوين الأعمدة"), [&](ReportDefinition& d) {
        // Every invalid colour is stored as a default-constructed QColor, so all invalid inputs
        // serialise the same way.
        d.detail.heading_fill = fill.isValid() ? fill : QColor();
        return Status();
    });
}

}  // namespace tawlex::designer

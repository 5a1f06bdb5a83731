/*
 * Holds what the designer's pages share: titles for bands and elements as the tree shows them, a
 * combo for inserting fields that ignores browsing, and the DesignerPage base that sends edits
 * through check and fills field combos. A text element's title groups the template parts into
 * literal words and runs of fields joined by date-like separators, then cuts the result at about
 * 60 characters without splitting a run. check sets or clears the refused mark on a widget, emits
 * refused, and can reload the page from m_node, which each page's show_node stores.
 */
#include "designer_page.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include "page_widgets.h"
#include "platform/bidi_text.h"
#include "platform/report/report_writer.h"
#include "preview_source.h"

namespace tawlex::designer {

using namespace widgets;

namespace {

// How much of a text the tree shows, in characters.
constexpr int kShownLength = 60;

using Part = report::TextTemplate::Part;

// Gives a part as the user would type it: a field's own text, or a special's name wrapped in
// braces.
QString typed_field(const Part& p) {
    return p.kind == Part::Kind::Field
               ? p.field.text()
               : QLatin1Char('{') + report::special_name(p.special) + QLatin1Char('}');
}

// Fields joined only by these print as one, a date from its day, month and year.
bool joins_fields(const QString& literal) {
    // An empty literal also counts, since all_of is true on an empty range, so such a literal
    // between two fields keeps them in one run.
    return std::all_of(literal.begin(), literal.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
               c.isSpace();
    });
}

// Fields printed as one, as the field lists show them: a single field by its label;
// several by their Arabic names in reading order, then the fields as typed, isolated
// as one run so that the date keeps its order.
QString run_caption(const std::vector<const Part*>& run) {
    // For day, '/', month, '/', year, the three captions are shown with their slashes, followed by
    // the typed run. If any field has no caption, only the isolated typed run is shown.
    if (run.size() == 1) return field_label(typed_field(*run.front()));
    QString names, typed;
    bool named = true;
    for (const Part* p : run) {
        if (p->kind == Part::Kind::Literal) {
            // Newlines become spaces so the title stays on one line.
            const QString joiner = QString(p->literal).replace(QLatin1Char('\n'), QLatin1Char(' '));
            names += joiner;
            typed += joiner;
            continue;
        }
        const QString caption = field_caption(typed_field(*p));
        named = named && !caption.isEmpty();
        names += caption;
        typed += typed_field(*p);
    }
    return named ? names + QStringLiteral("  ") + isolate(typed) : isolate(typed);
}

int shown_length(const QString& t) {
    // Counts the characters as they are seen; the invisible isolate marks U+2068 and U+2069 are
    // left out of the count.
    return int(t.size() - t.count(QChar(0x2068)) - t.count(QChar(0x2069)));
}

// A text on one line as the tree shows it: its words, and its fields as the field
// lists show them; cut after about kShownLength characters, never inside a field.
QString shortened(const report::TextTemplate& text) {
    // The pieces: literal words, and runs of fields with what joins them.
    const auto& parts = text.parts;
    const auto is_field = [&](size_t i) {
        return i < parts.size() && parts[i].kind != Part::Kind::Literal;
    };
    std::vector<std::vector<const Part*>> pieces;
    for (size_t i = 0; i < parts.size(); ++i) {
        // A part joins the previous piece when it follows a field and is either a field itself or
        // a joiner literal with a field after it. The parts field, '/', field, ' text' make the
        // pieces [field '/' field] and [' text'].
        const bool in_run = i > 0 && is_field(i - 1) &&
                            (is_field(i) || (is_field(i + 1) && joins_fields(parts[i].literal)));
        // A field right after a joiner continues that run. This is needed because in_run looks
        // only one part back, where it finds the literal.
        const bool after_joiner = is_field(i) && !pieces.empty() && pieces.back().size() > 1 &&
                                  pieces.back().back()->kind == Part::Kind::Literal &&
                                  pieces.back().front()->kind != Part::Kind::Literal;
        if (in_run || after_joiner)
            pieces.back().push_back(&parts[i]);
        else
            pieces.push_back({&parts[i]});
    }
    QString out;
    for (const auto& piece : pieces) {
        const Part& first = *piece.front();
        if (first.kind == Part::Kind::Literal) {
            QString words = first.literal;
            words.replace(QLatin1Char('\n'), QLatin1Char(' '));
            // Words are cut to the room that is left and end in an ellipsis. The room can be
            // negative after a long first run; then no words are added.
            const int room = kShownLength - shown_length(out);
            if (words.size() > room)
                return out + words.left(std::max(0, room)) + QStringLiteral("…");
            out += words;
            continue;
        }
        const QString run = run_caption(piece);
        // A run is added whole or not at all. Past the limit it is dropped, unless it is the first
        // piece, which is shown in full.
        if (!out.isEmpty() && shown_length(out) + shown_length(run) > kShownLength)
            return out + QStringLiteral("…");
        out += run;
    }
    return out;
}

}  // namespace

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

// cell adds a prefix for elements inside a row; Row and Space titles get no prefix.
QString element_title(const Element& e, bool cell) {
    const QString prefix = cell ? QStringLiteral("خلية: ") : QString();
    switch (e.kind) {
        case Element::Kind::Text:
            return prefix + QStringLiteral("نص: ") +
                   (e.text.parts.empty() ? QStringLiteral("(فارغ)") : shortened(e.text));
        case Element::Kind::MinistryHeader:
            return prefix + QStringLiteral("ترويسة الوزارة");
        case Element::Kind::Row:
            return QStringLiteral("صف من %1 خلايا متجاورة").arg(e.cells.size());
        case Element::Kind::Space:
            return QStringLiteral("مسافة %1 مم").arg(e.height);
        case Element::Kind::Picture:
            return prefix + QStringLiteral("صورة: ") + isolate_path(e.file);
        case Element::Kind::Line:
            return prefix + (e.length > 0 ? QStringLiteral("خط %1 مم").arg(e.length)
                                          : QStringLiteral("خط بالعرض كله"));
        case Element::Kind::Box:
            // A box with no height of its own surrounds its cell or its band, and the title says
            // which depending on cell.
            return prefix + (e.height > 0 ? QStringLiteral("إطار بارتفاع %1 مم").arg(e.height)
                             : cell ? QStringLiteral("إطار حول الخلية")
                                    : QStringLiteral("إطار حول الشريط"));
    }
    return {};
}

FieldInsertBox::FieldInsertBox(QWidget* parent) : QComboBox(parent) {
    // activated also fires while arrow keys or the wheel step through the items. m_browsing is set
    // around those steps so that chosen is not emitted, and a field is inserted only on a
    // deliberate pick.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_browsing) emit chosen(index);
    });
}

void FieldInsertBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so that flag is masked out; Enter with any other
    // modifier falls through as browsing.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit chosen(currentIndex());
        event->accept();
        return;
    }
    m_browsing = true;
    QComboBox::keyPressEvent(event);
    m_browsing = false;
}

void FieldInsertBox::wheelEvent(QWheelEvent* event) {
    m_browsing = true;
    QComboBox::wheelEvent(event);
    m_browsing = false;
}

DesignerPage::DesignerPage(ReportModel* model, FieldCatalog* fields, QWidget* parent)
    : QWidget(parent), m_model(model), m_fields(fields) {}

// Marks box with the error, or clears its mark on success. On failure, refused is emitted, and
// when restore is set the page is reloaded from the stored node so the widgets show the model's
// values again.
bool DesignerPage::check(const Status& status, bool restore, QWidget* box) {
    if (box) mark_refused(box, status.ok() ? QString() : status.error());
    if (status.ok()) return true;
    emit refused(status.error());
    if (restore) show_node(m_node);
    return false;
}

void DesignerPage::forget_refused() {
    for (QWidget* w : findChildren<QWidget*>()) {
        if (is_refused(w)) mark_refused(w, QString());
    }
}

// After a successful take, the box is rewritten with the model's kept template when their texts
// differ, so the box shows the form the model stored. Nothing changes when check fails or kept
// returns null.
void DesignerPage::leave_text(QLineEdit* box, const Status& taken,
                              const std::function<const report::TextTemplate*()>& kept) {
    if (!check(taken, false, box)) return;
    if (const report::TextTemplate* t = kept()) {
        const QString text = report::template_text(*t);
        if (box->text() != text) show_text(box, text);
    }
}

void DesignerPage::fill_fields(QComboBox* combo, const QString& first, bool specials) {
    fill_field_list(combo, m_fields->fields(m_model->definition()), first, specials);
}

void DesignerPage::fill_field_list(QComboBox* combo, const QStringList& fields,
                                   const QString& first, bool specials) {
    QSignalBlocker b(combo);
    // Only an editable combo keeps its typed text across the refill; a non-editable one starts
    // again at its first item.
    const QString kept = combo->isEditable() ? combo->currentText() : QString();
    combo->clear();
    // The optional first entry carries an empty string as its data, which insert_chosen_field
    // treats as nothing to insert.
    if (!first.isEmpty()) combo->addItem(first, QString());
    if (specials) {
        for (const auto& s : special_fields())
            combo->addItem(field_label(s.field), s.field);
    }
    for (const QString& f : fields) combo->addItem(field_label(f), f);
    if (combo->isEditable()) combo->setCurrentText(kept);
}

void DesignerPage::fill_insert_fields(FieldInsertBox* combo) {
    fill_fields(combo, QStringLiteral("إدراج حقل في موضع المؤشر…"), true);
    combo->setCurrentIndex(0);
}

void DesignerPage::insert_chosen_field(
    FieldInsertBox* combo, int index, QLineEdit* box,
    const std::function<Status(int at, const QString& field)>& insert) {
    // The combo goes back to its prompt at index 0 with signals blocked, before anything is
    // inserted; picking the prompt itself inserts nothing.
    const QString field = combo->itemData(index).toString();
    {
        QSignalBlocker b(combo);
        combo->setCurrentIndex(0);
    }
    if (field.isEmpty()) return;
    // The field goes in at the cursor. On success the focus returns to the box with the cursor
    // just after the field text: inserting {student.nm} at 4 puts the cursor at 16.
    const int at = box->cursorPosition();
    if (check(insert(at, field))) {
        box->setFocus();
        box->setCursorPosition(at + int(field.size()));
    }
}

}  // namespace tawlex::designer

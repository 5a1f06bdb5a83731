#include "designer_page.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

#include "page_widgets.h"
#include "platform/bidi_text.h"
#include "platform/report/report_writer.h"
#include "preview_source.h"

namespace tawlex::designer {

using namespace widgets;

namespace {

// The start of a text on one line, its fields isolated: a field keeps its own
// order inside the Arabic caption ("{student.الفصل}" would read backwards).
QString shortened(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (t.size() > 40) t = t.left(40) + QStringLiteral("…");
    static const QRegularExpression field(QStringLiteral("\\{[^{}]*\\}?"));
    QString out;
    qsizetype at = 0;
    for (auto it = field.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        out += t.mid(at, m.capturedStart() - at) + isolate(m.captured());
        at = m.capturedEnd();
    }
    return out + t.mid(at);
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
            return QStringLiteral("صف من %1 خلايا متجاورة").arg(e.cells.size());
        case Element::Kind::Space:
            return QStringLiteral("مسافة %1 مم").arg(e.height);
        case Element::Kind::Picture:
            return prefix + QStringLiteral("صورة: ") + shortened(e.file);
        case Element::Kind::Line:
            return prefix + (e.length > 0 ? QStringLiteral("خط %1 مم").arg(e.length)
                                          : QStringLiteral("خط بالعرض كله"));
        case Element::Kind::Box:
            return prefix + (e.height > 0 ? QStringLiteral("إطار بارتفاع %1 مم").arg(e.height)
                             : cell ? QStringLiteral("إطار حول الخلية")
                                    : QStringLiteral("إطار حول الشريط"));
    }
    return {};
}

FieldInsertBox::FieldInsertBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_browsing) emit chosen(index);
    });
}

void FieldInsertBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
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
    const QString kept = combo->isEditable() ? combo->currentText() : QString();
    combo->clear();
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
    const QString field = combo->itemData(index).toString();
    {
        QSignalBlocker b(combo);
        combo->setCurrentIndex(0);
    }
    if (field.isEmpty()) return;
    const int at = box->cursorPosition();
    if (check(insert(at, field))) {
        box->setFocus();
        box->setCursorPosition(at + int(field.size()));
    }
}

}  // namespace tawlex::designer

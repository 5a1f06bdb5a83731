#include "hijri/date_box.h"

#include <QLineEdit>
#include <QPointer>

#include "hijri/conversion.h"
#include "hijri/date_text.h"
#include "platform/dialogs.h"

namespace tawlex::hijri {
namespace {

QPointer<QLineEdit> g_bound_box;

bool allowed_last_character(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('/') ||
           c == QLatin1Char('-') || c == QLatin1Char(' ');
}

std::optional<int> strict_number(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

QString bad_date_message() {
    return QStringLiteral("إدخال خاطئ أو خارج النطاق .. أعد الإدخال مرة أخرى");
}

QString bad_date_title() { return QStringLiteral("عفوا"); }

QLineEdit* bound_date_box() { return g_bound_box.data(); }

bool warn_if_bad_date_box() {
    QLineEdit* box = bound_date_box();
    if (!box || box->text().isEmpty()) return false;
    if (!parse_hijri_text(Value(box->text())).isEmpty()) return false;
    beep();
    msgbox(bad_date_message(), Buttons::Ok, Icon::None, bad_date_title());
    return true;
}

void filter_date_box_key() {
    // Cleans the box itself, not whatever control has the focus: a last character that
    // cannot be part of a date goes, and so does everything beyond ten characters. The ten
    // are counted without outer blanks and blanks around separators, so that no date the
    // box held as typed is cut.
    QLineEdit* box = bound_date_box();
    if (!box || box->text().isEmpty()) return;
    QString text = box->text();
    bool changed = false;
    if (!allowed_last_character(text.back())) {
        beep();
        text.chop(1);
        changed = true;
    }
    if (text.size() > 10) {
        beep();
        text = tidy_date_text(text).left(10);
        changed = true;
    }
    if (changed) box->setText(text);
}

void reformat_date_box() {
    QLineEdit* box = bound_date_box();
    if (!box) return;
    box->setText(hijri_display_text(Value(parse_hijri_text(Value(box->text())))));
}

std::optional<int> hijri_box_to_date(QLineEdit* box) {
    g_bound_box = box;
    if (!box) return std::nullopt;
    const bool warned = warn_if_bad_date_box();
    // The date the text was accepted as; the warning is modal, so the box may be gone.
    const QString accepted = !warned && bound_date_box()
                                 ? parse_hijri_text(Value(bound_date_box()->text())).left(10)
                                 : QString();
    filter_date_box_key();
    if (QLineEdit* b = bound_date_box()) {
        if (warned) {
            // A text refused by the warning is not turned into a date by the cleaning: the
            // box is emptied and the call gives no date, as the warning said.
            b->clear();
        } else if (!accepted.isEmpty() && parse_hijri_text(Value(b->text())).left(10) != accepted) {
            // The cleaning cut into an accepted date (a time cut short, "5/9/1445 10:"):
            // the box keeps the date it was accepted as, never an empty box or another date.
            b->setText(accepted);
        }
    }
    reformat_date_box();
    // The warning is modal: the box may have gone meanwhile.
    if (!bound_date_box()) return std::nullopt;
    // The date is the yyyy/mm/dd at the end of the box: a date shown with its time in
    // front converts like one shown alone.
    const QString text = bound_date_box()->text().right(10);
    const auto year = strict_number(text.left(4));
    const auto month = strict_number(text.mid(5, 2));
    const auto day = strict_number(text.right(2));
    if (!year || !month || !day) return std::nullopt;
    return hijri_to_date(*day, *month, *year);
}

}  // namespace tawlex::hijri

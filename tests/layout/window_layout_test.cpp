// Every window of Tawlex and of its companion programs, opened as a user opens it and
// walked through its states: each caption fits its control in the font it is drawn
// with, controls lie neither on one another nor past their parent (except where the
// window means them to), and the window fits a 1280 x 1024 screen.
#include "app/main_menu.h"
#include "documents/form44.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/fit_text.h"
#include "platform/mixer/fake_mixer.h"
#include "platform/mixer/mixer.h"
#include "platform/qt_arabic.h"
#include "platform/report/report_control.h"
#include "platform/settings.h"
#include "portal/portal_panel.h"
#include "printing/print_progress.h"
#include "shell/form1.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"
#include "utilities/labelor/labelor_form.h"
#include "utilities/purgel/purgel_form.h"
#include "utilities/report_designer/designer_window.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QProxyStyle>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace tawlex;
using tawlex::test::click;

namespace {

// Written into the four masters' school settings, the format table and every student and teacher
// row, so each window that shows a school name shows this one text.
const QString kSchool = QStringLiteral("مدرسة الامام محمد بن سعود الابتدائية");
// The screen the windows must fit, less the window manager's title bar and borders.
const QRect kScreen(0, 0, 1280, 1024);
// Added to a window's height in check_screen; the message box title check also uses it as the
// title bar's height and as the width of each of three title bar buttons.
constexpr int kTitleBar = 30;
// Counted twice across the width (left and right) but once down the height, since the title bar
// takes the top edge.
constexpr int kBorder = 2;

// Overlaps a window means: a panel laid over the controls it stands in for, a frame
// drawn around a picture, frames sharing a border line. Any other overlap of shown
// siblings, or a control reaching past its parent, is a fault.
struct Intended {
    // Compared with the objectName of the top-level widget being checked.
    const char* window;
    // The objectName of the widget laid over the other; entries match by name alone, so any widget
    // of that name in that window matches.
    const char* over;
    const char* under;  // "*": whatever the panel covers (its parent too)
    const char* why;
};
// Each entry is read both ways round by intended(), so the order of over and under only matters
// for "*" entries. A "*" entry also makes its widget a covering panel for covers().
const Intended kIntended[] = {
    {"Form1", "SSTab1", "Frame3", "the grade tabs stand on the print filters' frame"},
    {"Form1", "Frame10", "Frame3", "the report lists' frame shares its top line with the filters'"},
    {"Form1", "Frame5", "Frame10", "the print options' frame shares its top line with the lists'"},
    {"Form1", "List2", "List1", "the display names lie on the file names they stand for"},
    {"Form1", "Image3", "Image1", "the portal panel's close icon lies on the header picture"},
    {"MOSMM1", "pic32", "*", "the preview page scrolls under its scroll bars, past its frame"},
    {"MOSMM2", "pic32", "*", "the preview page scrolls under its scroll bars, past its frame"},
    {"Form1", "Frame1", "*", "the settings panel covers the stage icons and the menu column"},
    {"Form1", "Frame7", "*", "the portal panel covers the stage icons and the menu column"},
    {"Form1", "Frame15", "*", "the captcha view covers the grade tabs and the print area"},
    {"Form1", "Frame16", "*", "the captcha box covers the print area"},
    {"Form1", "Frame17", "*", "the reload button's strip covers the print area"},
    {"Form1", "Frame18", "*", "a white strip beside the reload button covers the print area"},
    {"Form1", "Frame33", "*", "the portal progress panel lies on the print options"},
    {"Form1", "Frame6", "*", "the profile list covers the portal buttons"},
    {"Form1", "Frame12", "*", "the teacher chooser covers the portal buttons"},
    {"Form1", "Frame14", "*", "the student chooser covers the portal buttons"},
    {"Form1", "Image6", "Image1", "the whole-page switch is a hot spot on the header picture"},
    {"export", "sp2", "Image2", "the chosen page shape's frame lies around its picture"},
    {"export", "sp1", "Image3", "the chosen page shape's frame lies around its picture"},
    {"export2", "sp2", "Image2", "the chosen page shape's frame lies around its picture"},
    {"export2", "sp1", "Image3", "the chosen page shape's frame lies around its picture"},
};

// A panel that covers whatever lies under it.
bool covers(const QWidget* window, const QWidget* w) {
    // True only for a "*" entry naming this widget in this window; a named under does not make a
    // panel covering.
    for (const Intended& i : kIntended) {
        if (window->objectName() == QLatin1String(i.window) &&
            w->objectName() == QLatin1String(i.over) && qstrcmp(i.under, "*") == 0)
            return true;
    }
    return false;
}

// Two panels laid over the window do not lie on each other.
bool intended(const QWidget* window, const QWidget* a, const QWidget* b) {
    // Accepts a pair when an entry of this window names either widget as over and the other fits
    // its under. check_siblings also passes the parent as b, to excuse a child reaching past its
    // parent.
    for (const Intended& i : kIntended) {
        if (window->objectName() != QLatin1String(i.window)) continue;
        // Both orders are tried, so intended(Form1, Frame3, SSTab1) matches the entry whose over
        // is SSTab1 and whose under is Frame3.
        for (auto [over, under] : {std::pair{a, b}, std::pair{b, a}}) {
            if (over->objectName() != QLatin1String(i.over)) continue;
            // A "*" entry accepts any under that is not itself a covering panel. For example,
            // Frame15 and Frame16 in Form1 both cover, so when they overlap neither entry excuses
            // the pair and it is still reported.
            if (qstrcmp(i.under, "*") == 0 ? !covers(window, under)
                                          : under->objectName() == QLatin1String(i.under))
                return true;
        }
    }
    return false;
}

// Used only in problem messages: the objectName, or the class name when there is none, followed by
// the quoted text of a label or button.
QString name_of(const QWidget* w) {
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                             : w->objectName();
    if (auto* label = qobject_cast<const QLabel*>(w)) name += " \"" + label->text() + "\"";
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        name += " \"" + button->text() + "\"";
    return name;
}

// QRect(10, 20, 30, 40) gives "(10,20 30x40)".
QString rect_text(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Protected style-option setters, reached the way a subclass would.
template <class W, class O>
O style_option(const W* w) {
    // A local subclass whose using-declaration makes the protected initStyleOption nameable.
    // &Open::initStyleOption then points to W's own member, so it can be called on a const W* with
    // no cast.
    struct Open : W {
        using W::initStyleOption;
    };
    // Filled from the widget's current state, as the widget fills it itself before painting.
    O opt;
    (w->*(&Open::initStyleOption))(&opt);
    return opt;
}

// ---------------------------------------------------------- what a caption needs

// What a text takes in a font: the advance of its longest line (the painter cuts a
// text wider than its room), how far the letters' ink reaches past that advance
// (the tail of a final letter: it may reach into the control's margin, not past its
// edge), and the height of its lines; on its own lines or wrapped to a width.
struct Extent {
    // advance and height come from the whole text's box; ink is the widest overhang of any single
    // piece.
    int advance = 0, ink = 0, height = 0;
};

// With wrap false the width is ignored, and only '\n' breaks lines.
Extent text_extent(const QFont& font, const QString& text, int width, bool wrap) {
    const QFontMetrics fm(font);
    // TextShowMnemonic keeps an '&' marker from being measured as a letter.
    const int flags = Qt::TextShowMnemonic | (wrap ? Qt::TextWordWrap : 0);
    // The 100000 room never forces a break, so an unwrapped text keeps its own lines.
    const QRect box = fm.boundingRect(QRect(0, 0, wrap ? width : 100000, 100000), flags, text);
    Extent e{box.width(), 0, box.height()};
    // A wrapped text can end a line at any word, so each word is measured; an unwrapped one is
    // measured by its lines.
    const QStringList pieces =
        wrap ? text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts) : text.split('\n');
    for (const QString& piece : pieces) {
        const QRect r = fm.boundingRect(piece);
        // Left overhang plus right overhang past the advance. For a piece with advance 40 whose
        // ink box runs from -1 to 41, ink is 1 + (42 - 40) = 3.
        e.ink = std::max(e.ink, std::max(0, -r.left()) +
                                    std::max(0, r.right() + 1 - fm.horizontalAdvance(piece)));
    }
    return e;
}

// Whether the text is drawn whole in the room of a control with this rectangle
// (glyph boxes are rounded out to whole pixels: one pixel of overhang is rounding).
bool whole(const Extent& e, const QRect& room, const QRect& rect) {
    // The smaller of the room's insets from the control's left and right edges, never below 0. For
    // a control spanning 0..99 and a room spanning 5..89, the insets are 5 and 10, so margin is 5.
    const int margin =
        std::max(0, std::min(room.left() - rect.left(), rect.right() - room.right()));
    // The advance must fit the room, but ink may spill into the margins on both sides, less one
    // pixel of rounding. With room 80, margin 5, advance 78 and ink 10: 78 <= 80 and 87 <= 90, so
    // the text is whole.
    return e.advance <= room.width() && e.advance + e.ink - 1 <= room.width() + 2 * margin &&
           e.height <= room.height();
}

// Advance 78, ink 3 and height 16 read "78(+3)x16".
QString extent_text(const Extent& e) {
    return QStringLiteral("%1(+%2)x%3").arg(e.advance).arg(e.ink).arg(e.height);
}

// What caption_of hands to the checks: the texts to measure, the room they get, and any drawing
// fault found regardless of size.
struct Caption {
    // Every item of a combo box, or the single caption of any other control.
    QStringList texts;
    QRect room;  // where the control draws them
    bool wrap = false;
    QString fault;  // how the control draws them wrongly, whatever their size
};

// The captions a control shows and the room its style gives them.
std::optional<Caption> caption_of(const QWidget* w) {
    QStyle* style = w->style();
    // Matched by class name and tried before the button branches, so those never see a
    // PictureButton.
    if (w->inherits("tawlex::PictureButton")) {
        // Its caption wraps under a picture at least 16 pixels high.
        QRect area = w->rect().adjusted(6, 6, -6, -6);
        area.setTop(area.top() + 16 + 6);
        // simplified() folds line breaks and runs of spaces into single spaces before wrapping.
        return Caption{{static_cast<const QAbstractButton*>(w)->text().simplified()}, area, true};
    }
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        // A picture label, or one with no text, has nothing to measure.
        if (!label->pixmap().isNull() || label->text().isEmpty()) return std::nullopt;
        const int m = label->margin();
        QRect room = label->contentsRect().adjusted(m, m, -m, -m);
        // The indent is taken from the width only, so the room always shrinks from its right side.
        if (label->indent() > 0) room.setWidth(room.width() - label->indent());
        return Caption{{label->text()}, room, label->wordWrap()};
    }
    if (auto* radio = qobject_cast<const QRadioButton*>(w)) {
        const auto opt = style_option<QRadioButton, QStyleOptionButton>(radio);
        return Caption{{radio->text()},
                       style->subElementRect(QStyle::SE_RadioButtonContents, &opt, w),
                       caption_wraps(w)};
    }
    if (auto* check = qobject_cast<const QCheckBox*>(w)) {
        const auto opt = style_option<QCheckBox, QStyleOptionButton>(check);
        return Caption{{check->text()},
                       style->subElementRect(QStyle::SE_CheckBoxContents, &opt, w),
                       caption_wraps(w)};
    }
    // A button without text gives nothing, even if it shows a picture.
    if (auto* button = qobject_cast<const QPushButton*>(w)) {
        if (button->text().isEmpty()) return std::nullopt;
        const auto opt = style_option<QPushButton, QStyleOptionButton>(button);
        // Within the frame and the half of the style's margin that the button's size
        // hint gives its caption on each side.
        const int pad = style->pixelMetric(QStyle::PM_ButtonMargin, &opt, w) / 2;
        QRect room =
            style->subElementRect(QStyle::SE_PushButtonContents, &opt, w).adjusted(pad, 0, -pad, 0);
        Caption c{{button->text()}, room, caption_wraps(w), {}};
        if (!button->icon().isNull()) {
            // The icon's width and 4 more pixels are cut from the right end of the room, since
            // setWidth keeps the left edge.
            c.room.setWidth(room.width() - opt.iconSize.width() - 4);
            // Right to left, Qt draws a caption beside a picture against the far edge;
            // so it does an Arabic caption in a left-to-right button.
            if (button->isRightToLeft() || button->text().isRightToLeft())
                c.fault = "caption drawn against the button's edge";
            // Qt places the picture by the caption's width on one line.
            else if (c.wrap)
                c.fault = "picture drawn over the caption it wraps";
        }
        return c;
    }
    // Every item is measured, not just the current one, because any of them can be chosen and
    // drawn in the field.
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        const auto opt = style_option<QComboBox, QStyleOptionComboBox>(combo);
        QRect room =
            style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, w);
        // The label's margin, or the typing box's.
        const int margin = combo->isEditable() ? 2 : 1;
        Caption c{{}, room.adjusted(margin, 0, -margin, 0), false};
        for (int i = 0; i < combo->count(); ++i) c.texts << combo->itemText(i);
        return c;
    }
    // Every other widget class gives no caption.
    return std::nullopt;
}

// ------------------------------------------------------------------ the checks

class LayoutCheck {
public:
    // Everything wrong with the shown window, each with the window and state.
    void check(QWidget* window, const QString& state) {
        // Three passes let queued layout, resize and show events settle before any geometry is
        // read.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        // For example "Form1 [stage A] ", prefixed to each problem found in this call.
        const QString where = window->objectName() + " [" + state + "] ";
        check_screen(window, where);
        // Walks every descendant. isVisible is false under any hidden ancestor, and separate
        // windows are checked by their own calls.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->isWindow()) continue;
            check_caption(w, where);
            if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w))
                check_gap(static_cast<QAbstractButton*>(w), where);
        }
        // The overlap walk starts at the window and descends only through containers.
        check_siblings(window, window, where);
    }

    // Accumulated over every check of a test; TearDown reports them all together.
    QStringList problems;
    // Counts each non-empty text measured. Tests require lower bounds on it, so a walk that found
    // no captions fails.
    int captions_checked = 0;

private:
    void check_screen(QWidget* window, const QString& where) {
        // A maximised window is the window manager's to fit.
        if (window->isMaximized()) return;
        // A 1200x990 window becomes 1204x1022 and fits; at 1000 high it becomes 1032 and is
        // reported.
        const QSize frame = window->size() + QSize(2 * kBorder, kTitleBar + kBorder);
        if (frame.width() > kScreen.width() || frame.height() > kScreen.height())
            problems << where +
                            QStringLiteral("window %1x%2 with its frame is larger than the screen")
                                .arg(frame.width())
                                .arg(frame.height());
        // Unlike the size test, this uses where the window actually stands and the screen's real
        // available area.
        const QRect placed = window->frameGeometry();
        if (!window->screen()->availableGeometry().contains(placed))
            problems << where + "window placed at " + rect_text(placed) +
                            " reaches past the screen " +
                            rect_text(window->screen()->availableGeometry());
    }

    void check_caption(QWidget* w, const QString& where) {
        // Tab bars and group boxes are measured by their own rules and never reach caption_of.
        if (auto* bar = qobject_cast<QTabBar*>(w)) return check_tabs(bar, where);
        if (auto* box = qobject_cast<QGroupBox*>(w)) return check_title(box, where);
        const auto caption = caption_of(w);
        if (!caption) return;
        // A fault is reported once per control, apart from any size problem.
        if (!caption->fault.isEmpty()) problems << where + name_of(w) + ": " + caption->fault;
        for (const QString& text : caption->texts) {
            // Empty combo items are neither measured nor counted.
            if (text.isEmpty()) continue;
            ++captions_checked;
            const Extent need = text_extent(w->font(), text, caption->room.width(), caption->wrap);
            // The control's full rectangle sets how far ink may spill past the room.
            if (!whole(need, caption->room, w->rect()))
                problems << where + name_of(w) +
                                QStringLiteral(": \"%1\" needs %2 in %3 %4pt%5, has %6 of %7")
                                    .arg(text, extent_text(need), w->font().family())
                                    .arg(w->font().pointSizeF())
                                    .arg(caption->wrap ? " wrapped" : "")
                                    .arg(rect_text(caption->room), rect_text(w->rect()));
        }
    }

    // The indicator of an option or check box in its parent's coordinates.
    static QRect indicator_of(const QAbstractButton* button) {
        // Callers pass only option and check boxes; anything that is not a radio button is read as
        // a check box.
        QStyleOptionButton opt;
        QStyle::SubElement element = QStyle::SE_CheckBoxIndicator;
        if (auto* radio = qobject_cast<const QRadioButton*>(button)) {
            opt = style_option<QRadioButton, QStyleOptionButton>(radio);
            element = QStyle::SE_RadioButtonIndicator;
        } else {
            opt =
                style_option<QCheckBox, QStyleOptionButton>(static_cast<const QCheckBox*>(button));
        }
        // Moved into the parent's coordinates to match the caption rectangle that check_gap
        // builds.
        return button->style()->subElementRect(element, &opt, button).translated(button->pos());
    }

    // A caption ends clearly before the next circle or box in its line: at least twice
    // as far as that circle lies from its own caption, so each is read with its own.
    void check_gap(QAbstractButton* button, const QString& where) {
        const auto caption = caption_of(button);
        if (!caption || button->text().isEmpty()) return;
        const QRect room = caption->room;
        const Extent need =
            text_extent(button->font(), button->text(), room.width(), caption->wrap);
        // Drawn from the room's leading edge, in the middle of its height.
        const int width = std::min(need.advance, room.width()) + need.ink;
        // Centred vertically: in a room with top 0 and height 20, a 16-high text starts at 2.
        const int top = room.top() + (room.height() - need.height) / 2;
        const bool rtl = button->isRightToLeft();
        // In right-to-left order the text is laid against the room's right edge.
        QRect text(rtl ? room.right() + 1 - width : room.left(), top, width, need.height);
        text.translate(button->pos());
        // Only direct siblings are compared; the vertical overlap test below keeps those in the
        // same line.
        for (QObject* o : button->parentWidget()->children()) {
            auto* next = qobject_cast<QAbstractButton*>(o);
            if (!next || next == button || !next->isVisible() ||
                !(qobject_cast<QRadioButton*>(next) || qobject_cast<QCheckBox*>(next)))
                continue;
            const QRect circle = indicator_of(next);
            if (circle.bottom() < text.top() || circle.top() > text.bottom()) continue;
            // Only what lies after the caption's start, in its reading direction.
            if (rtl ? circle.left() >= text.right() : circle.right() <= text.left()) continue;
            // Left to right, text ending at 119 and an indicator starting at 130 give a gap of 10.
            const int gap =
                rtl ? text.left() - circle.right() - 1 : circle.left() - text.right() - 1;
            const int own = next->style()->pixelMetric(qobject_cast<QRadioButton*>(next)
                                                           ? QStyle::PM_RadioButtonLabelSpacing
                                                           : QStyle::PM_CheckBoxLabelSpacing,
                                                       nullptr, next);
            // With a style spacing of 4, the caption must end at least 8 pixels before the next
            // indicator.
            if (gap < 2 * own)
                problems << where + name_of(button) +
                                QStringLiteral(
                                    ": caption ends %1 px from the indicator of %2, "
                                    "which lies %3 px from its own caption")
                                    .arg(gap)
                                    .arg(name_of(next))
                                    .arg(own);
        }
    }

    void check_tabs(QTabBar* bar, const QString& where) {
        // The style's horizontal space in a tab, taken from the tab's width before its caption.
        const int hspace = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        // The tabs of one bar draw their captions alike: all on one line, or all on as
        // many lines.
        QMap<int, QStringList> by_lines;
        for (int i = 0; i < bar->count(); ++i) {
            ++captions_checked;
            const QRect tab = bar->tabRect(i);
            // An odd space leaves the spare pixel on the right: 13 gives 6 on the left and 7 on
            // the right.
            const QRect room = tab.adjusted(hspace / 2, 0, -(hspace - hspace / 2), 0);
            const bool wrap = caption_wraps(bar);
            const Extent need = text_extent(bar->font(), bar->tabText(i), room.width(), wrap);
            // Lines are estimated as height divided by line spacing, rounded; a height of 34 with
            // a spacing of 17 gives 2.
            by_lines[qRound(double(need.height) / QFontMetrics(bar->font()).lineSpacing())]
                << bar->tabText(i);
            // A tab lying even partly outside its bar is reported even if its caption fits.
            if (tab.left() < 0 || tab.right() >= bar->width() || !whole(need, room, tab))
                problems << where + name_of(bar) +
                                QStringLiteral(
                                    ": tab \"%1\" needs %2 in %3 %4pt%5, has %6 in a bar %7 wide")
                                    .arg(bar->tabText(i), extent_text(need), bar->font().family())
                                    .arg(bar->font().pointSizeF())
                                    .arg(wrap ? " wrapped" : "")
                                    .arg(rect_text(tab))
                                    .arg(bar->width());
        }
        // More than one line count in the map means the bar's tabs draw their captions
        // differently.
        if (by_lines.size() > 1) {
            QStringList lines;
            for (auto it = by_lines.cbegin(); it != by_lines.cend(); ++it)
                lines << QStringLiteral("%1 on %2 line(s)").arg(it->join(", ")).arg(it.key());
            problems << where + name_of(bar) + ": tab captions drawn unlike: " + lines.join("; ");
        }
    }

    void check_title(QGroupBox* box, const QString& where) {
        if (box->title().isEmpty()) return;
        ++captions_checked;
        const auto opt = style_option<QGroupBox, QStyleOptionGroupBox>(box);
        const QRect label =
            box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        // The title never wraps, so the width passed here is ignored.
        const Extent need = text_extent(box->font(), box->title(), 0, false);
        // The label must lie inside the box; whole() then measures the title against the box's own
        // edges.
        if (!box->rect().contains(label) || !whole(need, label, box->rect()))
            problems << where + name_of(box) +
                            QStringLiteral(": title \"%1\" needs %2, has %3")
                                .arg(box->title(), extent_text(need))
                                .arg(rect_text(label));
    }

    // The shown children of a container neither overlap nor reach past it; the
    // parts of composite controls (a combo's box, a list's scroll bars) are theirs.
    void check_siblings(QWidget* window, QWidget* parent, const QString& where) {
        // Only direct children that are widgets, shown, and not separate windows.
        QList<QWidget*> shown;
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && w->isVisible()) shown << w;
        }
        // A splitter lays its panes and handles out itself.
        if (qobject_cast<QSplitter*>(parent)) {
            for (QWidget* w : shown) {
                if (is_container(w)) check_siblings(window, w, where);
            }
            return;
        }
        const QRect inside = inside_of(parent);
        for (int i = 0; i < shown.size(); ++i) {
            QWidget* a = shown[i];
            // Reaching past the parent is excused through the same table: MOSMM1's pic32, a "*"
            // panel, may reach past any parent that is not itself covering.
            if (!inside.contains(a->geometry()) && !intended(window, a, parent))
                problems << where + name_of(a) + " at " + rect_text(a->geometry()) +
                                " reaches past " + name_of(parent) + " " + rect_text(inside);
            for (int j = i + 1; j < shown.size(); ++j) {
                QWidget* b = shown[j];
                // Each pair is compared once, since j starts after i.
                if (a->geometry().intersects(b->geometry()) && !intended(window, a, b))
                    problems << where + name_of(a) + " " + rect_text(a->geometry()) + " overlaps " +
                                    name_of(b) + " " + rect_text(b->geometry());
            }
            // Recursion only into containers, so the parts of composite controls are never
            // compared with one another.
            if (is_container(a)) check_siblings(window, a, where);
        }
    }

    // A frame's children lie within its border line.
    static QRect inside_of(const QWidget* parent) {
        // For any widget but a group box, children may use its whole rectangle.
        auto* box = qobject_cast<const QGroupBox*>(parent);
        if (!box) return parent->rect();
        const auto opt = style_option<QGroupBox, QStyleOptionGroupBox>(box);
        // The frame rectangle is shrunk by one pixel on each side so children stay off the border
        // line.
        return box->style()
            ->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, box)
            .adjusted(1, 1, -1, -1);
    }

    static bool is_container(const QWidget* w) {
        // Exact class names, so a subclass of QFrame or QWidget with a name of its own is not a
        // container unless it is in the tawlex namespace.
        const QByteArray cls = w->metaObject()->className();
        if (cls == "QWidget" || cls == "QFrame" || cls == "QGroupBox" || cls == "QTabWidget" ||
            cls == "QStackedWidget" || cls == "QSplitter")
            return true;
        // The program's own panels (a canvas of labels); not its own controls.
        return cls.startsWith("tawlex::") && !qobject_cast<const QAbstractButton*>(w) &&
               !qobject_cast<const QLabel*>(w) && !qobject_cast<const QAbstractScrollArea*>(w);
    }
};

// Every page of every tab bar of the window, checked in turn.
void check_tab_pages(LayoutCheck& check, QWidget* window, const QString& state) {
    // The list is taken once. Each visible tab widget's pages are chosen in turn, with the whole
    // window checked for each, and the last page is left chosen.
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible()) continue;
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            check.check(window, state + " / " + tabs->tabText(i));
        }
    }
    // Only bars standing alone are walked here; a tab widget's own bar was walked with its pages
    // above.
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!bar->isVisible() || qobject_cast<QTabWidget*>(bar->parentWidget())) continue;
        for (int i = 0; i < bar->count(); ++i) {
            bar->setCurrentIndex(i);
            check.check(window, state + " / " + bar->tabText(i));
        }
    }
}

// Returns the first shown top-level widget with this objectName, or nullptr if none is shown.
QWidget* top_window(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    }
    return nullptr;
}

// ------------------------------------------------------------------- the fixture

class WindowLayout : public ::testing::Test {
protected:
    void SetUp() override {
        // The test stops if the data folder cannot be seeded, before any setting or row is
        // written.
        ASSERT_TRUE(data_folder::ensure_seeded());
        mixer_state = mixer::full_fake_state();
        // The backend is built over the shared fake state held by mixer_state, and is removed
        // again in TearDown.
        mixer::set_backend(mixer::make_fake_backend(mixer_state));
        // The stored portal login name and password are both set to the same text.
        for (const char* key : {"name", "password"}) settings::write(key, "portal.user");
        // Four numbered masters, each with the school name and two person names.
        for (int n = 1; n <= 4; ++n) {
            settings::write(QStringLiteral("master%1md").arg(n), kSchool);
            settings::write(QStringLiteral("master%1mo").arg(n),
                            QStringLiteral("عبدالرحمن بن عبدالعزيز"));
            settings::write(QStringLiteral("master%1mr").arg(n),
                            QStringLiteral("سليمان بن عبدالله"));
        }
        // Starts at stage "A", the first stage the main window test walks.
        settings::write("MHARAH", "A");
        auto db = Database::open(data_folder::tevos_mdb());
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE((*db)
                        ->exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\", \"العام الدراسي\") "
                               "VALUES (?, ?)",
                               {kSchool, QStringLiteral("1445")})
                        .ok());
        // Numbers run from 1 to 8, four grades times two names. IDs run from 1100000001 to
        // 1100000008, and 1 + number % 2 alternates "2", "1", and so on.
        int number = 1;
        for (const char* grade :
             {"الأول الابتدائي", "السادس الابتدائي", "الأول المتوسط", "أول محو أمية"}) {
            for (const char* name :
                 {"عبدالرحمن محمد عبدالله العبدالكريم", "فيصل عبدالعزيز سليمان الحربي"}) {
                test::add_student(kSchool, QString::fromUtf8(name),
                                  QString::number(1100000000 + number), QString::fromUtf8(grade),
                                  QString::number(1 + number % 2), number);
                ++number;
            }
        }
        // One teacher of the same school goes into the second database.
        auto teachers = Database::open(data_folder::tevos2_mdb());
        ASSERT_TRUE(teachers.ok());
        ASSERT_TRUE(
            (*teachers)
                ->exec("INSERT INTO tech (sn, name, school) VALUES (?, ?, ?)",
                       {QStringLiteral("1"), QStringLiteral("خالد بن عبدالله الزهراني"), kSchool})
                .ok());
    }
    // The backend is reset first. All problems found in the test then fail it as one message, so a
    // test runs to its end rather than stopping at the first fault.
    void TearDown() override {
        mixer::set_backend(nullptr);
        EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join("\n").toStdString();
    }

    test::TempDataFolder folder;
    std::shared_ptr<mixer::FakeMixerState> mixer_state;
    LayoutCheck check;
};

// ------------------------------------------------------------------- the windows

TEST_F(WindowLayout, MainWindowInEveryStageAndPrintMode) {
    // Lives for the whole test, so every dialog the form raises meets its scripted answers.
    test::ScriptedDialogs dialogs;
    Form1 form;
    PortalPanel portal(form.parts());
    connect_main_menu(form, portal);
    ASSERT_TRUE(form.Form_Load());
    form.show();
    // The stage setting is written before the form's parts are refreshed, and every tab page is
    // checked once per stage.
    for (const char* stage : {"A", "B", "C", "D"}) {
        settings::write("MHARAH", stage);
        form.parts().TABO();
        form.parts().select_first_tab();
        check_tab_pages(check, &form, QStringLiteral("stage ") + stage);
    }
    struct Mode {
        const char* button;
        const char* state;
    };
    // Each print mode is chosen by clicking its button, and the window is checked in that mode.
    for (const Mode& m : {Mode{"Command7", "group forms"}, Mode{"Command5", "one student's forms"},
                          Mode{"Command23", "one teacher's forms"}, Mode{"Command6", "grades"}}) {
        click(form.findChild<QWidget*>(m.button));
        check.check(&form, QString::fromUtf8(m.state));
        // The class list's last entries are the longest.
        auto* classes = form.findChild<QComboBox*>("Combo2");
        // Checked only when the class list is shown and has entries in the current mode.
        if (classes->isVisible() && classes->count() > 0) {
            classes->setCurrentIndex(classes->count() - 1);
            check.check(&form, QString::fromUtf8(m.state) + " / last class entry");
        }
    }
    // A lower bound ensuring the walk reached the form's captions, not just its frames.
    EXPECT_GT(check.captions_checked, 100);
}

TEST_F(WindowLayout, MainWindowPanels) {
    test::ScriptedDialogs dialogs;
    Form1 form;
    PortalPanel portal(form.parts());
    connect_main_menu(form, portal);
    ASSERT_TRUE(form.Form_Load());
    form.show();

    // The settings panel behind its passcode.
    dialogs.expect_input(QString());
    // With the stored passcode empty and an empty answer queued, the click on Image5 is expected
    // to open Frame1, which the next line asserts.
    settings::write("pass", "");
    click(form.findChild<QWidget*>("Image5"));
    ASSERT_TRUE(form.findChild<QWidget*>("Frame1")->isVisible());
    check.check(&form, "settings panel");
    // Hidden so the settings panel does not stay laid over the states checked after it.
    form.findChild<QWidget*>("Frame1")->hide();

    // The portal panel, its choosers with a person being pulled, the captcha view
    // and the progress panel, as the portal runs show them.
    auto show = [&](const char* name) {
        auto* w = form.findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << name;
        w->show();
        w->raise();
        return w;
    };
    show("Frame7");
    check.check(&form, "portal panel");
    // All four captcha frames are "*" panels, so overlaps among them are still reported while what
    // they cover is excused.
    for (const char* frame : {"Frame15", "Frame16", "Frame17", "Frame18"}) show(frame);
    check.check(&form, "captcha view");
    show("Frame6");
    check.check(&form, "profile list");
    form.findChild<QWidget*>("Frame6")->hide();
    struct Chooser {
        const char* frame;
        const char* label;
        const char* text;
    };
    // The "\r\n" in each text puts the person's name on a second line of the label.
    for (const Chooser& c :
         {Chooser{"Frame14", "Label66",
                  "يجري الان سحب بيانات  الطالب  - \r\nعبدالرحمن محمد عبدالله العبدالكريم"},
          Chooser{"Frame12", "Label99",
                  "يجري الان سحب بيانات  المعلم - \r\nخالد بن عبدالله الزهراني"}}) {
        show(c.frame);
        // The text is set after the chooser is shown, and the check then measures that two-line
        // caption.
        form.findChild<QLabel*>(c.label)->setText(QString::fromUtf8(c.text));
        check.check(&form, QString::fromLatin1(c.frame) + " pulling one person");
        form.findChild<QWidget*>(c.frame)->hide();
    }
    auto* progress = show("Frame33");
    // The cast assumes Frame33 is a QGroupBox, so its title is measured by check_title.
    static_cast<QGroupBox*>(progress)->setTitle(QStringLiteral("جاري سحب معلومات الطلاب"));
    form.findChild<QLabel*>("Label10")->setText(
        QStringLiteral("الطالب 12 من 250 : عبدالرحمن محمد عبدالله العبدالكريم"));
    check.check(&form, "portal progress");
    // The stop button's caption is replaced by its waiting text, and the window is checked again
    // with it.
    form.findChild<QPushButton*>("Command21")->setText(QStringLiteral("لحظة من فضلك "));
    check.check(&form, "portal progress, stop asked");
}

TEST_F(WindowLayout, MenuWindows) {
    test::ScriptedDialogs dialogs;
    Form1 form;
    PortalPanel portal(form.parts());
    connect_main_menu(form, portal);
    ASSERT_TRUE(form.Form_Load());
    form.show();

    // Each opener's window, and a control of it that shows another state.
    struct Opener {
        const char* control;
        const char* window;
        // A control inside the opened window, clicked once after the first check to show another
        // state.
        const char* then = nullptr;
    };
    const Opener openers[] = {
        {"Command15", "kdmat"},
        {"Command16", "Form6"},
        {"Command4", "export", "Image3"},  // the other page shape
        {"Command22", "export2", "Image3"},
        {"Image12", "Form2"},
        {"Image11", "Form111"},
        {"Image8", "sh"},
        {"Image7", "MOSMM2"},
        {"Image10", "MOSMM1"},
        {"Image9", "About"},
    };
    // Radio buttons are gathered once. Each visible unchecked one is then clicked and the window
    // checked, so every option state is seen at least once.
    for (const Opener& o : openers) {
        SCOPED_TRACE(o.window);
        click(form.findChild<QWidget*>(o.control));
        QWidget* window = top_window(o.window);
        ASSERT_NE(window, nullptr) << o.window;
        check.check(window, "opened");
        check_tab_pages(check, window, "opened");
        if (o.then) {
            click(window->findChild<QWidget*>(o.then));
            check.check(window, QStringLiteral("clicked ") + o.then);
        }
        for (QRadioButton* option : window->findChildren<QRadioButton*>()) {
            if (!option->isVisible() || option->isChecked()) continue;
            option->click();
            check.check(window, "chose " + option->text());
        }
        // Processing events lets the close take effect before the next opener looks up its window.
        window->close();
        QCoreApplication::processEvents();
    }
}

// The Word exports' progress window, the print button's note and a printed
// report's preview.
TEST_F(WindowLayout, ProgressAndPreview) {
    test::ScriptedDialogs dialogs;
    form44().show_now();
    check.check(&form44(), "a Word export running");
    form44().hide();

    {
        // Declared before the note, so the note is destroyed first at the end of this block.
        QWidget owner;
        PrintProgressNote note(&owner);
        note.show_run(12, 12);
        check.check(&note, "a print of every class");
    }

    report::ReportControl cr;
    cr.set_report_file_name(data_folder::path(QStringLiteral("REPORT/كشف اسماء الطلاب.rpt")));
    cr.set_data_files(0, data_folder::tevos_mdb());
    // The run must succeed before a preview window can be looked up by name.
    ASSERT_TRUE(cr.run().ok());
    QWidget* preview = top_window("ReportPreview");
    ASSERT_NE(preview, nullptr);
    check.check(preview, "a class list");
    preview->close();
}

TEST_F(WindowLayout, CompanionPrograms) {
    test::ScriptedDialogs dialogs;
    {
        purgel::PurgelForm form;
        form.show();
        check.check(&form, "opened");
        for (const char* list : {"List1", "List2"}) {
            auto* schools = form.findChild<QListWidget*>(list);
            // Both lists must hold at least one school, since the first row of each is chosen.
            ASSERT_GT(schools->count(), 0) << list;
            schools->setCurrentRow(0);
        }
        check.check(&form, "a school chosen in both lists");
    }
    {
        labelor::LabelorForm form;
        form.show();
        check.check(&form, "opened");
    }
    {
        designer::DesignerWindow window;
        ASSERT_TRUE(
            window.open_file(data_folder::path(QStringLiteral("REPORT/كشف اسماء الطلاب.rpt")))
                .ok());
        // Maximised, so check_screen leaves the fit to the window manager and returns at once.
        window.showMaximized();
        check.check(&window, "a report opened");
        check_tab_pages(check, &window, "a report opened");
    }
}

// The style's dialog buttons with pictures, as on a Linux desktop.
class DesktopButtons : public QProxyStyle {
public:
    // Forces only SH_DialogButtonBox_ButtonsHaveIcons on; every other hint is answered by the base
    // style. Dialog buttons then carry pictures, which caption_of checks for icon faults.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// The program's own message and input boxes, as the settings passcode shows them.
TEST_F(WindowLayout, MessageAndInputBoxes) {
    set_dialogs(nullptr);
    // Saved by name to be restored at the end; QApplication takes ownership of the style passed to
    // setStyle.
    const QString style = QApplication::style()->name();
    QApplication::setStyle(new DesktopButtons);
    QString state;
    auto inspect_then_close = [&] {
        // Queued before the modal box starts its own event loop, so it fires inside that loop
        // while the box is active. An ASSERT here leaves only this lambda.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr) << state.toStdString();
            check.check(box, state);
            const QRect title(box->rect().topLeft(), QSize(box->width(), kTitleBar));
            // The window manager's title shows the whole title beside its buttons.
            QFont title_font = box->font();
            title_font.setBold(true);
            const Extent title_need = text_extent(title_font, box->windowTitle(), 0, false);
            // The title's width including its ink.
            const int need = title_need.advance + title_need.ink;
            // Three title bar squares are reserved for the buttons: a 150-pixel title needs 240,
            // so a 200-wide box is reported.
            if (need + 3 * kTitleBar > box->width())
                check.problems << state + QStringLiteral(
                                              ": title \"%1\" needs %2 beside the title bar's "
                                              "buttons, the box is %3 wide")
                                              .arg(box->windowTitle())
                                              .arg(need + 3 * kTitleBar)
                                              .arg(box->width());
            box->close();
        });
    };
    struct Box {
        const char* state;
        Buttons buttons;
        Icon icon;
        const char* title;
        const char* text;
    };
    const Box boxes[] = {
        {"wrong passcode", Buttons::OkCancel, Icon::Critical, "الرقم خطا",
         "ان الرقم الذي ادخلته غير صحيح\nفي حالة نسيان رقم خانة الاعدادات ادخل الكود اضغط موافق "
         "سوف "
         "تعود للرقم الافتراضي 6938 ولكنك ستفقد معلومات الدخول لبرنامج نور وذلك للامان"},
        {"yes, no or cancel", Buttons::YesNoCancel, Icon::Question, "تنبيه", "هل تريد الحفظ"},
        {"abort, retry or ignore", Buttons::AbortRetryIgnore, Icon::Exclamation, "تنبيه", "تعذر"},
        {"retry or cancel", Buttons::RetryCancel, Icon::Exclamation, "تنبيه", "تعذر"},
    };
    // state is set before the check is queued, because the lambda reads it by reference when it
    // fires.
    for (const Box& b : boxes) {
        state = QString::fromUtf8(b.state);
        inspect_then_close();
        msgbox(QString::fromUtf8(b.text), b.buttons, b.icon, QString::fromUtf8(b.title));
    }
    state = "passcode prompt";
    inspect_then_close();
    input_box(QStringLiteral("الرقم السري لقائمة الاعدادت"),
              QStringLiteral("الرقم الافتراضي هو ") + QStringLiteral("6938"), QString(), true);
    // Four boxes and one prompt must together yield more than ten measured captions.
    EXPECT_GT(check.captions_checked, 10);
    QApplication::setStyle(style);
}

// Qt's own file dialog, as the template, name import and designer windows open it.
TEST_F(WindowLayout, FileDialogs) {
    // The programs' own catalogue: Qt's buttons in Arabic.
    ASSERT_TRUE(load_qt_arabic());
    set_dialogs(nullptr);
    const QString style = QApplication::style()->name();
    QApplication::setStyle(new DesktopButtons);
    for (const bool save : {false, true}) {
        const QString state = save ? "save dialog" : "open dialog";
        // Runs inside the dialog's own event loop; state is still alive then, because the dialog
        // call returns only after the close.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr) << state.toStdString();
            check.check(dialog, state);
            dialog->close();
        });
        const QString filter = QStringLiteral("STY (*.sty)");
        if (save) {
            save_file_dialog(QStringLiteral("حفظ قالب"), data_folder::root(), filter,
                             QStringLiteral("سجل متابعة تلاميذ الصف"));
        } else {
            open_file_dialog(QStringLiteral("تحميل قالب"), data_folder::root(), filter);
        }
    }
    // Both dialogs together must yield more than six measured captions.
    EXPECT_GT(check.captions_checked, 6);
    // Restores the saved style by name.
    QApplication::setStyle(style);
}

}  // namespace

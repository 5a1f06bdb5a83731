#include "fit_text.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTimer>
#include <algorithm>

namespace tawlex {
namespace {

// The smallest font a caption is given: 8 points, and not below three quarters of
// the size the window gave it (a heading stays a heading).
constexpr double kFloorPoints = 8;
constexpr double kFloorPixels = 11;
constexpr double kFloorShare = 0.75;
// Pixels kept free between a widened control and its neighbours.
constexpr int kGap = 2;
// How long after a window is shown its moves are the window manager's placing.
constexpr qint64 kPlacingMs = 1500;

// What the program gave a control, and what fitting made of it: a control whose
// font, place or wrapping differs from the fitted ones was changed by the program
// since, and that is its new design.
const char* const kOwnCaption = "tawlex_own_caption";
const char* const kDesignFont = "tawlex_design_font";
const char* const kDesignRect = "tawlex_design_rect";
const char* const kDesignWrap = "tawlex_design_wrap";
const char* const kFittedFont = "tawlex_fitted_font";
const char* const kFittedRect = "tawlex_fitted_rect";
const char* const kFittedWrap = "tawlex_fitted_wrap";
const char* const kFittedKey = "tawlex_fitted_key";
const char* const kDesignMinWidth = "tawlex_design_min_width";
const char* const kFittedWindow = "tawlex_fitted_window";
const char* const kRefitQueued = "tawlex_refit_queued";
const char* const kModelWatched = "tawlex_model_watched";

// The events of the fitter's own changes are not the program's.
int g_fitting = 0;
struct Fitting {
    Fitting() { ++g_fitting; }
    ~Fitting() { --g_fitting; }
    Fitting(const Fitting&) = delete;
    Fitting& operator=(const Fitting&) = delete;
};

// Draws item texts wrapped at word breaks: given to the buttons and tab bars whose
// captions need more than one line. A tab then asks only for the width of its
// longest word, and for the height of the lines its caption wraps onto there.
class WrapStyle : public QProxyStyle {
public:
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal,
                      bool enabled, const QString& text,
                      QPalette::ColorRole role = QPalette::NoRole) const override {
        QProxyStyle::drawItemText(painter, rect, flags | Qt::TextWordWrap, pal, enabled, text,
                                  role);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize out = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (type != CT_TabBarTab || !tab || tab->text.isEmpty()) return out;
        const QFontMetrics& fm = tab->fontMetrics;
        int word = 0;
        for (const QString& w : tab->text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            word = std::max(word, fm.horizontalAdvance(w));
        const QRect lines = fm.boundingRect(QRect(0, 0, std::max(word, 1), 1 << 20),
                                            Qt::TextWordWrap | Qt::TextShowMnemonic, tab->text);
        out.rwidth() -= fm.size(Qt::TextShowMnemonic, tab->text).width() - word;
        out.rheight() += std::max(0, lines.height() - fm.height());
        return out;
    }
};

WrapStyle* wrap_style() {
    static QPointer<WrapStyle> style;
    if (!style) {
        style = new WrapStyle;
        style->setParent(qApp);
    }
    return style;
}

enum class Kind { None, Label, Button, Check, Combo, Tabs };

Kind kind_of(const QWidget* w) {
    if (!w || w->isWindow() || w->property(kOwnCaption).toBool()) return Kind::None;
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (!label->pixmap().isNull() || label->movie()) return Kind::None;
        return Kind::Label;
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return Kind::Check;
    if (qobject_cast<const QPushButton*>(w)) return Kind::Button;
    if (qobject_cast<const QComboBox*>(w)) return Kind::Combo;
    if (qobject_cast<const QTabBar*>(w)) return Kind::Tabs;
    return Kind::None;
}

bool can_wrap(Kind kind) { return kind != Kind::Combo && kind != Kind::None; }

QStringList captions_of(const QWidget* w, Kind kind) {
    switch (kind) {
        case Kind::Label:
            return {static_cast<const QLabel*>(w)->text()};
        case Kind::Button:
        case Kind::Check:
            return {static_cast<const QAbstractButton*>(w)->text()};
        case Kind::Combo: {
            auto* combo = static_cast<const QComboBox*>(w);
            QStringList out;
            for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
            return out;
        }
        case Kind::Tabs: {
            auto* bar = static_cast<const QTabBar*>(w);
            QStringList out;
            for (int i = 0; i < bar->count(); ++i) out << bar->tabText(i);
            return out;
        }
        case Kind::None:
            break;
    }
    return {};
}

bool wraps(const QWidget* w, Kind kind) {
    if (kind == Kind::Label) return static_cast<const QLabel*>(w)->wordWrap();
    return can_wrap(kind) && caption_wraps(w);
}

void set_wrap(QWidget* w, Kind kind, bool on) {
    if (kind == Kind::Label) {
        static_cast<QLabel*>(w)->setWordWrap(on);
    } else if (can_wrap(kind)) {
        if (on && w->style() != wrap_style()) w->setStyle(wrap_style());
        if (!on && w->style() == wrap_style()) w->setStyle(nullptr);
    }
}

// The style option a control is painted with (its setter is protected).
template <class W, class O>
O style_option(const W* w) {
    struct Open : W {
        using W::initStyleOption;
    };
    O opt;
    (w->*(&Open::initStyleOption))(&opt);
    return opt;
}

// The indicator of an option or check box, in its own coordinates.
QRect indicator_of(const QAbstractButton* button) {
    if (auto* radio = qobject_cast<const QRadioButton*>(button)) {
        const auto opt = style_option<QRadioButton, QStyleOptionButton>(radio);
        return button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, button);
    }
    const auto opt =
        style_option<QCheckBox, QStyleOptionButton>(static_cast<const QCheckBox*>(button));
    return button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, button);
}

// The circle (or box) of another option placed beside an option or check box, in
// their parent's coordinates, and how far a caption must end before it: twice as far
// as that circle lies from its own caption, or the reader cannot tell which circle is
// whose.
struct Indicator {
    QRect circle;
    int clear = 0;
};
using Indicators = QList<Indicator>;

// Asked once for each fitting: the siblings stay where they are while a control is
// fitted, and a control a layout places has none in its way.
Indicators next_indicators(const QWidget* w, Kind kind) {
    const QWidget* parent = w->parentWidget();
    if (kind != Kind::Check || !parent || parent->layout()) return {};
    const QRect design = w->property(kDesignRect).toRect();
    Indicators out;
    for (QObject* o : parent->children()) {
        auto* next = qobject_cast<QAbstractButton*>(o);
        const bool radio = qobject_cast<QRadioButton*>(o) != nullptr;
        if (!next || next == w || next->isWindow() || !(radio || qobject_cast<QCheckBox*>(o)))
            continue;
        // One placed on this control takes turns with it.
        if (next->geometry().intersects(design)) continue;
        const int clear = 2 * next->style()->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                                               : QStyle::PM_CheckBoxLabelSpacing,
                                                         nullptr, next);
        out.append({indicator_of(next).translated(next->pos()), clear});
    }
    return out;
}

// An option's caption ends clearly before the circle of the next option in its line.
// The room is cut short on the side where the caption ends.
QRect clear_of_next_indicator(const QWidget* w, const QRect& room, const Indicators& next) {
    const bool rtl = w->isRightToLeft();
    QRect out = room;
    for (const Indicator& n : next) {
        const QRect circle = n.circle.translated(-w->pos());
        if (circle.bottom() < room.top() || circle.top() > room.bottom()) continue;
        if (rtl && circle.left() < room.right())
            out.setLeft(std::max(out.left(), circle.right() + 1 + n.clear));
        if (!rtl && circle.right() > room.left())
            out.setRight(std::min(out.right(), circle.left() - 1 - n.clear));
    }
    return out;
}

// Where the control draws its caption, in its own coordinates.
QRect caption_room(const QWidget* w, Kind kind, const Indicators& next) {
    QStyle* style = w->style();
    switch (kind) {
        case Kind::Label: {
            auto* label = static_cast<const QLabel*>(w);
            const int m = label->margin();
            QRect room = label->contentsRect().adjusted(m, m, -m, -m);
            int indent = label->indent();
            if (indent < 0 && label->frameWidth() > 0)
                indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
            if (indent > 0) room.setWidth(room.width() - indent);
            return room;
        }
        case Kind::Button: {
            auto* button = static_cast<const QPushButton*>(w);
            const auto opt = style_option<QPushButton, QStyleOptionButton>(button);
            // Within the frame, with the half of the style's margin on each side that
            // the button's own size hint gives its caption.
            const int pad = style->pixelMetric(QStyle::PM_ButtonMargin, &opt, w) / 2;
            QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &opt, w)
                             .adjusted(pad, 0, -pad, 0);
            // A picture beside the caption takes its width and a spacing of 4.
            if (!button->icon().isNull()) room.setWidth(room.width() - opt.iconSize.width() - 4);
            return room;
        }
        case Kind::Check: {
            if (auto* radio = qobject_cast<const QRadioButton*>(w)) {
                const auto opt = style_option<QRadioButton, QStyleOptionButton>(radio);
                return clear_of_next_indicator(
                    w, style->subElementRect(QStyle::SE_RadioButtonContents, &opt, w), next);
            }
            const auto opt =
                style_option<QCheckBox, QStyleOptionButton>(static_cast<const QCheckBox*>(w));
            return clear_of_next_indicator(
                w, style->subElementRect(QStyle::SE_CheckBoxContents, &opt, w), next);
        }
        case Kind::Combo: {
            auto* combo = static_cast<const QComboBox*>(w);
            const auto opt = style_option<QComboBox, QStyleOptionComboBox>(combo);
            QRect room =
                style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, w);
            // The label's own margin, or the line edit's when it can be typed in.
            const int margin = combo->isEditable() ? 2 : 1;
            return room.adjusted(margin, 0, -margin, 0);
        }
        case Kind::Tabs:
        case Kind::None:
            break;
    }
    return w->rect();
}

// What a caption takes: the advance of its longest line (the painter cuts a text
// whose advance is wider than its room), how far the letters' ink reaches past
// that advance (the tail of a final letter; it may reach into the control's
// margin, not past its edge), and the height of its lines.
struct Extent {
    int advance = 0;
    int ink = 0;
    int height = 0;
};

int ink_overhang(const QFontMetrics& fm, const QString& text) {
    if (text.isEmpty()) return 0;
    const QRect ink = fm.boundingRect(text);
    return std::max(0, -ink.left()) + std::max(0, ink.right() + 1 - fm.horizontalAdvance(text));
}

// On its own lines, or wrapped to the width.
Extent text_extent(const QFont& font, const QString& text, int width, bool wrap) {
    const QFontMetrics fm(font);
    const int flags = Qt::TextShowMnemonic | (wrap ? Qt::TextWordWrap : 0);
    const QRect r =
        fm.boundingRect(QRect(0, 0, wrap ? std::max(width, 1) : 1 << 20, 1 << 20), flags, text);
    Extent e{r.width(), 0, r.height()};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList pieces =
        wrap ? text.split(blanks, Qt::SkipEmptyParts) : text.split(QLatin1Char('\n'));
    for (const QString& piece : pieces) e.ink = std::max(e.ink, ink_overhang(fm, piece));
    return e;
}

// Glyph boxes are rounded out to whole pixels: one pixel of overhang is rounding.
bool extent_fits(const Extent& e, const QRect& room, const QRect& rect) {
    const int margin =
        std::max(0, std::min(room.left() - rect.left(), rect.right() - room.right()));
    return e.advance <= room.width() && e.advance + e.ink - 1 <= room.width() + 2 * margin &&
           e.height <= room.height();
}

// Every tab within the bar, its caption within the tab's padding.
bool tabs_fit(const QTabBar* bar) {
    const int hspace = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    const bool wrap = caption_wraps(bar);
    for (int i = 0; i < bar->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        if (tab.left() < 0 || tab.right() >= bar->width() || tab.bottom() >= bar->height())
            return false;
        const QRect room = tab.adjusted(hspace / 2, 0, -(hspace - hspace / 2), 0);
        const Extent e = text_extent(bar->font(), bar->tabText(i), room.width(), wrap);
        if (!extent_fits(e, room, tab)) return false;
    }
    return true;
}

bool fits(const QWidget* w, Kind kind, const Indicators& next) {
    if (kind == Kind::Tabs) return tabs_fit(static_cast<const QTabBar*>(w));
    const QRect room = caption_room(w, kind, next);
    const bool wrap = wraps(w, kind);
    for (const QString& text : captions_of(w, kind)) {
        if (text.isEmpty()) continue;
        if (!extent_fits(text_extent(w->font(), text, room.width(), wrap), room, w->rect()))
            return false;
    }
    return true;
}

// Smaller sizes of the design font, down to the floor, until the caption fits
// (with wrapping on, from the design size itself).
bool shrink(QWidget* w, Kind kind, const QFont& design, bool wrap, const Indicators& next) {
    set_wrap(w, kind, wrap);
    const bool points = design.pointSizeF() > 0;
    const double size = points ? design.pointSizeF() : design.pixelSize();
    const double floor =
        std::min(size, std::max(points ? kFloorPoints : kFloorPixels, size * kFloorShare));
    const double step = points ? 0.5 : 1;
    QFont font = design;
    for (double s = wrap ? size : size - step; s >= floor - 1e-6; s -= step) {
        if (points) {
            font.setPointSizeF(s);
        } else {
            font.setPixelSize(int(s));
        }
        w->setFont(font);
        if (fits(w, kind, next)) return true;
    }
    return false;
}

// The inside of a parent that its controls may take: a frame's, within its border.
QRect inside_of(const QWidget* parent) {
    auto* box = qobject_cast<const QGroupBox*>(parent);
    if (!box) return parent->rect();
    const auto opt = style_option<QGroupBox, QStyleOptionGroupBox>(box);
    return box->style()
        ->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, box)
        .adjusted(1, 1, -1, -1);
}

// The siblings a widened control must not reach: every one, shown or not, except
// those it was placed on (they take turns with it or lie under it).
QList<QRect> obstacles(const QWidget* w, const QRect& design) {
    QList<QRect> out;
    for (QObject* o : w->parentWidget()->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (!s || s == w || s->isWindow()) continue;
        const QRect g = s->geometry();
        if (g.isEmpty() || g.intersects(design)) continue;
        out << g;
    }
    return out;
}

// The columns free beside r (in its rows) and the rows free above and below it (in
// its columns).
std::pair<int, int> free_columns(const QRect& inside, const QList<QRect>& others, const QRect& r) {
    int left = inside.left(), right = inside.right();
    for (const QRect& g : others) {
        if (g.bottom() < r.top() || g.top() > r.bottom()) continue;
        if (g.right() < r.left()) left = std::max(left, g.right() + 1 + kGap);
        if (g.left() > r.right()) right = std::min(right, g.left() - 1 - kGap);
    }
    return {std::min(left, r.left()), std::max(right, r.right())};
}

std::pair<int, int> free_rows(const QRect& inside, const QList<QRect>& others, const QRect& r) {
    int top = inside.top(), bottom = inside.bottom();
    for (const QRect& g : others) {
        if (g.right() < r.left() || g.left() > r.right()) continue;
        if (g.bottom() < r.top()) top = std::max(top, g.bottom() + 1 + kGap);
        if (g.top() > r.bottom()) bottom = std::min(bottom, g.top() - 1 - kGap);
    }
    return {std::min(top, r.top()), std::max(bottom, r.bottom())};
}

// Grows [low, high] to length, first on the side given, within [min, max].
std::pair<int, int> grow(int low, int high, int length, int min, int max, bool low_side_first) {
    int extra = length - (high - low + 1);
    if (extra <= 0) return {low, high};
    for (int pass = 0; pass < 2 && extra > 0; ++pass) {
        const bool low_side = (pass == 0) == low_side_first;
        if (low_side) {
            const int by = std::min(extra, low - min);
            low -= by;
            extra -= by;
        } else {
            const int by = std::min(extra, max - high);
            high += by;
            extra -= by;
        }
    }
    return {low, high};
}

// The size a control needs for its captions at a width, its frame and margins
// included (the height only matters when they are wrapped).
QSize needed_size(const QWidget* w, Kind kind, int width, bool wrap, const Indicators& next) {
    const QSize chrome = w->size() - caption_room(w, kind, next).size();
    QSize need(0, 0);
    for (const QString& text : captions_of(w, kind)) {
        if (text.isEmpty()) continue;
        const Extent e = text_extent(w->font(), text, width - chrome.width(), wrap);
        need = need.expandedTo(QSize(e.advance + e.ink, e.height));
    }
    return need + chrome;
}

// Widens the control into the free space beside it (the trailing side first, where
// the caption ends) and, for wrapped captions, makes it taller into the free rows.
void widen(QWidget* w, Kind kind, const Indicators& next) {
    QWidget* parent = w->parentWidget();
    if (kind == Kind::Tabs || !parent) return;
    const QRect design = w->property(kDesignRect).toRect();
    const QRect inside = inside_of(parent);
    const QList<QRect> others = obstacles(w, design);
    const QRect now = w->geometry();
    const bool wrap = wraps(w, kind);
    const auto [min_x, max_x] = free_columns(inside, others, now);
    const bool rtl = w->layoutDirection() == Qt::RightToLeft;

    int width = now.width();
    QSize need = needed_size(w, kind, width, wrap, next);
    if (wrap) {
        const auto [min_y, max_y] = free_rows(inside, others, now);
        const int tallest = max_y - min_y + 1;
        while ((need.width() > width || need.height() > std::max(tallest, now.height())) &&
               width < max_x - min_x + 1) {
            width = std::min(width + 2, max_x - min_x + 1);
            need = needed_size(w, kind, width, wrap, next);
        }
    } else {
        width = std::max(width, need.width());
    }
    const auto [left, right] = grow(now.left(), now.right(), width, min_x, max_x, rtl);
    QRect r(QPoint(left, now.top()), QPoint(right, now.bottom()));
    if (need.height() > r.height()) {
        const auto [min_y, max_y] = free_rows(inside, others, r);
        const auto [top, bottom] = grow(r.top(), r.bottom(), need.height(), min_y, max_y, false);
        r.setTop(top);
        r.setBottom(bottom);
    }
    w->setGeometry(r);
}

// A control a layout places (a resizable window's): the layout gives it the room
// its caption needs, ink and all, as its smallest width.
bool laid_out(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout();
}

void ask_layout(QWidget* w, Kind kind, const Indicators& next) {
    if (!w->property(kDesignMinWidth).isValid()) w->setProperty(kDesignMinWidth, w->minimumWidth());
    if (kind == Kind::Tabs || wraps(w, kind)) return;
    const int least = std::max(w->property(kDesignMinWidth).toInt(),
                               needed_size(w, kind, w->width(), false, next).width());
    if (w->minimumWidth() != least) w->setMinimumWidth(least);
}

QString fit_key(const QWidget* w, Kind kind) {
    const QRect g = w->geometry();
    return captions_of(w, kind).join(QChar(0x1F)) + QChar(0x1E) + w->font().key() +
           QStringLiteral("|%1,%2,%3,%4|%5")
               .arg(g.x())
               .arg(g.y())
               .arg(g.width())
               .arg(g.height())
               .arg(wraps(w, kind));
}

// Fits one control's caption, from the font and place the program gave it: a
// smaller font, then wrapping, then a wider control, each only while it is cut off.
void fit_caption(QWidget* w) {
    const Kind kind = kind_of(w);
    if (kind == Kind::None) return;
    const Fitting fitting;
    const QVariant fitted_font = w->property(kFittedFont);
    const QVariant fitted_rect = w->property(kFittedRect);
    const QVariant fitted_wrap = w->property(kFittedWrap);
    if (!fitted_font.isValid() || fitted_font.value<QFont>() != w->font())
        w->setProperty(kDesignFont, w->font());
    if (!fitted_rect.isValid() || fitted_rect.toRect() != w->geometry())
        w->setProperty(kDesignRect, w->geometry());
    if (!fitted_wrap.isValid() || fitted_wrap.toBool() != wraps(w, kind))
        w->setProperty(kDesignWrap, wraps(w, kind));
    const QFont design_font = w->property(kDesignFont).value<QFont>();
    const QRect design_rect = w->property(kDesignRect).toRect();
    const bool design_wrap = w->property(kDesignWrap).toBool();

    if (w->font() != design_font) w->setFont(design_font);
    set_wrap(w, kind, design_wrap);
    const Indicators next = next_indicators(w, kind);
    if (laid_out(w)) {
        ask_layout(w, kind, next);
    } else {
        if (w->geometry() != design_rect) w->setGeometry(design_rect);
        if (!fits(w, kind, next) && !shrink(w, kind, design_font, design_wrap, next) &&
            !(can_wrap(kind) && !design_wrap && shrink(w, kind, design_font, true, next)))
            widen(w, kind, next);
    }

    w->setProperty(kFittedFont, w->font());
    w->setProperty(kFittedRect, w->geometry());
    w->setProperty(kFittedWrap, wraps(w, kind));
    w->setProperty(kFittedKey, fit_key(w, kind));
}

void refit(QWidget* w) {
    const Kind kind = kind_of(w);
    if (kind == Kind::None || !w->isVisible()) return;
    if (w->property(kFittedKey).toString() == fit_key(w, kind)) return;
    fit_caption(w);
}

// A combo's entries change without an event of the widget: its model tells.
void watch_entries(QComboBox* combo) {
    if (combo->property(kModelWatched).toBool() || !combo->model()) return;
    combo->setProperty(kModelWatched, true);
    auto later = [combo] {
        if (combo->property(kRefitQueued).toBool()) return;
        combo->setProperty(kRefitQueued, true);
        QTimer::singleShot(0, combo, [combo] {
            combo->setProperty(kRefitQueued, false);
            refit(combo);
        });
    };
    QAbstractItemModel* model = combo->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, combo, later);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, combo, later);
    QObject::connect(model, &QAbstractItemModel::dataChanged, combo, later);
    QObject::connect(model, &QAbstractItemModel::modelReset, combo, later);
}

// Moves a shown window back within its screen's available area when it reaches
// past it (the window manager may place it so), keeping as much of it as fits.
void keep_on_screen(QWidget* window) {
    const QScreen* screen = window->screen();
    // A maximised window is the window manager's to place.
    if (!screen || !window->isVisible() ||
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    QPoint to = frame.topLeft();
    // The bottom and right edges back within the area, then the top and left (which
    // win on a screen smaller than the window: the title bar stays reachable).
    to.setX(std::max(area.left(), std::min(to.x(), area.right() - frame.width() + 1)));
    to.setY(std::max(area.top(), std::min(to.y(), area.bottom() - frame.height() + 1)));
    if (to != frame.topLeft()) window->move(to);
}

// Whether a widget is part of the window: a dialog or popup parented to it (a message
// box, a file dialog, a combo box's list) is a window of its own that lays out its
// own contents.
bool part_of(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (p == window) return true;
        if (p->isWindow()) return false;
    }
    return false;
}

class WindowFitter : public QObject {
public:
    explicit WindowFitter(QWidget* window) : QObject(window), m_window(window) { watch(window); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // A child may become a window of its own after it was added (a dialog gets its
        // window flags as it is made; a control already on the screen gets a window id
        // of its own, without a change of parent), or be moved out of the window: it
        // and its contents are left alone from then on. A child added is checked by
        // watch().
        if ((e->type() == QEvent::ParentChange || e->type() == QEvent::WinIdChange) &&
            o->isWidgetType() && !part_of(static_cast<QWidget*>(o), m_window)) {
            leave(o);
            return false;
        }
        if (e->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(e)->child();
            if (child->isWidgetType()) watch(child);
            return false;
        }
        if (g_fitting || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        switch (e->type()) {
            case QEvent::Polish:
                if (auto* combo = qobject_cast<QComboBox*>(w)) watch_entries(combo);
                break;
            case QEvent::Show:
                if (w == m_window) {
                    m_shown.start();
                    keep_on_screen(w);
                } else {
                    refit(w);
                }
                break;
            case QEvent::Move:
                // Where the window manager puts a window just shown; later moves are the
                // user's own.
                if (w == m_window && m_shown.isValid() && m_shown.elapsed() < kPlacingMs)
                    keep_on_screen(w);
                break;
            case QEvent::LayoutRequest:
                // A caption changed: the control asks its parent to lay it out again.
                for (QObject* c : w->children()) {
                    if (c->isWidgetType()) refit(static_cast<QWidget*>(c));
                }
                break;
            case QEvent::Resize:
            case QEvent::FontChange:
                if (w != m_window) refit(w);
                break;
            default:
                break;
        }
        return false;
    }

private:
    void watch(QObject* o) {
        if (o->isWidgetType() && !part_of(static_cast<QWidget*>(o), m_window)) return;
        o->installEventFilter(this);
        for (QObject* c : o->children()) {
            if (c->isWidgetType()) watch(c);
        }
    }

    // Its contents get no event of their own when it leaves.
    void leave(QObject* o) {
        o->removeEventFilter(this);
        for (QObject* c : o->children()) {
            if (c->isWidgetType() && !part_of(static_cast<QWidget*>(c), m_window)) leave(c);
        }
    }

    QWidget* m_window;
    QElapsedTimer m_shown;
};

}  // namespace

void fit_window(QWidget* window) {
    if (window->property(kFittedWindow).toBool()) return;
    window->setProperty(kFittedWindow, true);
    new WindowFitter(window);
}

bool caption_wraps(const QWidget* control) { return control->style() == wrap_style(); }

void set_draws_own_caption(QWidget* control) { control->setProperty(kOwnCaption, true); }

}  // namespace tawlex

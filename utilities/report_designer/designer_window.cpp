/*
 * Runs the report editor's main window: a tree of the report's parts, the property page of the
 * chosen part below it, and a live preview of the rendered report beside them. Each
 * ReportModel::changed goes through model_changed, which rebuilds or relabels the tree, shows the
 * current part's page again, updates the title and restarts a 250 ms single-shot timer; its
 * timeout renders the preview through m_source and draws the current page. Every tree item stores
 * in its UserRole data an index into m_nodes, which the tree handler, current_node, select_node
 * and build_tree all rely on. Selection runs both ways: choosing a line marks its items in the
 * preview and may turn to a page that shows them, and clicking an item in the preview selects its
 * line. An application-wide event filter sends undo and redo keys and text-box menus to the
 * model's undo stack, and keeps the wheel from changing spin and combo boxes that lack the focus.
 */
#include "designer_window.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include "page_widgets.h"
#include "platform/bidi_text.h"
#include "platform/dialogs.h"
#include "platform/fit_text.h"
#include "platform/report/report_picture.h"
#include "platform/failure_notice.h"
#include "platform/settings.h"
#include "shell/stages.h"

namespace tawlex::designer {

using widgets::button;
using widgets::named;

namespace {

// Used as the start of the window title and as the title of every message box raised here.
const QString kTitle = QStringLiteral("محرر التقارير");

// The preview lays the report out again at every edit: its pictures stay decoded
// (a letterhead, a stamp, a scan or two) rather than read again each time.
constexpr qint64 kKeptPictureBytes = 256LL * 1024 * 1024;

// The area of the parts' pages: never narrower than the widest page, so the splitter
// beside it gives the preview only the room the pages leave, and no page is cut at
// its far side. It keeps the widest width it has needed, so it does not move as the
// user goes from part to part (a page hides the boxes a part lacks).
class PropertyArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // Pages with every box shown, as they are made, give the width from the start.
    void set_pages(QWidget* pages) {
        setWidget(pages);
        pages->installEventFilter(this);
        // Called only for its side effect of recording the pages' present width in m_widest; the
        // returned size is dropped.
        minimumSizeHint();
    }

    // The width is the larger of the base hint and the widest width seen so far. For example,
    // pages needing 400 px, a 15 px scroll bar and a 1 px frame give 400 + 15 + 2 = 417; if the
    // pages later need only 300, the hint stays 417.
    QSize minimumSizeHint() const override {
        QSize size = QScrollArea::minimumSizeHint();
        if (const QWidget* pages = widget())
            m_widest =
                std::max(m_widest, pages->minimumSizeHint().width() +
                                       verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
        size.setWidth(std::max(size.width(), m_widest));
        return size;
    }

protected:
    // updateGeometry makes the layout ask minimumSizeHint again, which may raise m_widest. The
    // base filter's result is returned, so the event is not consumed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A page whose contents changed may need more room.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    // Mutable because the const minimumSizeHint updates it; it only ever grows.
    mutable int m_widest = 0;
};

// One line of the structure tree: its node, caption and parent line (-1 = top).
struct TreeLine {
    Node node;
    QString caption;
    // Index of the parent in the same vector. tree_lines adds a parent before its children, so
    // this index is always lower than the line's own, which build_tree relies on.
    int parent = -1;
};

// Lists the lines in display order: page, data, the groups line with each group and its header and
// footer bands, report header, page header, detail, page footer and report footer. Each band has a
// line under it for each element, and each element has a line for each of its cells.
std::vector<TreeLine> tree_lines(const ReportModel& model) {
    std::vector<TreeLine> lines;
    // Returns the new line's index so that later lines can name it as their parent.
    auto add = [&](int parent, const QString& caption, const Node& node) {
        lines.push_back({node, caption, parent});
        return int(lines.size()) - 1;
    };
    auto add_band = [&](int parent, const BandRef& ref, const QString& caption) {
        Node band;
        band.kind = Node::Kind::Band;
        band.element.band = ref;
        const int at = add(parent, caption, band);
        // When the model has no band for the reference, the band still gets its line but no
        // element lines, because b is tested in the loop condition.
        const Band* b = model.band(ref);
        for (int i = 0; b && i < int(b->size()); ++i) {
            Node e;
            e.kind = Node::Kind::Element;
            // Cell -1 marks the element itself rather than one of its cells.
            e.element = {ref, i, -1};
            const Element& element = (*b)[size_t(i)];
            const int row = add(at, element_title(element, false), e);
            for (int c = 0; c < int(element.cells.size()); ++c) {
                // A cell's node is a copy of its element's node that differs only in the cell
                // index, so surviving can climb from a cell back to its element by resetting that
                // index.
                Node cell = e;
                cell.element.cell = c;
                add(row, element_title(element.cells[size_t(c)], true), cell);
            }
        }
    };
    const auto& d = model.definition();
    add(-1, QStringLiteral("الصفحة والعنوان"), Node{Node::Kind::Page});
    add(-1, QStringLiteral("البيانات: الجداول والربط والترتيب"), Node{Node::Kind::Data});
    const int groups = add(-1, QStringLiteral("المجموعات"), Node{Node::Kind::Groups});
    for (int g = 0; g < int(d.groups.size()); ++g) {
        Node group{Node::Kind::Group, g};
        const int at =
            add(groups,
                QStringLiteral("المجموعة %1: %2")
                    .arg(g + 1)
                    .arg(field_label(d.groups[size_t(g)].field.text())),
                group);
        add_band(at, {BandKind::GroupHeader, g}, band_title({BandKind::GroupHeader, g}));
        add_band(at, {BandKind::GroupFooter, g}, band_title({BandKind::GroupFooter, g}));
    }
    add_band(-1, {BandKind::ReportHeader}, band_title({BandKind::ReportHeader}));
    add_band(-1, {BandKind::PageHeader}, band_title({BandKind::PageHeader}));
    add(-1, QStringLiteral("التفاصيل: جدول الأعمدة"), Node{Node::Kind::Detail});
    add_band(-1, {BandKind::PageFooter}, band_title({BandKind::PageFooter}));
    add_band(-1, {BandKind::ReportFooter}, band_title({BandKind::ReportFooter}));
    return lines;
}

// The node itself when it is still there, else the nearest part that holds it.
Node surviving(const std::vector<TreeLine>& lines, Node node) {
    auto has = [&](const Node& n) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const TreeLine& l) { return l.node == n; });
    };
    while (!has(node)) {
        if (node.kind == Node::Kind::Element && node.element.cell >= 0) {
            node.element.cell = -1;
        } else if (node.kind == Node::Kind::Element) {
            node.kind = Node::Kind::Band;
            node.element.index = -1;
        } else if (node.kind == Node::Kind::Band && node.element.band.group >= 0) {
            node = Node{Node::Kind::Group, node.element.band.group};
        } else if (node.kind == Node::Kind::Group) {
            node = Node{Node::Kind::Groups};
        } else {
            return Node{Node::Kind::Page};
        }
    }
    return node;
}

}  // namespace

// Builds the widgets, wires them, then fills the preview choices, runs model_changed once to build
// the tree for the current model, and selects the page line. m_page_of_kind must be filled before
// model_changed, because show_page_of indexes it.
DesignerWindow::DesignerWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("ReportDesigner"));
    // Sets the right-to-left direction for the whole window, its pages and its preview bar.
    setLayoutDirection(Qt::RightToLeft);
    fit_window(this);
    report::keep_decoded_pictures(kKeptPictureBytes);
    auto* central = named(new QWidget(this), "DesignerCentral");
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, Qt::white);
    central->setPalette(pal);
    central->setAutoFillBackground(true);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    // The file and its commands.
    auto* bar = new QHBoxLayout;
    m_save = button(central, "SaveButton", QStringLiteral("حفظ"));
    m_save->setToolTip(QStringLiteral("Ctrl+S"));
    m_undo = button(central, "UndoButton", QStringLiteral("تراجع"));
    m_undo->setToolTip(QStringLiteral("Ctrl+Z"));
    m_redo = button(central, "RedoButton", QStringLiteral("إعادة"));
    m_redo->setToolTip(QStringLiteral("Ctrl+Y"));
    bar->addWidget(m_save);
    bar->addWidget(m_undo);
    bar->addWidget(m_redo);
    bar->addSpacing(16);
    m_path = named(new QLabel(central), "FilePath");
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(m_path, 1);
    bar->addWidget(new QLabel(QStringLiteral("الاسم في قائمة التقارير:"), central));
    m_display_name = named(new QLineEdit(central), "DisplayName");
    // Shows m_file.display_name(), set in show_display_name after an open or a save; the editor
    // never writes it.
    m_display_name->setReadOnly(true);
    m_display_name->setMinimumWidth(260);
    m_display_name->setToolTip(
        QStringLiteral("من ملف %1 في مجلد التقرير؛ يكتبه برنامج %2")
            .arg(isolate(QStringLiteral("report.ini")), isolate(QStringLiteral("Labelor"))));
    bar->addWidget(m_display_name);
    layout->addLayout(bar);

    // The first pane holds the structure and pages and the second the preview; their stretch
    // factors of 2 and 3 are set after both exist.
    auto* splitter = named(new QSplitter(Qt::Horizontal, central), "MainSplitter");
    layout->addWidget(splitter, 1);

    // The structure and the page of the chosen part.
    auto* structure = named(new QSplitter(Qt::Vertical, splitter), "StructureSplitter");
    m_tree = named(new QTreeWidget(structure), "StructureTree");
    m_tree->setHeaderLabel(QStringLiteral("أجزاء التقرير"));
    auto* page_panel = new QWidget(structure);
    auto* page_layout = new QVBoxLayout(page_panel);
    page_layout->setContentsMargins(0, 0, 0, 0);
    m_error = named(new QLabel(page_panel), "EditError");
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #b00000"));
    page_layout->addWidget(m_error);
    auto* property_area = named(new PropertyArea(page_panel), "PropertyArea");
    // Kept as a plain QScrollArea pointer so that show_page_of can reset its scroll bars;
    // set_pages needs the PropertyArea type.
    m_page_scroll = property_area;
    // Lets the stacked pages stretch to the area's width. With PropertyArea's minimum width, that
    // width is never less than the pages need.
    m_page_scroll->setWidgetResizable(true);
    m_pages = named(new QStackedWidget, "PropertyPages");
    property_area->set_pages(m_pages);
    page_layout->addWidget(m_page_scroll, 1);
    structure->setStretchFactor(0, 1);
    structure->setStretchFactor(1, 1);

    // show_page_of and follow_selection index this list by size_t(node.kind), so its order has to
    // follow the order of Node::Kind. All seven pages share the model and the field list.
    m_page_of_kind = {
        new PagePage(&m_model, &m_fields, m_pages),   new DataPage(&m_model, &m_fields, m_pages),
        new GroupsPage(&m_model, &m_fields, m_pages), new GroupPage(&m_model, &m_fields, m_pages),
        new BandPage(&m_model, &m_fields, m_pages),   new ElementPage(&m_model, &m_fields, m_pages),
        new DetailPage(&m_model, &m_fields, m_pages)};
    for (DesignerPage* page : m_page_of_kind) {
        m_pages->addWidget(page);
        // A page's refusal appears in m_error above the pages, and a page can move the tree
        // selection through select_node.
        connect(page, &DesignerPage::refused, this, &DesignerWindow::refused);
        connect(page, &DesignerPage::select, this, &DesignerWindow::select_node);
    }

    // The preview.
    auto* preview = named(new QWidget(splitter), "PreviewPanel");
    auto* preview_layout = new QVBoxLayout(preview);
    preview_layout->setContentsMargins(0, 0, 0, 0);
    auto* preview_bar = new QHBoxLayout;
    preview_bar->addWidget(new QLabel(QStringLiteral("معاينة الصف:"), preview));
    m_grade = named(new QComboBox(preview), "PreviewGrade");
    m_grade->setMinimumContentsLength(14);
    preview_bar->addWidget(m_grade);
    preview_bar->addWidget(new QLabel(QStringLiteral("الفصل:"), preview));
    m_class = named(new QComboBox(preview), "PreviewClass");
    m_class->setMinimumContentsLength(6);
    preview_bar->addWidget(m_class);
    preview_bar->addStretch();
    m_previous = button(preview, "PreviewPrevious", QStringLiteral("السابقة"));
    m_page_label = named(new QLabel(preview), "PreviewPageLabel");
    m_next = button(preview, "PreviewNext", QStringLiteral("التالية"));
    preview_bar->addWidget(m_previous);
    preview_bar->addWidget(m_page_label);
    preview_bar->addWidget(m_next);
    preview_layout->addLayout(preview_bar);
    auto* view_bar = new QHBoxLayout;
    view_bar->addWidget(new QLabel(QStringLiteral("التكبير:"), preview));
    m_zoom = named(new QComboBox(preview), "PreviewZoom");
    // Each entry's data is either kFitWidth, kFitPage or a percentage; draw_preview_page passes it
    // to preview_dpi. The first entry added, fit to width, is the one shown at start.
    for (const auto& [text, zoom] :
         {std::pair{QStringLiteral("ملء العرض"), kFitWidth},
          std::pair{QStringLiteral("الصفحة كاملة"), kFitPage}, std::pair{QStringLiteral("75%"), 75},
          std::pair{QStringLiteral("100%"), 100}, std::pair{QStringLiteral("125%"), 125},
          std::pair{QStringLiteral("150%"), 150}, std::pair{QStringLiteral("200%"), 200}})
        m_zoom->addItem(text, zoom);
    view_bar->addWidget(m_zoom);
    m_band_edges =
        named(new QCheckBox(QStringLiteral("إظهار حدود الأشرطة"), preview), "PreviewBandEdges");
    view_bar->addWidget(m_band_edges);
    view_bar->addStretch();
    preview_layout->addLayout(view_bar);
    // The print replaces a student report's own selection; the user may still
    // look at what it selects.
    auto* selection_bar = new QHBoxLayout;
    // When checked, update_preview_now uses the report's own selection formula and no print sort
    // instead of the grade and class chosen here.
    m_own_selection =
        named(new QCheckBox(QStringLiteral("بشرط التقرير الخاص"), preview), "PreviewOwnSelection");
    selection_bar->addWidget(m_own_selection);
    m_preview_selection = named(new QLabel(preview), "PreviewSelection");
    m_preview_selection->setWordWrap(true);
    m_preview_selection->setTextInteractionFlags(Qt::TextSelectableByMouse);
    selection_bar->addWidget(m_preview_selection, 1);
    preview_layout->addLayout(selection_bar);
    m_preview_message = named(new QLabel(preview), "PreviewMessage");
    m_preview_message->setWordWrap(true);
    m_preview_message->setStyleSheet(QStringLiteral("color: #b00000"));
    preview_layout->addWidget(m_preview_message);
    m_scroll = named(new QScrollArea(preview), "PreviewArea");
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PreviewPage;
    // The scroll area takes ownership of the preview page; m_view stays the pointer used to draw
    // it, clear it and mark the selection on it.
    m_scroll->setWidget(m_view);
    preview_layout->addWidget(m_scroll, 1);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);

    // Commands with their keys.
    auto* save_action = new QAction(this);
    // Actions added to the window fire their shortcuts anywhere in it, not only when a button has
    // the focus.
    save_action->setShortcut(QKeySequence::Save);
    addAction(save_action);
    auto* undo_action = new QAction(this);
    undo_action->setShortcut(QKeySequence::Undo);
    addAction(undo_action);
    auto* redo_action = new QAction(this);
    // Ctrl+Y and the platform's redo keys, each once: a key bound twice is an
    // ambiguous shortcut that does nothing (Ctrl+Y is the redo key on some).
    QList<QKeySequence> redo_keys = QKeySequence::keyBindings(QKeySequence::Redo);
    // For example, a platform whose only redo key is Ctrl+Shift+Z ends with Ctrl+Y and
    // Ctrl+Shift+Z; a list that already holds Ctrl+Y is left as it is.
    if (!redo_keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redo_keys.prepend(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redo_action->setShortcuts(redo_keys);
    addAction(redo_action);
    QUndoStack* stack = m_model.undo_stack();
    connect(save_action, &QAction::triggered, this, [this] { save(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // The buttons and the keys both go straight to the model's undo stack, the same stack the
    // text-box menus are tied to in eventFilter.
    connect(undo_action, &QAction::triggered, stack, &QUndoStack::undo);
    connect(m_undo, &QPushButton::clicked, stack, &QUndoStack::undo);
    connect(redo_action, &QAction::triggered, stack, &QUndoStack::redo);
    connect(m_redo, &QPushButton::clicked, stack, &QUndoStack::redo);
    connect(stack, &QUndoStack::canUndoChanged, m_undo, &QPushButton::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, m_redo, &QPushButton::setEnabled);
    // A change of the stack's clean state adds or removes the star that update_title puts after
    // the name.
    connect(stack, &QUndoStack::cleanChanged, this, [this] { update_title(); });
    // The stack signals only when its state changes, so the buttons start disabled for the empty
    // history.
    m_undo->setEnabled(false);
    m_redo->setEnabled(false);
    // A text box has an undo of its own: it would step past the report's history
    // (back beyond a save) and record its undoing as a new edit. Its keys and menu
    // entries are taken over for the window's history.
    qApp->installEventFilter(this);

    connect(&m_model, &ReportModel::changed, this, &DesignerWindow::model_changed);
    // The item's stored index picks its node from m_nodes. A null item, as when the tree is
    // emptied, is ignored. follow_selection(true) may turn the preview to a page that shows the
    // new part.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item) return;
        m_error->clear();
        show_page_of(m_nodes[size_t(item->data(0, Qt::UserRole).toInt())]);
        follow_selection(true);
    });
    connect(m_view, &PreviewPage::picked, this, &DesignerWindow::preview_picked);
    // activated fires only on the user's choice. A new zoom redraws the page already rendered and
    // does not render again.
    connect(m_zoom, &QComboBox::activated, this, [this] { draw_preview_page(); });
    connect(m_band_edges, &QCheckBox::toggled, m_view, &PreviewPage::set_band_edges);

    // A new grade changes the classes on offer, so they are refilled before the render is
    // scheduled.
    connect(m_grade, &QComboBox::activated, this, [this] {
        fill_classes();
        schedule_preview();
    });
    connect(m_class, &QComboBox::activated, this, [this] { schedule_preview(); });
    connect(m_own_selection, &QCheckBox::toggled, this, [this] {
        update_preview_choices();
        schedule_preview();
    });
    connect(m_previous, &QPushButton::clicked, this, [this] {
        // m_page may leave the range here; draw_preview_page clamps it, and the buttons are
        // disabled at the first and last pages.
        --m_page;
        draw_preview_page();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        ++m_page;
        draw_preview_page();
    });
    // Each schedule_preview restarts the timer, so a run of quick edits renders once, 250 ms after
    // the last one.
    m_preview_timer.setSingleShot(true);
    m_preview_timer.setInterval(250);
    connect(&m_preview_timer, &QTimer::timeout, this, &DesignerWindow::update_preview_now);

    // The wheel turned over a box the user is not working in scrolls the page it is
    // on and changes nothing (eventFilter); it does not take the focus either.
    for (QWidget* box : findChildren<QWidget*>()) {
        // Spin boxes and combo boxes take the focus only by tab or click, so turning the wheel
        // over them does not focus them. findChildren sees the boxes of the property pages too,
        // since those pages were made above.
        if (qobject_cast<QAbstractSpinBox*>(box) || qobject_cast<QComboBox*>(box))
            box->setFocusPolicy(Qt::StrongFocus);
    }

    // The grades come before model_changed, so update_preview_choices can enable the class box
    // according to the grade already chosen.
    fill_grades();
    model_changed();
    select_node(Node{Node::Kind::Page});
    resize(1200, 800);
}

// On failure it returns the status before the model or the caches are touched. On success the
// field and render caches are dropped before the model takes the new definition, and the page line
// is selected in the new tree.
Status DesignerWindow::open_file(const QString& path) {
    auto def = m_file.open(path);
    if (!def.ok()) return def.status();
    m_fields.forget();
    m_source.forget();
    m_model.reset(std::move(*def));
    select_node(Node{Node::Kind::Page});
    show_display_name();
    return {};
}

// Returns true only when the file was written. For a new report it asks for a name, suggested from
// the title, which report_path_for may refuse, and confirms replacing an existing file. For an
// open file it confirms overwriting one changed on disk. The read-only question then applies in
// both cases. Any refusal or failure returns false, which may_discard passes on to keep the window
// open.
bool DesignerWindow::save() {
    QString target = m_file.path();
    if (target.isEmpty()) {
        const QString title = m_model.definition().title.trimmed();
        const QString chosen = save_file_dialog(
            QStringLiteral("حفظ التقرير الجديد"), new_report_folder(),
            QStringLiteral("تقارير (*.rpt)"),
            (title.isEmpty() ? QStringLiteral("تقرير جديد") : title) + QStringLiteral(".rpt"));
        if (chosen.isEmpty()) return false;
        auto path = report_path_for(chosen);
        if (!path.ok()) {
            msgbox(path.error(), Buttons::Ok, Icon::Exclamation, kTitle);
            return false;
        }
        target = *path;
        if (QFileInfo::exists(target) &&
            msgbox(QStringLiteral("يوجد تقرير بهذا الاسم\n%1\nهل تريد استبداله بهذا التقرير؟")
                       .arg(isolate_path(target)),
                   Buttons::YesNo, Icon::Question, kTitle) != Answer::Yes)
            return false;
    } else if (m_file.changed_on_disk()) {
        const Answer a =
            msgbox(QStringLiteral("تغير ملف التقرير بعد أن فتحه المحرر، ربما عدله برنامج آخر\n%1\n"
                                  "هل تريد الكتابة فوقه بما في المحرر؟")
                       .arg(isolate_path(target)),
                   Buttons::YesNo, Icon::Exclamation, kTitle);
        if (a != Answer::Yes) return false;
    }
    // Marked read-only by its owner: root could write it silently, so ask first.
    ReadOnlyFile read_only = ReadOnlyFile::Keep;
    if (marked_read_only(target)) {
        const Answer a =
            msgbox(QStringLiteral("ملف التقرير للقراءة فقط\n%1\nهل تريد الكتابة فوقه بما في المحرر؟ "
                                  "يبقى الملف للقراءة فقط بعد الحفظ.")
                       .arg(isolate_path(target)),
                   Buttons::YesNo, Icon::Exclamation, kTitle);
        if (a != Answer::Yes) return false;
        read_only = ReadOnlyFile::Replace;
    }
    // After a write, mark_saved makes the model unmodified, and the title and display name are
    // shown again for the file.
    if (Status s = m_file.save(m_model.definition(), target, read_only); !s.ok()) {
        msgbox(s.error(), Buttons::Ok, Icon::Exclamation, kTitle);
        return false;
    }
    m_model.mark_saved();
    update_title();
    show_display_name();
    return true;
}

// Empty when the tree has no current item, as before the first build.
std::optional<Node> DesignerWindow::current_node() const {
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item) return std::nullopt;
    return m_nodes[size_t(item->data(0, Qt::UserRole).toInt())];
}

// Compares the node of every item in tree order and selects the first match. If no item matches,
// the selection is left as it was. Selecting a different item fires currentItemChanged, which
// shows its page.
void DesignerWindow::select_node(const Node& node) {
    QTreeWidgetItemIterator it(m_tree);
    for (; *it; ++it) {
        if (m_nodes[size_t((*it)->data(0, Qt::UserRole).toInt())] == node) {
            m_tree->setCurrentItem(*it);
            m_tree->scrollToItem(*it);
            return;
        }
    }
}

// When the new lines carry the same nodes in the same order, only captions are updated, which
// keeps expansion and scrolling. Otherwise the tree is rebuilt with its signals blocked, so no
// handler reads m_nodes while it is half filled, and the kept node, or its nearest surviving part,
// is selected with signals on. For example, deleting element 2 from a band of four leaves fewer
// lines and forces a rebuild; element index 2 still exists, now the former element 3, so that line
// is selected.
void DesignerWindow::build_tree() {
    const auto lines = tree_lines(m_model);
    // Read before the tree is cleared, since afterwards it has no current item.
    const std::optional<Node> kept = current_node();
    const bool same = lines.size() == m_nodes.size() &&
                      std::equal(lines.begin(), lines.end(), m_nodes.begin(),
                                 [](const TreeLine& l, const Node& n) { return l.node == n; });
    if (same) {
        // Only captions changed (typing): keep the tree as the user left it.
        QTreeWidgetItemIterator it(m_tree);
        for (; *it; ++it) {
            const int i = (*it)->data(0, Qt::UserRole).toInt();
            if ((*it)->text(0) != lines[size_t(i)].caption)
                (*it)->setText(0, lines[size_t(i)].caption);
        }
        return;
    }
    {
        QSignalBlocker b(m_tree);
        m_tree->clear();
        m_nodes.clear();
        std::vector<QTreeWidgetItem*> items;
        for (const auto& line : lines) {
            auto* item = line.parent < 0 ? new QTreeWidgetItem(m_tree)
                                         : new QTreeWidgetItem(items[size_t(line.parent)]);
            item->setText(0, line.caption);
            // The stored value equals the line's position in m_nodes, which is the index the
            // handlers read back.
            item->setData(0, Qt::UserRole, int(m_nodes.size()));
            m_nodes.push_back(line.node);
            items.push_back(item);
        }
        m_tree->expandAll();
    }
    // With no earlier selection, the page line is chosen.
    select_node(surviving(lines, kept.value_or(Node{Node::Kind::Page})));
}

// Shows the page for the node's kind and has it show the node. The notices of refused edits are
// forgotten, and the area scrolled back to its start, only when the part differs from the one
// shown last. So reshowing the same part after each edit keeps a refusal and the scroll position.
void DesignerWindow::show_page_of(const Node& node) {
    DesignerPage* page = m_page_of_kind[size_t(node.kind)];
    // The area takes the size of the page shown, not of the largest page.
    for (DesignerPage* p : m_page_of_kind) {
        const auto policy = p == page ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        p->setSizePolicy(policy, policy);
    }
    // With nothing shown yet, the part counts as another.
    const bool another = !m_shown || !(*m_shown == node);
    m_shown = node;
    if (another) {
        for (DesignerPage* p : m_page_of_kind) p->forget_refused();
    }
    m_pages->setCurrentWidget(page);
    page->show_node(node);
    // Another part's page starts at its top, not where the last one was scrolled to.
    if (another) {
        m_page_scroll->verticalScrollBar()->setValue(0);
        m_page_scroll->horizontalScrollBar()->setValue(
            m_page_scroll->horizontalScrollBar()->minimum());
    }
}

// The reason stays until model_changed or a new tree selection clears it.
void DesignerWindow::refused(const QString& reason) { m_error->setText(reason); }

// The page is shown again even when the part is unchanged, so that it reads the edited model.
void DesignerWindow::model_changed() {
    m_error->clear();
    build_tree();
    if (auto node = current_node()) show_page_of(*node);
    update_title();
    update_preview_choices();
    schedule_preview();
}

// The sort is used only for a report that reads the students table and is previewed with the
// print's selection; update_preview_now passes an empty sort otherwise.
void DesignerWindow::set_print_sort(const QString& sort_field) {
    m_print_sort = sort_field;
    schedule_preview();
}

// The grade box is enabled only for the print's selection. The class box also needs a specific
// grade, since index 0 is the entry for all.
void DesignerWindow::update_preview_choices() {
    const bool students = reads_students(m_model.definition());
    const bool print = students && !m_own_selection->isChecked();
    m_own_selection->setEnabled(students);
    m_grade->setEnabled(print);
    m_class->setEnabled(print && m_grade->currentIndex() > 0);
    const QString tip = students ? QString()
                                 : QStringLiteral(
                                       "التقرير لا يقرأ جدول الطلاب؛ المعاينة بشرط "
                                       "اختياره الخاص");
    m_grade->setToolTip(tip);
    m_class->setToolTip(tip);
}

void DesignerWindow::update_title() {
    const QString path = m_file.path();
    // completeBaseName drops only the last suffix, so a path ending in a.b.rpt gives the name a.b.
    const QString name =
        path.isEmpty() ? QStringLiteral("تقرير جديد") : QFileInfo(path).completeBaseName();
    setWindowTitle(kTitle + QStringLiteral(" - ") + name +
                   (m_model.modified() ? QStringLiteral(" *") : QString()));
    m_path->setText(path.isEmpty() ? QStringLiteral("تقرير جديد لم يحفظ بعد")
                                   : isolate_path(path));
}

void DesignerWindow::show_display_name() {
    m_display_name->setText(m_file.display_name());
    // The placeholder shows only when the file has a path and display_name() is empty; a new
    // report shows nothing.
    m_display_name->setPlaceholderText(
        m_file.path().isEmpty()
            ? QString()
            : QStringLiteral("لا يوجد له اسم في %1").arg(isolate(QStringLiteral("report.ini"))));
}

// Index 0 is always the entry for all. With grades listed, for example all, G1 and G2, index 1
// (G1) is chosen.
void DesignerWindow::fill_grades() {
    m_grade->clear();
    m_grade->addItem(all_entry());
    m_grade->addItems(listed_or_shown(preview_grades()));
    // A class rather than the whole school: quick, and what is printed most.
    m_grade->setCurrentIndex(m_grade->count() > 1 ? 1 : 0);
    fill_classes();
}

// Classes are listed only for a specific grade, so with all grades the box holds only the entry
// for all. It is enabled only when the grade box is enabled too.
void DesignerWindow::fill_classes() {
    m_class->clear();
    m_class->addItem(all_entry());
    if (m_grade->currentIndex() > 0)
        m_class->addItems(listed_or_shown(preview_classes(m_grade->currentText())));
    m_class->setCurrentIndex(m_class->count() > 1 ? 1 : 0);
    m_class->setEnabled(m_grade->isEnabled() && m_grade->currentIndex() > 0);
}

void DesignerWindow::schedule_preview() { m_preview_timer.start(); }

void DesignerWindow::update_preview_now() {
    // Stopped in case it runs while a render is still pending, so the same state is not rendered
    // twice.
    m_preview_timer.stop();
    const ReportDefinition& def = m_model.definition();
    // The setting is read at each render, so the next preview picks up a change to it.
    const QString stage = settings::read(QStringLiteral("MHARAH"));
    // A student report prints with the print's selection and sort; its own, when
    // asked for, and every other report's, with the report's own order.
    const bool own = !reads_students(def) || m_own_selection->isChecked();
    QString school;
    // The school is needed only to build the print's formula. Without it the preview is cleared
    // and the reason shown.
    if (!own) {
        const auto read = current_school();
        if (!read.ok()) {
            m_preview.reset();
            m_preview_message->setText(QStringLiteral("لا تمكن المعاينة: ") + read.error());
            draw_preview_page();
            return;
        }
        school = *read;
    }
    const QString formula =
        own ? def.selection
            : preview_formula(def, stage, school, m_grade->currentText(), m_class->currentText());
    const QString sort = own ? QString() : m_print_sort;
    m_preview_selection->setText(
        own ? own_selection_description(formula)
            : print_selection_description(m_grade->currentText(), m_class->currentText(), sort));
    // A failed render clears the old pages rather than leaving a stale preview. Joining an empty
    // warning list clears the message.
    auto rendered = m_source.render(def, formula, stage_grade_names(stage), sort);
    if (!rendered.ok()) {
        m_preview.reset();
        m_preview_message->setText(QStringLiteral("لا تمكن المعاينة: ") + rendered.error());
    } else {
        m_preview = std::move(*rendered);
        // A picture the report cannot show is said here, as the print will say it.
        m_preview_message->setText(m_preview->warnings.join(QLatin1Char('\n')));
    }
    draw_preview_page();
}

// Clamps the page into range: with no pages, max(0, -1) = 0 gives page 0; with 3 pages and m_page
// 5, page 2. The dpi comes from the zoom entry, the paper, the viewport size and the screen's
// logical dpi. The selection is marked before the page is drawn.
void DesignerWindow::draw_preview_page() {
    const int count = m_preview ? int(m_preview->pages.size()) : 0;
    m_page = std::clamp(m_page, 0, std::max(0, count - 1));
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_page_label->setText(count > 0 ? QStringLiteral("صفحة %1 من %2").arg(m_page + 1).arg(count)
                                    : QString());
    if (count == 0) {
        m_view->clear_page();
        return;
    }
    const double dpi = preview_dpi(m_zoom->currentData().toInt(), m_preview->paper,
                                   m_scroll->viewport()->size(), logicalDpiX());
    follow_selection(false);
    m_view->show_page(*m_preview, m_page, dpi, devicePixelRatioF());
}

// Passes the current node and the detail page's current column to the preview, so one column of
// the detail table can be marked. With turn_page, when no item on the shown page belongs to the
// node, it turns to first_page_of's page; a negative result leaves the page as it is. The redraw
// calls this with false, so it cannot loop.
void DesignerWindow::follow_selection(bool turn_page) {
    const auto node = current_node();
    const auto* detail = static_cast<DetailPage*>(m_page_of_kind[size_t(Node::Kind::Detail)]);
    const int column = detail->current_column();
    m_view->set_selection(node, column);
    if (!turn_page || !node || !m_preview || m_preview->pages.empty()) return;
    const auto& page =
        m_preview->pages[size_t(std::clamp(m_page, 0, int(m_preview->pages.size()) - 1))];
    const bool shown = std::any_of(page.items.begin(), page.items.end(), [&](const auto& item) {
        return belongs(item.source, *node, column);
    });
    const int first = shown ? -1 : first_page_of(*m_preview, *node, column);
    if (first >= 0) {
        m_page = first;
        draw_preview_page();
    }
}

// node_of maps the clicked item to its part, and an item with no part is ignored. For a detail
// item, source.index is its column, set before select_node so the detail page shows that column
// when it appears. follow_selection updates the marks even when the line was already selected and
// select_node fires nothing.
void DesignerWindow::preview_picked(const report::ItemSource& source) {
    const auto node = node_of(source);
    if (!node) return;
    if (node->kind == Node::Kind::Detail) {
        auto* detail = static_cast<DetailPage*>(m_page_of_kind[size_t(Node::Kind::Detail)]);
        detail->set_current_column(source.index);
    }
    select_node(*node);
    follow_selection(false);
    // The keyboard goes on from the chosen line, as after a click in the tree.
    m_tree->setFocus();
}

// Yes returns the result of save, so a cancelled save dialog keeps the window open. No returns
// true and Cancel returns false.
bool DesignerWindow::may_discard() {
    if (!m_model.modified()) return true;
    const Answer a = msgbox(QStringLiteral("حفظ التغييرات على التقرير قبل الإغلاق؟"),
                            Buttons::YesNoCancel, Icon::Question, kTitle);
    if (a == Answer::Yes) return save();
    return a == Answer::No;
}

// Returns true in only three cases: a wheel over an unfocused spin or combo box, an undo or redo
// key, and a text box's context menu. Every other event passes on untouched.
bool DesignerWindow::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the program passes here: the cheap test first.
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::ContextMenu && type != QEvent::Wheel)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Widgets of other windows, such as dialogs, keep their usual behaviour.
    if (!widget || widget->window() != this) return false;
    if (type == QEvent::Wheel) {
        if (!qobject_cast<QAbstractSpinBox*>(widget) && !qobject_cast<QComboBox*>(widget))
            return false;
        const QWidget* focus = focusWidget();
        // A box that has the focus, or that holds the focused widget, keeps the wheel.
        if (focus && (focus == widget || widget->isAncestorOf(focus))) return false;
        // Not taken: it goes on to the area the box stands in, which scrolls.
        event->ignore();
        return true;
    }
    if (type == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Y is tested on its own because it may not be one of the platform's redo keys, and
        // the redo action was given it too.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Y)) {
            // Not overridden: the window's undo and redo actions take the key.
            event->ignore();
            return true;
        }
    } else if (event->type() == QEvent::ContextMenu) {
        // Only line edits get this menu; other widgets show their usual one.
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            QMenu* menu = box->createStandardContextMenu();
            QUndoStack* stack = m_model.undo_stack();
            // A box that can be edited starts its menu with undo and redo.
            const QList<QAction*> actions = menu->actions();
            // Read-only boxes, such as the display name, keep their menu as it is. disconnect
            // drops the box's own undo and redo, and the entries are enabled from the stack's
            // state when the menu opens.
            for (int i = 0; !box->isReadOnly() && i < 2 && i < actions.size(); ++i) {
                const bool undo = i == 0;
                QAction* action = actions[i];
                action->setObjectName(undo ? QStringLiteral("edit-undo")
                                           : QStringLiteral("edit-redo"));
                action->disconnect();
                action->setEnabled(undo ? stack->canUndo() : stack->canRedo());
                connect(action, &QAction::triggered, stack,
                        undo ? &QUndoStack::undo : &QUndoStack::redo);
            }
            // The menu deletes itself once closed. popup does not block, and returning true keeps
            // the box from opening its own menu.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
    }
    return false;
}

// Closing goes ahead only when the changes were saved or discarded.
void DesignerWindow::closeEvent(QCloseEvent* event) {
    if (may_discard())
        event->accept();
    else
        event->ignore();
}

// Redrawn only when a render exists; the zero-delay timer lets preview_dpi see the viewport's new
// size.
void DesignerWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The viewport has its new size once the layout has run.
    if (m_preview) QTimer::singleShot(0, this, [this] { draw_preview_page(); });
}

}  // namespace tawlex::designer

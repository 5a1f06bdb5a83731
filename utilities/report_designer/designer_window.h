#pragma once
// The report designer's window: the report's structure as a tree with the page
// of the part chosen in it on the right, and on the left a live preview drawn by
// the engine Tawlex prints with, on the data folder's databases, for a grade and
// class. The report file is never shown as text.
#include <QMainWindow>
#include <QTimer>
#include <optional>
#include <vector>

#include "designer_pages.h"
#include "preview_page.h"
#include "preview_source.h"
#include "report_file.h"
#include "report_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tawlex::designer {

class DesignerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DesignerWindow(QWidget* parent = nullptr);

    // Opens a report file; the engine's message naming the place when it does
    // not load, and the window then stays as it was.
    Status open_file(const QString& path);

    // Saves to the file being edited, or asks where for a new report. Asks
    // before writing over a file that changed on disk. False when nothing was saved.
    bool save();

    // The sort the print that started the designer runs with (empty: the report's
    // own order): the preview of the print's selection orders its rows by it.
    void set_print_sort(const QString& sort_field);

    ReportModel& model() { return m_model; }
    const ReportFile& file() const { return m_file; }
    PreviewSource& preview_source() { return m_source; }

    // The node the tree shows as current, and making one current.
    std::optional<Node> current_node() const;
    void select_node(const Node& node);

    // The preview drawn now (after the pending redraw, if any).
    void update_preview_now();
    const std::optional<report::RenderedReport>& preview() const { return m_preview; }
    int preview_page() const { return m_page; }

protected:
    // Undo and redo keys and the undo entries of a text box's menu go to the
    // report's one history, whatever has focus (see the constructor). The wheel
    // turns a number or list box only when the box has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build_tree();
    void show_page_of(const Node& node);
    void refused(const QString& reason);
    void model_changed();
    void update_title();
    void show_display_name();
    void fill_grades();
    void fill_classes();
    // The preview's choices that apply to the report: the grade and class of a
    // print, or its own selection.
    void update_preview_choices();
    void schedule_preview();
    void draw_preview_page();
    // The preview follows the tree: the chosen element outlined, on a page that shows it.
    void follow_selection(bool turn_page);
    void preview_picked(const report::ItemSource& source);
    // Whether the window may close (or the report be replaced): asks to save changes.
    bool may_discard();

    ReportModel m_model;
    ReportFile m_file;
    PreviewSource m_source;
    FieldCatalog m_fields;

    QPushButton* m_save = nullptr;
    QPushButton* m_undo = nullptr;
    QPushButton* m_redo = nullptr;
    QLabel* m_path = nullptr;
    QLineEdit* m_display_name = nullptr;
    QTreeWidget* m_tree = nullptr;
    QScrollArea* m_page_scroll = nullptr;
    QStackedWidget* m_pages = nullptr;
    std::optional<Node> m_shown;  // the node whose page shows
    QLabel* m_error = nullptr;
    std::vector<DesignerPage*> m_page_of_kind;  // by Node::Kind
    std::vector<Node> m_nodes;                  // by tree item

    QComboBox* m_grade = nullptr;
    QComboBox* m_class = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QLabel* m_page_label = nullptr;
    QCheckBox* m_own_selection = nullptr;
    QLabel* m_preview_selection = nullptr;
    QString m_print_sort;
    QLabel* m_preview_message = nullptr;
    QComboBox* m_zoom = nullptr;
    QCheckBox* m_band_edges = nullptr;
    QScrollArea* m_scroll = nullptr;
    PreviewPage* m_view = nullptr;
    QTimer m_preview_timer;
    std::optional<report::RenderedReport> m_preview;
    int m_page = 0;
};

}  // namespace tawlex::designer

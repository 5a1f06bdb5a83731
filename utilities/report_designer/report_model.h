#pragma once
// The report the designer edits: a report definition and the edits the windows
// make to it, each one step on an undo stack. Every edit is checked as the report
// file would be checked when Tawlex reads it; an edit that would make the file
// unreadable changes nothing and returns the reason, so what the designer saves
// always loads.
#include <QObject>
#include <QUndoStack>
#include <functional>

#include "platform/report/report_definition.h"
#include "platform/result.h"

namespace tawlex::designer {

using report::Align;
using report::Band;
using report::Column;
using report::Element;
using report::FieldRef;
using report::Group;
using report::Join;
using report::ReportDefinition;
using report::SortKey;
using report::TableRef;
using report::TextStyle;

// The bands of a report; the group bands belong to one group.
enum class BandKind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    GroupFooter,
    PageFooter,
    ReportFooter
};

struct BandRef {
    BandKind kind = BandKind::PageHeader;
    int group = -1;  // group bands only
    bool operator==(const BandRef&) const = default;
};

// An element of a band; with cell >= 0, that cell of the row at index.
struct ElementRef {
    BandRef band;
    int index = -1;
    int cell = -1;
    bool operator==(const ElementRef&) const = default;
};

enum class Edge { Top, Bottom, Right, Left };

// What a new report starts as: the main student table, the school header table
// and one column for the running number.
ReportDefinition new_report_definition();

// Element makers for the band buttons.
Element text_element(const QString& text = QString());
Element ministry_header_element();
Element row_element();  // two text cells
Element space_element(double height = 5);
Element picture_element(const QString& file = QString());  // empty: the data folder's logo
Element line_element();                                    // a signature line
Element box_element(double height = 25);                   // 0: a frame around the band

class ReportModel : public QObject {
    Q_OBJECT
public:
    explicit ReportModel(QObject* parent = nullptr);

    const ReportDefinition& definition() const { return m_def; }
    // Starts over on a definition: no undo history, nothing modified.
    void reset(ReportDefinition def);
    QUndoStack* undo_stack() { return &m_undo; }
    bool modified() const { return !m_undo.isClean(); }
    void mark_saved() { m_undo.setClean(); }

    // The band and element an address names; nullptr when there is none.
    const Band* band(const BandRef& ref) const;
    const Element* element(const ElementRef& ref) const;

    // Page and title.
    Status set_title(const QString& title);
    Status set_page_size(QPageSize::PageSizeId size);
    Status set_orientation(QPageLayout::Orientation orientation);
    Status set_margin(Edge edge, double mm);

    // Data: files by number, main table, joins, single-row tables, selection, order.
    Status set_data_files(const QStringList& files);
    Status set_main_table(const TableRef& table);
    Status add_join(const Join& join);
    Status set_join(int index, const Join& join);
    Status remove_join(int index);
    Status add_single_row(const TableRef& table);
    Status remove_single_row(int index);
    Status set_selection(const QString& formula);
    Status set_order(const std::vector<SortKey>& order);

    // Groups, outermost first.
    Status add_group(const FieldRef& field, bool new_page);
    Status remove_group(int index);
    Status move_group(int from, int to);
    Status set_group_field(int index, const FieldRef& field);
    Status set_group_new_page(int index, bool new_page);
    Status set_group_order(int index, report::GroupOrder order);

    // Band elements. index -1 appends; a cell address adds, removes or moves cells.
    Status add_element(const BandRef& band, int index, const Element& element);
    Status add_cell(const ElementRef& row, int index, const Element& cell);
    Status remove_element(const ElementRef& ref);
    Status move_element(const ElementRef& ref, int to);
    // The text as typed, fields in braces: "الفصل {student.fasel}".
    Status set_text(const ElementRef& ref, const QString& text);
    // Puts a field ("{student.fasel}", "{page_number}") into the text at position.
    Status insert_field(const ElementRef& ref, int position, const QString& field);
    Status set_size(const ElementRef& ref, double points);
    Status set_bold(const ElementRef& ref, bool bold);
    Status set_align(const ElementRef& ref, Align align);
    Status set_cell_width(const ElementRef& ref, double share);
    Status set_space_height(const ElementRef& ref, double mm);
    // Pictures, lines and boxes (set_align places pictures and lines too).
    Status set_picture_file(const ElementRef& ref, const QString& file);
    Status set_picture_height(const ElementRef& ref, double mm);
    Status set_line_thickness(const ElementRef& ref, double points);  // a line's or a box's
    Status set_line_length(const ElementRef& ref, double mm);         // 0: the whole width
    Status set_box_height(const ElementRef& ref, double mm);          // 0: a frame
    Status set_ministry_logo(const ElementRef& ref, bool logo);

    // The detail table and its columns; the first column is the rightmost.
    Status add_column(int index, const Column& column);
    Status remove_column(int index);
    Status move_column(int from, int to);
    Status set_column_heading(int index, const QString& heading);
    Status set_column_value(int index, const QString& text);
    Status insert_column_field(int index, int position, const QString& field);
    Status set_column_width(int index, double share);
    Status set_column_align(int index, Align align);
    Status set_detail_font_size(double points);
    Status set_row_height(double mm);
    Status set_borders(bool borders);
    Status set_heading_size(double points);
    Status set_heading_bold(bool bold);
    Status set_heading_fill(const QColor& fill);  // invalid = none

signals:
    // After every change, undo and redo included.
    void changed();

private:
    friend class EditCommand;
    // Applies change to a copy, checks the copy and pushes it as one undo step.
    // Steps with the same non-empty merge key that follow each other become one
    // (typing in one text box).
    Status edit(const QString& what, const std::function<Status(ReportDefinition&)>& change,
                const QString& merge_key = QString());
    void set_definition(const ReportDefinition& def);
    // An edit of one element of a kind; missing() when the address holds another.
    Status edit_element(const ElementRef& ref, const QString& what, Element::Kind kind,
                        const std::function<void(Element&)>& change,
                        const QString& merge_key = QString());

    ReportDefinition m_def;
    QUndoStack m_undo;
};

// Whether a definition reads back from its file; the loader's message when not.
Status check_definition(const ReportDefinition& def);

}  // namespace tawlex::designer

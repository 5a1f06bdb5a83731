// The designer's model of a report: every edit is one undo step back to the
// original, an edit that would make the file unreadable changes nothing, and
// every shipped report goes through the model and a save unchanged, down to
// the pages it prints.
#include "utilities/report_designer/report_model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include "platform/bidi_text.h"
#include "platform/column_captions.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/report/report_control.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_writer.h"
#include "platform/schema.h"
#include "printing/evaluation/skills_database.h"
#include "printing/groups/group_store.h"
#include "tests/support/test_env.h"
#include "utilities/report_designer/preview_source.h"
#include "utilities/report_designer/report_file.h"

namespace tawlex::designer {
namespace {

using report::TextTemplate;

// An ElementRef reads as band, element index within the band, and cell index within a row element,
// with -1 meaning the element itself. This one is cell 1 of the page header's first row; the cases
// below expect it to hold the report title with a font size of 18.
const ElementRef kTitleCell{{BandKind::PageHeader}, 0, 1};  // the class list's title
// The whole header element of the second group (group index 1), not a cell inside it.
const ElementRef kClassHeader{{BandKind::GroupHeader, 1}, 0, -1};
// The page header's second element, a space, which the space-height and style-on-a-space cases
// use.
const ElementRef kHeaderSpace{{BandKind::PageHeader}, 1, -1};

// Loads the shipped class-list report from the seed folder, the starting point for most tests
// here.
ReportDefinition class_list() {
    auto def = report::load_report_file(
        QDir(data_folder::seed_dir()).filePath(QStringLiteral("REPORT/كشف اسماء الطلاب.rpt")));
    // On failure this records the error and an empty definition is returned, so the caller fails
    // on its own checks instead of dereferencing a failed result.
    EXPECT_TRUE(def.ok()) << def.error().toStdString();
    return def.ok() ? *def : ReportDefinition{};
}

// Builds a FieldRef from UTF-8 literals so table and column names can be written as plain C
// strings.
FieldRef field(const char* table, const char* column) {
    return {QString::fromUtf8(table), QString::fromUtf8(column)};
}

// Resolves an ElementRef against a bare definition by loading it into a throwaway model, since
// lookup by reference lives on the model.
QString text_of(const ReportDefinition& d, const ElementRef& ref) {
    ReportModel m;
    m.reset(d);
    const Element* e = m.element(ref);
    // Gives an empty string when the reference reaches no element, so a wrong ref fails the
    // comparison rather than crashing.
    return e ? report::template_text(e->text) : QString();
}

// One designer edit paired with a predicate on the resulting definition that proves the edit
// landed where intended.
struct EditCase {
    const char* name;
    // Makes one or more model calls, stopping at the first refusal and returning its Status, so
    // the test can report why it failed.
    std::function<Status(ReportModel&)> edit;
    std::function<bool(const ReportDefinition&)> done;
};

// Built once in a function-local static and reused. Every predicate assumes the class list as
// loaded: four detail columns, two groups, a three-cell first header row followed by a space, one
// page-footer element, and an empty report header and footer.
const std::vector<EditCase>& edit_cases() {
    static const std::vector<EditCase> cases{
        {"add a column",
         [](ReportModel& m) {
             // Inserted at index 1, the new column pushes the former column 1 to index 2, where
             // the predicate finds it by heading, and the count goes from 4 to 5.
             Column c;
             c.heading = QStringLiteral("الجوال");
             return m.add_column(1, c);
         },
         [](const ReportDefinition& d) {
             return d.detail.columns.size() == 5 && d.detail.columns[1].heading == "الجوال" &&
                    d.detail.columns[2].heading == "اسم الطالب";
         }},
        {"move a column", [](ReportModel& m) { return m.move_column(3, 0); },
         [](const ReportDefinition& d) {
             // Moving index 3 to 0 puts the former last column first and shifts the former first
             // column to index 1.
             return d.detail.columns[0].heading == "ملاحظات" && d.detail.columns[1].heading == "م";
         }},
        {"remove a column", [](ReportModel& m) { return m.remove_column(2); },
         [](const ReportDefinition& d) { return d.detail.columns.size() == 3; }},
        {"change a column's width", [](ReportModel& m) { return m.set_column_width(1, 9.5); },
         [](const ReportDefinition& d) { return d.detail.columns[1].width == 9.5; }},
        {"change a column's heading",
         [](ReportModel& m) { return m.set_column_heading(1, QStringLiteral("الاسم")); },
         [](const ReportDefinition& d) { return d.detail.columns[1].heading == "الاسم"; }},
        {"change a column's field",
         [](ReportModel& m) { return m.set_column_value(3, QStringLiteral("{student.nm}")); },
         [](const ReportDefinition& d) {
             return report::template_text(d.detail.columns[3].value) == "{student.nm}";
         }},
        {"insert a field into a column",
         [](ReportModel& m) { return m.insert_column_field(3, 0, QStringLiteral("{today}")); },
         [](const ReportDefinition& d) {
             return d.detail.columns[3].value.uses(report::Special::Today);
         }},
        {"align a column", [](ReportModel& m) { return m.set_column_align(1, Align::Left); },
         [](const ReportDefinition& d) { return d.detail.columns[1].align == Align::Left; }},
        {"detail font, row height, borders",
         [](ReportModel& m) {
             // Chained calls return the first failing Status, so a refused font size never reaches
             // set_row_height.
             Status s = m.set_detail_font_size(14);
             return s.ok() ? m.set_row_height(9) : s;
         },
         [](const ReportDefinition& d) {
             return d.detail.font_size == 14 && d.detail.row_height == 9;
         }},
        {"no borders", [](ReportModel& m) { return m.set_borders(false); },
         [](const ReportDefinition& d) { return !d.detail.borders; }},
        {"heading style",
         [](ReportModel& m) {
             Status s = m.set_heading_size(10);
             if (s.ok()) s = m.set_heading_bold(false);
             // A default-constructed QColor is invalid, which the predicate reads as no heading
             // fill.
             return s.ok() ? m.set_heading_fill(QColor()) : s;
         },
         [](const ReportDefinition& d) {
             return d.detail.heading_size == 10 && !d.detail.heading_bold &&
                    !d.detail.heading_fill.isValid();
         }},
        {"add a group with a new page",
         [](ReportModel& m) { return m.add_group(field("student", "nzam"), true); },
         [](const ReportDefinition& d) {
             // With two groups already present, the new group is appended at index 2.
             return d.groups.size() == 3 && d.groups[2].field == field("student", "nzam") &&
                    d.groups[2].new_page;
         }},
        {"remove a group", [](ReportModel& m) { return m.remove_group(0); },
         [](const ReportDefinition& d) { return d.groups.size() == 1; }},
        {"move a group out", [](ReportModel& m) { return m.move_group(1, 0); },
         [](const ReportDefinition& d) { return d.groups[0].field == field("student", "fasel"); }},
        {"change a group's field and page",
         [](ReportModel& m) {
             // Two calls on one group; the test undoes until the stack is empty, so it holds
             // whether the model records these as one step or two.
             Status s = m.set_group_field(0, field("student", "nzam"));
             return s.ok() ? m.set_group_new_page(0, false) : s;
         },
         [](const ReportDefinition& d) {
             return d.groups[0].field == field("student", "nzam") && !d.groups[0].new_page;
         }},
        {"groups as text, not in grade order",
         [](ReportModel& m) { return m.set_group_order(0, report::GroupOrder::Text); },
         [](const ReportDefinition& d) { return d.groups[0].order == report::GroupOrder::Text; }},
        {"insert a field into a text",
         [](ReportModel& m) { return m.insert_field(kTitleCell, 0, "{student.safe} "); },
         [](const ReportDefinition& d) {
             // Inserting at character 0 prefixes the title, giving the field, a space, then the
             // original title text.
             return text_of(d, kTitleCell) == QStringLiteral("{student.safe} كشف اسماء الطلاب");
         }},
        {"retype a text",
         [](ReportModel& m) {
             return m.set_text(kClassHeader, QStringLiteral("فصل {student.fasel}"));
         },
         [](const ReportDefinition& d) {
             return text_of(d, kClassHeader) == QStringLiteral("فصل {student.fasel}");
         }},
        {"font size, bold and alignment of a text",
         [](ReportModel& m) {
             Status s = m.set_size(kTitleCell, 20);
             if (s.ok()) s = m.set_bold(kTitleCell, false);
             return s.ok() ? m.set_align(kTitleCell, Align::Right) : s;
         },
         [](const ReportDefinition& d) {
             // Index 0, cell 1 is the same place kTitleCell names.
             const auto& cell = d.page_header[0].cells[1];
             return cell.style.size == 20 && !cell.style.bold && cell.style.align == Align::Right;
         }},
        {"a cell's share of the row",
         [](ReportModel& m) { return m.set_cell_width(kTitleCell, 5); },
         [](const ReportDefinition& d) { return d.page_header[0].cells[1].width == 5; }},
        {"add a cell to a row",
         [](ReportModel& m) {
             // Cell -1 addresses the row as a whole; the ministry header goes before cell 0,
             // taking the row from 3 cells to 4.
             return m.add_cell({{BandKind::PageHeader}, 0, -1}, 0, ministry_header_element());
         },
         [](const ReportDefinition& d) {
             return d.page_header[0].cells.size() == 4 &&
                    d.page_header[0].cells[0].kind == Element::Kind::MinistryHeader;
         }},
        {"move a cell", [](ReportModel& m) { return m.move_element(kTitleCell, 2); },
         [](const ReportDefinition& d) {
             // After the move, the title cell is found at index 2 by its kind and its size of 18.
             return d.page_header[0].cells[2].kind == Element::Kind::Text &&
                    d.page_header[0].cells[2].style.size == 18;
         }},
        {"remove a cell", [](ReportModel& m) { return m.remove_element(kTitleCell); },
         [](const ReportDefinition& d) { return d.page_header[0].cells.size() == 2; }},
        {"space height", [](ReportModel& m) { return m.set_space_height(kHeaderSpace, 12); },
         [](const ReportDefinition& d) { return d.page_header[1].height == 12; }},
        {"add a picture, a signature line and a box",
         [](ReportModel& m) {
             // Index -1 appends, so the three elements land at 0, 1 and 2 of the empty report
             // footer, in call order.
             Status s = m.add_element({BandKind::ReportFooter}, -1, picture_element());
             if (s.ok()) s = m.add_element({BandKind::ReportFooter}, -1, line_element());
             return s.ok() ? m.add_element({BandKind::ReportFooter}, -1, box_element()) : s;
         },
         [](const ReportDefinition& d) {
             const auto& f = d.report_footer;
             // The factory elements must come with a picture file and a positive line length and
             // box height.
             return f.size() == 3 && f[0].kind == Element::Kind::Picture &&
                    f[0].file == "Sh.gif" && f[1].kind == Element::Kind::Line &&
                    f[1].length > 0 && f[2].kind == Element::Kind::Box && f[2].height > 0;
         }},
        {"a picture cell's file, height and place",
         [](ReportModel& m) {
             // The ref is fixed before the add: once a picture cell is inserted at index 1, index
             // 1 names it and the title moves to index 2.
             const ElementRef cell{{BandKind::PageHeader}, 0, 1};
             Status s = m.add_cell({{BandKind::PageHeader}, 0, -1}, 1, picture_element());
             if (s.ok()) s = m.set_picture_file(cell, QStringLiteral("PIC/ختم.png"));
             if (s.ok()) s = m.set_picture_height(cell, 31.5);
             return s.ok() ? m.set_align(cell, Align::Left) : s;
         },
         [](const ReportDefinition& d) {
             const auto& c = d.page_header[0].cells[1];
             return c.kind == Element::Kind::Picture && c.file == "PIC/ختم.png" &&
                    c.height == 31.5 && c.style.align == Align::Left;
         }},
        {"a line's length, thickness and place",
         [](ReportModel& m) {
             // Inserting at 0 puts the line ahead of the footer's existing element, so ref 0
             // reaches the new line.
             const ElementRef line{{BandKind::PageFooter}, 0, -1};
             Status s = m.add_element({BandKind::PageFooter}, 0, line_element());
             // A line length of zero is accepted, unlike a zero picture height in the refusal
             // cases.
             if (s.ok()) s = m.set_line_length(line, 0);
             if (s.ok()) s = m.set_line_thickness(line, 2.5);
             return s.ok() ? m.set_align(line, Align::Right) : s;
         },
         [](const ReportDefinition& d) {
             const auto& l = d.page_footer[0];
             return l.kind == Element::Kind::Line && l.length == 0 && l.thickness == 2.5 &&
                    l.style.align == Align::Right;
         }},
        {"a box that frames its band",
         [](ReportModel& m) {
             // The second group's header already holds two elements, so the appended box is at
             // index 2.
             const ElementRef box{{BandKind::GroupHeader, 1}, 2, -1};
             Status s = m.add_element({BandKind::GroupHeader, 1}, -1, box_element());
             // A box accepts a height of zero, as the case name says, to frame its band.
             if (s.ok()) s = m.set_box_height(box, 0);
             return s.ok() ? m.set_line_thickness(box, 0.5) : s;
         },
         [](const ReportDefinition& d) {
             const auto& b = d.groups[1].header[2];
             return b.kind == Element::Kind::Box && b.height == 0 && b.thickness == 0.5;
         }},
        {"the logo above the ministry header",
         [](ReportModel& m) { return m.set_ministry_logo({{BandKind::PageHeader}, 0, 0}, true); },
         [](const ReportDefinition& d) { return d.page_header[0].cells[0].logo; }},
        {"add elements to the report header and footer",
         [](ReportModel& m) {
             // Report header and footer start empty, so each ends with exactly one element; the
             // row put into the first group's empty footer must come with two cells.
             Status s = m.add_element({BandKind::ReportHeader}, -1, ministry_header_element());
             if (s.ok()) s = m.add_element({BandKind::ReportFooter}, -1, text_element("التوقيع"));
             return s.ok() ? m.add_element({BandKind::GroupFooter, 0}, 0, row_element()) : s;
         },
         [](const ReportDefinition& d) {
             return d.report_header.size() == 1 && d.report_footer.size() == 1 &&
                    d.groups[0].footer.size() == 1 && d.groups[0].footer[0].cells.size() == 2;
         }},
        {"move and remove band elements",
         [](ReportModel& m) {
             // Once moved to index 0, the space is the page header's first element; removing the
             // page footer's only element leaves that band empty.
             Status s = m.move_element(kHeaderSpace, 0);
             return s.ok() ? m.remove_element({{BandKind::PageFooter}, 0, -1}) : s;
         },
         [](const ReportDefinition& d) {
             return d.page_header[0].kind == Element::Kind::Space && d.page_footer.empty();
         }},
        {"change the orientation",
         [](ReportModel& m) { return m.set_orientation(QPageLayout::Landscape); },
         [](const ReportDefinition& d) { return d.orientation == QPageLayout::Landscape; }},
        {"paper size and margins",
         [](ReportModel& m) {
             // Only the left margin changes; the right one must keep the loaded value of 14.
             Status s = m.set_page_size(QPageSize::A5);
             return s.ok() ? m.set_margin(Edge::Left, 20) : s;
         },
         [](const ReportDefinition& d) {
             return d.page_size == QPageSize::A5 && d.margins.left() == 20 &&
                    d.margins.right() == 14;
         }},
        {"title", [](ReportModel& m) { return m.set_title(QStringLiteral("قائمة")); },
         [](const ReportDefinition& d) { return d.title == "قائمة"; }},
        {"join a table and print its field",
         [](ReportModel& m) {
             // With this join in place the phone field becomes printable, while the refusal test
             // shows the same column value refused without it.
             Join j;
             j.table = {QStringLiteral("phone"), 0};
             j.left = field("student", "number");
             j.right = field("phone", "number");
             j.inner = true;
             Status s = m.add_join(j);
             return s.ok() ? m.set_column_value(3, QStringLiteral("{phone.gwal}")) : s;
         },
         [](const ReportDefinition& d) { return d.joins.size() == 1 && d.joins[0].inner; }},
        {"single-row tables and data files",
         [](ReportModel& m) {
             // The class list already reads one single-row table, so adding another gives two.
             Status s = m.add_single_row({QStringLiteral("sitting"), 1});
             return s.ok() ? m.set_data_files({"tevos.mdb", "tevos2.mdb", "GMA.mdb"}) : s;
         },
         [](const ReportDefinition& d) {
             return d.single_row.size() == 2 && d.data_files.size() == 3;
         }},
        {"selection and order",
         [](ReportModel& m) {
             // Each order entry pairs a field with a descending flag, set here so the predicate
             // can see it.
             Status s = m.set_selection(QStringLiteral("{student.nzam} LIKE 'A*'"));
             return s.ok() ? m.set_order({{field("student", "arbic_name"), true}}) : s;
         },
         [](const ReportDefinition& d) {
             return !d.selection.isEmpty() && d.order.size() == 1 && d.order[0].descending;
         }},
    };
    // Returned by reference; the static outlives every test that reads it.
    return cases;
}

// For each case: a fresh model from the original, a count of changed signals, the edit, then undo
// all and redo all.
TEST(ReportModel, EveryEditIsOneStepThatUndoesToTheOriginal) {
    const ReportDefinition original = class_list();
    for (const auto& c : edit_cases()) {
        // Names the failing case, since every case runs in this one test.
        SCOPED_TRACE(c.name);
        ReportModel model;
        model.reset(original);
        int changes = 0;
        // The lambda captures changes by reference; the connection dies with the model at the end
        // of the iteration.
        QObject::connect(&model, &ReportModel::changed, [&] { ++changes; });
        const Status s = c.edit(model);
        // Every case here is meant to be accepted; a refusal stops the test with the model's
        // message.
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        const ReportDefinition edited = model.definition();
        EXPECT_TRUE(c.done(edited));
        // Proves the edit really changed the definition, not just that the predicate holds.
        EXPECT_FALSE(edited == original);
        EXPECT_TRUE(model.modified());
        // Every accepted edit must leave a definition the file format accepts.
        EXPECT_TRUE(check_definition(edited).ok());
        EXPECT_GT(changes, 0);

        while (model.undo_stack()->canUndo()) model.undo_stack()->undo();
        // The whole stack is undone because several cases take more than one step; the next line
        // also compares the written files byte for byte.
        EXPECT_TRUE(model.definition() == original);
        EXPECT_EQ(report::write_report(model.definition()), report::write_report(original));
        // Undoing back to the start returns to the clean state that reset set.
        EXPECT_FALSE(model.modified());
        while (model.undo_stack()->canRedo()) model.undo_stack()->redo();
        // Redoing every step must reproduce the edited file exactly.
        EXPECT_EQ(report::write_report(model.definition()), report::write_report(edited));
    }
}

// Every case must fail with a message and leave a definition that still passes check_definition.
TEST(ReportModel, AnEditThatWouldSpoilTheFileChangesNothing) {
    const ReportDefinition original = class_list();
    Join foreign;
    foreign.table = {QStringLiteral("phone"), 0};
    foreign.left = field("student", "number");
    foreign.right = field("moh", "sn");  // neither side is the joined table
    // Each case returns the Status of its first refused call; several take accepted steps before
    // reaching the refusal.
    const std::vector<std::pair<const char*, std::function<Status(ReportModel&)>>> cases{
        {"the last column",
         [](ReportModel& m) {
             // With four columns, three removals succeed and the fourth, which would leave none,
             // is refused.
             Status s = m.remove_column(0);
             s = s.ok() ? m.remove_column(0) : s;
             s = s.ok() ? m.remove_column(0) : s;
             return s.ok() ? m.remove_column(0) : s;
         }},
        {"the last cell of a row",
         [](ReportModel& m) {
             // The row has three cells: removing cell 1 twice leaves only cell 0, whose removal is
             // refused.
             Status s = m.remove_element(kTitleCell);
             s = s.ok() ? m.remove_element(kTitleCell) : s;
             return s.ok() ? m.remove_element({{BandKind::PageHeader}, 0, 0}) : s;
         }},
        {"a brace left open",
         [](ReportModel& m) { return m.set_text(kTitleCell, QStringLiteral("كشف {student")); }},
        {"a field of a table the report does not read",
         [](ReportModel& m) { return m.set_column_value(3, QStringLiteral("{phone.gwal}")); }},
        {"a group on a table the report does not read",
         [](ReportModel& m) { return m.add_group(field("tech", "name"), false); }},
        {"a join on the wrong fields", [&](ReportModel& m) { return m.add_join(foreign); }},
        {"a selection with a mistake",
         [](ReportModel& m) { return m.set_selection(QStringLiteral("{student.safe} = ")); }},
        {"a data file outside the data folder",
         [](ReportModel& m) { return m.set_data_files({QStringLiteral("../tevos.mdb")}); }},
        {"margins that leave no room", [](ReportModel& m) { return m.set_margin(Edge::Top, 100); }},
        {"a font too large", [](ReportModel& m) { return m.set_size(kTitleCell, 80); }},
        {"a cell without width", [](ReportModel& m) { return m.set_cell_width(kTitleCell, 0); }},
        {"a table read twice",
         [](ReportModel& m) {
             // The class list already reads student, so adding it as a single-row table would read
             // it twice.
             return m.add_single_row({QStringLiteral("student"), 0});
         }},
        {"a style on a space", [](ReportModel& m) { return m.set_bold(kHeaderSpace, true); }},
        {"a picture outside the data folder",
         [](ReportModel& m) {
             Status s = m.add_element({BandKind::ReportFooter}, -1, picture_element());
             // Element 0 is the picture just appended, since the report footer starts empty.
             return s.ok() ? m.set_picture_file({{BandKind::ReportFooter}, 0, -1},
                                                QStringLiteral("../Sh.gif"))
                           : s;
         }},
        {"a picture by its full path",
         [](ReportModel& m) {
             Status s = m.add_element({BandKind::ReportFooter}, -1, picture_element());
             return s.ok() ? m.set_picture_file({{BandKind::ReportFooter}, 0, -1},
                                                QStringLiteral("/home/user/Sh.gif"))
                           : s;
         }},
        {"a picture without height",
         [](ReportModel& m) {
             Status s = m.add_element({BandKind::ReportFooter}, -1, picture_element());
             // A picture is refused at height 0, although a line length and a box height of 0 are
             // accepted.
             return s.ok() ? m.set_picture_height({{BandKind::ReportFooter}, 0, -1}, 0) : s;
         }},
        {"a line too thick",
         [](ReportModel& m) {
             Status s = m.add_element({BandKind::ReportFooter}, -1, line_element());
             // A thickness of 2.5 is accepted in the edit cases; 11 is refused.
             return s.ok() ? m.set_line_thickness({{BandKind::ReportFooter}, 0, -1}, 11) : s;
         }},
        {"a line's length on a text", [](ReportModel& m) { return m.set_line_length(kTitleCell, 5); }},
        {"a picture's file on a text",
         [](ReportModel& m) { return m.set_picture_file(kTitleCell, QStringLiteral("Sh.gif")); }},
        {"a logo on a text", [](ReportModel& m) { return m.set_ministry_logo(kTitleCell, true); }},
        {"a column that is not there", [](ReportModel& m) { return m.move_column(0, 4); }},
        {"a group that is not there", [](ReportModel& m) { return m.set_group_new_page(5, true); }},
    };
    // Each case gets a fresh model, so a partial run of one case cannot affect the next.
    for (const auto& [name, edit] : cases) {
        SCOPED_TRACE(name);
        ReportModel model;
        model.reset(original);
        // Margins only fail on a small paper: A5 landscape is 148 mm high.
        if (std::string(name).starts_with("margins")) {
            // With a bottom margin of 40, a top margin of 100 leaves 148 − 140 = 8 mm of page
            // height, which the model refuses.
            ASSERT_TRUE(model.set_page_size(QPageSize::A5).ok());
            ASSERT_TRUE(model.set_orientation(QPageLayout::Landscape).ok());
            ASSERT_TRUE(model.set_margin(Edge::Bottom, 40).ok());
        }
        // Taken after the set-up, so the margins case compares against the small-paper definition.
        const ReportDefinition before = model.definition();
        const int steps = model.undo_stack()->count();
        const Status s = edit(model);
        // Failure alone is not enough; the refusal must also carry a message.
        EXPECT_FALSE(s.ok());
        EXPECT_FALSE(s.error().isEmpty());
        // Steps before the refused one may have been taken; the refused one is not.
        EXPECT_TRUE(check_definition(model.definition()).ok());
        // Only when no earlier step was taken must the definition be exactly as before; otherwise
        // only its validity is checked.
        if (model.undo_stack()->count() == steps) EXPECT_TRUE(model.definition() == before);
    }
}

// Consecutive edits to the same box merge into one undo step: three title keystrokes make one
// step, and the two texts in the title cell make the second.
TEST(ReportModel, TypingInOneBoxIsOneStepAndASaveEndsIt) {
    ReportModel model;
    model.reset(class_list());
    // Each call passes the whole title so far, one letter longer each time, the way a text box
    // reports typing.
    for (const char* typed : {"ك", "كش", "كشف"}) ASSERT_TRUE(model.set_title(typed).ok());
    ASSERT_TRUE(model.set_text(kTitleCell, QStringLiteral("أ")).ok());
    ASSERT_TRUE(model.set_text(kTitleCell, QStringLiteral("أب")).ok());
    EXPECT_EQ(model.undo_stack()->count(), 2);
    // mark_saved ends the current step, so later typing in the same box opens a new one.
    model.mark_saved();
    EXPECT_FALSE(model.modified());
    ASSERT_TRUE(model.set_text(kTitleCell, QStringLiteral("أبت")).ok());
    EXPECT_EQ(model.undo_stack()->count(), 3);  // not merged into the saved step
    EXPECT_TRUE(model.modified());
    // Undoing the step taken after the save returns to the saved state, so the model is unmodified
    // again.
    model.undo_stack()->undo();
    EXPECT_FALSE(model.modified());
    EXPECT_EQ(text_of(model.definition(), kTitleCell), QStringLiteral("أب"));
    // Setting a value the report already has is no step at all.
    ASSERT_TRUE(model.set_title(model.definition().title).ok());
    EXPECT_EQ(model.undo_stack()->count(), 3);
    EXPECT_TRUE(model.undo_stack()->canRedo());
}

// What a refused typed text says: the box, what is wrong and where, in the
// designer's words; never the file's fault or a place inside the file.
TEST(ReportModel, ARefusedTypedTextSaysWhatIsWrongAndWhere) {
    // Each case lists fragments the error must contain. Positions count characters from 1: in the
    // unclosed field, three letters and a space come before the brace, so it sits at 5, and the
    // stray closing brace sits at 5 the same way.
    const std::vector<std::tuple<const char*, std::function<Status(ReportModel&)>, QStringList>>
        cases{
            {"a field left open in a heading",
             [](ReportModel& m) { return m.set_text(kTitleCell, QStringLiteral("كشف {student")); },
             {QStringLiteral("النص"), QStringLiteral("الحرف ") + isolate(QStringLiteral("5")),
              QStringLiteral("حقل لم يغلق")}},
            {"a closing brace without its opening one",
             [](ReportModel& m) { return m.set_text(kTitleCell, QStringLiteral("كشف }")); },
             {QStringLiteral("النص"), QStringLiteral("الحرف ") + isolate(QStringLiteral("5"))}},
            {"an unknown special field in a column",
             [](ReportModel& m) { return m.set_column_value(0, QStringLiteral("{nosuch}")); },
             {QStringLiteral("قيمة العمود"), QStringLiteral("حقل خاص غير معروف")}},
            {"a selection with one quote",
             [](ReportModel& m) {
                 // The lone quote is character 18: the 14-character field, a space, the equals
                 // sign, a space, then the quote.
                 return m.set_selection(QStringLiteral("{student.safe} = 'الأول"));
             },
             {QStringLiteral("شرط الاختيار"), QStringLiteral("الحرف 18")}},
            {"a selection on a table not read",
             [](ReportModel& m) { return m.set_selection(QStringLiteral("{phone.gwal} = '1'")); },
             {isolate(QStringLiteral("{phone.gwal}")), QStringLiteral("صفحة البيانات")}},
            {"a group on a table not read",
             [](ReportModel& m) { return m.add_group(field("tech", "name"), false); },
             {isolate(QStringLiteral("{tech.name}")), QStringLiteral("صفحة البيانات")}},
        };
    // The class list is reloaded for each case, so no refusal sees another case's state.
    for (const auto& [name, edit, says] : cases) {
        SCOPED_TRACE(name);
        ReportModel model;
        model.reset(class_list());
        const Status s = edit(model);
        ASSERT_FALSE(s.ok());
        for (const QString& part : says)
            EXPECT_TRUE(s.error().contains(part)) << s.error().toStdString();
        // Every refusal must also carry this fixed phrase, whatever its fault.
        EXPECT_TRUE(s.error().contains(QStringLiteral("التقرير لم يتغير")));
        // Terms that would point at the file or its internal keys must not appear in a message
        // meant for the designer.
        for (const char* internal : {"ملف التقرير", "data.", "page_header", "detail."})
            EXPECT_FALSE(s.error().contains(QString::fromUtf8(internal)))
                << s.error().toStdString();
        // A refused edit must leave the model unmodified.
        EXPECT_FALSE(model.modified());
    }
}

// The expected label is the caption, two spaces, then the field as isolate renders it; with no
// caption, only the isolated field. For example, "{student.safe}" expects its caption, two spaces
// and isolate("{student.safe}").
TEST(FieldLabel, AColumnShowsItsArabicCaptionBesideItsIsolatedName) {
    const std::pair<const char*, const char*> cases[] = {
        {"{student.safe}", "الصف"},
        {"{student.fasel}", "الفصل"},
        {"{student.nzam}", "النظام الدراسي"},
        {"{student.nm}", "ترتيب الطالب"},
        {"{student.enrol_status}", "حالة القيد"},
        {"{Student.SAFE}", "الصف"},  // names compared as the engine compares them
        {"{phone.gwal}", "رقم جوال ولي امر"},
        {"{tech.gwall}", "رقم الجوال"},
        {"{info.sn}", "اسم المستخدم"},
        {"{page_number}", "رقم الصفحة"},
        // Arabic column names need no caption; nor does what is not a field.
        {"{تنسيق.اسم المدرسة}", ""},
        {"{student.الصف}", ""},
        {"student.safe", ""},
    };
    // Each literal is converted once for the label and once for the expected text.
    for (const auto& [f, caption] : cases) {
        SCOPED_TRACE(f);
        const QString shown = isolate(QString::fromUtf8(f));
        // An empty caption literal selects the bare form, since *caption tests only its first
        // byte.
        EXPECT_EQ(field_label(QString::fromUtf8(f)),
                  *caption ? QString::fromUtf8(caption) + QStringLiteral("  ") + shown : shown);
    }
}

// The students working table is named by the same captions: each of its columns
// holds the column of student or phone whose caption names it.
TEST(FieldLabel, TheWorkingTableIsNamedByTheCaptionsOfWhatItHolds) {
    // For each source, the caption lookup by table and column must return the caption the source
    // records, and that caption must name one of the working table's columns.
    const QStringList working = schema::working_table_columns();
    for (const auto& source : schema::working_table_sources()) {
        SCOPED_TRACE(source.column.toStdString());
        EXPECT_EQ(schema::column_caption(source.table, source.column), source.caption);
        EXPECT_TRUE(working.contains(source.caption));
    }
}

// A report file that is not JSON: the reader's complaint in Arabic, with its line.
TEST(ReportFile, AFileThatIsNotJsonSaysWhatIsWrongInArabic) {
    // Each entry pairs malformed bytes with a fragment the Arabic message must contain; one entry
    // holds a byte that is not valid UTF-8, for the encoding case.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"title\":", "كائن لم يغلق"},
        {"{\"a\": [1, 2}", "قائمة لم تغلق"},
        {"{\"title\" \"x\"}", "تنقص النقطتان"},
        {"[1 2]", "تنقص الفاصلة"},
        {"{\n\"title\": tru\n}", "قيمة غير صحيحة"},
        {"{\"title\": x}", "رقم غير صحيح"},
        {"{\"page\": 1", "في وسط رقم"},
        {"{\"title\": \"x", "نص لم يغلق"},
        {"{\"title\": \"\xff\"}", "ترميز"},
        {"{} {}", "بقية زائدة"},
    };
    QTemporaryDir dir;
    for (const auto& [bytes, says] : cases) {
        SCOPED_TRACE(bytes);
        // Every case rewrites the same file; Truncate drops the previous case's longer content.
        const QString path = dir.filePath(QStringLiteral("تقرير.rpt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        ReportFile file;
        const auto opened = file.open(path);
        ASSERT_FALSE(opened.ok());
        // Only a fragment is required, so the surrounding sentence may vary.
        EXPECT_TRUE(opened.error().contains(QString::fromUtf8(says)))
            << opened.error().toStdString();
        // The English message from Qt's own parser for the same bytes must not leak into the
        // Arabic one.
        QJsonParseError english;
        QJsonDocument::fromJson(bytes, &english);
        EXPECT_FALSE(opened.error().contains(english.errorString()))
            << opened.error().toStdString();
    }
    // The line an editor shows, kept in its place in the sentence.
    const QString path = dir.filePath(QStringLiteral("سطور.rpt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\n\"title\": \"x\",\n\"page\" 1\n}");
    f.close();
    ReportFile file;
    EXPECT_TRUE(
        file.open(path).error().contains(QStringLiteral("السطر ") + isolate(QStringLiteral("3"))));

    // A file that does not open: the system's words only on a detail line.
    const QString folder = dir.filePath(QStringLiteral("مجلد.rpt"));
    // A directory carrying the report extension cannot be opened as a file; the first line of the
    // error must be exactly the fixed sentence with the path, and any system detail comes on a
    // later line.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList lines = file.open(folder).error().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("تعذر فتح ملف التقرير %1: تعذر فتحه").arg(isolate_path(folder)));
}

// The permission bits of a file, as ls shows them.
unsigned mode_of(const QString& path) {
    // Keeps the permission, setuid, setgid and sticky bits; gives 0 when stat fails, which matches
    // none of the modes tested below.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Saving keeps the report file's permission bits; a file its owner marked
// read-only is written only when the user agreed, and stays read-only. Root may
// write any file, so the bits decide, not the right to write.
TEST(ReportFile, SavingKeepsTheFilesModeAndAReadOnlyFileIsWrittenOnlyWhenAgreed) {
    QTemporaryDir dir;
    // Three modes with the owner write bit 0200 set and two without, e.g. 0640 is writable while
    // 0444 and 0440 are read-only.
    for (const unsigned mode : {0640u, 0600u, 0664u, 0444u, 0440u}) {
        SCOPED_TRACE(mode);
        // The mode goes into the file name in octal, so 0640 gives a name ending in "640.rpt" and
        // each mode uses its own file.
        const QString path = dir.filePath(QStringLiteral("كشف %1.rpt").arg(mode, 0, 8));
        ReportFile file;
        ASSERT_TRUE(file.save(class_list(), path).ok());
        // The mode is set after the first save, so it comes from chmod rather than from the umask.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        ASSERT_TRUE(file.open(path).ok());
        ReportDefinition changed = class_list();
        changed.title = QStringLiteral("عنوان جديد");
        const bool read_only = !(mode & 0200);
        EXPECT_EQ(marked_read_only(path), read_only);

        // Captures the bytes on disk before the plain save, to prove a refused save wrote nothing.
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const Status kept = file.save(changed, path);
        // A plain save must fail exactly for the read-only modes.
        EXPECT_EQ(kept.ok(), !read_only);
        if (read_only) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before);
            // Agreeing to replace must succeed, and the check below then proves the bits stayed
            // read-only.
            EXPECT_TRUE(file.save(changed, path, ReadOnlyFile::Replace).ok());
        }
        // For writable modes this follows the plain save; for read-only ones it follows the agreed
        // replace.
        EXPECT_EQ(mode_of(path), mode);
        auto saved = report::load_report_file(path);
        ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
        // Both paths must end with the new title in the file.
        EXPECT_EQ(saved->title, QStringLiteral("عنوان جديد"));
    }
}

TEST(ReportModel, ANewReportIsAReportTheFileFormatAccepts) {
    // A new report must pass the validator, and a default-constructed model starts from it,
    // unmodified.
    EXPECT_TRUE(check_definition(new_report_definition()).ok());
    ReportModel model;
    EXPECT_TRUE(model.definition() == new_report_definition());
    EXPECT_FALSE(model.modified());
    // The new report's page header starts empty, so four appended elements give exactly four.
    for (const auto& e : {text_element("نص {page_number}"), ministry_header_element(),
                          row_element(), space_element()})
        EXPECT_TRUE(model.add_element({BandKind::PageHeader}, -1, e).ok());
    EXPECT_EQ(model.definition().page_header.size(), 4u);
}

// The pages as the engine lays them out, item by item.
void expect_same_pages(const report::RenderedReport& a, const report::RenderedReport& b) {
    ASSERT_EQ(a.pages.size(), b.pages.size());
    EXPECT_EQ(a.paper, b.paper);
    for (size_t p = 0; p < a.pages.size(); ++p) {
        const auto& x = a.pages[p].items;
        const auto& y = b.pages[p].items;
        ASSERT_EQ(x.size(), y.size()) << "page " << p;
        for (size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(x[i].kind, y[i].kind);
            EXPECT_EQ(x[i].rect, y[i].rect);
            EXPECT_EQ(x[i].text, y[i].text);
            EXPECT_EQ(x[i].size, y[i].size);
            EXPECT_EQ(x[i].bold, y[i].bold);
            EXPECT_EQ(x[i].align, y[i].align);
            EXPECT_EQ(x[i].border, y[i].border);
            EXPECT_EQ(x[i].fill, y[i].fill);
        }
    }
}

TEST(ShippedReportsInTheDesigner, LoadSaveAndPrintTheSamePages) {
    // Kept alive for the whole test, so the seeding and database work below run while it exists.
    test::TempDataFolder data;
    QString error;
    ASSERT_TRUE(data_folder::ensure_seeded(&error)) << error.toStdString();
    ASSERT_TRUE(evaluation::ensure_mharah_database().ok());
    ASSERT_TRUE(groups::ensure_group_databases().ok());
    const QString school = QStringLiteral("مدرسة النموذج");
    // Forty students: indexes 0 to 24 in one grade and 25 to 39 in another, spread over classes 1
    // to 3 by i % 3 + 1, giving grouped reports several groups to print.
    for (int i = 0; i < 40; ++i) {
        test::add_student(
            school, QStringLiteral("طالب %1").arg(i), QString::number(1000 + i),
            i < 25 ? QStringLiteral("الأول المتوسط") : QStringLiteral("الثاني المتوسط"),
            QString::number(i % 3 + 1), i);
    }
    {
        // The block ends the database handles' lifetime before any report is rendered.
        auto db = Database::open(data_folder::tevos_mdb());
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(
            (*db)->exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\") VALUES (?)", {school}).ok());
        auto teachers = Database::open(data_folder::tevos2_mdb());
        ASSERT_TRUE(teachers.ok());
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE((*teachers)
                            ->exec("INSERT INTO info (sn, \"الاسم\") VALUES (?, ?)",
                                   {QString::number(i), QStringLiteral("معلم %1").arg(i)})
                            .ok());
        }
    }
    // A fixed date keeps date fields equal across the two renders; it is set back to nullptr after
    // the loop.
    report::engine_options().today_text = [] { return QStringLiteral("01/01/1446"); };

    QTemporaryDir out;
    int count = 0;
    // Walks every .rpt under the seed folder, subfolders included.
    QDirIterator it(data_folder::seed_dir(), {QStringLiteral("*.rpt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        ReportFile file;
        auto loaded = file.open(path);
        ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
        ReportModel model;
        model.reset(*loaded);
        // Copies are named by a running count, so two reports with the same name in different
        // subfolders cannot overwrite each other.
        const QString saved = out.filePath(QStringLiteral("%1.rpt").arg(count++));
        ReportFile copy;
        ASSERT_TRUE(copy.save(model.definition(), saved).ok());
        auto again = report::load_report_file(saved);
        ASSERT_TRUE(again.ok()) << again.error().toStdString();
        // Opening, loading into the model, saving and reading back must give a definition equal to
        // the one opened.
        EXPECT_TRUE(*again == *loaded);

        // The report's own data files, read from the data folder for both.
        report::ReportRun run;
        run.report_file = path;
        // The same run renders both, changing only the report file.
        auto before = report::render_report(run);
        ASSERT_TRUE(before.ok()) << before.error().toStdString();
        run.report_file = saved;
        auto after = report::render_report(run);
        ASSERT_TRUE(after.ok()) << after.error().toStdString();
        // A report that prints no pages would make the comparison pass with nothing compared.
        EXPECT_FALSE(before->pages.empty());
        expect_same_pages(*before, *after);
    }
    report::engine_options().today_text = nullptr;
    // More than 100 files guards against the iterator finding nothing, in which case the loop
    // would pass without checking anything.
    EXPECT_GT(count, 100);
}

}  // namespace
}  // namespace tawlex::designer

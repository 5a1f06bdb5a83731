// Report files: what loads, and how a mistake in one is reported.
#include "platform/report/report_definition.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "platform/bidi_text.h"

using namespace tawlex::report;

namespace {

// Builds the smallest report the tests accept, from a JSON literal, and each test changes a fresh
// copy of it. It reads one table, one join whose "on" compares a field of each side, and one
// single-row table, which the ministry header in the page header needs (see
// FieldOfATableTheReportDoesNotReadIsRejected).
QJsonObject minimal_report() {
    return QJsonDocument::fromJson(R"({
      "format": "tawlex-report",
      "version": 1,
      "data": {
        "files": ["tevos.mdb"],
        "table": {"name": "student", "file": 0},
        "joins": [{"name": "phone", "file": 0, "on": "{student.number} = {phone.number}"}],
        "single_row": [{"name": "تنسيق"}]
      },
      "page_header": [{"type": "ministry_header"}],
      "detail": {"columns": [{"heading": "الاسم", "value": "{student.arbic_name}"}]}
    })")
        .object();
}

// parse_report is given the bytes a report file would hold, so each changed object is written out
// as JSON text first.
QByteArray to_json(const QJsonObject& o) {
    return QJsonDocument(o).toJson();
}

// Sets a value at a dotted path of objects ("data.table.file").
void set_at(QJsonObject& root, const QStringList& path, const QJsonValue& value) {
    // At the last key the value replaces whatever was there, so a path such as "page" swaps in a
    // whole object and the tested place can lie deeper than the path.
    if (path.size() == 1) {
        root[path[0]] = value;
        return;
    }
    // toObject hands back a copy, or an empty object when the key is missing, so a path through
    // absent keys is created as it goes.
    QJsonObject child = root[path[0]].toObject();
    set_at(child, path.mid(1), value);
    // The child was changed as a copy; without writing it back the change would be lost. For
    // "data.table.file" this happens twice on the way back up, once for "table" and once for
    // "data".
    root[path[0]] = child;
}

// The text is wrapped in brackets so that a bare scalar such as 2 or "\"red\"" parses as the
// element of an array, and that first element is the value returned.
QJsonValue json(const char* text) {
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

}  // namespace

// The join's two sides come from the two fields of its "on" text, in that order.
TEST(ReportFile, MinimalReportLoads) {
    auto r = parse_report(to_json(minimal_report()));
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r->table.name, "student");
    ASSERT_EQ(r->joins.size(), 1u);
    EXPECT_EQ(r->joins[0].left.table, "student");
    EXPECT_EQ(r->joins[0].right.table, "phone");
    // A join without a "type" key is not inner.
    EXPECT_FALSE(r->joins[0].inner);
    // With no "page" key the page size falls back to A4.
    EXPECT_EQ(r->page_size, QPageSize::A4);
    EXPECT_EQ(r->page_header[0].kind, Element::Kind::MinistryHeader);
}

// Reads a shipped file from the folder named by TAWLEX_SEED_DIR, so this test needs that variable
// set to the seed data.
TEST(ReportFile, ShippedClassListLoads) {
    const QString path =
        QDir(qEnvironmentVariable("TAWLEX_SEED_DIR")).filePath("REPORT/كشف اسماء الطلاب.rpt");
    auto r = load_report_file(path);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    ASSERT_EQ(r->groups.size(), 2u);
    // The classes of a run share their pages, the grades in the school's order.
    EXPECT_EQ(r->groups[0].order, GroupOrder::Grades);
    // The second group starts no page of its own and is ordered as plain text on its "fasel"
    // column.
    EXPECT_FALSE(r->groups[1].new_page);
    EXPECT_EQ(r->groups[1].order, GroupOrder::Text);
    EXPECT_EQ(r->groups[1].field.column, "fasel");
    // The first detail column numbers the rows with the running-number special.
    EXPECT_TRUE(r->detail.columns[0].value.uses(Special::RunningNumber));
}

// Each case puts one wrong value into the minimal report and expects parsing to fail, with a
// message naming the JSON place of the mistake as dotted keys and bracketed indexes.
TEST(ReportFile, MistakesNameTheirPlace) {
    // Some cases check values that are each valid alone but not together, such as right and left
    // margins of 100 that are reported at "page.margins". Others check types: the version given as
    // the string "1" fails like version 2.
    struct Case {
        QString path;      // dotted path to change
        QJsonValue value;  // new value
        QString place;     // must appear in the message
    } cases[] = {
        {"colour", json("\"red\""), "colour"},
        {"format", json("\"other-report\""), "format"},
        {"version", json("2"), "version"},
        {"version", json("\"1\""), "version"},
        {"page", json(R"({"size": "A9"})"), "page.size"},
        {"page", json(R"({"orientation": "sideways"})"), "page.orientation"},
        {"page", json(R"({"margins": {"top": -1}})"), "page.margins.top"},
        {"page", json(R"({"margins": {"right": 100, "left": 100}})"), "page.margins"},
        {"data.table.file", json("\"0\""), "data.table.file"},
        {"data.table.file", json("1.5"), "data.table.file"},
        {"data.files", json(R"(["../tevos.mdb"])"), "data.files[0]"},
        {"data.files", json(R"(["/etc/passwd"])"), "data.files[0]"},
        {"data.joins", json(R"([{"name": "phone", "on": "{student.number} = {student.nm}"}])"),
         "data.joins[0].on"},
        {"data.joins", json(R"([{"name": "phone", "on": "{x.number} = {phone.number}"}])"),
         "data.joins[0].on"},
        {"data.joins", json(R"([{"name": "phone", "on": "student.number = phone.number"}])"),
         "data.joins[0].on"},
        {"data.joins",
         json(R"([{"name": "phone", "on": "{student.number} = {phone.number}", "type": "outer"}])"),
         "data.joins[0].type"},
        {"data.selection", json("\"{student.safe} = 'x\""), "data.selection"},
        {"data.order", json(R"(["{student.nm}"])"), "data.order[0]"},
        {"page_header", json(R"([{"type": "ministry_header", "colour": 1}])"),
         "page_header[0].colour"},
        {"page_header", json(R"([{"type": "image"}])"), "page_header[0].type"},
        // Pictures name a file inside the data folder, never a way out of it.
        {"page_header", json(R"([{"type": "picture"}])"), "page_header[0].file"},
        {"page_header", json(R"([{"type": "picture", "file": ""}])"), "page_header[0].file"},
        {"page_header", json(R"([{"type": "picture", "file": "../Sh.gif"}])"),
         "page_header[0].file"},
        {"page_header", json(R"([{"type": "picture", "file": "PIC/../../Sh.gif"}])"),
         "page_header[0].file"},
        {"page_header", json(R"([{"type": "picture", "file": "PIC\\..\\..\\Sh.gif"}])"),
         "page_header[0].file"},
        {"page_header", json(R"([{"type": "picture", "file": "/etc/Sh.gif"}])"),
         "page_header[0].file"},
        {"page_header", json(R"([{"type": "picture", "file": "c:\\cr\\Sh.gif"}])"),
         "page_header[0].file"},
        {"page_header", json(R"([{"type": "picture", "file": "Sh.gif", "height": 0}])"),
         "page_header[0].height"},
        {"page_header", json(R"([{"type": "picture", "file": "Sh.gif", "size": 12}])"),
         "page_header[0].size"},
        {"page_header", json(R"([{"type": "line", "thickness": 0}])"), "page_header[0].thickness"},
        {"page_header", json(R"([{"type": "line", "length": -1}])"), "page_header[0].length"},
        {"page_header", json(R"([{"type": "line", "height": 5}])"), "page_header[0].height"},
        {"page_header", json(R"([{"type": "box", "height": 0}])"), "page_header[0].height"},
        {"page_header", json(R"([{"type": "box", "align": "left"}])"), "page_header[0].align"},
        {"page_header", json(R"([{"type": "ministry_header", "logo": "yes"}])"),
         "page_header[0].logo"},
        {"page_header", json(R"([{"type": "row", "cells": [{"type": "space", "height": 2}]}])"),
         "page_header[0].cells[0].type"},
        {"page_header", json(R"([{"type": "line", "width": 2}])"), "page_header[0].width"},
        {"page_header", json(R"([{"text": "صفحة {page}"}])"), "page_header[0].text"},
        {"page_header", json(R"([{"text": "الفصل {student.fasel"}])"), "page_header[0].text"},
        {"page_header", json(R"([{"text": "x", "size": "12"}])"), "page_header[0].size"},
        {"page_header", json(R"([{"type": "row", "cells": [{"type": "row", "cells": []}]}])"),
         "page_header[0].cells[0].type"},
        {"page_header", json(R"([{"text": "x", "width": 2}])"), "page_header[0].width"},
        {"page_header", json(R"("x")"), "page_header"},
        {"groups", json(R"([{"field": "student.fasel"}])"), "groups[0].field"},
        {"groups", json(R"([{"field": "{student.fasel}", "new_page": "yes"}])"),
         "groups[0].new_page"},
        {"groups", json(R"([{"field": "{student.safe}", "order": "alphabet"}])"),
         "groups[0].order"},
        {"groups", json(R"([{"field": "{student.safe}", "order": true}])"), "groups[0].order"},
        {"detail", json(R"({"columns": []})"), "detail.columns"},
        {"detail", json(R"({"columns": [{"value": "x", "width": "wide"}]})"),
         "detail.columns[0].width"},
        {"detail", json(R"({"columns": [{"value": "x", "align": "middle"}]})"),
         "detail.columns[0].align"},
        {"detail", json(R"({"columns": [{"heading": "x"}]})"), "detail.columns[0].value"},
        {"detail", json(R"({"columns": [{"value": "x"}], "heading_style": {"fill": "greyish"}})"),
         "detail.heading_style.fill"},
    };
    // Each case starts again from an unchanged minimal report, so only one mistake is present at a
    // time.
    for (const auto& c : cases) {
        QJsonObject o = minimal_report();
        // The dotted path is split into keys for set_at, so "data.table.file" reaches two objects
        // down.
        set_at(o, c.path.split('.'), c.value);
        auto r = parse_report(to_json(o));
        // The path is printed on failure because several cases share a path and differ only in
        // value.
        EXPECT_FALSE(r.ok()) << c.path.toStdString();
        // Only containment is checked, so the message may hold more words around the place.
        EXPECT_TRUE(r.error().contains(c.place))
            << c.place.toStdString() << " in: " << r.error().toStdString();
    }
}

// Checks what a picture, line and box get when keys are left out, and that the same keys inside a
// row's cells keep the values given.
TEST(ReportFile, PicturesLinesAndBoxesLoadWithTheirDefaults) {
    QJsonObject o = minimal_report();
    // Replaces the whole page header with five elements, the last a row of three cells.
    set_at(o, {"page_header"}, json(R"([
      {"type": "ministry_header", "logo": true},
      {"type": "picture", "file": "PIC/stamp.png"},
      {"type": "line"},
      {"type": "box"},
      {"type": "row", "cells": [
        {"type": "picture", "file": "Sh.gif", "height": 30.5, "align": "right", "width": 2},
        {"type": "line", "thickness": 0.25, "length": 60, "align": "left"},
        {"type": "box", "height": 12, "thickness": 3}]}])"));
    auto r = parse_report(to_json(o));
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    const Band& b = r->page_header;
    EXPECT_TRUE(b[0].logo);
    // The minimal report's ministry header has no "logo" key, so it reads as false.
    EXPECT_FALSE(parse_report(to_json(minimal_report()))->page_header[0].logo);
    EXPECT_EQ(b[1].kind, Element::Kind::Picture);
    EXPECT_EQ(b[1].file, "PIC/stamp.png");
    // A picture with no height or align gets kPictureHeight and centre alignment.
    EXPECT_EQ(b[1].height, kPictureHeight);
    EXPECT_EQ(b[1].style.align, Align::Center);
    EXPECT_EQ(b[2].kind, Element::Kind::Line);
    // A line with no keys is 1 thick.
    EXPECT_EQ(b[2].thickness, 1);
    EXPECT_EQ(b[2].length, 0);  // the whole width
    EXPECT_EQ(b[2].style.align, Align::Center);
    EXPECT_EQ(b[3].kind, Element::Kind::Box);
    EXPECT_EQ(b[3].height, 0);  // a frame around the band
    // The row's cells keep their own height, width, alignment, length and thickness instead of the
    // defaults above.
    const auto& cells = b[4].cells;
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].height, 30.5);
    EXPECT_EQ(cells[0].style.align, Align::Right);
    EXPECT_EQ(cells[0].width, 2);
    EXPECT_EQ(cells[1].length, 60);
    EXPECT_EQ(cells[1].thickness, 0.25);
    EXPECT_EQ(cells[1].style.align, Align::Left);
    EXPECT_EQ(cells[2].height, 12);
    EXPECT_EQ(cells[2].thickness, 3);
}

// Each of the four top-level keys is removed in turn from a fresh copy, and the message must name
// the missing key.
TEST(ReportFile, MissingKeysAreNamed) {
    for (const char* key : {"format", "version", "data", "detail"}) {
        QJsonObject o = minimal_report();
        o.remove(key);
        auto r = parse_report(to_json(o));
        EXPECT_FALSE(r.ok()) << key;
        EXPECT_TRUE(r.error().contains(key)) << r.error().toStdString();
    }
}

TEST(ReportFile, FieldOfATableTheReportDoesNotReadIsRejected) {
    QJsonObject o = minimal_report();
    // "tech" is neither the main table, a join nor a single-row table, so a field of it is
    // rejected, and the message quotes the field with its braces.
    set_at(o, {"page_footer"}, json(R"([{"text": "{tech.name}"}])"));
    auto r = parse_report(to_json(o));
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains("{tech.name}")) << r.error().toStdString();

    // The ministry header reads the school name from the school header table.
    QJsonObject without_header = minimal_report();
    // Emptying the single-row list leaves the ministry header without its table, and the message
    // names that table.
    set_at(without_header, {"data", "single_row"}, QJsonArray());
    r = parse_report(to_json(without_header));
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains("تنسيق")) << r.error().toStdString();
}

TEST(ReportFile, BrokenJsonGivesItsLine) {
    auto r = parse_report("{\n  \"format\": \"tawlex-report\",\n  \"version\": 1,\n  oops\n}");
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains("4")) << r.error().toStdString();
    // A document that parses as JSON but is an array, not an object, is still refused, and so is
    // empty text.
    EXPECT_FALSE(parse_report("[1, 2]").ok());
    EXPECT_FALSE(parse_report("").ok());
}

// A damaged report file is said to be damaged, at which line, in Arabic words only; the
// reader's complaint goes on a detail line under the file.
TEST(ReportFile, ADamagedFileSaysSoAndAtWhichLine) {
    // The temporary folder and the file written into it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("كشف.rpt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{" + QByteArray("\n").repeated(78) + "\"title\": \"x");
    file.close();
    auto r = load_report_file(path);
    ASSERT_FALSE(r.ok());
    const QStringList lines = r.error().split('\n');
    // Exactly three lines: the message with the line number, the file's path, and the reader's
    // complaint.
    ASSERT_EQ(lines.size(), 3) << r.error().toStdString();
    // The expected lines are built with the same tawlex helpers that mark the number, path and
    // detail line, so only their text and order are checked here.
    EXPECT_EQ(lines[0], QStringLiteral("ملف التقرير تالف ولا يمكن قراءته: فيه خطأ في السطر ") +
                            tawlex::isolate(QStringLiteral("79")));
    EXPECT_EQ(lines[1], tawlex::isolate_path(path));
    EXPECT_EQ(lines[2], tawlex::detail_line(QStringLiteral("نص لم يغلق بعلامة \"")));
}

TEST(ReportFile, MissingFileIsAnError) {
    // Loading a path that does not exist fails with a message naming the file.
    auto r = load_report_file(QDir::temp().filePath("no-such-report-here.rpt"));
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains("no-such-report-here.rpt"));
}

TEST(ReportFile, SortFields) {
    // A sort field needs a leading + or - and a braced table.column. Spaces around it are trimmed,
    // as " -{student.nm} " shows, while a missing sign, missing braces, no column, another sign,
    // trailing words or empty text all fail.
    auto up = parse_sort_field("+{student.arbic_name}");
    ASSERT_TRUE(up.ok());
    EXPECT_FALSE(up->descending);
    EXPECT_EQ(up->field.column, "arbic_name");
    auto down = parse_sort_field(" -{student.nm} ");
    ASSERT_TRUE(down.ok());
    EXPECT_TRUE(down->descending);
    for (const char* bad : {"{student.nm}", "+student.nm", "+{student}", "*{a.b}", "+{a.b} x", ""})
        EXPECT_FALSE(parse_sort_field(bad).ok()) << bad;
}

TEST(ReportFile, TextTemplates) {
    // Literals and braced names alternate, giving six parts: "صفحة ", page_number, " من ",
    // page_count, " - " and the field, so parts[5] is student.safe.
    auto t = TextTemplate::parse("صفحة {page_number} من {page_count} - {student.safe}", "x");
    ASSERT_TRUE(t.ok());
    ASSERT_EQ(t->parts.size(), 6u);
    EXPECT_EQ(t->parts[5].field.column, "safe");
    EXPECT_TRUE(t->uses(Special::PageCount));
    // A closing brace without an opening one, or braces nested inside a field, make the template
    // invalid. Empty text is a valid template.
    EXPECT_FALSE(TextTemplate::parse("a } b", "x").ok());
    EXPECT_FALSE(TextTemplate::parse("{a.b{c.d}}", "x").ok());
    EXPECT_TRUE(TextTemplate::parse("", "x").ok());
}

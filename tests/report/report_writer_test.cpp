// Report files written from a definition read back as the same definition, for
// every shipped report and for a report that uses every part of the format.
#include "platform/report/report_writer.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include "platform/data_folder.h"
#include "platform/report/report_definition.h"

using namespace tawlex;
using namespace tawlex::report;

namespace {

// Every key the format knows, values off their defaults, and texts with the
// characters a JSON writer has to escape.
const char* kEverything = R"json({
  "format": "tawlex-report", "version": 1,
  "title": "كشف \"الطلاب\" \\ مع\tالجوالات",
  "page": {"size": "Legal", "orientation": "landscape",
           "margins": {"top": 7.5, "bottom": 0, "right": 33.25, "left": 9}},
  "data": {
    "files": ["tevos.mdb", "sub/tevos2.mdb"],
    "table": {"name": "student", "file": 0},
    "joins": [{"name": "phone", "file": 1, "on": "{phone.number} = {student.number}", "type": "inner"},
              {"name": "moh", "on": "{phone.sn} = {moh.sn}"}],
    "single_row": [{"name": "تنسيق", "file": 1}],
    "selection": "{student.safe} = 'O''Brien' and not ({student.nzam} LIKE 'A*')",
    "order": ["-{student.nm}", "+{phone.gwal}"]
  },
  "groups": [
    {"field": "{student.safe}", "order": "grades"},
    {"field": "{student.fasel}", "new_page": true,
     "header": [{"text": "الفصل {student.fasel}", "bold": true, "align": "left", "size": 4}],
     "footer": [{"type": "space", "height": 0.1}, {"text": "{group_count}"}]}
  ],
  "report_header": [{"text": "سطر\nثان \u0001", "size": 72}],
  "page_header": [
    {"type": "row", "cells": [
      {"type": "ministry_header", "size": 11.5, "bold": false, "align": "right", "width": 0.01},
      {"text": "", "width": 1000},
      {"text": "{today} {page_number}/{page_count} {تنسيق.اسم المدرسة}"},
      {"type": "picture", "file": "PIC/ختم \"المدرسة\".png", "height": 200, "align": "left", "width": 3},
      {"type": "line", "thickness": 10, "length": 1000, "align": "right"},
      {"type": "box", "thickness": 0.25},
      {"type": "box", "height": 1, "width": 0.5}
    ]},
    {"type": "ministry_header", "logo": true}
  ],
  "detail": {
    "font_size": 9, "row_height": 12.25, "borders": false,
    "heading_style": {"size": 10, "bold": false, "fill": "#80ff0000"},
    "columns": [
      {"heading": "{م}", "value": "{running_number}", "width": 0.30000000000000004, "align": "center"},
      {"heading": "", "value": "", "align": "left"},
      {"heading": "الجوال", "value": "جوال: {phone.gwal} / {moh.sn}"}
    ]
  },
  "page_footer": [{"text": "صفحة {page_number}", "align": "center"}],
  "report_footer": [{"type": "space", "height": 200}, {"text": "النهاية"},
                    {"type": "box"}, {"type": "picture", "file": "Sh.gif"},
                    {"type": "line", "thickness": 0.25, "align": "left"},
                    {"type": "box", "height": 200, "thickness": 10}]
})json";

// Writes the definition, parses the text back and compares with ==, so any key the writer drops or
// changes shows up as an unequal definition.
void expect_round_trip(const ReportDefinition& def) {
    const QByteArray text = write_report(def);
    auto again = parse_report(text);
    // On failure the written text is printed, so the mistake can be found in it.
    ASSERT_TRUE(again.ok()) << again.error().toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(*again == def) << text.toStdString();
    // Written again it is the same text, so saving an unchanged report changes nothing.
    EXPECT_EQ(write_report(*again), text);
}

}  // namespace

// Walks every .rpt file under the seed folder, subfolders included, and round-trips each loaded
// definition.
TEST(ReportWriter, EveryShippedReportReadsBackAsTheSameDefinition) {
    int count = 0;
    QDirIterator it(data_folder::seed_dir(), {QStringLiteral("*.rpt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // SCOPED_TRACE adds the file's path to any failure from the round trip.
        SCOPED_TRACE(path.toStdString());
        auto def = load_report_file(path);
        ASSERT_TRUE(def.ok()) << def.error().toStdString();
        expect_round_trip(*def);
        ++count;
    }
    // Requiring more than 20 files makes the test fail, rather than pass with nothing checked,
    // when the seed folder is empty or wrong.
    EXPECT_GT(count, 20);
}

TEST(ReportWriter, EveryPartOfTheFormatReadsBack) {
    // kEverything uses every key with values off their defaults, so a round trip that fell back to
    // a default would no longer compare equal.
    auto def = parse_report(kEverything);
    ASSERT_TRUE(def.ok()) << def.error().toStdString();
    // The fixture really is off the defaults where it matters.
    EXPECT_EQ(def->page_size, QPageSize::Legal);
    EXPECT_TRUE(def->joins[0].inner);
    EXPECT_EQ(def->groups[0].order, GroupOrder::Grades);
    EXPECT_EQ(def->detail.heading_fill.alpha(), 0x80);
    EXPECT_EQ(def->page_header[0].cells[0].kind, Element::Kind::MinistryHeader);
    EXPECT_TRUE(def->page_header[1].logo);
    EXPECT_EQ(def->page_header[0].cells[3].file, QStringLiteral("PIC/ختم \"المدرسة\".png"));
    EXPECT_EQ(def->page_header[0].cells[4].length, 1000);
    EXPECT_EQ(def->report_footer[5].thickness, 10);
    expect_round_trip(*def);

    // Written: a text as typed, fields in braces; a fill left out is written empty.
    def->detail.heading_fill = QColor();
    expect_round_trip(*def);
    EXPECT_TRUE(write_report(*def).contains("\"fill\": \"\""));
    // template_text gives a template back as typed, with each field in braces.
    EXPECT_EQ(template_text(def->detail.columns[2].value),
              QStringLiteral("جوال: {phone.gwal} / {moh.sn}"));
}

TEST(ReportWriter, EveryPageSizeAndAlignmentHasItsName) {
    auto def = parse_report(kEverything);
    ASSERT_TRUE(def.ok());
    // Margins are set to 5 on every side before the loop walks through the page sizes.
    def->margins = QMarginsF(5, 5, 5, 5);
    // Every page size in both orientations is written and read back, so each must have a name the
    // reader knows again.
    for (auto id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter,
                    QPageSize::Legal}) {
        def->page_size = id;
        for (auto o : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            def->orientation = o;
            // The trace names the size through page_size_name, the same naming the writer test
            // depends on.
            SCOPED_TRACE(page_size_name(id).toStdString());
            expect_round_trip(*def);
        }
    }
    // Each alignment is set on a detail column and on three kinds of row cell, a text, a picture
    // and a line, since each kind's alignment is written separately.
    for (auto a : {Align::Right, Align::Center, Align::Left}) {
        def->detail.columns[0].align = a;
        def->page_header[0].cells[1].style.align = a;
        def->page_header[0].cells[3].style.align = a;  // a picture
        def->page_header[0].cells[4].style.align = a;  // a line
        expect_round_trip(*def);
    }
}

// Report files are JSON a school may edit by hand: any bytes must load or fail with a
// message, and a loaded report must answer its own questions without harm.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/report/report_definition.h"
#include "platform/report/report_writer.h"

using namespace tawlex;

namespace {

// A loaded report's pictures are files inside the data folder, wherever they stand.
void check_pictures(const report::Band& band) {
    for (const auto& e : band) {
        if (e.kind == report::Element::Kind::Picture && !report::inside_data_folder(e.file))
            fuzz::fail("loaded report names a picture outside the data folder", e.file);
        check_pictures(e.cells);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    auto report = report::parse_report(bytes);
    if (!report.ok()) {
        if (report.error().isEmpty()) fuzz::fail("report refused without a message");
    } else {
        if (report->tables().empty()) fuzz::fail("report without its main table");
        (void)report->fields();
        for (const auto* band : {&report->report_header, &report->page_header,
                                 &report->page_footer, &report->report_footer})
            check_pictures(*band);
        for (const auto& g : report->groups) {
            check_pictures(g.header);
            check_pictures(g.footer);
        }
        // The loader checked the selection; the evaluator must agree.
        auto selection = report::Formula::parse(report->selection);
        if (!selection.ok()) fuzz::fail("loaded report has a bad selection", selection.error());
        (void)selection->evaluate([](int) { return QString(); });
        // The designer saves what it loaded: the written file must read back the same.
        const QByteArray written = report::write_report(*report);
        auto again = report::parse_report(written);
        if (!again.ok()) fuzz::fail("written report does not load", again.error());
        if (!(*again == *report)) fuzz::fail("written report loads differently");
    }
    // The small parsers the loader uses, on the raw text.
    const QString text = QString::fromUtf8(bytes);
    auto tmpl = report::TextTemplate::parse(text, QStringLiteral("fuzz"));
    if (!tmpl.ok() && tmpl.error().isEmpty()) fuzz::fail("template refused without a message");
    auto sort = report::parse_sort_field(text);
    if (!sort.ok() && sort.error().isEmpty()) fuzz::fail("sort field refused without a message");
    return 0;
}

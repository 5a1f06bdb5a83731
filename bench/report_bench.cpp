// A whole grade's class list (1,500 students, one page per class of 30) through
// the report engine: reading and laying out, then printing to a PDF file.
// Peak memory is the process's maximum resident size after the runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/report/report_control.h"
#include "platform/report/report_layout.h"
#include "platform/schema.h"

using namespace tawlex;
using namespace tawlex::report;

namespace {

using bench::data_dir;
using bench::kGrade;
using bench::set_peak_memory;

// The run both benchmarks use: the seed report, filtered to kGrade and to students whose nzam
// starts with "B", sorted by arbic_name.
ReportRun grade_run() {
    ReportRun run;
    run.report_file = QDir(QStringLiteral(TAWLEX_SEED_DIR))
                          .filePath(QStringLiteral("REPORT/كشف اسماء الطلاب.rpt"));
    run.selection_formula = QStringLiteral("{student.safe}='") + kGrade +
                            QStringLiteral("' and {student.nzam} LIKE 'B*'");
    run.sort_fields = {QStringLiteral("+{student.arbic_name}")};
    run.destination = Destination::Printer;
    return run;
}

void BM_LayOutWholeGrade(benchmark::State& state) {
    const ReportRun run = grade_run();
    // Holds the page count from the last iteration only.
    size_t pages = 0;
    for (auto _ : state) {
        auto doc = render_report(run);
        if (!doc.ok()) {
            state.SkipWithError(doc.error().toStdString().c_str());
            // Returning here skips the counters and the peak memory.
            return;
        }
        pages = doc->pages.size();
    }
    state.counters["pages"] = double(pages);
    set_peak_memory(state);
}
BENCHMARK(BM_LayOutWholeGrade)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintWholeGradeToPdf(benchmark::State& state) {
    const ReportRun run = grade_run();
    const QString out = data_dir().filePath(QStringLiteral("grade.pdf"));
    // The PDF printer is installed before the runs and removed after them, so each run's printer
    // output goes to out.
    PdfPrinter pdf(out);
    set_printer(&pdf);
    for (auto _ : state) {
        const Status st = EngineRunner().run(run);
        if (!st.ok()) {
            state.SkipWithError(st.error().toStdString().c_str());
            break;
        }
    }
    set_printer(nullptr);
    // The file's size after the last run, in KiB.
    state.counters["pdf_KiB"] = double(QFileInfo(out).size()) / 1024.0;
    set_peak_memory(state);
}
BENCHMARK(BM_PrintWholeGradeToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_over_sample_grade(argc, argv, Qt::LeftToRight);
}

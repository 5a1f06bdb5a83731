// The report designer on a grade of 1,500 students (50 classes of 30): opening the
// largest shipped report that prints students and drawing its first preview page
// for the whole grade, then redrawing after an edit (the rows already read).
// Peak memory is the process's maximum resident size after the runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/report/report_layout.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include "utilities/report_designer/designer_window.h"

using namespace tawlex;
using namespace tawlex::designer;

namespace {

using bench::data_dir;
using bench::kGrade;
using bench::set_peak_memory;

// The data folder is seeded with the shipped reports, which the benchmarks open.
bool seed_data_folder() {
    qputenv("TAWLEX_SEED_DIR", TAWLEX_SEED_DIR);
    if (!data_folder::ensure_seeded()) return false;
    return settings::write(QStringLiteral("MHARAH"), QStringLiteral("B"));
}

// The largest shipped report (by file size) among those that print students.
QString largest_student_report() {
    QString best;
    qint64 size = -1;
    QDirIterator it(data_folder::root(), {QStringLiteral("*.rpt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        auto def = report::load_report_file(path);
        if (!def.ok() || !reads_students(*def)) continue;
        if (QFileInfo(path).size() > size) {
            size = QFileInfo(path).size();
            best = path;
        }
    }
    return best;
}

// The whole grade in the preview's choices.
void choose_whole_grade(DesignerWindow& w) {
    auto* grade = w.findChild<QComboBox*>(QStringLiteral("PreviewGrade"));
    grade->setCurrentIndex(grade->findText(kGrade));
    emit grade->activated(grade->currentIndex());
    auto* klass = w.findChild<QComboBox*>(QStringLiteral("PreviewClass"));
    klass->setCurrentIndex(0);
    emit klass->activated(0);
}

void BM_OpenLargestReportAndDrawFirstPreviewPage(benchmark::State& state) {
    const QString path = largest_student_report();
    size_t pages = 0;
    for (auto _ : state) {
        DesignerWindow w;
        w.resize(1400, 900);
        if (!w.open_file(path).ok()) {
            state.SkipWithError("the report did not open");
            return;
        }
        choose_whole_grade(w);
        w.update_preview_now();
        if (!w.preview()) {
            state.SkipWithError("no preview");
            return;
        }
        pages = w.preview()->pages.size();
    }
    state.SetLabel(QFileInfo(path).dir().dirName().toStdString() + "/" +
                   QFileInfo(path).fileName().toStdString());
    state.counters["pages"] = double(pages);
    set_peak_memory(state);
}
BENCHMARK(BM_OpenLargestReportAndDrawFirstPreviewPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_RedrawAfterAnEdit(benchmark::State& state) {
    DesignerWindow w;
    w.resize(1400, 900);
    if (!w.open_file(largest_student_report()).ok()) {
        state.SkipWithError("the report did not open");
        return;
    }
    choose_whole_grade(w);
    w.update_preview_now();
    int i = 0;
    for (auto _ : state) {
        w.model().set_column_width(1, 5 + (++i % 2));
        w.update_preview_now();
    }
    set_peak_memory(state);
}
BENCHMARK(BM_RedrawAfterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_over_sample_grade(argc, argv, Qt::RightToLeft, seed_data_folder);
}

// The name import's reads: the portal's supervision workbook of the fixture (12
// students) and of a large school (5,000 students), and the other program's database
// of the fixture (8 rows). Each run reads the whole file and walks every student row
// as the import window does; the window's own import of the large workbook (the file
// read, the progress bar kept drawn and the five lists filled) is timed too, and, for
// comparison, the start of a program that does nothing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_support.h"
#include "platform/dialogs.h"
#include "portal/name_import/form2.h"
#include "portal/name_import/name_import.h"
#include "tests/name_import/workbook_writer.h"

using namespace tawlex;

namespace {

const QString kFixtures = QStringLiteral(TAWLEX_FIXTURES_DIR);

QString large_workbook() {
    static const QString path = [] {
        const QString p = bench::data_dir().filePath(QStringLiteral("SupervisionData.xls"));
        if (!test::write_supervision_workbook(p, 5000)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(p));
            std::exit(1);
        }
        return p;
    }();
    return path;
}

void read_workbook(benchmark::State& state, const QString& path, int students) {
    for (auto _ : state) {
        int rows = 0;
        auto read =
            name_import::read_supervision_workbook(path, [&](int done, int) { rows = done; });
        if (!read.ok() || read->students.size() != students || rows != students) {
            state.SkipWithError("the workbook did not read whole");
            break;
        }
        benchmark::DoNotOptimize(read->students.data());
    }
    state.counters["students"] = students;
    bench::set_peak_memory(state);
}

void BM_FixtureWorkbook(benchmark::State& state) {
    read_workbook(state, kFixtures + QStringLiteral("/SupervisionData.xls"), 12);
}
BENCHMARK(BM_FixtureWorkbook)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_LargeWorkbook(benchmark::State& state) { read_workbook(state, large_workbook(), 5000); }
BENCHMARK(BM_LargeWorkbook)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FixtureDatabase(benchmark::State& state) {
    for (auto _ : state) {
        auto read = name_import::read_maaref(kFixtures + QStringLiteral("/maaref.mdb"));
        if (!read.ok() || read->size() != 6) {
            state.SkipWithError("the database did not read whole");
            break;
        }
        benchmark::DoNotOptimize(read->data());
    }
    bench::set_peak_memory(state);
}
BENCHMARK(BM_FixtureDatabase)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// What any reader costs before it reads: a program that does nothing, started and
// waited for as a reader is.
void BM_EmptyProgramStart(benchmark::State& state) {
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral("/bin/true"), {});
        if (!process.waitForFinished()) {
            state.SkipWithError("/bin/true did not run");
            break;
        }
    }
}
BENCHMARK(BM_EmptyProgramStart)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The file dialog answers with the workbook; no other dialog is expected.
class ChosenFile : public DialogSeam {
public:
    explicit ChosenFile(QString path) : m_path(std::move(path)) {}
    Answer message(const MessageRequest& r) override {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        std::exit(1);
    }
    std::optional<QString> input(const InputRequest&) override { return std::nullopt; }
    QString file(const FileRequest&) override { return m_path; }
    void beep() override {}

private:
    QString m_path;
};

void BM_WindowImportsLargeWorkbook(benchmark::State& state) {
    ChosenFile chosen(large_workbook());
    set_dialogs(&chosen);
    for (auto _ : state) {
        Form2 window(NameImportContext{});
        window.show();
        window.Command1_Click();
        if (window.findChild<QListWidget*>(QStringLiteral("List1"))->count() != 5000) {
            state.SkipWithError("the window did not list every student");
            break;
        }
    }
    set_dialogs(nullptr);
    bench::set_peak_memory(state);
}
BENCHMARK(BM_WindowImportsLargeWorkbook)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

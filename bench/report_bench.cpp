// A whole grade's class list (1,500 students, one page per class of 30) through
// the report engine: reading and laying out, then printing to a PDF file.
// Peak memory is the process's maximum resident size after the runs.
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/report/report_control.h"
#include "platform/report/report_layout.h"
#include "platform/schema.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace tawlex;
using namespace tawlex::report;

namespace {

constexpr int kStudents = 1500;
constexpr int kClassSize = 30;
const QString kGrade = QStringLiteral("الأول المتوسط");

QTemporaryDir& data_dir() {
    static QTemporaryDir dir;
    return dir;
}

bool fill_grade() {
    qputenv("TAWLEX_DATA_DIR", data_dir().path().toLocal8Bit());
    if (!schema::ensure_databases().ok()) return false;
    auto db = Database::open(data_folder::tevos_mdb());
    if (!db.ok()) return false;
    Transaction t(**db);
    const QStringList first{"محمد", "عبدالله", "فهد",  "سعد",     "خالد",
                            "ناصر", "عمر",     "يوسف", "إبراهيم", "أحمد"};
    const QStringList family{"العتيبي",  "القحطاني", "الشهري", "الغامدي",
                             "الزهراني", "الدوسري",  "المطيري"};
    for (int i = 0; i < kStudents; ++i) {
        const QString name =
            QStringLiteral("%1 %2 %3 %4")
                .arg(first[i % first.size()], first[(i / 7) % first.size()],
                     first[(i / 3) % first.size()], family[(i / 11) % family.size()]);
        const Status s = (*db)->exec(
            "INSERT INTO student (arbic_name, number, nzam, safe, fasel, nm, school) VALUES (?, ?, "
            "?, ?, ?, ?, ?)",
            {name, QString::number(1100000000 + i), "B انتظام", kGrade,
             QString::number(i / kClassSize + 1), 1001 + i, "مدرسة النموذج"});
        if (!s.ok()) return false;
    }
    (*db)->exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\") VALUES (?)",
                {QStringLiteral("مدرسة النموذج")});
    return t.commit().ok();
}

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

void set_peak_memory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_LayOutWholeGrade(benchmark::State& state) {
    const ReportRun run = grade_run();
    size_t pages = 0;
    for (auto _ : state) {
        auto doc = render_report(run);
        if (!doc.ok()) {
            state.SkipWithError(doc.error().toStdString().c_str());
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
    state.counters["pdf_KiB"] = double(QFileInfo(out).size()) / 1024.0;
    set_peak_memory(state);
}
BENCHMARK(BM_PrintWholeGradeToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!fill_grade()) {
        fprintf(stderr, "could not build the sample grade\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

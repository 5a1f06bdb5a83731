// The students' Word list as the export window makes it: a class of 1,000
// students with their phone rows, the working table rebuilt, then a document of
// 8 columns at 40 students per sheet (25 sheets) saved as .docx. Reports the time
// of each step, the file size and the process's peak memory.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "documents/word_list.h"
#include "documents/work_table.h"
#include "platform/data_folder.h"
#include "platform/docx/docx_output.h"
#include "platform/schema.h"

using namespace tawlex;

namespace {

// BM_BuildWorkTable treats any row count other than this one as a failed build, and the documents
// benchmark reports it as its "students" counter.
constexpr int kStudents = 1000;
const QString kSchool = QStringLiteral("مدرسة الملك عبدالعزيز الابتدائية");
const QString kGrade = QStringLiteral("الأول الابتدائي");

// A data folder with one class of kStudents students, each with a phone row.
class ClassFolder {
public:
    // The two variables are set before seeding, so ensure_seeded, ensure_databases and every later
    // data_folder path point into this object's temporary folder. Because of `&&`, fill runs only
    // once the databases exist.
    ClassFolder() {
        qputenv("TAWLEX_DATA_DIR", m_dir.path().toLocal8Bit());
        qputenv("TAWLEX_SEED_DIR", TAWLEX_SEED_DIR);
        data_folder::ensure_seeded();
        ok = schema::ensure_databases().ok() && fill();
    }
    // Each benchmark checks this first and skips with an error rather than timing a folder without
    // its class.
    bool ok = false;

private:
    // Both inserts of a student run in one transaction and share the same number, so every student
    // has one phone row. For n = 1 the rows hold number 1100000001, nm 1001, phone 0510000001 and
    // birth day 2, month 2, 1432. The first failed insert returns false before commit is reached.
    bool fill() {
        auto db = Database::open(data_folder::tevos_mdb());
        if (!db) return false;
        Transaction t(**db);
        for (int n = 1; n <= kStudents; ++n) {
            const QString number = QString::number(1100000000 + n);
            if (!(*db)->exec("INSERT INTO student (arbic_name, english_name, number, nzam, safe, "
                             "qesm, fasel, enrol_status, nm, school) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             {QStringLiteral("طالب رقم %1 بن عبدالله بن محمد").arg(n),
                              QStringLiteral("Student %1").arg(n), number,
                              QStringLiteral("A انتظام"), kGrade, QStringLiteral("عام"),
                              QStringLiteral("1"), QStringLiteral("منتظم"), 1000 + n, kSchool})) {
                return false;
            }
            if (!(*db)->exec("INSERT INTO phone (number, gwal, sd, sm, sy, ginseah) "
                             "VALUES (?, ?, ?, ?, ?, ?)",
                             {number, QStringLiteral("05%1").arg(10000000 + n),
                              QString::number(n % 28 + 1), QString::number(n % 12 + 1),
                              QStringLiteral("1432"), QStringLiteral("السعودية")})) {
                return false;
            }
        }
        return t.commit().ok();
    }
    // Members are built before the constructor body runs, so the path is valid when the variables
    // are set. The folder lives as long as the static in folder().
    QTemporaryDir m_dir;
};

// Built on the first call and shared by all three benchmarks. Each benchmark calls this before its
// timed loop, so filling the 1,000 students is never timed.
ClassFolder& folder() {
    static ClassFolder f;
    return f;
}

// Every student was inserted with fasel "1", so this query covers the whole class.
const ClassQuery kClass{kSchool, kGrade, QStringLiteral("1"), true};

// Called twice in each iteration of BM_StudentsListDocument, so building the request is part of
// the measured time.
WordListRequest request() {
    WordListRequest r;
    r.kind = ListKind::Students;
    r.entries = QStringList{kSequenceEntry,      "اسم الطالب",      "رقم الطالب", "الصف",
                            "الفصل", "رقم جوال ولي امر", "تاريخ الميلاد", "الجنسية"};
    r.title = QStringLiteral("سجل متابعة تلاميذ الصف");
    r.school = kSchool;
    r.grade = kGrade;
    r.fasel = QStringLiteral("1");
    r.rows_per_sheet = 40;
    r.logo_file = data_folder::logo_file();
    r.catalogue = catalogue_columns(ListKind::Students, schema::working_table_columns());
    return r;
}

void BM_BuildWorkTable(benchmark::State& state) {
    if (!folder().ok) return state.SkipWithError("data folder not made");
    // Each iteration builds the working table again from the class.
    for (auto _ : state) {
        auto built = build_work_table(kClass);
        if (!built || *built != kStudents) return state.SkipWithError("build failed");
    }
    bench::set_peak_memory(state);
}
BENCHMARK(BM_BuildWorkTable)->Unit(benchmark::kMillisecond);

// What the convert button does after the count check: working table, rows,
// document, .docx file.
void BM_StudentsListDocument(benchmark::State& state) {
    if (!folder().ok) return state.SkipWithError("data folder not made");
    QTemporaryDir out;
    qint64 bytes = 0;
    for (auto _ : state) {
        auto rows = open_list_rows(ListKind::Students, kClass);
        if (!rows) return state.SkipWithError(rows.error().toStdString().c_str());
        auto doc = build_word_list(request(), *rows);
        if (!doc) return state.SkipWithError("document not built");
        auto saved = docx::save_new(*doc, out.path(), word_list_document_name(request()));
        if (!saved) return state.SkipWithError(saved.error().toStdString().c_str());
        // Reading the size and removing the file are left out of the timing. bytes keeps the size
        // from the last iteration only.
        state.PauseTiming();
        bytes = QFileInfo(*saved).size();
        QFile::remove(*saved);
        state.ResumeTiming();
    }
    state.counters["students"] = kStudents;
    state.counters["file_KiB"] = double(bytes) / 1024;
    bench::set_peak_memory(state);
}
BENCHMARK(BM_StudentsListDocument)->Unit(benchmark::kMillisecond);

// The document alone, from a working table already built.
void BM_StudentsListModelOnly(benchmark::State& state) {
    // The working table is built once, before the loop. Its rows are then read from the student
    // table of tevos2.mdb in rowid order, so the loop times build_word_list alone.
    if (!folder().ok || !build_work_table(kClass)) return state.SkipWithError("no class");
    auto db = Database::open(data_folder::tevos2_mdb());
    auto rows = RecordSet::open(*db, TableQuery("student").order({"rowid"}));
    if (!rows) return state.SkipWithError("rows not read");
    for (auto _ : state) {
        auto doc = build_word_list(request(), *rows);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_StudentsListModelOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen is set only when the variable is empty, so a caller can still choose another
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // image plugins for the logo
    benchmark::Initialize(&argc, argv);
    // An argument the library does not know ends the program with 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

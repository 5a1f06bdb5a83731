// Record-set writes with and without one transaction, and a settings read.
#include "platform/database.h"
#include "platform/ini_file.h"
#include "platform/schema.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tawlex;

namespace {

// Any file from the previous iteration is removed first, so each iteration starts with empty tevos
// tables.
std::shared_ptr<Database> fresh_tevos(const QTemporaryDir& dir) {
    const QString path = dir.path() + "/tevos.mdb";
    QFile::remove(path);
    auto db = Database::open(path, true);
    schema::create_tevos_tables(**db);
    return *db;
}

// Some columns are set by index and some by name, and each update writes one row, so n updates
// give n rows.
void add_students(Database& db, const std::shared_ptr<Database>& shared, int n) {
    auto set = RecordSet::open(shared, "student");
    for (int i = 0; i < n; ++i) {
        set->add_new();
        set->set(0, QString("طالب رقم %1 بن عبدالله").arg(i));
        set->set(2, QString::number(1000000000 + i));
        set->set(3, "A انتظام");
        set->set(4, "الأول الابتدائي");
        set->set(6, QString::number(i % 5 + 1));
        set->set("nm", 1001 + i);
        set->set("school", "مدرسة النموذجية");
        set->update();
    }
    (void)db;
}

// Remaking the file is left out of the timing. The 2,000 updates share one transaction, committed
// once.
void BM_Add2000StudentsInOneTransaction(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = fresh_tevos(dir);
        state.ResumeTiming();
        Transaction t(*db);
        add_students(*db, db, 2000);
        t.commit();
    }
}
BENCHMARK(BM_Add2000StudentsInOneTransaction)->Unit(benchmark::kMillisecond);

// Iterations(1) runs this slow variant once, with each update standing alone.
void BM_Add2000StudentsWithoutTransaction(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = fresh_tevos(dir);
        state.ResumeTiming();
        add_students(*db, db, 2000);
    }
}
BENCHMARK(BM_Add2000StudentsWithoutTransaction)->Unit(benchmark::kMillisecond)->Iterations(1);

// Forty keys are written to one section before timing, and the read asks for key39, the last one
// written.
void BM_ReadOneKeyOf40(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/tevos.dll";
    for (int i = 0; i < 40; ++i) write_ini_key(file, "zuzodur", QString("key%1").arg(i), "قيمة");
    for (auto _ : state) benchmark::DoNotOptimize(read_ini_key(file, "zuzodur", "key39"));
}
BENCHMARK(BM_ReadOneKeyOf40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

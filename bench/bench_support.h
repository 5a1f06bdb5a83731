#pragma once
// What the benchmarks share: the peak memory counter and the sample grade the
// report benchmarks read.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <cstdio>
#include <functional>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/schema.h"

namespace tawlex::bench {

// The process's maximum resident size so far, as the counter peak_rss_MiB.
inline void set_peak_memory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

// A temporary folder that lives as long as the benchmark program.
inline QTemporaryDir& data_dir() {
    static QTemporaryDir dir;
    return dir;
}

// One grade of 1,500 students of one school in classes of 30.
inline constexpr int kGradeStudents = 1500;
inline constexpr int kClassSize = 30;
inline const QString kGradeSchool = QStringLiteral("مدرسة النموذج");
inline const QString kGrade = QStringLiteral("الأول المتوسط");

// Writes the grade's students and the school's header row into tevos.mdb of the
// data folder in use, in one transaction.
inline bool add_sample_grade() {
    auto db = Database::open(data_folder::tevos_mdb());
    if (!db.ok()) return false;
    Transaction t(**db);
    const QStringList first{"محمد", "عبدالله", "فهد",  "سعد",     "خالد",
                            "ناصر", "عمر",     "يوسف", "إبراهيم", "أحمد"};
    const QStringList family{"العتيبي",  "القحطاني", "الشهري", "الغامدي",
                             "الزهراني", "الدوسري",  "المطيري"};
    for (int i = 0; i < kGradeStudents; ++i) {
        const QString name =
            QStringLiteral("%1 %2 %3 %4")
                .arg(first[i % first.size()], first[(i / 7) % first.size()],
                     first[(i / 3) % first.size()], family[(i / 11) % family.size()]);
        const Status s = (*db)->exec(
            "INSERT INTO student (arbic_name, number, nzam, safe, fasel, nm, school) VALUES (?, ?, "
            "?, ?, ?, ?, ?)",
            {name, QString::number(1100000000 + i), "B انتظام", kGrade,
             QString::number(i / kClassSize + 1), 1001 + i, kGradeSchool});
        if (!s.ok()) return false;
    }
    (*db)->exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\") VALUES (?)", {kGradeSchool});
    return t.commit().ok();
}

// The report benchmarks' program: an offscreen application in `direction`, a data folder
// of its own with the databases, `prepare` (seeding, settings), the sample grade, then the
// benchmarks asked for on the command line.
inline int run_over_sample_grade(int argc, char** argv, Qt::LayoutDirection direction,
                                 const std::function<bool()>& prepare = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setLayoutDirection(direction);
    qputenv("TAWLEX_DATA_DIR", data_dir().path().toLocal8Bit());
    if ((prepare && !prepare()) || !schema::ensure_databases().ok() || !add_sample_grade()) {
        std::fprintf(stderr, "could not build the sample grade\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace tawlex::bench

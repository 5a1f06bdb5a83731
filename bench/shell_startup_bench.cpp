// Start-up time of the main window: from the start of a fresh process to Form1
// shown with its grade tabs, report lists and class list, on a data folder holding
// 2,000 students of one primary school. Each run is a new process, so the figures
// include loading the program and its libraries.
//   shell_startup_bench [runs]
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include "shell/form1.h"
#include "printing/print_area.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace tawlex;

namespace {

constexpr int kStudents = 2000;

// The program's own start-up, as app/main.cpp does it, ending once the window shows.
int child(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setLayoutDirection(Qt::RightToLeft);
    if (!data_folder::ensure_seeded() || !schema::ensure_databases().ok()) return 2;
    Form1 form;
    if (!form.Form_Load()) return 3;
    form.show();
    QApplication::processEvents();
    const int tabs = form.parts().SSTab1->count();
    const int grades = form.print_area()->Combo1()->count();
    std::printf("tabs=%d grades=%d\n", tabs, grades);
    return tabs == 6 && grades == 6 ? 0 : 4;
}

bool prepare(const QString& root) {
    qputenv("TAWLEX_DATA_DIR", (root + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
    if (!data_folder::ensure_seeded() || !schema::ensure_databases().ok()) return false;
    const QString school = "مدرسة الاختبار الابتدائية";
    settings::write("name", "bench.user");
    settings::write("password", "bench-password");
    settings::write("MHARAH", "A");
    settings::write("master1md", school);
    settings::write("master1mo", "المدير");
    settings::write("master1mr", "المرشد");
    auto db = Database::open(data_folder::tevos_mdb());
    if (!db.ok()) return false;
    Transaction t(**db);
    (*db)->exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\", \"العام الدراسي\") VALUES (?, ?)",
                {school, "1447"});
    const QStringList grades = {"الأول الابتدائي", "الثاني الابتدائي", "الثالث الابتدائي",
                                "الرابع الابتدائي", "الخامس الابتدائي", "السادس الابتدائي"};
    for (int i = 0; i < kStudents; ++i) {
        (*db)->exec("INSERT INTO student (arbic_name, number, nzam, safe, qesm, fasel, nm, school) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {QString("طالب رقم %1 بن عبدالله").arg(i), QString::number(1000000000 + i),
                     "A انتظام", grades[i % 6], "عام", QString::number(i / 6 % 12 + 1), 1001 + i,
                     school});
    }
    return t.commit().ok();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--child") return child(argc, argv);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    QTemporaryDir dir;
    if (!prepare(dir.path())) {
        std::fprintf(stderr, "could not prepare the data folder\n");
        return 1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("DISPLAY") && !env.contains("WAYLAND_DISPLAY")) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        p.start(QCoreApplication::applicationFilePath(), {"--child"});
        p.waitForFinished(60000);
        const double ms = clock.nsecsElapsed() / 1e6;
        if (p.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed (%d): %s\n", i, p.exitCode(),
                         p.readAllStandardError().constData());
            return 1;
        }
        times << ms;
    }
    std::sort(times.begin(), times.end());
    std::printf("start-up with %d students, %d runs: min %.1f ms, median %.1f ms, max %.1f ms\n",
                kStudents, runs, times.front(), times[times.size() / 2], times.back());
    return 0;
}

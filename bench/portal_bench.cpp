// The student name pull of 1,500 students from the sample portal: the grid scan
// (one script call reading every cell, then picking the grid's cells) and the
// database write (the school's rows deleted and rewritten in one transaction).
// The page loads that lead to the grid are done once, before the runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/browser/web_browser.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/schema.h"
#include "portal/names_grid.h"
#include "tests/portal/sample_portal_process.h"

using namespace tawlex;

namespace {

// Both benchmarks depend on this count: prepare requires the grid to give exactly kStudents times
// kStudentRowCells cells, and BM_WriteStudents requires write_students to report kStudents rows.
constexpr int kStudents = 1500;
// The school name that write_students writes every student row under.
const QString kSchool = QStringLiteral("ابتدائية النموذج");

// State that prepare builds once and both benchmarks then share.
struct Setup {
    // Holds the data folder named by TAWLEX_DATA_DIR and the fixture file. It is removed only when
    // the static Setup is destroyed at exit.
    QTemporaryDir dir;
    std::unique_ptr<test::SamplePortalProcess> portal;
    std::unique_ptr<WebBrowser> browser;
    std::shared_ptr<Database> db;
    // The grid's cells, scanned once in prepare. BM_WriteStudents writes these same cells in every
    // iteration.
    QStringList cells;
};

Setup& setup() {
    // A function-local static, built on first call. Because of this, main must reset the browser
    // and portal itself before static destruction.
    static Setup s;
    return s;
}

// The account "u"/"p" and captcha "1234" here are the values prepare types into the login form.
QJsonObject fixture() {
    const QStringList first{"محمد", "عبدالله", "فهد", "سعد", "خالد", "ناصر", "عمر", "يوسف"};
    const QStringList family{"العتيبي", "القحطاني", "الشهري", "الغامدي", "الزهراني", "الدوسري"};
    const QStringList grades{"الأول الابتدائي",  "الثاني الابتدائي", "الثالث الابتدائي",
                             "الرابع الابتدائي", "الخامس الابتدائي", "السادس الابتدائي"};
    QJsonArray students;
    // Names are built from the index. For i = 9 the parts are first[1], first[1], first[3] and
    // family[0], the number is 1100000009, and the user name is "s1100000009".
    for (int i = 0; i < kStudents; ++i) {
        const QString number = QString::number(1100000000 + i);
        students.append(QJsonObject{
            {"user_name", "s" + number},
            {"name",
             QStringLiteral("%1 %2 %3 %4")
                 .arg(first[i % 8], first[(i / 8) % 8], first[(i / 3) % 8], family[(i / 11) % 6])},
            {"english_name", i % 50 ? QStringLiteral("Student %1").arg(i) : QString()},
            {"number", number},
            {"study_system", QStringLiteral("انتظام")},
            {"grade", grades[i % 6]},
            {"track", QStringLiteral("عام")},
            {"class", QString::number(i / 30 % 9 + 1)},
            {"enrol_status", QStringLiteral("مستمر")},
            {"verification", QStringLiteral("تم التدقيق")}});
    }
    return QJsonObject{{"account", QJsonObject{{"name", "u"}, {"password", "p"}}},
                       {"captcha", "1234"},
                       {"default_profile", "0"},
                       {"profiles", QJsonObject{{"0", "مدير المدرسة ابتدائية النموذج ."}}},
                       {"students", students},
                       {"teachers", QJsonArray()}};
}

// Returns false so that prepare can print the reason and return in one statement.
bool fail(const QString& what) {
    std::fprintf(stderr, "portal_bench: %s\n", qPrintable(what));
    return false;
}

// Loads the page and waits for its download-complete.
Status load(WebBrowser& browser, const std::function<Status()>& action) {
    // The connection is made before the action runs, so a download that completes while the action
    // is still running still sets done.
    bool done = false;
    auto c = QObject::connect(&browser, &WebBrowser::download_complete, [&](bool) { done = true; });
    Status s = action();
    // The wait happens only when the action succeeded. Otherwise the action's failure is returned
    // as it is.
    if (s) s = browser.wait_until([&] { return done; }, QStringLiteral("page load"));
    // Disconnecting matters because the lambda captures the local done, which must not be reached
    // once load has returned.
    QObject::disconnect(c);
    return s;
}

bool prepare() {
    Setup& s = setup();
    // The variable is set before the database calls that follow, so those calls use the temporary
    // directory.
    qputenv("TAWLEX_DATA_DIR", s.dir.path().toLocal8Bit());
    if (!schema::ensure_databases().ok()) return fail("no databases");
    auto db = Database::open(data_folder::tevos_mdb());
    if (!db) return fail(db.error());
    s.db = *db;

    QFile file(s.dir.filePath("fixture.json"));
    if (!file.open(QIODevice::WriteOnly)) return fail("no fixture file");
    file.write(QJsonDocument(fixture()).toJson(QJsonDocument::Compact));
    // The file is closed before the portal process is started on it.
    file.close();
    s.portal = std::make_unique<test::SamplePortalProcess>(file.fileName(), 600);
    if (Status st = s.portal->start(); !st) return fail(st.error());

    auto made = WebBrowser::create();
    if (!made) return fail(made.error());
    s.browser = std::move(*made);
    WebBrowser& b = *s.browser;
    b.resize(630, 600);
    b.show();
    // Runs a postback script and waits for the page load it causes.
    const auto post = [&](const char* script) {
        return load(b, [&] { return b.run_postback_script(QString::fromUtf8(script)); });
    };
    // navigate gives no Status, so the lambda returns a default Status to fit load.
    Status st = load(b, [&] {
        b.navigate(s.portal->login_url());
        return Status();
    });
    if (st) st = b.set_field_value("tbPublic", "u");
    if (st) st = b.set_field_value("tbPrivate", "p");
    if (st) st = b.set_field_value("tbCaptcha", "1234");
    if (st) st = load(b, [&] { return b.click_element("ibtnLogin"); });
    if (st)
        st = post(
            "__doPostBack('MenuItemRedirect','EduWaveMenu/"
            "SchoolAdminStudentAffairsMenu.aspx');");
    if (st) st = post("__doPostBack('ctl00$PlaceHolderMain$lbtnStudents','')");
    // Changing a selection causes no page load, so it is not wrapped in load.
    if (st) st = b.set_selected_index("ctl00_PlaceHolderMain_ddlProfileStatus", 1);
    if (st) st = b.set_selected_index("ctl00_PlaceHolderMain_ddlStudentProfileStatus", 1);
    if (st) st = post("__doPostBack('ctl00$PlaceHolderMain$ibtnSearch','')");
    if (st) st = post("__doPostBack('ctl00$PlaceHolderMain$lbtnClickHere','')");
    if (!st) return fail(st.error());

    auto scan = b.scan_page();
    if (!scan) return fail(scan.error());
    s.cells = scan_names_grid(*scan, student_grid_titles()).cells;
    if (s.cells.size() != kStudents * kStudentRowCells)
        return fail(QStringLiteral("the grid gave %1 cells").arg(s.cells.size()));
    return true;
}

// Times only the page scan and the grid pick. Every page load happened once in prepare.
void BM_ScanGrid(benchmark::State& state) {
    WebBrowser& b = *setup().browser;
    for (auto _ : state) {
        auto scan = b.scan_page();
        if (!scan) {
            state.SkipWithError(qPrintable(scan.error()));
            break;
        }
        NamesScan names = scan_names_grid(*scan, student_grid_titles());
        benchmark::DoNotOptimize(names.cells.size());
    }
    // Reports the cell count from prepare, not from the timed scans.
    state.counters["cells"] = double(setup().cells.size());
}
BENCHMARK(BM_ScanGrid)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WriteStudents(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        // Every iteration writes the same cells again, so each run does the same amount of work.
        auto written = write_students(s.db, s.cells, kSchool, QStringLiteral("A"));
        if (!written || *written != kStudents) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.counters["students"] = kStudents;
}
BENCHMARK(BM_WriteStudents)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen is used only when the caller has not set a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs this attribute, and it must be set before the QApplication is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setLayoutDirection(Qt::RightToLeft);
    // Removes the benchmark flags from argc and argv before prepare runs.
    benchmark::Initialize(&argc, argv);
    if (!prepare()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The browser is reset before the portal process, and both go while QApplication still exists.
    setup().browser.reset();
    setup().portal.reset();
    return 0;
}

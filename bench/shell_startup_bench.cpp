// Start-up of the real program: build/app/tawlex started as a user starts it, on a
// data folder with 2,000 students of one primary school, under an X server of its
// own (Xvfb). Measured from the process start to the main window mapped and
// painted (the program shows it once its start-up is done), with the resident
// memory of the program and all its child processes at that moment.
// The same is measured for the floor, a bare Qt Widgets window program
// (bare_window). Then the program's portal panel is opened by a click (which loads
// the browser engine) and timed until the sample portal served the captcha picture
// of the login page, and the memory is taken again once the portal is quiet.
//   shell_startup_bench [runs]
#include <sys/select.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/schema.h"
#include "platform/settings.h"

// Xlib defines names (Status, Bool, None) that Qt's headers use: it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace tawlex;

namespace {

constexpr int kStudents = 2000;
constexpr int kBoundMs = 60000;

// The programs this run started, ended when it fails.
std::vector<QProcess*> g_started;

void fail(const char* what) {
    std::fprintf(stderr, "shell_startup_bench: %s\n", what);
    for (QProcess* p : g_started) {
        p->kill();
        p->waitForFinished(5000);
    }
    std::exit(1);
}

bool prepare(const QString& root, const QString& portal_base) {
    qputenv("TAWLEX_DATA_DIR", (root + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
    if (!data_folder::ensure_seeded() || !schema::ensure_databases().ok()) return false;
    const QString school = "مدرسة الاختبار الابتدائية";
    if (!settings::write_all({{"name", "demo.user"},
                              {"password", "demo-password"},
                              {"MHARAH", "A"},
                              {"master1", "0"},
                              {"master1md", school},
                              {"master1mo", "المدير"},
                              {"master1mr", "المرشد"},
                              {"useweb1", portal_base + "Login.aspx"},
                              {"useweb2", portal_base + "EduWavek12Portal/HomePage.aspx"}}))
        return false;
    auto db = Database::open(data_folder::tevos_mdb());
    if (!db.ok()) return false;
    Transaction t(**db);
    (*db)->exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\", \"العام الدراسي\") VALUES (?, ?)",
                {school, "1447"});
    const QStringList grades = {"الأول الابتدائي",  "الثاني الابتدائي", "الثالث الابتدائي",
                                "الرابع الابتدائي", "الخامس الابتدائي", "السادس الابتدائي"};
    for (int i = 0; i < kStudents; ++i) {
        (*db)->exec(
            "INSERT INTO student (arbic_name, number, nzam, safe, qesm, fasel, nm, school) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {QString("طالب رقم %1 بن عبدالله").arg(i), QString::number(1000000000 + i), "A انتظام",
             grades[i % 6], "عام", QString::number(i / 6 % 12 + 1), 1001 + i, school});
    }
    return t.commit().ok();
}

// The resident memory of a process and its descendants, in MiB: the sum of
// their resident sets, and the sum of their proportional shares (shared pages
// counted once over all of them).
struct Memory {
    double rss = 0;
    double pss = 0;
    int processes = 0;
};

double field_kib(const QString& file, const QByteArray& name) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ')[0].toDouble();
    }
    return 0;
}

// Whether Qt WebEngine's library is in the process.
bool engine_loaded(qint64 pid) {
    QFile maps(QString("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

Memory memory_of_tree(qint64 pid) {
    Memory m;
    QList<qint64> frontier{pid};
    while (!frontier.isEmpty()) {
        const qint64 p = frontier.takeLast();
        m.rss += field_kib(QString("/proc/%1/status").arg(p), "VmRSS:") / 1024.0;
        m.pss += field_kib(QString("/proc/%1/smaps_rollup").arg(p), "Pss:") / 1024.0;
        ++m.processes;
        QFile children(QString("/proc/%1/task/%1/children").arg(p));
        if (children.open(QIODevice::ReadOnly)) {
            for (const QByteArray& c : children.readAll().split(' '))
                if (!c.trimmed().isEmpty()) frontier << c.trimmed().toLongLong();
        }
    }
    return m;
}

class XServer {
public:
    XServer() {
        m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                              "-noreset"});
        if (!m_xvfb.waitForReadyRead(15000)) fail("Xvfb did not start");
        m_display = ":" + QString::fromLatin1(m_xvfb.readLine().trimmed());
        m_dpy = XOpenDisplay(m_display.toLatin1().constData());
        // A window that went away between two requests is no reason to stop.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (!m_dpy) fail("cannot open the display");
        m_root = DefaultRootWindow(m_dpy);
        XSelectInput(m_dpy, m_root, SubstructureNotifyMask);
        m_protocols = XInternAtom(m_dpy, "WM_PROTOCOLS", False);
        m_delete = XInternAtom(m_dpy, "WM_DELETE_WINDOW", False);
        m_pid = XInternAtom(m_dpy, "_NET_WM_PID", False);
    }
    ~XServer() {
        XCloseDisplay(m_dpy);
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }
    QString display() const { return m_display; }

    // Handles X events until `done` holds; false when the bound passes first.
    bool events_until(const std::function<bool(const XEvent&)>& on_event,
                      const std::function<bool()>& done, int bound_ms) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            while (XPending(m_dpy)) {
                XEvent e;
                XNextEvent(m_dpy, &e);
                if (on_event(e)) return true;
            }
            if (clock.elapsed() > bound_ms) return false;
            const int fd = ConnectionNumber(m_dpy);
            fd_set set;
            FD_ZERO(&set);
            FD_SET(fd, &set);
            timeval tv{0, 2000};
            select(fd + 1, &set, nullptr, nullptr, &tv);
        }
        return true;
    }

    // Waits for a top-level window of `pid` to be mapped and painted: the X
    // server starts a window black, and the program's first paint puts its
    // window colour in the middle of it.
    std::optional<Window> wait_ready(qint64 pid) {
        Window mapped = 0;
        bool painted = false;
        const bool ok = events_until(
            [&](const XEvent& e) {
                if (e.type == MapNotify && !mapped && window_pid(e.xmap.window) == pid &&
                    width(e.xmap.window) > 100)
                    mapped = e.xmap.window;
                return false;
            },
            [&] { return painted = mapped && centre_pixel(mapped) != 0; }, kBoundMs);
        if (!ok || !painted) return std::nullopt;
        return mapped;
    }

    void close_window(Window w) { send(w, m_delete, 0); }

private:
    void send(Window w, Atom protocol, Window extra) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = m_protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(protocol);
        e.xclient.data.l[1] = CurrentTime;
        e.xclient.data.l[2] = long(extra);
        XSendEvent(m_dpy, w, False, NoEventMask, &e);
        XFlush(m_dpy);
    }
    qint64 window_pid(Window w) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        qint64 pid = -1;
        if (XGetWindowProperty(m_dpy, w, m_pid, 0, 1, False, XA_CARDINAL, &type, &format, &n,
                               &after, &data) == Success &&
            data && n == 1)
            pid = qint64(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }
    unsigned long centre_pixel(Window w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(m_dpy, w, &a) || a.map_state != IsViewable) return 0;
        XImage* image = XGetImage(m_dpy, w, a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return pixel;
    }
    int width(Window w) {
        XWindowAttributes a;
        return XGetWindowAttributes(m_dpy, w, &a) ? a.width : 0;
    }

    QProcess m_xvfb;
    QString m_display;
    Display* m_dpy = nullptr;
    Window m_root = 0;
    Atom m_protocols = 0, m_delete = 0, m_pid = 0;
};

struct Start {
    double ms = 0;
    Memory memory;
};

struct Running {
    std::unique_ptr<QProcess> process;
    Window window = 0;
    Start start;
};

Running start(XServer& x, const QString& program, const QProcessEnvironment& env) {
    Running r;
    r.process = std::make_unique<QProcess>();
    r.process->setProcessEnvironment(env);
    r.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    r.process->setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    r.process->start(program, {});
    g_started.push_back(r.process.get());
    if (!r.process->waitForStarted()) fail("the program did not start");
    const auto window = x.wait_ready(r.process->processId());
    if (!window) fail("no main window within the bound");
    r.start.ms = clock.nsecsElapsed() / 1e6;
    r.start.memory = memory_of_tree(r.process->processId());
    r.window = *window;
    return r;
}

void stop(XServer& x, Running& r) {
    x.close_window(r.window);
    if (!r.process->waitForFinished(10000)) {
        r.process->kill();
        r.process->waitForFinished();
    }
    g_started.erase(std::find(g_started.begin(), g_started.end(), r.process.get()));
}

double median(QVector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int requests_seen(const QString& log, const QString& path) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return int(f.readAll().count(path.toUtf8()));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    QTemporaryDir dir;

    // The sample portal, with a log of the requests it serves.
    QFile fixture_in(QStringLiteral(TAWLEX_PORTAL_FIXTURE));
    if (!fixture_in.open(QIODevice::ReadOnly)) fail("no portal fixture");
    QJsonObject fixture = QJsonDocument::fromJson(fixture_in.readAll()).object();
    const QString request_log = dir.filePath("requests.jsonl");
    fixture["request_log"] = request_log;
    QFile fixture_out(dir.filePath("fixture.json"));
    if (!fixture_out.open(QIODevice::WriteOnly)) fail("cannot write the fixture");
    fixture_out.write(QJsonDocument(fixture).toJson());
    fixture_out.close();
    QProcess portal;
    portal.start("python3", {QStringLiteral(TAWLEX_SAMPLE_PORTAL), "--port", "0", "--fixture",
                             fixture_out.fileName()});
    g_started.push_back(&portal);
    if (!portal.waitForReadyRead(15000)) fail("the sample portal did not start");
    const QByteArray port_line = portal.readLine().trimmed();
    const QString base = QString("http://127.0.0.1:%1/Portal/").arg(QString(port_line.mid(5)));

    if (!prepare(dir.path(), base)) fail("could not prepare the data folder");
    XServer x;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("TAWLEX_DATA_DIR", dir.path() + "/data");
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    QDir().mkpath(dir.path() + "/runtime");
    QFile::setPermissions(dir.path() + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", dir.path() + "/runtime");
    env.insert("LC_ALL", "C.UTF-8");
    // Only for the portal part, run as root; the start-up makes no browser.
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");

    QVector<double> floor_ms, floor_rss, floor_pss, app_ms, app_rss, app_pss;
    Running last;
    for (int i = 0; i < runs; ++i) {
        Running f = start(x, QStringLiteral(TAWLEX_FLOOR), env);
        floor_ms << f.start.ms;
        floor_rss << f.start.memory.rss;
        floor_pss << f.start.memory.pss;
        stop(x, f);
        Running a = start(x, QStringLiteral(TAWLEX_APP), env);
        app_ms << a.start.ms;
        app_rss << a.start.memory.rss;
        app_pss << a.start.memory.pss;
        if (a.start.memory.processes != 1) {
            std::fprintf(stderr, "the program runs %d processes before the portal opens\n",
                         a.start.memory.processes);
        }
        if (engine_loaded(a.process->processId()))
            std::fprintf(stderr, "the program loaded the browser engine before the portal opens\n");
        if (i + 1 < runs) {
            stop(x, a);
        } else {
            last = std::move(a);
        }
    }
    std::printf("start-up to the main window mapped and painted, %d students, median of %d runs\n",
                kStudents, runs);
    std::printf("  floor (bare Qt window): %7.1f ms  RSS %6.1f MiB  PSS %6.1f MiB\n",
                median(floor_ms), median(floor_rss), median(floor_pss));
    std::printf("  tawlex:                 %7.1f ms  RSS %6.1f MiB  PSS %6.1f MiB\n",
                median(app_ms), median(app_rss), median(app_pss));
    std::printf("  ratio tawlex / floor:   %7.2f x   RSS %6.2f x\n",
                median(app_ms) / median(floor_ms), median(app_rss) / median(floor_rss));

    // The portal panel's first opening: the main menu button "سحب الاسماء من نور"
    // lies 571, 546 pixels into the window.
    const int captchas_before = requests_seen(request_log, "Captcha.ashx");
    QElapsedTimer clock;
    clock.start();
    QProcess click;
    click.setProcessEnvironment(env);
    click.start("xdotool", {"mousemove", "--window", QString::number(last.window), "571", "546",
                            "click", "1"});
    if (!click.waitForFinished(10000) || click.exitCode() != 0) fail("xdotool could not click");
    while (requests_seen(request_log, "Captcha.ashx") == captchas_before) {
        if (clock.elapsed() > kBoundMs) fail("the login page was not loaded");
        QThread::msleep(2);
    }
    const double open_ms = clock.nsecsElapsed() / 1e6;
    // Memory once the portal has been quiet for a second.
    int seen = 0;
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 1000) {
        QFile f(request_log);
        const int n = f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
        if (n != seen) {
            seen = n;
            quiet.restart();
        }
        QThread::msleep(20);
    }
    const Memory opened = memory_of_tree(last.process->processId());
    if (!engine_loaded(last.process->processId())) fail("the portal opened without the engine");
    std::printf("opening the portal panel the first time: %.1f ms to the login page's captcha\n",
                open_ms);
    std::printf("  then RSS %6.1f MiB (+%.1f), PSS %6.1f MiB (+%.1f), %d processes\n", opened.rss,
                opened.rss - last.start.memory.rss, opened.pss, opened.pss - last.start.memory.pss,
                opened.processes);
    // The window was made afresh when the browser showed: the program is ended
    // by a signal, and its browser processes with it.
    last.process->terminate();
    last.process->waitForFinished(10000);
    portal.terminate();
    portal.waitForFinished(5000);
    return 0;
}

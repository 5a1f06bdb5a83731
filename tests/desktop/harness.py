"""What the desktop tests stand on: a private X display (Xvfb) with a window
manager (openbox), the real program started on a temporary data folder, real
input through xdotool, the sample portal and the PDF printer, and bounded waits
on what can be seen from outside.

Qt's widgets are no X windows: controls are clicked at places computed from the
window's layout in twips, the way the program lays them out (right to left)."""

import json
import os
import re
import resource
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

TWIPS_PER_PIXEL = 15
SCREEN = (1280, 1024)
# The main window's client area.
WINDOW_TWIPS = (9570, 9195)
SKIP = 77  # ctest's code for a skipped test

# Tools the suite needs, and the Debian packages that bring them.
TOOLS = {"Xvfb": "xvfb", "openbox": "openbox", "xdotool": "xdotool", "import": "imagemagick",
         "xprop": "x11-utils", "setxkbmap": "x11-xkb-utils", "pdftotext": "poppler-utils",
         "pdfinfo": "poppler-utils"}


# Reading the windows' texts through the accessibility tree (AT-SPI): the bus
# launcher (at-spi2-core, dbus-daemon) and Debian's python with its bindings
# (python3-gi, gir1.2-atspi-2.0).
AT_SPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
DEBIAN_PYTHON = "/usr/bin/python3"


class StepFailed(Exception):
    pass


def missing_accessibility():
    lacking = []
    if shutil.which("dbus-daemon") is None:
        lacking.append("dbus-daemon (dbus-daemon)")
    if not os.access(AT_SPI_LAUNCHER, os.X_OK):
        lacking.append("at-spi-bus-launcher (at-spi2-core)")
    r = subprocess.run([DEBIAN_PYTHON, "-c", "import gi; gi.require_version('Atspi', '2.0')"],
                       capture_output=True) if os.access(DEBIAN_PYTHON, os.X_OK) else None
    if r is None or r.returncode != 0:
        lacking.append("AT-SPI for python (python3-gi, gir1.2-atspi-2.0)")
    return lacking


def missing_tools():
    return ["%s (%s)" % (t, p) for t, p in TOOLS.items() if shutil.which(t) is None]


def wait_for(check, what, timeout=20.0, interval=0.05):
    """Polls check() until it gives a true value, which it returns; a failed
    step naming `what` when the bound passes first."""
    end = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            raise StepFailed("no %s within %.0f s" % (what, timeout))
        time.sleep(interval)


def px(twips):
    return int(round(twips / TWIPS_PER_PIXEL))


def place(*chain, at=(0.5, 0.5)):
    """A point, in window pixels, of a control given as the chain of its places
    (x, y, width, height in twips, each in its parent), outermost first; x
    counts from the parent's right edge, as in the program's right-to-left
    windows. `at` is the point as fractions of the control's size (its
    centre unless given)."""
    left, top, parent_width = 0, 0, px(WINDOW_TWIPS[0])
    for x, y, w, h in chain:
        width = px(w)
        left += parent_width - px(x) - width
        top += px(y)
        parent_width = width
        height = px(h)
    return left + int(width * at[0]), top + int(height * at[1])


class Desktop:
    """Xvfb on a display number of its own choice, with openbox on it."""

    def __init__(self, workdir, screen=SCREEN):
        self.workdir = workdir
        self.screen = screen
        self.processes = []
        try:
            self._start()
        except BaseException:
            self.close()  # nothing of a desktop that did not come up stays behind
            raise

    def _start(self):
        workdir = self.workdir
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % self.screen,
             "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(workdir, "xvfb.log"), "wb"))
        self.processes.append(xvfb)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as f:
            while not number.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            raise StepFailed("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("QT_QPA_PLATFORM", None)
        # An Arabic layout beside the US one, before any client reads the keymap:
        # xdotool then finds Arabic letters on the keyboard. Otherwise it maps each
        # to a spare key and puts the key back at once, and a program that reads
        # the keymap after that gets nothing (or drops the keys that follow).
        self.run(["setxkbmap", "-layout", "us,ara"])
        # The window manager first: without it no window gets the keyboard.
        self.processes.append(subprocess.Popen(
            ["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(workdir, "openbox.log"), "wb")))
        wait_for(lambda: self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                  check=False).find("window id") >= 0, "window manager")

    def start_accessibility(self):
        """A session bus with the accessibility bus on it, so the programs started
        afterwards publish their windows' texts (see accessible.py). False when the
        machine lacks the pieces."""
        if missing_accessibility():
            return False
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               env=self.env, stdout=subprocess.PIPE,
                               stderr=open(os.path.join(self.workdir, "dbus.log"), "wb"))
        self.processes.append(bus)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise StepFailed("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # Qt publishes its widgets only while an assistive technology is known to
        # run; the switch makes it publish them all the same.
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.processes.append(subprocess.Popen(
            [AT_SPI_LAUNCHER, "--launch-immediately"], env=self.env, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.workdir, "at-spi.log"), "wb")))
        return True

    def accessible(self, pid, focused_only=False):
        """The accessibility tree of the program with this process id: a list of
        {role, name, window, place, showing, enabled, focused}; with focused_only,
        only the shown elements that say they have the focus."""
        r = subprocess.run([DEBIAN_PYTHON, os.path.join(os.path.dirname(__file__),
                                                        "accessible.py"), str(pid)]
                           + (["--focused"] if focused_only else []),
                           env=self.env, capture_output=True, text=True, timeout=60)
        if r.returncode != 0:
            raise StepFailed("reading the accessibility tree: " + r.stderr.strip()[-500:])
        return json.loads(r.stdout or "[]")

    def run(self, args, check=True):
        r = subprocess.run(args, env=self.env, capture_output=True, text=True)
        if check and r.returncode != 0:
            raise StepFailed("%s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def xdotool(self, *args, check=True):
        return self.run(["xdotool"] + [str(a) for a in args], check=check)

    def windows_named(self, title):
        """Visible windows of any program with exactly this title."""
        ids = self.xdotool("search", "--onlyvisible", "--name", re.escape(title),
                           check=False).split()
        return [w for w in ids if self.xdotool("getwindowname", w, check=False).rstrip("\n")
                == title]

    def active_window(self):
        return self.xdotool("getactivewindow", check=False).strip()

    def window_state(self, window):
        """The window manager's _NET_WM_STATE atoms of a window."""
        text = self.run(["xprop", "-id", window, "_NET_WM_STATE"], check=False)
        return set(a.strip() for a in text.split("=", 1)[-1].split(",")) if "=" in text else set()

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env,
                       capture_output=True, timeout=30)

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


class Service:
    """A helper server (sample portal, PDF printer) that prints "PORT <n>" first."""

    def __init__(self, args, workdir, name):
        self.log = open(os.path.join(workdir, name + ".log"), "wb")
        self.process = subprocess.Popen([sys.executable] + args, stdout=subprocess.PIPE,
                                        stderr=self.log)
        line = self.process.stdout.readline().decode()
        if not line.startswith("PORT "):
            raise StepFailed("%s did not start" % name)
        self.port = int(line.split()[1])

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


class Portal(Service):
    def __init__(self, source_dir, workdir, fixture_path):
        with open(fixture_path, encoding="utf-8") as f:
            self.fixture = json.load(f)
        self.request_log = os.path.join(workdir, "portal-requests.jsonl")
        self.fixture["request_log"] = self.request_log
        path = os.path.join(workdir, "portal-fixture.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(self.fixture, f, ensure_ascii=False)
        script = os.path.join(source_dir, "tests", "portal", "sample_portal", "sample_portal.py")
        super().__init__([script, "--port", "0", "--idle", "600", "--fixture", path], workdir,
                         "portal")
        self.base = "http://127.0.0.1:%d/Portal/" % self.port

    def requests(self):
        try:
            with open(self.request_log, encoding="utf-8") as f:
                return [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []


class PdfPrinter(Service):
    def __init__(self, source_dir, workdir):
        self.out = os.path.join(workdir, "printed")
        os.makedirs(self.out)
        script = os.path.join(source_dir, "tests", "desktop", "pdf_printer.py")
        super().__init__([script, "--port", "0", "--out", self.out], workdir, "printer")

    def jobs(self):
        return sorted(f for f in os.listdir(self.out) if f.endswith(".pdf"))


class Program:
    """The real program on a data folder of its own, on the desktop's display."""

    def __init__(self, desktop, build_dir, workdir, sandbox_switch=True, printer=None):
        self.desktop = desktop
        self.build_dir = build_dir
        self.workdir = workdir
        self.data = os.path.join(workdir, "data")
        runtime = os.path.join(workdir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env = dict(desktop.env, TAWLEX_DATA_DIR=self.data,
                        XDG_CONFIG_HOME=os.path.join(workdir, "config"),
                        XDG_RUNTIME_DIR=runtime,
                        TAWLEX_DOCUMENTS_DIR=os.path.join(workdir, "documents"),
                        LC_ALL="C.UTF-8", LANG="C.UTF-8", QT_QPA_PLATFORM="xcb")
        self.env.pop("QTWEBENGINE_DISABLE_SANDBOX", None)
        if sandbox_switch:
            self.env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        if printer:
            self.env["CUPS_SERVER"] = "127.0.0.1:%d" % printer.port
        else:
            # No printer of the machine's own.
            self.env["CUPS_SERVER"] = "127.0.0.1:9"
        self.process = None

    def seed(self, portal=None):
        args = [os.path.join(self.build_dir, "demo", "tawlex_demo_seed")]
        if portal:
            args += ["--portal", portal.base]
        r = subprocess.run(args, env=self.env, capture_output=True, text=True)
        if r.returncode != 0:
            raise StepFailed("seeding the data folder: " + r.stderr)

    def launch(self, file_size_limit=None):
        """Starts the program without waiting for its main window. With a file size
        limit no file it writes may grow past that many bytes: a full disk, as far as
        the program can tell (a write past it fails, and does not end the program)."""
        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
        self.log = open(os.path.join(self.workdir, "tawlex.log"), "ab")
        self.process = subprocess.Popen([os.path.join(self.build_dir, "app", "tawlex")],
                                        env=self.env, stdout=self.log, stderr=self.log,
                                        preexec_fn=limited if file_size_limit else None)

    def start(self):
        self.launch()
        return self.main_window()

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def windows(self):
        """The program's visible top-level windows: [(id, title)]."""
        if not self.alive():
            raise StepFailed("the program ended (exit code %s)" % self.process.poll())
        ids = self.desktop.xdotool("search", "--onlyvisible", "--pid", self.process.pid,
                                   check=False).split()
        out = []
        for w in ids:
            name = self.desktop.xdotool("getwindowname", w, check=False).rstrip("\n")
            out.append((w, name))
        return out

    def geometry(self, window):
        text = self.desktop.xdotool("getwindowgeometry", "--shell", window, check=False)
        values = dict(line.split("=", 1) for line in text.split() if "=" in line)
        return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))

    def frame(self, window):
        """Where the window manager shows a window with its frame, on the screen:
        (x, y, width, height)."""
        info = self.desktop.run(["xwininfo", "-id", window], check=False)
        values = dict((k.strip(), v.strip()) for k, v in
                      (line.split(":", 1) for line in info.splitlines() if ":" in line))
        x, y = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
        w, h = int(values["Width"]), int(values["Height"])
        text = self.desktop.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], check=False)
        left, right, top, bottom = ([int(v) for v in text.split("=", 1)[1].split(",")]
                                    if "=" in text else (0, 0, 0, 0))
        return x - left, y - top, w + left + right, h + top + bottom

    def main_window(self, timeout=30):
        """The main window, found by its size (its title changes with the portal
        profile). Qt makes it afresh when the browser first shows, so it is
        looked up again before every use."""
        size = (px(WINDOW_TWIPS[0]), px(WINDOW_TWIPS[1]))

        def find():
            for w, _ in self.windows():
                if self.geometry(w) == size:
                    return w
            return None
        return wait_for(find, "main window", timeout)

    def window_named(self, title, timeout=20):
        return wait_for(lambda: next((w for w, n in self.windows() if n == title), None),
                        "window \"%s\"" % title, timeout)

    def title(self):
        return self.desktop.xdotool("getwindowname", self.main_window(), check=False).strip()

    def click(self, *chain, at=(0.5, 0.5), window=None):
        """A real click on the control at the end of `chain` (see place())."""
        x, y = place(*chain, at=at)
        for _ in range(3):
            w = window or self.main_window()
            r = subprocess.run(["xdotool", "mousemove", "--window", w, str(x), str(y), "click",
                                "1"], env=self.desktop.env, capture_output=True, text=True)
            if r.returncode == 0 and "BadWindow" not in r.stderr:
                # Away at once, so no tool tip opens a window of its own.
                self.desktop.xdotool("mousemove", "1", "1", check=False)
                return
            time.sleep(0.2)  # the window was just made afresh
        raise StepFailed("could not click at %d,%d" % (x, y))

    def type(self, text):
        self.desktop.xdotool("type", "--delay", "20", text)

    def key(self, *keys):
        self.desktop.xdotool("key", *keys)

    def answer(self, title, key="Return", timeout=20):
        """Answers the message box with this title by a key and waits until it
        is gone."""
        w = self.window_named(title, timeout)
        self.desktop.xdotool("windowactivate", "--sync", w, check=False)
        self.key(key)
        wait_for(lambda: all(n != title for _, n in self.windows()),
                 "closing of \"%s\"" % title)

    def children(self):
        """Process ids of the program's descendants."""
        found, frontier = [], [self.process.pid]
        while frontier:
            pid = frontier.pop()
            try:
                with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                    kids = [int(k) for k in f.read().split()]
            except OSError:
                kids = []
            found += kids
            frontier += kids
        return found

    def stop(self):
        if not self.alive():
            return
        # Closing the main window ends the program.
        try:
            w = self.main_window(timeout=2)
            self.desktop.xdotool("windowactivate", "--sync", w, check=False)
            self.key("alt+F4")
            self.process.wait(10)
        except (StepFailed, subprocess.TimeoutExpired):
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def rows(self, database, sql, params=()):
        path = os.path.join(self.data, database)
        with sqlite3.connect("file:%s?mode=ro" % path, uri=True) as db:
            return db.execute(sql, params).fetchall()


class Scene:
    """One scenario's desktop, folder and the servers and program it started."""

    def __init__(self, desktop, workdir, build_dir, source_dir):
        self.desktop = desktop
        self.workdir = workdir
        self.build_dir = build_dir
        self.source_dir = source_dir
        self.closers = []

    def portal(self, fixture=None):
        fixture = fixture or os.path.join(self.source_dir, "demo", "portal_fixture.json")
        portal = Portal(self.source_dir, self.workdir, fixture)
        self.closers.append(portal.close)
        return portal

    def printer(self):
        printer = PdfPrinter(self.source_dir, self.workdir)
        self.closers.append(printer.close)
        return printer

    def program(self, **options):
        program = Program(self.desktop, self.build_dir, self.workdir, **options)
        self.closers.append(program.stop)
        return program

    def close(self):
        for close in reversed(self.closers):
            try:
                close()
            except Exception:  # the rest must be closed all the same
                pass


def run_scenario(name, body, build_dir, source_dir):
    """Runs one scenario in a fresh desktop; a screenshot in the build folder
    and its path on a failed step."""
    lacking = missing_tools()
    if lacking:
        print("skipped: missing " + ", ".join(lacking))
        return SKIP
    workdir = tempfile.mkdtemp(prefix="tawlex-desktop-")
    desktop = scene = None
    started = time.monotonic()
    try:
        # A scenario may ask for a screen of its own size (its "screen" attribute).
        desktop = Desktop(workdir, getattr(body, "screen", SCREEN))
        scene = Scene(desktop, workdir, build_dir, source_dir)
        result = body(scene)
        print("%s: passed in %.1f s" % (name, time.monotonic() - started))
        return result or 0
    except StepFailed as e:
        print("%s: FAILED: %s" % (name, e))
        if desktop:
            shots = os.path.join(build_dir, "desktop-failures")
            os.makedirs(shots, exist_ok=True)
            shot = os.path.join(shots, name + ".png")
            desktop.screenshot(shot)
            print("screenshot: " + shot)
        log = os.path.join(workdir, "tawlex.log")
        if os.path.exists(log):
            with open(log, errors="replace") as f:
                tail = f.read()[-3000:]
            print("program output (end):\n" + tail)
        return 1
    finally:
        if scene:
            scene.close()
        if desktop:
            desktop.close()
        shutil.rmtree(workdir, ignore_errors=True)

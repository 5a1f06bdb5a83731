#!/usr/bin/env python3
"""Tawlex on a real display: each scenario starts the real program under its own
Xvfb with openbox and drives it with real X input.

  desktop_test.py SCENARIO --build-dir DIR --source-dir DIR
"""

import argparse
import json
import os
import signal
import sqlite3
import subprocess
import sys
import time
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import SKIP, StepFailed, px, run_scenario, wait_for  # noqa: E402

# Places of the main window's controls (twips; see the program's layout).
FRAME2 = (0, 0, 9570, 9195)
COMMAND1 = (120, 7440, 1770, 1515)        # "سحب الاسماء من نور"
COMMAND2 = (1920, 7440, 1650, 1515)       # "طباعة"
FRAME11 = (3720, 0, 5775, 975)            # top bar
IMAGE5 = (960, 195, 675, 675)             # settings
# The captcha overlay (a child of the window) and the portal panel.
FRAME16 = (3600, 6360, 5895, 2655)
TEXT11 = (2760, 120, 1215, 375)
COMMAND14 = (960, 120, 1695, 375)         # "دخول"
FRAME7 = (120, 0, 3495, 9135)
COMMAND11 = (360, 4200, 2775, 375)        # student name pull
COMMAND19 = (360, 6600, 2775, 375)        # teacher name pull
# The settings panel.
FRAME1 = (120, 0, 3495, 9015)
TEXT1 = (1440, 840, 1935, 345)            # school name
TEXT2 = (1440, 1260, 1935, 345)           # principal
TEXT10 = (720, 7140, 2055, 345)           # settings passcode
COMMAND10 = (1005, 7740, 1485, 555)       # "حفظ"
# The print area.
FRAME10 = (3720, 3240, 5775, 4695)
LIST2 = (120, 480, 5535, 3555)
COMMAND8 = (2160, 4140, 1695, 435)        # "تحرير التقرير"
FRAME5 = (3720, 7920, 5775, 1095)
PP = (3840, 420, 1815, 285)               # "على الطابعة"

DEFAULT_PASSCODE = os.environ.get("TAWLEX_DEFAULT_PASSCODE", "6938")
PROFILE_TITLE = "مدير المدرسة ابتدائية النموذجية ."
SUCCESS_TITLE = "رسالة تحذير"
WARNING_TITLE = "تحذير"


# ------------------------------------------------------------------ portal

def open_portal(program, portal):
    """Opens the portal panel and waits for the captcha view: the login page
    and its captcha picture fetched and the portal quiet again."""
    before = len(portal.requests())
    program.click(FRAME2, COMMAND1)
    wait_for(lambda: any(r["path"].endswith("/Captcha.ashx") for r in portal.requests()[before:]),
             "captcha picture fetched by the login page")
    quiet_since = [time.monotonic(), len(portal.requests())]

    def quiet():
        n = len(portal.requests())
        if n != quiet_since[1]:
            quiet_since[:] = [time.monotonic(), n]
        return time.monotonic() - quiet_since[0] > 0.5
    wait_for(quiet, "the login page to settle")


def login_post(portal):
    return [r for r in portal.requests()
            if r["method"] == "POST" and r["path"].endswith("/Login.aspx")]


def logged_in(program):
    wait_for(lambda: program.title() == PROFILE_TITLE, "main window titled with the profile")


def portal_scene(scene):
    portal = scene.portal()
    program = scene.program()
    program.seed(portal)
    program.start()
    # The browser is made when the portal is first opened, not before.
    end = time.monotonic() + 1.0
    while time.monotonic() < end:
        if program.children():
            raise StepFailed("browser processes run before the portal was opened")
        time.sleep(0.05)
    open_portal(program, portal)
    if not program.children():
        raise StepFailed("no browser process runs with the portal open")
    return portal, program


def portal_login_button(scene):
    portal, program = portal_scene(scene)
    program.click(FRAME16, TEXT11)
    program.type(portal.fixture["captcha"])
    program.click(FRAME16, COMMAND14)
    wait_for(lambda: login_post(portal), "login form posted")
    sent = login_post(portal)[0]["fields"].get("tbCaptcha")
    if sent != portal.fixture["captcha"]:
        raise StepFailed("the login sent the captcha %r" % sent)
    logged_in(program)

    # The names: each pull asks before it writes.
    students = [s for s in portal.fixture["students"]
                if s.get("active", True) and s.get("continuing", True)]
    teachers = [t for t in portal.fixture["teachers"] if t.get("active", True)]
    school = program.rows("tevos.mdb", 'SELECT "اسم المدرسة" FROM "تنسيق"')[0][0]
    program.click(FRAME2, FRAME7, COMMAND11)
    program.answer(SUCCESS_TITLE, timeout=60)
    wait_for(lambda: sorted(r[0] for r in program.rows(
        "tevos.mdb", "SELECT number FROM student WHERE school = ?", (school,)))
        == sorted(s["number"] for s in students), "the pulled students in tevos.mdb")
    program.click(FRAME2, FRAME7, COMMAND19)
    program.answer(SUCCESS_TITLE, timeout=60)
    wait_for(lambda: sorted(r[0] for r in program.rows(
        "tevos2.mdb", "SELECT sn FROM tech WHERE school = ?", (school,)))
        == sorted(t["user_name"] for t in teachers), "the pulled teachers in tevos2.mdb")


def portal_login_enter(scene):
    portal, program = portal_scene(scene)
    program.click(FRAME16, TEXT11)
    program.type(portal.fixture["captcha"])
    program.key("Return")
    logged_in(program)
    sent = login_post(portal)[0]["fields"].get("tbCaptcha")
    if sent != portal.fixture["captcha"]:
        raise StepFailed("the login sent the captcha %r" % sent)


def root_without_sandbox_switch(scene):
    if os.geteuid() != 0:
        print("skipped: not running as root")
        return SKIP
    program = scene.program(sandbox_switch=False)
    program.seed()
    program.start()
    # The rest of the program works: a window of the menu opens.
    main = program.main_window()
    before = {w for w, _ in program.windows()}
    program.click(FRAME2, FRAME11, (120, 195, 720, 720))  # About
    about = wait_for(lambda: next((w for w, _ in program.windows() if w not in before), None),
                     "the About window")
    close_window(program, about)
    # The portal says why it cannot open, and no browser process was started.
    program.click(FRAME2, COMMAND1, window=main)
    program.window_named(WARNING_TITLE)
    if program.children():
        raise StepFailed("a browser process was started: %s" % program.children())
    program.answer(WARNING_TITLE)
    program.main_window()
    with open(os.path.join(program.workdir, "tawlex.log"), errors="replace") as f:
        if "Running as root without --no-sandbox" in f.read():
            raise StepFailed("the browser engine was started")


# ------------------------------------------------------------------ windows

def close_window(program, window):
    program.desktop.xdotool("windowactivate", "--sync", window, check=False)
    program.key("alt+F4")
    wait_for(lambda: all(w != window for w, _ in program.windows()), "window closed")


def menu_windows(scene):
    program = scene.program()
    program.seed()
    program.start()
    openers = {
        "Command4": (FRAME2, (120, 2640, 1770, 1515)),
        "Command22": (FRAME2, (120, 1080, 1770, 1515)),
        "Command15": (FRAME2, (120, 5760, 1770, 1635)),
        "Command16": (FRAME2, (120, 4200, 1770, 1515)),
        "Image9": (FRAME2, FRAME11, (120, 195, 720, 720)),
        "Image11": (FRAME2, FRAME11, (1680, 120, 720, 720)),
        "Image12": (FRAME2, FRAME11, (2520, 120, 705, 720)),
        "Image8": (FRAME2, FRAME11, (3240, 240, 705, 600)),
        "Image10": (FRAME2, FRAME11, (4080, 195, 720, 720)),
        "Image7": (FRAME2, FRAME11, (4920, 195, 720, 720)),
    }
    main = program.main_window()
    for name, chain in openers.items():
        before = {w for w, _ in program.windows()}
        program.click(*chain, window=main)
        opened = wait_for(lambda: [(w, n) for w, n in program.windows() if w not in before],
                          "the window of %s" % name)
        if len(opened) != 1:
            raise StepFailed("%s opened %s" % (name, opened))
        print("%s: %s" % (name, opened[0][1]))
        close_window(program, opened[0][0])


# ------------------------------------------------------------------ printing

def pdf_text(path):
    text = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True).stdout
    text = unicodedata.normalize("NFKC", text)
    return "".join(c for c in text if c not in "\u200e\u200f\u061c")


def choose_class_list(program, main):
    """Makes the class list, the last report of the list, the current and
    ticked one: with the keyboard once the list has the focus."""
    program.click(FRAME2, FRAME10, LIST2, at=(0.5, 0.04), window=main)
    program.key("End", "space")


def print_to_pdf(program, printer, main):
    """Prints the ticked reports on the printer; the path of the job's PDF."""
    program.click(FRAME2, FRAME5, PP, window=main)
    program.click(FRAME2, COMMAND2, window=main)
    return os.path.join(printer.out, wait_for(printer.jobs, "a printed job")[0])


def print_class_list(scene):
    printer = scene.printer()
    program = scene.program(printer=printer)
    program.seed()
    program.start()
    main = program.main_window()
    choose_class_list(program, main)
    before = {w for w, _ in program.windows()}
    program.click(FRAME2, COMMAND2, window=main)
    preview = wait_for(lambda: [w for w, _ in program.windows() if w not in before],
                       "the preview window")
    close_window(program, preview[0])

    text = pdf_text(print_to_pdf(program, printer, main))
    # The list's rows carry the students' civil numbers, which come out of the
    # PDF as they are (its Arabic comes as joined glyphs).
    numbers = [r[0] for r in program.rows(
        "tevos.mdb", "SELECT number FROM student WHERE safe = ? AND fasel = '1'",
        ("الأول الابتدائي",))]
    missing = [n for n in numbers if n not in text]
    if not numbers or missing:
        raise StepFailed("the printed class list lacks %s:\n%s" % (missing or "rows", text))
    others = [r[0] for r in program.rows(
        "tevos.mdb", "SELECT number FROM student WHERE NOT (safe = ? AND fasel = '1')",
        ("الأول الابتدائي",))]
    if any(n in text for n in others):
        raise StepFailed("the printed class list holds students of other classes")


# ------------------------------------------------------------------ designer

CLASS_LIST = os.path.join("one", "namesf7.rpt")
NEW_TITLE = "Class List 2031"
MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}


def process_ended(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def end_process(pid):
    if not process_ended(pid):
        os.kill(pid, signal.SIGTERM)


def report_heading(path):
    """The report's title and the text of its page header's middle cell."""
    with open(path, encoding="utf-8") as f:
        report = json.load(f)
    return report["title"], report["page_header"][0]["cells"][1].get("text")


def designer_class_list(scene):
    printer = scene.printer()
    program = scene.program(printer=printer)
    program.seed()
    program.start()
    desktop = program.desktop
    main = program.main_window()
    report = os.path.join(program.data, CLASS_LIST)
    choose_class_list(program, main)

    # The designer is a program of its own, on the report chosen in the list.
    program.click(FRAME2, FRAME10, COMMAND8, window=main)
    title = "محرر التقارير - " + os.path.splitext(os.path.basename(report))[0]
    designer = wait_for(lambda: desktop.windows_named(title), "the designer window")[0]
    pid = int(desktop.xdotool("getwindowpid", designer))
    scene.closers.append(lambda: end_process(pid))
    if pid == program.process.pid:
        raise StepFailed("the designer opened inside Tawlex, not as a program of its own")
    wait_for(lambda: desktop.active_window() == designer, "the designer with the focus")
    wait_for(lambda: MAXIMIZED <= desktop.window_state(designer), "the designer maximized")

    # The keyboard starts on the save button. Two tabs on (past the list name)
    # is the structure tree on its first line, the page and title; two more
    # (past the scroll area of the line's page) is the title box.
    program.key("Tab", "Tab", "Tab", "Tab")
    program.type(NEW_TITLE)
    # Back in the tree, its first line that starts with "خ" is the first cell of
    # the page header, the ministry header ("خلية" starts every cell's line);
    # the printed title is the next cell.
    program.key("shift+Tab", "shift+Tab", "Arabic_khah", "Down", "Tab", "Tab")
    program.type(NEW_TITLE)
    program.key("ctrl+s")
    wait_for(lambda: report_heading(report) == (NEW_TITLE, NEW_TITLE),
             "the new title saved in %s" % report, timeout=10)
    # Saved: it closes without a question.
    desktop.xdotool("windowactivate", "--sync", designer, check=False)
    program.key("alt+F4")
    wait_for(lambda: not desktop.windows_named(title) and process_ended(pid),
             "the designer closed")

    # The title is Latin, which reads back from the PDF as typed.
    job = print_to_pdf(program, printer, main)
    text = pdf_text(job)
    if NEW_TITLE not in text:
        raise StepFailed("the printed class list lacks its new title:\n%s" % text)
    info = subprocess.run(["pdfinfo", job], capture_output=True, text=True).stdout
    if not any(line.split(":", 1)[1].strip() == NEW_TITLE
               for line in info.splitlines() if line.startswith("Title:")):
        raise StepFailed("the printed document is not titled %r:\n%s" % (NEW_TITLE, info))


# ------------------------------------------------------------------ settings

def open_settings(program, passcode):
    program.click(FRAME2, FRAME11, IMAGE5)
    prompt = program.window_named("الرقم الافتراضي هو " + DEFAULT_PASSCODE)
    program.desktop.xdotool("windowactivate", "--sync", prompt, check=False)
    if passcode:
        program.type(passcode)
    program.key("Return")
    wait_for(lambda: all(w != prompt for w, _ in program.windows()), "the prompt closed")


def replace_text(program, chain, text):
    program.click(*chain)
    program.key("ctrl+a")
    program.type(text)


def header_row(program):
    return program.rows("tevos.mdb", 'SELECT "اسم المدرسة", "المدير" FROM "تنسيق"')[0]


def settings_passcode(scene):
    program = scene.program()
    program.seed()
    program.start()
    # The demo folder has no passcode yet: the empty answer opens the panel,
    # where the default passcode is set together with a new school name.
    open_settings(program, "")
    replace_text(program, (FRAME2, FRAME1, TEXT1), "Desktop Test School")
    replace_text(program, (FRAME2, FRAME1, TEXT10), DEFAULT_PASSCODE)
    program.click(FRAME2, FRAME1, COMMAND10)
    wait_for(lambda: header_row(program)[0] == "Desktop Test School", "the school name saved")

    program.stop()
    program.start()
    if header_row(program)[0] != "Desktop Test School":
        raise StepFailed("the school name was not kept: %r" % (header_row(program),))
    # The passcode opens the panel, which shows the kept name: a save that
    # changes only the principal keeps it.
    open_settings(program, DEFAULT_PASSCODE)
    replace_text(program, (FRAME2, FRAME1, TEXT2), "Desktop Principal")
    program.click(FRAME2, FRAME1, COMMAND10)
    wait_for(lambda: header_row(program) == ("Desktop Test School", "Desktop Principal"),
             "the second save")


def locked_database(scene):
    program = scene.program()
    program.seed()
    # Another program writes the students' database while Tawlex starts: the start
    # says the file is in use and offers to try again, which works once it is let go.
    other = sqlite3.connect(os.path.join(program.data, "tevos.mdb"), isolation_level=None)
    other.execute("BEGIN EXCLUSIVE")
    program.launch()
    box = program.window_named("تحذير", timeout=30)
    if any(w != box and program.geometry(w) == (px(9570), px(9195))
           for w, _ in program.windows()):
        raise StepFailed("the main window opened on a database it could not read")
    other.execute("ROLLBACK")
    other.close()
    program.answer("تحذير", key="Return")  # "اعادة المحاولة", the default button
    program.main_window()
    if not program.rows("tevos.mdb", "SELECT count(*) FROM student")[0][0]:
        raise StepFailed("the demo students are gone")


def print_full_disk(scene):
    printer = scene.printer()
    program = scene.program(printer=printer)
    program.seed()
    # 8 KB of room: a class list's PDF does not fit. The user is told, and nothing
    # (no cut PDF without its cross-reference table) goes to the printer.
    program.launch(file_size_limit=8192)
    main = program.main_window()
    choose_class_list(program, main)
    program.click(FRAME2, FRAME5, PP, window=main)
    program.click(FRAME2, COMMAND2, window=main)
    program.answer("تنبيه")
    if printer.jobs():
        raise StepFailed("the printer got a job: %s" % printer.jobs())


SCENARIOS = {
    "print_full_disk": print_full_disk,
    "locked_database": locked_database,
    "portal_login_button": portal_login_button,
    "portal_login_enter": portal_login_enter,
    "root_without_sandbox_switch": root_without_sandbox_switch,
    "menu_windows": menu_windows,
    "print_class_list": print_class_list,
    "designer_class_list": designer_class_list,
    "settings_passcode": settings_passcode,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    args = parser.parse_args()
    return run_scenario(args.scenario, SCENARIOS[args.scenario], os.path.abspath(args.build_dir),
                        os.path.abspath(args.source_dir))


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Tawlex on a real display: each scenario starts the real program under its own
Xvfb with openbox and drives it with real X input.

  desktop_test.py SCENARIO --build-dir DIR --source-dir DIR
"""

import argparse
import json
import os
import re
import signal
import sqlite3
import subprocess
import sys
import time
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import SCREEN, SKIP, StepFailed, place, px, run_scenario, wait_for  # noqa: E402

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
TEXT10 = (720, 7710, 2055, 345)           # settings passcode
COMMAND10 = (1005, 8220, 1485, 555)       # "حفظ"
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
        # Where the window manager put it, frame and all, lies on the screen.
        x, y, w, h = program.frame(opened[0][0])
        sw, sh = scene.desktop.screen
        if x < 0 or y < 0 or x + w > sw or y + h > sh:
            raise StepFailed("%s: the window at %d,%d %dx%d reaches past the %dx%d screen"
                             % (name, x, y, w, h, sw, sh))
        close_window(program, opened[0][0])


def menu_windows_small_screen(scene):
    """Every window the menu opens lies on a 1024 x 768 screen too."""
    menu_windows(scene)


menu_windows_small_screen.screen = (1024, 768)


# ------------------------------------------------------------------ Qt's own dialogs

STUDENT_LIST_TITLE = "تصدير البيانات الى برنامج وارد"
LOAD_TEMPLATE = "تحميل قالب"
# What Qt's file dialog says when its Arabic catalogue is not loaded.
ENGLISH_WORDS = {"Open", "Save", "Cancel", "Look in:", "File name:", "Files of type:",
                 "Back", "Forward", "Parent Directory", "Create New Folder", "List View",
                 "Detail View", "Name", "Size", "Type", "Date Modified", "My Computer",
                 "Computer"}


def has_arabic(text):
    return any("\u0600" <= c <= "\u06ff" for c in text)


def click_accessible(program, node):
    x, y, w, h = node["place"]
    program.desktop.xdotool("mousemove", x + w // 2, y + h // 2, "click", "1")
    program.desktop.xdotool("mousemove", "1", "1", check=False)


def file_dialog_arabic(scene):
    """The Word list window's template loader opens Qt's own file dialog: its
    buttons and labels are Arabic, and its file list shows the names alone."""
    if not scene.desktop.start_accessibility():
        print("skipped: no accessibility bus to read the dialog's texts")
        return SKIP
    program = scene.program()
    program.seed()
    with open(os.path.join(program.data, "desktop.sty"), "wb") as f:
        f.write(b"Desktop Template\r\nDesktop Column\r\n")
    program.start()
    desktop = program.desktop
    program.click(FRAME2, (120, 2640, 1770, 1515))  # Command4: the students' Word lists
    program.window_named(STUDENT_LIST_TITLE)

    def button():
        return next((n for n in desktop.accessible(program.process.pid)
                     if n["role"] == "push button" and n["name"] == LOAD_TEMPLATE
                     and n["showing"] and n["place"]), None)
    click_accessible(program, wait_for(button, "the button \"%s\"" % LOAD_TEMPLATE))
    dialog = program.window_named(LOAD_TEMPLATE)

    def texts():
        """The shown elements of the file dialog: everything under the tree's
        dialog element."""
        nodes = desktop.accessible(program.process.pid)
        inside = set(i for i, n in enumerate(nodes) if n["role"] in ("dialog", "file chooser"))
        for i, n in enumerate(nodes):  # parents come before their children
            if n["parent"] in inside:
                inside.add(i)
        shown = [dict(n, index=i) for i, n in enumerate(nodes) if i in inside and n["showing"]]
        return shown if any(n["role"] == "push button" for n in shown) else None
    nodes = wait_for(texts, "the file dialog's buttons")
    shots = os.environ.get("TAWLEX_DESKTOP_SHOTS")
    if shots:
        desktop.screenshot(os.path.join(shots, "file_dialog_arabic.png"))
    shown = [(n["role"], n["name"]) for n in nodes
             if n["role"] in ("push button", "label") and n["name"].strip()]
    english = [t for t in shown if t[1] in ENGLISH_WORDS or not has_arabic(t[1])]
    if not shown or english:
        raise StepFailed("the file dialog speaks English: %s (all: %s)" % (english, shown))

    # The file list shows the folder's names, and nothing of Qt's English beside
    # them: no "Folder" for a folder's type, no "15 Dec 2026 04:16", no "4 KB".
    names = set(os.listdir(program.data))
    cells = [n["name"] for n in nodes if n["role"] == "table cell" and n["name"]]
    if not cells:
        raise StepFailed("the file list shows nothing")
    english = [c for c in cells if c not in names and not has_arabic(c)]
    if english:
        raise StepFailed("the file list shows English beside the names: %r" % english[:10])

    # The dialog still hands back the file chosen by its name.
    desktop.xdotool("windowactivate", "--sync", dialog, check=False)
    program.type("desktop.sty")
    program.key("Return")
    wait_for(lambda: all(w != dialog for w, _ in program.windows()), "the file dialog closed")

    def loaded():
        return any(n["role"] == "push button" and n["name"] == "تحويل البيانات الى الورد"
                   and n["enabled"] for n in desktop.accessible(program.process.pid))
    wait_for(loaded, "the template loaded (its export button enabled)")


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


def printed_job(printer, before):
    """The path of the first job printed after the jobs `before`."""
    new = wait_for(lambda: [j for j in printer.jobs() if j not in before], "a printed job")
    return os.path.join(printer.out, new[0])


def pdf_pages(path):
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout
    return int(next((line.split()[-1] for line in info.splitlines()
                     if line.startswith("Pages:")), "0"))


FIRST_GRADE = "الأول الابتدائي"
OTHER_SCHOOL = "مدرسة الأندلس الابتدائية"
COMMAND5 = (1920, 2640, 1650, 1515)       # "نماذج افرادية طلاب"
FRAME3 = (3720, 1680, 5775, 1575)
COMBO2 = (120, 600, 2100, 315)


def print_current_school(scene):
    """Another school's rows in the same grade and classes, under the same names
    (a pull never deletes them): the class list, the whole grade and one
    student's card print this school's students only."""
    printer = scene.printer()
    program = scene.program(printer=printer)
    program.seed()
    with sqlite3.connect(os.path.join(program.data, "tevos.mdb")) as db:
        own = db.execute("SELECT arbic_name, number, nzam, safe, fasel, nm FROM student "
                         "WHERE safe = ?", (FIRST_GRADE,)).fetchall()
        db.executemany("INSERT INTO student (arbic_name, number, nzam, safe, fasel, nm, school) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       [(name, "3" + number[1:], nzam, safe, fasel, nm + 500, OTHER_SCHOOL)
                        for name, number, nzam, safe, fasel, nm in own])
    others = ["3" + r[1][1:] for r in own]
    class_one = [r[1] for r in own if r[4] == "1"]
    program.start()
    main = program.main_window()
    shots = os.environ.get("TAWLEX_DESKTOP_SHOTS")

    def check(path, printed, what):
        text = pdf_text(path)
        missing = [n for n in printed if n not in text]
        strangers = [n for n in others if n in text]
        if not printed or missing or strangers:
            raise StepFailed("%s: missing %s, of the other school %s:\n%s"
                             % (what, missing, strangers, text))

    # One class of the first grade tab.
    choose_class_list(program, main)
    check(print_to_pdf(program, printer, main), class_one, "the class list")

    # The whole grade on one sheet, the class list's last entry.
    program.click(FRAME2, FRAME3, COMBO2, window=main)
    program.key(*["Down"] * 5)
    before = printer.jobs()
    program.click(FRAME2, COMMAND2, window=main)
    check(printed_job(printer, before), [r[1] for r in own], "the whole grade")

    # One student's card: the first name of class 1, which both schools have.
    program.click(FRAME2, COMMAND5, window=main)
    if shots:
        program.desktop.screenshot(os.path.join(shots, "print_current_school.png"))
    before = printer.jobs()
    program.click(FRAME2, COMMAND2, window=main)
    card = printed_job(printer, before)
    text = pdf_text(card)
    found = [n for n in class_one if n in text]
    if len(found) != 1 or pdf_pages(card) != 1:
        raise StepFailed("the card printed %s on %d pages" % (found, pdf_pages(card)))
    check(card, found, "the card")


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


def open_designer_on_class_list(scene, program, main):
    """Chooses the class list in the main window and opens it in the designer, a
    program of its own, maximized and with the focus: (report, title, window, pid)."""
    desktop = program.desktop
    report = os.path.join(program.data, CLASS_LIST)
    choose_class_list(program, main)
    program.click(FRAME2, FRAME10, COMMAND8, window=main)
    title = "محرر التقارير - " + os.path.splitext(os.path.basename(report))[0]
    designer = wait_for(lambda: desktop.windows_named(title), "the designer window")[0]
    pid = int(desktop.xdotool("getwindowpid", designer))
    scene.closers.append(lambda: end_process(pid))
    if pid == program.process.pid:
        raise StepFailed("the designer opened inside Tawlex, not as a program of its own")
    wait_for(lambda: desktop.active_window() == designer, "the designer with the focus")
    wait_for(lambda: MAXIMIZED <= desktop.window_state(designer), "the designer maximized")
    return report, title, designer, pid


def designer_class_list(scene):
    printer = scene.printer()
    program = scene.program(printer=printer)
    program.seed()
    program.start()
    desktop = program.desktop
    main = program.main_window()
    report, title, designer, pid = open_designer_on_class_list(scene, program, main)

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
    wait_for(lambda: desktop.windows_named(title), "the designer showing the save")
    # One history for the window: a letter typed in the title box after the save
    # and undone there by ctrl+z leaves the report as it was saved (the box's own
    # undo would empty it and count that as a change).
    program.type("X")
    wait_for(lambda: desktop.windows_named(title + " *"), "the designer showing the change")
    program.key("ctrl+z")
    wait_for(lambda: desktop.windows_named(title), "the change undone to the saved report")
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


def designer_fields_and_widths(scene):
    """The designer maximized on a 1280x1024 screen: the list of fields under a text
    box inserts a field only when the user takes it with Enter, not on the arrow keys
    that move to it; the property pages of the data and of the detail table fit their
    panel, with no scroll bar sideways."""
    if not scene.desktop.start_accessibility():
        print("skipped: no accessibility bus to read the designer's panels")
        return SKIP
    program = scene.program()
    program.seed()
    program.start()
    desktop = program.desktop
    main = program.main_window()
    report, title, designer, pid = open_designer_on_class_list(scene, program, main)

    # From the tree to the printed title's box (see designer_class_list), and on to
    # its list of fields; two arrows down, then Enter: the second field goes in at
    # the end of the title, once.
    program.key("Tab", "Tab", "Arabic_khah", "Down", "Tab", "Tab", "Tab")
    program.key("Down", "Down", "Return", "ctrl+s")
    original = "كشف أسماء الطلاب"
    wait_for(lambda: report_heading(report)[1] == original + "{page_count}",
             "the title with the one field chosen saved in %s" % report, timeout=10)

    shots = os.environ.get("TAWLEX_DESKTOP_SHOTS")

    def tree_line(caption):
        return next((n for n in desktop.accessible(pid)
                     if n["name"] == caption and n["showing"] and n["place"]), None)

    def sideways_bars():
        """Scroll bars lying across the bottom of the property panel: the lower
        right quarter of the screen in the right-to-left window."""
        return [n for n in desktop.accessible(pid)
                if n["role"] == "scroll bar" and n["showing"] and n["place"]
                and n["place"][2] > n["place"][3] and n["place"][0] >= SCREEN[0] // 2
                and n["place"][1] >= SCREEN[1] // 2]
    for page, caption, shown in (("data", "البيانات: الجداول والربط والترتيب", "حقل من جدول قبله"),
                                 ("detail", "التفاصيل: جدول الأعمدة", "حجم خط العناوين")):
        click_accessible(program, wait_for(lambda: tree_line(caption), "the tree line " + caption))
        wait_for(lambda: tree_line(shown), "the page of " + caption)
        if shots:
            desktop.screenshot(os.path.join(shots, "designer_%s_page.png" % page))
        bars = sideways_bars()
        if bars:
            raise StepFailed("the page of %s is wider than its panel: %s" % (caption, bars))


# ------------------------------------------------------------------ printer list

# The teachers' printer list designer, as the first place of a chain (see
# harness.place()): its client area beside the main window's width.
LIST_DESIGNER = (9570 - 11970, 0, 11970, 8490)
CATALOGUE = (120, 4740, 2400, 3600)           # field catalogue
ADD_BUTTON = (2640, 5400, 1000, 420)        # "اضافة"
LIST_FRAME2 = (6360, 5700, 5490, 2640)
IMAGE5_PREVIEW = (120, 1320, 720, 720)    # "نفذ"
IMAGE4_OPEN = (1140, 1320, 720, 720)      # "استرجاع الكشف"
PANEL5 = (120, 4440, 6040, 1800)          # "حقل اضافى"
PANEL5_OK = (1440, 1260, 1200, 420)        # "موافق"
PANEL3 = (120, 4440, 6040, 3900)          # the design files
PANEL3_CANCEL = (120, 3360, 1200, 420)         # "الغاء"
PREVIEW = (120, 120, 11730, 4200)          # the preview, with its scroll bars
SCROLL_BAR = 255
TABLE_ROW_Y = 2650                        # a height of the preview between two row rules


def read_pnm(data):
    """A binary PPM or PGM as (width, height, channels, pixel bytes)."""
    fields, i = [], 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    return int(fields[1]), int(fields[2]), 3 if fields[0] == b"P6" else 1, data[i + 1:]


def window_image(desktop, window):
    """The window's client area as it is on the screen: (width, height, rgb bytes)."""
    data = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"],
                          env=desktop.env, capture_output=True, timeout=30).stdout
    if not data.startswith(b"P6"):
        raise StepFailed("no screenshot of window %s" % window)
    width, height, _, rgb = read_pnm(data)
    return width, height, rgb


def pixel(image, x, y):
    width, _, rgb = image
    i = 3 * (y * width + x)
    return tuple(rgb[i:i + 3])


def dark_columns(image, x0, x1, y):
    """The x of the dark pixels of one line of the image between x0 and x1."""
    return [x for x in range(x0, x1) if sum(pixel(image, x, y)) < 3 * 200]


def printer_list_panels(scene):
    program = scene.program()
    program.seed()
    program.start()
    desktop = program.desktop
    main = program.main_window()
    program.click(FRAME2, FRAME11, (4080, 195, 720, 720), window=main)  # teachers' designer
    window = program.window_named("مصمم التقارير المعلمين")
    desktop.xdotool("windowactivate", "--sync", window, check=False)
    time.sleep(0.5)

    def shot():
        return window_image(desktop, window)

    def expect_opaque(name, panel, over_list, over_nothing):
        """The panel looks the same where the column list lies under it as
        where nothing does."""
        image = shot()
        a = pixel(image, *place(LIST_DESIGNER, panel, over_list))
        b = pixel(image, *place(LIST_DESIGNER, panel, over_nothing))
        if a != b:
            raise StepFailed("the column list shows through the %s panel: %s over the list, "
                             "%s elsewhere" % (name, a, b))

    # The extra-column panel: the last catalogue entry, then "اضافة".
    program.click(LIST_DESIGNER, CATALOGUE, at=(0.5, 0.05), window=window)
    program.key("End")
    program.click(LIST_DESIGNER, ADD_BUTTON, window=window)
    time.sleep(0.5)
    expect_opaque("extra-column", PANEL5, (5400, 1000, 120, 120), (3200, 1410, 120, 120))
    program.click(LIST_DESIGNER, PANEL5, PANEL5_OK, window=window)
    program.click(LIST_DESIGNER, LIST_FRAME2, IMAGE4_OPEN, window=window)
    time.sleep(0.5)
    expect_opaque("design-file", PANEL3, (4500, 3490, 120, 120), (3000, 3490, 120, 120))
    program.click(LIST_DESIGNER, PANEL3, PANEL3_CANCEL, window=window)

    # The preview's right edge is in sight just left of the vertical scroll bar.
    program.click(LIST_DESIGNER, LIST_FRAME2, IMAGE5_PREVIEW, window=window)
    time.sleep(0.5)
    frame_left, frame_top = place(LIST_DESIGNER, PREVIEW, at=(0, 0))
    bar_left = frame_left + px(PREVIEW[2] - SCROLL_BAR)
    y = frame_top + px(TABLE_ROW_Y)
    before = shot()
    lines = dark_columns(before, frame_left, bar_left, y)
    if not lines or lines[-1] < bar_left - 6:
        raise StepFailed("no table border within 6 pixels left of the scroll bar (at x %d): %s"
                         % (bar_left, lines))

    # The horizontal bar's left arrow shows more of the left: the table moves right.
    arrow = (frame_left + px(SCROLL_BAR) // 2, frame_top + px(PREVIEW[3] - SCROLL_BAR // 2))
    desktop.xdotool("mousemove", "--window", window, arrow[0], arrow[1], "click", "1")
    desktop.xdotool("mousemove", "1", "1", check=False)
    time.sleep(0.5)
    after = dark_columns(shot(), frame_left, bar_left, y)
    step = px(200)
    moved = [x + step for x in lines if x + step + 1 < bar_left]
    if not moved or not all(any(abs(a - m) <= 1 for a in after) for m in moved):
        raise StepFailed("the table did not move right by %d pixels: lines at %s, then %s"
                         % (step, lines, after))


# A design of extra columns only (their widths are the file's): nine of 12, one of
# 14 and one of 5 use 17940 of the gauge's 18000, more than the page is wide. The
# captions, title and school are Latin, which reads back from the printed PDF.
WIDE_TITLE = "Wide List"
WIDE_COLUMNS = [("C%02d" % i, 12) for i in range(1, 10)] + [("C10", 14), ("C11", 5)]
LONG_SCHOOL = ("Imam Abdulrahman bin Faisal Primary School for the Memorization of the Holy "
               "Quran in Al Ahsa Province")
DESIGN_FILES = (120, 600, 5800, 2640)    # File1
IMAGE2_PRINT = (3180, 1320, 720, 720)    # "طباعة"


def line_places(xs):
    """The middle of each run of neighbouring x (a line one or two pixels wide)."""
    runs = []
    for x in xs:
        if runs and x - runs[-1][-1] <= 1:
            runs[-1].append(x)
        else:
            runs.append([x])
    return [sum(r) / len(r) for r in runs]


def pdf_words(path):
    """The first page's (width, height) and its words as (text, x0, y0, x1, y1), in points."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", path, "-"],
                         capture_output=True, text=True).stdout
    page = re.search(r'<page width="([0-9.]+)" height="([0-9.]+)"', out)
    words = [(m.group(5),) + tuple(float(m.group(i)) for i in range(1, 5)) for m in re.finditer(
        r'<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">'
        r'([^<]*)</word>', out)]
    return (float(page.group(1)), float(page.group(2))) if page else (0, 0), words


def printer_list_full_page(scene):
    printer = scene.printer()
    program = scene.program(printer=printer)
    program.seed()
    # The school's name as the settings keep it (the program writes it into the
    # header table at start), and its teachers with it.
    settings = os.path.join(program.data, "tevos.dll")
    with open(settings, "rb") as f:
        text = f.read().decode("cp1256")
    seeded = re.search(r"^master1md=(.*?)\r?$", text, re.M).group(1)
    with open(settings, "wb") as f:
        f.write(text.replace("master1md=" + seeded, "master1md=" + LONG_SCHOOL).encode("cp1256"))
    with sqlite3.connect(os.path.join(program.data, "tevos2.mdb")) as db:
        db.execute("UPDATE tech SET school = ? WHERE school = ?", (LONG_SCHOOL, seeded))
    design = [WIDE_TITLE]
    for caption, width in WIDE_COLUMNS:
        design += [caption, " %d " % width]
    with open(os.path.join(program.data, WIDE_TITLE + ".bat"), "wb") as f:
        f.write("".join(line + "\r\n" for line in design).encode("cp1256"))
    program.start()
    desktop = program.desktop
    main = program.main_window()
    program.click(FRAME2, FRAME11, (4080, 195, 720, 720), window=main)  # teachers' designer
    window = program.window_named("مصمم التقارير المعلمين")
    desktop.xdotool("windowactivate", "--sync", window, check=False)
    time.sleep(0.5)

    # Opening the design draws its preview.
    program.click(LIST_DESIGNER, LIST_FRAME2, IMAGE4_OPEN, window=window)
    time.sleep(0.5)
    program.click(LIST_DESIGNER, PANEL3, DESIGN_FILES, at=(0.5, 0.04), window=window)
    frame_left, frame_top = place(LIST_DESIGNER, PREVIEW, at=(0, 0))
    bar_left = frame_left + px(PREVIEW[2] - SCROLL_BAR)
    y = frame_top + px(TABLE_ROW_Y)
    wait_for(lambda: len(line_places(dark_columns(window_image(desktop, window), frame_left,
                                                  bar_left, y))) > 3, "the preview's table")

    # At the horizontal bar's far left the table's left end is in sight: the last
    # two columns are cells of their own, their widths as their steps, (5 + 1) to
    # (14 + 1) characters.
    arrow = (frame_left + px(SCROLL_BAR) // 2, frame_top + px(PREVIEW[3] - SCROLL_BAR // 2))
    desktop.xdotool("mousemove", "--window", window, arrow[0], arrow[1], "click", "--repeat",
                    "40", "--delay", "20", "1")
    desktop.xdotool("mousemove", "1", "1", check=False)

    def last_cells():
        lines = line_places(dark_columns(window_image(desktop, window), frame_left, bar_left, y))
        if len(lines) < 3:
            return None
        ratio = (lines[1] - lines[0]) / (lines[2] - lines[1])
        return lines if abs(ratio - 6 / 15) < 0.08 else None
    try:
        wait_for(last_cells, "the last two columns whole in the preview", timeout=10)
    except StepFailed:
        lines = line_places(dark_columns(window_image(desktop, window), frame_left, bar_left, y))
        raise StepFailed("the preview's leftmost column lines are not 6 : 15 apart: %s" % lines)

    # Printed: every column's caption on the paper, and the school's name whole,
    # clear of the list's title.
    program.click(LIST_DESIGNER, LIST_FRAME2, IMAGE2_PRINT, window=window)
    job = os.path.join(printer.out, wait_for(printer.jobs, "a printed job")[0])
    (width, height), words = pdf_words(job)
    captions = [c for c, _ in WIDE_COLUMNS]
    placed = {w[0]: w for w in words if w[0] in captions}
    outside = [w for w in placed.values() if w[1] < 0 or w[3] > width or w[2] < 0 or w[4] > height]
    if sorted(placed) != captions or outside:
        raise StepFailed("column captions on a page %.0f wide: %s (outside it: %s)"
                         % (width, sorted(placed), outside))
    school = [w for w in words if w[0] in LONG_SCHOOL.split()]
    title = [w for w in words if w[0] in WIDE_TITLE.split()]
    if sorted(w[0] for w in school) != sorted(LONG_SCHOOL.split()) or len(title) != 2:
        raise StepFailed("the school's name or the title is not whole: %s, %s" % (school, title))
    on_title = [(a, b) for a in school for b in title
                if a[1] < b[3] and b[1] < a[3] and a[2] < b[4] and b[2] < a[4]]
    if on_title:
        raise StepFailed("the school's name is drawn over the title: %s" % on_title)


# ------------------------------------------------------------------ a form with logo and lines

COMMAND7 = (1920, 5760, 1650, 1635)       # "نماذج جماعية طلاب"
COMMAND3 = (3960, 4140, 1695, 435)        # "تقرير جديد"
NEW_FORM = "Form 2031"
MM_PER_INCH = 25.4
# The template of a new form (the class list): A4 portrait, margins 12 mm above
# and 14 mm at the sides; the ministry header is the right 2/7 of the header row,
# the identity number the third of the columns (shares 1, 7, 3, 4 from the right).
A4 = (210.0, 297.0)
MINISTRY_CELL = (144.0, 196.0)
NUMBER_COLUMN = (62.53, 98.93)
ROW_HEIGHT = 6.5
OUTLINE = (230, 80, 0)       # the designer's outline of the part chosen
HEADING_FILL = (217, 217, 217)
PREVIEW_GROUND = (159, 159, 159)


class Picture:
    def __init__(self, data):
        self.width, self.height, self.channels, self.bytes = read_pnm(data)

    def pixel(self, x, y):
        o = (y * self.width + x) * self.channels
        return tuple(self.bytes[o:o + self.channels])

    def runs(self, y, like):
        """The runs [x0, x1] of a row whose pixels are like(pixel)."""
        out, start = [], None
        for x in range(self.width):
            if like(self.pixel(x, y)):
                start = x if start is None else start
            elif start is not None:
                out.append((start, x - 1))
                start = None
        if start is not None:
            out.append((start, self.width - 1))
        return out


def near(colour, target, within=30):
    return all(abs(a - b) < within for a, b in zip(colour, target))


def screen(desktop):
    return Picture(subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                                  env=desktop.env,
                                  capture_output=True, timeout=30).stdout)


class PreviewPage:
    """Where the designer's preview shows the paper on the screen: the white page
    between the grey ground of the preview area, fitted to its width."""

    def __init__(self, shot):
        spans = {}
        for y in range(0, shot.height, 4):
            grey = [r for r in shot.runs(y, lambda c: c == PREVIEW_GROUND) if r[1] - r[0] >= 1]
            for a, b in zip(grey, grey[1:]):
                if b[0] - a[1] > 300 and shot.pixel(a[1] + 1, y) == (255, 255, 255):
                    spans.setdefault((a[1] + 1, b[0] - 1), []).append(y)
        if not spans:
            raise LookupError("no preview page on the screen")
        (self.left, self.right), rows = max(spans.items(), key=lambda kv: len(kv[1]))
        self.top = min(rows)
        while self.top > 0 and shot.pixel(self.left + 2, self.top - 1) == (255, 255, 255):
            self.top -= 1
        self.scale = (self.right - self.left + 1) / A4[0]  # pixels per millimetre

    def at(self, x_mm, y_mm):
        return int(self.left + x_mm * self.scale), int(self.top + y_mm * self.scale)

    def mm(self, x, y):
        return (x - self.left) / self.scale, (y - self.top) / self.scale


def find_page(shot):
    try:
        return PreviewPage(shot)
    except LookupError:
        return None


def settled_page(desktop):
    """The preview page once the window has its size: the same in two looks."""
    first = find_page(screen(desktop))
    time.sleep(0.3)
    second = find_page(screen(desktop))
    same = first and second and (first.left, first.right, first.top) == \
        (second.left, second.right, second.top)
    return same and second


def outline_box(shot, page):
    """The outline of the chosen part in the preview, in millimetres of the page:
    (left, top, right, bottom), or None."""
    xs, ys = [], []
    for y in range(page.top, min(shot.height, page.top + int(A4[1] * page.scale))):
        for a, b in shot.runs(y, lambda c: near(c, OUTLINE)):
            xs += [a, b]
            ys.append(y)
    if len(ys) < 20:
        return None
    left, top = page.mm(min(xs), min(ys))
    right, bottom = page.mm(max(xs), max(ys))
    return left, top, right, bottom


def click_screen(desktop, point):
    desktop.xdotool("mousemove", point[0], point[1], "click", "1")
    desktop.xdotool("mousemove", "1", "1", check=False)


def line_and_box(pdf):
    """The signature line (x0, x1, y in millimetres) and the tops of the long
    rules below it, on the first page printed at 100 dpi."""
    raster = subprocess.run(["pdftoppm", "-r", "100", "-gray", "-f", "1", "-l", "1", pdf],
                            capture_output=True).stdout
    page = Picture(raster)
    px_mm = 100 / MM_PER_INCH
    lines, rules = [], []
    for y in range(page.height):
        for a, b in page.runs(y, lambda c: c[0] < 128):
            length = (b - a + 1) / px_mm
            if 55 <= length <= 65:
                lines.append((a / px_mm, (b + 1) / px_mm, y / px_mm))
            elif length > 170:
                rules.append(y / px_mm)
    return lines, rules


def designer_logo_line(scene):
    printer = scene.printer()
    program = scene.program(printer=printer)
    program.seed()
    program.start()
    desktop = program.desktop
    main = program.main_window()

    # A new form of the group forms, from its template, opens in the designer.
    program.click(FRAME2, COMMAND7, window=main)
    program.click(FRAME2, FRAME10, COMMAND3, window=main)
    prompt = program.window_named("تقرير جديد")
    desktop.xdotool("windowactivate", "--sync", prompt, check=False)
    program.type(NEW_FORM)
    program.key("Return")
    report = os.path.join(program.data, "REPORT", NEW_FORM + ".rpt")
    title = "محرر التقارير - " + NEW_FORM
    designer = wait_for(lambda: desktop.windows_named(title), "the designer window")[0]
    pid = int(desktop.xdotool("getwindowpid", designer))
    scene.closers.append(lambda: end_process(pid))
    wait_for(lambda: MAXIMIZED <= desktop.window_state(designer), "the designer maximized")
    wait_for(lambda: desktop.active_window() == designer, "the designer with the focus")

    # A click on the ministry header in the preview chooses it in the tree: the
    # preview outlines what the tree holds, and the keyboard goes on from the tree.
    page = wait_for(lambda: settled_page(desktop), "the preview page")
    ministry = page.at(sum(MINISTRY_CELL) / 2, 15)

    def choose_ministry_header():
        click_screen(desktop, ministry)

        def outlined():
            box = outline_box(screen(desktop), page)
            return box and MINISTRY_CELL[0] - 1 <= box[0] and box[2] <= MINISTRY_CELL[1] + 1 \
                and box[1] < 15
        wait_for(outlined, "the ministry header outlined")

    choose_ministry_header()
    # Its page: font size, bold, alignment, share of the row, then the logo.
    program.key(*["Tab"] * 6, "space")

    def add_to_report_footer(children, tabs):
        """From the tree: the report footer (the last line, above its elements),
        then the band page's button that many tab stops on."""
        choose_ministry_header()
        program.key("End", *["Up"] * children)
        program.key(*["Tab"] * tabs, "space")

    # A signature line, some room, and a box to write in.
    add_to_report_footer(0, 7)
    add_to_report_footer(1, 5)
    add_to_report_footer(2, 8)

    # A click on a cell of the table chooses its column: the whole column outlined.
    def heading_row():
        shot = screen(desktop)
        page = find_page(shot)
        if not page:
            return None
        x = page.at(sum(NUMBER_COLUMN) / 2, 0)[0]
        rows = [y for y in range(page.top, shot.height) if shot.pixel(x, y) == HEADING_FILL]
        return rows and (page, max(rows))
    page, heading_bottom = wait_for(heading_row, "the table's heading in the preview")
    cell = (page.at(sum(NUMBER_COLUMN) / 2, 0)[0],
            heading_bottom + int(ROW_HEIGHT / 2 * page.scale))
    click_screen(desktop, cell)

    def column_outlined():
        box = outline_box(screen(desktop), page)
        return box and box[0] >= NUMBER_COLUMN[0] - 1 and box[2] <= NUMBER_COLUMN[1] + 1 \
            and box[3] - box[1] > 3 * ROW_HEIGHT and box
    wait_for(column_outlined, "the column of the cell clicked outlined")

    def saved():
        with open(report, encoding="utf-8") as f:
            r = json.load(f)
        return (r["page_header"][0]["cells"][0].get("logo"),
                [e.get("type") for e in r.get("report_footer", [])])
    program.key("ctrl+s")
    wait_for(lambda: saved() == (True, ["line", "space", "box"]), "the form saved in %s" % report,
             timeout=10)
    desktop.xdotool("windowactivate", "--sync", designer, check=False)
    program.key("alt+F4")
    wait_for(lambda: not desktop.windows_named(title) and process_ended(pid),
             "the designer closed")

    # Printed through Tawlex: the form is the last of the group forms.
    program.click(FRAME2, FRAME10, LIST2, at=(0.5, 0.04), window=main)
    program.key("End")
    job = print_to_pdf(program, printer, main)
    images = subprocess.run(["pdfimages", "-list", job], capture_output=True,
                            text=True).stdout.splitlines()[2:]
    if not images:
        raise StepFailed("the printed form holds no picture")
    lines, rules = line_and_box(job)
    # The line: 60 mm, in the middle of the page, under the table; the box 25 mm
    # tall, some 5 mm below it.
    middle = A4[0] / 2
    line = next((l for l in lines if abs((l[0] + l[1]) / 2 - middle) < 1.5), None)
    if not line:
        raise StepFailed("no signature line in the middle of the printed page: %s" % lines)
    table = [y for y in rules if y < line[2]]
    below = [y for y in rules if y > line[2] + 1]
    if not table or not below or not 3 < below[0] - line[2] < 8 or \
            not any(abs(y - below[0] - 25) < 1 for y in below):
        raise StepFailed("the line at %.1f mm is not between the table and its box: %s"
                         % (line[2], rules))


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


# ------------------------------------------------------------------ message boxes

SMALL_SCREEN = (1024, 768)
INCOMPLETE = "انك لم تستكمل البيانات الاساسية"


def client_area(program, window):
    """Where a window's inside lies on the screen: (x, y, width, height)."""
    info = program.desktop.run(["xwininfo", "-id", window], check=False)
    values = dict((k.strip(), v.strip()) for k, v in
                  (line.split(":", 1) for line in info.splitlines() if ":" in line))
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def long_message_small_screen(scene):
    """The incomplete-settings warning, a long paragraph, opened by a real click on
    "حفظ" with the principal's box left empty on a 1024 x 768 screen: the box lies
    on the screen, and its text is drawn, from the right edge of its label (where
    its right-to-left lines start), within the box."""
    if not scene.desktop.start_accessibility():
        print("skipped: no accessibility bus to find the message's label")
        return SKIP
    program = scene.program()
    program.seed()
    program.start()
    desktop = program.desktop
    open_settings(program, "")
    program.click(FRAME2, FRAME1, TEXT2)
    program.key("ctrl+a")
    program.key("BackSpace")
    program.click(FRAME2, FRAME1, COMMAND10)
    box = program.window_named(SUCCESS_TITLE)
    screen_area = (0, 0) + SMALL_SCREEN
    frame = program.frame(box)
    if not inside(frame, screen_area):
        raise StepFailed("the box %s with its frame reaches past the %dx%d screen"
                         % (frame, SMALL_SCREEN[0], SMALL_SCREEN[1]))

    def label():
        return next((n for n in desktop.accessible(program.process.pid)
                     if n["role"] == "label" and n["name"].startswith(INCOMPLETE)
                     and n["showing"] and n["place"]), None)
    place = wait_for(label, "the message's label")["place"]
    client = client_area(program, box)
    if not inside(place, client):
        raise StepFailed("the label %s reaches past its box %s" % (place, client))
    shot = screen(desktop)
    shots = os.environ.get("TAWLEX_DESKTOP_SHOTS")
    if shots:
        desktop.screenshot(os.path.join(shots, "long_message_small_screen.png"))
    x, y, w, h = place
    ink = [(cx, cy) for cy in range(y, y + h) for cx in range(x, x + w)
           if sum(shot.pixel(cx, cy)[:3]) < 3 * 110]
    if not ink:
        raise StepFailed("the box shows no text in its label %s" % (place,))
    # A right-to-left line starts at the label's right edge; a text cut there, or
    # drawn off the label, shows no letter beside that edge.
    right = max(p[0] for p in ink)
    if right < x + w - 1 - 4:
        raise StepFailed("the text ends %d px short of its label's right edge %d"
                         % (x + w - 1 - right, x + w - 1))
    program.answer(SUCCESS_TITLE, key="Escape")  # "الغاء الامر": back to the panel


long_message_small_screen.screen = SMALL_SCREEN


SCENARIOS = {
    "print_full_disk": print_full_disk,
    "locked_database": locked_database,
    "portal_login_button": portal_login_button,
    "portal_login_enter": portal_login_enter,
    "root_without_sandbox_switch": root_without_sandbox_switch,
    "menu_windows": menu_windows,
    "print_class_list": print_class_list,
    "designer_class_list": designer_class_list,
    "designer_logo_line": designer_logo_line,
    "settings_passcode": settings_passcode,
    "printer_list_panels": printer_list_panels,
    "file_dialog_arabic": file_dialog_arabic,
    "print_current_school": print_current_school,
    "printer_list_full_page": printer_list_full_page,
    "long_message_small_screen": long_message_small_screen,
    "menu_windows_small_screen": menu_windows_small_screen,
    "designer_fields_and_widths": designer_fields_and_widths,
}


def load_scenario_files():
    """Scenarios kept in files of their own beside this one (scenarios_*.py), each
    with a SCENARIOS table of its own."""
    import importlib
    here = os.path.dirname(os.path.abspath(__file__))
    for name in sorted(os.listdir(here)):
        if name.startswith("scenarios_") and name.endswith(".py"):
            module = importlib.import_module(name[:-3])
            clash = set(module.SCENARIOS) & set(SCENARIOS)
            if clash:
                raise SystemExit("scenario named twice: %s" % ", ".join(sorted(clash)))
            SCENARIOS.update(module.SCENARIOS)


def main():
    load_scenario_files()
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    args = parser.parse_args()
    return run_scenario(args.scenario, SCENARIOS[args.scenario], os.path.abspath(args.build_dir),
                        os.path.abspath(args.source_dir))


if __name__ == "__main__":
    sys.exit(main())

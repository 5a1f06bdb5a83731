"""A switch of stage in the middle of the day: a period chosen in the primary stage,
the students' Word list window left open, then the intermediate stage's icon."""

import os
import re
import sqlite3
import time
import zipfile

from desktop_test import FRAME2, FRAME3, click_accessible
from harness import SKIP, StepFailed, place, wait_for

MIDDLE_SCHOOL = "مدرسة الفاروق المتوسطة"
PRIMARY_SCHOOL = "مدرسة النموذجية الابتدائية"  # the demo's
MIDDLE_STUDENTS = [("خالد بن فهد المتوسط", "1200000001"), ("سعد بن ماجد المتوسط", "1200000002")]
STUDENT_LIST_TITLE = "تصدير البيانات الى برنامج وارد"
TO_WORD = "تحويل البيانات الى الورد"
FIRST_PERIOD_INDEX = 0  # "الفترة الاولي", the period box's first entry

COMBO3 = (4155, 600, 1500, 315)           # the period box
FRAME10 = (3720, 3240, 5775, 4695)
LIST2 = (120, 480, 5535, 3555)            # the report list (display names)
FRAME13 = (120, 0, 3480, 975)             # the stage icons
IMAGE13 = (960, 220, 720, 720)            # "متوسط"


def add_middle_school(program):
    """Stage B's school in the settings, and two of its students in the first grade."""
    settings = os.path.join(program.data, "tevos.dll")
    with open(settings, "rb") as f:
        text = f.read().decode("cp1256")
    if not text.endswith("\r\n"):
        text += "\r\n"
    text += "master2md=%s\r\nmaster2mo=مدير الفاروق\r\nmaster2mr=مرشد الفاروق\r\n" % MIDDLE_SCHOOL
    with open(settings, "wb") as f:
        f.write(text.encode("cp1256"))
    with sqlite3.connect(os.path.join(program.data, "tevos.mdb")) as db:
        for nm, (name, number) in enumerate(MIDDLE_STUDENTS, start=3001):
            db.execute("INSERT INTO student (arbic_name, number, nzam, safe, fasel, nm, school) "
                       "VALUES (?, ?, 'B انتظام', 'الأول المتوسط', '1', ?, ?)",
                       (name, number, nm, MIDDLE_SCHOOL))


def screen_rect(program, window, chain):
    info = program.desktop.run(["xwininfo", "-id", window], check=False)
    values = dict((k.strip(), v.strip()) for k, v in
                  (line.split(":", 1) for line in info.splitlines() if ":" in line))
    x, y = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
    left, top = place(*chain, at=(0, 0))
    right, bottom = place(*chain, at=(1, 1))
    return x + left, y + top, x + right, y + bottom


def listed_reports(program, rect):
    """The entries of the report list, the shown list that lies where it does (other
    windows' lists may lie over the same place of the screen)."""
    left, top, right, bottom = rect
    nodes = program.desktop.accessible(program.process.pid)

    def is_report_list(n):
        if n["role"] != "list" or not n["showing"] or not n["place"]:
            return False
        x, y, w, h = n["place"]
        return abs(x - left) <= 2 and abs(y - top) <= 2 and abs(x + w - right) <= 2
    # The entries of a hidden list say they show: their list says it does not. The
    # display names lie on the file names: the list made last is the one on top.
    lists = [i for i, n in enumerate(nodes) if is_report_list(n)]
    return [n["name"] for n in nodes if n["role"] == "list item" and lists
            and n["parent"] == lists[-1]]


def docx_text(path):
    with zipfile.ZipFile(path) as z:
        xml = z.read("word/document.xml").decode("utf-8")
    return "".join(re.findall(r"<w:t(?: [^>]*)?>([^<]*)</w:t>", xml))


def stage_switch_mid_day(scene):
    if not scene.desktop.start_accessibility():
        print("skipped: no accessibility bus to read the lists")
        return SKIP
    program = scene.program()
    program.seed()
    add_middle_school(program)
    program.start()
    desktop = program.desktop
    main = program.main_window()

    # The students' Word list window, with one column chosen, is left open.
    program.click(FRAME2, (120, 2640, 1770, 1515), window=main)  # Command4
    lists = program.window_named(STUDENT_LIST_TITLE)

    def catalogue_entry():
        return next((n for n in desktop.accessible(program.process.pid)
                     if n["role"] == "list item" and n["name"] == "اسم الطالب"
                     and n["showing"]), None)
    click_accessible(program, wait_for(catalogue_entry, "the catalogue's student name"))

    # A period chosen in the primary stage: its grade lists only that period's reports.
    desktop.xdotool("windowactivate", "--sync", main, check=False)
    report_list = screen_rect(program, main, (FRAME2, FRAME10, LIST2))
    try:
        wait_for(lambda: len(listed_reports(program, report_list)) == 8,
                 "the first grade's reports")
    except StepFailed:
        raise StepFailed("the report list %s shows %s" % (report_list,
                                                         listed_reports(program, report_list)))
    program.click(FRAME2, FRAME3, COMBO3, window=main)
    time.sleep(0.5)
    program.key("Home", "Return")
    wait_for(lambda: len(listed_reports(program, report_list)) == 4,
             "the first period's four reports")

    # The intermediate stage has no period box: every report of its grade is listed.
    program.click(FRAME2, FRAME13, IMAGE13, window=main)
    try:
        wait_for(lambda: len(listed_reports(program, report_list)) == 8,
                 "the intermediate grade's eight reports", timeout=10)
    except StepFailed:
        raise StepFailed("after the switch the report list shows %s"
                         % listed_reports(program, report_list))

    # The window left open writes the intermediate school's class under its name.
    desktop.xdotool("windowactivate", "--sync", lists, check=False)

    def to_word():
        return next((n for n in desktop.accessible(program.process.pid)
                     if n["role"] == "push button" and n["name"] == TO_WORD
                     and n["showing"] and n["enabled"]), None)
    click_accessible(program, wait_for(to_word, "the enabled \"%s\"" % TO_WORD))
    out = os.path.join(scene.workdir, "documents", "Tawlex")
    document = wait_for(lambda: [f for f in os.listdir(out) if f.endswith(".docx")]
                        if os.path.isdir(out) else None, "the Word list", timeout=30)[0]
    text = docx_text(os.path.join(out, document))
    missing = [name for name, _ in MIDDLE_STUDENTS if name not in text]
    if MIDDLE_SCHOOL not in text or PRIMARY_SCHOOL in text or missing:
        raise StepFailed("the list written after the switch: school %s, students missing %s:\n%s"
                         % (MIDDLE_SCHOOL in text, missing, text))
    shots = os.environ.get("TAWLEX_DESKTOP_SHOTS")
    if shots:
        desktop.xdotool("windowactivate", "--sync", program.main_window(), check=False)
        desktop.screenshot(os.path.join(shots, "stage_switch_mid_day.png"))


SCENARIOS = {
    "stage_switch_mid_day": stage_switch_mid_day,
}

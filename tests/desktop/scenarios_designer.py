"""The report designer on a 1024 x 768 screen, by real keys, clicks and wheel
turns: every part's page fits its panel, and the wheel changes a value only in
the box the user works in."""

import os
import time

from desktop_test import click_accessible, open_designer_on_class_list
from harness import SKIP, StepFailed, wait_for

SMALL_SCREEN = (1024, 768)
WHEEL_UP, WHEEL_DOWN = "4", "5"

# Lines of the structure tree, by the start of their caption, and a text that
# shows on their page alone (in this order, no two neighbours share it).
PAGES = [
    ("الصفحة والعنوان", "عنوان التقرير"),
    ("البيانات", "حقل من جدول قبله"),
    ("المجموعات", "إضافة مجموعة"),
    ("المجموعة 2", "المجموعة 2 من 2"),
    ("رأس الصفحة", "ترويسة الوزارة"),
    ("صف من", "إضافة خلية نص"),
    ("خلية: نص: كشف", "حجم الخط"),
    ("التفاصيل", "حجم خط العناوين"),
    ("نص: عدد طلاب", "المحاذاة"),
]


def designer_small_screen(scene):
    if not scene.desktop.start_accessibility():
        print("skipped: no accessibility bus to read the designer's pages")
        return SKIP
    program = scene.program()
    program.seed()
    program.start()
    desktop = program.desktop
    main = program.main_window()
    report, title, designer, pid = open_designer_on_class_list(scene, program, main)
    shots = os.environ.get("TAWLEX_DESKTOP_SHOTS")

    def showing(name, role=None):
        return next((n for n in desktop.accessible(pid)
                     if n["name"] == name and n["showing"] and n["place"]
                     and (role is None or n["role"] == role)), None)

    def panel_bars():
        """Scroll bars lying across the property panel: in the right half of the
        screen, the structure's side of the right-to-left window."""
        return [n for n in desktop.accessible(pid)
                if n["role"] == "scroll bar" and n["showing"] and n["place"]
                and n["place"][2] > n["place"][3] and n["place"][0] >= SMALL_SCREEN[0] // 2]

    # The tree has the keyboard from its first line; typing the start of a line's
    # caption goes to it.
    click_accessible(program, wait_for(lambda: showing("الصفحة والعنوان"), "the tree"))
    for line, shown in PAGES:
        program.type(line)
        wait_for(lambda: showing(shown), "the page of the tree line " + line)
        if shots:
            desktop.screenshot(os.path.join(
                shots, "designer_small_screen_%d.png" % PAGES.index((line, shown))))
        bars = panel_bars()
        if bars:
            raise StepFailed("the page of %s is wider than its panel: %s" % (line, bars))
        time.sleep(0.5)  # the tree's search starts anew after a pause

    # The wheel resting on the data file's number, never clicked: the report stays
    # as it is, and the page scrolls under the pointer instead.
    program.type("البيانات")
    box = wait_for(lambda: showing("رقم ملف البيانات", "spin button"), "the data file's number")
    x, y, w, h = box["place"]
    desktop.xdotool("mousemove", x + w // 2, y + h // 2)

    def unchanged():
        end = time.monotonic() + 1.5
        while time.monotonic() < end:
            if desktop.windows_named(title + " *"):
                raise StepFailed("the wheel over a box never clicked changed the report")
            time.sleep(0.1)
    desktop.xdotool("click", "--repeat", "2", WHEEL_UP)
    unchanged()
    desktop.xdotool("click", WHEEL_DOWN)

    def scrolled():
        b = showing("رقم ملف البيانات", "spin button")
        return b if b and b["place"][1] != y else None
    moved = wait_for(scrolled, "the data page scrolled by the wheel")
    unchanged()

    # Clicked into (on its number, away from its arrows), the box takes the wheel.
    x, y, w, h = moved["place"]
    desktop.xdotool("mousemove", x + w * 3 // 4, y + h // 2, "click", "1")
    desktop.xdotool("click", WHEEL_UP)
    wait_for(lambda: desktop.windows_named(title + " *"), "the report changed by the wheel")
    if shots:
        desktop.screenshot(os.path.join(shots, "designer_small_screen_wheel.png"))
    program.key("ctrl+z")
    wait_for(lambda: desktop.windows_named(title), "the wheel's change undone")


designer_small_screen.screen = SMALL_SCREEN

SCENARIOS = {
    "designer_small_screen": designer_small_screen,
}

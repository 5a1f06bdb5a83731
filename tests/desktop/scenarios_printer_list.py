"""The students' printer list on a real display, after a Word list of another
class: the printed sheet lists the class it is headed with, every value between
its column's lines, and the header's texts apart inside their frame."""

import os
import re
import shutil
import stat
import subprocess
import time

from desktop_test import (FRAME2, FRAME11, IMAGE2_PRINT, IMAGE5_PREVIEW, LIST_FRAME2,  # noqa: E402
                          close_window, read_pnm)
from harness import StepFailed, wait_for

# The students' Word list window (export), as the first place of a chain (see
# harness.place()), and its controls.
WORD_LIST = (9570 - 9960, 0, 9960, 6960)
WORD_LIST_TITLE = "تصدير البيانات الى برنامج وارد"
WORD_GRADE = (7080, 420, 2760, 315)        # Combo1
WORD_CLASS = (7080, 1080, 2760, 315)       # Combo2
WORD_CATALOGUE = (120, 420, 3000, 5280)    # List2: a click adds the field
WORD_EXPORT = (7080, 4800, 2760, 600)      # "تحويل البيانات الى الورد"
COMMAND4 = (120, 2640, 1770, 1515)         # the main window's students' Word lists
# The students' printer list designer and its controls.
STUDENTS_DESIGNER = (9570 - 11970, 0, 11970, 8475)
DESIGNER_TITLE = "مصمم التقارير الطلاب"
IMAGE7 = (4920, 195, 720, 720)             # its icon on the main window's top bar
TEXT1 = (7620, 4410, 4230, 315)            # the list's title
CATALOGUE = (120, 4740, 2400, 3600)        # List1
ADD_BUTTON = (2640, 5400, 1000, 420)       # "اضافة"

FIRST_GRADE = "الأول الابتدائي"
THIRD_GRADE = "الثالث الابتدائي"
TITLE = "كشف بيانات طلاب الصف الأول الابتدائي - الفصل الأول للعام الدراسي 1447ه"
# Catalogue places (after "تسلسل") of the columns the sheet shows.
COLUMNS = {"تسلسل": 0, "اسم الطالب": 1, "رقم الطالب": 3, "الصف": 5, "الفصل": 7}
INK_SCALE = 4  # pixels a point when the printed page is rendered


def class_numbers(program, grade, fasel):
    return sorted(r[0] for r in program.rows(
        "tevos.mdb", "SELECT number FROM student WHERE safe = ? AND fasel = ?", (grade, fasel)))


def glyph_boxes(pdf):
    """The first page's glyphs as (text, x0, y0, x1, y1), in points."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"],
                         capture_output=True, text=True).stdout
    return [(m.group(5),) + tuple(float(m.group(i)) for i in range(1, 5)) for m in re.finditer(
        r'<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">'
        r'([^<]*)</word>', out)]


def words(glyphs):
    """Glyphs that touch on one line, joined into words (read from the right)."""
    out = []
    for g in sorted(glyphs, key=lambda g: (g[2], g[1])):
        w = out[-1] if out else None
        if w and abs(w[2] - g[2]) < 0.01 and g[1] - w[3] <= 0.5:
            out[-1] = (g[0] + w[0], w[1], w[2], max(w[3], g[3]), max(w[4], g[4]))
        else:
            out.append(g)
    return out


def ink(pdf):
    """The printed page rendered grey: (width, height, pixel bytes)."""
    data = subprocess.run(["pdftoppm", "-r", str(72 * INK_SCALE), "-gray", "-f", "1", "-l", "1",
                           pdf], capture_output=True, timeout=120).stdout
    width, height, _, pixels = read_pnm(data)
    return width, height, pixels


def runs(places):
    out = []
    for p in places:
        if out and p == out[-1][1] + 1:
            out[-1][1] = p
        else:
            out.append([p, p])
    return out


DARK = bytes(1 if v < 160 else 0 for v in range(256))


def ruling(width, height, pixels):
    """The page's horizontal lines (pixel rows) and the vertical lines over the
    header block and over the table (pixel columns), each as [first, last]."""
    dark = pixels.translate(DARK)
    across = runs([y for y in range(height)
                   if dark[y * width:(y + 1) * width].count(1) > width // 2])
    if len(across) < 4:
        raise StepFailed("the printed page shows %d ruled lines across" % len(across))

    def down(top, bottom):
        return runs([x for x in range(width)
                     if dark[x + top * width:x + bottom * width:width].count(1)
                     >= (bottom - top) * 95 // 100])
    return (across, down(across[0][1] + 2, across[1][0] - 2),
            down(across[2][1] + 2, across[-1][0] - 2))


def printer_list_after_word_list(scene):
    printer = scene.printer()
    program = scene.program(printer=printer)
    program.seed()
    # Word's stand-in: the document is opened by a launcher that does nothing.
    tools = os.path.join(scene.workdir, "bin")
    os.makedirs(tools)
    launcher = os.path.join(tools, "xdg-open")
    with open(launcher, "w") as f:
        f.write("#!/bin/sh\nexit 0\n")
    os.chmod(launcher, os.stat(launcher).st_mode | stat.S_IEXEC)
    program.env["PATH"] = tools + os.pathsep + program.env.get("PATH", "")
    program.start()
    desktop = program.desktop
    main = program.main_window()

    # A Word list of the third grade's second class.
    program.click(FRAME2, COMMAND4, window=main)
    word = program.window_named(WORD_LIST_TITLE)
    desktop.xdotool("windowactivate", "--sync", word, check=False)
    time.sleep(0.5)
    program.click(WORD_LIST, WORD_GRADE, at=(0.5, 0.5), window=word)
    program.key("Down", "Down")  # the first grade, then the third
    program.click(WORD_LIST, WORD_CLASS, at=(0.5, 0.5), window=word)
    program.key("Down")          # class 1, then 2
    program.click(WORD_LIST, WORD_CATALOGUE, at=(0.5, 0.03), window=word)
    program.click(WORD_LIST, WORD_EXPORT, window=word)
    documents = os.path.join(scene.workdir, "documents", "Tawlex")
    wait_for(lambda: os.path.isdir(documents) and any(
        f.endswith(".docx") for f in os.listdir(documents)), "the Word list written")
    third = class_numbers(program, THIRD_GRADE, "2")
    listed = sorted(r[0] for r in program.rows("tevos2.mdb", 'SELECT "رقم الطالب" FROM student'))
    if listed != third:
        raise StepFailed("the Word list left %s in the working table, not the third grade's "
                         "second class %s" % (listed, third))
    close_window(program, word)

    # The designer on the first grade's first class (where it starts): a long
    # title, five columns, and printed at once.
    program.click(FRAME2, FRAME11, IMAGE7, window=main)
    window = program.window_named(DESIGNER_TITLE)
    desktop.xdotool("windowactivate", "--sync", window, check=False)
    time.sleep(0.5)
    program.click(STUDENTS_DESIGNER, TEXT1, window=window)
    program.key("ctrl+a", "BackSpace")
    program.type(TITLE)
    for caption, place in COLUMNS.items():
        program.click(STUDENTS_DESIGNER, CATALOGUE, at=(0.5, 0.03), window=window)
        if place:
            program.key(*["Down"] * place)
        program.click(STUDENTS_DESIGNER, ADD_BUTTON, window=window)
    time.sleep(0.5)
    before = set(printer.jobs())
    program.click(STUDENTS_DESIGNER, LIST_FRAME2, IMAGE2_PRINT, window=window)
    job = wait_for(lambda: sorted(set(printer.jobs()) - before), "a printed job")[0]
    pdf = os.path.join(printer.out, job)
    time.sleep(0.5)  # the file written whole
    shots = os.environ.get("TAWLEX_DESKTOP_SHOTS")
    if shots:
        shutil.copy(pdf, os.path.join(shots, "printer_list_after_word_list.pdf"))

    glyphs = glyph_boxes(pdf)
    page_words = words(glyphs)
    numbers = sorted(w[0] for w in page_words if re.fullmatch(r"[12][0-9]{9}", w[0]))
    first = class_numbers(program, FIRST_GRADE, "1")
    if numbers != first:
        raise StepFailed("the sheet lists %s, not the first grade's first class %s"
                         % (numbers, first))

    width, height, pixels = ink(pdf)
    across, head_sides, table_lines = ruling(width, height, pixels)
    # The table's sides and a line between each two columns; the last column's
    # own line too where the table ends short of the frame's side.
    if len(head_sides) != 2 or len(table_lines) not in (len(COLUMNS) + 1, len(COLUMNS) + 2):
        raise StepFailed("the header's sides %s and the table's column lines %s"
                         % (head_sides, table_lines))
    band_top = across[2][0] / INK_SCALE
    heading = [w for w in page_words if w[4] < band_top and w[0] in ("1/", "/1")]
    if not heading:
        raise StepFailed("no class line ending in /1 above the table: %s"
                         % [w[0] for w in page_words if w[4] < band_top])

    # Every value and column title between its column's lines, a point clear.
    lines = [(a / INK_SCALE, b / INK_SCALE) for a, b in table_lines]
    crossing = []
    for w in page_words:
        if (w[2] + w[4]) / 2 < band_top:
            continue
        after = next((i for i, l in enumerate(lines) if l[0] > w[1]), None)
        if not after or not (w[1] > lines[after - 1][1] + 1 and w[3] < lines[after][0] - 1):
            crossing.append(w)
    if crossing:
        raise StepFailed("texts on a column line: %s (lines at %s)" % (crossing[:5], lines))

    # The header: every glyph inside its frame, each line's glyphs clear of
    # every other line's.
    top, bottom = across[0][1] / INK_SCALE, across[1][0] / INK_SCALE
    left, right = head_sides[0][1] / INK_SCALE, head_sides[-1][0] / INK_SCALE
    head = [g for g in glyphs if (g[2] + g[4]) / 2 < bottom]
    outside = [g for g in head if not (g[1] > left and g[3] < right and g[2] > top
                                       and g[4] < bottom)]
    if outside:
        raise StepFailed("header texts outside its frame %s: %s"
                         % ((left, top, right, bottom), outside[:5]))
    by_line = {}
    for g in head:
        by_line.setdefault((round(g[2], 1), round(g[4], 1)), []).append(g)
    keys = sorted(by_line)
    over = [(a, b) for i, k in enumerate(keys) for other in keys[i + 1:]
            for a in by_line[k] for b in by_line[other]
            if a[1] < b[3] - 0.05 and b[1] < a[3] - 0.05 and a[2] < b[4] - 0.05
            and b[2] < a[4] - 0.05]
    if len(keys) < 5 or over:
        raise StepFailed("%d header lines; texts on each other: %s" % (len(keys), over[:5]))

    if shots:  # the same list in the preview, for looking at
        program.click(STUDENTS_DESIGNER, LIST_FRAME2, IMAGE5_PREVIEW, window=window)
        time.sleep(1)
        desktop.screenshot(os.path.join(shots, "printer_list_after_word_list.png"))


SCENARIOS = {
    "printer_list_after_word_list": printer_list_after_word_list,
}

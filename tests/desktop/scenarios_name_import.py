"""The name import window on a real display, with the workbooks a school may be
given: one that breaks the spreadsheet library, then a sound one."""

import os
import shutil

from desktop_test import FRAME2, FRAME11, WARNING_TITLE
from harness import StepFailed, px, wait_for

IMAGE12 = (2520, 120, 705, 720)           # top bar: the name import
FORM2_TITLE = "سحب الاسماء من ملف الاكسل"
FORM2_COMMAND1 = (120, 6120, 2400, 495)   # "فتح ملف اكسل نور"
WORKBOOK_TITLE = "بيانات الطلاب - مدرسة النموذجية الابتدائية"


def click_in(program, window, rect):
    """A real click on the control at `rect` (twips, x from the window's right edge)
    of a right-to-left window other than the main one."""
    width, _ = program.geometry(window)
    x, y, w, h = rect
    program.desktop.xdotool("mousemove", "--window", window, width - px(x) - px(w) // 2,
                            px(y) + px(h) // 2, "click", "1")
    program.desktop.xdotool("mousemove", "1", "1", check=False)


def choose_file(program, window, path, shot=None):
    """Opens the window's file dialog and gives it a path typed in its name box; with
    `shot`, the dialog is photographed once its folder is typed (its accept button then
    says "open")."""
    before = {w for w, _ in program.windows()}
    click_in(program, window, FORM2_COMMAND1)
    dialog = wait_for(lambda: next((w for w, _ in program.windows() if w not in before), None),
                      "the file dialog")
    program.desktop.xdotool("windowactivate", "--sync", dialog, check=False)
    folder = os.path.dirname(path)
    program.type(folder + "/")
    if shot:
        program.desktop.screenshot(shot)
    program.type(os.path.basename(path))
    program.key("Return")
    wait_for(lambda: all(w != dialog for w, _ in program.windows()), "the file dialog closed")


def name_import_damaged_workbook(scene):
    """A workbook on which the spreadsheet library reads past a buffer is told as a
    damaged file; the window keeps its caption, the program runs on, and a sound
    workbook then imports as before."""
    program = scene.program()
    program.seed()
    damaged = os.path.join(scene.workdir, "given", "SupervisionData.xls")
    sound = os.path.join(scene.workdir, "portal", "SupervisionData.xls")
    for path, source in ((damaged, "fuzz/corpus/fuzz_xls_reader/damaged-workbook-freexl.xls"),
                         (sound, "tests/fixtures/SupervisionData.xls")):
        os.makedirs(os.path.dirname(path))
        shutil.copyfile(os.path.join(scene.source_dir, source), path)
    main = program.start()
    program.click(FRAME2, FRAME11, IMAGE12, window=main)
    form2 = program.window_named(FORM2_TITLE)
    shots = os.environ.get("TAWLEX_DESKTOP_SHOTS")

    choose_file(program, form2, damaged)
    box = program.window_named(WARNING_TITLE)
    if shots:
        scene.desktop.screenshot(os.path.join(shots, "name_import_damaged_workbook.png"))
    program.desktop.xdotool("windowactivate", "--sync", box, check=False)
    program.key("Return")
    wait_for(lambda: all(w != box for w, _ in program.windows()), "the message closed")
    if not any(w == form2 and n == FORM2_TITLE for w, n in program.windows()):
        raise StepFailed("the window changed after a damaged workbook: %s" % program.windows())

    choose_file(program, form2, sound,
                shot=shots and os.path.join(shots, "name_import_file_dialog_folder.png"))
    wait_for(lambda: any(w == form2 and n == WORKBOOK_TITLE for w, n in program.windows()),
             "the window captioned with the workbook's title")


SCENARIOS = {
    "name_import_damaged_workbook": name_import_damaged_workbook,
}

"""A portal that freezes in the middle of a bulk detail pull, on a real display: the
progress says that the program waits for the portal, and the stop button ends the
wait at once."""

import json
import os
import time

from desktop_test import (COMMAND11, COMMAND14, FRAME16, FRAME2, FRAME5, FRAME7, SUCCESS_TITLE,
                          TEXT11, logged_in, open_portal)
from harness import SKIP, StepFailed, wait_for

COMMAND13 = (360, 4680, 2775, 375)   # all students' details
# The progress panel lies exactly over the print options strip (FRAME5).
COMMAND21 = (240, 600, 1335, 375)    # "ايقاف السحب"
FROZEN_PAGE = "SchoolAdmin/EditStudent.aspx"
WAITING = "ينتظر البرنامج رد موقع نور منذ "
STOP_QUESTION = "هل تريد من البرنامج التوقف عن  سحب معلومات الطلاب"


def frozen_fixture(scene):
    """The demo portal, freezing on the third student's edit page."""
    with open(os.path.join(scene.source_dir, "demo", "portal_fixture.json"),
              encoding="utf-8") as f:
        fixture = json.load(f)
    fixture["hang_pages"] = {FROZEN_PAGE: 2}
    path = os.path.join(scene.workdir, "frozen-fixture.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(fixture, f, ensure_ascii=False)
    return path


def edit_page_loads(portal):
    return [r for r in portal.requests()
            if r["method"] == "GET" and r["path"].endswith("/" + FROZEN_PAGE)]


def texts_showing(program, starting):
    return [n for n in program.desktop.accessible(program.process.pid)
            if n["name"].startswith(starting) and n["showing"]]


def portal_frozen_bulk_stop(scene):
    if not scene.desktop.start_accessibility():
        print("skipped: no accessibility bus to read the progress line")
        return SKIP
    portal = scene.portal(frozen_fixture(scene))
    program = scene.program()
    program.seed(portal)
    program.start()
    open_portal(program, portal)
    program.click(FRAME16, TEXT11)
    program.type(portal.fixture["captcha"])
    program.click(FRAME16, COMMAND14)
    logged_in(program)
    program.click(FRAME2, FRAME7, COMMAND11)
    program.answer(SUCCESS_TITLE, timeout=60)

    # All students, everyone again: "نعم" when some have no details yet, "موافق" when
    # all of them have (the demo school's students come with theirs); the first button.
    program.click(FRAME2, FRAME7, COMMAND13)
    question = wait_for(lambda: next((n for _, n in program.windows()
                                      if n in ("تحذير", SUCCESS_TITLE)), None),
                        "the question before the run")
    program.answer(question)
    wait_for(lambda: len(edit_page_loads(portal)) >= 3, "the frozen edit page requested", 60)
    # Past a few seconds the progress line says what the program waits for.
    waiting = wait_for(lambda: texts_showing(program, WAITING), "the progress line telling of "
                       "the wait", 20)[0]
    shots = os.environ.get("TAWLEX_DESKTOP_SHOTS")
    if shots:
        scene.desktop.screenshot(os.path.join(shots, "portal_frozen_waiting.png"))
    print("progress: " + waiting["name"])

    # The stop: its question comes at once, long before the wait's bound (60 s).
    pressed = time.monotonic()
    program.click(FRAME2, FRAME5, COMMAND21)
    program.window_named(SUCCESS_TITLE, 15)
    print("stop question after %.1f s" % (time.monotonic() - pressed))
    if not texts_showing(program, STOP_QUESTION):
        raise StepFailed("the message after the stop is not the stop question")
    program.answer(SUCCESS_TITLE)
    # The run has ended as a stopped run does: no other message, no further page.
    time.sleep(1.0)
    others = [n for _, n in program.windows() if n in (SUCCESS_TITLE, "تحذير")]
    if others:
        raise StepFailed("a message after the stop: %s" % others)
    if len(edit_page_loads(portal)) != 3:
        raise StepFailed("the run went on after the stop")
    if texts_showing(program, WAITING):
        raise StepFailed("the progress still tells of the wait")


SCENARIOS = {"portal_frozen_bulk_stop": portal_frozen_bulk_stop}

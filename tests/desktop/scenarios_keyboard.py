"""The main window by keyboard alone, on a 1024 x 768 screen: the focus read from
the accessibility tree after every key, as a screen reader would read it."""

import os

from desktop_test import FRAME1, FRAME2, SMALL_SCREEN, client_area, open_settings
from harness import SKIP, StepFailed, place, wait_for

# The settings panel's own controls: its boxes, its stage options and its save button.
PANEL_ROLES = {"text", "password text", "radio button"}
SAVE = "حفظ"
SETTINGS_ICON = "الاعدادات"
EVALUATION_SHEET = "واجهة كتاب الطالب"
# The pictures that open something: the stage icons and the top bar's openers.
PICTURES = {"ابتدائي", "متوسط", "الليلية", "التحفيظ", "حول البرنامج", SETTINGS_ICON,
            EVALUATION_SHEET, "سحب اسماء الطلاب من اكسل", "شهادات", "مصمم التقارير  للمعلمين",
            "مصمم التقارير  للطلاب"}


def shots_folder():
    return os.environ.get("TAWLEX_DESKTOP_SHOTS")


def keyboard_scene(scene):
    if not scene.desktop.start_accessibility():
        print("skipped: no accessibility bus to read where the focus is")
        return None
    program = scene.program()
    program.seed()
    program.start()
    main = program.main_window()
    program.desktop.xdotool("windowactivate", "--sync", main, check=False)
    return program


# The current entry of a list and the current tab say "focused" whether or not their
# list has the focus.
ITEM_ROLES = {"list item", "page tab", "table cell", "tree item"}


def focused(program):
    """The control with the keyboard's focus, or None."""
    nodes = [n for n in program.desktop.accessible(program.process.pid, focused_only=True)
             if n["place"] and n["role"] not in ITEM_ROLES]
    return nodes[-1] if nodes else None


def after_key(program, key, before):
    """Presses a key and waits until the focus has moved off `before` (or a moment
    has passed: a key may leave it where it was)."""
    program.key(key)
    try:
        return wait_for(lambda: (lambda f: f if f and f != before else None)(focused(program)),
                        "the focus to move after %s" % key, timeout=3)
    except StepFailed:
        return focused(program)


def screen_rect(program, window, chain):
    """Where a control of the window lies on the screen: (left, top, right, bottom)."""
    x, y, _, _ = client_area(program, window)
    left, top = place(*chain, at=(0, 0))
    right, bottom = place(*chain, at=(1, 1))
    return x + left, y + top, x + right, y + bottom


def within(node, rect):
    x, y, w, h = node["place"]
    left, top, right, bottom = rect
    return x >= left - 1 and y >= top - 1 and x + w <= right + 1 and y + h <= bottom + 1


def describe(node):
    return "nothing" if not node else "%s \"%s\" at %s" % (node["role"], node["name"],
                                                           node["place"])


def settings_panel_keeps_the_focus(scene):
    """With the settings panel open over the menu column, forty presses of Tab and
    Shift+Tab keep the focus on the panel's own controls: never on a menu button or
    stage icon hidden under it, and never on nothing."""
    program = keyboard_scene(scene)
    if not program:
        return SKIP
    main = program.main_window()
    open_settings(program, "")
    panel = screen_rect(program, main, (FRAME2, FRAME1))
    first = wait_for(lambda: focused(program), "the focus in the opened panel")
    seen = [first]
    node = first
    for i in range(40):
        key = "Tab" if i % 8 < 5 else "shift+Tab"
        node = after_key(program, key, node)
        seen.append(node)
        own = node and within(node, panel) and (
            node["role"] in PANEL_ROLES or (node["role"] == "push button" and node["name"] == SAVE))
        if not own:
            raise StepFailed("press %d (%s) put the focus on %s, not on the panel's own "
                             "controls %s" % (i + 1, key, describe(node), panel))
    if first["role"] != "text" or first["place"][1] > min(n["place"][1] for n in seen):
        raise StepFailed("the panel opened with the focus on %s, not on its first box"
                         % describe(first))
    if shots_folder():
        program.desktop.screenshot(os.path.join(shots_folder(), "settings_panel_keyboard.png"))


settings_panel_keeps_the_focus.screen = SMALL_SCREEN


def main_window_by_keyboard(scene):
    """Tab goes round the main window right to left, then down; it stops at the
    pictures that open something, and Space on one opens its window; Enter on the
    settings icon opens the passcode prompt and then the panel."""
    program = keyboard_scene(scene)
    if not program:
        return SKIP
    main = program.main_window()
    node = focused(program)
    stops = []
    for _ in range(60):
        node = after_key(program, "Tab", node)
        if not node:
            raise StepFailed("Tab left the focus on nothing after %s"
                             % [describe(n) for n in stops[-3:]])
        if stops and node["place"] == stops[0]["place"]:
            break
        stops.append(node)
    names = [n["name"] for n in stops]
    missing = sorted(p for p in PICTURES if p not in [n.strip() for n in names])
    if missing:
        raise StepFailed("Tab never stops at %s; it stops at %s" % (missing, names))
    # In a row (one height), each stop lies left of the one before.
    for a, b in zip(stops, stops[1:]):
        ax, ay, aw, ah = a["place"]
        bx, by, bw, bh = b["place"]
        if abs((ay + ah / 2) - (by + bh / 2)) < min(ah, bh) / 2 and bx + bw > ax + aw:
            raise StepFailed("Tab goes from %s right to %s" % (describe(a), describe(b)))

    # Space on the evaluation sheet's picture opens its window.
    before = {w for w, _ in program.windows()}
    while not (node and node["name"].strip() == EVALUATION_SHEET):
        node = after_key(program, "Tab", node)
    if shots_folder():
        program.desktop.screenshot(os.path.join(shots_folder(), "keyboard_focus_frame.png"))
    program.key("space")
    sheet = program.window_named("استمارة تقويم طالب لكل مادة")
    if sheet in before:
        raise StepFailed("no new window for the evaluation sheet")
    program.desktop.xdotool("windowactivate", "--sync", sheet, check=False)
    program.key("alt+F4")
    wait_for(lambda: all(w != sheet for w, _ in program.windows()), "the sheet closed")

    # Enter on the settings icon: the prompt, then the panel with the focus in it.
    program.desktop.xdotool("windowactivate", "--sync", main, check=False)
    node = focused(program)
    while not (node and node["name"].strip() == SETTINGS_ICON):
        node = after_key(program, "shift+Tab", node)
    program.key("Return")
    prompt = program.window_named("الرقم الافتراضي هو " + os.environ.get(
        "TAWLEX_DEFAULT_PASSCODE", "6938"))
    program.desktop.xdotool("windowactivate", "--sync", prompt, check=False)
    program.key("Return")
    panel = screen_rect(program, main, (FRAME2, FRAME1))
    wait_for(lambda: (lambda f: f and f["role"] == "text" and within(f, panel))(
        focused(program)), "the focus in the settings panel's first box")


main_window_by_keyboard.screen = SMALL_SCREEN


SCENARIOS = {
    "settings_panel_keeps_the_focus": settings_panel_keeps_the_focus,
    "main_window_by_keyboard": main_window_by_keyboard,
}

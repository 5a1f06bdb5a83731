"""The portal login on a school's own new data folder: no demo rows, the settings
typed in the settings panel as a new user types them."""

import os

from desktop_test import (COMMAND10, COMMAND14, FRAME1, FRAME16, FRAME2, FRAME7, SUCCESS_TITLE,
                          TEXT1, TEXT11, TEXT2, WARNING_TITLE, logged_in, open_portal,
                          open_settings, replace_text)
from harness import SKIP, StepFailed, wait_for

# The settings panel's boxes below the school name and principal (twips, in FRAME1).
TEXT4 = (1440, 1680, 1935, 345)   # counsellor
TEXT5 = (1440, 2100, 1935, 345)   # academic year
TEXT6 = (1440, 3120, 1935, 345)   # portal user name
TEXT7 = (1440, 3540, 1935, 345)   # portal password
TEXT8 = (1440, 3960, 1935, 345)   # "صفحة الدخول"
TEXT9 = (1440, 4380, 1935, 345)   # "صفحة البرنامج"

# The portal panel's profile chooser (in FRAME7, as a good login places it).
FRAME6 = (120, 3360, 3255, 5535)
LIST4 = (120, 360, 3015, 4455)

FIELD = "«صفحة البرنامج»"


def plain(text):
    """A text as read, without the isolates and the places a long run may break."""
    return "".join(c for c in text if c not in "\u2066\u2067\u2068\u2069\u200b")


def message_text(program, title):
    """The text of the shown message box with this title, read through the
    accessibility tree."""
    def label():
        return next((n["name"] for n in program.desktop.accessible(program.process.pid)
                     if n["window"] == title and n["role"] == "label" and FIELD in n["name"]),
                    None)
    return plain(wait_for(label, "the text of the message \"%s\"" % title))


def log_in_with_captcha(program, portal):
    open_portal(program, portal)
    program.click(FRAME16, TEXT11)
    program.type(portal.fixture["captcha"])
    program.click(FRAME16, COMMAND14)


def empty_program_page(scene):
    """A new data folder, set up in the settings panel with the portal account and
    the login page but no "صفحة البرنامج": the right captcha says that the box is
    empty and which address to type in it; typed in, the next login goes through to
    the profile chooser, and the profile picked titles the main window."""
    if not scene.desktop.start_accessibility():
        print("skipped: no accessibility bus to read the message")
        return SKIP
    portal = scene.portal()
    program = scene.program()
    program.start()  # no seed: the program makes the data folder

    # A new data folder has no settings passcode: "موافق" on the empty prompt.
    open_settings(program, "")
    account = portal.fixture["account"]
    for box, text in ((TEXT1, "New School"), (TEXT2, "Principal"), (TEXT4, "Counsellor"),
                      (TEXT5, "1447"), (TEXT6, account["name"]), (TEXT7, account["password"]),
                      (TEXT8, portal.base + "Login.aspx")):
        replace_text(program, (FRAME2, FRAME1, box), text)
    program.click(FRAME2, FRAME1, COMMAND10)
    wait_for(lambda: program.rows("tevos.mdb", 'SELECT "اسم المدرسة" FROM "تنسيق"')
             == [("New School",)], "the settings saved")

    log_in_with_captcha(program, portal)
    wait_for(lambda: any(r["method"] == "POST" and r["path"].endswith("/Login.aspx")
                         for r in portal.requests()), "login form posted")
    program.window_named(WARNING_TITLE, timeout=60)
    text = message_text(program, WARNING_TITLE)
    shots = os.environ.get("TAWLEX_DESKTOP_SHOTS")
    if shots:
        program.desktop.screenshot(os.path.join(shots, "portal_login_empty_program_page.png"))
    home = portal.base + "EduWavek12Portal/HomePage.aspx"
    if "فارغة" not in text or home not in text:
        raise StepFailed("the message does not say that %s is empty and to type %s: %r"
                         % (FIELD, home, text))
    program.answer(WARNING_TITLE)
    # The login is over and its panel closed: the address goes where the message said.
    open_settings(program, "")
    replace_text(program, (FRAME2, FRAME1, TEXT9), home)
    program.click(FRAME2, FRAME1, COMMAND10)

    before = len(portal.requests())
    log_in_with_captcha(program, portal)
    # Logged in: a new folder has no profile number for the stage, so the account's
    # profiles are listed, and then the portal's home page is asked for.
    wait_for(lambda: any(r["fields"].get("__EVENTTARGET") == "MenuItemRedirect"
                         for r in portal.requests()[before:] if r["method"] == "POST"),
             "the login through and the profiles listed", timeout=60)
    program.click(FRAME2, FRAME7, FRAME6, LIST4, at=(0.5, 0.02))
    program.answer(SUCCESS_TITLE)  # keep the profile as the stage's
    logged_in(program)


SCENARIOS = {
    "portal_login_empty_program_page": empty_program_page,
}

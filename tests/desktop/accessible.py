#!/usr/bin/python3
"""Prints, as JSON, what the accessibility tree (AT-SPI) of one running program
holds: each element's role, name, the name of the window element it lies in,
its place on the screen, whether it shows, is enabled and has the keyboard's
focus, and the index of its parent in the list (parents come before their children). What Qt draws is no X window of its own; this is how a test
reads the texts a person sees without trusting the program to report them.

  accessible.py PID [--focused]

With --focused only the elements that say they have the focus are printed, and
the walk does not go into elements that are not shown (quicker).

Runs under Debian's own python3, which has the AT-SPI bindings
(python3-gi, gir1.2-atspi-2.0)."""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

WINDOW_ROLES = {"frame", "dialog", "window", "alert", "file chooser"}


def walk(node, window, parent, out, shown_only=False):
    try:
        role = node.get_role_name()
        name = node.get_name() or ""
    except Exception:  # an element gone while it was read
        return
    if role in WINDOW_ROLES:
        window = name
    place = None
    try:
        e = node.get_extents(Atspi.CoordType.SCREEN)
        place = [e.x, e.y, e.width, e.height]
    except Exception:
        pass
    try:
        states = node.get_state_set()
        showing = states.contains(Atspi.StateType.SHOWING)
        enabled = states.contains(Atspi.StateType.ENABLED)
        focused = states.contains(Atspi.StateType.FOCUSED)
    except Exception:
        showing = enabled = focused = False
    me = len(out)
    out.append({"role": role, "name": name, "window": window, "place": place,
                "showing": showing, "enabled": enabled, "focused": focused,
                "parent": parent})
    if shown_only and not showing and role not in ("application",):
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            walk(child, window, me, out, shown_only)


def main():
    pid = int(sys.argv[1])
    focused_only = "--focused" in sys.argv[2:]
    desktop = Atspi.get_desktop(0)
    out = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            walk(app, None, None, out, shown_only=focused_only)
    if focused_only:
        out = [n for n in out if n["focused"]]
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()

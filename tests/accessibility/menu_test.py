#!/usr/bin/python3
"""On a real X server: the calculator's context menu, opened with Shift+F10
on the Help button, with the Menu key or with the mouse on the window's
background, is announced to a screen reader as a menu ("Context menu", a
notification) and then gives the focus to its first entry, Copy N; Return
copies N, and a notification confirms the copy with N and its unit, N worked
out here from the defaults (1 per 10000 per day, ± 1, design effect 1.0)."""
import sys
from fractions import Fraction

import pyatspi

from spinsteps_test import SHIFT, application, events, press, pump, record, start_in_rate


def heard():
    """What a reader is told, in order: notifications shown and focus moves."""
    said = []
    for kind, role, name, detail, _ in events:
        if kind == "object:state-changed:showing" and role == pyatspi.ROLE_NOTIFICATION and detail == 1:
            said.append(("notification", name))
        elif kind == "object:state-changed:focused" and detail == 1:
            said.append((role.value_nick, name))
    return said


def main():
    n = round(Fraction(196, 100) ** 2 * 1 * 10000 / 1 ** 2)   # z² · events · denominator / error²
    app = application()
    rate = start_in_rate(app)
    x, y, w, h = app.getChildAtIndex(0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.registerEventListener(record, "object:state-changed:showing", "object:state-changed:focused")
    failures = []

    def check(what, ok, detail=""):
        print(f"{'ok  ' if ok else 'FAIL'} {what}{': ' + str(detail) if detail else ''}")
        if not ok:
            failures.append(what)

    press("Tab", SHIFT)   # to Help
    pump(5, lambda: ("push-button", "Help") in heard())
    pump(1.5)   # the N announcement of start-up, if any, is over

    opening = [
        ("Shift+F10 on Help", lambda: press("F10", SHIFT)),
        ("the Menu key", lambda: press("Menu")),
        # The window's background, below the design effect's label.
        ("the mouse", lambda: pyatspi.Registry.generateMouseEvent(x + 8, y + h - 6, "b3c")),
    ]
    for what, act in opening:
        events.clear()
        act()
        pump(5, lambda: ("menu-item", "Copy N") in heard())
        said = heard()
        check(f"{what}: the reader hears the menu, then its first entry",
              ("notification", "Context menu") in said and ("menu-item", "Copy N") in said
              and said.index(("notification", "Context menu")) < said.index(("menu-item", "Copy N")), said)
        if what != opening[-1][0]:
            press("Escape")
            pump(2)

    events.clear()
    press("Return")
    expected = f"Copied: N {n} person-days"
    pump(5, lambda: ("notification", expected) in heard())
    check("Return on Copy N confirms the copy", ("notification", expected) in heard(), heard())

    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""With the focus in the Rate spin edit, each of Up, Up, Down tells assistive
technology, over AT-SPI, the spin button's new value and announces the new N
through exactly one notification, and the focus stays where it is."""
import sys
import time

import pyatspi
from gi.repository import GLib

APP = "Vornaquist"
# key, the Rate's value after it, what the announcement must hold
STEPS = [("Up", 2, ["76832", "person-days"]),
         ("Up", 3, ["115248", "person-days"]),
         ("Down", 2, ["76832", "person-days"])]

events = []


def record(event):
    try:
        role = event.source.getRole()
        name = event.source.name
        value = event.source.queryValue().currentValue if role == pyatspi.ROLE_SPIN_BUTTON else None
    except Exception:   # the object may be gone by now
        return
    events.append((event.type, role, name, event.detail1, value))


def pump(seconds, until=lambda: False):
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and not until():
        while context.iteration(False):
            pass
        time.sleep(0.02)


def find(node, role, name):
    if node.getRole() == role and node.name == name:
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), role, name)
        if found is not None:
            return found
    return None


def application():
    for _ in range(150):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == APP:
                return app
        time.sleep(0.2)
    sys.exit(f"no application named {APP!r} on the accessibility bus")


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


KEYSYMS = {"Up": 0xff52, "Down": 0xff54, "Tab": 0xff09, "Return": 0xff0d, "Home": 0xff50, "End": 0xff57,
           "Escape": 0xff1b, "F10": 0xffc7, "Menu": 0xff67, "f": 0x66, "n": 0x6e, "r": 0x72}
# X's modifier masks
SHIFT = 1 << 0
CONTROL = 1 << 2
MOD1 = 1 << 3   # Alt


def press(key, modifiers=0):
    """Presses the key, with the modifiers held (X masks) when given."""
    if modifiers:
        pyatspi.Registry.generateKeyboardEvent(modifiers, None, pyatspi.KEY_LOCKMODIFIERS)
    pyatspi.Registry.generateKeyboardEvent(KEYSYMS[key], None, pyatspi.KEY_SYM)
    if modifiers:
        pyatspi.Registry.generateKeyboardEvent(modifiers, None, pyatspi.KEY_UNLOCKMODIFIERS)


def walk(node):
    """The node and every node below it, depth first."""
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def start_in_rate(app):
    """Waits for the Rate spin button and gives it the focus; returns it."""
    rate = None
    for _ in range(100):
        rate = find(app, pyatspi.ROLE_SPIN_BUTTON, "Rate")
        if rate is not None and focused(rate):
            break
        time.sleep(0.1)
    if rate is None:
        sys.exit("no spin button named Rate")
    if not focused(rate):
        # With no window manager to activate the window, a click in the edit does.
        x, y, w, h = rate.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(x + w // 4, y + h // 2, "b1c")
        pump(10, lambda: focused(rate))
    if not focused(rate):
        sys.exit("the Rate spin button has no focus")
    return rate


def main():
    rate = start_in_rate(application())
    pyatspi.Registry.registerEventListener(record, "object:property-change:accessible-value",
                                           "object:state-changed:showing",
                                           "object:state-changed:focused")
    pump(1)
    failures = []
    for key, value, words in STEPS:
        events.clear()
        press(key)

        def shown():
            return [e for e in events if e[0] == "object:state-changed:showing"
                    and e[1] == pyatspi.ROLE_NOTIFICATION and e[3] == 1]
        pump(20, lambda: shown())
        pump(1.5)   # long enough for a second announcement, were there one
        values = [e[4] for e in events if e[0] == "object:property-change:accessible-value"
                  and e[1] == pyatspi.ROLE_SPIN_BUTTON and e[2] == "Rate"]
        notes = [e[2] for e in shown()]
        moved = [e for e in events if e[0] == "object:state-changed:focused" and e[3] == 1]
        ok = (value in values and len(notes) == 1 and all(w in notes[0] for w in words)
              and not moved and focused(rate))
        print(f"{'ok  ' if ok else 'FAIL'} {key:5}: spin-button values {values}, "
              f"notifications {notes}, focus moved to {[e[2] for e in moved]}, Rate focused {focused(rate)}")
        if not ok:
            failures.append(key)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

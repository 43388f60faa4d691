#!/usr/bin/python3
"""On a real X server: Alt+D puts the keyboard focus on the design-effect
spin button, which a reader finds as the spin button "Design Effect" with its
value and bounds; Up steps it as the arrow does and N is announced; Tab
leaves it for Help."""
import sys

import pyatspi

from spinsteps_test import application, events, find, focused, press, pump, record, start_in_rate

MOD1 = 1 << 3   # X's Mod1, where Alt lies


def main():
    app = application()
    start_in_rate(app)
    design = find(app, pyatspi.ROLE_SPIN_BUTTON, "Design Effect")
    if design is None:
        sys.exit("no spin button named Design Effect")
    pyatspi.Registry.registerEventListener(record, "object:property-change:accessible-value",
                                           "object:state-changed:showing",
                                           "object:state-changed:focused")
    failures = []

    def check(what, ok, detail):
        print(f"{'ok  ' if ok else 'FAIL'} {what}: {detail}")
        if not ok:
            failures.append(what)

    pyatspi.Registry.generateKeyboardEvent(MOD1, None, pyatspi.KEY_LOCKMODIFIERS)
    pyatspi.Registry.generateKeyboardEvent(0x64, None, pyatspi.KEY_SYM)   # d
    pyatspi.Registry.generateKeyboardEvent(MOD1, None, pyatspi.KEY_UNLOCKMODIFIERS)
    pump(10, lambda: focused(design))
    value = design.queryValue()
    check("Alt+D", focused(design)
          and (value.currentValue, value.minimumValue, value.maximumValue, value.minimumIncrement)
          == (1.0, 1.0, 9.5, 0.5) and "Alt+D" in design.description,
          f"focused {focused(design)}, value {value.currentValue} in "
          f"{value.minimumValue}..{value.maximumValue} step {value.minimumIncrement}, "
          f"description {design.description!r}")

    events.clear()
    press("Up")
    pump(20, lambda: any(e[1] == pyatspi.ROLE_NOTIFICATION and e[3] == 1 for e in events))
    values = [e[4] for e in events if e[0] == "object:property-change:accessible-value"
              and e[2] == "Design Effect"]
    notes = [e[2] for e in events if e[1] == pyatspi.ROLE_NOTIFICATION and e[3] == 1]
    check("Up", values == [1.5] and notes == ["N 57624 person-days"] and focused(design),
          f"values {values}, notifications {notes}, still focused {focused(design)}")

    help_button = find(app, pyatspi.ROLE_PUSH_BUTTON, "Help")
    press("Tab")
    pump(10, lambda: focused(help_button))
    check("Tab", focused(help_button) and not focused(design), f"Help focused {focused(help_button)}")
    sys.exit(1 if failures else 0)


main()

#!/usr/bin/python3
"""On a real X server: in the planning report (Ctrl+R) the notes and the
methods paragraph are text a screen reader reads over AT-SPI through the
caret: a Text interface with their characters, the notes focused by their
heading's Alt+N with the caret at the top, and Down moving it past the first
line, onto the second; every focusable control of the report has a name. At the
defaults (1 per 10000 per day, ± 1) the notes give the expected events at the
N of the analysis interval, exact until another is chosen, worked out here."""
import sys
from fractions import Fraction

import pyatspi

from report_test import events, method_n
from spinsteps_test import CONTROL, MOD1, application, find, focused, press, pump, start_in_rate, walk


def main():
    rate = error = Fraction(1, 10000)
    n = method_n("exact", rate, error)   # the exact N at the defaults
    expected_events = f"only {events(float(rate * n))} events are expected"
    app = application()
    start_in_rate(app)
    failures = []

    def check(what, ok, detail=""):
        print(f"{'ok  ' if ok else 'FAIL'} {what}{': ' + str(detail) if detail else ''}")
        if not ok:
            failures.append(what)

    press("r", CONTROL)
    report = None

    def opened():
        nonlocal report
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and "Planning Report" in (window.name or ""):
                report = window
        notes = report and find(report, pyatspi.ROLE_TEXT, "Notes")
        return bool(notes) and notes.queryText().characterCount > 0
    pump(20, opened)
    if report is None:
        sys.exit("no planning report window")

    for name, words in (("Notes", expected_events), ("Methods paragraph", str(n))):
        node = find(report, pyatspi.ROLE_TEXT, name)
        if node is None or "Text" not in pyatspi.listInterfaces(node):
            check(f"{name} is text with a Text interface", False)
            continue
        text = node.queryText()
        chars = text.getText(0, -1)
        check(f"{name} is read-only text holding {words}",
              node.getState().contains(pyatspi.STATE_READ_ONLY) and words in chars
              and text.characterCount == len(chars), repr(chars[:80]))

    notes = find(report, pyatspi.ROLE_TEXT, "Notes")
    press("n", MOD1)
    pump(5, lambda: focused(notes))
    text = notes.queryText()
    check("Alt+N puts the focus in the notes, the caret at the top", focused(notes) and text.caretOffset == 0,
          text.caretOffset)
    _, _, first_end = text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)
    press("Down")
    pump(5, lambda: text.caretOffset != 0)
    caret = text.caretOffset
    _, line_start, _ = text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)
    check("Down moves the caret past the first line, onto the second",
          0 < first_end <= caret and line_start > 0, (caret, first_end, line_start))

    unnamed = [node.getRoleName() for node in walk(report)
               if node.getState().contains(pyatspi.STATE_FOCUSABLE) and not (node.name or "").strip()
               and node.getRole() not in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM)]
    check("every focusable control of the report has a name", not unnamed, unnamed)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

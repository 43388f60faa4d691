#!/usr/bin/python3
"""Prints what a screen reader sees of the running calculator over AT-SPI,
and fails unless each input and output carries the text its label shows."""
import sys
import time

import pyatspi


def find_app():
    for _ in range(50):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == sys.argv[1]:
                return app
        time.sleep(0.2)
    sys.exit(f"no application named {sys.argv[1]!r} on the accessibility bus")


def walk(node, depth, seen):
    text = ""
    try:
        t = node.queryText()
        text = t.getText(0, t.characterCount)
    except NotImplementedError:
        pass
    labels = [r.getTarget(0).name for r in node.getRelationSet()
              if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    print(f"{'  ' * depth}{node.getRoleName()}: name {node.name!r}"
          + (f", text {text!r}" if text else "")
          + (f", labelled by {labels}" if labels else ""))
    seen.append((node.getRoleName(), node.name, text, labels))
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1, seen)


seen = []
walk(find_app(), 0, seen)
expected = [("spin button", "Rate", "1", ["Rate :"]), ("spin button", "± Error", "1", ["± Error :"]),
            ("spin button", "Design Effect", "", []),
            ("text", "Design Effect", "1.0", ["Design Effect :"]), ("text", "N", "38416", ["N :"]),
            ("combo box", "10000", "", ["per"]), ("combo box", "day", "", ["per"]),
            ("label", "per 10000 per day", "", []), ("label", "person-days", "", []),
            ("push button", "Help", "", [])]
missing = [e for e in expected if e not in seen]
for e in missing:
    print("MISSING:", e)
sys.exit(1 if missing else 0)

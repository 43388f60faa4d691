#!/usr/bin/python3
"""On a real X server: the Help button opens the help viewer, which a screen
reader finds over AT-SPI as a dialog or frame holding a read-only text whose
characters are the help document's, with a caret at the top that Down moves
line by line and Ctrl+End and Ctrl+Home move to the ends; the contents page's
links are link objects of the text, Tab moves the focus to them in turn and
Enter follows one, leaving the caret on the heading of the section reached;
every focusable control of the viewer, find bar included, has a name, and
Tab visits the toolbar, the find bar and the text in that order.

The expected texts come from the help file itself, read here with Python's
HTML parser: argv[1] is its path."""
import sys
from html.parser import HTMLParser

import pyatspi

from spinsteps_test import CONTROL, SHIFT, application, events, find, focused, press, pump, record, start_in_rate, walk


class HelpFile(HTMLParser):
    """The headings, in order, and the links of the list that follows the
    "Contents" heading, each as its text with white space collapsed."""

    def __init__(self):
        super().__init__()
        self.headings, self.contents_links = [], []
        self._heading = self._link = None
        self._in_contents = False
        self._list_depth = 0

    def handle_starttag(self, tag, attrs):
        if tag in ("h1", "h2", "h3", "h4"):
            self._heading = ""
        elif tag == "a" and dict(attrs).get("href"):
            self._link = ""
        elif tag == "ul" and self._in_contents:
            self._list_depth += 1

    def handle_endtag(self, tag):
        if tag in ("h1", "h2", "h3", "h4") and self._heading is not None:
            text = " ".join(self._heading.split())
            self.headings.append(text)
            self._in_contents = text == "Contents"
            self._heading = None
        elif tag == "a" and self._link is not None:
            if self._in_contents and self._list_depth:
                self.contents_links.append(" ".join(self._link.split()))
            self._link = None
        elif tag == "ul" and self._in_contents and self._list_depth:
            self._list_depth -= 1
            if not self._list_depth:
                self._in_contents = False

    def handle_data(self, data):
        if self._heading is not None:
            self._heading += data
        if self._link is not None:
            self._link += data


def focus_moves():
    return [(e[1], e[2]) for e in events if e[0] == "object:state-changed:focused" and e[3] == 1]


def main():
    parsed = HelpFile()
    with open(sys.argv[1], encoding="utf-8") as f:
        parsed.feed(f.read())
    if len(parsed.headings) < 3 or len(parsed.contents_links) < 3:
        sys.exit(f"the help file reads oddly: {parsed.headings[:3]}, {parsed.contents_links[:3]}")

    app = application()
    start_in_rate(app)
    pyatspi.Registry.registerEventListener(record, "object:state-changed:focused", "object:text-caret-moved")
    failures = []

    def check(what, ok, detail=""):
        print(f"{'ok  ' if ok else 'FAIL'} {what}{': ' + str(detail) if detail else ''}")
        if not ok:
            failures.append(what)

    find(app, pyatspi.ROLE_PUSH_BUTTON, "Help").queryAction().doAction(0)
    viewer = None

    def opened():
        nonlocal viewer
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and window.name == "Vornaquist Help":
                viewer = window
        return viewer is not None and find(viewer, pyatspi.ROLE_DOCUMENT_FRAME, "Help text") is not None
    pump(20, opened)
    if viewer is None:
        sys.exit("no window named Vornaquist Help")
    check("the viewer is a dialog or frame", viewer.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME),
          viewer.getRoleName())

    doc = find(viewer, pyatspi.ROLE_DOCUMENT_FRAME, "Help text")
    if doc is None:
        sys.exit("no document named Help text in the viewer")
    pump(10, lambda: focused(doc))
    text = doc.queryText()
    chars = text.getText(0, -1)
    states = doc.getState()
    check("the text is focused, read-only and multi-line",
          focused(doc) and states.contains(pyatspi.STATE_READ_ONLY) and states.contains(pyatspi.STATE_MULTI_LINE)
          and not states.contains(pyatspi.STATE_EDITABLE))
    check("the character count is the text's length", text.characterCount == len(chars),
          (text.characterCount, len(chars)))
    # Every heading, in the document's order, as a line of the text.
    lines = chars.split("\n")
    at, missing = 0, []
    for heading in parsed.headings:
        while at < len(lines) and " ".join(lines[at].split()) != heading:
            at += 1
        if at == len(lines):
            missing.append(heading)
            at = 0
    check("the text holds every heading of the help file as a line, in order", not missing, missing[:3])
    check("the caret starts at the top", text.caretOffset == 0, text.caretOffset)
    first, start, end = text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)
    check("the first line is the first heading", " ".join(first.split()) == parsed.headings[0], repr(first))

    # Down: the caret goes to where each line ends, which is where the next begins.
    offsets = [0]
    for _ in range(4):
        events.clear()
        press("Down")
        pump(5, lambda: text.caretOffset != offsets[-1])
        offsets.append(text.caretOffset)
    line_ends = []
    for offset in offsets[:-1]:
        _, _, line_end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        line_ends.append(line_end)
    check("Down moves the caret to the start of the next line each time", offsets[1:] == line_ends,
          (offsets, line_ends))
    _, before_start, before_end = text.getTextBeforeOffset(offsets[2], pyatspi.TEXT_BOUNDARY_LINE_START)
    check("the line before is the line the caret came from", (before_start, before_end) == (offsets[1], offsets[2]),
          (before_start, before_end, offsets))
    press("End", CONTROL)
    pump(5, lambda: text.caretOffset == text.characterCount)
    check("Ctrl+End puts the caret at the end", text.caretOffset == text.characterCount, text.caretOffset)
    press("Home", CONTROL)
    pump(5, lambda: text.caretOffset == 0)
    check("Ctrl+Home puts the caret at the top", text.caretOffset == 0, text.caretOffset)

    links = [child for child in (doc.getChildAtIndex(i) for i in range(doc.childCount))
             if child is not None and child.getRole() == pyatspi.ROLE_LINK]
    names = [link.name for link in links]
    check("the contents page's links are link objects, in order",
          names[:len(parsed.contents_links)] == parsed.contents_links,
          [n for n, e in zip(names, parsed.contents_links) if n != e][:3])
    headings = [child.name for child in (doc.getChildAtIndex(i) for i in range(doc.childCount))
                if child is not None and child.getRole() == pyatspi.ROLE_HEADING]
    check("the headings are heading objects, in order", headings == parsed.headings,
          [h for h, e in zip(headings, parsed.headings) if h != e][:3])

    # Tab, Tab: the focus goes to the first and the second link.
    reached = []
    for expected in parsed.contents_links[:2]:
        events.clear()
        press("Tab")
        pump(5, lambda: (pyatspi.ROLE_LINK, expected) in focus_moves())
        reached.append(focus_moves())
    check("Tab, Tab move the focus to the first two links",
          [moves[-1:] for moves in reached] == [[(pyatspi.ROLE_LINK, n)] for n in parsed.contents_links[:2]],
          reached)
    link = links[1]
    check("the link reached is focused and the text is not", focused(link) and not focused(doc))
    check("a link Tab selects is no text selection to a reader", text.getNSelections() == 0, text.getNSelections())

    # Enter follows it: the caret stands on the section's heading, the text has the focus.
    target = parsed.contents_links[1]
    events.clear()
    press("Return")
    pump(10, lambda: text.getText(text.caretOffset, text.caretOffset + len(target)) == target
         and (pyatspi.ROLE_DOCUMENT_FRAME, "Help text") in focus_moves())
    caret = text.caretOffset
    check("Enter on the link leaves the caret on the heading of the section",
          text.getText(caret, caret + len(target)) == target and caret > 0,
          repr(text.getText(caret, caret + 40)))
    check("and gives the focus back to the text", (pyatspi.ROLE_DOCUMENT_FRAME, "Help text") in focus_moves(),
          focus_moves())

    # The find bar: open it, and walk the focus from the Close button.
    press("f", CONTROL)
    edit = None

    def bar_open():
        nonlocal edit
        edit = find(viewer, pyatspi.ROLE_TEXT, "Find text")
        return edit is not None and focused(edit)
    pump(10, bar_open)
    unnamed = [node.getRoleName() for node in walk(viewer)
               if node.getState().contains(pyatspi.STATE_FOCUSABLE) and not node.name.strip()]
    check("every focusable control of the viewer has a name", not unnamed, unnamed)
    unnamed_labels = [node.getRoleName() for node in walk(viewer)
                      if node.getRole() == pyatspi.ROLE_LABEL and not node.name.strip()]
    check("every label of the viewer has a name", not unnamed_labels, unnamed_labels)

    events.clear()
    press("Tab", SHIFT)
    press("Tab")
    for _ in range(4):
        press("Tab")
    pump(5, lambda: focus_moves()[-1:] == [(pyatspi.ROLE_DOCUMENT_FRAME, "Help text")])
    order = [name for role, name in focus_moves()]
    check("Tab goes from the toolbar to the find bar and then to the text",
          order == ["Close help", "Find text", "Find previous", "Find next", "Close find bar", "Help text"], order)

    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

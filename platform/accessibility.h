#pragma once

class QTextEdit;

// Installs, once, the accessible interfaces of the platform's own controls:
// a SpinEdit and a SpinButton are spin buttons to assistive technology, with
// a value (current, bounds, step) and a value change on every change of the
// text; an Announcer is a notification whose name is its message; a
// companion window is a dialog.
void installAccessibleInterfaces();

// A text browser is a read-only document to a reader, which
// walks its laid-out lines with the caret and finds its links and headings
// as its children. The text's owner calls this as the cursor moves and as
// the text gains the focus: a link selected by Tab then takes the focus, and
// the text takes it back when the selection goes.
enum class ReadingFocus { Moved, Entered, Again };
void updateReadingFocus(QTextEdit *text, ReadingFocus how = ReadingFocus::Moved);

// Tells a reader the focus goes to the link from start to end of the text,
// before the text selects it: told after, Orca takes the selection for
// text selected and reads it out as such.
void focusReadingLink(QTextEdit *text, int start, int end);

#pragma once

// Installs, once, the accessible interfaces of the platform's own controls:
// a SpinEdit and a SpinButton are spin buttons to assistive technology, with
// a value (current, bounds, step) and a value change on every change of the
// text; an Announcer is a notification whose name is its message.
void installAccessibleInterfaces();

// Colour contrast as WCAG 2 measures it, and palettes made readable by it.
#pragma once

#include <QColor>
#include <QPalette>

namespace contrast {

// The relative luminance of an opaque colour, 0 (black) to 1 (white).
double luminance(const QColor &colour);
// The contrast ratio of two opaque colours, 1 to 21.
double ratio(const QColor &a, const QColor &b);
// The colour t of the way from `from` to `to`, channel by channel.
QColor mixed(const QColor &from, const QColor &to, double t);

// Text contrast WCAG asks of body text.
inline constexpr double kReadableText = 4.5;

// The palette with its disabled text (greyed edits) made readable: moved
// from its grey towards the active text colour just far enough for a
// contrast of at least kReadableText against the disabled base.
QPalette withReadableDisabledText(const QPalette &palette);

} // namespace contrast

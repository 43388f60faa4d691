/*
 * Measures the contrast of two colours and uses it to lift a palette's disabled text off its
 * background. ratio() compares two luminance() values, and withReadableDisabledText() tries
 * mixed() colours on the disabled base until the ratio is high enough.
 */
#include "platform/contrast.h"

#include <algorithm>
#include <cmath>

namespace contrast {

double luminance(const QColor &colour)
{
    // Undoes the sRGB curve, since the weights below apply to linear light; near black the curve
    // is a straight line, so 0.04 becomes about 0.0031.
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter; black and
    // white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor mixed(const QColor &from, const QColor &to, double t)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QPalette withReadableDisabledText(const QPalette &palette)
{
    QPalette readable = palette;
    const QColor base = palette.color(QPalette::Disabled, QPalette::Base);
    const QColor grey = palette.color(QPalette::Disabled, QPalette::Text);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    // A little above the limit, so that rounding to 8 bits cannot fall under.
    const double wanted = kReadableText + 0.1;
    if (ratio(grey, base) >= wanted)
        return readable;
    // The first of the 64 steps that passes is taken, which keeps the text as grey as the limit
    // permits; step 64 is the active text colour itself.
    constexpr int steps = 64;
    for (int i = 1; i <= steps; ++i) {
        const QColor step = mixed(grey, text, double(i) / steps);
        if (ratio(step, base) >= wanted) {
            readable.setColor(QPalette::Disabled, QPalette::Text, step);
            return readable;
        }
    }
    // The active text itself is too faint on this base: black or white.
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // On an opaque base the better of the two reaches at least the square root of 21, about 4.58,
    // which is still above kReadableText.
    readable.setColor(QPalette::Disabled, QPalette::Text, ratio(black, base) >= ratio(white, base) ? black : white);
    return readable;
}

} // namespace contrast

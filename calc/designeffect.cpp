#include "calc/designeffect.h"

#include "calc/extended.h"
#include "calc/floattext.h"

namespace calc {

namespace {

// The one-decimal text: the first two significant digits of v written
// with 15 significant digits, read as "d.d". Truncates, never rounds to
// one decimal; the 15-digit rounding can carry (9.999999999999998 reads
// "1.0"), which only matters outside the stepper's range.
std::string oneDecimalText(double v)
{
    const std::string text = floattext::write(v, std::chars_format::scientific, 14);
    std::string_view digits(text);
    if (!digits.empty() && digits.front() == '-')
        digits.remove_prefix(1);
    // digits is "D.DDDDDDDDDDDDDDe+XX" for every finite v.
    return std::string(digits.substr(0, 3));
}

} // namespace

std::string steppedDesignEffect(std::string_view text, Step step)
{
    using detail::Extended;

    // 1.
    double v = detail::parseDecimal(text).value_or(0.0);

    // 2. Stored back through extended; v, 0.5 and the sum are exact for
    //    every value the window can hold.
    if (step == Step::Up && v < kDesignEffectMax)
        v = detail::toDouble(Extended{v} + Extended{kDesignEffectStep});
    else if (step == Step::Down && v > kDesignEffectMin)
        v = detail::toDouble(Extended{v} - Extended{kDesignEffectStep});

    // 3.
    return oneDecimalText(v);
}

} // namespace calc

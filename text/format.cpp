/*
 * Writes numbers as the text a report shows, going through calc::floattext for floating-point
 * values. Each function picks a notation from the size of the value, and several test the rounded
 * text or a rounding threshold so that a figure does not change form unexpectedly.
 */
#include "text/format.h"

#include "calc/floattext.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace text {

namespace {

std::string formatted(double value, std::chars_format format, int precision)
{
    return calc::floattext::write(value, format, precision);
}

// The value rounded to `digits` significant digits, then written with as
// many decimals as keep those digits: so 9.996 at three digits is "10.0".
std::string significantFixed(double value, int digits)
{
    // Rounding first matters at powers of ten: 9.996 becomes 10, whose log10 of 1 leaves one
    // decimal, where the unrounded value would give "10.00". The value must be above 0 for log10;
    // the callers check that.
    const double rounded = calc::floattext::read(formatted(value, std::chars_format::general, digits)).value_or(value);
    const int decimals = std::max(0, digits - 1 - int(std::floor(std::log10(rounded))));
    return fixed(rounded, decimals);
}

} // namespace

std::string personTime(std::int64_t n)
{
    return std::to_string(n);
}

std::string fixed(double value, int decimals)
{
    return formatted(value, std::chars_format::fixed, decimals);
}

std::string percent(double p)
{
    const std::string shown = fixed(p * 100, 1);
    // Tests the rounded text, so 0.0004 is caught because it would show as "0.0".
    if (p > 0 && shown == "0.0")
        return "< 0.1%";
    if (p < 1 && shown == "100.0")
        return "> 99.9%";
    return shown + "%";
}

std::string events(double value)
{
    // Written this way round so that NaN also gives "0".
    if (!(value > 0))
        return "0";
    // From 99.95 up, three digits already round to 100.
    if (value >= 99.95)
        return std::to_string(std::llround(value));
    return significantFixed(value, 3);
}

std::string error(double value)
{
    if (!(value > 0) || !std::isfinite(value))
        return shortNumber(value);
    if (value >= 999.95)
        return std::to_string(std::llround(value));
    return significantFixed(value, 4);
}

std::string limit(double value)
{
    if (value > 0 && value < 0.001)
        return formatted(value, std::chars_format::general, 3);
    return events(value);
}

std::string interval(double lower, double upper)
{
    return limit(lower) + "\u2013" + limit(upper);
}

std::string relativeError(double value)
{
    const std::string shown = fixed(value * 100, 1);
    if (value > 0 && shown == "0.0")
        return "< 0.1%";
    return shown + "%";
}

std::string shortNumber(double value)
{
    return formatted(value, std::chars_format::general, 6);
}

} // namespace text

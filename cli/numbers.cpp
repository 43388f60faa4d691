#include "cli/numbers.h"

#include "calc/floattext.h"

#include <cmath>
#include <cstddef>

namespace cli {

namespace {

// A negative precision asks for the shortest fixed-point form that reads back as the value.
std::string formatted(double value, std::chars_format format, int precision)
{
    if (!std::isfinite(value))
        return "null";
    return precision < 0 ? calc::floattext::shortestFixed(value) : calc::floattext::write(value, format, precision);
}

} // namespace

std::string preciseNumber(double value)
{
    return formatted(value, std::chars_format::general, 12);
}

std::string fixedNumber(double value, int decimals)
{
    // Rounded from the shortest decimal that reads back as the value, as a
    // person rounds what is printed: 53.485 is 53.48499999999999943 as a
    // double, which fixed-point to_chars alone writes 53.48.
    std::string shortest = formatted(value, std::chars_format::fixed, -1);
    if (shortest == "null")
        return shortest;
    const bool negative = shortest.front() == '-';
    if (negative)
        shortest.erase(0, 1);
    const std::size_t point = shortest.find('.');
    std::string digits = shortest.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : shortest.substr(point + 1);
    const auto places = static_cast<std::size_t>(decimals);
    const bool up = fraction.size() > places && fraction[places] >= '5';
    fraction.resize(places, '0');
    digits += fraction;
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    if (places > 0)
        digits.insert(digits.end() - static_cast<std::ptrdiff_t>(places), '.');
    if (negative)
        digits.insert(digits.begin(), '-');
    return digits;
}

std::string significantNumber(double value, int digits)
{
    return formatted(value, std::chars_format::general, digits);
}

std::string wholeNumber(std::int64_t value)
{
    return std::to_string(value);
}

} // namespace cli

// Independent models of what the core must do, written without its code, and
// the failure report every fuzz target uses.
#pragma once

#include "calc/designeffect.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Prints what went wrong and aborts, so libFuzzer saves the input.
[[noreturn]] inline void fail(const std::string &what)
{
    std::fprintf(stderr, "\nPROPERTY VIOLATED: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// The text with every byte outside printable ASCII escaped, for reports.
inline std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127 && c != '"' && c != '\\') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
    }
    return out + "\"";
}

// The denominator conversion, modelled on whole digit strings rather than
// an accumulator: the run of digits, leading zeros stripped, is in range
// when it has at most 10 decimal or 8 hexadecimal digits and then strtoull
// reads it; anything longer is past 2^31 and saturates there.
inline std::int32_t denominatorModel(std::string_view text)
{
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return 0;

    bool negative = false;
    bool hex = false;
    if (text[i] == '-') {
        negative = true;
        ++i;
    } else if (text[i] == '+') {
        ++i;
    } else if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        hex = true;
        ++i;
    } else if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") {
        hex = true;
        i += 2;
    }

    const std::string_view digitSet = hex ? "0123456789abcdefABCDEF" : "0123456789";
    std::size_t end = text.find_first_not_of(digitSet, i);
    if (end == std::string_view::npos)
        end = text.size();
    std::string_view digits = text.substr(i, end - i);
    const bool complete = end == text.size() && !digits.empty();

    const std::size_t firstSignificant = digits.find_first_not_of('0');
    digits = firstSignificant == std::string_view::npos ? std::string_view{} : digits.substr(firstSignificant);

    constexpr long long kTwo31 = 2147483648LL;
    long long magnitude = kTwo31;
    if (digits.size() <= (hex ? 8u : 10u)) {
        const std::string copy(digits);
        magnitude = copy.empty() ? 0 : static_cast<long long>(std::strtoull(copy.c_str(), nullptr, hex ? 16 : 10));
        if (magnitude > kTwo31)
            magnitude = kTwo31;
    }
    if (complete && negative)
        return static_cast<std::int32_t>(-magnitude);
    return static_cast<std::int32_t>(magnitude > kTwo31 - 1 ? kTwo31 - 1 : magnitude);
}

// A plain decimal: optional '-', digits with an optional point (at least one
// digit), optional exponent of 'e' or 'E', optional sign and digits. Its
// value is strtod's, unless that overflows, or a mantissa with a nonzero
// digit rounds to zero: then it is no number.
struct Decimal {
    bool valid = false;
    double value = 0.0;
};

inline Decimal plainDecimal(std::string_view text)
{
    std::size_t i = 0;
    const auto digitsFrom = [&](std::size_t from) {
        std::size_t j = from;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        return j;
    };
    bool nonzeroDigit = false;
    const auto scanNonzero = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k)
            nonzeroDigit = nonzeroDigit || text[k] != '0';
    };

    if (i < text.size() && text[i] == '-')
        ++i;
    std::size_t j = digitsFrom(i);
    std::size_t mantissaDigits = j - i;
    scanNonzero(i, j);
    i = j;
    if (i < text.size() && text[i] == '.') {
        j = digitsFrom(i + 1);
        mantissaDigits += j - (i + 1);
        scanNonzero(i + 1, j);
        i = j;
    }
    if (mantissaDigits == 0)
        return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t k = i + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-'))
            ++k;
        j = digitsFrom(k);
        if (j == k)
            return {};
        i = j;
    }
    if (i != text.size())
        return {};

    const std::string copy(text);
    errno = 0;
    const double value = std::strtod(copy.c_str(), nullptr);
    if (value == HUGE_VAL || value == -HUGE_VAL || (value == 0.0 && nonzeroDigit))
        return {};
    return {true, value};
}

// The values the stepper reaches, in order, written as the display writes
// them (one decimal), from the core's range and step.
inline const std::vector<std::string> kLadder = [] {
    std::vector<std::string> ladder;
    const long steps = std::lround((calc::kDesignEffectMax - calc::kDesignEffectMin) / calc::kDesignEffectStep);
    for (long i = 0; i <= steps; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f",
                      calc::kDesignEffectMin + static_cast<double>(i) * calc::kDesignEffectStep);
        ladder.emplace_back(text);
    }
    return ladder;
}();
inline const int kLadderSize = static_cast<int>(kLadder.size());

} // namespace fuzz

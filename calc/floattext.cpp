#include "calc/floattext.h"

#include <cmath>

#if defined(__cpp_lib_to_chars) && !defined(VORNAQUIST_CHARCONV_FALLBACK)
#define VORNAQUIST_STD_CHARCONV 1
#include <array>
#else
#include <cctype>
#include <cfloat>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#endif

namespace calc::floattext {

#ifdef VORNAQUIST_STD_CHARCONV

bool usesFallback()
{
    return false;
}

std::string write(double value, std::chars_format format, int precision)
{
    // Room for any double in fixed form with the precisions used here.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    return std::string(buffer.data(), result.ptr);
}

std::string shortestFixed(double value)
{
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

std::optional<double> read(std::string_view text)
{
    double value = 0.0;
    const char *const last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value, std::chars_format::general);
    if (error != std::errc{} || end != last)
        return std::nullopt;
    return value;
}

#else

namespace {

// printf and strtod follow the C locale's decimal point, which a program
// (Qt's among them) may have set to ",".
std::string localePoint()
{
    const char *point = std::localeconv()->decimal_point;
    return point != nullptr && *point != '\0' ? point : ".";
}

std::string printed(const char *format, int precision, double value)
{
    const int size = std::snprintf(nullptr, 0, format, precision, value);
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, precision, value);
    out.resize(static_cast<std::size_t>(size));
    const std::string point = localePoint();
    const std::size_t at = point == "." ? std::string::npos : out.find(point);
    if (at == std::string::npos)
        return out;
    std::string plain = out.substr(0, at);
    plain += '.';
    plain.append(out, at + point.size());
    return plain;
}

std::string nonFinite(double value)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

// A text without a decimal point ("123456e-3"), so the locale cannot matter.
double strtodPlain(const std::string &text)
{
    return std::strtod(text.c_str(), nullptr);
}

// digits * 10^exponent, digits without leading zeros.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// "%.*e" with p - 1 decimals: p significant digits, correctly rounded.
Decimal nearestWithDigits(double magnitude, int p)
{
    const std::string text = printed("%.*e", p - 1, magnitude);
    Decimal d;
    std::size_t at = 0;
    for (; at < text.size() && text[at] != 'e'; ++at)
        if (text[at] >= '0' && text[at] <= '9')
            d.digits += text[at];
    d.exponent = std::atoi(text.c_str() + at + 1) - (p - 1);
    return d;
}

// digits * 10^exponent in one rounding where both factors are exact doubles
// (Clinger's fast path): what strtod gives, without its long double
// arithmetic, which WebAssembly emulates slowly. Nothing where the digits or
// the power are too long, or where double arithmetic carries extra precision.
std::optional<double> exactProduct(std::string_view digits, int exponent)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int largest = static_cast<int>(std::size(powers)) - 1;
    if (FLT_EVAL_METHOD != 0 || digits.size() > 15 || exponent < -largest || exponent > largest)
        return std::nullopt;
    double whole = 0; // below 10^15, so every step is exact
    for (const char c : digits)
        whole = whole * 10 + (c - '0');
    return exponent < 0 ? whole / powers[-exponent] : whole * powers[exponent];
}

bool readsBackAs(const Decimal &d, double magnitude)
{
    if (const std::optional<double> value = exactProduct(d.digits, d.exponent))
        return *value == magnitude;
    return strtodPlain(d.digits + "e" + std::to_string(d.exponent)) == magnitude;
}

// The next decimal of the same length above or below d.
Decimal neighbour(Decimal d, bool up)
{
    const std::size_t p = d.digits.size();
    if (up) {
        std::size_t i = p;
        while (i > 0 && d.digits[i - 1] == '9')
            d.digits[--i] = '0';
        if (i == 0) {
            // 99..9 -> 100..0, one digit too many: 10..0 at the next power.
            d.digits.front() = '1';
            ++d.exponent;
        } else {
            ++d.digits[i - 1];
        }
        return d;
    }
    if (d.digits.front() == '1' && d.digits.find_first_not_of('0', 1) == std::string::npos) {
        // 10..0 -> 99..9 one power down: the nearest decimal of p digits below.
        d.digits.assign(p, '9');
        --d.exponent;
        return d;
    }
    std::size_t i = p;
    while (d.digits[i - 1] == '0')
        d.digits[--i] = '9';
    --d.digits[i - 1];
    return d;
}

std::string fixedFrom(const Decimal &d)
{
    std::string digits = d.digits;
    int exponent = d.exponent;
    for (; digits.size() > 1 && digits.back() == '0'; ++exponent)
        digits.pop_back();
    if (exponent >= 0)
        return digits.append(static_cast<std::size_t>(exponent), '0');
    const auto decimals = static_cast<std::size_t>(-exponent);
    // Whole digits, the point, then any zeros before the first digit.
    const std::size_t whole = digits.size() > decimals ? digits.size() - decimals : 0;
    std::string out = whole > 0 ? digits.substr(0, whole) : "0";
    out += '.';
    out.append(decimals - (digits.size() - whole), '0');
    out.append(digits, whole);
    return out;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool equalsIgnoringCase(std::string_view text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    return true;
}

std::optional<double> readNonFinite(std::string_view text, bool negative)
{
    double value = 0;
    if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity")) {
        value = HUGE_VAL;
    } else {
        if (text.size() < 3 || !equalsIgnoringCase(text.substr(0, 3), "nan"))
            return std::nullopt;
        std::string_view rest = text.substr(3);
        if (!rest.empty()) {
            // nan(n-char-sequence), the sequence being letters, digits and '_'.
            if (rest.front() != '(' || rest.back() != ')')
                return std::nullopt;
            for (char c : rest.substr(1, rest.size() - 2))
                if (!isDigit(c) && !std::isalpha(static_cast<unsigned char>(c)) && c != '_')
                    return std::nullopt;
        }
        value = std::nan("");
    }
    return negative ? -value : value;
}

// A well-formed unsigned number's value when it has at most 15 significant
// digits and a small power of ten.
std::optional<double> shortValue(std::string_view text)
{
    std::string digits;
    int decimals = 0;
    bool fraction = false;
    std::size_t at = 0;
    for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
        if (text[at] == '.') {
            fraction = true;
            continue;
        }
        if (digits.empty() && text[at] == '0') {
            decimals += fraction ? 1 : 0;
            continue;
        }
        if (digits.size() == 16)
            return std::nullopt;
        digits += text[at];
        decimals += fraction ? 1 : 0;
    }
    int exponent = 0;
    if (at < text.size()) {
        ++at;
        const bool minus = text[at] == '-';
        if (text[at] == '+' || text[at] == '-')
            ++at;
        for (; at < text.size(); ++at) {
            if (exponent > 1000)
                return std::nullopt;
            exponent = exponent * 10 + (text[at] - '0');
        }
        exponent = minus ? -exponent : exponent;
    }
    // Trailing zeros are a power of ten, not digits.
    for (; digits.size() > 1 && digits.back() == '0'; digits.pop_back())
        ++exponent;
    return exactProduct(digits, exponent - decimals);
}

} // namespace

bool usesFallback()
{
    return true;
}

std::string write(double value, std::chars_format format, int precision)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    switch (format) {
    case std::chars_format::scientific: return printed("%.*e", precision, value);
    case std::chars_format::fixed: return printed("%.*f", precision, value);
    default: return printed("%.*g", precision, value);
    }
}

std::string shortestFixed(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    const std::string sign = std::signbit(value) ? "-" : "";
    const double magnitude = std::fabs(value);
    if (magnitude == 0)
        return sign + "0";
    // Whole from 2^53 up: the exact value, as the standard libraries write it.
    if (magnitude >= 9007199254740992.0)
        return sign + printed("%.*f", 0, magnitude);
    // 1. The fewest digits p whose nearest decimal reads back as the value.
    //    Where the value is a power of two its rounding interval is narrower
    //    below than above, so the nearest decimal may fall outside while its
    //    neighbour on the wide side is inside: try that one too. 17 digits
    //    always read back.
    for (int p = 1; p < 17; ++p) {
        const Decimal nearest = nearestWithDigits(magnitude, p);
        if (readsBackAs(nearest, magnitude))
            return sign + fixedFrom(nearest);
        for (bool up : {true, false}) {
            const Decimal other = neighbour(nearest, up);
            if (readsBackAs(other, magnitude))
                return sign + fixedFrom(other);
        }
    }
    return sign + fixedFrom(nearestWithDigits(magnitude, 17));
}

std::optional<double> read(std::string_view text)
{
    // 1. The form, as from_chars reads it over the whole text.
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view rest = negative ? text.substr(1) : text;
    if (rest.empty())
        return std::nullopt;
    if (!isDigit(rest.front()) && rest.front() != '.')
        return readNonFinite(rest, negative);
    std::size_t at = 0, digits = 0;
    bool nonZero = false;
    const auto digitRun = [&] {
        for (; at < rest.size() && isDigit(rest[at]); ++at, ++digits)
            nonZero = nonZero || rest[at] != '0';
    };
    digitRun();
    if (at < rest.size() && rest[at] == '.') {
        ++at;
        digitRun();
    }
    if (digits == 0)
        return std::nullopt;
    if (at < rest.size() && (rest[at] == 'e' || rest[at] == 'E')) {
        ++at;
        if (at < rest.size() && (rest[at] == '+' || rest[at] == '-'))
            ++at;
        const std::size_t exponentStart = at;
        for (; at < rest.size() && isDigit(rest[at]); ++at) {
        }
        if (at == exponentStart)
            return std::nullopt;
    }
    if (at != rest.size())
        return std::nullopt;

    // 2. The value: exactly where the digits allow, else by strtod, which
    //    rounds correctly; the point becomes the locale's.
    if (const std::optional<double> value = shortValue(rest))
        return negative ? -*value : *value;
    std::string copy(text);
    if (const std::size_t point = copy.find('.'); point != std::string::npos)
        copy.replace(point, 1, localePoint());
    const double value = std::strtod(copy.c_str(), nullptr);

    // 3. What from_chars calls out of range: past the largest double, or a
    //    number that is not 0 rounding to 0.
    if (std::isinf(value) || (value == 0 && nonZero))
        return std::nullopt;
    return value;
}

#endif

} // namespace calc::floattext

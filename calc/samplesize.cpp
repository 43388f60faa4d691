#include "calc/samplesize.h"

#include "calc/extended.h"

#include <limits>

namespace calc {

namespace {

std::string messageFor(FloatingPointError::Kind kind)
{
    return std::string(kind == FloatingPointError::Kind::DivisionByZero ? kDivisionByZeroMessage
                                                                        : kInvalidOperationMessage);
}

// What the x87 raises for a division by zero: 0/0 is invalid, anything
// else divided by 0 is a division by zero.
[[noreturn]] void throwDivisionFailure(bool dividendIsZero)
{
    throw FloatingPointError(dividendIsZero ? FloatingPointError::Kind::InvalidOperation
                                            : FloatingPointError::Kind::DivisionByZero);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int decimalDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

} // namespace

FloatingPointError::FloatingPointError(Kind kind) : std::runtime_error(messageFor(kind)), kind_(kind)
{}

std::int32_t denominatorFromText(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;

    bool negative = false;
    int base = 10;
    if (i < text.size()) {
        const char c = text[i];
        if (c == '-') {
            negative = true;
            ++i;
        } else if (c == '+') {
            ++i;
        } else if (c == '$' || c == 'x' || c == 'X') {
            base = 16;
            ++i;
        } else if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            base = 16;
            i += 2;
        }
    }

    // Saturating at 2^31 keeps the accumulator far from int64 overflow.
    constexpr std::int64_t kSaturation = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const int digit = base == 16 ? hexDigit(text[i]) : decimalDigit(text[i]);
        if (digit < 0)
            break;
        anyDigit = true;
        magnitude = std::min(magnitude * base + digit, kSaturation);
    }

    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (i == text.size() && anyDigit && negative)
        return static_cast<std::int32_t>(-magnitude); // -2^31 at most
    return static_cast<std::int32_t>(std::min(magnitude, kMax));
}

std::int64_t sampleSize(std::int32_t events, std::int32_t error, std::string_view denominatorText,
                        std::string_view designEffectText)
{
    using detail::Extended;

    // 1. d, the denominator.
    const std::int32_t d = denominatorFromText(denominatorText);

    // 2. D, the design effect: a short decimal, exact as a double for every
    //    value the stepper produces.
    const std::optional<double> parsedD = detail::parseDecimal(designEffectText);
    if (!parsedD)
        throw std::invalid_argument("design effect is not a plain decimal");
    const double D = *parsedD;

    // 3. r := events / d. Every int32 is exact in a 64-bit significand.
    if (d == 0)
        throwDivisionFailure(events == 0);
    const double r = detail::toDouble(Extended{events} / Extended{d});

    // 4. f := (error / 1.96) / d, two roundings in extended, one to double.
    //    |f| >= 1 / 1.96 / 2^31, far above the double and extended
    //    subnormal ranges, so no underflow can turn a nonzero f into 0.
    const double f = detail::toDouble(Extended{error} / detail::z95() / Extended{d});

    // 5. x := r / (f * f) * D, no store in between. f * f is exact in 106
    //    bits and rounds once to 64; the quotient stays below 2^31 *
    //    (1.96 * 2^31)^2 * |D|, far inside the extended range for a finite D.
    const Extended fSquared = Extended{f} * Extended{f};
    if (fSquared == 0)
        throwDivisionFailure(r == 0.0);
    const Extended x = Extended{r} / fSquared * Extended{D};

    // 6. N, the nearest integer, ties to even.
    const std::optional<std::int64_t> n = detail::roundToInt64(x);
    if (!n)
        throw FloatingPointError(FloatingPointError::Kind::InvalidOperation);
    return *n;
}

std::string rateCaption(std::string_view denominatorText, std::string_view unitText)
{
    std::string caption;
    caption.reserve(8 + denominatorText.size() + unitText.size());
    caption.append("per ").append(denominatorText).append(" per ").append(unitText);
    return caption;
}

std::string unitCaption(std::string_view unitText)
{
    std::string caption;
    caption.reserve(8 + unitText.size());
    caption.append("person-").append(unitText).append("s");
    return caption;
}

} // namespace calc

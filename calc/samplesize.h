// The sample-size core: N person-time units for a 95% interval of a given
// half-width around an event rate, computed by a fixed sequence of IEEE
// double-extended (64-bit significand) and double steps, so that the whole
// number shown is the same on every CPU and compiler.
//
// No Qt, no I/O, no global state; every function is safe to call from any
// thread.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace calc {

// A step of sampleSize that the x87 would trap: a division by a zero
// denominator or by a zero error (f == 0), or an N outside the int64 range
// (see sampleSize for which Kind each gives). what() is exactly one of the
// two messages below; they are shown to the user.
class FloatingPointError : public std::runtime_error
{
public:
    enum class Kind { DivisionByZero, InvalidOperation };

    explicit FloatingPointError(Kind kind);
    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

inline constexpr std::string_view kDivisionByZeroMessage = "Floating point division by zero";
inline constexpr std::string_view kInvalidOperationMessage = "Invalid floating point operation";

// Reads a denominator text as a 32-bit integer.
//  1. Leading blanks (' ' only) are skipped.
//  2. The next character picks the form: '-' (negative decimal), '+'
//     (decimal), '$', 'x', 'X' or "0x"/"0X" (hexadecimal, upper or lower
//     case digits); anything else starts decimal digits. No prefix is
//     recognised after a sign.
//  3. If the rest of the text is all digits of that form (at least one),
//     the value is their number, negated after '-'.
//  4. Otherwise reading stops at the first other character (a trailing
//     blank too) and the value is the number read before it, sign dropped.
// Digits beyond the 32-bit range saturate: the magnitude stops growing at
// 2^31, and the value is clamped to [INT32_MIN, INT32_MAX] (INT32_MIN only
// for a complete negative decimal). Never throws.
//   "10000" -> 10000    " 500" -> 500     "10,000" -> 10    "1e6" -> 1
//   "-1000" -> -1000    "-10x" -> 10      "$3E8" -> 1000    "0x3e8" -> 1000
//   "" -> 0             "abc" -> 0        "-$10" -> 0
//   "99999999999" -> 2147483647           "-99999999999" -> -2147483648
std::int32_t denominatorFromText(std::string_view text);

// N for `events` per denominator per unit time, a ± `error` in the same
// units and a design effect:
//   d := denominatorFromText(denominatorText)
//   D := designEffectText as a double (a plain decimal: optional "-",
//        digits with an optional point, digits on at least one side of
//        it, optional exponent)
//   r := events / d              extended, stored as a double
//   f := (error / 1.96) / d      extended, extended, stored as a double
//   x := r / (f * f) * D         extended throughout
//   N := x rounded to nearest, ties to even
// where 1.96 is the extended value nearest to 1.96.
// Throws FloatingPointError:
//   d == 0: DivisionByZero, or InvalidOperation when events == 0;
//   f == 0 (error == 0): DivisionByZero, or InvalidOperation when r == 0;
//   x outside the int64 range after rounding (impossible for the window's
//   events 0..1000, error >= 1 and design effect <= 9.5): InvalidOperation,
//   as the x87 integer store would.
// Throws std::invalid_argument when designEffectText is not a plain decimal
// whose value a double holds: no other form, nothing beyond the double range,
// no nonzero value that would round to 0 (the window never sends one).
//   sampleSize(1, 1, "10000", "1.0")   -> 38416
//   sampleSize(170, 28, "1000", "1.5") -> 1250   (exactly 1249.5 on paper)
//   sampleSize(259, 392, "10000", "2.0") -> 129  (exactly 129.5 on paper)
//   sampleSize(1, 1, "-1000", "1.0")   -> -3842
std::int64_t sampleSize(std::int32_t events, std::int32_t error, std::string_view denominatorText,
                        std::string_view designEffectText);

// "per " + denominatorText + " per " + unitText, both texts as typed.
//   rateCaption("10000", "day") -> "per 10000 per day"
std::string rateCaption(std::string_view denominatorText, std::string_view unitText);

// "person-" + unitText + "s", whatever unitText ends in.
//   unitCaption("day") -> "person-days"    unitCaption("days") -> "person-dayss"
std::string unitCaption(std::string_view unitText);

} // namespace calc

// Doubles to text and back, with the digits of std::to_chars and the
// refusals of std::from_chars on every standard library. Where the library
// has no floating-point to_chars/from_chars (libc++ for WebAssembly), or the
// build sets VORNAQUIST_CHARCONV_FALLBACK, the C library's correctly rounded
// printf and strtod do the work, behind a check of the text's form, so both
// paths write and accept the same texts.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace calc::floattext {

// true when this build converts through printf and strtod.
bool usesFallback();

// std::to_chars(value, format, precision): printf's "%.*e", "%.*f" or "%.*g"
// in the "C" locale. "inf", "-inf", "nan" or "-nan" for a value that is not
// finite.
//   write(3.8416, general, 3)       -> "3.84"
//   write(0.8940074, fixed, 1)      -> "0.9"
//   write(2.5, scientific, 14)      -> "2.50000000000000e+00"
//   write(1.0e20, general, 12)      -> "1e+20"
std::string write(double value, std::chars_format format, int precision);

// std::to_chars(value, chars_format::fixed): the shortest decimal that reads
// back as value, ties to even; from 2^53 up (where every double is whole)
// the exact value.
//   shortestFixed(0.1)      -> "0.1"
//   shortestFixed(53.485)   -> "53.485"
//   shortestFixed(1e23)     -> "99999999999999991611392"
//   shortestFixed(-0.0)     -> "-0"
std::string shortestFixed(double value);

// The whole text as std::from_chars(chars_format::general) reads it:
// an optional '-', digits with at most one '.', at least one digit, an
// optional exponent "e" or "E" with an optional sign and digits; or "inf",
// "infinity", "nan", "nan(chars)" in any case. nullopt for any other text
// (a '+', spaces, "0x1p0", an empty text) and for a number beyond the
// double range or so small it would read as 0.
//   read("2.5")      -> 2.5
//   read("-0")       -> -0.0
//   read("1e-310")   -> 9.99999999999999694e-311 (subnormal)
//   read("2.4e-324") -> nullopt (rounds to 0)
//   read("1e309")    -> nullopt
//   read("+1")       -> nullopt
//   read("1e")       -> nullopt (from_chars stops before the 'e')
std::optional<double> read(std::string_view text);

} // namespace calc::floattext

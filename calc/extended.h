// IEEE 754 double-extended arithmetic (64-bit significand, 15-bit exponent,
// round to nearest, ties to even) in software, so results do not depend on
// whether the CPU has an 80-bit type. Internal to the calc library.
#pragma once

#include "calc/mathmessages.h"

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace calc::detail {

using Extended = vornaquist_precise::Extended;

// The extended value nearest to 1.96: 0xFAE147AE147AE148 * 2^-63
// (1.96 * 2^63 = ...583.68, so the last bit rounds up).
Extended z95();

// Rounds to the nearest double, ties to even.
double toDouble(const Extended &x);

// Rounds to the nearest integer, ties to even; nullopt when the result does
// not fit in 64 bits.
std::optional<std::int64_t> roundToInt64(const Extended &x);

// A finite plain decimal ("1.5", "-2", "3e0") as the nearest double;
// nullopt for anything else: an empty text, another form, or a value
// beyond the double range or too small to be told from 0.
std::optional<double> parseDecimal(std::string_view text);

} // namespace calc::detail

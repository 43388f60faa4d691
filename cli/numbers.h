// Numbers as the reports write them: the same digits on every system and
// in every locale.
#pragma once

#include <cstdint>
#include <string>

namespace cli {

// 12 significant digits, shortest form ("3.8416", "3.74123456789e-11"),
// readable as a JSON and CSV number; "null" for a value that is not finite.
std::string preciseNumber(double value);

// Fixed-point with the given decimals, the shortest decimal that reads back
// as the value rounded half up: fixedNumber(0.8940074, 6) -> "0.894007",
// fixedNumber(53.485, 2) -> "53.49" (although the double is just below).
std::string fixedNumber(double value, int decimals);

// The given significant digits, shortest form: significantNumber(3.7412e-11, 3) -> "3.74e-11".
std::string significantNumber(double value, int digits);

std::string wholeNumber(std::int64_t value);

} // namespace cli

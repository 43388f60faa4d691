// The design-effect stepper: 1.0, 1.5, ... 9.5 in steps of 0.5.
#pragma once

#include <string>
#include <string_view>

namespace calc {

enum class Step { Up, Down };

inline constexpr double kDesignEffectMin = 1.0;
inline constexpr double kDesignEffectMax = 9.5;
// The display writes every value with one decimal, which this step keeps exact.
inline constexpr double kDesignEffectStep = 0.5;

// Steps a design-effect text by 0.5 and returns the new text.
//  1. v := the text as a double (a plain decimal); a text that is not one
//     reads as 0.
//  2. Up: if v < 9.5, v := v + 0.5. Down: if v > 1.0, v := v - 0.5.
//     (extended, stored as a double; exact for every reachable value)
//  3. The text is the first significant digit, '.', and the second
//     significant digit of v written with 15 significant digits in
//     scientific form, sign and exponent dropped. That is ordinary
//     one-decimal formatting for 1 <= v < 10, where the stepper keeps
//     every text it writes; from other texts it is not ("abc" Up -> "5.0",
//     "20" Down -> "1.9").
// Never throws for any input.
//   "1.0" Up -> "1.5"   "9.5" Up -> "9.5"   "1.5" Down -> "1.0"
//   "1.0" Down -> "1.0" "9.5" Down -> "9.0"
std::string steppedDesignEffect(std::string_view text, Step step);

} // namespace calc

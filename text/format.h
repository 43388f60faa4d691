// Figures as the planner's documents write them: the same digits on every
// system and in every locale (no locale is consulted), in UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace text {

// Person-time as the calculator shows N: digits only, no grouping.
//   38416 -> "38416"
std::string personTime(std::int64_t n);

// A chance as a percentage with one decimal. A chance that is neither 0 nor
// 1 is never written as either:
//   0.894007 -> "89.4%"   3.74e-11 -> "< 0.1%"   0.99996 -> "> 99.9%"   0 -> "0.0%"
std::string percent(double p);

// Expected events with three significant digits, whole from 100 up:
//   3.8416 -> "3.84"   48.02 -> "48.0"   576.24 -> "576"   9.996 -> "10.0"   0 -> "0"
std::string events(double value);

// An error a person-time gives, with four significant digits, whole from
// 1000 up: 1 -> "1.000"   1.051234 -> "1.051"   0.0123456 -> "0.01235"
//   12345.6 -> "12346"
std::string error(double value);

// One limit of an interval: as events() writes it, and under 0.001 with
// three significant digits: 1.43076e-05 -> "1.43e-05".
std::string limit(double value);

// An interval's limits as "lower–upper":
//   (0.326511, 2.326492) -> "0.327–2.33"   (0, 2) -> "0–2.00"
std::string interval(double lower, double upper);

// A relative error as a percentage with one decimal; above 0 never "0.0%":
//   1 -> "100.0%"   0.0512 -> "5.1%"   0.00001 -> "< 0.1%"
std::string relativeError(double value);

// A factor or an error without trailing zeros, six significant digits at
// most, as printf's %g writes it: 0.2 -> "0.2"   2 -> "2"   1234567 -> "1.23457e+06"
std::string shortNumber(double value);

// Fixed-point with the given decimals, rounded from the double's exact
// value: (0.125, 2) -> "0.12"   (2.5, 0) -> "2"
std::string fixed(double value, int decimals);

} // namespace text

// Boost.Math puts the value that caused an error into the exception's
// message through a std::stringstream, and Boost.Multiprecision writes
// exponents and single limbs through boost::lexical_cast, which consults
// the global locale: either alone links iostreams and the locale facets into
// every program with the planning core (a fifth of the WebAssembly module).
// These write the same digits without streams, for every type the core
// takes to them; the global C++ locale is never set here, so it is the
// classic one and groups no digits. Included before any other Boost header
// of the core. Internal to the calc library.
#pragma once

#include <boost/lexical_cast.hpp>
#include <boost/math/policies/error_handling.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include <cstdint>
#include <string>

namespace vornaquist_precise {
namespace mp = boost::multiprecision;
// IEEE quadruple and double-extended precision in software (calc/numerics.h,
// calc/extended.h).
using Precise = mp::number<mp::cpp_bin_float<113, mp::digit_base_2>, mp::et_off>;
using Extended = mp::number<mp::cpp_bin_float<64, mp::digit_base_2, void, std::int16_t, -16382, 16383>, mp::et_off>;
} // namespace vornaquist_precise

namespace boost::math::policies::detail {
template <>
std::string prec_format<float>(const float &val);
template <>
std::string prec_format<double>(const double &val);
template <>
std::string prec_format<long double>(const long double &val);
template <>
std::string prec_format<vornaquist_precise::Precise>(const vornaquist_precise::Precise &val);
template <>
std::string prec_format<vornaquist_precise::Extended>(const vornaquist_precise::Extended &val);
} // namespace boost::math::policies::detail

namespace boost {
template <>
std::string lexical_cast<std::string, long long>(const long long &arg);
template <>
std::string lexical_cast<std::string, unsigned long long>(const unsigned long long &arg);
} // namespace boost

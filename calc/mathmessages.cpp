#include "calc/mathmessages.h"

#include "calc/floattext.h"

#include <cstdio>
#include <ios>

namespace boost::math::policies::detail {

namespace {

// The stream's precision Boost sets for T: two digits past the type's own.
template <class T>
int messageDigits()
{
    using Digits = typename boost::math::policies::precision<T, boost::math::policies::policy<>>::type;
    static_assert(Digits::value > 0);
    return static_cast<int>(2 + (Digits::value * 30103UL) / 100000UL);
}

// A default stream writes a float as printf's "%.*g" of it as a double.
template <class T>
std::string general(const T &val)
{
    return calc::floattext::write(static_cast<double>(val), std::chars_format::general, messageDigits<T>());
}

// Boost.Multiprecision's operator<< is str() with the stream's precision
// and flags.
template <class T>
std::string multiprecision(const T &val)
{
    return val.str(messageDigits<T>(), std::ios_base::skipws | std::ios_base::dec);
}

} // namespace

template <>
std::string prec_format<float>(const float &val)
{
    return general(val);
}

template <>
std::string prec_format<double>(const double &val)
{
    return general(val);
}

// "%.*Lg", as the stream writes a long double.
template <>
std::string prec_format<long double>(const long double &val)
{
    const int digits = messageDigits<long double>();
    const int size = std::snprintf(nullptr, 0, "%.*Lg", digits, val);
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%.*Lg", digits, val);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

template <>
std::string prec_format<vornaquist_precise::Precise>(const vornaquist_precise::Precise &val)
{
    return multiprecision(val);
}

template <>
std::string prec_format<vornaquist_precise::Extended>(const vornaquist_precise::Extended &val)
{
    return multiprecision(val);
}

} // namespace boost::math::policies::detail

namespace boost {

template <>
std::string lexical_cast<std::string, long long>(const long long &arg)
{
    return std::to_string(arg);
}

template <>
std::string lexical_cast<std::string, unsigned long long>(const unsigned long long &arg)
{
    return std::to_string(arg);
}

} // namespace boost

// The x87 hardware's answer for N, step for step: the independent oracle for
// the core. A translation unit that includes this must be built with
// -ffp-contract=off and -frounding-math (clang: also
// -ffp-exception-behavior=strict), so the compiler keeps every operation and
// the exception flags; long double is the 80-bit format only on x86.
#pragma once

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

namespace x87 {

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
inline constexpr bool kAvailable = true;
#else
inline constexpr bool kAvailable = false;
#endif

struct Outcome {
    enum Kind { Value, DivisionByZero, Invalid } kind = Value;
    std::int64_t n = 0;

    bool operator==(const Outcome &) const = default;
};

inline std::string describe(const Outcome &o)
{
    switch (o.kind) {
    case Outcome::DivisionByZero: return "division by zero";
    case Outcome::Invalid: return "invalid operation";
    case Outcome::Value: break;
    }
    return std::to_string(o.n);
}

// The sticky exception flags of the x87 unit and of SSE together, as
// fetestexcept and feclearexcept see them. mingw-w64's versions run CPUID on
// every call, which makes the oracle some twenty times slower under wine, so
// there the status and control registers are read directly.
#if defined(__MINGW32__) && defined(__x86_64__)
inline constexpr int kInvalid = 0x01;        // IE: the same bit in both units
inline constexpr int kDivisionByZero = 0x04; // ZE
inline constexpr int kAllFlags = 0x3f;

inline int raisedFlags()
{
    std::uint16_t status;
    std::uint32_t csr;
    __asm__ volatile("fnstsw %0" : "=m"(status) : : "memory");
    __asm__ volatile("stmxcsr %0" : "=m"(csr) : : "memory");
    return (status | csr) & kAllFlags;
}

inline void clearFlags()
{
    std::uint32_t csr;
    __asm__ volatile("fnclex" : : : "memory");
    __asm__ volatile("stmxcsr %0" : "=m"(csr) : : "memory");
    csr &= ~static_cast<std::uint32_t>(kAllFlags);
    __asm__ volatile("ldmxcsr %0" : : "m"(csr) : "memory");
}
#else
inline constexpr int kInvalid = FE_INVALID;
inline constexpr int kDivisionByZero = FE_DIVBYZERO;

inline int raisedFlags()
{
    return std::fetestexcept(FE_INVALID | FE_DIVBYZERO);
}

inline void clearFlags()
{
    std::feclearexcept(FE_ALL_EXCEPT);
}
#endif

// The FPU's flags say which failure a step raised; the first failing step
// ends the run, as a trap would.
inline Outcome oracle(std::int32_t p, std::int32_t e, std::int32_t d, double D)
{
    const auto failed = []() -> Outcome::Kind {
        const int flags = raisedFlags();
        if (flags & kInvalid)
            return Outcome::Invalid;
        if (flags & kDivisionByZero)
            return Outcome::DivisionByZero;
        return Outcome::Value;
    };
    const long double z = 1.96L; // the compiler's nearest extended to 1.96

    clearFlags();
    volatile double r = static_cast<double>(static_cast<long double>(p) / static_cast<long double>(d));
    if (auto k = failed(); k != Outcome::Value)
        return {k, 0};
    volatile double f = static_cast<double>(static_cast<long double>(e) / z / static_cast<long double>(d));
    // A trapping FPU stops at the division: with r / 0 = inf and D = 0 the
    // multiplication would add an invalid flag that never happens.
    volatile long double q = static_cast<long double>(r) / (static_cast<long double>(f) * static_cast<long double>(f));
    if (auto k = failed(); k != Outcome::Value)
        return {k, 0};
    volatile long double x = q * static_cast<long double>(D);
    if (auto k = failed(); k != Outcome::Value)
        return {k, 0};
    const long long n = std::llrintl(x); // FIST: nearest, ties to even
    if (raisedFlags() & kInvalid)
        return {Outcome::Invalid, 0};
    return {Outcome::Value, n};
}

} // namespace x87

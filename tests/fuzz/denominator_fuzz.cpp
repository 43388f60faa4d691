// denominatorFromText on any bytes: the value the model gives, and exact
// values for every form a 32-bit number can be written in.
#include "calc/samplesize.h"
#include "models.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void expectValue(const std::string &text, std::int32_t expected, const char *why)
{
    const std::int32_t actual = calc::denominatorFromText(text);
    if (actual != expected)
        fuzz::fail(std::string(why) + ": denominatorFromText(" + fuzz::quoted(text) + ") = " + std::to_string(actual)
                   + ", expected " + std::to_string(expected));
}

std::string format(const char *pattern, long long value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The written forms of v, built with printf, each with its exact value.
void checkForms(std::int32_t v, std::string_view tail)
{
    const std::string decimal = format("%lld", v);
    const std::int32_t magnitude = v == INT32_MIN ? INT32_MAX : (v < 0 ? -v : v);

    expectValue(decimal, v, "decimal");
    expectValue("   " + decimal, v, "leading blanks");
    expectValue(format("%011lld", v), v, "leading zeros");
    // Reading stops at a non-digit: the digits before it, sign dropped.
    expectValue(decimal + " ", magnitude, "trailing blank");
    expectValue(decimal + "," + std::string(tail), magnitude, "stopped at a comma");
    expectValue(decimal + "e6", magnitude, "stopped at an exponent");
    if (v >= 0) {
        expectValue("+" + decimal, v, "plus sign");
        expectValue(format("$%llX", v), v, "dollar hex");
        expectValue(format("0x%llx", v), v, "0x hex");
        expectValue(format("X%llx", v), v, "X hex");
        expectValue(format("x%08llX", v), v, "x hex, leading zeros");
        expectValue(" " + format("0X%llX", v) + "g", v, "hex stopped at g");
        expectValue("-" + format("$%llX", v), 0, "no prefix after a sign");
    }
    // Past 32 bits: saturated, never wrapped.
    expectValue(decimal + "0000000000", v > 0 ? INT32_MAX : (v < 0 ? INT32_MIN : 0), "decimal past 32 bits");
    expectValue(format("$%llX", magnitude) + "000000000", v != 0 ? INT32_MAX : 0, "hex past 32 bits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);

    const std::int32_t actual = calc::denominatorFromText(text);
    const std::int32_t expected = fuzz::denominatorModel(text);
    if (actual != expected)
        fuzz::fail("denominatorFromText(" + fuzz::quoted(text) + ") = " + std::to_string(actual) + ", model "
                   + std::to_string(expected));

    if (size >= 4) {
        std::uint32_t bits;
        std::memcpy(&bits, data, 4);
        checkForms(static_cast<std::int32_t>(bits), std::string_view(text).substr(4));
    }
    return 0;
}

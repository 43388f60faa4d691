// steppedDesignEffect on any text: always "d.d"; equal to a model built on
// strtod, the x87 and printf; the neighbour on the ladder for every way of
// writing a ladder value.
//
// Input: 1 byte of choices, then the text. The choices pick the direction
// and can swap in a ladder value written in one of several forms.
#include "calc/designeffect.h"
#include "models.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The stepper's rule with the hardware's extended add and printf's digits.
std::string model(std::string_view text, calc::Step step)
{
    const fuzz::Decimal parsed = fuzz::plainDecimal(text);
    double v = parsed.valid ? parsed.value : 0.0;
    if (step == calc::Step::Up && v < 9.5) {
        volatile long double sum = static_cast<long double>(v) + 0.5L;
        v = static_cast<double>(sum);
    } else if (step == calc::Step::Down && v > 1.0) {
        volatile long double difference = static_cast<long double>(v) - 0.5L;
        v = static_cast<double>(difference);
    }
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.14e", v);
    const char *start = digits[0] == '-' ? digits + 1 : digits;
    return std::string(start, 3);
}

// A ladder value in one of the ways a plain decimal can write it.
std::string ladderText(int index, int form)
{
    const std::string plain = fuzz::kLadder[index];
    const std::string units = plain.substr(0, 1), tenths = plain.substr(2, 1);
    switch (form % 6) {
    case 0: return plain;
    case 1: return plain + "000";
    case 2: return "00" + plain;
    case 3: return plain + "e0";
    case 4: return units + tenths + "E-1";
    default: return "0." + units + tenths + "e+1";
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t choice = data[0];
    const calc::Step step = (choice & 1) ? calc::Step::Up : calc::Step::Down;
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    const char *direction = step == calc::Step::Up ? "Up" : "Down";

    int ladderIndex = -1;
    if (choice & 2) {
        ladderIndex = (choice >> 2) % fuzz::kLadderSize;
        text = ladderText(ladderIndex, size);
    }

    const std::string result = calc::steppedDesignEffect(text, step);
    const std::string call =
        "steppedDesignEffect(" + fuzz::quoted(text) + ", " + direction + ") = " + fuzz::quoted(result);

    if (result.size() != 3 || result[0] < '0' || result[0] > '9' || result[1] != '.' || result[2] < '0'
        || result[2] > '9')
        fuzz::fail(call + ": not digit, point, digit");

    if (const std::string expected = model(text, step); result != expected)
        fuzz::fail(call + ", model " + fuzz::quoted(expected));

    if (ladderIndex >= 0) {
        const int next = step == calc::Step::Up ? (ladderIndex < fuzz::kLadderSize - 1 ? ladderIndex + 1 : ladderIndex)
                                                : (ladderIndex > 0 ? ladderIndex - 1 : ladderIndex);
        if (result != fuzz::kLadder[next])
            fuzz::fail(call + ", expected the neighbour " + fuzz::quoted(fuzz::kLadder[next]));
    }
    return 0;
}

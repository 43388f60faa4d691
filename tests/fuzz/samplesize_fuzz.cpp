// sampleSize on any 32-bit events and error and any texts: exactly the x87
// hardware's N, or exactly the failure its flags raise, or, for a design
// effect that is no plain decimal, std::invalid_argument.
//
// Input: 2 bytes of choices, 4 bytes events, 4 bytes error, then the
// denominator text, a 0 byte and the design-effect text. The choices can
// swap in a list denominator, a stepper design effect and window-range
// counts, so the fuzzer also dwells where the window lives.
#include "calc/samplesize.h"
#include "models.h"
#include "tests/calc/x87oracle.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr const char *kListDenominators[] = {"1000", "10000", "100000", "1000000"};

std::string describeInputs(std::int32_t p, std::int32_t e, const std::string &d, const std::string &D)
{
    return "sampleSize(" + std::to_string(p) + ", " + std::to_string(e) + ", " + fuzz::quoted(d) + ", "
           + fuzz::quoted(D) + ")";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static_assert(x87::kAvailable, "the oracle needs the x87 80-bit long double");
    if (size < 10)
        return 0;
    const std::uint8_t choice = data[0];
    const std::uint8_t pick = data[1];
    std::uint32_t bits[2];
    std::memcpy(bits, data + 2, sizeof bits);
    std::int32_t p = static_cast<std::int32_t>(bits[0]);
    std::int32_t e = static_cast<std::int32_t>(bits[1]);
    const std::string rest(reinterpret_cast<const char *>(data + 10), size - 10);
    const std::size_t split = rest.find('\0');
    std::string dText = rest.substr(0, split);
    std::string DText = split == std::string::npos ? std::string{} : rest.substr(split + 1);

    if (choice & 1)
        dText = kListDenominators[pick % 4];
    if (choice & 2)
        DText = fuzz::kLadder[(pick / 4) % fuzz::kLadderSize];
    if (choice & 4) {
        p = static_cast<std::int32_t>(bits[0] % 1001);
        e = static_cast<std::int32_t>(bits[1] % 501);
    }
    const std::string inputs = describeInputs(p, e, dText, DText);

    const fuzz::Decimal D = fuzz::plainDecimal(DText);
    const std::int32_t d = fuzz::denominatorModel(dText);
    const x87::Outcome expected = D.valid ? x87::oracle(p, e, d, D.value) : x87::Outcome{};

    x87::Outcome actual;
    try {
        actual = {x87::Outcome::Value, calc::sampleSize(p, e, dText, DText)};
        if (!D.valid)
            fuzz::fail(inputs + " = " + std::to_string(actual.n) + ", expected std::invalid_argument");
    } catch (const calc::FloatingPointError &error) {
        const bool byZero = error.kind() == calc::FloatingPointError::Kind::DivisionByZero;
        const std::string_view message = byZero ? calc::kDivisionByZeroMessage : calc::kInvalidOperationMessage;
        if (error.what() != message)
            fuzz::fail(inputs + " threw the message \"" + error.what() + "\"");
        if (!D.valid)
            fuzz::fail(inputs + " threw \"" + error.what() + "\", expected std::invalid_argument");
        actual = {byZero ? x87::Outcome::DivisionByZero : x87::Outcome::Invalid, 0};
    } catch (const std::invalid_argument &) {
        if (D.valid)
            fuzz::fail(inputs + " threw std::invalid_argument for a plain decimal design effect");
        return 0;
    }

    if (actual != expected)
        fuzz::fail(inputs + ": core " + x87::describe(actual) + ", x87 " + x87::describe(expected));

    // What the window can send never fails but for a zero denominator or error.
    const bool windowRange = p >= 0 && p <= 1000 && e >= 1 && e <= 500 && d != 0 && (choice & 2);
    if (windowRange && actual.kind != x87::Outcome::Value)
        fuzz::fail(inputs + " failed inside the window's range");
    if (d == 0 && actual.kind != (p == 0 ? x87::Outcome::Invalid : x87::Outcome::DivisionByZero))
        fuzz::fail(inputs + ": zero denominator gave " + x87::describe(actual));
    if (d != 0 && e == 0 && actual.kind != (p == 0 ? x87::Outcome::Invalid : x87::Outcome::DivisionByZero))
        fuzz::fail(inputs + ": zero error gave " + x87::describe(actual));

    // The captions take the texts as they stand, bytes and all.
    if (calc::rateCaption(dText, DText) != "per " + dText + " per " + DText)
        fuzz::fail("rateCaption(" + fuzz::quoted(dText) + ", " + fuzz::quoted(DText) + ")");
    if (calc::unitCaption(dText) != "person-" + dText + "s")
        fuzz::fail("unitCaption(" + fuzz::quoted(dText) + ")");
    return 0;
}

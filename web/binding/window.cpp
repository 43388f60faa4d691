// The calculator window's arithmetic alone, as a module small enough to
// compile before the page's first paint: plain C exports over one buffer,
// no JavaScript glue. The planner's module follows for the report.
//
// The page writes UTF-8 texts one after another into vq_input() and calls:
//   vq_calculate(events, error, denominatorLength, unitLength, designEffectLength)
//   vq_step(designEffectLength, up)
// Each returns the length of its answer in vq_output(): for vq_calculate
// N, the rate caption, the unit caption and the failure text, separated by
// NUL; for vq_step the new design-effect text. -1 when an input does not
// fit the buffer.
#include "web/binding/calculator.h"

#include "calc/designeffect.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace {

std::array<char, 4096> input;
std::array<char, 4096> output;

int answer(const std::string &text)
{
    if (text.size() > output.size())
        return -1;
    std::memcpy(output.data(), text.data(), text.size());
    return int(text.size());
}

bool fits(long long total)
{
    return total >= 0 && total <= static_cast<long long>(input.size());
}

} // namespace

extern "C" {

__attribute__((export_name("vq_input"))) char *vq_input()
{
    return input.data();
}

__attribute__((export_name("vq_output"))) const char *vq_output()
{
    return output.data();
}

__attribute__((export_name("vq_calculate"))) int vq_calculate(int events, int error, int denominatorLength,
                                                              int unitLength, int designEffectLength)
{
    if (denominatorLength < 0 || unitLength < 0 || designEffectLength < 0
        || !fits(0LL + denominatorLength + unitLength + designEffectLength))
        return -1;
    const std::string_view all(input.data(), input.size());
    const std::string_view denominator = all.substr(0, std::size_t(denominatorLength));
    const std::string_view unit = all.substr(std::size_t(denominatorLength), std::size_t(unitLength));
    const std::string_view designEffect =
        all.substr(std::size_t(denominatorLength) + std::size_t(unitLength), std::size_t(designEffectLength));
    const web::Recalculation r = web::recalculate(events, error, denominator, unit, designEffect);
    std::string text = r.n;
    text += '\0';
    text += r.rateCaption;
    text += '\0';
    text += r.unitCaption;
    text += '\0';
    text += r.failure;
    return answer(text);
}

__attribute__((export_name("vq_step"))) int vq_step(int designEffectLength, int up)
{
    if (!fits(designEffectLength))
        return -1;
    return answer(calc::steppedDesignEffect(std::string_view(input.data(), std::size_t(designEffectLength)),
                                            up ? calc::Step::Up : calc::Step::Down));
}

} // extern "C"

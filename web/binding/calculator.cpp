#include "web/binding/calculator.h"

#include "calc/samplesize.h"

#include <exception>
#include <new>

namespace web {

namespace {

// As the window reports a failure: the message, with a full stop unless it
// ends in one (or in anything sorting before it).
std::string failureText(const std::exception &e)
{
    std::string text = e.what();
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

} // namespace

// The captions first: a failure leaves them new and N empty, as the window does.
Recalculation recalculate(int events, int error, std::string_view denominatorText, std::string_view unitText,
                          std::string_view designEffectText)
{
    Recalculation r;
    r.rateCaption = calc::rateCaption(denominatorText, unitText);
    r.unitCaption = calc::unitCaption(unitText);
    try {
        r.n = std::to_string(calc::sampleSize(events, error, denominatorText, designEffectText));
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &e) {
        r.failure = failureText(e);
    }
    return r;
}

} // namespace web

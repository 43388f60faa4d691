/*
 * Expands a request's lists into one set of inputs per combination, then has the core plan each
 * set in that order. The settings that hold for the whole request are copied into every set, and
 * the follow-up is passed to the core beside them. Results are gathered in a local vector, so an
 * exception from the core discards the plans already made.
 */
#include "cli/plans.h"

namespace cli {

namespace {

// Leaves the error fields at their defaults; combinations() sets one of them afterwards, and
// personTimeCombinations() neither.
calc::PlanInputs inputs(const Request &request, std::int32_t events, std::int32_t denominator,
                        const std::string &designEffect)
{
    calc::PlanInputs in;
    in.events = events;
    in.denominator = denominator;
    in.designEffect = designEffect;
    in.level = request.level;
    in.analysis = request.analysis;
    in.methods = request.methods;
    in.rateBand = request.rateBand;
    return in;
}

} // namespace

std::vector<calc::PlanInputs> combinations(const Request &request)
{
    std::vector<calc::PlanInputs> out;
    // One list of errors or the other: the relative ones stand in the same place.
    const std::size_t errors = request.errors.size() + request.relativeErrors.size();
    // The sum stands for the length of the one list in use, and the index e below relies on the
    // other being empty. Two events, one denominator, three errors and two design effects make 2 *
    // 1 * 3 * 2 = 12 sets, the first two differing only in design effect.
    out.reserve(request.events.size() * request.denominators.size() * errors * request.designEffects.size());
    for (const std::int32_t events : request.events)
        for (const std::int32_t denominator : request.denominators)
            for (std::size_t e = 0; e < errors; ++e)
                for (const std::string &designEffect : request.designEffects) {
                    calc::PlanInputs in = inputs(request, events, denominator, designEffect);
                    // Only one field is filled, and the reports tell the two kinds of error apart
                    // by whether relativeError is empty.
                    if (request.relativeErrors.empty())
                        in.error = request.errors[e];
                    else
                        in.relativeError = request.relativeErrors[e];
                    out.push_back(std::move(in));
                }
    return out;
}

std::vector<PersonTimeInputs> personTimeCombinations(const Request &request)
{
    std::vector<PersonTimeInputs> out;
    out.reserve(request.events.size() * request.denominators.size() * request.personTimes.size()
                * request.designEffects.size());
    for (const std::int32_t events : request.events)
        for (const std::int32_t denominator : request.denominators)
            for (const std::int64_t personTime : request.personTimes)
                for (const std::string &designEffect : request.designEffects)
                    out.push_back({inputs(request, events, denominator, designEffect), personTime});
    return out;
}

std::vector<calc::Plan> computePlans(const Request &request)
{
    std::vector<calc::Plan> plans;
    // The loop keeps the returned vector alive until it ends, so the reference stays valid.
    for (const calc::PlanInputs &inputs : combinations(request))
        plans.push_back(calc::plan(inputs, request.followUp));
    return plans;
}

std::vector<calc::PersonTimePlan> computePersonTimePlans(const Request &request)
{
    std::vector<calc::PersonTimePlan> plans;
    for (const PersonTimeInputs &p : personTimeCombinations(request))
        plans.push_back(calc::planPersonTime(p.inputs, p.personTime, request.followUp));
    return plans;
}

} // namespace cli

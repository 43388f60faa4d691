#include "cli/plans.h"

namespace cli {

std::vector<calc::PlanInputs> combinations(const Request &request)
{
    std::vector<calc::PlanInputs> out;
    out.reserve(request.events.size() * request.denominators.size() * request.errors.size()
                * request.designEffects.size());
    for (const std::int32_t events : request.events)
        for (const std::int32_t denominator : request.denominators)
            for (const std::int32_t error : request.errors)
                for (const std::string &designEffect : request.designEffects)
                    out.push_back({events, error, denominator, designEffect, request.level, request.analysis});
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
                    out.push_back(
                        {{events, 1, denominator, designEffect, request.level, request.analysis}, personTime});
    return out;
}

std::vector<calc::Plan> computePlans(const Request &request)
{
    std::vector<calc::Plan> plans;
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

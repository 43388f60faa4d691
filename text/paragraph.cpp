/*
 * Writes a plan in sentences: the methods paragraph with its numbered references, the one-line
 * answer and a note on the calculator's N. For a plan by error, the target picks a person-time
 * from the analysis method's plan, and the figures quoted are those delivered at that person-time.
 * Small helpers each return one sentence, methodsParagraph puts them in order and join() makes the
 * body. A Citations object is shared by the helpers that cite, so the order in which they are
 * called decides the reference numbers.
 */
#include "text/paragraph.h"

#include "text/format.h"

#include "calc/samplesize.h"

#include <algorithm>
#include <cmath>

#ifndef VORNAQUIST_VERSION
#error "VORNAQUIST_VERSION must name the program's version"
#endif

namespace text {

namespace {

// Numbers the works in the order the text first cites them.
class Citations
{
public:
    // Returns the mark for a work, adding it on first use. A new work first cited after one other
    // gets "[2]", and citing either again returns its old number, so the list holds no duplicates.
    std::string cite(Work work)
    {
        auto found = std::find(m_works.begin(), m_works.end(), work);
        // insert may reallocate the vector, so `found` takes the iterator it returns; the old one
        // could no longer be used to compute the position.
        if (found == m_works.end())
            found = m_works.insert(m_works.end(), work);
        std::string mark(1, '[');
        mark += std::to_string(found - m_works.begin() + 1);
        mark += ']';
        return mark;
    }
    std::vector<std::string> references() const
    {
        // Listed in citation order, so entry k belongs to mark [k]. Call it after the last cite(),
        // or later works will be absent.
        std::vector<std::string> list;
        for (const Work work : m_works)
            list.push_back(reference(work));
        return list;
    }

private:
    std::vector<Work> m_works;
};

std::string join(const std::vector<std::string> &sentences)
{
    // The space goes before a sentence and is left out while the body is empty, so the text
    // neither starts nor ends with one.
    std::string body;
    for (const std::string &sentence : sentences)
        body += (body.empty() ? "" : " ") + sentence;
    return body;
}

bool clustered(const calc::PlanInputs &in)
{
    // Decides whether effective events are mentioned and whether the clustering assumption is
    // stated. A design effect of exactly 1 counts as unclustered.
    return calc::planningDesignEffect(in.designEffect) > 1.0;
}

// "a" or "an" as a percentage is said: "an 80.0%", "an 11.2%", "a 60.9%".
std::string withArticle(const std::string &percentText)
{
    // Goes by the spoken number: eight, eighty, eleven and eighteen start with a vowel sound. The
    // '.' or '%' after 11 and 18 keeps a longer number out, since 110% is "a hundred and ten".
    const bool vowel = percentText.starts_with('8') || percentText.starts_with("11.") || percentText.starts_with("18.")
                       || percentText.starts_with("11%") || percentText.starts_with("18%");
    return (vowel ? "an " : "a ") + percentText;
}

// (a)'s ending: the design effect, with its place for the planner.
std::string designEffectClause(const calc::PlanInputs &in)
{
    // Uses the design effect as the planner typed it. The bracketed words are not digits, so
    // citedBody highlights them instead of linking them.
    return "allowing for a design effect of " + in.designEffect + " [how the design effect was derived]";
}

std::string assumedRate(const calc::PlanInputs &in, std::string_view unit)
{
    return "an event rate assumed to be " + rate(in.events, in.denominator, unit) + " [source of the assumed rate]";
}

// (b): the interval, its source and why a protocol would name it.
std::string analysisSentence(calc::Method method, Citations &citations)
{
    // Each case cites one work, and this sentence comes before the assumptions, so that work
    // becomes [1]. There is no default case, which lets compilers that check switches over enums
    // point out a method without a sentence.
    switch (method) {
    case calc::Method::Normal:
        return "The rate will be estimated with the normal-approximation (Wald) interval, chosen for its "
               "familiarity; its coverage falls short of its level when few events are observed "
               + citations.cite(Work::Brown2003) + ".";
    case calc::Method::Score:
        return "The rate will be estimated with the score interval, chosen because its coverage stays close to its "
               "level "
               + citations.cite(Work::Brown2003) + ".";
    case calc::Method::Exact:
        return "The rate will be estimated with the exact interval of Garwood " + citations.cite(Work::Garwood1936)
               + ", chosen because it covers the true rate at least as often as its level, whatever the rate.";
    case calc::Method::MidP:
        return "The rate will be estimated with the mid-P exact interval " + citations.cite(Work::Berry1995)
               + ", chosen because counting half the probability of the observed count keeps its coverage closer to "
                 "its level than the exact interval's, though it may fall below it.";
    case calc::Method::Jeffreys:
        return "The rate will be estimated with the Jeffreys interval " + citations.cite(Work::Brown2003)
               + ", chosen because its coverage is close to its level on average, even when few events are "
                 "expected.";
    case calc::Method::Byar:
        return "The rate will be estimated with Byar's approximation to the exact interval "
               + citations.cite(Work::Breslow1987)
               + ", chosen because its limits are close to the exact ones and need no special functions.";
    }
    return {};
}

// F·(1 − L) as a short decimal: 0.9 for 1 and 0.10.
std::string contribution(const calc::FollowUp &followUp)
{
    // For display: six significant digits hide binary rounding noise in the product. The number of
    // persons is taken from the plan and is not computed from this text.
    return shortNumber(calc::planningFollowUp(followUp.followUp) * (1 - calc::planningLoss(followUp.loss)));
}

// The loss as a percentage, exactly: "0.10" -> "10", "0.125" -> "12.5".
std::string lossPercent(const std::string &loss)
{
    // Moves the decimal point two places in the text itself, so no binary rounding can creep in.
    // For "0.125", whole "0" and fraction "125" become "012" and "5", then "12" and "5", giving
    // "12.5". It needs plain decimal notation, without an exponent.
    const std::size_t point = loss.find('.');
    std::string whole = loss.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : loss.substr(point + 1);
    // Pads to two digits so there is something to move: "0.1" has fraction "1", which becomes "10"
    // and gives 10%. A loss of "0" gets "00".
    fraction.resize(std::max<std::size_t>(fraction.size(), 2), '0');
    whole += fraction.substr(0, 2);
    fraction.erase(0, 2);
    // Drops leading zeros but keeps the last digit. For "000" find_first_not_of returns npos, the
    // minimum limits it to 2, and "0" remains.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return fraction.empty() ? whole : whole + "." + fraction;
}

// (c)'s persons: "With a mean follow-up of 1 year per person and 10% lost
// to follow-up, each person enrolled contributes 1 × (1 − 10%) = 0.9
// person-years on average, so 72054 persons are to be enrolled (64848 /
// 0.9, rounded up)."
std::string personsSentence(const calc::FollowUp &followUp, std::int64_t t, std::int64_t persons, std::string_view unit)
{
    const std::string caption = calc::unitCaption(unit);
    // Without loss the factor (1 − L) is 1, so the sentence gives the follow-up directly instead
    // of showing a multiplication by it.
    const bool lost = calc::planningLoss(followUp.loss) > 0;
    const std::string loss = lossPercent(followUp.loss);
    std::string sentence = "With a mean follow-up of " + unitCount(followUp.followUp, unit) + " per person and "
                           + (lost ? loss + "% lost to follow-up" : "no loss to follow-up")
                           + ", each person enrolled contributes ";
    sentence += lost ? followUp.followUp + " \u00D7 (1 \u2212 " + loss + "%) = " + contribution(followUp) + ' '
                           + caption + " on average"
                     : contribution(followUp) + ' ' + caption;
    // The division is shown so a reader can repeat it, which requires `persons` and `t` to belong
    // to the same target.
    return sentence + ", so " + personTime(persons) + " persons are to be enrolled (" + personTime(t) + " / "
           + contribution(followUp) + ", rounded up).";
}

// (d): "At that person-time 6.48 events are expected, and the interval
// expected is 0.481 to 1.61 per 10000 per day."
std::string expectedSentence(const calc::PlanInputs &in, double expected, double effective, double lower, double upper,
                             std::string_view unit)
{
    std::string sentence = "At that person-time " + events(expected) + " events are expected";
    // Effective events are the expected ones divided by the design effect; without clustering the
    // two agree and a second figure would only repeat the first.
    if (clustered(in))
        sentence += ", " + events(effective) + " effective events at design effect " + in.designEffect;
    // Must end in a single period: the paragraph for a person-time plan removes the last character
    // to continue the sentence.
    return sentence + ", and the interval expected is " + limit(lower) + " to " + limit(upper) + ' '
           + rateCaption(in.denominator, unit) + ".";
}

// (e): coverage at the assumed rate and over the band, the level's shortfall
// said where there is one.
std::string coverageSentence(const calc::PlanInputs &in, double coverage, const std::array<double, 2> &band,
                             const std::array<double, 2> *assuranceBand)
{
    std::string sentence = "If the rate is as assumed, the interval covers it with probability " + percent(coverage);
    // The level is a whole percentage, so 95 gives a bound of 0.94: a coverage of 0.935 is
    // remarked on, 0.945 is not.
    if (coverage < in.level / 100.0 - 0.01)
        sentence += ", more than one point under its " + std::to_string(in.level) + "% level";
    // rateBand and band are paired by index, so both must hold the lower and upper factor in the
    // same order.
    sentence += "; if it is " + in.rateBand[0] + " or " + in.rateBand[1] + " times the one assumed, with probability "
                + percent(band[0]) + " and " + percent(band[1]);
    // Null for a person-time plan, which has no required precision and so no chance of meeting it.
    if (assuranceBand)
        sentence += ", and the chance of meeting the precision is then " + percent((*assuranceBand)[0]) + " and "
                    + percent((*assuranceBand)[1]);
    return sentence + ".";
}

// Notes that bear on the plan at its person-time.
std::vector<std::string> planNotes(const calc::PlanInputs &in, double effective, double pZero)
{
    std::vector<std::string> notes;
    // Judged on effective events, so clustering counts: 15 expected events at design effect 2 are
    // 7.5 effective ones and bring the note.
    if (effective < 10)
        notes.emplace_back(
            in.analysis == calc::Method::Normal
                ? "With fewer than 10 effective events expected, the normal approximation behind this "
                  "interval does not hold."
                : "With fewer than 10 effective events expected, the interval will be wide relative to the rate.");
    // The normal interval's width grows with the square root of the count, so a count of 0 gives
    // no width. A Poisson count with mean 5 is 0 with probability 0.0067, shown as "0.7%"; under
    // 0.001 the remark is left out.
    if (in.analysis == calc::Method::Normal && pZero >= 0.001)
        notes.push_back("The chance of no event at all, when the normal interval has no width, is " + percent(pZero)
                        + ".");
    return notes;
}

// (f)
std::string assumptionsSentence(const calc::PlanInputs &in, Citations &citations)
{
    // This branch cites nothing, so the paragraph then has a single reference; the clustered one
    // adds a second.
    if (!clustered(in))
        return "The calculation assumes that the rate is constant over the person-time and that events occur "
               "independently, so that their count follows a Poisson distribution.";
    return "The calculation assumes that the rate is constant over the person-time, and takes the design effect as "
           "the factor by which clustering inflates the variance of the count "
           + citations.cite(Work::Kish1965)
           + "; the analysis is to apply it the same way, computing the interval from the count divided by the "
             "design effect.";
}

// (g)
std::string programSentence(bool persons)
{
    // The string constructor is needed because two character pointers cannot be added; the version
    // is joined to the literal at compile time.
    return std::string("The figures were computed with VornaQuist " VORNAQUIST_VERSION "; person-times")
           + (persons ? " and persons" : "") + " are rounded up to whole numbers.";
}

// Falls back to the first method when the analysis method is not in the list, so the list must not
// be empty. The result refers into `plan` and is valid as long as the plan is.
const calc::MethodPrecision &analysisPrecision(const calc::PersonTimePlan &plan)
{
    const auto found = std::find_if(plan.methods.begin(), plan.methods.end(),
                                    [&](const calc::MethodPrecision &m) { return m.method == plan.inputs.analysis; });
    return found != plan.methods.end() ? *found : plan.methods.front();
}

} // namespace

std::optional<Target> targetFromName(std::string_view name)
{
    // Names are compared exactly, and text other than these three, the empty string included,
    // gives nullopt. The names must stay the same as those targetName returns, so that a target
    // survives being written and read back.
    if (name == "n")
        return Target::PlanningN;
    if (name == "80")
        return Target::Chance80;
    if (name == "90")
        return Target::Chance90;
    return std::nullopt;
}

std::string targetChoice(Target target)
{
    switch (target) {
    case Target::Chance80: return "an 80% chance of meeting the precision";
    case Target::Chance90: return "a 90% chance of meeting the precision";
    // Leaves the switch for the return below, which also gives a value outside the enum a result.
    case Target::PlanningN: break;
    }
    return "its N: the interval expected meets the precision";
}

std::string_view targetName(Target target)
{
    switch (target) {
    case Target::Chance80: return "80";
    case Target::Chance90: return "90";
    case Target::PlanningN: break;
    }
    return "n";
}

std::int64_t targetPersonTime(const calc::Plan &plan, Target target)
{
    // Figures come from the analysis method's plan, so changing that method changes the
    // person-time for the same target.
    const calc::MethodPlan &used = calc::analysisPlan(plan);
    switch (target) {
    case Target::PlanningN: return used.n;
    case Target::Chance80: return used.nAssurance80;
    case Target::Chance90: return used.nAssurance90;
    }
    return used.n;
}

Paragraph methodsParagraph(const calc::Plan &plan, std::string_view unit, Target target)
{
    const calc::PlanInputs &in = plan.inputs;
    const calc::MethodPlan &used = calc::analysisPlan(plan);
    const std::int64_t t = targetPersonTime(plan, target);
    // The plan already holds the delivery at n, so deliver() runs again just for a different
    // person-time. Comparing the person-times and not the targets also spares the call when a
    // chance target needs no more than n.
    const calc::Delivery d = t == used.n ? used.delivery : calc::deliver(in, used.method, t);
    const std::string caption = calc::unitCaption(unit);
    // The error is a half-width, so an error of 1 allows an interval 2 wide.
    const std::string width = shortNumber(2 * calc::errorValue(in)) + ' ' + rateCaption(in.denominator, unit);
    Citations citations;

    std::vector<std::string> sentences;
    sentences.push_back("The study is to estimate " + assumedRate(in, unit) + " with a precision of "
                        + precision(in, unit) + ": a " + std::to_string(in.level)
                        + "% confidence interval no wider than " + width + ", " + designEffectClause(in) + ".");
    // Named from the plan entry whose figures follow, so the interval and its numbers belong
    // together.
    sentences.push_back(analysisSentence(used.method, citations));
    // For the planning N the chance is a result to report; for the other targets it is the
    // requirement, and the chance reached is given in brackets.
    if (target == Target::PlanningN) {
        sentences.push_back("The study is to observe " + personTime(t) + ' ' + caption
                            + ", the smallest person-time at which the interval expected at the assumed rate meets "
                              "this precision; the chance that the study's interval meets it is "
                            + percent(d.assurance) + ".");
    } else {
        const std::string chance = target == Target::Chance80 ? "an 80%" : "a 90%";
        std::string sentence = "The study is to observe " + personTime(t) + ' ' + caption
                               + ", the smallest person-time that gives at least " + chance
                               + " chance that the interval meets this precision (" + percent(d.assurance) + ")";
        // Compares with the smaller N, and therefore reads the chance from used.delivery, not from
        // `d`, which belongs to t. When n is not below t there is no smaller figure to compare
        // with, and the clause is dropped.
        if (used.n < t)
            sentence += "; the " + personTime(used.n) + ' ' + caption
                        + " at which the interval expected just meets it give only "
                        + withArticle(percent(used.delivery.assurance)) + " chance";
        sentences.push_back(sentence + ".");
    }
    // Persons need both a follow-up in the plan and a count for this method. The count must follow
    // the same target as `t`, or the division shown in the sentence would not come out.
    if (plan.followUp && used.persons) {
        const std::int64_t persons = target == Target::PlanningN  ? used.persons->n
                                     : target == Target::Chance80 ? used.persons->assurance80
                                                                  : used.persons->assurance90;
        sentences.push_back(personsSentence(*plan.followUp, t, persons, unit));
    }
    sentences.push_back(
        expectedSentence(in, d.expectedEvents, d.effectiveEvents, d.expectedLower, d.expectedUpper, unit));
    sentences.push_back(coverageSentence(in, d.coverage, d.coverageBand, &d.assuranceBand));
    for (std::string &note : planNotes(in, d.effectiveEvents, d.pZero))
        sentences.push_back(std::move(note));
    // Cites after the analysis sentence, which keeps the references in reading order; the notes
    // between them cite nothing.
    sentences.push_back(assumptionsSentence(in, citations));
    sentences.push_back(programSentence(plan.followUp.has_value()));
    // Both parts are read after the last citation, so the reference list is complete.
    return {join(sentences), citations.references()};
}

Paragraph methodsParagraph(const calc::PersonTimePlan &plan, std::string_view unit)
{
    const calc::PlanInputs &in = plan.inputs;
    // Here the person-time is given and the precision is the result, so the error is quoted later
    // in the paragraph instead of in its opening.
    const calc::MethodPrecision &used = analysisPrecision(plan);
    const std::string caption = calc::unitCaption(unit);
    Citations citations;

    std::vector<std::string> sentences;
    sentences.push_back("The study is to observe " + personTime(plan.personTime) + ' ' + caption + " to estimate "
                        + assumedRate(in, unit) + " with a " + std::to_string(in.level) + "% confidence interval, "
                        + designEffectClause(in) + ".");
    sentences.push_back(analysisSentence(used.method, citations));
    // One person-time holds for the whole plan, so the persons are stored with the plan and not
    // with a method.
    if (plan.followUp && plan.persons)
        sentences.push_back(personsSentence(*plan.followUp, plan.personTime, *plan.persons, unit));
    std::string expected =
        expectedSentence(in, used.expectedEvents, used.effectiveEvents, used.expectedLower, used.expectedUpper, unit);
    // Takes off the closing period so that the precision can follow in the same sentence; the text
    // added next brings its own.
    expected.pop_back();
    sentences.push_back(expected + ", a precision of \u00B1 " + error(used.error) + ' '
                        + rateCaption(in.denominator, unit) + " (" + relativeError(used.relativeError)
                        + " of the rate).");
    // No assurance band is passed, which drops the clause on meeting the precision.
    sentences.push_back(coverageSentence(in, used.coverage, used.coverageBand, nullptr));
    for (std::string &note : planNotes(in, used.effectiveEvents, used.pZero))
        sentences.push_back(std::move(note));
    sentences.push_back(assumptionsSentence(in, citations));
    sentences.push_back(programSentence(plan.followUp.has_value()));
    return {join(sentences), citations.references()};
}

std::string plainText(const Paragraph &paragraph)
{
    // The body is used as it is, with its bracketed places still in brackets. Without references
    // the heading is left out too.
    std::string out = paragraph.body + "\n";
    if (paragraph.references.empty())
        return out;
    out += "\nReferences\n";
    // Numbered from 1 to agree with the marks in the body.
    for (std::size_t i = 0; i < paragraph.references.size(); ++i)
        out += std::to_string(i + 1) + ". " + paragraph.references[i] + "\n";
    return out;
}

std::string answerLine(const calc::Plan &plan, std::string_view unit, Target target)
{
    const calc::MethodPlan &used = calc::analysisPlan(plan);
    const std::int64_t t = targetPersonTime(plan, target);
    // Found by the same rule as in methodsParagraph, so the answer and the paragraph quote the
    // same chance for a target.
    const double chance = t == used.n ? used.delivery.assurance : calc::deliver(plan.inputs, used.method, t).assurance;
    std::string line = "Plan for " + personTime(t) + ' ' + calc::unitCaption(unit);
    if (plan.followUp && used.persons) {
        const std::int64_t persons = target == Target::PlanningN  ? used.persons->n
                                     : target == Target::Chance80 ? used.persons->assurance80
                                                                  : used.persons->assurance90;
        line += " (" + personTime(persons) + " persons)";
    }
    return line + ": with the " + methodLabel(used.method) + " interval, " + withArticle(percent(chance))
           + " chance of meeting the precision.";
}

std::string calculatorNNote(const calc::Plan &plan, std::string_view unit)
{
    const calc::MethodPlan *normal = calc::methodPlan(plan, calc::Method::Normal);
    // Empty when the plan has no normal method to compare with or when both figures agree. By the
    // roundings the text describes, an N of 100.3 gives 100 and 101 and needs the note; 100.7
    // gives 101 both ways and does not.
    if (!normal || plan.calculatorN == normal->n)
        return {};
    const std::string caption = calc::unitCaption(unit);
    return "The calculator shows " + personTime(plan.calculatorN) + ' ' + caption
           + ": it rounds the normal N to the nearest whole number, where a plan rounds up, to " + personTime(normal->n)
           + ".";
}

} // namespace text

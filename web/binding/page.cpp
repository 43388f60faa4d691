// What the web page asks of the planner: the calculator's N and captions,
// the design-effect step, and the planning report's words and tables as
// JSON, all written here so the page only places text. Nothing throws into
// JavaScript: a failure comes back as a value.
#include "web/binding/calculator.h"
#include "web/binding/json.h"

#include "calc/designeffect.h"
#include "calc/planning.h"
#include "cli/arguments.h"
#include "cli/plans.h"
#include "text/document.h"
#include "text/paragraph.h"
#include "text/words.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using web::Json;

// JavaScript passes a plain boolean for the direction, so calc::Step need not be registered with
// embind.
std::string stepDesignEffect(const std::string &text, bool up)
{
    return calc::steppedDesignEffect(text, up ? calc::Step::Up : calc::Step::Down);
}

std::string labels()
{
    // Methods follow calc::kMethods, so one added there appears here by itself. The levels and
    // targets are listed by hand below and must be extended here.
    Json json;
    json.beginObject();
    json.key("methods").beginArray();
    for (const calc::Method method : calc::kMethods) {
        json.beginObject();
        // The name is the core's own word and the label the reader's: for MidP the label is "mid-P
        // exact".
        json.key("name").string(calc::methodName(method));
        json.key("label").string(text::methodLabel(method));
        json.endObject();
    }
    json.endArray();
    json.key("levels").beginArray();
    for (const int level : {90, 95, 99})
        json.number(level);
    json.endArray();
    json.key("targets").beginArray();
    for (const text::Target target : {text::Target::Chance80, text::Target::Chance90, text::Target::PlanningN}) {
        json.beginObject();
        json.key("name").string(text::targetName(target));
        json.key("label").string(text::targetChoice(target));
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.text();
}

void table(Json &json, const text::Table &t)
{
    // Writes one whole object as a value, so the caller must have just written a key or be inside
    // an array; otherwise the JSON is malformed.
    json.beginObject();
    json.key("caption").string(t.caption);
    json.key("header").strings(t.header);
    json.key("rows").beginArray();
    for (const auto &row : t.rows)
        json.strings(row);
    json.endArray();
    // -1, for no marked column, is sent as it is, so the reader must test for it before using it
    // as an index.
    json.key("marked").number(t.markedColumn);
    json.endObject();
}

// "--denominator: 0 is out of range; ..." -> ("denominator", "0 is out ...")
std::string refusal(std::string_view line)
{
    // Stays empty when the line does not start with "--" or has no ": ", and the whole line is
    // then the message. So "cannot plan: ..." keeps its colon and names no option.
    std::string option;
    if (line.starts_with("--")) {
        if (const std::size_t colon = line.find(": "); colon != std::string_view::npos) {
            // In "--denominator: 0 ..." the colon is at 13, so 11 characters from position 2 give
            // "denominator". The name must be copied before the prefix goes, since removing it
            // shifts the positions.
            option = line.substr(2, colon - 2);
            line.remove_prefix(colon + 2);
        }
    }
    Json json;
    json.beginObject();
    // The outer key "refusal" is what tells this answer from a report, whose object has no such
    // key.
    json.key("refusal").beginObject();
    json.key("option").string(option);
    json.key("message").string(line);
    json.endObject();
    json.endObject();
    return json.text();
}

// The page's loss box takes a percentage, the planner a fraction: the
// decimal point moves two places in the text, so nothing is rounded.
//   "10" -> "0.10"   "12.5" -> "0.125"   "150" -> "1.50"   ".5" -> "0.005"
//   "x" -> nullopt   "1e1" -> nullopt
std::optional<std::string> fractionOfPercent(std::string_view percent)
{
    // Blanks around the number, as a box shows them, are no part of it.
    while (!percent.empty() && percent.front() == ' ')
        percent.remove_prefix(1);
    while (!percent.empty() && percent.back() == ' ')
        percent.remove_suffix(1);
    // Without a point, find gives npos and substr takes the whole text, so "10" has no decimals. A
    // second point lands in the decimals and fails the digit test.
    const std::size_t point = percent.find('.');
    std::string whole(percent.substr(0, point));
    const std::string_view decimals = point == std::string_view::npos ? "" : percent.substr(point + 1);
    // True for an empty text, which lets "10." and ".5" through; the case where both sides are
    // empty needs its own test below.
    const auto digits = [](std::string_view t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole) || !digits(decimals) || (whole.empty() && decimals.empty()))
        return std::nullopt;
    // Padding to three digits leaves at least one before the moved point: "5" becomes "005", which
    // ends as "0.05". The size is compared first because the unsigned subtraction would wrap for
    // longer numbers.
    whole.insert(0, whole.size() < 3 ? 3 - whole.size() : 0, '0');
    std::string head = whole.substr(0, whole.size() - 2);
    // Drops leading zeros but keeps the last digit: "0150" has the head "01", which becomes "1"
    // and gives "1.50". For a head of zeros find_first_not_of returns npos, and the minimum limits
    // the erasure to all but one.
    head.erase(0, std::min(head.find_first_not_of('0'), head.size() - 1));
    return head + '.' + whole.substr(whole.size() - 2) + std::string(decimals);
}

std::string lossRefusal(std::string_view percent, std::string_view what)
{
    // Written in the form of a CLI refusal so that refusal() splits it: "150" out of range gives
    // the option "loss" and a message starting "150 is out of range". The percentage is quoted as
    // the page sent it, not as the fraction.
    std::string line = "--loss: ";
    line += percent;
    line += what;
    line += "; give a percentage from 0 to below 100 such as 10: the share of the follow-up lost";
    return refusal(line);
}

// The one plan a page asks for, or the CLI's refusal of it as JSON.
struct Planned {
    // Once planned() returns, exactly one of plan, personTimePlan and a non-empty refusal is set;
    // documentOf relies on this when it takes personTimePlan because plan is empty.
    std::optional<calc::Plan> plan;
    std::optional<calc::PersonTimePlan> personTimePlan;
    std::string unit;
    text::Target target = text::Target::Chance80;
    std::optional<std::string> lossPercent; // as the page gave it
    // Finished JSON, ready to hand to the page; empty when there is a plan.
    std::string refusal;
};

// What planning threw, as the CLI would refuse it.
std::string refusalFor(const std::exception_ptr &thrown, const std::optional<std::string> &lossPercent)
{
    // Rethrowing lets one list of handlers sort the failure by type for both planned and
    // documentOf. The pointer must not be null; both callers take it from std::current_exception
    // inside a handler. The specific types must stay ahead of std::exception, which would
    // otherwise catch them first.
    try {
        std::rethrow_exception(thrown);
    } catch (const cli::ArgumentError &e) {
        // The CLI's message would quote the fraction, such as 1.50, which the user never typed;
        // the page's own 150 is quoted instead. Words that used --loss directly keep the CLI's
        // message.
        if (lossPercent && std::string_view(e.what()).starts_with("--loss: "))
            return lossRefusal(*lossPercent, " is out of range");
        return refusal(e.what());
    } catch (const std::invalid_argument &e) {
        // The core names the inputs only it can judge in combination as the
        // options do, without the dashes.
        const std::string reason = e.what();
        // The dashes let refusal() split off the option, so a reason starting "follow-up:" is
        // reported against "follow-up". A reason with any other start goes out whole.
        for (const std::string_view name : {"person-time:", "follow-up:", "loss:"})
            if (reason.starts_with(name))
                return refusal("--" + reason);
        return refusal(reason);
    } catch (const std::exception &e) {
        return refusal(std::string("cannot plan: ") + e.what());
    } catch (...) {
        return refusal("cannot plan: unexpected failure");
    }
}

Planned planned(std::vector<std::string> words)
{
    // The words were taken by value because the loop rewrites them; the caller's list stays as it
    // was and serves lastPlanned as the key. A final "--loss-percent" with no value after it is
    // not rewritten and reaches the CLI's parser as it is.
    Planned p;
    // "--loss-percent P", the page's own word, becomes the planner's --loss;
    // a percentage it refuses is refused in percent.
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "--loss-percent") {
            // Remembered before the conversion so that a later refusal can quote it. If the option
            // is repeated, the last value is the one kept.
            p.lossPercent = words[i + 1];
            const std::optional<std::string> fraction = fractionOfPercent(*p.lossPercent);
            if (!fraction) {
                p.refusal = lossRefusal(*p.lossPercent, " is not a percentage");
                return p;
            }
            // Option and value are replaced in place, so the other words keep their positions:
            // "--loss-percent 10" becomes "--loss 0.10".
            words[i] = "--loss";
            words[i + 1] = *fraction;
        }
    try {
        const cli::Request request = cli::readArguments(words);
        // The request ends with this block, but the report's texts still need its unit and target,
        // so they are copied out.
        p.unit = request.unit;
        p.target = request.target;
        if (request.personTimes.empty()) {
            std::vector<calc::Plan> plans = cli::computePlans(request);
            // A request may yield several plans. Unless there is exactly one, nothing is stored
            // and the check below refuses the request.
            if (plans.size() == 1)
                p.plan = std::move(plans.front());
        } else {
            std::vector<calc::PersonTimePlan> plans = cli::computePersonTimePlans(request);
            if (plans.size() == 1)
                p.personTimePlan = std::move(plans.front());
        }
        if (!p.plan && !p.personTimePlan)
            p.refusal = refusal("give one value for each input");
    } catch (...) {
        p.refusal = refusalFor(std::current_exception(), p.lossPercent);
    }
    return p;
}

// The page asks for a report's summary and then its scenarios with the same
// words: the plan is kept between the two calls.
const Planned &lastPlanned(const std::vector<std::string> &words)
{
    // One entry, shared by every report function. The returned reference holds only until a call
    // with other words replaces the plan. The date is not part of the key, since planning does not
    // use it.
    static std::vector<std::string> lastWords;
    static std::optional<Planned> last;
    // The words must match exactly, order included. A refusal is kept like a plan, so asking again
    // with the same bad words does not plan again.
    if (!last || words != lastWords) {
        // Emptied first, so that if planning throws, the next call plans afresh and does not find
        // the previous plan.
        last.reset();
        last = planned(words);
        lastWords = words;
    }
    return *last;
}

enum class Part { Summary, Scenarios, All };

// The document's parts asked for, or a refusal.
std::string documentOf(const std::vector<std::string> &words, const std::string &date, Part part,
                       std::optional<text::Document> &doc)
{
    // Outside the try below: what lastPlanned itself throws is left to the handlers in reportPart
    // and documentHtml.
    const Planned &p = lastPlanned(words);
    if (!p.refusal.empty())
        return p.refusal;
    try {
        if (p.plan) {
            // For the scenarios alone an empty document is enough, which spares building the
            // summary. For All, addScenarios extends the document that planSummary made.
            doc = part == Part::Scenarios ? text::Document{} : text::planSummary(*p.plan, p.unit, p.target, date);
            if (part != Part::Summary)
                text::addScenarios(*doc, *p.plan, p.unit);
        } else {
            doc = part == Part::Scenarios ? text::Document{} : text::planSummary(*p.personTimePlan, p.unit, date);
            if (part != Part::Summary)
                text::addScenarios(*doc, *p.personTimePlan, p.unit);
        }
    } catch (...) {
        // addScenarios may fail after the summary is in place; clearing doc keeps a half-built
        // report from going out beside the refusal.
        doc.reset();
        return refusalFor(std::current_exception(), p.lossPercent);
    }
    // An empty string means success, and doc is then set; the callers dereference it on that
    // promise.
    return {};
}

void summaryJson(Json &json, const text::Document &doc)
{
    // Writes keys only: the caller opens and closes the object, so that scenariosJson can add its
    // own keys to the same one.
    json.key("title").string(doc.title);
    json.key("date").string(doc.date);
    json.key("program").string(doc.program);
    json.key("inputs").string(doc.inputs);
    json.key("answer").string(doc.answer);
    json.key("methods");
    table(json, doc.methods);
    json.key("notes").strings(doc.notes);
    json.key("paragraph").beginObject();
    json.key("body").string(doc.paragraph.body);
    json.key("references").strings(doc.paragraph.references);
    json.endObject();
    json.key("definitions").beginArray();
    for (const text::Definition &d : doc.definitions) {
        json.beginObject();
        json.key("term").string(d.term);
        json.key("meaning").string(d.meaning);
        json.endObject();
    }
    json.endArray();
    // The kind of plan is read from the document itself: an empty answer line marks a person-time
    // report.
    json.key("personTime").boolean(doc.answer.empty());
}

void scenariosJson(Json &json, const text::Document &doc)
{
    json.key("scenarios").beginArray();
    for (const text::Table &t : doc.scenarios)
        table(json, t);
    json.endArray();
    json.key("plot").beginObject();
    // The drawing travels as an escaped JSON string, and the table below comes from the same
    // doc.plot, so both show the same scenarios.
    json.key("svg").string(text::svg(doc.plot, 720, 440, true));
    json.key("caption").string(doc.plot.caption);
    json.key("description").string(doc.plot.description);
    json.key("table");
    table(json, text::plotTable(doc.plot));
    json.endObject();
}

// The report as JSON: "summary" (all but the scenarios and the plot, quick
// enough for each keystroke), "scenarios" (the scenario tables and the
// plot), or "all".
std::string reportPart(const std::vector<std::string> &words, const std::string &date, const std::string &partName)
{
    try {
        const Part part = partName == "summary" ? Part::Summary : partName == "scenarios" ? Part::Scenarios : Part::All;
        // An unknown name falls through to All above, so it is caught by comparing the text:
        // "plot" becomes Part::All but is not "all", and is refused.
        if (part == Part::All && partName != "all")
            return refusal("cannot plan: no part \"" + partName + "\" of the report");
        std::optional<text::Document> doc;
        if (std::string refused = documentOf(words, date, part, doc); !refused.empty())
            return refused;
        Json json;
        json.beginObject();
        // For All both blocks run and write into one object, which works because their keys do not
        // overlap.
        if (part != Part::Scenarios)
            summaryJson(json, *doc);
        if (part != Part::Summary)
            scenariosJson(json, *doc);
        json.endObject();
        return json.text();
    } catch (const std::exception &e) {
        // Covers what documentOf does not turn into a refusal itself, such as a failure while the
        // JSON is being written.
        return refusal(std::string("cannot plan: ") + e.what());
    } catch (...) {
        return refusal("cannot plan: unexpected failure");
    }
}

std::string report(const std::vector<std::string> &words, const std::string &date)
{
    return reportPart(words, date, "all");
}

std::string documentHtml(const std::vector<std::string> &words, const std::string &date)
{
    try {
        std::optional<text::Document> doc;
        // Success returns HTML and failure returns JSON, both as a string, so the caller must look
        // for the refusal object before placing the text. The plan kept by lastPlanned is reused
        // when the words match.
        if (std::string refused = documentOf(words, date, Part::All, doc); !refused.empty())
            return refused;
        return text::html(*doc);
    } catch (const std::exception &e) {
        return refusal(std::string("cannot plan: ") + e.what());
    } catch (...) {
        return refusal("cannot plan: unexpected failure");
    }
}

std::string calculator(int events, int error, const std::string &denominatorText, const std::string &unitText,
                       const std::string &designEffectText)
{
    const web::Recalculation r = web::recalculate(events, error, denominatorText, unitText, designEffectText);
    Json json;
    json.beginObject();
    json.key("rateCaption").string(r.rateCaption);
    json.key("unitCaption").string(r.unitCaption);
    // Sent as text, so a large N is not rounded by JavaScript's number type.
    json.key("n").string(r.n);
    // The key is present only after a failure; n is then an empty string while both captions are
    // still filled in.
    if (!r.failure.empty())
        json.key("failure").string(r.failure);
    json.endObject();
    return json.text();
}

} // namespace

EMSCRIPTEN_BINDINGS(vornaquist_page)
{
    // The quoted names are what JavaScript calls, so renaming one breaks the page. The functions
    // that take word lists rely on the vector type that binding.cpp registers as "Words", so both
    // binding blocks belong in the same module.
    emscripten::function("calculator", &calculator);
    emscripten::function("stepDesignEffect", &stepDesignEffect);
    emscripten::function("labels", &labels);
    emscripten::function("report", &report);
    emscripten::function("reportPart", &reportPart);
    emscripten::function("documentHtml", &documentHtml);
}

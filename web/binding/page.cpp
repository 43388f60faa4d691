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

std::string stepDesignEffect(const std::string &text, bool up)
{
    return calc::steppedDesignEffect(text, up ? calc::Step::Up : calc::Step::Down);
}

std::string labels()
{
    Json json;
    json.beginObject();
    json.key("methods").beginArray();
    for (const calc::Method method : calc::kMethods) {
        json.beginObject();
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
    // The calculator window's own lists, in its order.
    json.key("units").strings({"day", "week", "month", "year"});
    json.key("denominators").strings({"1000", "10000", "100000", "1000000"});
    json.endObject();
    return json.text();
}

void table(Json &json, const text::Table &t)
{
    json.beginObject();
    json.key("caption").string(t.caption);
    json.key("header").strings(t.header);
    json.key("rows").beginArray();
    for (const auto &row : t.rows)
        json.strings(row);
    json.endArray();
    json.key("marked").number(t.markedColumn);
    json.endObject();
}

// "--denominator: 0 is out of range; ..." -> ("denominator", "0 is out ...")
std::string refusal(std::string_view line)
{
    std::string option;
    if (line.starts_with("--")) {
        if (const std::size_t colon = line.find(": "); colon != std::string_view::npos) {
            option = line.substr(2, colon - 2);
            line.remove_prefix(colon + 2);
        }
    }
    Json json;
    json.beginObject();
    json.key("refusal").beginObject();
    json.key("option").string(option);
    json.key("message").string(line);
    json.endObject();
    json.endObject();
    return json.text();
}

// The one plan a page asks for, as its document; the CLI's refusals.
struct Planned {
    std::optional<text::Document> document;
    std::string refusal;
};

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
    const std::size_t point = percent.find('.');
    std::string whole(percent.substr(0, point));
    const std::string_view decimals = point == std::string_view::npos ? "" : percent.substr(point + 1);
    const auto digits = [](std::string_view t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole) || !digits(decimals) || (whole.empty() && decimals.empty()))
        return std::nullopt;
    whole.insert(0, whole.size() < 3 ? 3 - whole.size() : 0, '0');
    std::string head = whole.substr(0, whole.size() - 2);
    head.erase(0, std::min(head.find_first_not_of('0'), head.size() - 1));
    return head + '.' + whole.substr(whole.size() - 2) + std::string(decimals);
}

std::string lossRefusal(std::string_view percent, std::string_view what)
{
    std::string line = "--loss: ";
    line += percent;
    line += what;
    line += "; give a percentage from 0 to below 100 such as 10: the share of the follow-up lost";
    return refusal(line);
}

Planned planned(std::vector<std::string> words, const std::string &date)
{
    // "--loss-percent P", the page's own word, becomes the planner's --loss;
    // a percentage it refuses is refused in percent.
    std::optional<std::string> lossPercent;
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "--loss-percent") {
            lossPercent = words[i + 1];
            const std::optional<std::string> fraction = fractionOfPercent(*lossPercent);
            if (!fraction)
                return {std::nullopt, lossRefusal(*lossPercent, " is not a percentage")};
            words[i] = "--loss";
            words[i + 1] = *fraction;
        }
    try {
        const cli::Request request = cli::readArguments(words);
        if (request.personTimes.empty()) {
            const std::vector<calc::Plan> plans = cli::computePlans(request);
            if (plans.size() != 1)
                return {std::nullopt, refusal("give one value for each input")};
            return {text::planDocument(plans.front(), request.unit, request.target, date), {}};
        }
        const std::vector<calc::PersonTimePlan> plans = cli::computePersonTimePlans(request);
        if (plans.size() != 1)
            return {std::nullopt, refusal("give one value for each input")};
        return {text::planDocument(plans.front(), request.unit, date), {}};
    } catch (const cli::ArgumentError &e) {
        if (lossPercent && std::string_view(e.what()).starts_with("--loss: "))
            return {std::nullopt, lossRefusal(*lossPercent, " is out of range")};
        return {std::nullopt, refusal(e.what())};
    } catch (const std::invalid_argument &e) {
        // The core names the inputs only it can judge in combination as the
        // options do, without the dashes.
        const std::string reason = e.what();
        for (const std::string_view name : {"person-time:", "follow-up:", "loss:"})
            if (reason.starts_with(name))
                return {std::nullopt, refusal("--" + reason)};
        return {std::nullopt, refusal(reason)};
    } catch (const std::exception &e) {
        return {std::nullopt, refusal(std::string("cannot plan: ") + e.what())};
    }
}

std::string report(const std::vector<std::string> &words, const std::string &date)
{
    try {
        Planned p = planned(words, date);
        if (!p.document)
            return p.refusal;
        const text::Document &doc = *p.document;
        Json json;
        json.beginObject();
        json.key("title").string(doc.title);
        json.key("date").string(doc.date);
        json.key("program").string(doc.program);
        json.key("inputs").string(doc.inputs);
        json.key("answer").string(doc.answer);
        json.key("methods");
        table(json, doc.methods);
        json.key("notes").strings(doc.notes);
        json.key("scenarios").beginArray();
        for (const text::Table &t : doc.scenarios)
            table(json, t);
        json.endArray();
        json.key("plot").beginObject();
        json.key("svg").string(text::svg(doc.plot, 720, 440, true));
        json.key("caption").string(doc.plot.caption);
        json.key("description").string(doc.plot.description);
        json.key("table");
        table(json, text::plotTable(doc.plot));
        json.endObject();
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
        json.key("personTime").boolean(doc.answer.empty());
        json.endObject();
        return json.text();
    } catch (const std::exception &e) {
        return refusal(std::string("cannot plan: ") + e.what());
    } catch (...) {
        return refusal("cannot plan: unexpected failure");
    }
}

std::string documentHtml(const std::vector<std::string> &words, const std::string &date)
{
    try {
        Planned p = planned(words, date);
        return p.document ? text::html(*p.document) : p.refusal;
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
    json.key("n").string(r.n);
    if (!r.failure.empty())
        json.key("failure").string(r.failure);
    json.endObject();
    return json.text();
}

} // namespace

EMSCRIPTEN_BINDINGS(vornaquist_page)
{
    emscripten::function("calculator", &calculator);
    emscripten::function("stepDesignEffect", &stepDesignEffect);
    emscripten::function("labels", &labels);
    emscripten::function("report", &report);
    emscripten::function("documentHtml", &documentHtml);
}

// The methods paragraph for a protocol, in this order:
//   (a) the inputs, once, with marked places for what only the planner
//       knows: "[source of the assumed rate]", "[how the design effect was
//       derived]";
//   (b) the analysis interval and why it was chosen, citing its source;
//   (c) one target person-time (the planning N, or the N for an 80% or a 90%
//       chance of meeting the precision), and the persons to enrol when the
//       plan has a follow-up;
//   (d) the events and the interval to expect at that person-time;
//   (e) the coverage there at the assumed rate and over the rate band, and a
//       note only where one bears on the plan (few effective events, or
//       coverage more than one point under the level);
//   (f) the assumptions: a constant rate, and the design effect as variance
//       inflation applied in the analysis;
//   (g) the program, its version and the rounding rule;
//   (h) numbered references, only those cited, in the order first cited.
// Every figure is the planning core's, at the target person-time
// (calc::deliver). No sentence is written twice.
#pragma once

#include "text/words.h"

#include "calc/planning.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// What the plan commits to: the planning N itself, or the N that gives an
// 80% or a 90% chance of meeting the precision.
enum class Target { PlanningN, Chance80, Chance90 };

// The command line's words for a target, "n", "80" and "90"; std::nullopt
// for anything else.
std::optional<Target> targetFromName(std::string_view name);

// A target as a choice reads after "Size the study for:", and its
// command-line word:
//   Chance80 -> "an 80% chance of meeting the precision", "80"
std::string targetChoice(Target target);
std::string_view targetName(Target target);

struct Paragraph {
    std::string body;                    // sentences, citations as "[1]"
    std::vector<std::string> references; // [0] is cited as "[1]"
};

// The target person-time of the plan's analysis interval.
std::int64_t targetPersonTime(const calc::Plan &plan, Target target);

Paragraph methodsParagraph(const calc::Plan &plan, std::string_view unit, Target target = Target::Chance80);

// For a person-time the study can observe: the same parts, with the
// precision it gives in place of (c).
Paragraph methodsParagraph(const calc::PersonTimePlan &plan, std::string_view unit);

// The paragraph, a blank line, "References" and one numbered line per
// reference: "1. Garwood F. ...". Lines end in "\n".
std::string plainText(const Paragraph &paragraph);

// One sentence for the top of a report: the person-time to plan for and
// its chance of meeting the precision by the analysis interval:
//   "Plan for 64848 person-days: with the exact interval, an 80.0% chance of meeting the precision."
std::string answerLine(const calc::Plan &plan, std::string_view unit, Target target = Target::Chance80);

// Why the calculator's N is not the report's normal N, when it is not (the
// calculator rounds to nearest, a plan up); empty when they agree:
//   "The calculator shows 78 person-days: it rounds the normal N to the
//   nearest whole number, where a plan rounds up, to 79."
std::string calculatorNNote(const calc::Plan &plan, std::string_view unit);

} // namespace text

// The planning report's words and numbers: how figures are written, what
// the inputs are read as, why there is no plan, and the paragraph for a
// protocol. No widgets; every figure comes from calc::plan.
#pragma once

#include "calc/planning.h"
#include "reportinputs.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace reporttext {

// Person-time as the calculator shows N: digits only, no grouping.
//   38416 -> "38416"
QString personTime(std::int64_t n);

// A chance as a percentage with one decimal. A chance that is neither 0 nor
// 1 is never written as either:
//   0.894007 -> "89.4%"   3.74e-11 -> "< 0.1%"   0.99996 -> "> 99.9%"   0 -> "0.0%"
QString percent(double p);

// Expected events with three significant digits, whole from 100 up:
//   3.8416 -> "3.84"   48.02 -> "48.0"   576.24 -> "576"   0 -> "0"
QString events(double value);

// "normal", "score", "exact": the row names of the report's tables.
QString methodLabel(calc::Method method);

// The denominator as the window reads it (calc::denominatorFromText).
std::int32_t denominatorValue(const QString &text);

// The inputs as the plan reads them, the denominator by its value:
//   "1 per 10000 per day ± 1, design effect 1.0"
QString inputsLine(const ReportInputs &inputs);

// Empty when the denominator's text reads as the number it shows (blanks
// around it, a plus sign and leading zeros aside) or as 0, which allows no
// plan; else a sentence that names the number used:
//   "10,000" -> "The denominator \"10,000\" is read as 10; write it as digits only, e.g. 10000."
QString denominatorNotice(const QString &text);

// Why no plan can be made, one phrase per input outside the planning domain;
// empty when calc::plan takes the inputs.
//   denominator "0", error 0 -> {"the denominator is 0", "the ± error is 0"}
QStringList reasonsAgainstPlan(const ReportInputs &inputs);

// "No plan for these inputs: the denominator is 0 and the ± error is 0."
QString noPlanMessage(const QStringList &reasons);

// The core's inputs at a level, for inputs without reasons against a plan.
calc::PlanInputs planInputs(const ReportInputs &inputs, int level);

// The method a protocol should name: exact when fewer than 10 events are
// expected at the normal N, else score.
calc::Method recommendedMethod(const calc::Plan &plan);

// A methods paragraph for a protocol: the inputs, the recommended method and
// why, its N and expected events, coverage and assurance, the plan's notes
// and the references.
QString methodsParagraph(const calc::Plan &plan, const ReportInputs &inputs);

} // namespace reporttext

// The planning report's words and numbers: how figures are written, what
// the inputs are read as, why there is no plan, and the paragraph for a
// protocol. No widgets; every figure comes from calc::plan.
#pragma once

#include "calc/planning.h"
#include "report/reportinputs.h"
#include "text/paragraph.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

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

// An error a person-time gives, with four significant digits, whole from
// 1000 up: 1 -> "1.000"   1.051234 -> "1.051"   0.0123456 -> "0.01235"
//   12345.6 -> "12346"
QString error(double value);

// An interval's limits as "lower–upper", each as events() writes it, a
// limit under 0.001 with three significant digits:
//   (0.326511, 2.326492) -> "0.327–2.33"   (0, 2) -> "0–2.00"
//   (1.43076e-05, 13.9912) -> "1.43e-05–14.0"
QString interval(double lower, double upper);

// A relative error as a percentage with one decimal; above 0 never "0.0%":
//   1 -> "100.0%"   0.0512 -> "5.1%"   0.00001 -> "< 0.1%"
QString relativeError(double value);

// The row names of the report's tables, in words a reader says aloud:
// "normal", "score", "exact", "mid-P exact", "Jeffreys", "Byar".
QString methodLabel(calc::Method method);

// The method's row name with the mark of the analysis interval, which a
// screen reader speaks as it is written: "exact (analysis)".
QString methodRowLabel(calc::Method method, calc::Method analysis);

// The denominator as the window reads it (calc::denominatorFromText).
std::int32_t denominatorValue(const QString &text);

// The inputs as the plan reads them, the denominator by its value:
//   "1 per 10000 per day ± 1, design effect 1.0"
// With a relative error (percent, as typed) both forms:
//   "1 per 10000 per day ± 20% of the rate (± 0.2 per 10000 per day), design effect 1.0"
QString inputsLine(const ReportInputs &inputs, const QString &relativeError = QString());

// The half-width as the paragraph and the inputs line write it:
//   "± 1 per 10000 per day", or "± 20% of the rate (± 0.2 per 10000 per day)".
QString halfWidth(const calc::PlanInputs &plan, const ReportInputs &inputs);

// The unit of an error, rates and counts: "per 10000 per day".
QString rateCaption(const ReportInputs &inputs);

// The person-time typed in the report, a whole number from 1 to
// calc::kPersonTimeMax (blanks around it ignored); std::nullopt otherwise.
std::optional<std::int64_t> readPersonTime(const QString &text);
// Why there is no figure for the person-time typed, as a phrase:
//   "" -> "no person-time is given"   "1.5" -> "the person-time \"1.5\" is not a whole number from 1 to ..."
QString personTimeReason(const QString &text);

// The follow-up row as typed: the mean follow-up per person in the unit of
// time, and the share lost as a percentage. Both empty: no follow-up and no
// message. Anything else that is not a follow-up (a follow-up of 0, a loss
// of 100% or more, a loss without a follow-up, text that is not a number)
// gives no follow-up and a sentence that says why; a loss left empty is 0.
//   ("5", "10") -> FollowUp{"5", "0.10"}
struct FollowUpReading {
    std::optional<calc::FollowUp> followUp;
    QString message;
};
FollowUpReading readFollowUp(const QString &followUp, const QString &lossPercent, const QString &unitText);

// The loss as a percentage, exactly: "0.10" -> "10", "0.125" -> "12.5", "0" -> "0".
QString lossPercent(const calc::FollowUp &followUp);

// Empty when the denominator's text reads as the number it shows (blanks
// around it, a plus sign and leading zeros aside) or as 0, which allows no
// plan; else a sentence that names the number used:
//   "10,000" -> "The denominator \"10,000\" is read as 10; write it as digits only, e.g. 10000."
QString denominatorNotice(const QString &text);

// Why no plan can be made, one phrase per input outside the planning domain;
// empty when calc::plan takes the inputs. A relative error (percent, as
// typed) stands in for the calculator's ± error.
//   denominator "0", error 0 -> {"the denominator is 0", "the ± error is 0"}
QStringList reasonsAgainstPlan(const ReportInputs &inputs, const std::optional<QString> &relativeError = std::nullopt);

// "No plan for these inputs: the denominator is 0 and the ± error is 0."
QString noPlanMessage(const QStringList &reasons);

// The core's inputs at a level and with an analysis interval, for inputs
// without reasons against a plan.
// The relative error, when given, replaces the ± error; the band is the
// two factors as read (readRateBand).
calc::PlanInputs planInputs(const ReportInputs &inputs, int level, calc::Method analysis,
                            const QString &relativeError = QString(),
                            const std::array<std::string, 2> &rateBand = calc::PlanInputs().rateBand);

// The rate band as typed, two factors above 0 up to 10 separated by a
// comma, in ascending order; anything else keeps the default band and says
// why: "0.8, 1.2" -> {"0.8", "1.2"}, no message.
struct RateBandReading {
    std::array<std::string, 2> band = calc::PlanInputs().rateBand;
    QString message;
};
RateBandReading readRateBand(const QString &text);

// A methods paragraph for a protocol: the inputs, the analysis interval and
// why, its N, expected (and effective) events and the interval expected,
// its coverage, its chance of meeting the precision and N for an 80% and a
// 90% chance, the persons to enrol and why when the plan has a follow-up,
// the plan's notes and the references.
QString methodsParagraph(const calc::Plan &plan, const ReportInputs &inputs,
                         text::Target target = text::Target::Chance80);

// The paragraph for a given person-time: the inputs, the analysis interval
// and why, the error it gives with its relative error, the expected (and
// effective) events, the interval expected, the coverage and the chance of
// no event, the persons to enrol and why with a follow-up, the notes and
// the references.
QString methodsParagraph(const calc::PersonTimePlan &plan, const ReportInputs &inputs);

// Why the report's normal N is not the calculator's, when it is not (the
// calculator rounds to nearest, a plan up); empty when they agree:
//   1 per 1000 per day ± 7 -> "The calculator shows 78 person-days: it rounds
//   to the nearest whole number; a plan rounds up."
QString calculatorNNote(const calc::Plan &plan, const ReportInputs &inputs);

} // namespace reporttext

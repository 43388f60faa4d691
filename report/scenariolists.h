// The scenario table's two lists, typed as comma-separated values: the
// ± errors and the design effects. Reading them never fails: entries that
// are not values are named in a message and left out.
#pragma once

#include <QList>

#include <QString>
#include <QStringList>
#include <cstdint>

namespace scenariolists {

// More values than this are left out: each pair of an error and a design
// effect is a plan of its own.
inline constexpr int kMostValues = 12;

struct Errors {
    QList<int> values;   // ascending, each once
    QStringList refused; // the entries as typed
    bool cut = false;    // more than kMostValues were given
};

struct PersonTimes {
    QList<std::int64_t> values; // ascending, each once
    QStringList refused;
    bool cut = false;
};

struct DesignEffects {
    QStringList values; // as typed, ascending by value, each value once
    QStringList refused;
    bool cut = false;
};

// Assumed rates as multiples of the rate, from 0.1 to 10.
struct RateFactors {
    QStringList values; // as typed, ascending by value, each value once
    QStringList refused;
    bool cut = false;
};

// What the assumed-rate list starts with: half to twice the rate.
inline const QString kRateFactorsDefault = QStringLiteral("0.5, 0.8, 1, 1.25, 2");

// ½, ¾, 1, 1½ and 2 times the error, rounded to whole numbers within 1 to
// 500, each once; where that gives fewer than five, the next whole numbers
// above them up to five, as far as 500 allows:
//   4 -> {2, 3, 4, 6, 8}   1 -> {1, 2, 3, 4, 5}   3 -> {2, 3, 5, 6, 7}
//   500 -> {250, 375, 500}
QList<int> errorsAround(int error);

// A tenth, a quarter, a half, the same, twice, five and ten times the
// person-time, rounded to whole numbers within 1 to calc::kPersonTimeMax,
// each once: 1000 -> {100, 250, 500, 1000, 2000, 5000, 10000}.
QList<std::int64_t> personTimesAround(std::int64_t personTime);

// The design effect and the next two steps up within 1.0 to 9.5:
//   "1.0" -> {"1.0", "1.5", "2.0"}   "9.5" -> {"9.5"}
// {"1.0"} when the text is no design effect.
QStringList designEffectsAround(const QString &designEffect);

// "1, 2, 3"
QString listText(const QList<int> &values);
QString listText(const QList<std::int64_t> &values);
QString listText(const QStringList &values);

// Entries are separated by commas; blanks around them and empty entries
// are ignored.
Errors readErrors(const QString &text);
PersonTimes readPersonTimes(const QString &text);
DesignEffects readDesignEffects(const QString &text);
RateFactors readRateFactors(const QString &text);

// What the user is told under the field; empty when every entry was taken.
//   {"1.5"} refused -> "\"1.5\" is not a whole number from 1 to 500 and is left out."
QString message(const Errors &errors);
QString message(const PersonTimes &personTimes);
QString message(const DesignEffects &designEffects);
QString message(const RateFactors &rateFactors);

} // namespace scenariolists

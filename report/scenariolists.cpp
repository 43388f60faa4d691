/*
 * Turns comma-separated lists typed by the user into sorted values without duplicates, and words
 * what was dropped. A text is split by entries(), then goes through readWholeNumbers() for errors
 * and person-times, or through readDecimals() for design effects and rate factors, where calc
 * functions decide what is taken. Both fill a result's values, refused entries and cut flag, which
 * the message() overloads pass to messageFor(). In the other direction, the functions that build
 * values around an input and listText() give the text a field starts with, in a form the readers
 * take back.
 */
#include "report/scenariolists.h"

#include "calc/designeffect.h"
#include "calc/planning.h"

#include "text/tables.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace scenariolists {

namespace {

// Doubled or trailing commas do no harm, as an entry that is empty after trimming is skipped: "1,,
// 2 ," gives {"1", "2"}.
QStringList entries(const QString &text)
{
    QStringList result;
    for (const QString &entry : text.split(QLatin1Char(',')))
        if (const QString trimmed = entry.trimmed(); !trimmed.isEmpty())
            result << trimmed;
    return result;
}

// Two entries are joined by "and"; with more, commas separate all but the last: "a", "b" and "c".
QString quotedList(const QStringList &refused)
{
    QStringList quoted;
    for (const QString &entry : refused)
        quoted << QStringLiteral("\"%1\"").arg(entry);
    // This also catches the empty list, on which last() below must not be called.
    if (quoted.size() < 2)
        return quoted.join(QString());
    return quoted.mid(0, quoted.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + quoted.last();
}

// Up to three sentences in a fixed order, and an empty string when nothing was refused, cut or
// lacking. Refused entries and an empty result can meet: a lone "x" gives both the sentence that
// leaves it out and the request for a value.
QString messageFor(const QStringList &refused, bool cut, bool empty, const QString &one, const QString &many,
                   const QString &what)
{
    QStringList sentences;
    // Both texts go into one arg() call, which fills the places in a single pass; with chained
    // calls a "%2" typed by the user would be replaced too.
    if (refused.size() == 1)
        sentences << QStringLiteral("%1 is %2 and is left out.").arg(quotedList(refused), one);
    else if (!refused.isEmpty())
        sentences << QStringLiteral("%1 are %2 and are left out.").arg(quotedList(refused), many);
    // "Smallest" holds because the readers sort before they cut.
    if (cut)
        sentences << QStringLiteral("Only the %1 smallest values are used.").arg(kMostValues);
    if (empty)
        sentences << QStringLiteral("Give at least one %1.").arg(what);
    return sentences.join(QLatin1Char(' '));
}

// Turns the exception for a refused text into an empty optional, the signature readDecimals()
// expects of its reader. Only std::invalid_argument counts as a refusal; other exceptions pass
// through.
std::optional<double> designEffectValue(const QString &text)
{
    try {
        return calc::planningDesignEffect(text.toStdString());
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

std::optional<double> rateFactorValue(const QString &text)
{
    try {
        return calc::planningRateFactor(text.toStdString());
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

// The entries a reader takes, as typed, each value once, ascending, at most
// kMostValues of them; the rest refused as typed.
template <class Result>
Result readDecimals(const QString &text, std::optional<double> (*read)(const QString &))
{
    Result result;
    QList<std::pair<double, QString>> taken;
    for (const QString &entry : entries(text)) {
        const std::optional<double> value = read(entry);
        // Repeats are found by value, not by text, so of two spellings of one number the first
        // typed stays. A repeat is dropped silently: it is not refused and does not count towards
        // the limit.
        if (!value)
            result.refused << entry;
        else if (std::none_of(taken.begin(), taken.end(), [&](const auto &t) { return t.first == *value; }))
            taken.append({*value, entry});
    }
    std::stable_sort(taken.begin(), taken.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[value, entry] : std::as_const(taken))
        result.values << entry;
    // Cutting after the sort keeps the smallest: of 13 different values the largest goes, with cut
    // set and refused left as it is.
    if (result.values.size() > kMostValues) {
        result.values.resize(kMostValues);
        result.cut = true;
    }
    return result;
}

} // namespace

QList<int> errorsAround(int error)
{
    // The text:: is needed: without it the name would find this function itself and recurse
    // without end.
    const std::vector<int> values = text::errorsAround(error);
    return QList<int>(values.begin(), values.end());
}

QList<std::int64_t> personTimesAround(std::int64_t personTime)
{
    const std::vector<std::int64_t> values = text::personTimesAround(personTime);
    return QList<std::int64_t>(values.begin(), values.end());
}

QStringList designEffectsAround(const QString &designEffect)
{
    QStringList values;
    for (const std::string &value : text::designEffectsAround(designEffect.toStdString()))
        values << QString::fromStdString(value);
    return values;
}

QString listText(const QList<int> &values)
{
    // QString::number writes bare digits without group separators, so no stray comma splits a
    // number when the field is read back.
    QStringList texts;
    for (int value : values)
        texts << QString::number(value);
    return listText(texts);
}

QString listText(const QList<std::int64_t> &values)
{
    QStringList texts;
    for (std::int64_t value : values)
        texts << QString::number(value);
    return listText(texts);
}

QString listText(const QStringList &values)
{
    return values.join(QStringLiteral(", "));
}

namespace {

// The entries that are whole numbers from 1 to most, each once, ascending,
// at most kMostValues of them; the rest refused as typed.
template <class Result>
Result readWholeNumbers(const QString &text, const QRegularExpression &digits, std::int64_t most)
{
    using Value = typename decltype(Result::values)::value_type;
    Result result;
    for (const QString &entry : entries(text)) {
        // An entry that does not match becomes 0 and fails the range check below, just as a typed
        // "0" does. The pattern also bounds the number of digits, so toLongLong() cannot overflow.
        // "007" matches and counts as a repeat of "7".
        const std::int64_t value = digits.match(entry).hasMatch() ? entry.toLongLong() : 0;
        if (value < 1 || value > most)
            result.refused << entry;
        else if (!result.values.contains(Value(value)))
            result.values << Value(value);
    }
    std::sort(result.values.begin(), result.values.end());
    if (result.values.size() > kMostValues) {
        result.values.resize(kMostValues);
        result.cut = true;
    }
    return result;
}

} // namespace

Errors readErrors(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return readWholeNumbers<Errors>(text, digits, calc::kPlanErrorMax);
}

PersonTimes readPersonTimes(const QString &text)
{
    // Sixteen digits stay well below the limit of a 64-bit integer, which has 19.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,16}$"));
    return readWholeNumbers<PersonTimes>(text, digits, calc::kPersonTimeMax);
}

DesignEffects readDesignEffects(const QString &text)
{
    return readDecimals<DesignEffects>(text, designEffectValue);
}

RateFactors readRateFactors(const QString &text)
{
    return readDecimals<RateFactors>(text, rateFactorValue);
}

QString message(const Errors &errors)
{
    return messageFor(errors.refused, errors.cut, errors.values.isEmpty(),
                      QStringLiteral("not a whole number from 1 to %1").arg(calc::kPlanErrorMax),
                      QStringLiteral("not whole numbers from 1 to %1").arg(calc::kPlanErrorMax),
                      QStringLiteral("\u00B1 error, a whole number from 1 to %1").arg(calc::kPlanErrorMax));
}

QString message(const PersonTimes &personTimes)
{
    const QString range = QStringLiteral("whole number from 1 to %1").arg(calc::kPersonTimeMax);
    return messageFor(personTimes.refused, personTimes.cut, personTimes.values.isEmpty(),
                      QStringLiteral("not a %1").arg(range),
                      QStringLiteral("not whole numbers from 1 to %1").arg(calc::kPersonTimeMax),
                      QStringLiteral("person-time, a %1").arg(range));
}

// The range is spelled out in these phrases while calc::planningDesignEffect() decides what is
// taken, so the two have to change together.
QString message(const DesignEffects &designEffects)
{
    return messageFor(designEffects.refused, designEffects.cut, designEffects.values.isEmpty(),
                      QStringLiteral("not a design effect from 1.0 to 9.5"),
                      QStringLiteral("not design effects from 1.0 to 9.5"),
                      QStringLiteral("design effect from 1.0 to 9.5"));
}

} // namespace scenariolists

namespace scenariolists {

QString message(const RateFactors &rateFactors)
{
    // As with the design effects, this wording has to agree with what calc::planningRateFactor()
    // takes.
    return messageFor(rateFactors.refused, rateFactors.cut, rateFactors.values.isEmpty(),
                      QStringLiteral("not a factor from 0.1 to 10"), QStringLiteral("not factors from 0.1 to 10"),
                      QStringLiteral("assumed rate, a factor from 0.1 to 10"));
}

} // namespace scenariolists

/*
 * Words the planning report: it turns the calculator's inputs and the planner's results into
 * labels, messages and paragraphs, and reads back the texts a user types. Formatting of figures is
 * left to the text layer, and this code mostly converts between QString and std::string around it.
 * The readers check the form of a typed text where needed, then let the planning core judge the
 * value, and turn its std::invalid_argument into a message or a reason. Numbers are largely passed
 * on as text, so the planner gets the digits as typed. Nothing here keeps state between calls,
 * apart from constant patterns.
 */
#include "report/reporttext.h"

#include "calc/samplesize.h"

#include "text/format.h"
#include "text/paragraph.h"
#include "text/words.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace reporttext {

namespace {

const QString kPlusMinus = QStringLiteral("\u00B1");

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

QString rate(const ReportInputs &inputs, int count)
{
    return QStringLiteral("%1 per %2 per %3")
        .arg(QString::number(count), QString::number(denominatorValue(inputs.denominatorText)), inputs.unitText);
}

// " 0010000 " and "+10000" show 10000 as plainly as "10000" does.
QString shownDigits(const QString &text)
{
    // Spaces go first, then a single plus sign, then leading zeros. A zero is dropped only when
    // another digit follows, so "000" ends as "0" and "0.5" keeps its zero.
    QString shown = text;
    while (shown.startsWith(QLatin1Char(' ')))
        shown.remove(0, 1);
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    if (shown.startsWith(QLatin1Char('+')))
        shown.remove(0, 1);
    while (shown.size() > 1 && shown.startsWith(QLatin1Char('0')) && shown.at(1).isDigit())
        shown.remove(0, 1);
    return shown;
}

QString joinedReasons(const QStringList &reasons)
{
    // One reason is returned as it is and an empty list gives an empty text; three come out as "a,
    // b and c".
    if (reasons.size() < 2)
        return reasons.join(QString());
    return reasons.mid(0, reasons.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + reasons.last();
}

// A factor as typed, a band's or an error's value without trailing zeros.
QString shortNumber(double value)
{
    // Six significant digits: 0.80 gives "0.8", while 1234567 turns to exponent form,
    // "1.23457e+06".
    return QString::number(value, 'g', 6);
}

QString unitPlural(const QString &unitText)
{
    return unitText + QLatin1Char('s');
}

} // namespace

QString personTime(std::int64_t n)
{
    return fromStd(text::personTime(n));
}

QString percent(double p)
{
    return fromStd(text::percent(p));
}

QString events(double value)
{
    return fromStd(text::events(value));
}

QString error(double value)
{
    return fromStd(text::error(value));
}

QString interval(double lower, double upper)
{
    return fromStd(text::interval(lower, upper));
}

QString relativeError(double value)
{
    return fromStd(text::relativeError(value));
}

QString rateCaption(const ReportInputs &inputs)
{
    return QStringLiteral("per %1 per %2")
        .arg(QString::number(denominatorValue(inputs.denominatorText)), inputs.unitText);
}

std::optional<std::int64_t> readPersonTime(const QString &text)
{
    // Plain digits only, so signs, separators and decimals are refused. Sixteen digits always fit
    // in 64 bits, so the conversion below can't overflow, and the range check sees the true value.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,16}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    const std::int64_t value = trimmed.toLongLong();
    if (value < 1 || value > calc::kPersonTimeMax)
        return std::nullopt;
    return value;
}

QString personTimeReason(const QString &text)
{
    // An empty result means that the text is readable. Using readPersonTime itself for the test
    // keeps the message and the reading from disagreeing.
    if (readPersonTime(text))
        return {};
    if (text.trimmed().isEmpty())
        return QStringLiteral("no person-time is given");
    return QStringLiteral("the person-time \"%1\" is not a whole number from 1 to %2")
        .arg(text.trimmed(), QString::number(calc::kPersonTimeMax));
}

FollowUpReading readFollowUp(const QString &followUp, const QString &lossPercent, const QString &unitText)
{
    static const QRegularExpression decimal(QStringLiteral("^([0-9]+)(?:\\.([0-9]+))?$"));
    const QString f = followUp.trimmed(), l = lossPercent.trimmed();
    FollowUpReading reading;
    // Both fields blank means that nothing was asked for, so neither a result nor a message is
    // given.
    if (f.isEmpty() && l.isEmpty())
        return reading;
    const QString noPersons = QStringLiteral("; no persons are shown.");
    // Only the share lost was filled in. That alone gives no number of persons, so the user is
    // asked for the follow-up first.
    if (f.isEmpty()) {
        reading.message = QStringLiteral("Give the mean follow-up per person as well, to see the persons to enrol.");
        return reading;
    }
    calc::FollowUp result;
    result.followUp = f.toStdString();
    // The pattern settles the form, such as no sign and no exponent, before the planner judges the
    // value. Either refusal ends in the same message.
    bool good = decimal.match(f).hasMatch();
    if (good) {
        try {
            calc::planningFollowUp(result.followUp);
        } catch (const std::invalid_argument &) {
            good = false;
        }
    }
    if (!good) {
        reading.message = QStringLiteral("The mean follow-up \"%1\" is not a number of %2 above 0 (digits, with a "
                                         "point for decimals, e.g. 2.5)")
                              .arg(f, unitPlural(unitText))
                          + noPersons;
        return reading;
    }
    // The percentage as a fraction, exactly: the point moved two places left.
    if (!l.isEmpty()) {
        const QRegularExpressionMatch match = decimal.match(l);
        good = match.hasMatch();
        if (good) {
            // Done on the digits, since a division by 100 in floating point could round. The whole
            // part is padded to three digits so that one is left before the point: "12.5" becomes
            // "012" and then "0.125", and "5" becomes "005" and then "0.05".
            QString whole = match.captured(1);
            while (whole.size() < 3)
                whole.prepend(QLatin1Char('0'));
            result.loss =
                (whole.left(whole.size() - 2) + QLatin1Char('.') + whole.right(2) + match.captured(2)).toStdString();
            try {
                // Called only for its check. A text such as "100" passes the pattern and arrives
                // here as "1.00", so the upper limit is the planner's to enforce.
                calc::planningLoss(result.loss);
            } catch (const std::invalid_argument &) {
                good = false;
            }
        }
        if (!good) {
            reading.message = QStringLiteral("The share lost \"%1\" is not a percentage from 0 to below 100 (e.g. "
                                             "10 or 12.5)")
                                  .arg(l)
                              + noPersons;
            return reading;
        }
    }
    // Set only once both parts have passed, so a reading that carries a message has no follow-up
    // beside it.
    reading.followUp = result;
    return reading;
}

QString lossPercent(const calc::FollowUp &followUp)
{
    // The reverse of the shift in readFollowUp, again on the digits. "0.125" moves two digits over
    // the point to give "012" and "5", shown as "12.5"; "0.1" is first filled up to "0.10" and
    // gives "10".
    const QString loss = fromStd(followUp.loss);
    const qsizetype point = loss.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? loss : loss.left(point);
    QString fraction = point < 0 ? QString() : loss.mid(point + 1);
    while (fraction.size() < 2)
        fraction += QLatin1Char('0');
    whole += fraction.left(2);
    fraction = fraction.mid(2);
    // Leading zeros left by the shift are dropped, but one digit stays, so a loss of zero reads
    // "0".
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

QString methodLabel(calc::Method method)
{
    return fromStd(text::methodLabel(method));
}

QString methodRowLabel(calc::Method method, calc::Method analysis)
{
    return fromStd(text::methodColumnLabel(method, analysis));
}

std::int32_t denominatorValue(const QString &text)
{
    // The string view only points into this array, so the array has to stay alive until the call
    // returns.
    const QByteArray bytes = text.toUtf8();
    return calc::denominatorFromText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QString inputsLine(const ReportInputs &inputs, const QString &relativeError)
{
    const QString trimmed = relativeError.trimmed();
    // No relative error means that the absolute one applies, and the line is complete without a
    // percentage.
    if (trimmed.isEmpty())
        return QStringLiteral("%1 %2 %3, design effect %4")
            .arg(rate(inputs, inputs.events), kPlusMinus, QString::number(inputs.error), inputs.designEffectText);
    QString error = QStringLiteral("%1 %2% of the rate").arg(kPlusMinus, trimmed);
    // The absolute twin only for a percentage the plan takes.
    try {
        // The percentage is turned into events: 10% of 5 events is shown as 0.5. If the planner
        // refuses it, the exception skips the addition and the line keeps the percentage as typed.
        const double percent = calc::planningRelativeError(trimmed.toStdString());
        error += QStringLiteral(" (%1 %2 %3)")
                     .arg(kPlusMinus, shortNumber(inputs.events * percent / 100), rateCaption(inputs));
    } catch (const std::invalid_argument &) {
    }
    return QStringLiteral("%1 %2, design effect %3").arg(rate(inputs, inputs.events), error, inputs.designEffectText);
}

QString halfWidth(const calc::PlanInputs &plan, const ReportInputs &inputs)
{
    QString absolute =
        QStringLiteral("%1 %2 %3").arg(kPlusMinus, shortNumber(calc::errorValue(plan)), rateCaption(inputs));
    // The absolute error is always given; with a relative one it moves into brackets behind the
    // percentage.
    if (plan.relativeError.empty())
        return absolute;
    return QStringLiteral("%1 %2% of the rate (%3)").arg(kPlusMinus, fromStd(plan.relativeError), absolute);
}

QString denominatorNotice(const QString &text)
{
    const std::int32_t value = denominatorValue(text);
    // Read as 0 there is no plan, and the reason says as much.
    if (value == 0 || shownDigits(text) == QString::number(value))
        return {};
    // Thousands written with separators: the digits alone are what was meant.
    static const QRegularExpression grouped(QStringLiteral("^ *[0-9]{1,3}([,. '_\u00A0\u202F][0-9]{3})+ *$"));
    QString advice = QStringLiteral("write it as digits only");
    if (grouped.match(text).hasMatch())
        advice += QStringLiteral(", e.g. ") + QString(text).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return QStringLiteral("The denominator \"%1\" is read as %2; %3.").arg(text, QString::number(value), advice);
}

QStringList reasonsAgainstPlan(const ReportInputs &inputs, const std::optional<QString> &relativeError)
{
    // Collects a reason for each input that fails instead of stopping at the first, so the user
    // sees them together. Within one input the tests exclude each other, so none is named twice.
    // An empty list means that no objection was found.
    QStringList reasons;
    if (inputs.events < 1)
        reasons << QStringLiteral("the number of events is %1").arg(inputs.events);
    else if (inputs.events > calc::kPlanEventsMax)
        reasons << QStringLiteral("the number of events is above %1").arg(calc::kPlanEventsMax);

    const std::int32_t denominator = denominatorValue(inputs.denominatorText);
    const QString shown = shownDigits(inputs.denominatorText);
    // A denominator read as 0 can have three causes, told apart by the text as shown: nothing
    // typed, a plain zero (also "000"), or a text that merely reads as 0.
    if (denominator == 0 && shown.isEmpty())
        reasons << QStringLiteral("the denominator is empty");
    else if (denominator == 0 && shown == u"0")
        reasons << QStringLiteral("the denominator is 0");
    else if (denominator == 0)
        reasons << QStringLiteral("the denominator is read as 0");
    else if (denominator < 0)
        reasons << QStringLiteral("the denominator is negative (%1)").arg(denominator);

    // Whether the optional is set decides which error is judged. Set but blank means that a
    // relative error was chosen and not given, which is a reason of its own; the absolute error is
    // then not looked at.
    if (relativeError) {
        const QString trimmed = relativeError->trimmed();
        try {
            calc::planningRelativeError(trimmed.toStdString());
        } catch (const std::invalid_argument &) {
            reasons << (trimmed.isEmpty() ? QStringLiteral("no relative error is given")
                                          : QStringLiteral("the relative error \"%1\" is not a percentage from 0.1 "
                                                           "to below 1000")
                                                .arg(trimmed));
        }
    } else if (inputs.error < 1) {
        reasons << QStringLiteral("the %1 error is %2").arg(kPlusMinus, QString::number(inputs.error));
    } else if (inputs.error > calc::kPlanErrorMax) {
        reasons << QStringLiteral("the %1 error is above %2").arg(kPlusMinus, QString::number(calc::kPlanErrorMax));
    }

    // Called for its exception only; the value it returns isn't needed here.
    try {
        calc::planningDesignEffect(inputs.designEffectText.toStdString());
    } catch (const std::invalid_argument &) {
        reasons
            << QStringLiteral("the design effect \"%1\" is not a number from 1.0 to 9.5").arg(inputs.designEffectText);
    }
    return reasons;
}

QString noPlanMessage(const QStringList &reasons)
{
    return QStringLiteral("No plan for these inputs: %1.").arg(joinedReasons(reasons));
}

calc::PlanInputs planInputs(const ReportInputs &inputs, int level, calc::Method analysis, const QString &relativeError,
                            const std::array<std::string, 2> &rateBand)
{
    // Copies and converts without checking anything, so a bad text passes through to the planner.
    // reasonsAgainstPlan is where such inputs are put into words.
    calc::PlanInputs in;
    in.relativeError = relativeError.trimmed().toStdString();
    in.rateBand = rateBand;
    in.events = inputs.events;
    in.error = inputs.error;
    in.denominator = denominatorValue(inputs.denominatorText);
    in.designEffect = inputs.designEffectText.toStdString();
    in.level = level;
    in.analysis = analysis;
    return in;
}

RateBandReading readRateBand(const QString &text)
{
    RateBandReading reading;
    QStringList entries;
    // Blank entries are dropped, so "0.8,,1.2" still counts as two factors.
    for (const QString &entry : text.split(QLatin1Char(',')))
        if (const QString trimmed = entry.trimmed(); !trimmed.isEmpty())
            entries << trimmed;
    QStringList refused;
    QList<std::pair<double, QString>> factors;
    for (const QString &entry : std::as_const(entries)) {
        try {
            // The value is kept beside the text as typed: sorting needs the number, the band needs
            // the text.
            factors.append({calc::planningBandFactor(entry.toStdString()), entry});
        } catch (const std::invalid_argument &) {
            refused << QStringLiteral("\"%1\"").arg(entry);
        }
    }
    // Built while the band still holds its defaults, so the message names the band that stays in
    // use whenever the typed one is turned down.
    const QString kept =
        QStringLiteral("; the band %1, %2 is used.").arg(fromStd(reading.band[0]), fromStd(reading.band[1]));
    // Refused entries are reported before the count is checked, so "0.8, x" is told about x, not
    // about a missing factor.
    if (!refused.isEmpty()) {
        reading.message = (refused.size() == 1 ? QStringLiteral("%1 is not a factor above 0 up to 10")
                                               : QStringLiteral("%1 are not factors above 0 up to 10"))
                              .arg(joinedReasons(refused))
                          + kept;
        return reading;
    }
    if (factors.size() != 2) {
        reading.message = QStringLiteral("Give two factors, such as 0.8, 1.2") + kept;
        return reading;
    }
    // Sorted by value so that the lower factor comes first in either order of typing: "1.2, 0.8"
    // gives the band 0.8 to 1.2.
    std::sort(factors.begin(), factors.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    reading.band = {factors[0].second.toStdString(), factors[1].second.toStdString()};
    return reading;
}

QString methodsParagraph(const calc::Plan &plan, const ReportInputs &inputs, text::Target target)
{
    // The text layer builds the paragraph as structured text; it is flattened to plain text here,
    // and the blank space at its ends is cut off.
    return fromStd(text::plainText(text::methodsParagraph(plan, inputs.unitText.toStdString(), target))).trimmed();
}

QString methodsParagraph(const calc::PersonTimePlan &plan, const ReportInputs &inputs)
{
    return fromStd(text::plainText(text::methodsParagraph(plan, inputs.unitText.toStdString()))).trimmed();
}

QString calculatorNNote(const calc::Plan &plan, const ReportInputs &inputs)
{
    return fromStd(text::calculatorNNote(plan, inputs.unitText.toStdString()));
}

} // namespace reporttext

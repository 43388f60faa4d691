#include "report/reporttext.h"

#include "calc/samplesize.h"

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
    if (reasons.size() < 2)
        return reasons.join(QString());
    return reasons.mid(0, reasons.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + reasons.last();
}

// The interval by name and, in one clause, why a protocol would name it.
QString methodDescription(calc::Method method)
{
    switch (method) {
    case calc::Method::Normal:
        return QStringLiteral("normal-approximation (Wald) interval, the familiar one, adequate when many events "
                              "are expected");
    case calc::Method::Score:
        return QStringLiteral("score interval (Brown, Cai & DasGupta 2003), which keeps close to its level with a "
                              "shorter interval than the exact one");
    case calc::Method::Exact:
        return QStringLiteral("exact (Garwood 1936) interval, which never covers less than its level");
    case calc::Method::MidP:
        return QStringLiteral("mid-P exact interval (Berry & Armitage 1995), which counts half the chance of the "
                              "observed count and so keeps closer to its level than the exact one");
    case calc::Method::Jeffreys:
        return QStringLiteral("Jeffreys interval (Brown, Cai & DasGupta 2003), which keeps close to its level on "
                              "average, even with few events");
    case calc::Method::Byar:
        return QStringLiteral("Byar approximation to the exact interval (Breslow & Day 1987), which stays close to "
                              "the exact limits without their special functions");
    }
    return {};
}

// A factor as typed, a band's or an error's value without trailing zeros.
QString shortNumber(double value)
{
    return QString::number(value, 'g', 6);
}

// "If the true rate is 0.8 or 1.2 times the one assumed, the exact interval
// covers it with probability 96.0% and 96.2%".
QString bandClause(const calc::PlanInputs &inputs, calc::Method method, const std::array<double, 2> &coverage)
{
    return QStringLiteral("If the true rate is %1 or %2 times the one assumed, the %3 interval covers it with "
                          "probability %4 and %5")
        .arg(fromStd(inputs.rateBand[0]), fromStd(inputs.rateBand[1]), methodLabel(method), percent(coverage[0]),
             percent(coverage[1]));
}

// "5.04 events are expected", or at a design effect above 1.0
// "47.9 events are expected, 5.04 effective events at design effect 9.5".
QString eventsExpected(double expected, double effective, const QString &designEffect)
{
    QString text = QStringLiteral("%1 events are expected").arg(events(expected));
    if (calc::planningDesignEffect(designEffect.toStdString()) > 1.0)
        text += QStringLiteral(", %1 effective events at design effect %2").arg(events(effective), designEffect);
    return text;
}

// A limit of the interval expected: as events are written, and a tiny
// exact lower limit (1.43e-05 at 1 per 1000 ± 7) not as a row of zeros.
QString limit(double value)
{
    if (value > 0 && value < 0.001)
        return QString::number(value, 'g', 3);
    return events(value);
}

QString unitPlural(const QString &unitText)
{
    return unitText + QLatin1Char('s');
}

QString references()
{
    return QStringLiteral(
        "References: Garwood F. Fiducial limits for the Poisson distribution. Biometrika 1936;28:437\u2013442. "
        "Brown LD, Cai TT, DasGupta A. Interval estimation in exponential families. Statistica Sinica "
        "2003;13:19\u201349. Berry G, Armitage P. Mid-P confidence intervals: a brief review. The "
        "Statistician 1995;44:417\u2013423. Breslow NE, Day NE. Statistical methods in cancer research, volume "
        "II. Lyon: IARC; 1987. Barker L. A comparison of nine confidence intervals for a Poisson parameter when "
        "the expected number of events is \u2264 5. The American Statistician 2002;56:85\u201389.");
}

// F·(1 − L) as a short decimal: 4.5 for 5 and 0.1.
QString contribution(const calc::FollowUp &followUp)
{
    const double value = calc::planningFollowUp(followUp.followUp) * (1 - calc::planningLoss(followUp.loss));
    return QString::number(value, 'g', 12);
}

// Why each person enrolled counts as less than their follow-up, in words.
QString followUpClause(const calc::FollowUp &followUp, const QString &unitText)
{
    const QString unit = fromStd(calc::unitCaption(unitText.toStdString()));
    const QString loss = lossPercent(followUp);
    const QString lost = calc::planningLoss(followUp.loss) == 0 ? QStringLiteral("no loss to follow-up")
                                                                : QStringLiteral("%1% lost to follow-up").arg(loss);
    const QString each =
        calc::planningLoss(followUp.loss) == 0
            ? QStringLiteral("each person enrolled contributes %1 %2").arg(contribution(followUp), unit)
            : QStringLiteral("each person enrolled contributes %1 \u00D7 (1 \u2212 %2%) = %3 %4 "
                             "on average")
                  .arg(fromStd(followUp.followUp), loss, contribution(followUp), unit);
    return QStringLiteral("With a mean follow-up of %1 %2 per person and %3, %4")
        .arg(fromStd(followUp.followUp), unitPlural(unitText), lost, each);
}

} // namespace

QString personTime(std::int64_t n)
{
    return QString::number(n);
}

QString percent(double p)
{
    const QString shown = QString::number(p * 100, 'f', 1);
    if (p > 0 && shown == u"0.0")
        return QStringLiteral("< 0.1%");
    if (p < 1 && shown == u"100.0")
        return QStringLiteral("> 99.9%");
    return shown + QLatin1Char('%');
}

QString events(double value)
{
    if (!(value > 0))
        return QStringLiteral("0");
    if (value >= 99.95)
        return QString::number(std::llround(value));
    // Rounded to three significant digits first, so 9.996 gives "10.0".
    const double rounded = QString::number(value, 'g', 3).toDouble();
    const int decimals = std::max(0, 2 - int(std::floor(std::log10(rounded))));
    return QString::number(rounded, 'f', decimals);
}

QString error(double value)
{
    if (!(value > 0) || !std::isfinite(value))
        return QString::number(value);
    if (value >= 999.95)
        return QString::number(std::llround(value));
    // Rounded to four significant digits first, so 9.9996 gives "10.00".
    const double rounded = QString::number(value, 'g', 4).toDouble();
    const int decimals = std::max(0, 3 - int(std::floor(std::log10(rounded))));
    return QString::number(rounded, 'f', decimals);
}

QString interval(double lower, double upper)
{
    return limit(lower) + QChar(0x2013) + limit(upper);
}

QString relativeError(double value)
{
    const QString shown = QString::number(value * 100, 'f', 1);
    if (value > 0 && shown == u"0.0")
        return QStringLiteral("< 0.1%");
    return shown + QLatin1Char('%');
}

QString rateCaption(const ReportInputs &inputs)
{
    return QStringLiteral("per %1 per %2")
        .arg(QString::number(denominatorValue(inputs.denominatorText)), inputs.unitText);
}

std::optional<std::int64_t> readPersonTime(const QString &text)
{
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
    if (f.isEmpty() && l.isEmpty())
        return reading;
    const QString noPersons = QStringLiteral("; no persons are shown.");
    if (f.isEmpty()) {
        reading.message = QStringLiteral("Give the mean follow-up per person as well, to see the persons to enrol.");
        return reading;
    }
    calc::FollowUp result;
    result.followUp = f.toStdString();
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
            QString whole = match.captured(1);
            while (whole.size() < 3)
                whole.prepend(QLatin1Char('0'));
            result.loss =
                (whole.left(whole.size() - 2) + QLatin1Char('.') + whole.right(2) + match.captured(2)).toStdString();
            try {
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
    reading.followUp = result;
    return reading;
}

QString lossPercent(const calc::FollowUp &followUp)
{
    const QString loss = fromStd(followUp.loss);
    const qsizetype point = loss.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? loss : loss.left(point);
    QString fraction = point < 0 ? QString() : loss.mid(point + 1);
    while (fraction.size() < 2)
        fraction += QLatin1Char('0');
    whole += fraction.left(2);
    fraction = fraction.mid(2);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

QString methodLabel(calc::Method method)
{
    switch (method) {
    case calc::Method::Normal: return QStringLiteral("normal");
    case calc::Method::Score: return QStringLiteral("score");
    case calc::Method::Exact: return QStringLiteral("exact");
    case calc::Method::MidP: return QStringLiteral("mid-P exact");
    case calc::Method::Jeffreys: return QStringLiteral("Jeffreys");
    case calc::Method::Byar: return QStringLiteral("Byar");
    }
    return QString::fromUtf8(calc::methodName(method).data(), qsizetype(calc::methodName(method).size()));
}

QString methodRowLabel(calc::Method method, calc::Method analysis)
{
    return method == analysis ? QStringLiteral("%1 (analysis)").arg(methodLabel(method)) : methodLabel(method);
}

std::int32_t denominatorValue(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return calc::denominatorFromText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QString inputsLine(const ReportInputs &inputs, const QString &relativeError)
{
    const QString trimmed = relativeError.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("%1 %2 %3, design effect %4")
            .arg(rate(inputs, inputs.events), kPlusMinus, QString::number(inputs.error), inputs.designEffectText);
    QString error = QStringLiteral("%1 %2% of the rate").arg(kPlusMinus, trimmed);
    // The absolute twin only for a percentage the plan takes.
    try {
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
    QStringList reasons;
    if (inputs.events < 1)
        reasons << QStringLiteral("the number of events is %1").arg(inputs.events);
    else if (inputs.events > calc::kPlanEventsMax)
        reasons << QStringLiteral("the number of events is above %1").arg(calc::kPlanEventsMax);

    const std::int32_t denominator = denominatorValue(inputs.denominatorText);
    const QString shown = shownDigits(inputs.denominatorText);
    if (denominator == 0 && shown.isEmpty())
        reasons << QStringLiteral("the denominator is empty");
    else if (denominator == 0 && shown == u"0")
        reasons << QStringLiteral("the denominator is 0");
    else if (denominator == 0)
        reasons << QStringLiteral("the denominator is read as 0");
    else if (denominator < 0)
        reasons << QStringLiteral("the denominator is negative (%1)").arg(denominator);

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
    for (const QString &entry : text.split(QLatin1Char(',')))
        if (const QString trimmed = entry.trimmed(); !trimmed.isEmpty())
            entries << trimmed;
    QStringList refused;
    QList<std::pair<double, QString>> factors;
    for (const QString &entry : std::as_const(entries)) {
        try {
            factors.append({calc::planningBandFactor(entry.toStdString()), entry});
        } catch (const std::invalid_argument &) {
            refused << QStringLiteral("\"%1\"").arg(entry);
        }
    }
    const QString kept =
        QStringLiteral("; the band %1, %2 is used.").arg(fromStd(reading.band[0]), fromStd(reading.band[1]));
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
    std::sort(factors.begin(), factors.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    reading.band = {factors[0].second.toStdString(), factors[1].second.toStdString()};
    return reading;
}

QString methodsParagraph(const calc::Plan &plan, const ReportInputs &inputs)
{
    const QString unit = fromStd(calc::unitCaption(inputs.unitText.toStdString()));
    const QString level = QString::number(plan.inputs.level);
    const QString error = halfWidth(plan.inputs, inputs);
    const calc::MethodPlan &used = calc::analysisPlan(plan);
    const calc::Delivery &d = used.delivery;

    QStringList sentences;
    sentences << QStringLiteral("The study is planned to estimate an event rate expected to be %1 with a %2% "
                                "confidence interval of half-width %3, allowing for a design effect of %4.")
                     .arg(rate(inputs, inputs.events), level, error, inputs.designEffectText);
    sentences << QStringLiteral("The analysis will use the %1.").arg(methodDescription(used.method));
    sentences << QStringLiteral("It needs N = %1 %2, in which %3; the interval expected is %4 to %5 %6.")
                     .arg(personTime(used.n), unit,
                          eventsExpected(d.expectedEvents, d.effectiveEvents, inputs.designEffectText),
                          limit(d.expectedLower), limit(d.expectedUpper), rateCaption(inputs));
    sentences << QStringLiteral("A study of that size computes an interval that contains the true rate with "
                                "probability %1; its chance of meeting the precision, an interval no wider than "
                                "%2, is %3, and %4 %5 give an 80% and %6 %5 a 90% chance.")
                     .arg(percent(d.coverage), error, percent(d.assurance), personTime(used.nAssurance80), unit,
                          personTime(used.nAssurance90));
    sentences << bandClause(plan.inputs, used.method, d.coverageBand)
                     + QStringLiteral(", and its chance of meeting the precision is %1 and %2.")
                           .arg(percent(d.assuranceBand[0]), percent(d.assuranceBand[1]));
    if (plan.followUp && used.persons)
        sentences << followUpClause(*plan.followUp, inputs.unitText)
                         + QStringLiteral(", so %1 persons are to be enrolled for N = %2 %3 (%2 / %4, rounded up), "
                                          "%5 for an 80% and %6 for a 90% chance.")
                               .arg(personTime(used.persons->n), personTime(used.n), unit, contribution(*plan.followUp),
                                    personTime(used.persons->assurance80), personTime(used.persons->assurance90));
    for (const std::string &note : plan.notes)
        sentences << fromStd(note);
    sentences << references();
    return sentences.join(QLatin1Char(' '));
}

QString methodsParagraph(const calc::PersonTimePlan &plan, const ReportInputs &inputs)
{
    const QString unit = fromStd(calc::unitCaption(inputs.unitText.toStdString()));
    const QString level = QString::number(plan.inputs.level);
    const QString t = personTime(plan.personTime);
    const auto find = [&plan](calc::Method method) {
        return std::find_if(plan.methods.begin(), plan.methods.end(),
                            [method](const calc::MethodPrecision &m) { return m.method == method; });
    };
    const calc::MethodPrecision &used = *find(plan.inputs.analysis);
    const auto normal = find(calc::Method::Normal);
    const auto errorText = [&](double e) {
        return QStringLiteral("%1 %2 %3").arg(kPlusMinus, error(e), rateCaption(inputs));
    };

    QStringList sentences;
    sentences << QStringLiteral("The study will observe %1 %2 to estimate an event rate expected to be %3, "
                                "allowing for a design effect of %4.")
                     .arg(t, unit, rate(inputs, inputs.events), inputs.designEffectText);
    sentences << QStringLiteral("The analysis will use the %1.").arg(methodDescription(used.method));
    sentences << QStringLiteral("Its %1% confidence interval will have a half-width of %2, a relative error of %3 "
                                "of the rate; %4, and the interval expected is %5 to %6 %7.")
                     .arg(level, errorText(used.error), relativeError(used.relativeError),
                          eventsExpected(used.expectedEvents, used.effectiveEvents, inputs.designEffectText),
                          limit(used.expectedLower), limit(used.expectedUpper), rateCaption(inputs));
    sentences << QStringLiteral("It contains the true rate with probability %1, and the chance that the study sees "
                                "no event at all is %2.")
                     .arg(percent(used.coverage), percent(used.pZero));
    sentences << bandClause(plan.inputs, used.method, used.coverageBand) + QLatin1Char('.');
    if (used.method != calc::Method::Normal && normal != plan.methods.end())
        sentences << QStringLiteral("The normal approximation would give %1.").arg(errorText(normal->error));
    if (plan.followUp && plan.persons)
        sentences << followUpClause(*plan.followUp, inputs.unitText)
                         + QStringLiteral(", so %1 persons are to be enrolled to observe %2 %3 (%2 / %4, rounded up).")
                               .arg(personTime(*plan.persons), t, unit, contribution(*plan.followUp));
    for (const std::string &note : plan.notes)
        sentences << fromStd(note);
    sentences << references();
    return sentences.join(QLatin1Char(' '));
}

QString calculatorNNote(const calc::Plan &plan, const ReportInputs &inputs)
{
    const calc::MethodPlan *normal = calc::methodPlan(plan, calc::Method::Normal);
    if (!normal || plan.calculatorN == normal->n)
        return {};
    const std::int64_t n = normal->n;
    const QString unit = fromStd(calc::unitCaption(inputs.unitText.toStdString()));
    return QStringLiteral("The calculator shows %1 %2: it rounds the normal N to the nearest whole number, where a "
                          "plan rounds up, to %3.")
        .arg(personTime(plan.calculatorN), unit, personTime(n));
}

} // namespace reporttext

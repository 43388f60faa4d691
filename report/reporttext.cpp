#include "reporttext.h"

#include "calc/samplesize.h"

#include <QRegularExpression>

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

QString methodDescription(calc::Method method)
{
    switch (method) {
    case calc::Method::Normal:
        return QStringLiteral("normal-approximation interval");
    case calc::Method::Score:
        return QStringLiteral("score interval (Brown, Cai & DasGupta 2003)");
    case calc::Method::Exact:
        return QStringLiteral("exact (Garwood 1936) interval");
    }
    return {};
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

QString methodLabel(calc::Method method)
{
    return QString::fromUtf8(calc::methodName(method).data(), qsizetype(calc::methodName(method).size()));
}

std::int32_t denominatorValue(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return calc::denominatorFromText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QString inputsLine(const ReportInputs &inputs)
{
    return QStringLiteral("%1 %2 %3, design effect %4")
        .arg(rate(inputs, inputs.events), kPlusMinus, QString::number(inputs.error), inputs.designEffectText);
}

QString denominatorNotice(const QString &text)
{
    const std::int32_t value = denominatorValue(text);
    // Read as 0 there is no plan, and the reason says as much.
    if (value == 0 || shownDigits(text) == QString::number(value))
        return {};
    // Thousands written with separators: the digits alone are what was meant.
    static const QRegularExpression grouped(
        QStringLiteral("^ *[0-9]{1,3}([,. '_\u00A0\u202F][0-9]{3})+ *$"));
    QString advice = QStringLiteral("write it as digits only");
    if (grouped.match(text).hasMatch())
        advice += QStringLiteral(", e.g. ") + QString(text).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return QStringLiteral("The denominator \"%1\" is read as %2; %3.").arg(text, QString::number(value), advice);
}

QStringList reasonsAgainstPlan(const ReportInputs &inputs)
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

    if (inputs.error < 1)
        reasons << QStringLiteral("the %1 error is %2").arg(kPlusMinus, QString::number(inputs.error));
    else if (inputs.error > calc::kPlanErrorMax)
        reasons << QStringLiteral("the %1 error is above %2").arg(kPlusMinus, QString::number(calc::kPlanErrorMax));

    try {
        calc::planningDesignEffect(inputs.designEffectText.toStdString());
    } catch (const std::invalid_argument &) {
        reasons << QStringLiteral("the design effect \"%1\" is not a number from 1.0 to 9.5")
                       .arg(inputs.designEffectText);
    }
    return reasons;
}

QString noPlanMessage(const QStringList &reasons)
{
    return QStringLiteral("No plan for these inputs: %1.").arg(joinedReasons(reasons));
}

calc::PlanInputs planInputs(const ReportInputs &inputs, int level)
{
    calc::PlanInputs in;
    in.events = inputs.events;
    in.error = inputs.error;
    in.denominator = denominatorValue(inputs.denominatorText);
    in.designEffect = inputs.designEffectText.toStdString();
    in.level = level;
    return in;
}

calc::Method recommendedMethod(const calc::Plan &plan)
{
    return plan.methods[0].delivery.expectedEvents < 10 ? calc::Method::Exact : calc::Method::Score;
}

QString methodsParagraph(const calc::Plan &plan, const ReportInputs &inputs)
{
    const QString unit = fromStd(calc::unitCaption(inputs.unitText.toStdString()));
    const QString level = QString::number(plan.inputs.level);
    const QString error = QStringLiteral("%1 %2").arg(kPlusMinus, rate(inputs, inputs.error));
    const calc::MethodPlan &normal = plan.methods[0];
    const calc::Method chosen = recommendedMethod(plan);
    const calc::MethodPlan &used = plan.methods[std::size_t(chosen)];

    QStringList sentences;
    sentences << QStringLiteral("The study is planned to estimate an event rate expected to be %1 with a %2% "
                                "confidence interval of half-width %3, allowing for a design effect of %4.")
                     .arg(rate(inputs, inputs.events), level, error, inputs.designEffectText);
    const QString atNormal = QStringLiteral("At the normal-approximation N of %1 %2, %3 events are expected")
                                 .arg(personTime(normal.n), unit, events(normal.delivery.expectedEvents));
    if (chosen == calc::Method::Exact)
        sentences << atNormal + QStringLiteral(", fewer than 10, so the %1 is used.").arg(methodDescription(chosen));
    else
        sentences << atNormal
                         + QStringLiteral(", 10 or more, so the %1 is used; it keeps close to its stated level "
                                          "without the exact interval's extra width.")
                               .arg(methodDescription(chosen));
    sentences << QStringLiteral("It needs N = %1 %2, in which %3 events are expected.")
                     .arg(personTime(used.n), unit, events(used.delivery.expectedEvents));
    sentences << QStringLiteral("A study of that size computes an interval that contains the true rate with "
                                "probability %1; the chance that the interval is no wider than %2 is %3, and "
                                "%4 %5 give 80% and %6 %5 90% assurance of that.")
                     .arg(percent(used.delivery.coverage), error, percent(used.delivery.assurance),
                          personTime(used.nAssurance80), unit, personTime(used.nAssurance90));
    for (const std::string &note : plan.notes)
        sentences << fromStd(note);
    sentences << QStringLiteral(
        "References: Garwood F. Fiducial limits for the Poisson distribution. Biometrika 1936;28:437\u2013442. "
        "Brown LD, Cai TT, DasGupta A. Interval estimation in exponential families. Statistica Sinica "
        "2003;13:19\u201349. Barker L. A comparison of nine confidence intervals for a Poisson parameter when "
        "the expected number of events is \u2264 5. The American Statistician 2002;56:85\u201389.");
    return sentences.join(QLatin1Char(' '));
}

} // namespace reporttext

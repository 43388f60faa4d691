// The report's other questions: the error a person-time gives (the mode
// choice, its tables, plot and paragraph) and the persons to enrol for a
// follow-up and a loss, in either mode. Every figure is checked against one
// worked out here: the closed forms of the normal and score half-widths,
// the Garwood limits from Boost's gamma quantiles, Poisson sums, and persons
// by whole-number arithmetic.
#include "reportharness.h"

#include "platform/planplot.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <cmath>

using reporttest::Harness;
using Table = PlanningReport::Table;

namespace {

// The report's figures rest on 1.96 for 95%, not on the exact quantile 1.959964, and the
// difference shows in whole numbers: 1.96² × 0.0001 / 0.0001² is exactly 38416, while the exact
// quantile gives 38414.6 and so 38415. The other levels take the two-sided normal quantile, for
// example 1 − 0.10 / 2 = 0.95 and about 1.645 for 90%.
double zFor(int level)
{
    if (level == 95)
        return 1.96;
    const double alpha = 1 - level / 100.0;
    return boost::math::quantile(boost::math::normal_distribution<double>(), 1 - alpha / 2);
}

// The interval around a count k by each method, in count units.
std::pair<double, double> interval(int method, double k, double z, double alpha)
{
    // The method numbers are the column order of the methods table: 0 normal, 1 score, and
    // whatever else is the exact interval. The first two use z and ignore alpha, the exact one
    // uses alpha and ignores z, so a caller must pass a matching pair.
    switch (method) {
    // The lower limit is left as it falls, below 0 for small counts: k = 1 at z = 1.96 gives −0.96
    // to 2.96. expectedAt cuts it at 0 for the interval it reports, while halfWidth needs it uncut
    // to get z√k.
    case 0: return {k - z * std::sqrt(k), k + z * std::sqrt(k)};
    case 1: {
        // At k = 0 the centre and the root are both z²/2, so the interval runs from 0 to z², that
        // is 0 to 3.8416 at 95%.
        const double centre = k + z * z / 2, root = z * std::sqrt(k + z * z / 4);
        return {centre - root, centre + root};
    }
    default:
        // The lower quantile has shape k, which must be above 0, so a count of 0 takes the limit 0
        // directly. The upper one has shape k + 1 and is defined there too: at k = 0 and alpha
        // 0.05 it is −ln 0.025, about 3.69. k is a double because expected counts such as 3.8416
        // are passed as well as whole ones.
        return {k > 0 ? boost::math::gamma_p_inv(k, alpha / 2) : 0.0, boost::math::gamma_p_inv(k + 1, 1 - alpha / 2)};
    }
}

// Half the full width, also where the interval is not symmetric around k, as with score and exact.
// Nothing is cut at 0 here, so the normal one is z√k for small counts too.
double halfWidth(int method, double k, double z, double alpha)
{
    const auto [lower, upper] = interval(method, k, z, alpha);
    return (upper - lower) / 2;
}

// What a person-time T gives, worked out from the definitions.
struct Expected {
    // The arrays are indexed by the method number of interval(), and the errors are in events per
    // the denominator, the unit of the input rate.
    double error[3];
    double expectedEvents;
    double effectiveEvents;
    double pZero;
    double coverage[3];
    // The interval at the effective count, in events per the denominator.
    double lower[3];
    double upper[3];
};

// The design effect D enters twice. The events expected in T are divided by D to get the effective
// count x, the interval is taken around x, and its limits are then scaled back by D × denominator
// / T to a rate. With 1 per 10000, T = 38416 and D = 1, x is 3.8416, the normal half-width 1.96 ×
// 1.96 = 3.8416, and the error 3.8416 × 10000 / 38416 = 1.
Expected expectedAt(double events, double denominator, double designEffect, int level, double t)
{
    const double z = zFor(level), alpha = 1 - level / 100.0;
    const double x = events / denominator * t / designEffect;
    // The braces set every member to zero, which the coverage sums below need as their starting
    // value.
    Expected e{};
    for (int m = 0; m < 3; ++m) {
        e.error[m] = halfWidth(m, x, z, alpha) * designEffect * denominator / t;
        const auto [lower, upper] = interval(m, x, z, alpha);
        // A rate cannot be negative, so the lower limit stops at 0. The error above comes from the
        // uncut half-width, so for a small x it can be more than half of the interval reported
        // here.
        e.lower[m] = std::max(lower, 0.0) * designEffect * denominator / t;
        e.upper[m] = upper * designEffect * denominator / t;
        const boost::math::poisson_distribution<double> poisson(x);
        // The sum stops 40 standard deviations and 40 counts above x, where the Poisson terms left
        // out are far below the 1e-9 the tests allow. The extra 40 matters for a small x: at x =
        // 0.01 the limit is 44, and at x = 3.8416 it is 122.
        const int last = int(x + 40 * std::sqrt(x) + 40);
        for (int k = 0; k <= last; ++k) {
            // Normal and score in their algebraic forms, |k − x| <= z√k and
            // (k − x)² <= z²x: a count whose limit is x in exact arithmetic
            // (the score's upper limit at 0 is z², x at 1 per 10000 and
            // T 38416) is inside, whatever rounding says.
            bool inside = false;
            // Coverage is the total probability of the counts whose interval contains the true
            // value x. For the normal interval a count of 0 has width 0 and so never counts, since
            // x² <= 0 fails for any x above 0.
            if (m == 0)
                inside = (k - x) * (k - x) <= z * z * k * (1 + 1e-12);
            else if (m == 1)
                inside = (k - x) * (k - x) <= z * z * x * (1 + 1e-12);
            else
                inside = interval(m, k, z, alpha).first <= x && x <= interval(m, k, z, alpha).second;
            // The probability is that of the count k at the true mean x, so the sum over the
            // accepted counts lies between 0 and 1 apart from rounding.
            if (inside)
                e.coverage[m] += boost::math::pdf(poisson, k);
        }
    }
    // Events expected are those really seen, not divided by the design effect. For 2 per 1000, T =
    // 250000 and D = 1.5 they are 500, while the effective count is 333.3. The probability of no
    // event below follows the effective count.
    e.expectedEvents = events / denominator * t;
    e.effectiveEvents = x;
    e.pZero = std::exp(-x);
    return e;
}

// ⌈n / (F·(1 − L))⌉ with F in tenths and L in percent, in whole numbers.
qint64 personsFor(qint64 n, qint64 followUpTenths, qint64 lossPercent)
{
    // Tenths times percent carry a factor of 10 × 100, which the 1000 on n cancels. Adding
    // denominator − 1 before the division makes it round up: for n = 7684, 5 years and 10% lost,
    // the denominator is 50 × 90 = 4500 and 7684000 / 4500 = 1707.6 becomes 1708. An exact
    // quotient stays as it is. The follow-up must be above 0 and the loss below 100, or the
    // denominator is not positive.
    const qint64 denominator = followUpTenths * (100 - lossPercent); // F·(1 − L) × 1000
    return (n * 1000 + denominator - 1) / denominator;
}

// The tolerance is relative to the larger of the two, so two zeros are near each other but a zero
// is near nothing else. Figures that can be 0 need an absolute tolerance instead, as the lower
// limits in checkPersonTimeRows have.
bool near(double a, double b, double relative = 1e-9)
{
    return std::abs(a - b) <= relative * std::max(std::abs(a), std::abs(b));
}

} // namespace

// The slots drive the report through its widgets and compare what it holds with the functions
// above. Methods are numbered 0 normal, 1 score, 2 exact, 3 mid-P exact, 4 Jeffreys and 5 Byar;
// the first three have figures worked out here, the last three are only checked where the method
// makes no difference. In methodRaw and methodFigure the method comes first and the row of the
// methods table second.
class ReportPersonTimeTest : public reporttest::OpenReportTest
{
    Q_OBJECT

private:
    int column(Table which, const QString &name) const { return h_->column(which, name); }

    // The index is a row of the methods table, found by its name with the current rate in it, so
    // it follows the denominator and the time unit of the form. A negative index means no such
    // row, which checkPersonTimeRows tests for first.
    int errorColumn() const { return h_->figureRow(QStringLiteral("\u00B1 error (%1)").arg(reporttext_rate())); }

    QStringList headerLine(Table which) const
    {
        // The copied text has one line per row with tabs between the fields, and its first line
        // holds the label columns' names followed by the method columns' names.
        return report()->tableText(which).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char('\t'));
    }

    // The methods table's figures, down its rows, as copied: the label
    // column's name, then each row's first field.
    QStringList figureNames() const
    {
        // Empty parts are skipped so that a line break at the end of the text adds no empty name
        // to the list.
        const QStringList lines = report()->tableText(Table::Methods).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList names{lines.first().section(QLatin1Char('\t'), 0, 0)};
        for (const QString &line : lines.mid(1))
            names << line.section(QLatin1Char('\t'), 0, 0);
        return names;
    }

    // A null string only switches the mode and leaves the person-time the field has; any other
    // text is typed over it. A failed check in this helper ends the helper alone by default, and
    // the calling test goes on.
    void choosePersonTime(const QString &t)
    {
        // The click goes 4 pixels from the left edge, where the round indicator is, because a
        // radio button stretched wider than its text may not react to a click at its centre.
        QTest::mouseClick(child<QRadioButton>("modePersonTimeRadio"), Qt::LeftButton, {},
                          QPoint(4, child<QRadioButton>("modePersonTimeRadio")->height() / 2));
        QCOMPARE(report()->mode(), PlanningReport::Mode::PersonTime);
        if (!t.isNull()) {
            auto *edit = child<QLineEdit>("personTimeEdit");
            // With all the text selected, the first key typed replaces it; without this the digits
            // would be added to the person-time already there.
            edit->selectAll();
            QTest::keyClicks(edit, t);
        }
        QVERIFY(h_->settle());
    }

    // Either text may be empty, which leaves its field cleared. The report is settled only after
    // both fields are filled, so the state in between, a new follow-up with the old loss, is not
    // what the tests look at.
    void typeFollowUp(const QString &followUp, const QString &loss)
    {
        for (auto [name, text] : {std::pair{"followUpEdit", followUp}, std::pair{"lossEdit", loss}}) {
            auto *edit = child<QLineEdit>(name);
            edit->clear();
            QTest::keyClicks(edit, text);
        }
        QVERIFY(h_->settle());
    }

    // The methods table against the figures worked out here.
    void checkPersonTimeRows(const Expected &e, qint64 t)
    {
        // Needs the person-time mode, a settled report and events_ equal to the events in the
        // form. Rows are found by name, since the effective events row shifts the ones after it
        // when it is there.
        const int error = errorColumn();
        QVERIFY(error >= 0);
        for (int m = 0; m < 3; ++m) {
            QCOMPARE(h_->methodRaw(m, h_->figureRow(QStringLiteral("person-time (person-days)"))).toLongLong(), t);
            const double shown = h_->methodRaw(m, error).toDouble();
            QVERIFY2(near(shown, e.error[m]), qPrintable(QStringLiteral("method %1: %2, expected %3")
                                                             .arg(m)
                                                             .arg(shown, 0, 'g', 17)
                                                             .arg(e.error[m], 0, 'g', 17)));
            // Both forms of a figure are checked: the raw value to a relative 1e-9, and the
            // rounded text shown to the user.
            QVERIFY(reporttest::shows(h_->methodFigure(m, error), e.error[m]));
            // The error and the input events are both per the same denominator, so their quotient
            // is the relative error: ± 1 on a rate of 1 per 10000 is 1, or 100%.
            QVERIFY(near(h_->methodRaw(m, h_->figureRow("relative error")).toDouble(), e.error[m] / events_));
            QCOMPARE(h_->methodFigure(m, h_->figureRow("expected events")), reporttest::eventsText(e.expectedEvents));
            QCOMPARE(h_->methodFigure(m, h_->figureRow("P(no event)")), reporttest::percentText(e.pZero));
            QVERIFY(near(h_->methodRaw(m, h_->figureRow("P(no event)")).toDouble(), e.pZero));
            const double coverage = h_->methodRaw(m, h_->figureRow("coverage")).toDouble();
            // Coverage is a probability, so an absolute tolerance is enough here.
            QVERIFY2(std::abs(coverage - e.coverage[m]) < 1e-9,
                     qPrintable(QStringLiteral("method %1: coverage %2, expected %3")
                                    .arg(m)
                                    .arg(coverage, 0, 'g', 17)
                                    .arg(e.coverage[m], 0, 'g', 17)));
            // The limits in full, an en dash between them.
            const QStringList limits =
                h_->methodRaw(m, h_->figureRow(QStringLiteral("expected interval (%1)").arg(reporttext_rate())))
                    .toString()
                    .split(QChar(0x2013));
            QCOMPARE(limits.size(), 2);
            // The lower limit can be 0 or a rounding remainder next to it, as for the normal
            // interval at T = 38416, where z√x equals x. A relative comparison would fail there,
            // so the tolerance is scaled by the upper limit.
            QVERIFY2(std::abs(limits[0].toDouble() - e.lower[m]) <= 1e-9 * e.upper[m], qPrintable(limits[0]));
            QVERIFY2(near(limits[1].toDouble(), e.upper[m]), qPrintable(limits[1]));
            // Effective events where the design effect makes them differ.
            const int effective = h_->figureRow("effective events");
            // The comparison of two doubles is exact on purpose: with a design effect of 1 the
            // division changes nothing and both are the same number. The row must be there when
            // they differ and absent when they do not.
            QCOMPARE(effective >= 0, e.effectiveEvents != e.expectedEvents);
            if (effective >= 0)
                QVERIFY(near(h_->methodRaw(m, effective).toDouble(), e.effectiveEvents));
        }
    }

    QString reporttext_rate() const
    {
        // Read from the form each time, for example "per 10000 per day", so that row names built
        // from it follow the inputs in force.
        return QStringLiteral("per %1 per %2")
            .arg(h_->form->cboDenominator->currentText(), h_->form->cboUnitTime->currentText());
    }

    // The events of the data row in use, which checkPersonTimeRows needs for the relative error.
    // personTimeFigures sets it before calling, and QtTest runs all the slots on one object, so a
    // value left by an earlier row stays until it is set again.
    int events_ = 1;

private slots:

    void personTimeFigures_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<QString>("denominator");
        // Steps of 0.5 above a design effect of 1, so 0 stands for 1 and 1 for 1.5.
        QTest::addColumn<int>("designEffectSteps");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("personTime");

        // The normal error is 1 exactly: T is the calculator's N.
        QTest::newRow("1 per 10000 per day, T 38416") << 1 << "10000" << 0 << 95 << "38416";
        // A person-time far too short: only 0.01 events are expected, the normal error is 1.96 ×
        // 0.1 × 10000 / 100 = 19.6, and the normal lower limit has to be cut at 0.
        QTest::newRow("1 per 10000, T 100") << 1 << "10000" << 0 << 95 << "100";
        // The row with a design effect: 500 events expected and 333.3 effective, which is what
        // brings the effective events row into the table.
        QTest::newRow("2 per 1000, D 1.5, 90%, T 250000") << 2 << "1000" << 1 << 90 << "250000";
        // A large count, 40 / 100 × 5000 = 2000 events, with the 99% quantile of about 2.576: the
        // normal error is 2.576 × √2000 × 100 / 5000, about 2.30.
        QTest::newRow("40 per 100, 99%, T 5000") << 40 << "100" << 0 << 99 << "5000";
    }

    void personTimeFigures()
    {
        QFETCH(int, events);
        QFETCH(QString, denominator);
        QFETCH(int, designEffectSteps);
        QFETCH(int, level);
        QFETCH(QString, personTime);
        events_ = events;
        h_->setInputs(events, denominator, 1, designEffectSteps);
        auto *levels = child<QComboBox>("levelCombo");
        // The level is found by the combo's item data, not by its position or text, so the order
        // of the entries does not matter.
        levels->setCurrentIndex(levels->findData(level));
        choosePersonTime(personTime);
        QVERIFY(report()->hasPlan());

        const QString rate = QStringLiteral("per %1 per day").arg(denominator);
        // The first entry names the label column, so the row numbers used below are one less than
        // the position in this list: row 0 is the person-time and row 1 the error.
        QStringList header{"figure", "person-time (person-days)", QStringLiteral("\u00B1 error (%1)").arg(rate),
                           "relative error", "expected events"};
        if (designEffectSteps > 0)
            header << "effective events";
        header << QStringLiteral("expected interval (%1)").arg(rate) << "P(no event)"
               << "coverage"
               << "coverage at 0.8\u00D7"
               << "coverage at 1.2\u00D7";
        QCOMPARE(figureNames(), header);
        const Expected e =
            expectedAt(events, denominator.toDouble(), 1 + 0.5 * designEffectSteps, level, personTime.toDouble());
        checkPersonTimeRows(e, personTime.toLongLong());
        // At this T the effective count x equals z², which makes the errors easy to place: 1 for
        // normal, √1.25 or about 1.118 for score, and a larger one for exact.
        if (personTime == u"38416") {
            QCOMPARE(h_->methodRaw(0, 1).toDouble(), 1.0);
            QCOMPARE(h_->methodFigure(0, 1), QStringLiteral("1.000"));
            QVERIFY(h_->methodRaw(1, 1).toDouble() > 1);
            QVERIFY(h_->methodRaw(2, 1).toDouble() > h_->methodRaw(1, 1).toDouble());
        }
        // The paragraph names the analysis interval, exact until another is
        // chosen, the error it gives and the interval to expect.
        const QString paragraph = report()->paragraph();
        QVERIFY2(paragraph.contains(QStringLiteral("is to observe %1 person-days").arg(personTime)),
                 qPrintable(paragraph));
        QVERIFY2(paragraph.contains(QStringLiteral("estimated with the exact interval of Garwood")),
                 qPrintable(paragraph));
        QVERIFY2(
            paragraph.contains(
                QStringLiteral("a precision of \u00B1 %1 per %2 per day").arg(h_->methodFigure(2, 1), denominator)),
            qPrintable(paragraph));
        // The table puts an en dash between the limits and the paragraph the word "to", so the
        // dash is replaced before the search. From here on this local name hides the interval
        // function.
        QString interval = h_->methodFigure(2, h_->figureRow(QStringLiteral("expected interval (%1)").arg(rate)));
        QVERIFY2(paragraph.contains(QStringLiteral("the interval expected is %1 %2,")
                                        .arg(interval.replace(QChar(0x2013), QStringLiteral(" to ")), rate)),
                 qPrintable(paragraph));

        // Scenarios: person-times from a tenth to ten times T, each error as above.
        QVERIFY(h_->settle());
        // The label columns are not part of the model's cells. Role UserRole + 2 of the horizontal
        // header gives their names, and UserRole + 1 of a vertical header gives one row's labels,
        // here the person-time and the design effect.
        const QAbstractItemModel *scenarios = report()->model(Table::Scenarios);
        QCOMPARE(scenarios->headerData(0, Qt::Horizontal, Qt::UserRole + 2).toStringList(),
                 (QStringList{"person-time (person-days)", "design effect"}));
        // Without this an empty table would pass, as the loop below would check nothing.
        QVERIFY(scenarios->rowCount() >= 3);
        for (int row = 0; row < scenarios->rowCount(); ++row) {
            const QStringList labels = scenarios->headerData(row, Qt::Vertical, Qt::UserRole + 1).toStringList();
            // Each row is worked out with its own labels, because the design effect may differ
            // from the one in the form.
            const Expected at =
                expectedAt(events, denominator.toDouble(), labels[1].toDouble(), level, labels[0].toDouble());
            for (int m = 0; m < 3; ++m)
                QVERIFY2(near(h_->raw(Table::Scenarios, row, m).toDouble(), at.error[m]),
                         qPrintable(labels.join(QLatin1Char(' '))));
        }
        // The plot: errors against person-time on two logarithmic axes, the
        // input marked at T and the normal error.
        const auto *plot = child<PlanPlot>("plot");
        QVERIFY(plot->logX() && plot->logY());
        // One series for each of the six methods.
        QCOMPARE(plot->series().size(), 6);
        QVERIFY(plot->xTitle().startsWith(QStringLiteral("person-time (person-days)")));
        if (designEffectSteps == 0) {
            QVERIFY(plot->marker());
            QCOMPARE(plot->marker()->x(), personTime.toDouble());
            QVERIFY(near(plot->marker()->y(), e.error[0]));
        }
    }

    // The exact error of a person-time, found back by the same route the
    // other way: for an error the test picks, the T solving hw(λT/D) = h·T/D
    // by bisection gives that error back.
    void exactErrorRoundTrip()
    {
        choosePersonTime(QString());
        // These are the inputs the report starts with, 1 ± 1 per 10000 at 95%. As λ and h are
        // equal, the equation becomes hw(x) = x, solved a little above x = 5, so the person-time
        // is a little above 50000.
        const double z = 1.96, alpha = 0.05, lambda = 1e-4, h = 1e-4;
        // hw(x) = x·h/λ, with x = λT: a bisection on the count.
        double lo = 1, hi = 1e4;
        // The root must lie between lo and hi: the half-width is above x at 1 (about 2.77) and far
        // below it at 10000. Two hundred halvings go past the precision of a double, so lo and hi
        // end up next to each other.
        for (int i = 0; i < 200; ++i) {
            // A half-width still above the target means too few events, so the lower end moves up;
            // otherwise the upper end moves down. The conditional picks the variable that is
            // assigned.
            const double mid = (lo + hi) / 2;
            (halfWidth(2, mid, z, alpha) > mid * h / lambda ? lo : hi) = mid;
        }
        // The ceiling takes the first whole person-time at which the error is no longer above 1.
        const qint64 t = qint64(std::ceil(lo / lambda));
        auto *edit = child<QLineEdit>("personTimeEdit");
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(t));
        QVERIFY(h_->settle());
        // Just at or above the planned person-time, the error is just at or below 1.
        const double error = h_->methodRaw(2, 1).toDouble();
        // One person-day changes the error by about 1e-5 at this size, so a gap of 1e-4 is room
        // enough for the rounding up yet still catches a person-time that is off by more than a
        // few days.
        QVERIFY2(error <= 1 && error > 1 - 1e-4, qPrintable(QString::number(error, 'g', 17)));
        // One unit less is the other side of 1.
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(t - 1));
        QVERIFY(h_->settle());
        QVERIFY(h_->methodRaw(2, 1).toDouble() > 1);
    }

    // The help's and the example: 2 per 1000 per year ± 1, a mean
    // follow-up of 5 years, 10% lost.
    void personsForTheMethodsN()
    {
        h_->setInputs(2, QStringLiteral("1000"), 1, 0, QStringLiteral("year"));
        // The row count without a follow-up, checked again after the fields are cleared. The
        // follow-up adds three rows, one of persons for the N and one for each of the two chances.
        QCOMPARE(report()->model(Table::Methods)->rowCount(), 12);
        typeFollowUp(QStringLiteral("5"), QStringLiteral("10"));
        QVERIFY(!child<QLabel>("followUpMessage")->isVisible());

        QCOMPARE(figureNames(),
                 (QStringList{"figure", "N (person-years)", "persons for N", "expected events",
                              "expected interval (per 1000 per year)", "coverage", "P(no event)",
                              "chance of meeting the precision", "N for 80% chance", "persons for 80% chance",
                              "N for 90% chance", "persons for 90% chance", "coverage at 0.8\u00D7",
                              "coverage at 1.2\u00D7", "chance at 0.8\u00D7", "chance at 1.2\u00D7"}));
        // N by each method worked out here: the closed forms, and the exact
        // one by bisection on the Garwood half-width.
        const double z = 1.96, lambda = 0.002, h = 0.001;
        // The same bisection as in exactErrorRoundTrip, with h / λ = 0.5: the count sought is the
        // one whose half-width is half of it, about 17.6 events, and dividing it by λ gives the N
        // in person-years.
        double lo = 1, hi = 1e5;
        for (int i = 0; i < 200; ++i) {
            const double mid = (lo + hi) / 2;
            (halfWidth(2, mid, z, 0.05) > mid * h / lambda ? lo : hi) = mid;
        }
        // The normal N is 7683.2 rounded up.
        const qint64 n[3] = {qint64(std::ceil(z * z * lambda / (h * h))),
                             qint64(std::ceil(z * z * (lambda + std::sqrt(lambda * lambda + h * h)) / (2 * h * h))),
                             qint64(std::ceil(lo / lambda))};
        // The persons the help and the issue give for an 80% and a 90%
        // chance (SciPy's Poisson sums over every person-time agree, the
        // normal interval at no event counting for nothing).
        const qint64 published[3][3] = {{1708, 2044, 2222}, {1809, 2133, 2304}, {1955, 2304, 2430}};
        // Each line of the published persons is a method; its first figure belongs to the N
        // itself, the next two to the 80% and the 90% chance.
        for (int m = 0; m < 3; ++m) {
            QCOMPARE(h_->methodRaw(m, 0).toLongLong(), n[m]);
            QCOMPARE(h_->methodRaw(m, 1).toLongLong(), personsFor(n[m], 50, 10));
            QCOMPARE(h_->methodRaw(m, 1).toLongLong(), published[m][0]);
            for (int a = 0; a < 2; ++a) {
                const QString share = a == 0 ? QStringLiteral("80%") : QStringLiteral("90%");
                const int nColumn = h_->figureRow(QStringLiteral("N for %1 chance").arg(share));
                const int personsColumn = h_->figureRow(QStringLiteral("persons for %1 chance").arg(share));
                // The N for a chance is taken from the report and not worked out here. The
                // published persons pin it down all the same: with 4.5 person-years each, a given
                // number of persons leaves a range of only 4.5 for it.
                const qint64 nA = h_->methodRaw(m, nColumn).toLongLong();
                QCOMPARE(h_->methodRaw(m, personsColumn).toLongLong(), personsFor(nA, 50, 10));
                QCOMPARE(h_->methodFigure(m, personsColumn), QString::number(published[m][1 + a]));
            }
        }
        // The paragraph: how many to enrol, and why, for the method it names.
        const QString paragraph = report()->paragraph();
        // The paragraph follows the exact interval and the 80% chance, hence method 2 and its 2304
        // persons.
        QVERIFY2(paragraph.contains(
                     QStringLiteral(
                         "With a mean follow-up of 5 years per person and 10% lost to follow-up, each person enrolled "
                         "contributes 5 \u00D7 (1 \u2212 10%) = 4.5 person-years on average, so 2304 persons are to be "
                         "enrolled (%1 / 4.5, rounded up).")
                         .arg(h_->methodRaw(2, h_->figureRow(QStringLiteral("N for 80% chance"))).toLongLong())),
                 qPrintable(paragraph));
        QVERIFY(h_->settle());
        // The text was taken from the report before settling and is compared with the one on
        // screen after it, so the two must agree.
        QCOMPARE(child<QTextEdit>("paragraph")->toPlainText(), paragraph);
        // The line on top: the exact interval's N for an 80% chance, and the
        // persons the help gives for it.
        const QRegularExpressionMatch said =
            QRegularExpression(QStringLiteral("^Plan for %1 person-years \\(2304 persons\\): with the exact interval, "
                                              "an? ([0-9.]+)% chance of meeting the precision\\.$")
                                   .arg(h_->methodFigure(2, h_->figureRow(QStringLiteral("N for 80% chance")))))
                .match(child<QLabel>("planLine")->text());
        QVERIFY2(said.hasMatch(), qPrintable(child<QLabel>("planLine")->text()));
        // The chance in the line is the one reached at the N for an 80% chance, so it may be above
        // 80% but not below.
        QVERIFY(said.captured(1).toDouble() >= 80.0);

        // The scenario table: persons beside each method's N.
        QCOMPARE(headerLine(Table::Scenarios), (QStringList{"\u00B1 error",
                                                            "design effect",
                                                            "normal N (person-years)",
                                                            "normal persons",
                                                            "score N (person-years)",
                                                            "score persons",
                                                            "exact N (person-years)",
                                                            "exact persons",
                                                            "mid-P exact N (person-years)",
                                                            "mid-P exact persons",
                                                            "Jeffreys N (person-years)",
                                                            "Jeffreys persons",
                                                            "Byar N (person-years)",
                                                            "Byar persons",
                                                            "normal N for 80% chance",
                                                            "score N for 80% chance",
                                                            "exact N for 80% chance",
                                                            "mid-P exact N for 80% chance",
                                                            "Jeffreys N for 80% chance",
                                                            "Byar N for 80% chance"}));
        // Cells are counted without the two label columns, so with persons shown method m has its
        // N in column 2m and its persons in 2m + 1. The six columns for an 80% chance come after
        // these twelve.
        const QAbstractItemModel *scenarios = report()->model(Table::Scenarios);
        for (int row = 0; row < scenarios->rowCount(); ++row)
            for (int m = 0; m < 6; ++m)
                QCOMPARE(h_->raw(Table::Scenarios, row, 2 * m + 1).toLongLong(),
                         personsFor(h_->raw(Table::Scenarios, row, 2 * m).toLongLong(), 50, 10));

        // Cleared, the persons go and the table is as before.
        typeFollowUp(QString(), QString());
        // Twelve rows again, and twelve scenario columns: six N and six N for an 80% chance, with
        // the six persons columns gone.
        QCOMPARE(report()->model(Table::Methods)->rowCount(), 12);
        QVERIFY(!report()->paragraph().contains(QStringLiteral("persons")));
        QCOMPARE(report()->model(Table::Scenarios)->columnCount(), 12);
    }

    // In the person-time mode: persons for the person-time, beside it.
    void personsForAPersonTime()
    {
        h_->setInputs(2, QStringLiteral("1000"), 1, 0, QStringLiteral("year"));
        // One person-year short of the normal N of 7684, which shows that the persons come from
        // the person-time typed: 7683 / 4.5 = 1707.3, rounded up to 1708.
        choosePersonTime(QStringLiteral("7683"));
        typeFollowUp(QStringLiteral("5"), QStringLiteral("10"));
        QCOMPARE(figureNames(), (QStringList{"figure", "person-time (person-years)", "persons to enrol",
                                             "\u00B1 error (per 1000 per year)", "relative error", "expected events",
                                             "expected interval (per 1000 per year)", "P(no event)", "coverage",
                                             "coverage at 0.8\u00D7", "coverage at 1.2\u00D7"}));
        // All six methods are checked, since the persons depend on the person-time, the follow-up
        // and the loss but not on the interval.
        for (int m = 0; m < 6; ++m)
            QCOMPARE(h_->methodRaw(m, 1).toLongLong(), personsFor(7683, 50, 10));
        QCOMPARE(h_->methodFigure(0, 1), QStringLiteral("1708"));
        QVERIFY2(report()->paragraph().contains(
                     QStringLiteral("so 1708 persons are to be enrolled (7683 / 4.5, rounded up).")),
                 qPrintable(report()->paragraph()));
        QVERIFY(h_->settle());
        QCOMPARE(headerLine(Table::Scenarios).mid(0, 3),
                 (QStringList{"person-time (person-years)", "design effect", "persons"}));
        const QAbstractItemModel *scenarios = report()->model(Table::Scenarios);
        for (int row = 0; row < scenarios->rowCount(); ++row) {
            // The person-time is a row label, so it is read from the vertical header, while the
            // persons are the first cell of the row.
            const qint64 t =
                scenarios->headerData(row, Qt::Vertical, Qt::UserRole + 1).toStringList().first().toLongLong();
            QCOMPARE(h_->raw(Table::Scenarios, row, 0).toLongLong(), personsFor(t, 50, 10));
        }
        // A follow-up of 2.5 and no loss: ⌈7683 / 2.5⌉.
        typeFollowUp(QStringLiteral("2.5"), QString());
        // 7683000 / 2500 = 3073.2, so 3074 persons. The empty loss field counts as no loss, and
        // the paragraph says so.
        QCOMPARE(h_->methodRaw(0, 1).toLongLong(), personsFor(7683, 25, 0));
        QVERIFY(report()->paragraph().contains(QStringLiteral("and no loss to follow-up")));
    }

    void invalidFollowUp_data()
    {
        QTest::addColumn<QString>("followUp");
        QTest::addColumn<QString>("loss");
        // The start of the message only, as invalidFollowUp compares with startsWith.
        QTest::addColumn<QString>("message");

        QTest::newRow("follow-up 0") << "0"
                                     << "10"
                                     << "The mean follow-up \"0\" is not a number of days above 0";
        QTest::newRow("follow-up not a number") << "five"
                                                << ""
                                                << "The mean follow-up \"five\" is not a number";
        QTest::newRow("follow-up with a comma") << "2,5"
                                                << ""
                                                << "The mean follow-up \"2,5\" is not a number";
        QTest::newRow("negative follow-up") << "-5"
                                            << ""
                                            << "The mean follow-up \"-5\" is not a number";
        // A loss of everyone would leave no person-time per person to divide by, so 100 is outside
        // the range while 0 is inside it.
        QTest::newRow("loss of 100%") << "5"
                                      << "100"
                                      << "The share lost \"100\" is not a percentage from 0 to below 100";
        QTest::newRow("negative loss") << "5"
                                       << "-3"
                                       << "The share lost \"-3\" is not a percentage";
        QTest::newRow("loss with a sign") << "5"
                                          << "10%"
                                          << "The share lost \"10%\" is not a percentage";
        // A loss alone gives no persons, for there is no follow-up to reduce; it is an error here
        // and not simply ignored.
        QTest::newRow("loss without follow-up") << ""
                                                << "10"
                                                << "Give the mean follow-up per person as well";
    }

    // Said in words, with no persons anywhere, in both modes; good input
    // again brings them back.
    void invalidFollowUp()
    {
        QFETCH(QString, followUp);
        QFETCH(QString, loss);
        QFETCH(QString, message);
        // The error mode comes first, since it is the one the report opens in; the second pass
        // switches the same report to the person-time mode.
        for (const bool personTime : {false, true}) {
            if (personTime)
                choosePersonTime(QStringLiteral("38416"));
            typeFollowUp(QStringLiteral("5"), QStringLiteral("10"));
            // Shows that the word is there with good input, so its absence further down is an
            // effect of the bad input.
            QVERIFY(report()->tableText(Table::Methods).contains(QStringLiteral("persons")));
            typeFollowUp(followUp, loss);
            auto *shown = child<QLabel>("followUpMessage");
            QVERIFY(shown->isVisible());
            QVERIFY2(shown->text().startsWith(message), qPrintable(shown->text()));
            // The plan stays; nothing of the persons does.
            QVERIFY(report()->hasPlan());
            QVERIFY(!report()->tableText(Table::Methods).contains(QStringLiteral("persons")));
            QVERIFY(!report()->tableText(Table::Scenarios).contains(QStringLiteral("persons")));
            QVERIFY(!report()->paragraph().contains(QStringLiteral("persons")));
            // Row 1 holds the persons in both modes: "persons for N" in one and "persons to enrol"
            // in the other. For a follow-up of 4 and no loss, 38416000 / 4000 is exactly 9604 with
            // nothing to round.
            typeFollowUp(QStringLiteral("4"), QString());
            QVERIFY(!shown->isVisible());
            // N and the person-time are both 38416 here.
            QCOMPARE(h_->methodFigure(0, 1), QString::number(personsFor(38416, 40, 0)));
        }
    }

    // The mode follows every input as the error mode does; back in the
    // error mode, the calculator's N is there again.
    void modeSwitchFollowsInputs()
    {
        QCOMPARE(report()->mode(), PlanningReport::Mode::Error);
        QVERIFY(!child<QLineEdit>("personTimeEdit")->isEnabled());
        choosePersonTime(QString());
        // It starts from the N the user had.
        QCOMPARE(child<QLineEdit>("personTimeEdit")->text(), QStringLiteral("38416"));
        QVERIFY(child<QLineEdit>("personTimeEdit")->isEnabled());
        QVERIFY(child<QLineEdit>("personTimesEdit")->isVisible());
        QVERIFY(!child<QLineEdit>("errorsEdit")->isVisible());
        QCOMPARE(h_->methodRaw(0, 1).toDouble(), 1.0);
        QVERIFY(child<QLabel>("inputsLine")->text().contains(QStringLiteral("38416 person-days")));

        // Checks the first three methods, not the normal one alone. It reads row 1, which is the
        // error only as long as no follow-up is given, because the persons would take that row. A
        // failed check ends the lambda, not the test.
        const auto expectNormal = [&](double events, double denominator, double designEffect, int level, double t) {
            const Expected e = expectedAt(events, denominator, designEffect, level, t);
            for (int m = 0; m < 3; ++m)
                QVERIFY2(near(h_->methodRaw(m, 1).toDouble(), e.error[m]),
                         qPrintable(QString::number(h_->methodRaw(m, 1).toDouble(), 'g', 17)));
        };
        // Within the input's own event: the table is current before settling.
        h_->form->spnEvents->setValue(4);
        expectNormal(4, 10000, 1, 95, 38416);
        h_->form->cboDenominator->setEditText(QStringLiteral("5000"));
        expectNormal(4, 5000, 1, 95, 38416);
        // One click on the upper half is one step of 0.5, from 1 to 1.5.
        QTest::mouseClick(h_->form->SpnBtnDEF->upHalf(), Qt::LeftButton);
        expectNormal(4, 5000, 1.5, 95, 38416);
        auto *levels = child<QComboBox>("levelCombo");
        levels->setCurrentIndex(levels->findData(99));
        expectNormal(4, 5000, 1.5, 99, 38416);
        // The ± error is none of this mode's inputs.
        const double before = h_->methodRaw(0, 1).toDouble();
        // The error set here stays in the form and counts again once the mode is switched back at
        // the end.
        h_->form->spnError->setValue(7);
        QCOMPARE(h_->methodRaw(0, 1).toDouble(), before);
        auto *edit = child<QLineEdit>("personTimeEdit");
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("120000"));
        expectNormal(4, 5000, 1.5, 99, 120000);

        // A person-time that is none: said in words, nothing stale.
        for (const QString &bad : {QStringLiteral("0"), QStringLiteral("12.5"), QString()}) {
            // Typing an empty string sends no key, so the empty case has to delete the selected
            // text with Backspace.
            edit->selectAll();
            if (bad.isEmpty())
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(edit, bad);
            QVERIFY(h_->settle());
            QVERIFY(!report()->hasPlan());
            auto *status = child<QLabel>("planStatus");
            QVERIFY(status->isVisible());
            QVERIFY2(status->text().contains(bad.isEmpty() ? QStringLiteral("no person-time is given")
                                                           : QStringLiteral("the person-time \"%1\"").arg(bad)),
                     qPrintable(status->text()));
            // With no plan both tables have no rows and the paragraph is empty, so nothing of the
            // 120000 typed before can be taken for a result.
            QCOMPARE(report()->model(Table::Methods)->rowCount(), 0);
            QCOMPARE(report()->model(Table::Scenarios)->rowCount(), 0);
            QVERIFY(report()->paragraph().isEmpty());
        }
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("38416"));
        QVERIFY(h_->settle());
        QVERIFY(report()->hasPlan());

        // Back to the error: the calculator's N and the errors list.
        QTest::mouseClick(child<QRadioButton>("modeErrorRadio"), Qt::LeftButton, {},
                          QPoint(4, child<QRadioButton>("modeErrorRadio")->height() / 2));
        QCOMPARE(report()->mode(), PlanningReport::Mode::Error);
        QVERIFY(h_->settle());
        // The inputs changed in the person-time mode are still in force, 4 events per 5000 with an
        // error of 7, so the N is compared with h_->n() and not with a fixed number. The level is
        // put back to 95 before that comparison.
        levels->setCurrentIndex(levels->findData(95));
        QVERIFY(h_->settle());
        QCOMPARE(h_->methodFigure(0, 0), h_->n());
        QCOMPARE(headerLine(Table::Scenarios).first(), QStringLiteral("\u00B1 error"));
        QVERIFY(!child<PlanPlot>("plot")->logX());
        QVERIFY(child<QLineEdit>("errorsEdit")->isVisible());
        QVERIFY(!child<QLineEdit>("personTimeEdit")->isEnabled());
    }

    // What is copied and saved in the person-time mode carries the new
    // columns, figures in full.
    void exports()
    {
        choosePersonTime(QStringLiteral("38416"));
        typeFollowUp(QStringLiteral("5"), QStringLiteral("10"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("methods.csv"));
        QString error;
        QVERIFY2(report()->saveTableCsv(Table::Methods, path, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first three bytes, the UTF-8 byte order mark, are dropped; otherwise they would
        // become part of the first field and "figure" would not match.
        const QList<QStringList> rows = reporttest::parseCsv(QString::fromUtf8(file.readAll().mid(3)));
        // A figure a row, a method a column.
        QCOMPARE(rows.size(), 11);
        QCOMPARE(rows[0],
                 (QStringList{"figure", "normal", "score", "exact (analysis)", "mid-P exact", "Jeffreys", "Byar"}));
        QStringList names;
        for (const QStringList &row : rows.mid(1))
            names << row[0];
        QCOMPARE(names,
                 (QStringList{"person-time (person-days)", "persons to enrol", "\u00B1 error (per 10000 per day)",
                              "relative error", "expected events", "expected interval (per 10000 per day)",
                              "P(no event)", "coverage", "coverage at 0.8\u00D7", "coverage at 1.2\u00D7"}));
        // Field 0 of a row is the figure's name, so field 1 is the normal method. The persons are
        // 38416000 / 4500 = 8536.9, rounded up to 8537.
        QCOMPARE((QStringList{rows[1][1], rows[2][1], rows[3][1]}),
                 (QStringList{"38416", QString::number(personsFor(38416, 50, 10)), "1"}));
        // The values the report opens with, which this test leaves as they are apart from the mode
        // and the follow-up.
        const Expected e = expectedAt(1, 10000, 1, 95, 38416);
        for (int m = 0; m < 3; ++m)
            QVERIFY(near(rows[3][1 + m].toDouble(), e.error[m], 1e-11));

        report()->copyTable(Table::Scenarios);
        // The first line of the copied text is cut off, so what is left starts at the header line.
        const QString copied = QGuiApplication::clipboard()->text().section(QLatin1Char('\n'), 1);
        QVERIFY(copied.startsWith(
            QStringLiteral("person-time (person-days)\tdesign effect\tpersons\tnormal \u00B1 error "
                           "(per 10000 per day)\tscore \u00B1 error (per 10000 per day)\texact "
                           "\u00B1 error (per 10000 per day)\tmid-P exact \u00B1 error (per 10000 per day)\tJeffreys "
                           "\u00B1 error (per 10000 per day)\tByar \u00B1 error (per 10000 per "
                           "day)\n")));
        // The line break in front ties the match to the start of a row, and the tab after 1.000 to
        // a whole field. The copied table holds the rounded figures as shown, unlike the CSV file.
        QVERIFY(copied.contains(QStringLiteral("\n38416\t1.0\t%1\t1.000\t").arg(personsFor(38416, 50, 10))));
        report()->copyParagraph();
        QCOMPARE(QGuiApplication::clipboard()->text(), report()->paragraph());
        QVERIFY(report()->paragraph().contains(QStringLiteral("persons are to be enrolled (38416 / 4.5, rounded up)")));
    }

    // The new controls are named, in the report's order, and the first Tab
    // stops after the inputs are the question's.
    void controlsAccessible()
    {
        for (const char *name :
             {"modeErrorRadio", "modePersonTimeRadio", "personTimeEdit", "analysisCombo", "followUpEdit", "lossEdit"}) {
            // Looked up as plain widgets because the list mixes radio buttons, line edits and a
            // combo box.
            QWidget *widget = report()->findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY(widget);
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(iface && !iface->text(QAccessible::Name).isEmpty(), name);
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(child<QLineEdit>("personTimeEdit"))->text(QAccessible::Name),
                 QStringLiteral("Person-time to observe"));
        // In the error mode the person-time field is disabled and Tab would pass it by, so the
        // order below holds in the person-time mode only.
        choosePersonTime(QString());
        // A widget gets the keyboard focus only in an active window; without the wait the focus
        // widget could still be null.
        QVERIFY(QTest::qWaitForWindowActive(report()));
        child<QLabel>("inputsLine")->setFocus();
        // The other radio button is not in the list: Tab stops at the checked one of an exclusive
        // group, and the arrow keys move within it.
        const QStringList order{"planLine",   "modePersonTimeRadio", "personTimeEdit",
                                "levelCombo", "analysisCombo",       "followUpEdit",
                                "lossEdit",   "rateBandEdit",        "methodsTable"};
        for (const QString &name : order) {
            // Each Tab goes to the widget that has the focus at that moment, so the walk follows
            // the real chain, and the first wrong stop ends the test.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
        }
    }
};

// The class is declared in a source file, so the moc output has to be included after it for its
// signals and slots to be defined.
QTEST_MAIN(ReportPersonTimeTest)
#include "reportpersontime_test.moc"

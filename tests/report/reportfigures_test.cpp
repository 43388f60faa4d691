// The report's figures, driven through the calculator window: the worked
// examples, an input checked against independent formulas, the failure
// state and its recovery, every kind of input, the level, the analysis
// interval, the notes and the inputs line.
#include "reportharness.h"
#include "windowfixture.h"

#include "platform/application.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTableView>
#include <QTextEdit>

#include "platform/planplot.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <cmath>
#include <functional>

using reporttest::Harness;
using Table = PlanningReport::Table;

namespace {

// A worked example's figures, in this order; N is the table's first column
// whatever its unit, the others are found by their headers.
enum Figure { N, Expected, Coverage, PZero, Chance, N80, N90 };
const QStringList kFigureHeaders{"",
                                 "expected events",
                                 "coverage",
                                 "P(no event)",
                                 "chance of meeting the precision",
                                 "N for 80% chance",
                                 "N for 90% chance"};

// An independent account of what a plan of person-time T delivers: the
// Poisson sums over every count, and the Garwood limits from Boost's gamma
// quantiles.
struct Reference {
    double events, denominator, error, designEffect, z, alpha;

    double lambda() const { return events / denominator; }
    double h() const { return error / denominator; }

    std::pair<double, double> interval(int method, double k) const
    {
        switch (method) {
        case 0: return {k - z * std::sqrt(k), k + z * std::sqrt(k)};
        case 1: {
            const double centre = k + z * z / 2, root = z * std::sqrt(k + z * z / 4);
            return {centre - root, centre + root};
        }
        default:
            return {k > 0 ? boost::math::gamma_p_inv(k, alpha / 2) : 0.0,
                    boost::math::gamma_p_inv(k + 1, 1 - alpha / 2)};
        }
    }

    double halfWidth(int method, double k) const
    {
        const auto [lower, upper] = interval(method, k);
        return (upper - lower) / 2;
    }

    template <typename Counts>
    double poissonSum(double mu, Counts take) const
    {
        const boost::math::poisson_distribution<double> poisson(mu);
        const int last = int(mu + 40 * std::sqrt(mu) + 40);
        double sum = 0;
        for (int k = 0; k <= last; ++k)
            if (take(k))
                sum += boost::math::pdf(poisson, k);
        return sum;
    }

    double coverage(int method, double t) const
    {
        const double mu = lambda() * t / designEffect;
        return poissonSum(mu, [&](int k) {
            const auto [lower, upper] = interval(method, k);
            return lower <= mu && mu <= upper;
        });
    }

    // An interval of no width (the normal one at no event) never meets the precision.
    double chance(int method, double t) const
    {
        const double mu = lambda() * t / designEffect;
        const double allowed = h() * t / designEffect;
        return poissonSum(mu, [&](int k) {
            const double width = halfWidth(method, k);
            return width > 0 && width <= allowed;
        });
    }

    // The interval at the effective count, in events per the denominator.
    std::pair<double, double> expectedInterval(int method, double t) const
    {
        const auto [lower, upper] = interval(method, lambda() * t / designEffect);
        const double scale = designEffect * denominator / t;
        return {std::max(lower, 0.0) * scale, upper * scale};
    }
};

} // namespace

class ReportFiguresTest : public reporttest::OpenReportTest
{
    Q_OBJECT

private:
    // The methods table's row of a figure.
    int column(Figure figure) const { return figure == N ? 0 : h_->figureRow(kFigureHeaders[figure]); }

    int column(const QString &header) const { return h_->figureRow(header); }

    QString figure(int method, Figure which) const { return h_->methodFigure(method, column(which)); }

    void chooseAnalysis(const QString &name)
    {
        auto *combo = child<QComboBox>("analysisCombo");
        combo->setFocus();
        combo->setCurrentIndex(combo->findText(name));
        QCOMPARE(combo->currentText(), name);
        QVERIFY(h_->settle());
    }

    // Everything the report shows for a plan, as one text: nothing of it
    // may stay while there is no plan.
    QString figuresShown() const
    {
        return report()->tableText(Table::Methods).section(QLatin1Char('\n'), 1)
               + report()->tableText(Table::Scenarios).section(QLatin1Char('\n'), 1)
               + child<QTextEdit>("notes")->toPlainText() + report()->paragraph();
    }

    void expectNoPlan(const QString &message)
    {
        QCOMPARE(child<QLabel>("planStatus")->text(), message);
        QVERIFY(!child<QLabel>("planStatus")->isHidden());
        QVERIFY(!report()->hasPlan());
        QVERIFY(child<QLabel>("planLine")->isHidden());
        QCOMPARE(report()->model(Table::Methods)->rowCount(), 0);
        QCOMPARE(report()->model(Table::Scenarios)->rowCount(), 0);
        QVERIFY(report()->paragraph().isEmpty());
        QVERIFY(child<QTextEdit>("notes")->toPlainText().isEmpty());
        QVERIFY(!child<PlanPlot>("plot")->hasPlot());
        for (const char *button : {"copyMethodsButton", "saveMethodsButton", "copyScenariosButton",
                                   "saveScenariosButton", "savePngButton", "savePdfButton", "copyParagraphButton"})
            QVERIFY2(!child<QPushButton>(button)->isEnabled(), button);
        QVERIFY(figuresShown().trimmed().isEmpty());
    }

private slots:

    void workedExamples_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("designEffectSteps");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("figures"); // N, expected, coverage, P(no event), chance, N80, N90
        // The interval at the effective count, from SciPy's gamma quantiles
        // for the exact one, in events per the denominator; the effective
        // events where the design effect is above 1.0.
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("effective");

        // The normal interval at no event has no width and never meets the
        // precision: 0.465012 less P(no event) 0.0214592.
        QTest::newRow("1 per 10000 ± 1, normal")
            << 1 << "10000" << 1 << 0 << 0
            << QStringList{"38416", "3.84", "0.894007", "0.0214592", "0.443552", "51857", "61981"} << "0\u20132.00"
            << "";
        QTest::newRow("1 per 10000 ± 1, score")
            << 1 << "10000" << 1 << 0 << 1
            << QStringList{"46373", "4.64", "0.943354", "0.00968381", "0.506257", "58671", "64889"} << "0.414\u20132.41"
            << "";
        QTest::newRow("1 per 10000 ± 1, exact")
            << 1 << "10000" << 1 << 0 << 2
            << QStringList{"50390", "5.04", "0.979103", "0.00648023", "0.609118", "64848", "70955"} << "0.327\u20132.33"
            << "";
        QTest::newRow("5 per 1000 ± 2 D 2.0, normal")
            << 5 << "1000" << 2 << 2 << 0
            << QStringList{"9604", "48.02", "0.930727", "3.74e-11", "0.553190", "11260", "11923"} << "3.00\u20137.00"
            << "24.0";
        QTest::newRow("5 per 1000 ± 2 D 2.0, score")
            << 5 << "1000" << 2 << 2 << 1
            << QStringList{"9974", "49.87", "0.944237", "1.48e-11", "0.478574", "11423", "12234"} << "3.39\u20137.39"
            << "24.9";
        QTest::newRow("5 per 1000 ± 2 D 2.0, exact")
            << 5 << "1000" << 2 << 2 << 2
            << QStringList{"10697", "53.49", "0.958775", "2.43e-12", "0.494198", "12149", "12947"} << "3.29\u20137.29"
            << "26.7";
    }

    void workedExamples()
    {
        QFETCH(int, events);
        QFETCH(QString, denominator);
        QFETCH(int, error);
        QFETCH(int, designEffectSteps);
        QFETCH(int, row);
        QFETCH(QStringList, figures);
        QFETCH(QString, interval);
        QFETCH(QString, effective);
        h_->setInputs(events, denominator, error, designEffectSteps);
        QVERIFY(report()->hasPlan());
        QCOMPARE(report()->level(), 95);

        // Exact is the analysis interval until another is chosen.
        QCOMPARE(h_->methodHeader(row), QStringList({"normal", "score", "exact (analysis)"}).at(row));
        // What the table shows.
        QCOMPARE(figure(row, N), figures[N]);
        QCOMPARE(figure(row, Expected), reporttest::eventsText(figures[Expected].toDouble()));
        for (const Figure f : {Coverage, PZero, Chance})
            QCOMPARE(figure(row, f), reporttest::percentText(figures[f].toDouble()));
        QCOMPARE(figure(row, N80), figures[N80]);
        QCOMPARE(figure(row, N90), figures[N90]);
        const QString rate = QStringLiteral("per %1 per day").arg(denominator);
        QCOMPARE(h_->methodFigure(row, column(QStringLiteral("expected interval (%1)").arg(rate))), interval);
        // Effective events only where they differ from the expected events.
        QCOMPARE(column(QStringLiteral("effective events")) >= 0, !effective.isEmpty());
        if (!effective.isEmpty())
            QCOMPARE(h_->methodFigure(row, column(QStringLiteral("effective events"))), effective);
        // The figures behind it, as far as the examples give their digits.
        for (const Figure f : {N, Expected, Coverage, PZero, Chance, N80, N90}) {
            const double value = h_->methodRaw(row, column(f)).toDouble();
            QVERIFY2(
                reporttest::shows(figures[f], value),
                qPrintable(QStringLiteral("figure %1: %2 is not %3").arg(f).arg(value, 0, 'g', 12).arg(figures[f])));
        }
        // The normal row at 95% is the calculator's N.
        QCOMPARE(figure(0, N), h_->n());
    }

    // 30 per 100000 per week ± 3, design effect 1.5, checked against the
    // closed formulas, and Poisson sums and Garwood limits from Boost.
    void independentInput()
    {
        h_->setInputs(30, QStringLiteral("100000"), 3, 1, QStringLiteral("week"));
        QVERIFY(report()->hasPlan());
        QCOMPARE(h_->figureHeader(N), QStringLiteral("N (person-weeks)"));

        const Reference ref{30, 100000, 3, 1.5, 1.96, 0.05};
        const double lambda = ref.lambda(), h = ref.h(), d = ref.designEffect, z = ref.z;

        // Normal: 1.96² λ D / h² = 1920800 exactly, the window's N too.
        const long long normal = std::llround(z * z * lambda * d / (h * h));
        QCOMPARE(normal, 1920800LL);
        QCOMPARE(h_->n(), QString::number(normal));
        QCOMPARE(h_->methodFigure(0, N), QString::number(normal));

        // Score: the interval around λt has half-width ht at
        // t = z²(λ + √(λ² + h²)) / (2h²); N is D·t rounded up.
        const long double score = (long double)z * z
                                  * (lambda + std::sqrt((long double)lambda * lambda + (long double)h * h))
                                  / (2 * (long double)h * h) * d;
        QVERIFY2(score - std::floor(score) > 1e-6, "too close to a whole number to tell");
        QCOMPARE(h_->methodFigure(1, N), QString::number((long long)std::ceil(score)));

        // Exact: N is the first whole person-time at which the Garwood
        // interval around the expected count is as narrow as planned.
        const long long exact = h_->methodFigure(2, N).toLongLong();
        const auto narrowEnough = [&](double t) { return ref.halfWidth(2, lambda * t / d) <= h * t / d; };
        QVERIFY(narrowEnough(double(exact)));
        QVERIFY(!narrowEnough(double(exact - 1)));

        const int effective = column(QStringLiteral("effective events"));
        const int interval = column(QStringLiteral("expected interval (per 100000 per week)"));
        QVERIFY(effective >= 0 && interval >= 0);
        for (int method = 0; method < 3; ++method) {
            const double t = figure(method, N).toDouble();
            const QByteArray where = QByteArray::number(method);
            const auto raw = [&](Figure f) { return h_->methodRaw(method, column(f)).toDouble(); };
            QVERIFY2(std::abs(raw(Expected) - lambda * t) < 1e-9 * lambda * t, where);
            QCOMPARE(figure(method, Expected), reporttest::eventsText(lambda * t));
            QVERIFY2(std::abs(h_->methodRaw(method, effective).toDouble() - lambda * t / d) < 1e-9 * lambda * t, where);
            const double pZero = std::exp(-lambda * t / d);
            QVERIFY2(std::abs(raw(PZero) - pZero) <= 1e-9 * pZero, where);
            QVERIFY2(std::abs(raw(Coverage) - ref.coverage(method, t)) < 1e-6, where);
            QVERIFY2(std::abs(raw(Chance) - ref.chance(method, t)) < 1e-6, where);
            QCOMPARE(figure(method, Coverage), reporttest::percentText(ref.coverage(method, t)));
            // The interval expected, its limits in full in the raw text.
            const QStringList limits = h_->methodRaw(method, interval).toString().split(QChar(0x2013));
            QCOMPARE(limits.size(), 2);
            const auto [lower, upper] = ref.expectedInterval(method, t);
            QVERIFY2(std::abs(limits[0].toDouble() - lower) < 1e-9 * upper, where + ' ' + limits[0].toUtf8());
            QVERIFY2(std::abs(limits[1].toDouble() - upper) < 1e-9 * upper, where + ' ' + limits[1].toUtf8());
            // N for a chance: reached there, and not one unit before,
            // or that unit would be the first.
            for (const auto &[f, q] : {std::pair{N80, 0.8}, std::pair{N90, 0.9}}) {
                const double at = figure(method, f).toDouble();
                QVERIFY2(ref.chance(method, at) >= q, where);
                QVERIFY2(ref.chance(method, at - 1) < q, where);
            }
        }
    }

    void failureAndRecovery_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("fails"); // the calculator reports a failure of its own
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("denominator 0") << "1"
                                       << "0"
                                       << "1" << true << "1 per 0 per day ± 1, design effect 1.5"
                                       << "No plan for these inputs: the denominator is 0.";
        QTest::newRow("error 0") << "1"
                                 << "10000"
                                 << "0" << true << "1 per 10000 per day ± 0, design effect 1.5"
                                 << "No plan for these inputs: the ± error is 0.";
        QTest::newRow("denominator and error 0")
            << "1"
            << "0"
            << "0" << true << "1 per 0 per day ± 0, design effect 1.5"
            << "No plan for these inputs: the denominator is 0 and the ± error is 0.";
        QTest::newRow("events 0: the calculator's N is 0")
            << "0"
            << "10000"
            << "1" << false << "0 per 10000 per day ± 1, design effect 1.5"
            << "No plan for these inputs: the number of events is 0.";
        QTest::newRow("empty denominator") << "1"
                                           << ""
                                           << "1" << true << "1 per 0 per day ± 1, design effect 1.5"
                                           << "No plan for these inputs: the denominator is empty.";
        QTest::newRow("a word for the denominator") << "1"
                                                    << "many"
                                                    << "1" << true << "1 per 0 per day ± 1, design effect 1.5"
                                                    << "No plan for these inputs: the denominator is read as 0.";
        QTest::newRow("negative denominator: the calculator's N is negative")
            << "1"
            << "-1000"
            << "1" << false << "1 per -1000 per day ± 1, design effect 1.5"
            << "No plan for these inputs: the denominator is negative (-1000).";
    }

    void failureAndRecovery()
    {
        QFETCH(QString, events);
        QFETCH(QString, denominator);
        QFETCH(QString, error);
        QFETCH(bool, fails);
        QFETCH(QString, line);
        QFETCH(QString, message);
        // A plan with notes and scenarios first, so that there is something to go stale.
        h_->setInputs(2, QStringLiteral("1000"), 2, 1);
        QVERIFY(report()->hasPlan());
        QVERIFY(!figuresShown().trimmed().isEmpty());
        QVERIFY(report()->model(Table::Scenarios)->rowCount() > 0);

        h_->form->spnEvents->setText(events);
        h_->form->cboDenominator->setEditText(denominator);
        h_->form->spnError->setText(error);
        h_->settle();
        QCOMPARE(h_->boxes->seen().empty(), !fails);
        h_->boxes->clear();
        expectNoPlan(message);
        QCOMPARE(child<QLabel>("inputsLine")->text(), line + QStringLiteral(", 95% confidence"));
        // The reason alone: no second sentence on how the denominator is read.
        QVERIFY(child<QLabel>("denominatorNotice")->isHidden());

        // Valid inputs again: every part is back, for these inputs.
        h_->form->spnEvents->setText(QStringLiteral("1"));
        h_->form->spnError->setText(QStringLiteral("1"));
        h_->form->cboDenominator->setEditText(QStringLiteral("10000"));
        h_->settle();
        QVERIFY(report()->hasPlan());
        QVERIFY(child<QLabel>("planStatus")->isHidden());
        QVERIFY(child<QLabel>("planStatus")->text().isEmpty());
        QCOMPARE(h_->n(), QStringLiteral("57624"));
        QCOMPARE(h_->methodFigure(0, N), QStringLiteral("57624"));
        QVERIFY(report()->paragraph().contains(QStringLiteral("1 per 10000 per day")));
        QVERIFY(!report()->paragraph().contains(QStringLiteral("per 1000 per")));
        QVERIFY(child<QTextEdit>("notes")->toPlainText().contains(QStringLiteral("fewer than 10")));
        QVERIFY(report()->model(Table::Scenarios)->rowCount() > 0);
        QCOMPARE(h_->cell(Table::Scenarios, 0, 0).isEmpty(), false);
        QVERIFY(child<PlanPlot>("plot")->hasPlot());
        for (const char *button : {"copyMethodsButton", "copyScenariosButton", "savePngButton", "copyParagraphButton"})
            QVERIFY2(child<QPushButton>(button)->isEnabled(), button);
        // The way back may pass through other failures of the calculator's.
        h_->boxes->clear();
    }

    void followsEveryInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("n"); // the help's worked examples
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("line");
        QTest::newRow("Up key in the events edit") << "events key"
                                                   << "76832"
                                                   << "person-days"
                                                   << "2 per 10000 per day \u00B1 1, design effect 1.0";
        QTest::newRow("error's up arrow") << "error arrow"
                                          << "9604"
                                          << "person-days"
                                          << "1 per 10000 per day \u00B1 2, design effect 1.0";
        QTest::newRow("denominator from its list") << "denominator list"
                                                   << "384160"
                                                   << "person-days"
                                                   << "1 per 100000 per day \u00B1 1, design effect 1.0";
        QTest::newRow("denominator typed") << "denominator typed"
                                           << "3842"
                                           << "person-days"
                                           << "1 per 1000 per day \u00B1 1, design effect 1.0";
        QTest::newRow("unit from its list") << "unit list"
                                            << "38416"
                                            << "person-weeks"
                                            << "1 per 10000 per week \u00B1 1, design effect 1.0";
        QTest::newRow("design effect up") << "design effect up"
                                          << "57624"
                                          << "person-days"
                                          << "1 per 10000 per day \u00B1 1, design effect 1.5";
        QTest::newRow("design effect up to the top") << "design effect top"
                                                     << "364952"
                                                     << "person-days"
                                                     << "1 per 10000 per day \u00B1 1, design effect 9.5";
    }

    void followsEveryInput()
    {
        QFETCH(QString, input);
        QFETCH(QString, n);
        QFETCH(QString, caption);
        QFETCH(QString, line);
        const QString paragraphBefore = report()->paragraph();
        // The calculator is where the user works; the report only follows.
        h_->form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h_->form.get()));
        if (input == "events key") {
            h_->form->spnEvents->setFocus();
            QTest::keyClick(h_->form->spnEvents, Qt::Key_Up);
        } else if (input == "error arrow") {
            QTest::mouseClick(h_->form->spnError->upArrow(), Qt::LeftButton);
        } else if (input == "denominator list") {
            windowtest::pickItem(h_->form->cboDenominator, QStringLiteral("100000"));
        } else if (input == "denominator typed") {
            QLineEdit *edit = h_->form->cboDenominator->lineEdit();
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else if (input == "unit list") {
            windowtest::pickItem(h_->form->cboUnitTime, QStringLiteral("week"));
        } else if (input == "design effect up") {
            QTest::mouseClick(h_->form->SpnBtnDEF->upHalf(), Qt::LeftButton);
        } else {
            h_->form->SpnBtnDEF->setFocus();
            QTest::keyClick(h_->form->SpnBtnDEF, Qt::Key_End);
        }
        h_->settle();
        QCOMPARE(h_->n(), n);
        QCOMPARE(h_->methodFigure(0, N), n);
        QCOMPARE(child<QLabel>("inputsLine")->text(), line + QStringLiteral(", 95% confidence"));
        QCOMPARE(h_->figureHeader(N), QStringLiteral("N (%1)").arg(caption));
        QVERIFY(h_->header(Table::Scenarios, 0, Qt::Horizontal).contains(caption));
        // The paragraph plans by the analysis interval, exact here, for an
        // 80% chance of meeting the precision.
        QVERIFY(report()->paragraph().contains(QStringLiteral("observe %1 %2").arg(figure(2, N80), caption)));
        QVERIFY(report()->paragraph() != paragraphBefore);
        // The scenarios follow too: the rows at the inputs' own error and
        // design effect hold the calculator's N.
        const QString designEffect = line.section(QStringLiteral("design effect "), 1);
        const QString error = line.section(QStringLiteral("\u00B1 "), 1).section(QLatin1Char(','), 0, 0);
        bool found = false;
        for (int row = 0; row < report()->model(Table::Scenarios)->rowCount(); ++row) {
            if (h_->header(Table::Scenarios, row, Qt::Vertical)
                == QStringLiteral("\u00B1 %1, design effect %2").arg(error, designEffect)) {
                QCOMPARE(h_->cell(Table::Scenarios, row, 0), n);
                found = true;
            }
        }
        QVERIFY(found);
    }

    void levelChoice_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("90%") << 90;
        QTest::newRow("99%") << 99;
        QTest::newRow("back to 95%") << 95;
    }

    void levelChoice()
    {
        QFETCH(int, level);
        auto *combo = child<QComboBox>("levelCombo");
        QCOMPARE(combo->currentText(), QStringLiteral("95%"));
        // Another level first, so that going back to 95% is a change too.
        combo->setCurrentIndex(combo->findText(level == 95 ? QStringLiteral("99%") : QStringLiteral("95%")));
        combo->setFocus();
        combo->setCurrentIndex(combo->findText(QStringLiteral("%1%").arg(level)));
        h_->settle();
        QCOMPARE(report()->level(), level);
        QCOMPARE(h_->n(), QStringLiteral("38416")); // the calculator stays at 95%

        // The normal N: z² λ / h², rounded up away from 95%.
        const double z = boost::math::quantile(boost::math::normal_distribution<double>(), 1 - (1 - level / 100.0) / 2);
        const QString normal =
            level == 95 ? QStringLiteral("38416") : QString::number((long long)std::ceil(z * z * 10000));
        QCOMPARE(h_->methodFigure(0, N), normal);
        // Higher levels need more person-time by every method.
        for (int method = 0; method < 3; ++method) {
            const long long n = h_->methodFigure(method, N).toLongLong();
            const long long at95 = QList<long long>{38416, 46373, 50390}.at(method);
            QVERIFY(level == 90 ? n < at95 : level == 99 ? n > at95 : n == at95);
        }
        QVERIFY(report()->paragraph().contains(QStringLiteral("%1% confidence interval").arg(level)));
        QCOMPARE(h_->cell(Table::Scenarios, 0, 0).isEmpty(), false);
    }

    void inputsLine_data()
    {
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("notice");
        QTest::newRow("digits") << "10000"
                                << "1 per 10000 per day \u00B1 1, design effect 1.0"
                                << "";
        QTest::newRow("thousands separator")
            << "10,000"
            << "1 per 10 per day \u00B1 1, design effect 1.0"
            << "The denominator \"10,000\" is read as 10; write it as digits only, e.g. 10000.";
        QTest::newRow("blank as separator")
            << "10 000"
            << "1 per 10 per day \u00B1 1, design effect 1.0"
            << "The denominator \"10 000\" is read as 10; write it as digits only, e.g. 10000.";
        QTest::newRow("exponent") << "1e6"
                                  << "1 per 1 per day \u00B1 1, design effect 1.0"
                                  << "The denominator \"1e6\" is read as 1; write it as digits only.";
        QTest::newRow("hexadecimal") << "$3E8"
                                     << "1 per 1000 per day \u00B1 1, design effect 1.0"
                                     << "The denominator \"$3E8\" is read as 1000; write it as digits only.";
        QTest::newRow("leading zero shows the same number") << "010000"
                                                            << "1 per 10000 per day \u00B1 1, design effect 1.0"
                                                            << "";
    }

    void inputsLine()
    {
        QFETCH(QString, denominator);
        QFETCH(QString, line);
        QFETCH(QString, notice);
        h_->form->cboDenominator->setEditText(denominator);
        h_->settle();
        QCOMPARE(child<QLabel>("inputsLine")->text(), line + QStringLiteral(", 95% confidence"));
        QCOMPARE(child<QLabel>("denominatorNotice")->text(), notice);
        QCOMPARE(child<QLabel>("denominatorNotice")->isHidden(), notice.isEmpty());
        // Whatever the text, the plan is made with the number d it is read
        // as: the normal N 1.96² · d rounded up, the window's to nearest
        // (38.416 at d = 10: 39 and 38).
        QVERIFY(report()->hasPlan());
        const qint64 d = line.section(QStringLiteral(" per "), 1, 1).toLongLong();
        QCOMPARE(h_->methodFigure(0, N), QString::number((38416 * d + 9999) / 10000));
        QCOMPARE(h_->n(), QString::number((38416 * d + 5000) / 10000));
    }

    void paragraph_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("designEffectSteps");
        QTest::addColumn<QStringList>("says");
        QTest::addColumn<QStringList>("never");
        // At the defaults: SciPy's Garwood limits at 5.039 events, 0.327 and
        // 2.33 per 10000 per day; the rest as in the worked examples.
        // The person-time planned for is the exact N for an 80% chance,
        // 64848; SciPy's Garwood limits at its 6.4848 expected events are
        // 0.385 and 2.12 per 10000 per day.
        QTest::newRow("few events")
            << 1 << "10000" << 1 << 0
            << QStringList{"1 per 10000 per day [source of the assumed rate]",
                           "\u00B1 1 per 10000 per day",
                           "95% confidence interval no wider than 2 per 10000 per day",
                           "design effect of 1.0 [how the design effect was derived]",
                           "exact interval of Garwood [1]",
                           "The study is to observe 64848 person-days",
                           "the 50390 person-days at which the interval expected just meets "
                           "it give only a 60.9% chance",
                           "the interval expected is 0.385 to 2.12 per 10000 per day.",
                           "fewer than 10 effective events",
                           "1. Garwood F."}
            << QStringList{
                   "score interval", "effective events at", "assurance", "38416", "The calculator shows", "Barker",
                   "Brown LD",       "half-width"};
        // 5 per 1000 ± 2, design effect 2.0: the exact N for an 80% chance
        // is 12149 person-days, 60.7 events, 30.4 effective; SciPy's Garwood
        // limits at 30.3725 effective events are 3.38 and 7.12 per 1000 per
        // day. Enough events for no note.
        QTest::newRow("many events, design effect 2.0")
            << 5 << "1000" << 2 << 2
            << QStringList{"5 per 1000 per day",
                           "\u00B1 2 per 1000 per day",
                           "design effect of 2.0",
                           "exact interval of Garwood [1]",
                           "The study is to observe 12149 person-days",
                           "60.7 events are expected, 30.4 effective events at design effect 2.0, and the interval "
                           "expected is 3.38 to 7.12 per 1000 per day.",
                           "give only a 49.4% chance",
                           "Kish L.",
                           "Garwood F."}
            << QStringList{"fewer than 10", "score interval", "assurance", "Barker"};
    }

    void paragraph()
    {
        QFETCH(int, events);
        QFETCH(QString, denominator);
        QFETCH(int, error);
        QFETCH(int, designEffectSteps);
        QFETCH(QStringList, says);
        QFETCH(QStringList, never);
        h_->setInputs(events, denominator, error, designEffectSteps);
        const QString text = report()->paragraph();
        for (const QString &part : says)
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in: ") + text));
        for (const QString &part : never)
            QVERIFY2(!text.contains(part), qPrintable(part));
        // Each sentence once, the notes among them.
        const QStringList sentences = text.split(QStringLiteral(". "));
        QCOMPARE(QSet<QString>(sentences.begin(), sentences.end()).size(), sentences.size());
        // Copy paragraph puts exactly that on the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        child<QPushButton>("copyParagraphButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }

    // The analysis interval the planner names: its row marked in words (a
    // screen reader says them) and in bold, the paragraph planned by it,
    // the notes about it. At the defaults; figures as in the worked
    // examples, the limits from SciPy (the normal one at 3.8416 events is
    // 3.8416 ± 1.96·√3.8416 = 0 to 7.6832 events, 0 to 2.00 per 10000 per day).
    void analysisChoice_data()
    {
        QTest::addColumn<QString>("analysis");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("says");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QStringList>("never"); // in the paragraph and the notes

        // The paragraph plans for the method's N for an 80% chance and says
        // the chance at its N; the notes stay in the notes, not repeated.
        QTest::newRow("normal") << "normal" << 0
                                << QStringList{"normal-approximation (Wald) interval, chosen for its familiarity",
                                               "The study is to observe 51857 person-days",
                                               "the 38416 person-days at which the interval expected just meets it "
                                               "give only a 44.4% chance",
                                               "normal approximation behind this interval does not hold",
                                               "1. Brown LD, Cai TT, DasGupta A."}
                                << QStringList{"At the normal N only 3.84 events are expected, fewer than 10",
                                               "The normal interval covers the rate with probability 89.4% at the "
                                               "normal N, more than one point under its 95% level."}
                                << QStringList{"Garwood", "50390", "46373"};
        QTest::newRow("score") << "score" << 1
                               << QStringList{"score interval, chosen because its coverage stays close to its level",
                                              "The study is to observe 58671 person-days",
                                              "the 46373 person-days at which the interval expected just meets it "
                                              "give only a 50.6% chance"}
                               << QStringList{"At the score N only 4.64 events are expected, fewer than 10"}
                               << QStringList{"Garwood", "50390", "38416", "covers the rate with",
                                              "normal approximation"};
        QTest::newRow("exact") << "exact" << 2
                               << QStringList{"exact interval of Garwood [1], chosen because it covers the true rate "
                                              "at least as often as its level",
                                              "The study is to observe 64848 person-days",
                                              "the 50390 person-days at which the interval expected just meets it "
                                              "give only a 60.9% chance"}
                               << QStringList{"At the exact N only 5.04 events are expected, fewer than 10"}
                               << QStringList{"score interval", "46373", "38416", "covers the rate with",
                                              "normal approximation"};
        QTest::newRow("mid-P exact")
            << "mid-P exact" << 3
            << QStringList{"mid-P exact interval [1]", "1. Berry G, Armitage P.",
                           "The study is to observe 57381 person-days",
                           "the 43438 person-days at which the interval expected just meets it give only a 56.2% "
                           "chance"}
            << QStringList{} << QStringList{"Garwood", "50390", "38416", "46373"};
        QTest::newRow("Byar") << "Byar" << 5
                              << QStringList{"Byar's approximation to the exact interval [1]", "1. Breslow NE, Day NE.",
                                             "The study is to observe 64896 person-days",
                                             "the 50495 person-days at which the interval expected just meets it "
                                             "give only a 60.7% chance"}
                              << QStringList{} << QStringList{"Garwood", "50390", "38416", "43438"};
    }

    void analysisChoice()
    {
        QFETCH(QString, analysis);
        QFETCH(int, row);
        QFETCH(QStringList, says);
        QFETCH(QStringList, notes);
        QFETCH(QStringList, never);
        auto *combo = child<QComboBox>("analysisCombo");
        QCOMPARE(combo->currentText(), QStringLiteral("exact"));
        QCOMPARE(combo->accessibleName(), QStringLiteral("Analysis interval"));
        QLabel *label = nullptr;
        for (QLabel *candidate : report()->findChildren<QLabel *>())
            if (candidate->buddy() == combo)
                label = candidate;
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("&Analysis interval:"));
        // Another choice first, so that the exact one is a change too.
        chooseAnalysis(analysis == u"exact" ? QStringLiteral("score") : QStringLiteral("exact"));
        chooseAnalysis(analysis);
        QCOMPARE(report()->analysis(), calc::Method(row));

        // The mark: on the chosen method's column alone, in its name and its font.
        const QAbstractItemModel *model = report()->model(Table::Methods);
        QCOMPARE(combo->count(), 6);
        QCOMPARE(model->columnCount(), 6);
        for (int r = 0; r < 6; ++r) {
            const QString method = QStringList{"normal", "score", "exact", "mid-P exact", "Jeffreys", "Byar"}.at(r);
            QCOMPARE(combo->itemText(r), method);
            QCOMPARE(h_->methodHeader(r), r == row ? method + QStringLiteral(" (analysis)") : method);
            for (const QVariant &font : {model->headerData(r, Qt::Horizontal, Qt::FontRole),
                                         model->data(model->index(column(Chance), r), Qt::FontRole)})
                QCOMPARE(font.isValid() && font.value<QFont>().bold(), r == row);
        }
        // What a screen reader reads as the column's header.
        auto *view = child<QTableView>("methodsTable");
        QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(view)->tableInterface();
        QVERIFY(table);
        const QList<QAccessibleInterface *> headers = table->cellAt(0, row)->tableCellInterface()->columnHeaderCells();
        const auto release = qScopeGuard([&] {
            for (QAccessibleInterface *header : headers)
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(header));
        });
        QCOMPARE(headers.size(), 1);
        // Over two lines, as shown: a screen reader says the break as a space.
        QCOMPARE(headers.first()->text(QAccessible::Name).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                 analysis + QStringLiteral(" (analysis)"));
        // The copied table carries the mark too, in its header row.
        const QStringList copiedHeader =
            report()->tableText(Table::Methods).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char('\t'));
        QCOMPARE(copiedHeader.at(1 + row), analysis + QStringLiteral(" (analysis)"));

        const QString paragraph = report()->paragraph();
        QVERIFY2(paragraph.contains(QStringLiteral("The rate will be estimated with ")), qPrintable(paragraph));
        for (const QString &part : says)
            QVERIFY2(paragraph.contains(part), qPrintable(part + QStringLiteral(" not in: ") + paragraph));
        const QString notesShown = child<QTextEdit>("notes")->toPlainText();
        for (const QString &part : notes) {
            QVERIFY2(notesShown.contains(part), qPrintable(part + QStringLiteral(" not in: ") + notesShown));
            // The paragraph says what bears on its own person-time, not
            // the notes word for word.
            QCOMPARE(paragraph.count(part), 0);
        }
        for (const QString &part : never) {
            QVERIFY2(!paragraph.contains(part), qPrintable(part));
            QVERIFY2(!notesShown.contains(part), qPrintable(part));
        }
        // The calculator and the other methods' figures stay as they were.
        QCOMPARE(h_->n(), QStringLiteral("38416"));
        for (int r = 0; r < 3; ++r)
            QCOMPARE(figure(r, N), QStringList({"38416", "46373", "50390"}).at(r));
    }

    // The notes follow the design effect: the count an interval rests on is
    // the effective one, λT/D. At 1 per 10000 ± 1 the exact N is D·x/λ with
    // hw(x) = x at x = 5.038916 (SciPy), so 50390 at 1.0 and 478698 at 9.5,
    // where 47.9 events are expected and 5.04 are effective.
    // The line on top says what to plan for: the analysis interval's N for
    // an 80% chance of meeting the precision (the worked example's, from
    // SciPy's Poisson sums), and goes while there is no plan.
    void planLine_data()
    {
        QTest::addColumn<QString>("analysis");
        QTest::addColumn<QString>("n80");
        QTest::newRow("exact, the default") << "exact"
                                            << "64848";
        QTest::newRow("normal") << "normal"
                                << "51857";
        QTest::newRow("score") << "score"
                               << "58671";
    }

    void planLine()
    {
        QFETCH(QString, analysis);
        QFETCH(QString, n80);
        chooseAnalysis(analysis);
        auto *line = child<QLabel>("planLine");
        QVERIFY(line->isVisible());
        // The chance is the one at that person-time, at least 80%.
        const QRegularExpressionMatch said =
            QRegularExpression(QStringLiteral("^Plan for %1 person-days: with the %2 interval, an? ([0-9.]+)% chance "
                                              "of meeting the precision\\.$")
                                   .arg(n80, analysis))
                .match(line->text());
        QVERIFY2(said.hasMatch(), qPrintable(line->text()));
        QVERIFY(said.captured(1).toDouble() >= 80.0);
        QCOMPARE(report()->planLine(), line->text());
        // Above the methods table, where the report opens.
        QVERIFY(line->mapTo(report(), QPoint(0, 0)).y()
                < child<QTableView>("methodsTable")->mapTo(report(), QPoint(0, 0)).y());
        // No events: no plan, and no line, the calculator failing nothing.
        h_->form->spnEvents->setText(QStringLiteral("0"));
        QVERIFY(h_->settle());
        QVERIFY(!report()->hasPlan());
        QVERIFY(!line->isVisible());
        QVERIFY(report()->planLine().isEmpty());
    }

    void notesFollowTheDesignEffect_data()
    {
        QTest::addColumn<int>("designEffectSteps");
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("effective"); // empty: no such column
        QTest::newRow("design effect 1.0") << 0 << "50390"
                                           << "At the exact N only 5.04 events are expected, fewer than 10"
                                           << "5.04"
                                           << "";
        QTest::newRow("design effect 9.5")
            << 17 << "478698"
            << "At the exact N only 5.04 effective events (47.9 events at design effect 9.5) are expected, fewer "
               "than 10"
            << "47.9"
            << "5.04";
    }

    void notesFollowTheDesignEffect()
    {
        QFETCH(int, designEffectSteps);
        QFETCH(QString, n);
        QFETCH(QString, note);
        QFETCH(QString, expected);
        QFETCH(QString, effective);
        h_->setInputs(1, QStringLiteral("10000"), 1, designEffectSteps);
        const QString notes = child<QTextEdit>("notes")->toPlainText();
        QVERIFY2(notes.contains(note), qPrintable(notes));
        QCOMPARE(notes.contains(QStringLiteral("effective")), !effective.isEmpty());
        // The analysis stays exact, whatever the design effect.
        QCOMPARE(report()->analysis(), calc::Method::Exact);
        QCOMPARE(h_->methodHeader(2), QStringLiteral("exact (analysis)"));
        QCOMPARE(figure(2, N), n);
        QCOMPARE(figure(2, Expected), expected);
        const int effectiveColumn = column(QStringLiteral("effective events"));
        QCOMPARE(effectiveColumn >= 0, !effective.isEmpty());
        if (effectiveColumn >= 0)
            QCOMPARE(h_->methodFigure(2, effectiveColumn), effective);
        const QString paragraph = report()->paragraph();
        QVERIFY2(paragraph.contains(QStringLiteral("exact interval of Garwood")), qPrintable(paragraph));
        // Planned for the exact N for an 80% chance, where the effective
        // events are still fewer than 10: said once, in the paragraph's own words.
        QVERIFY2(paragraph.contains(QStringLiteral("observe %1 person-days").arg(figure(2, N80))),
                 qPrintable(paragraph));
        QCOMPARE(paragraph.count(QStringLiteral("fewer than 10 effective events")), 1);
        QCOMPARE(paragraph.contains(QStringLiteral("effective events at design effect 9.5")), !effective.isEmpty());
        QCOMPARE(paragraph.contains(QStringLiteral("Kish L.")), !effective.isEmpty());
        QCOMPARE(paragraph.count(note), 0);
    }

    // The calculator rounds N to the nearest whole number, a plan up: at 1
    // per 1000 per day ± 7 the normal person-time is 1.96² · 1000 / 7² =
    // 78.4, so 78 there and 79 here, and the notes say why. Where the two
    // agree (38416 exactly at the defaults) they say nothing of it.
    void calculatorNSaidWhereItDiffers_data()
    {
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("1 per 1000 \u00B1 7") << "1000" << 7 << "78"
                                             << "79"
                                             << "The calculator shows 78 person-days: it rounds the normal N to the "
                                                "nearest whole number, where a plan rounds up, to 79.";
        QTest::newRow("defaults") << "10000" << 1 << "38416"
                                  << "38416"
                                  << "";
    }

    void calculatorNSaidWhereItDiffers()
    {
        QFETCH(QString, denominator);
        QFETCH(int, error);
        QFETCH(QString, window);
        QFETCH(QString, normal);
        QFETCH(QString, sentence);
        h_->setInputs(1, denominator, error, 0);
        QCOMPARE(h_->n(), window);
        QCOMPARE(figure(0, N), normal);
        const QString notes = child<QTextEdit>("notes")->toPlainText();
        if (sentence.isEmpty())
            QVERIFY2(!notes.contains(QStringLiteral("The calculator shows")), qPrintable(notes));
        else
            QCOMPARE(notes.count(sentence), 1);
        // Of the window, not of the study: not in the protocol's paragraph.
        QVERIFY(!report()->paragraph().contains(QStringLiteral("The calculator shows")));
        // At another level there is no window's N to differ from.
        auto *levels = child<QComboBox>("levelCombo");
        levels->setCurrentIndex(levels->findData(90));
        QVERIFY(h_->settle());
        QVERIFY(!child<QTextEdit>("notes")->toPlainText().contains(QStringLiteral("The calculator shows")));
    }

    void scenarioListsReadWhatTheyCan_data()
    {
        QTest::addColumn<QString>("errors");
        QTest::addColumn<QString>("designEffects");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("errorsMessage");
        QTest::addColumn<QString>("designEffectsMessage");
        QTest::newRow("plain") << "2, 1"
                               << "1.5" << QStringList{"\u00B1 1, design effect 1.5", "\u00B1 2, design effect 1.5"}
                               << ""
                               << "";
        QTest::newRow("a stray entry is left out")
            << "1, 1.5, x"
            << "1.0, 10" << QStringList{"\u00B1 1, design effect 1.0"}
            << "\"1.5\" and \"x\" are not whole numbers from 1 to 500 and are left out."
            << "\"10\" is not a design effect from 1.0 to 9.5 and is left out.";
        QTest::newRow("nothing left")
            << "0"
            << "1.0" << QStringList{}
            << "\"0\" is not a whole number from 1 to 500 and is left out. Give at least one \u00B1 error, a whole "
               "number from 1 to 500."
            << "";
    }

    void scenarioListsReadWhatTheyCan()
    {
        QFETCH(QString, errors);
        QFETCH(QString, designEffects);
        QFETCH(QStringList, rows);
        QFETCH(QString, errorsMessage);
        QFETCH(QString, designEffectsMessage);
        auto *errorsEdit = child<QLineEdit>("errorsEdit");
        auto *designEffectsEdit = child<QLineEdit>("designEffectsEdit");
        errorsEdit->selectAll();
        QTest::keyClicks(errorsEdit, errors);
        designEffectsEdit->selectAll();
        QTest::keyClicks(designEffectsEdit, designEffects);
        h_->settle();
        QStringList shown;
        for (int row = 0; row < report()->model(Table::Scenarios)->rowCount(); ++row)
            shown << h_->header(Table::Scenarios, row, Qt::Vertical);
        QCOMPARE(shown, rows);
        QCOMPARE(child<QLabel>("errorsMessage")->text(), errorsMessage);
        QCOMPARE(child<QLabel>("designEffectsMessage")->text(), designEffectsMessage);
        QCOMPARE(child<QLabel>("errorsMessage")->isHidden(), errorsMessage.isEmpty());

        // Edited lists stay as typed when the inputs change, until reset.
        QTest::mouseClick(h_->form->spnError->upArrow(), Qt::LeftButton);
        h_->settle();
        QCOMPARE(errorsEdit->text(), errors);
        child<QPushButton>("resetListsButton")->click();
        h_->settle();
        QCOMPARE(errorsEdit->text(), QStringLiteral("1, 2, 3, 4, 5"));
        QCOMPARE(designEffectsEdit->text(), QStringLiteral("1.0, 1.5, 2.0"));
        QVERIFY(child<QLabel>("errorsMessage")->isHidden());
        QCOMPARE(report()->model(Table::Scenarios)->rowCount(), 15);
    }

    // Until edited, the lists lie around the inputs: ½, ¾, 1, 1½ and 2 times
    // the error, rounded, made up to five with the next whole numbers; the
    // design effect and the next two steps up.
    void listsFollowTheInputs_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("designEffectSteps");
        QTest::addColumn<QString>("errors");
        QTest::addColumn<QString>("designEffects");
        QTest::newRow("± 1: made up to five") << 1 << 0 << "1, 2, 3, 4, 5"
                                              << "1.0, 1.5, 2.0";
        QTest::newRow("± 3: 4.5 rounds up") << 3 << 1 << "2, 3, 5, 6, 7"
                                            << "1.5, 2.0, 2.5";
        QTest::newRow("± 4: five of the rule's own") << 4 << 0 << "2, 3, 4, 6, 8"
                                                     << "1.0, 1.5, 2.0";
        QTest::newRow("± 500: nothing above 500") << 500 << 16 << "250, 375, 500"
                                                  << "9.0, 9.5";
        QTest::newRow("design effect at the top") << 10 << 17 << "5, 8, 10, 15, 20"
                                                  << "9.5";
    }

    void listsFollowTheInputs()
    {
        QFETCH(int, error);
        QFETCH(int, designEffectSteps);
        QFETCH(QString, errors);
        QFETCH(QString, designEffects);
        h_->setInputs(1, QStringLiteral("10000"), error, designEffectSteps);
        QCOMPARE(child<QLineEdit>("errorsEdit")->text(), errors);
        QCOMPARE(child<QLineEdit>("designEffectsEdit")->text(), designEffects);
        QCOMPARE(report()->model(Table::Scenarios)->rowCount(),
                 errors.split(QStringLiteral(", ")).size() * designEffects.split(QStringLiteral(", ")).size());
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    ReportFiguresTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "reportfigures_test.moc"

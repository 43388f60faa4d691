// The ± error relative to the rate, the rate band and the table of assumed
// rates: what the report shows when the rate is not quite the one given.
#include "reportharness.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>

using Table = PlanningReport::Table;

namespace {

// The verified N of 1 per 10000 per day ± 1 at 95%, in the methods' order.
const QStringList kDefaultN{"38416", "46373", "50390", "43438", "41509", "50495"};

} // namespace

class ReportSensitivityTest : public reporttest::OpenReportTest
{
    Q_OBJECT

private:
    void typeInto(const char *name, const QString &text)
    {
        auto *edit = child<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        QVERIFY(h_->settle());
    }

    void chooseRelative(const QString &percent)
    {
        child<QRadioButton>("modeRelativeRadio")->click();
        QVERIFY(child<QLineEdit>("relativeErrorEdit")->isEnabled());
        typeInto("relativeErrorEdit", percent);
    }

    QStringList column(Table which, int c) const
    {
        QStringList values;
        for (int r = 0; r < report()->model(which)->rowCount(); ++r)
            values << h_->cell(which, r, c);
        return values;
    }

    // A figure of every method, along a row of the methods table.
    QStringList methodsRow(int r) const
    {
        QStringList values;
        for (int m = 0; m < report()->model(Table::Methods)->columnCount(); ++m)
            values << h_->methodFigure(m, r);
        return values;
    }

private slots:
    // A relative error plans as its absolute twin, figure for figure, and
    // both forms are said.
    void relativeError_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("said");
        QTest::newRow("5 per 1000 \u00B1 20%") << 5 << "1000" << 1 << "20"
                                               << "\u00B1 20% of the rate (\u00B1 1 per 1000 per day)";
        QTest::newRow("1 per 10000 \u00B1 100%") << 1 << "10000" << 1 << "100"
                                                 << "\u00B1 100% of the rate (\u00B1 1 per 10000 per day)";
        QTest::newRow("40 per 100 \u00B1 12.5%") << 40 << "100" << 5 << "12.5"
                                                 << "\u00B1 12.5% of the rate (\u00B1 5 per 100 per day)";
    }

    void relativeError()
    {
        QFETCH(int, events);
        QFETCH(QString, denominator);
        QFETCH(int, error);
        QFETCH(QString, percent);
        QFETCH(QString, said);
        h_->setInputs(events, denominator, error, 0);
        const QString absoluteTable = report()->tableText(Table::Methods);
        const QString absoluteRates = report()->tableText(Table::Rates);
        chooseRelative(percent);
        QVERIFY(report()->hasPlan());
        QCOMPARE(report()->tableText(Table::Methods), absoluteTable);
        // At other assumed rates the relative error follows the rate, so
        // only the rate itself plans alike.
        QCOMPARE(report()->tableText(Table::Rates).split(QLatin1Char('\n')).at(3),
                 absoluteRates.split(QLatin1Char('\n')).at(3));
        QCOMPARE(child<QLabel>("inputsLine")->text(),
                 QStringLiteral("%1 per %2 per day %3, design effect 1.0, 95% confidence")
                     .arg(events)
                     .arg(denominator, said));
        const QString paragraph = report()->paragraph();
        QVERIFY2(paragraph.contains(QStringLiteral("with a precision of %1: a 95% confidence interval").arg(said)),
                 qPrintable(paragraph));
        // The calculator keeps its own ± error.
        QCOMPARE(h_->form->spnError->value(), error);

        // Back to the calculator's error: the line says it alone.
        child<QRadioButton>("modeErrorRadio")->click();
        QVERIFY(h_->settle());
        QVERIFY(!child<QLineEdit>("relativeErrorEdit")->isEnabled());
        QVERIFY(!child<QLabel>("inputsLine")->text().contains(QStringLiteral("of the rate")));
        QCOMPARE(report()->tableText(Table::Methods), absoluteTable);
    }

    // A percentage the plan cannot take gives no plan and says why.
    void relativeErrorRefused_data()
    {
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("reason");
        QTest::newRow("too small") << "0.05"
                                   << "the relative error \"0.05\" is not a percentage from 0.1 to below 1000";
        QTest::newRow("too large") << "1000"
                                   << "the relative error \"1000\" is not a percentage from 0.1 to below 1000";
        QTest::newRow("not a number") << "1e2"
                                      << "the relative error \"1e2\" is not a percentage from 0.1 to below 1000";
        QTest::newRow("empty") << ""
                               << "no relative error is given";
    }

    void relativeErrorRefused()
    {
        QFETCH(QString, percent);
        QFETCH(QString, reason);
        chooseRelative(percent);
        QVERIFY(!report()->hasPlan());
        QCOMPARE(report()->model(Table::Methods)->rowCount(), 0);
        QCOMPARE(report()->model(Table::Rates)->rowCount(), 0);
        QCOMPARE(child<QLabel>("planStatus")->text(), QStringLiteral("No plan for these inputs: %1.").arg(reason));
    }

    // Coverage and chance at the band's factors, for every method: sums over
    // the counts in SciPy at the factors times the expected count.
    void rateBand_data()
    {
        QTest::addColumn<QString>("band");
        QTest::addColumn<QStringList>("factors");
        QTest::addColumn<QStringList>("normal"); // coverage low, high; chance low, high
        QTest::addColumn<QStringList>("exact");
        QTest::addColumn<QString>("message");
        QTest::newRow("default") << "0.8, 1.2" << QStringList{"0.8", "1.2"}
                                 << QStringList{"80.7%", "94.1%", "58.5%", "31.4%"}
                                 << QStringList{"96.0%", "96.2%", "78.0%", "43.8%"} << "";
        QTest::newRow("half and twice, in either order")
            << "2, 0.5" << QStringList{"0.5", "2"} << QStringList{"85.3%", "94.2%", "72.5%", "5.2%"}
            << QStringList{"98.5%", "97.5%", "95.7%", "6.4%"} << "";
        QTest::newRow("a bad factor keeps the default")
            << "0.8, abc" << QStringList{"0.8", "1.2"} << QStringList{"80.7%", "94.1%", "58.5%", "31.4%"}
            << QStringList{"96.0%", "96.2%", "78.0%", "43.8%"}
            << "\"abc\" is not a factor above 0 up to 10; the band 0.8, 1.2 is used.";
        QTest::newRow("one factor keeps the default")
            << "0.9" << QStringList{"0.8", "1.2"} << QStringList{"80.7%", "94.1%", "58.5%", "31.4%"}
            << QStringList{"96.0%", "96.2%", "78.0%", "43.8%"}
            << "Give two factors, such as 0.8, 1.2; the band 0.8, 1.2 is used.";
    }

    void rateBand()
    {
        QFETCH(QString, band);
        QFETCH(QStringList, factors);
        QFETCH(QStringList, normal);
        QFETCH(QStringList, exact);
        QFETCH(QString, message);
        QCOMPARE(child<QLineEdit>("rateBandEdit")->text(), QStringLiteral("0.8, 1.2"));
        typeInto("rateBandEdit", band);
        auto *shown = child<QLabel>("rateBandMessage");
        QCOMPARE(shown->isVisible(), !message.isEmpty());
        QCOMPARE(shown->text(), message);
        const QStringList names{QStringLiteral("coverage at %1\u00D7").arg(factors[0]),
                                QStringLiteral("coverage at %1\u00D7").arg(factors[1]),
                                QStringLiteral("chance at %1\u00D7").arg(factors[0]),
                                QStringLiteral("chance at %1\u00D7").arg(factors[1])};
        QStringList normalShown, exactShown;
        for (const QString &name : names) {
            const int c = h_->figureRow(name);
            QVERIFY2(c >= 0, qPrintable(name));
            normalShown << h_->methodFigure(0, c);
            exactShown << h_->methodFigure(2, c);
        }
        QCOMPARE(normalShown, normal);
        QCOMPARE(exactShown, exact);
        // The N and the coverage at the assumed rate do not move with the band.
        QCOMPARE(methodsRow(0), kDefaultN);
        const QString paragraph = report()->paragraph();
        // The paragraph's figures are at the person-time it plans for, not N.
        const QString clause =
            QStringLiteral("; if it is %1 or %2 times the one assumed, with probability ").arg(factors[0], factors[1]);
        QVERIFY2(paragraph.contains(clause), qPrintable(paragraph));
    }

    // The person-time question shows the coverage at the band's factors:
    // at T = 50390 the exact plan's own figures.
    void rateBandForAPersonTime()
    {
        child<QRadioButton>("modePersonTimeRadio")->click();
        typeInto("personTimeEdit", QStringLiteral("50390"));
        QVERIFY(report()->hasPlan());
        QCOMPARE(h_->methodFigure(2, h_->figureRow(QStringLiteral("coverage at 0.8\u00D7"))), QStringLiteral("96.0%"));
        QCOMPARE(h_->methodFigure(2, h_->figureRow(QStringLiteral("coverage at 1.2\u00D7"))), QStringLiteral("96.2%"));
        QCOMPARE(h_->figureRow(QStringLiteral("chance at 0.8\u00D7")), -1);
        QVERIFY(report()->paragraph().contains(
            QStringLiteral("if it is 0.8 or 1.2 times the one assumed, with probability 96.0% and 96.2%.")));
        // N at assumed rates is a question of the ± error alone.
        QVERIFY(!child<QTableView>("rateTable")->isVisible());
    }

    // N at an assumed rate is the plan of that rate written out: half of 1
    // per 10000 is 1 per 20000. An absolute ± 1 per 10000 stays, ± 2 per
    // 20000; a relative ± 100% follows the rate, ± 1 per 20000.
    void assumedRates_data()
    {
        QTest::addColumn<QString>("percent"); // empty: the absolute ± 1
        QTest::addColumn<int>("twinError");   // per 20000
        QTest::newRow("absolute error") << "" << 2;
        QTest::newRow("relative error") << "100" << 1;
    }

    void assumedRates()
    {
        QFETCH(QString, percent);
        QFETCH(int, twinError);
        QCOMPARE(child<QLineEdit>("ratesEdit")->text(), QStringLiteral("0.5, 0.8, 1, 1.25, 2"));
        if (!percent.isEmpty())
            chooseRelative(percent);
        const QAbstractItemModel *rates = report()->model(Table::Rates);
        QCOMPARE(rates->rowCount(), 5);
        QCOMPARE(rates->columnCount(), 6);
        QCOMPARE(h_->header(Table::Rates, 0, Qt::Vertical), QStringLiteral("0.5\u00D7 the rate"));
        QCOMPARE(h_->header(Table::Rates, 5, Qt::Horizontal).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                 QStringLiteral("Byar N (person-days)"));
        QStringList atOne, atHalf;
        for (int m = 0; m < 6; ++m) {
            atOne << h_->cell(Table::Rates, 2, m);
            atHalf << h_->cell(Table::Rates, 0, m);
        }
        QCOMPARE(atOne, kDefaultN);

        // The halved rate written out, in the calculator, as the absolute twin.
        if (!percent.isEmpty()) {
            child<QRadioButton>("modeErrorRadio")->click();
            QVERIFY(h_->settle());
        }
        h_->setInputs(1, QStringLiteral("20000"), twinError, 0);
        QCOMPARE(methodsRow(0), atHalf);
    }

    // Factors outside 0.1 to 10 are named and left out; the rest are planned
    // in ascending order.
    void assumedRatesRefused()
    {
        auto *edit = child<QLineEdit>("ratesEdit");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("2, 20, x, 1"));
        QVERIFY(h_->settle());
        QCOMPARE(child<QLabel>("ratesMessage")->text(),
                 QStringLiteral("\"20\" and \"x\" are not factors from 0.1 to 10 "
                                "and are left out."));
        QCOMPARE(report()->model(Table::Rates)->rowCount(), 2);
        QCOMPARE(h_->header(Table::Rates, 0, Qt::Vertical), QStringLiteral("1\u00D7 the rate"));
        QCOMPARE(h_->cell(Table::Rates, 0, 2), QStringLiteral("50390"));
        // Twice the rate with an absolute error: the normal N is z²·2λ/h²,
        // 2 × 38416.
        QCOMPARE(h_->cell(Table::Rates, 1, 0), QStringLiteral("76832"));
    }
};

QTEST_MAIN(ReportSensitivityTest)
#include "reportsensitivity_test.moc"

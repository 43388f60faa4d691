// How the report follows an input: the methods table within the input's own
// event, the rest on the passes of the event loop after it, and nothing of
// a superseded input left on show; the layout holds still while typing.
#include "reportharness.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>

using reporttest::Harness;
using Table = PlanningReport::Table;

class ReportUpdateTest : public reporttest::OpenReportTest
{
    Q_OBJECT

private slots:
    // N at 95% is 1.96² · 10000 person-days per event per 10000 at ± 1.
    void tableWithinTheEvent_data()
    {
        QTest::addColumn<int>("ups");
        QTest::newRow("one step") << 1;
        QTest::newRow("two steps, the first superseded") << 2;
    }

    void tableWithinTheEvent()
    {
        QFETCH(int, ups);
        for (int i = 0; i < ups; ++i)
            QTest::keyClick(h_->form->spnEvents, Qt::Key_Up);
        const int events = 1 + ups;
        const QString n = QString::number(38416 * events);
        const QString rate = QStringLiteral("%1 per 10000 per day").arg(events);
        // No pass of the event loop yet: the table and what the report
        // hands out already hold the new plan.
        QCOMPARE(h_->methodFigure(0, 0), n);
        QVERIFY(report()->paragraph().contains(rate));
        QVERIFY(report()->scenariosPending());

        QVERIFY(h_->settle());
        QVERIFY(child<QTextEdit>("paragraph")->toPlainText().contains(rate));
        QCOMPARE(child<QTextEdit>("paragraph")->toPlainText(), report()->paragraph());
        QVERIFY(!child<QTextEdit>("notes")->toPlainText().isEmpty());
        // The first row of the scenarios is the inputs' own error and design effect.
        QCOMPARE(h_->header(Table::Scenarios, 0, Qt::Vertical), QStringLiteral("\u00B1 1, design effect 1.0"));
        QCOMPARE(h_->cell(Table::Scenarios, 0, 0), n);
    }

    // Lists edited before the new plan's details are shown keep the edit.
    void listEditedBeforeTheDetails()
    {
        QTest::keyClick(h_->form->spnEvents, Qt::Key_Up);
        auto *errors = child<QLineEdit>("errorsEdit");
        errors->selectAll();
        QTest::keyClicks(errors, QStringLiteral("2, 4"));
        QVERIFY(h_->settle());
        QCOMPARE(errors->text(), QStringLiteral("2, 4"));
        // Two errors, each at design effects 1.0, 1.5 and 2.0.
        QCOMPARE(report()->model(Table::Scenarios)->rowCount(), 6);
        QCOMPARE(h_->header(Table::Scenarios, 0, Qt::Vertical), QStringLiteral("\u00B1 2, design effect 1.0"));
        // 2 per 10000 at ± 2: a quarter of 76832.
        QCOMPARE(h_->cell(Table::Scenarios, 0, 0), QStringLiteral("19208"));
    }

    // Typing figures that widen the methods table's columns past the table
    // and back does not move what lies below it; a new width fits it anew.
    void steadyWhileTyping()
    {
        auto *table = child<QTableView>("methodsTable");
        auto *notes = child<QTextEdit>("notes");
        const auto typeDenominator = [this](const QString &text) {
            h_->form->cboDenominator->setEditText(text);
            QVERIFY(h_->settle());
            QTest::qWait(20);
        };
        const auto widen = [this](int by) {
            const int width = report()->width() + by;
            report()->resize(width, report()->height());
            QVERIFY(QTest::qWaitFor([&] { return report()->width() == width; }, 2000));
            QTest::qWait(20);
        };
        // N of 9 digits at 1000 per 10000, design effect 9.5, and of 14 at
        // 1000 per 2147483647: a width where the table needs its scroll bar
        // for the second alone.
        h_->setInputs(1000, QStringLiteral("10000"), 1, 17);
        // From a width where the 9-digit figures fit, however many columns there are.
        while (table->horizontalScrollBar()->isVisible() && report()->width() < 4000)
            widen(100);
        int fitted = 0, notesAt = 0;
        bool bar = false;
        while (!bar && report()->width() > 300) {
            widen(-20);
            fitted = table->height();
            // Below the table: the plan line above it may wrap anew as the
            // figures grow.
            notesAt = notes->y() - table->y();
            typeDenominator(QStringLiteral("2147483647"));
            bar = table->horizontalScrollBar()->isVisible();
            typeDenominator(QStringLiteral("10000"));
            QVERIFY2(!table->horizontalScrollBar()->isVisible(), "columns of 9-digit figures do not fit");
        }
        QVERIFY(bar);

        // The scroll bar's room stays as the figures narrow and widen again.
        const int room = table->horizontalScrollBar()->sizeHint().height();
        for (const char *text : {"10000", "214748364", "2147483647", "21474836", "10000"}) {
            typeDenominator(QString::fromLatin1(text));
            QCOMPARE(table->height(), fitted + room);
            QCOMPARE(notes->y() - table->y(), notesAt + room);
        }
        typeDenominator(QStringLiteral("2147483647"));
        // All three rows stay in sight above the scroll bar.
        QVERIFY(table->horizontalScrollBar()->isVisible());
        QVERIFY(table->visualRect(table->model()->index(2, 0)).bottom() < table->viewport()->height());

        // A new width fits the table to its columns again.
        typeDenominator(QStringLiteral("10000"));
        widen(10);
        QCOMPARE(table->height(), fitted);
        QCOMPARE(notes->y() - table->y(), notesAt);
    }
};

QTEST_MAIN(ReportUpdateTest)
#include "reportupdate_test.moc"

// The stored window description on its own: loading it binds each control's
// event to its handler by name and runs none of them.
#include "platform/editcombobox.h"
#include "platform/spinbutton.h"
#include "platform/spinedit.h"
#include "ui_VornaQuistCalc.h"

#include <QDialog>
#include <QMap>
#include <QTest>
#include <QToolButton>

#include <functional>

// Stands in for the window class: the same handler names, each only counted.
class CountingDialog : public QDialog
{
    Q_OBJECT

public:
    // A name without an entry was not called, so an empty map means that no handler ran.
    QMap<QString, int> calls;

public slots:
    void spnEventsChange() { ++calls["spnEventsChange"]; }
    void spnErrorChange() { ++calls["spnErrorChange"]; }
    void cboDenominatorChange() { ++calls["cboDenominatorChange"]; }
    void cboUnitTimeChange() { ++calls["cboUnitTimeChange"]; }
    void SpnBtnDEFUpClick() { ++calls["SpnBtnDEFUpClick"]; }
    void SpnBtnDEFDownClick() { ++calls["SpnBtnDEFDownClick"]; }
    void btnHelpClick() { ++calls["btnHelpClick"]; }
};

using Action = std::function<void(Ui::TfrmVornaQuist &)>;
// Lets a test data column hold an Action, so a row can carry the code that triggers its event.
Q_DECLARE_METATYPE(Action)

class UiDescriptionTest : public QObject
{
    Q_OBJECT

private slots:
    void loadingRunsNoHandler()
    {
        CountingDialog dialog;
        Ui::TfrmVornaQuist ui;
        ui.setupUi(&dialog);
        // On failure the message lists the handlers that ran.
        QVERIFY2(dialog.calls.isEmpty(), qPrintable(dialog.calls.keys().join(", ")));
        QCOMPARE(ui.cboDenominator->currentText(), QStringLiteral("10000"));
        // Index -1 with the text 10000: the text stands in the edit field and no list entry is
        // selected.
        QCOMPARE(ui.cboDenominator->currentIndex(), -1);
        QCOMPARE(ui.spnEvents->text(), QStringLiteral("1"));
        QCOMPARE(ui.EditDesignEffect->text(), QStringLiteral("1.0"));
    }

    // The actions change a value where the signal depends on a change: 5 replaces 10000, and
    // stepUp() leaves the starting value. The design effect arrows are clicked as buttons, and
    // their slots here just count.
    void eachEventReachesItsHandler_data()
    {
        QTest::addColumn<Action>("act");
        QTest::addColumn<QString>("handler");
        QTest::newRow("event count") << Action([](auto &ui) { ui.spnEvents->stepUp(); }) << "spnEventsChange";
        QTest::newRow("error") << Action([](auto &ui) { ui.spnError->stepUp(); }) << "spnErrorChange";
        QTest::newRow("denominator") << Action([](auto &ui) { ui.cboDenominator->setEditText("5"); })
                                     << "cboDenominatorChange";
        QTest::newRow("unit") << Action([](auto &ui) { ui.cboUnitTime->setEditText("week"); }) << "cboUnitTimeChange";
        QTest::newRow("design effect up")
            << Action([](auto &ui) { ui.SpnBtnDEF->upHalf()->click(); }) << "SpnBtnDEFUpClick";
        QTest::newRow("design effect down")
            << Action([](auto &ui) { ui.SpnBtnDEF->downHalf()->click(); }) << "SpnBtnDEFDownClick";
        QTest::newRow("help") << Action([](auto &ui) { ui.btnHelp->click(); }) << "btnHelpClick";
    }

    void eachEventReachesItsHandler()
    {
        QFETCH(Action, act);
        QFETCH(QString, handler);
        // A new dialog for each row, so the count starts at zero.
        CountingDialog dialog;
        Ui::TfrmVornaQuist ui;
        ui.setupUi(&dialog);
        act(ui);
        // The whole map is compared: a second call, or another handler running as well, fails like
        // a missing call. For the row help the map must be btnHelpClick with 1.
        QCOMPARE(dialog.calls, (QMap<QString, int>{{handler, 1}}));
    }
};

QTEST_MAIN(UiDescriptionTest)
#include "uidescription_test.moc"

// The window without a mouse and without sight: the design effect from the
// keyboard, and what assistive technology is told.
#include "calc/designeffect.h"
#include "platform/announcer.h"
#include "platform/application.h"
#include "platform/editcombobox.h"
#include "platform/spinbutton.h"
#include "platform/spinedit.h"
#include "window/VornaQuistCalc.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace windowtest;

// init() opens a form for each test and cleanup() closes it, so the tests share no values. They
// start from event count 1, error 1, design effect 1.0 and N 38416, with the focus in spnEvents;
// the expected numbers are multiples of that N.
class KeyboardAccessTest : public WindowFixture
{
    Q_OBJECT

private:
    // Goes to the widget that has the focus, not to SpnBtnDEF, so the shortcut itself has to bring
    // the focus over.
    void pressAltD() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier); }

    static Qt::Key keyNamed(const QString &name)
    {
        static const QHash<QString, Qt::Key> keys{
            {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End}};
        return keys.value(name, Qt::Key_unknown);
    }

private slots:
    void init()
    {
        openForm();
        // The tests rely on this start: pressAltD() sends its key to the focused widget, and some
        // tests check that the focus is still here at the end.
        QCOMPARE(QApplication::focusWidget(), form().spnEvents);
    }

    void cleanup()
    {
        // Runs before the form goes away. A test that provokes a message box has to account for it
        // with expectOneFailure() first, or it fails here.
        expectNoFailure();
        closeForm();
    }

    // A step is 0.5 and N grows in proportion to the design effect: 38416 x 1.5 = 57624, 38416 x
    // 2.0 = 76832, 38416 x 9.5 = 364952. At either bound a further step leaves both values as they
    // are.
    void designEffectFromTheKeyboard_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("designEffect");
        QTest::addColumn<QString>("expectedN");
        QTest::newRow("Alt+D alone changes nothing") << QStringList{} << "1.0"
                                                     << "38416";
        QTest::newRow("Up") << QStringList{"Up"} << "1.5"
                            << "57624";
        QTest::newRow("Up, Up") << QStringList{"Up", "Up"} << "2.0"
                                << "76832";
        QTest::newRow("Up, Up, Down") << QStringList{"Up", "Up", "Down"} << "1.5"
                                      << "57624";
        QTest::newRow("Up, Up, Down, End") << QStringList{"Up", "Up", "Down", "End"} << "9.5"
                                           << "364952";
        QTest::newRow("Up, Up, Down, End, Home") << QStringList{"Up", "Up", "Down", "End", "Home"} << "1.0"
                                                 << "38416";
        QTest::newRow("Down at the lower bound") << QStringList{"Down"} << "1.0"
                                                 << "38416";
        QTest::newRow("End, Up at the upper bound") << QStringList{"End", "Up"} << "9.5"
                                                    << "364952";
    }

    void designEffectFromTheKeyboard()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, designEffect);
        QFETCH(QString, expectedN);
        pressAltD();
        // Checked before the keys are sent, because they go straight to the button and would reach
        // it even if Alt+D had not moved the focus.
        QCOMPARE(QApplication::focusWidget(), form().SpnBtnDEF);
        for (const QString &key : keys)
            QTest::keyClick(form().SpnBtnDEF, keyNamed(key));
        QCOMPARE(form().EditDesignEffect->text(), designEffect);
        QCOMPARE(n(), expectedN);
        QCOMPARE(QApplication::focusWidget(), form().SpnBtnDEF);
    }

    void keysStepAsTheArrowsDo()
    {
        // Each key press runs the handler of the half it stands for, once.
        QSignalSpy ups(form().SpnBtnDEF, &SpinButton::up);
        QSignalSpy downs(form().SpnBtnDEF, &SpinButton::down);
        QSignalSpy results(form().edtSampleSize, &QLineEdit::textChanged);
        pressAltD();
        QTest::keyClick(form().SpnBtnDEF, Qt::Key_Down); // at the bound: recalculated anyway
        QCOMPARE(downs.size(), 1);
        // Design effect and N end as they were, 1.0 and 38416, yet the text changed twice:
        // textChanged is silent when the same text is set again, so the result was replaced and
        // then written anew.
        QCOMPARE(results.size(), 2);
        QTest::keyClick(form().SpnBtnDEF, Qt::Key_End); // seventeen steps from 1.0 to 9.5
        // End emits up once for each step: (9.5 - 1.0) / 0.5 = 17.
        QCOMPARE(ups.size(), 17);
        QTest::keyClick(form().SpnBtnDEF, Qt::Key_Home);
        // The spy is not cleared in between: one Down at the bound, then seventeen steps back to
        // 1.0. Unlike Down, Home at the bound emits nothing.
        QCOMPARE(downs.size(), 1 + 17);
        QTest::keyClick(form().SpnBtnDEF, Qt::Key_Home); // already there: no step
        QCOMPARE(downs.size(), 1 + 17);
    }

    void aFailingStepIsReportedAsFromTheArrows()
    {
        // Emptying the denominator recalculates by itself, so the first failure is reported before
        // a key is pressed and has to be accounted for on its own.
        form().cboDenominator->setEditText(QString());
        expectOneFailure(kDivisionByZero);
        pressAltD();
        QTest::keyClick(form().SpnBtnDEF, Qt::Key_Up);
        expectOneFailure(kDivisionByZero);
        QCOMPARE(form().EditDesignEffect->text(), QStringLiteral("1.5"));
        QCOMPARE(n(), QString());
        // End stops at its first failure: one message, not sixteen.
        QTest::keyClick(form().SpnBtnDEF, Qt::Key_End);
        expectOneFailure(kDivisionByZero);
        // One step of 0.5 from 1.5, then the failure ends the run; 9.5 would have needed sixteen
        // steps.
        QCOMPARE(form().EditDesignEffect->text(), QStringLiteral("2.0"));
        QCOMPARE(QApplication::focusWidget(), form().SpnBtnDEF);
    }

    void tabLeavesToTheNeighboursInTheCycle_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("next");
        QTest::newRow("Tab") << Qt::Key_Tab << "btnHelp";
        QTest::newRow("Shift+Tab") << Qt::Key_Backtab << "cboUnitTime";
    }

    void tabLeavesToTheNeighboursInTheCycle()
    {
        QFETCH(Qt::Key, key);
        QFETCH(QString, next);
        pressAltD();
        // Qt delivers Shift+Tab as Key_Backtab with Shift held, so the modifier follows from the
        // key.
        QTest::keyClick(form().SpnBtnDEF, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
        QVERIFY(!form().SpnBtnDEF->hasFocus());
    }

    void focusFrameShowsOnlyWhileFocused()
    {
        const QImage unfocused = form().SpnBtnDEF->grab().toImage();
        pressAltD();
        QVERIFY(form().SpnBtnDEF->grab().toImage() != unfocused);
        QTest::keyClick(form().SpnBtnDEF, Qt::Key_Tab);
        // Equal pixel for pixel to the first picture, so nothing drawn for the focus may remain
        // once it has left.
        QCOMPARE(form().SpnBtnDEF->grab().toImage(), unfocused);
    }

    void mouseUsersSeeNoChange()
    {
        // With NoFocus neither Tab nor a click gives the button the focus; the shortcut has to set
        // it. The click on the arrow therefore steps to 1.5 and leaves the focus in spnEvents.
        QCOMPARE(form().SpnBtnDEF->focusPolicy(), Qt::NoFocus);
        clickArrow(form().SpnBtnDEF->upHalf());
        QCOMPARE(form().EditDesignEffect->text(), QStringLiteral("1.5"));
        QCOMPARE(QApplication::focusWidget(), form().spnEvents);
    }

    void altDDoesNothingWhenTheWindowIsNotActive()
    {
        QWidget other;
        other.setFocusPolicy(Qt::StrongFocus);
        other.show();
        other.activateWindow();
        // Activation is asynchronous. Without the wait the form could still be the active window
        // when Alt+D is sent, and the test would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTest::keyClick(&other, Qt::Key_D, Qt::AltModifier);
        QVERIFY(!form().SpnBtnDEF->hasFocus());
        QTest::keyClick(&other, Qt::Key_Up);
        QCOMPARE(form().EditDesignEffect->text(), QStringLiteral("1.0"));
    }

    void shortcutIsNamedWhereItIsReached()
    {
        // Tab does not stop at the button, so the shortcut has to be told both in the tool tip and
        // in the description that assistive technology reads.
        QVERIFY(form().SpnBtnDEF->toolTip().contains(QStringLiteral("Alt+D")));
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(form().SpnBtnDEF);
        QVERIFY(button->text(QAccessible::Description).contains(QStringLiteral("Alt+D")));
    }

    void spinControlsAreSpinButtonsToAssistiveTechnology_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        // The rows name controls by object name, since the test finds them with findChild(). The
        // starting value equals the minimum in each of the three.
        QTest::newRow("events") << "spnEvents"
                                << "Rate" << 1.0 << 1.0 << 1000.0 << 1.0;
        QTest::newRow("error") << "spnError"
                               << "± Error" << 1.0 << 1.0 << 500.0 << 1.0;
        QTest::newRow("design effect") << "SpnBtnDEF"
                                       << "Design Effect" << calc::kDesignEffectMin << calc::kDesignEffectMin
                                       << calc::kDesignEffectMax << calc::kDesignEffectStep;
    }

    void spinControlsAreSpinButtonsToAssistiveTechnology()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(double, value);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, step);
        QAccessibleInterface *spin = QAccessible::queryAccessibleInterface(form().findChild<QWidget *>(control));
        QVERIFY(spin);
        QCOMPARE(spin->role(), QAccessible::SpinBox);
        QCOMPARE(spin->text(QAccessible::Name), name);
        QAccessibleValueInterface *v = spin->valueInterface();
        QVERIFY(v);
        QCOMPARE(v->currentValue().toDouble(), value);
        QCOMPARE(v->minimumValue().toDouble(), minimum);
        QCOMPARE(v->maximumValue().toDouble(), maximum);
        QCOMPARE(v->minimumStepSize().toDouble(), step);
        // Must hold for SpnBtnDEF too, although its focus policy is NoFocus, so the state cannot
        // simply be taken from the policy.
        QVERIFY(spin->state().focusable);
        // The arrows keep their names.
        QStringList children;
        for (int i = 0; i < spin->childCount(); ++i)
            children << spin->child(i)->text(QAccessible::Name);
        QVERIFY2(children.contains("Increase") && children.contains("Decrease"), qPrintable(children.join(',')));
    }

    void spinEditKeepsItsDigitsAsText()
    {
        form().spnEvents->setText(QStringLiteral("123"));
        QAccessibleInterface *spin = QAccessible::queryAccessibleInterface(form().spnEvents);
        QAccessibleTextInterface *text = spin->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 3);
        QCOMPARE(text->text(0, 3), QStringLiteral("123"));
        QCOMPARE(text->cursorPosition(), 3);
        QCOMPARE(spin->valueInterface()->currentValue().toInt(), 123);
        // A text that reads as no number: the value is the minimum, the text stays.
        form().spnEvents->clear();
        QCOMPARE(spin->valueInterface()->currentValue().toInt(), 1);
        QCOMPARE(text->characterCount(), 0);
    }

    // N also grows in proportion to the event count: one Up makes it 2 and N 2 x 38416 = 76832,
    // two make 3 x 38416 = 115248, five make 6 x 38416 = 230496. An empty text means that no
    // announcement may come.
    void newNIsAnnouncedOnce_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("announcement");
        QTest::newRow("Up") << QStringList{"Up"} << "N 76832 person-days";
        QTest::newRow("Up, Up") << QStringList{"Up", "Up"} << "N 115248 person-days";
        QTest::newRow("five quick steps: only the last") << QStringList(5, "Up") << "N 230496 person-days";
        QTest::newRow("Up, Down: N as before, nothing") << QStringList{"Up", "Down"} << "";
        QTest::newRow("Down at the bound: nothing") << QStringList{"Down"} << "";
    }

    void newNIsAnnouncedOnce()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, announcement);
        Announcer *announcer = form().announcer();
        QVERIFY(!announcer->isPending()); // nothing at start-up
        QVERIFY(announcer->isHidden());
        QSignalSpy announced(announcer, &Announcer::announced);
        for (const QString &key : keys)
            QTest::keyClick(form().spnEvents, keyNamed(key));
        if (announcement.isEmpty()) {
            // Nothing may even be waiting, so the test can end here without sitting out the delay.
            QVERIFY(!announcer->isPending());
            QVERIFY(announced.isEmpty());
            return;
        }
        // Waits for the signal, at most 5000 ms. The spy was set up before the keys, so an early
        // announcement would be counted too and break the size of one.
        QVERIFY(announced.wait(5000));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.front().front().toString(), announcement);
        QCOMPARE(announcer->message(), announcement);
        QVERIFY(announcer->isVisible());
        QVERIFY(!announcer->isPending());
        QCOMPARE(QApplication::focusWidget(), form().spnEvents);
        // The notification is a notification to assistive technology, named by the message.
        QAccessibleInterface *note = QAccessible::queryAccessibleInterface(announcer);
        QCOMPARE(note->role(), QAccessible::Notification);
        QCOMPARE(note->text(QAccessible::Name), announcement);
        QVERIFY(!note->state().invisible);
        QVERIFY(!note->state().focusable);
    }

    void aFailureDropsTheStaleN()
    {
        Announcer *announcer = form().announcer();
        QSignalSpy announced(announcer, &Announcer::announced);
        QTest::keyClick(form().spnEvents, Qt::Key_Up); // N 76832 waits to be announced
        QVERIFY(announcer->isPending());
        form().cboDenominator->setEditText(QString());
        expectOneFailure(kDivisionByZero);
        // The message box has said it; the notification holds it, unannounced.
        QVERIFY(!announcer->isPending());
        QCOMPARE(announcer->message(), kDivisionByZero);
        // The next N is news even where it equals the N before the failure.
        form().cboDenominator->setEditText(QStringLiteral("10000"));
        // Restoring 10000 gives 2 x 38416 = 76832 again, the N that was dropped unannounced, and
        // exactly one announcement has to follow.
        QVERIFY(announced.wait(5000));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.front().front().toString(), QStringLiteral("N 76832 person-days"));
    }
};

VORNAQUIST_WINDOW_TEST_MAIN(KeyboardAccessTest)

#include "keyboardaccess_test.moc"

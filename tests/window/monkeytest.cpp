// Random events on the real window. After every event the captions must
// match the combo box texts, and N must be exactly the core's N for what
// the controls show, or empty with exactly one message box for that event.
//   VORNAQUIST_MONKEY_SEED=<n>    replay a run (the seed is printed)
//   VORNAQUIST_MONKEY_EVENTS=<n>  how many events (default 3000)
#include "calc/samplesize.h"
#include "platform/application.h"
#include "platform/editcombobox.h"
#include "platform/spinbutton.h"
#include "platform/spinedit.h"
#include "window/VornaQuistCalc.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace windowtest;

// randomEvents() alternates act(), which does one user action, with check(), which compares the
// form with the core. The choices are drawn from random_, so a repeated seed draws the same
// numbers; a new action has to use pick() as well to stay replayable.
class MonkeyTest : public WindowFixture
{
    Q_OBJECT

private:
    QRandomGenerator random_;
    // One spy for each signal that triggers a recalculation. Their counts grow through the run, so
    // the difference of two sums belongs to the event in between.
    std::vector<std::unique_ptr<QSignalSpy>> spies_;

    // Gives 0 to n - 1; n must be positive.
    int pick(int n) { return static_cast<int>(random_.bounded(n)); }

    QString randomText(int length)
    {
        // Digits and signs beside characters that take several bytes in UTF-8, so the core also
        // gets text it cannot read as a number.
        static const QString alphabet = QStringLiteral("0123456789$xX+- ,.eabcñé±€漢\t");
        QString text;
        for (int i = 0; i < length; ++i)
            text += alphabet[pick(alphabet.size())];
        return text;
    }

    QList<QToolButton *> arrows()
    {
        return {form().spnEvents->upArrow(),  form().spnEvents->downArrow(), form().spnError->upArrow(),
                form().spnError->downArrow(), form().SpnBtnDEF->upHalf(),    form().SpnBtnDEF->downHalf()};
    }

    QWidget *focusTarget()
    {
        // Keys must reach the form, so it is made active first. Failing to do so is only a
        // warning, and the event goes on.
        if (!form().isActiveWindow()) {
            form().activateWindow();
            if (!QTest::qWaitForWindowActive(&form()))
                qWarning("the window did not become active again");
        }
        QWidget *focus = QApplication::focusWidget();
        // An editable combo box takes the focus on behalf of its line edit; the keys are meant for
        // the line edit. Without a focused widget spnEvents gets them.
        if (auto *combo = qobject_cast<QComboBox *>(focus))
            return combo->lineEdit();
        return focus ? focus : form().spnEvents;
    }

    // One random user action; returns a short description for the log.
    QString act()
    {
        // The thresholds cut 0 to 99 into bands, so they must rise: below 25 is an arrow click, 25
        // a held arrow, 26 to 59 a key, 60 to 79 a typed character. A band's width is its share in
        // percent, 34 for keys.
        const int kind = pick(100);
        if (kind < 25) {
            QToolButton *arrow = arrows()[pick(6)];
            clickArrow(arrow);
            return "click " + arrow->accessibleName();
        }
        if (kind < 26) {
            QToolButton *arrow = arrows()[pick(6)];
            // 300 to 799 ms. At one event in a hundred, 3000 events spend about 30 such waits.
            const int ms = 300 + pick(500);
            QTest::mousePress(arrow, Qt::LeftButton, {}, arrow->rect().center());
            QTest::qWait(ms);
            QTest::mouseRelease(arrow, Qt::LeftButton, {}, arrow->rect().center());
            return QString("hold %1 %2 ms").arg(arrow->accessibleName()).arg(ms);
        }
        if (kind < 60) {
            static const Qt::Key keys[] = {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Home, Qt::Key_End,
                                           Qt::Key_Left,   Qt::Key_Right,     Qt::Key_Up,   Qt::Key_Down};
            const Qt::Key key = keys[pick(8)];
            const Qt::KeyboardModifiers modifiers = pick(5) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::keyClick(focusTarget(), key, modifiers);
            return QString("key %1").arg(QKeySequence(key | modifiers).toString());
        }
        if (kind < 80) {
            const QString text = randomText(1);
            typeText(focusTarget(), text);
            return "type " + text;
        }
        if (kind < 84) {
            // One time in four a text of 5000 characters, otherwise 1 to 12. Selecting everything
            // first, one time in three, makes the paste replace the whole text or the cut empty
            // the field.
            QGuiApplication::clipboard()->setText(randomText(pick(4) == 0 ? 5000 : 1 + pick(12)));
            QWidget *target = focusTarget();
            if (pick(3) == 0)
                QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(target, pick(2) ? Qt::Key_V : Qt::Key_X, Qt::ControlModifier);
            return "paste or cut";
        }
        if (kind < 90) {
            EditComboBox *combo = pick(2) ? form().cboDenominator : form().cboUnitTime;
            combo->showPopup();
            QAbstractItemView *view = combo->view();
            view->setCurrentIndex(view->model()->index(pick(combo->count()), 0));
            QTest::keyClick(view, Qt::Key_Return);
            return "pick " + combo->objectName();
        }
        if (kind < 97) {
            QTest::keyClick(focusTarget(), Qt::Key_Tab, pick(2) ? Qt::ShiftModifier : Qt::NoModifier);
            return "tab";
        }
        if (kind < 99) {
            static const char *targets[] = {"spnEvents", "spnError", "cboDenominator", "cboUnitTime"};
            auto *widget = form().findChild<QWidget *>(targets[pick(4)]);
            // Five pixels from the left edge lands in the text and not on a combo box's drop-down
            // arrow.
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, widget->height() / 2));
            return "click into " + widget->objectName();
        }
        QTest::mouseClick(form().btnHelp, Qt::LeftButton);
        return "help";
    }

    // Every bound event runs exactly one recalculation.
    qsizetype recalculations() const
    {
        qsizetype count = 0;
        for (const auto &spy : spies_)
            count += spy->size();
        return count;
    }

    void check(const QString &what, qsizetype boxesBefore, qsizetype recalculationsBefore, const QString &nBefore)
    {
        const QString denominator = form().cboDenominator->currentText();
        const QString unit = form().cboUnitTime->currentText();
        QCOMPARE(form().lblRateText->text(), "per " + denominator + " per " + unit);
        // With the unit day this reads person-days; an empty unit gives person-s.
        QCOMPARE(form().lblVornaQuistText->text(), "person-" + unit + "s");

        std::optional<std::int64_t> expected;
        QString failure;
        try {
            // Named, because the string views passed to the core point into these bytes.
            const QByteArray d = denominator.toUtf8();
            const QByteArray e = form().EditDesignEffect->text().toUtf8();
            expected =
                calc::sampleSize(form().spnEvents->value(), form().spnError->value(),
                                 std::string_view(d.constData(), d.size()), std::string_view(e.constData(), e.size()));
        } catch (const calc::FloatingPointError &error) {
            // The message box shows the core's text with a full stop added.
            failure = QString::fromUtf8(error.what()) + '.';
        }
        const qsizetype reported = qsizetype(boxes().seen().size()) - boxesBefore;
        const qsizetype ran = recalculations() - recalculationsBefore;
        const QString n = form().edtSampleSize->text();
        const QString context =
            QString("after %1: N '%2', %3 recalculations, %4 message boxes").arg(what, n).arg(ran).arg(reported);
        if (expected) {
            QVERIFY2(n == QString::number(*expected), qPrintable(context + ", core " + QString::number(*expected)));
        } else {
            QVERIFY2(n.isEmpty(), qPrintable(context + ", though the core fails"));
            // With the core failing, an event that recalculated has to have reported it once. One
            // that did not, such as Tab with an empty denominator, must stay quiet, and N must
            // have been empty before it.
            if (ran > 0) {
                QVERIFY2(reported == 1, qPrintable(context));
                QCOMPARE(boxes().seen().back().text, failure);
            } else {
                QVERIFY2(nBefore.isEmpty(), qPrintable(context));
            }
        }
        QVERIFY2(reported <= 1, qPrintable(context));
        QVERIFY2(ran > 0 || reported == 0, qPrintable(context));
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY2(!(qobject_cast<QMessageBox *>(widget) && widget->isVisible()), "a message box was left open");
    }

private slots:
    void randomEvents()
    {
        const quint64 seed = qEnvironmentVariableIsSet("VORNAQUIST_MONKEY_SEED")
                                 ? qEnvironmentVariable("VORNAQUIST_MONKEY_SEED").toULongLong()
                                 : QRandomGenerator::global()->generate64();
        const int events = qEnvironmentVariableIsSet("VORNAQUIST_MONKEY_EVENTS")
                               ? qEnvironmentVariableIntValue("VORNAQUIST_MONKEY_EVENTS")
                               : 3000;
        // Printed before the first event, so the seed is known even if the run breaks off.
        qInfo("seed %llu, %d events (replay with VORNAQUIST_MONKEY_SEED=%llu)", seed, events, seed);
        random_.seed(seed);

        openForm();
        // A failed check inside openForm() returns from that function alone, so the test has to
        // stop itself. The same holds after check() below.
        if (QTest::currentTestFailed())
            return;
        // Attached after the form is open, so that opening does not count. A signal that
        // recalculates but is not listed here would make its message boxes break the rule that a
        // box needs a recalculation.
        spies_.emplace_back(std::make_unique<QSignalSpy>(form().spnEvents, &SpinEdit::changed));
        spies_.emplace_back(std::make_unique<QSignalSpy>(form().spnError, &SpinEdit::changed));
        spies_.emplace_back(std::make_unique<QSignalSpy>(form().cboDenominator, &QComboBox::editTextChanged));
        spies_.emplace_back(std::make_unique<QSignalSpy>(form().cboUnitTime, &QComboBox::editTextChanged));
        spies_.emplace_back(std::make_unique<QSignalSpy>(form().SpnBtnDEF, &SpinButton::up));
        spies_.emplace_back(std::make_unique<QSignalSpy>(form().SpnBtnDEF, &SpinButton::down));

        for (int i = 0; i < events; ++i) {
            // These three must be read before act(), which runs while the description below is put
            // together.
            const qsizetype before = qsizetype(boxes().seen().size());
            const qsizetype recalculationsBefore = recalculations();
            const QString nBefore = form().edtSampleSize->text();
            const QString what = QString("event %1 (%2)").arg(i).arg(act());
            check(what, before, recalculationsBefore, nBefore);
            if (QTest::currentTestFailed()) {
                qInfo("failed at %s; seed %llu", qPrintable(what), seed);
                return;
            }
        }
        qInfo("%zu message boxes in %d events", boxes().seen().size(), events);
        if (HelpViewer *viewer = Application::instance()->helpViewer())
            viewer->close();
        // The spies go before the form whose controls they watch.
        spies_.clear();
        closeForm();
    }
};

VORNAQUIST_WINDOW_TEST_MAIN(MonkeyTest)

#include "monkeytest.moc"

// The calculator window on steps that went wrong on some desktops: leaving a
// spin edit after a failure box, opening a list, the wheel, greyed text and
// where the window first appears.
#include "platform/application.h"
#include "platform/contrast.h"
#include "platform/editcombobox.h"
#include "platform/spinbutton.h"
#include "platform/spinedit.h"
#include "window/VornaQuistCalc.h"
#include "windowfixture.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace windowtest;

// Each data row gets a new window, so the tests can count on its first values: 10000, day and an N
// of 38416.
class DesktopWindowTest : public WindowFixture
{
    Q_OBJECT

private slots:
    void init() { openForm(); }

    void cleanup() { closeForm(); }

    // After the failure box the window is active again with the focus where
    // it was, and leaving the edit then clamps it.
    void leavingAfterTheFailureBoxClamps_data()
    {
        // An error clamped back to 1 gives the first N again, 38416. The arrow row differs because
        // its click also raises the events from 1 to 2, which doubles N: 2 × 38416 = 76832.
        QTest::addColumn<QString>("leaveBy");
        QTest::addColumn<QString>("expectedN");
        QTest::newRow("Tab") << "tab"
                             << "38416";
        QTest::newRow("click on the denominator") << "denominator"
                                                  << "38416";
        QTest::newRow("click on an arrow of the events") << "arrow"
                                                         << "76832";
    }

    void leavingAfterTheFailureBoxClamps()
    {
        QFETCH(QString, leaveBy);
        QFETCH(QString, expectedN);
        SpinEdit *error = form().spnError;
        error->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(error->hasFocus());
        // The error is brought to "100" by steps because the edit refuses typed digits. Deleting
        // the first character then leaves "00", a zero that the arrows didn't produce.
        while (error->text() != QStringLiteral("100"))
            QTest::keyClick(error, Qt::Key_Up);
        QTest::keyClick(error, Qt::Key_Home);
        QTest::keyClick(error, Qt::Key_Delete);
        // The deletion itself brings up the box, before the focus has left the edit.
        QCOMPARE(boxes().seen().size(), std::size_t{1});
        QCOMPARE(boxes().seen().front().text, kDivisionByZero);
        QCOMPARE(error->text(), QStringLiteral("00"));
        QCOMPARE(n(), QString());

        // The box had taken the activation. Leaving the edit means something only once the window
        // is active and the edit has its focus back, so both are waited for.
        QTRY_VERIFY(form().isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), error);
        if (leaveBy == "tab") {
            QTest::keyClick(error, Qt::Key_Tab);
        } else if (leaveBy == "denominator") {
            QTest::mouseClick(form().cboDenominator->lineEdit(), Qt::LeftButton);
        } else {
            // One click does two things: it takes the focus from the error, which clamps it, and
            // it steps the events.
            clickArrow(form().spnEvents->upArrow());
        }
        QCOMPARE(error->text(), QStringLiteral("1"));
        QCOMPARE(n(), expectedN);
        // Still the one box from the deletion: leaving must not calculate with the zero once more.
        QCOMPARE(boxes().seen().size(), std::size_t{1});
    }

    // An empty text in a row means that the box keeps its default. The key is stored as int and
    // turned back into a Qt::Key when it is sent.
    void openingAListLeavesTheText_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::newRow("default denominator, Enter") << "denominator"
                                                    << "" << int(Qt::Key_Return);
        QTest::newRow("typed 100000, Enter") << "denominator"
                                             << "100000" << int(Qt::Key_Return);
        QTest::newRow("typed 100000, Escape") << "denominator"
                                              << "100000" << int(Qt::Key_Escape);
        QTest::newRow("typed year, Enter") << "unit"
                                           << "year" << int(Qt::Key_Return);
    }

    void openingAListLeavesTheText()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(int, key);
        EditComboBox *combo = box == "denominator" ? form().cboDenominator : form().cboUnitTime;
        combo->setFocus();
        if (!text.isEmpty())
            combo->setEditText(text);
        // Read after the text is set, so the values to be kept are those of the typed text and not
        // the window's first ones.
        const QString before = combo->currentText();
        const QString nBefore = n();
        const QString caption = form().lblRateText->text();
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(combo->view()->isVisible());
        // The key goes to the open list, which has the keyboard by then. No entry was moved to, so
        // even Enter must not put a list entry in place of the text.
        QTest::keyClick(combo->view(), Qt::Key(key));
        QTRY_VERIFY(!combo->view()->isVisible());
        QCOMPARE(combo->currentText(), before);
        QCOMPARE(n(), nBefore);
        QCOMPARE(form().lblRateText->text(), caption);
    }

    void wheelOverTheUnfocusedDenominatorChangesNothing()
    {
        // The focus is put elsewhere first, since the rule concerns a wheel turned over a box that
        // doesn't have it.
        form().spnEvents->setFocus();
        QTRY_VERIFY(form().spnEvents->hasFocus());
        for (EditComboBox *combo : {form().cboDenominator, form().cboUnitTime}) {
            const QPointF at = combo->rect().center();
            // An angle of -120 is one notch towards the user, which would move a plain QComboBox
            // on to its next entry.
            QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // sendEvent() returns after the event is handled, so the values can be compared
            // without waiting.
            QApplication::sendEvent(combo, &wheel);
        }
        QCOMPARE(form().cboDenominator->currentText(), QStringLiteral("10000"));
        QCOMPARE(form().cboUnitTime->currentText(), QStringLiteral("day"));
        QCOMPARE(n(), QStringLiteral("38416"));
        QVERIFY(form().spnEvents->hasFocus());
    }

    // N and the design effect, greyed: the darkest (or, on a dark base,
    // lightest) text pixel against the box's own background.
    void greyedTextIsReadable_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("N") << "N";
        QTest::newRow("design effect") << "design effect";
    }

    void greyedTextIsReadable()
    {
        QFETCH(QString, edit);
        QLineEdit *box = edit == "N" ? form().edtSampleSize : form().EditDesignEffect;
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->focusPolicy(), Qt::NoFocus);
        const QImage shot = box->grab().toImage();
        // Taken near the top edge at half width, just inside the frame and above the text.
        const QColor background = shot.pixelColor(shot.width() / 2, 3);
        // A ratio of 1 means no difference from the background. The highest ratio counts because
        // the smoothed edges of the letters are blends of both colours and would make the text
        // look paler than it is.
        double best = 1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 3; x < shot.width() / 2; ++x)
                best = std::max(best, contrast::ratio(shot.pixelColor(x, y), background));
        QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));
        // Still greyed: not the enabled text colour.
        QVERIFY(box->palette().color(QPalette::Disabled, QPalette::Text)
                != box->palette().color(QPalette::Active, QPalette::Text));
    }

    void firstShownCentred()
    {
        // The available area leaves out panels and taskbars, and the frame geometry takes in the
        // title bar. One pixel either way is allowed because centres are whole numbers, so an odd
        // and an even size can't meet exactly.
        const QRect available = form().screen()->availableGeometry();
        const QPoint offset = form().frameGeometry().center() - available.center();
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    void spinEditArrowsLieInsideItsFrame()
    {
        // QRect::right() is the last column inside the rectangle. In an edit 50 wide the last
        // column is 49, so the arrows may reach 48 at most and leave one pixel for the frame. The
        // bottom works the same way.
        for (SpinEdit *spin : {form().spnEvents, form().spnError}) {
            const QRect arrows = spin->upArrow()->geometry().united(spin->downArrow()->geometry());
            QVERIFY(arrows.right() < spin->width() - 1);
            QVERIFY(arrows.top() > 0);
            QVERIFY(arrows.bottom() < spin->height() - 1);
        }
    }
};

VORNAQUIST_WINDOW_TEST_MAIN(DesktopWindowTest)

#include "desktop_window_test.moc"

// The platform controls where desktops differ: focus that moves while the
// window is inactive, the help viewer's place on small screens, lists that
// open on a text, the wheel, held arrows and greyed text.
#include "platform/application.h"
#include "platform/contrast.h"
#include "platform/editcombobox.h"
#include "platform/helpviewer.h"
#include "platform/repeatarrow.h"
#include "platform/spinbutton.h"
#include "platform/spinedit.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

// Drives live widgets, so many steps have to wait: activate() shows a window and holds until it is
// active, and the QTRY macros run the event loop until a condition is met. Keys, clicks and wheel
// turns go to the widgets as events, and signal spies count what they cause. Rows from the _data
// slots feed the slots they are named after. The contrast and glyph checks, and some of the
// placement checks, work on values alone and show no window. The macro here lets QMargins be a
// column of such a table.
Q_DECLARE_METATYPE(QMargins)

namespace {

// A window with a spin edit (1 to 500) and one other control.
struct SpinWindow {
    // Declared before the two controls, because their initialisers take its address. As their
    // parent it also deletes them.
    QWidget window;
    SpinEdit *spin = new SpinEdit(&window);
    QLineEdit *other = new QLineEdit(&window);

    SpinWindow()
    {
        // The range comes before the text, so that 100 lies within the limits from the moment it
        // is set.
        spin->setMinimum(1);
        spin->setMaximum(500);
        spin->setText(QStringLiteral("100"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(spin);
        layout->addWidget(other);
    }
};

// Returns false if the window is not exposed or does not become active within Qt's default wait,
// so callers wrap it in QVERIFY. Exposure is awaited first because a request to activate a window
// that is not yet on the screen can be lost.
bool activate(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace

// The slots share no members: each builds the windows it needs, so they can run alone or in
// another order.
class DesktopControlsTest : public QObject
{
    Q_OBJECT

private slots:
    // The clamp follows the window's own focused control, whatever the
    // platform does with activation.
    void leavingASpinEditClampsOnce_data()
    {
        QTest::addColumn<bool>("moveWhileInactive");
        QTest::addColumn<bool>("moveFocus");
        QTest::newRow("focus moved while another window is active") << true << true;
        QTest::newRow("focus moved in the active window") << false << true;
        // With moveFocus false the edit stays its window's focused control throughout, so 00 has
        // to survive and no change may be signalled until the edit is really left.
        QTest::newRow("only the activation comes and goes") << true << false;
    }

    // The text 00 is out of range, since 0 is below the minimum of 1, so leaving the edit must
    // turn it into 1 with a single changed signal. The test takes the activation away and gives it
    // back, with or without a move of focus, and then leaves the edit twice more.
    void leavingASpinEditClampsOnce()
    {
        QFETCH(bool, moveWhileInactive);
        QFETCH(bool, moveFocus);
        SpinWindow w;
        QWidget box; // a message box, another program
        QVERIFY(activate(&w.window));
        w.spin->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(w.spin->hasFocus());
        w.spin->setText(QStringLiteral("00"));
        // Made after 00 is set, so that this change is not counted.
        QSignalSpy changes(w.spin, &SpinEdit::changed);

        // Losing the activation takes the keyboard focus from the edit as well, yet it must not
        // count as leaving it.
        QVERIFY(activate(&box));
        QCOMPARE(w.spin->text(), QStringLiteral("00"));
        if (moveWhileInactive) {
            if (moveFocus)
                w.other->setFocus(Qt::MouseFocusReason); // no focus event reaches the edit
            box.hide();
            // On its return the window gives the focus to the control it last recorded. With
            // moveFocus set that is the other one, so the edit has to learn of the move without a
            // focus-out event at the time it happened.
            QVERIFY(activate(&w.window));
        } else {
            box.hide();
            QVERIFY(activate(&w.window));
            // The edit must have the focus back before it is moved on, or there would be no
            // leaving to test.
            QTRY_VERIFY(w.spin->hasFocus());
            QCOMPARE(w.spin->text(), QStringLiteral("00"));
            if (moveFocus)
                w.other->setFocus(Qt::TabFocusReason);
        }
        QCOMPARE(w.spin->text(), moveFocus ? QStringLiteral("1") : QStringLiteral("00"));
        QCOMPARE(changes.size(), moveFocus ? 1 : 0);

        // Once only: leaving (again) clamps what is out of range, and
        // leaving with an in-range text writes nothing.
        w.spin->setFocus(Qt::TabFocusReason);
        w.other->setFocus(Qt::TabFocusReason);
        // The same for all three rows: two arrive with 1, which is in range and left alone, and
        // the third still holds 00, which this first real leaving clamps.
        QCOMPARE(w.spin->text(), QStringLiteral("1"));
        QCOMPARE(changes.size(), 1);
        w.spin->setFocus(Qt::TabFocusReason);
        w.other->setFocus(Qt::TabFocusReason);
        QCOMPARE(changes.size(), 1);
    }

    void helpPlacement_data()
    {
        QTest::addColumn<QRect>("available");
        // This is the window with its frame: openbox's margins make 434 by 152 into 436 by 173 (1
        // + 1 across, 20 + 1 down). Where it is centred its place follows from that, as x = (1024
        // - 436) / 2 = 294 on the 1024 wide screen.
        QTest::addColumn<QRect>("calculator");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<bool>("besideIt");
        const QMargins none;
        const QMargins openbox(1, 20, 1, 1);
        QTest::newRow("1024x768, no window manager")
            << QRect(0, 0, 1024, 768) << QRect(295, 308, 434, 152) << none << true;
        QTest::newRow("1024x768, openbox") << QRect(0, 0, 1024, 768) << QRect(294, 298, 436, 173) << openbox << true;
        QTest::newRow("1366x768, openbox") << QRect(0, 0, 1366, 768) << QRect(465, 298, 436, 173) << openbox << true;
        QTest::newRow("1366x768 under a panel")
            << QRect(0, 27, 1366, 741) << QRect(465, 311, 436, 173) << openbox << true;
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << QRect(742, 453, 436, 173) << openbox << true;
        // Here 262 columns are free on the left and on the right, 184 rows above and 183 below
        // (540 - 184 - 173). The row expects these to be too small for the viewer, so it runs the
        // checks on how much is covered.
        QTest::newRow("1920x1080 at scale 2") << QRect(0, 0, 960, 540) << QRect(262, 184, 436, 173) << openbox << false;
        QTest::newRow("calculator in a corner") << QRect(0, 0, 1024, 768) << QRect(0, 0, 436, 173) << openbox << true;
        QTest::newRow("second screen") << QRect(1024, 0, 1280, 1024) << QRect(1446, 425, 436, 173) << openbox << true;
    }

    void helpPlacement()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, calculator);
        QFETCH(QMargins, frame);
        QFETCH(bool, besideIt);
        // placement() is given the frame but returns the client area, so the frame is added back
        // before the comparison with the screen, the calculator and the least size, which is an
        // outer size. The preferred size limits the client area.
        const QRect client = HelpViewer::placement(available, calculator, HelpViewer::kPreferredSize, frame);
        const QRect outer = client.marginsAdded(frame);
        QVERIFY2(
            available.contains(outer),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())));
        QVERIFY(client.width() <= HelpViewer::kPreferredSize.width());
        QVERIFY(client.height() <= HelpViewer::kPreferredSize.height());
        QVERIFY(outer.width() >= HelpViewer::kLeastOuterSize.width());
        QVERIFY(outer.height() >= HelpViewer::kLeastOuterSize.height());
        QCOMPARE(!outer.intersects(calculator), besideIt);
        if (!besideIt) {
            // Covering less of the calculator than the least size would
            // anywhere beside it, or in the middle of the screen.
            const auto coveredBy = [&](const QRect &r) {
                const QRect covered = r.intersected(calculator);
                return covered.isEmpty() ? 0 : covered.width() * covered.height();
            };
            QRect centred(QPoint(), HelpViewer::kLeastOuterSize);
            centred.moveCenter(available.center());
            QVERIFY(coveredBy(outer) < coveredBy(centred));
            for (const QPoint &beside :
                 {QPoint(calculator.right() + 1, calculator.top()),
                  QPoint(calculator.left() - HelpViewer::kLeastOuterSize.width(), calculator.top())}) {
                QRect next(beside, HelpViewer::kLeastOuterSize);
                // Slid back onto the screen, since a window hanging over the edge would seem to
                // cover too little. The place on the right starts at x = 262 + 436 = 698. The + 1
                // is needed because QRect::right() is the last column inside, not the one after
                // it.
                next.moveLeft(qBound(available.left(), next.left(), available.right() + 1 - next.width()));
                QVERIFY(coveredBy(outer) < coveredBy(next));
            }
        }
    }

    void helpPlacementTakesTheLargestFreeArea()
    {
        // Left of a calculator at the right edge there is more room than
        // above or below it.
        const QRect available(0, 0, 1366, 768);
        // Free on the left are 900 by 768 = 691200 pixels, above 1366 by 300 = 409800 and below
        // 1366 by 295 = 402970; on the right 30 columns remain. The left must win, and the viewer
        // must get its whole preferred size there.
        const QRect calculator(900, 300, 436, 173);
        const QRect client = HelpViewer::placement(available, calculator, HelpViewer::kPreferredSize, QMargins());
        QVERIFY(client.right() < calculator.left());
        QCOMPARE(client.size(), HelpViewer::kPreferredSize);
    }

    void helpIsPlacedBesideItsParentWindow()
    {
        QWidget calculator;
        calculator.setFixedSize(434, 152);
        QVERIFY(activate(&calculator));
        // Made once the calculator is up, so that its frame and screen are known when the viewer
        // looks for a place. The calculator owns the viewer and deletes it.
        auto *viewer = new HelpViewer(&calculator);
        viewer->showContents(QStringLiteral(VORNAQUIST_HELP_FILE));
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        const QRect available = calculator.screen()->availableGeometry();
        QVERIFY(available.contains(viewer->frameGeometry()));
        // This needs a test screen with room for the viewer beside a 434 by 152 window; on one as
        // small as the scale 2 row of helpPlacement an overlap would be expected.
        QVERIFY(!viewer->frameGeometry().intersects(calculator.frameGeometry()));
    }

    void helpClosesByKeyAndButton_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Ctrl+W") << "ctrl+w";
        QTest::newRow("Close button") << "button";
        QTest::newRow("Escape closes the find bar first") << "escape in find bar";
    }

    // The text in how picks the branch, and the last else serves the find bar row, so a new row
    // needs a branch before it. The viewer's parts are looked up by object name, which ties these
    // tests to the names set there.
    void helpClosesByKeyAndButton()
    {
        QFETCH(QString, how);
        HelpViewer viewer;
        viewer.showContents(QStringLiteral(VORNAQUIST_HELP_FILE));
        QVERIFY(activate(&viewer));
        auto *text = viewer.findChild<QTextBrowser *>(QStringLiteral("helpText"));
        if (how == "escape") {
            QTest::keyClick(text, Qt::Key_Escape);
        } else if (how == "ctrl+w") {
            QTest::keyClick(text, Qt::Key_W, Qt::ControlModifier);
        } else if (how == "button") {
            QTest::mouseClick(viewer.findChild<QToolButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        } else {
            viewer.openFindBar();
            auto *findEdit = viewer.findChild<QLineEdit *>(QStringLiteral("findEdit"));
            QTRY_VERIFY(findEdit->hasFocus());
            // The first Escape must go no further than the find bar: the viewer stays open and the
            // focus returns to the text, from where the second Escape closes the viewer.
            QTest::keyClick(findEdit, Qt::Key_Escape);
            QVERIFY(viewer.isVisible());
            QVERIFY(!viewer.findChild<QWidget *>(QStringLiteral("findBar"))->isVisible());
            QTRY_VERIFY(text->hasFocus());
            QTest::keyClick(text, Qt::Key_Escape);
        }
        QTRY_VERIFY(!viewer.isVisible());
    }

    // Opening the list shows where the text is; Enter or Escape on a list
    // the user has not moved in changes nothing.
    void openingAList_data()
    {
        QTest::addColumn<QString>("text");
        // The row that is current when the list opens, or -1 for none. The column moves is the
        // number of Down presses sent before key.
        QTest::addColumn<int>("highlighted");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("moves");
        QTest::addColumn<QString>("after");
        QTest::newRow("equal item, Enter") << "10000" << 1 << int(Qt::Key_Return) << 0 << "10000";
        QTest::newRow("equal item, Escape") << "10000" << 1 << int(Qt::Key_Escape) << 0 << "10000";
        QTest::newRow("last item, Enter") << "1000000" << 3 << int(Qt::Key_Return) << 0 << "1000000";
        // Items match by exact equality: the trailing blank keeps this text from matching row 2,
        // just as the capital letter keeps Day from matching row 4.
        QTest::newRow("no equal item, Enter") << "100000 " << -1 << int(Qt::Key_Enter) << 0 << "100000 ";
        QTest::newRow("no equal item, Escape") << "5" << -1 << int(Qt::Key_Escape) << 0 << "5";
        QTest::newRow("case differs") << "Day" << -1 << int(Qt::Key_Return) << 0 << "Day";
        QTest::newRow("moved down, Enter picks") << "10000" << 1 << int(Qt::Key_Return) << 1 << "100000";
        // Down from no row at all lands on row 0, so Enter picks 1000 and not the second item.
        QTest::newRow("moved from none, Enter picks the first") << "5" << -1 << int(Qt::Key_Return) << 1 << "1000";
    }

    void openingAList()
    {
        QFETCH(QString, text);
        QFETCH(int, highlighted);
        QFETCH(int, key);
        QFETCH(int, moves);
        QFETCH(QString, after);
        QWidget window;
        auto *combo = new EditComboBox(&window);
        combo->addItems({"1000", "10000", "100000", "1000000", "day"});
        combo->setInitialText(text);
        QVERIFY(activate(&window));
        combo->setFocus();
        // Made after the initial text is set, so it counts the edits that come from the list
        // alone.
        QSignalSpy edits(combo, &QComboBox::editTextChanged);

        combo->showPopup();
        QAbstractItemView *list = combo->view();
        QTRY_VERIFY(list->isVisible());
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(list->currentIndex().row(), highlighted);
        // Checked beside the current row because a view keeps current row and selection apart, and
        // one can be set without the other. With no equal item there must be neither.
        QCOMPARE(list->selectionModel()->selectedIndexes().size(), highlighted >= 0 ? 1 : 0);
        for (int i = 0; i < moves; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key(key));
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(combo->currentText(), after);
        // A pick signals one change of text. Closing the list without a pick must signal none, or
        // a listener would take a mere look at the list for an edit.
        QCOMPARE(edits.size(), after == text ? 0 : 1);
    }

    void wheelStepsOnlyAFocusedList()
    {
        QWidget window;
        auto *combo = new EditComboBox(&window);
        auto *other = new QLineEdit(&window);
        // The layout installs itself on the window it is given, so window.layout() returns it
        // below.
        new QVBoxLayout(&window);
        window.layout()->addWidget(combo);
        window.layout()->addWidget(other);
        combo->addItems({"1000", "10000", "100000"});
        // The middle item, so that a turn either way has a neighbour to step to.
        combo->setInitialText(QStringLiteral("10000"));
        QVERIFY(activate(&window));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        // StrongFocus accepts the focus by tab and by click. WheelFocus would accept it from the
        // wheel too, and turning over the list would then be enough to make it the focused one.
        QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);

        // Sends a wheel event straight to the list, whether or not it has the focus. An angle
        // delta of 120 is one notch of a usual wheel in Qt, and its sign gives the direction.
        const auto turn = [combo](int delta) {
            const QPointF at = combo->rect().center();
            QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(combo, &wheel);
        };
        turn(-120);
        turn(120);
        QCOMPARE(combo->currentText(), QStringLiteral("10000"));
        QVERIFY(other->hasFocus());

        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
        turn(-120);
        // The direction of the step is left open; that the text changes is enough to show that the
        // wheel works once the list has the focus.
        QVERIFY(combo->currentText() != QStringLiteral("10000"));
    }

    // The repeat keeps its rhythm from the press while the pointer is off
    // the arrow, and clicks only while it is on.
    void heldArrowKeepsItsRhythmOffTheArrow()
    {
        QWidget window;
        window.resize(100, 100);
        RepeatArrow *arrow = makeRepeatArrow(&window, QStringLiteral("Increase"));
        arrow->setGeometry(10, 10, 15, 12);
        QVERIFY(activate(&window));
        // The button's built-in repeat has to be off, or its clicks would mix with those of the
        // rhythm timer.
        QVERIFY(!arrow->autoRepeat());
        QSignalSpy clicks(arrow, &QToolButton::clicked);
        auto *rhythm = arrow->findChild<QTimer *>(QStringLiteral("repeatRhythm"));
        QVERIFY(rhythm);

        // Points are relative to the arrow, which is 15 by 12: (7, 6) is near its middle and (60,
        // 60) well outside. The press starts the repeat but makes no click, so the first one
        // awaited below comes from the held button.
        QTest::mousePress(arrow, Qt::LeftButton, {}, QPoint(7, 6));
        QVERIFY(arrow->isRepeating());
        QCOMPARE(clicks.size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(clicks.size() >= 1, 5000);
        QCOMPARE(rhythm->interval(), RepeatArrow::kInterval);
        // Read after the first click, once the timer has its lasting interval, because giving a
        // running QTimer a new interval can replace its id. From here on a changed id would mean
        // that the rhythm was started afresh.
        const int timerId = rhythm->timerId();

        QTest::mouseMove(arrow, QPoint(60, 60));
        QTRY_VERIFY(!arrow->isDown());
        const qsizetype whileOff = clicks.size();
        // Long enough for several clicks if the rhythm still made them; isRepeating() then shows
        // that it runs on in silence.
        QTest::qWait(3 * RepeatArrow::kInterval);
        QCOMPARE(clicks.size(), whileOff); // no click off the arrow
        QVERIFY(arrow->isRepeating());

        QTest::mouseMove(arrow, QPoint(7, 6));
        QVERIFY(arrow->isDown());
        QCOMPARE(rhythm->timerId(), timerId); // the same rhythm, no new delay
        QTRY_VERIFY_WITH_TIMEOUT(clicks.size() > whileOff, 5000);

        QTest::mouseRelease(arrow, Qt::LeftButton, {}, QPoint(7, 6));
        QVERIFY(!arrow->isRepeating());
        // Counted after the release, so that a click made by the release itself is not taken for a
        // late repeat.
        const qsizetype released = clicks.size();
        QTest::qWait(3 * RepeatArrow::kInterval);
        QCOMPARE(clicks.size(), released);
    }

    // The three mouse events follow at once, before a first repeat is due, so a click could come
    // from the release alone, and off the arrow it must not.
    void releasedOffTheArrowEndsTheRepeatWithoutAClick()
    {
        QWidget window;
        window.resize(100, 100);
        RepeatArrow *arrow = makeRepeatArrow(&window, QStringLiteral("Decrease"));
        arrow->setGeometry(10, 10, 15, 12);
        QVERIFY(activate(&window));
        QSignalSpy clicks(arrow, &QToolButton::clicked);
        QTest::mousePress(arrow, Qt::LeftButton, {}, QPoint(7, 6));
        QTest::mouseMove(arrow, QPoint(60, 60));
        QTest::mouseRelease(arrow, Qt::LeftButton, {}, QPoint(60, 60));
        QVERIFY(!arrow->isRepeating());
        QCOMPARE(clicks.size(), 0);
    }

    // Greyed text stays greyed and readable in every palette.
    void greyedTextIsReadable_data()
    {
        QTest::addColumn<QPalette>("palette");
        QPalette light(QColor(239, 239, 239), QColor(239, 239, 239));
        light.setColor(QPalette::Active, QPalette::Text, Qt::black);
        // Grey 190 on 239 has a contrast of about 1.6, far below the 4.5 that greyedTextIsReadable
        // asks for, so this colour has to be replaced.
        light.setColor(QPalette::Disabled, QPalette::Text, QColor(190, 190, 190));
        light.setColor(QPalette::Disabled, QPalette::Base, QColor(239, 239, 239));
        // Copied once light is complete, so the two rows differ in the disabled base alone. The
        // palette inverted is made from dark in the same way and differs in its active text.
        QPalette white = light;
        white.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
        QPalette dark;
        dark.setColor(QPalette::Active, QPalette::Text, QColor(238, 238, 236));
        dark.setColor(QPalette::Active, QPalette::Base, QColor(45, 45, 45));
        dark.setColor(QPalette::Disabled, QPalette::Base, QColor(53, 53, 53));
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(100, 100, 100));
        QPalette inverted = dark;
        // On the disabled base of 53 this text has a contrast near 1.1. A readable grey then needs
        // more contrast than the active text has, and the row passes over the check that the two
        // differ.
        inverted.setColor(QPalette::Active, QPalette::Text, QColor(60, 60, 60)); // text too faint
        QTest::newRow("the style's own") << QApplication::style()->standardPalette();
        QTest::newRow("light grey") << light;
        QTest::newRow("white base") << white;
        QTest::newRow("dark") << dark;
        QTest::newRow("dark with faint text") << inverted;
    }

    void greyedTextIsReadable()
    {
        QFETCH(QPalette, palette);
        const QPalette readable = contrast::withReadableDisabledText(palette);
        const QColor grey = readable.color(QPalette::Disabled, QPalette::Text);
        const QColor base = readable.color(QPalette::Disabled, QPalette::Base);
        // The variable does not hide the namespace of the same name: before :: the compiler looks
        // for namespaces and types and passes over variables, so contrast::ratio still works
        // below.
        const double contrast = contrast::ratio(grey, base);
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
        // Measured against the disabled base, where the grey will stand. From 6 upwards there is
        // room for a colour that reaches 4.5 and still differs from the active text; below that
        // the two may coincide.
        if (contrast::ratio(palette.color(QPalette::Active, QPalette::Text), base) >= 6)
            QVERIFY(grey != palette.color(QPalette::Active, QPalette::Text)); // still greyed
        // The active colours must come through untouched, since the adjustment is meant for
        // disabled text.
        QCOMPARE(readable.color(QPalette::Active, QPalette::Text), palette.color(QPalette::Active, QPalette::Text));
    }

    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // The two ends of the scale: black on white gives (1 + 0.05) / (0 + 0.05) = 21, and two
        // equal colours, as in the next row, give 1.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("equal") << QColor(120, 30, 200) << QColor(120, 30, 200) << 1.0;
        QTest::newRow("the old greyed N") << QColor(190, 190, 190) << QColor(239, 239, 239) << 1.617;
        QTest::newRow("#767676 on white, the usual 4.5 grey") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    }

    void contrastRatio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The table holds rounded values, hence the tolerance. Both orders are tried because the
        // ratio must not depend on which colour is the text and which the background.
        QVERIFY(qAbs(contrast::ratio(a, b) - ratio) < 0.01);
        QVERIFY(qAbs(contrast::ratio(b, a) - ratio) < 0.01);
    }

    // The glyphs are drawn in the button-text colour of the palette, the
    // disabled one when disabled, and transparent elsewhere.
    void spinButtonGlyphsFollowThePalette()
    {
        // Six rows of nine characters, one for each pixel of the icon asked for below; # marks a
        // drawn pixel.
        const QStringList up{".........", "....#....", "...###...", "..#####..", ".#######.", "........."};
        SpinButton button;
        // Set before the palette, so the test also shows that a glyph already in place takes on
        // colours that arrive later.
        button.setUpGlyph(up);
        QPalette palette = button.palette();
        palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(10, 200, 30));
        // The button is never shown, so it is in no active window. With the same colour in both
        // groups it does not matter which of them is read.
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(10, 200, 30));
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(150, 40, 40));
        button.setPalette(palette);
        for (auto [mode, colour] :
             {std::pair{QIcon::Normal, QColor(10, 200, 30)}, std::pair{QIcon::Disabled, QColor(150, 40, 40)}}) {
            // Asked for at the glyph's own size, so that no scaling blends the edges and colours
            // can be compared exactly. A QIcon with no pixmap for disabled mode derives a greyed
            // one from the normal one, which would hardly have the palette's disabled colour.
            const QImage drawn = button.upHalf()->icon().pixmap(QSize(9, 6), mode).toImage();
            QCOMPARE(drawn.size(), QSize(9, 6));
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 9; ++x) {
                    const QColor pixel = drawn.pixelColor(x, y);
                    // The glyph is a list of rows, so y comes before x.
                    if (up[y][x] == '#')
                        QCOMPARE(pixel, colour);
                    else
                        QCOMPARE(pixel.alpha(), 0);
                }
        }
    }
};

// Makes a QApplication before the slots run; the widgets and the style's palette need one.
QTEST_MAIN(DesktopControlsTest)
#include "desktopcontrols_test.moc"

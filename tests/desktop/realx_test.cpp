// The calculator on a real X server (Xvfb), with or without a window
// manager: input goes through the server (xdotool, XTest), so focus,
// activation, placement, the wheel and held arrows behave as on a desktop.
// Run by run-on-xvfb.sh, which starts the server and the window manager.
#include "VornaQuistCalc.h"
#include "application.h"
#include "editcombobox.h"
#include "helpviewer.h"
#include "spinbutton.h"
#include "spinedit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// One xdotool command: the input reaches the program through the X server.
bool xdo(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0) {
        qWarning() << "xdotool" << arguments << xdotool.readAllStandardError();
        return false;
    }
    return true;
}

// Where a point of a widget lies on the X screen, in device pixels.
QPoint onScreen(const QWidget *widget, QPoint point)
{
    const QPoint global = widget->mapToGlobal(point);
    return (QPointF(global) * widget->devicePixelRatioF()).toPoint();
}

bool moveTo(const QWidget *widget, QPoint point)
{
    const QPoint at = onScreen(widget, point);
    // No --sync: it waits for ever when the pointer is there already. The
    // server handles the motion before any later input anyway.
    return xdo({"mousemove", QString::number(at.x()), QString::number(at.y())});
}

bool clickOn(const QWidget *widget, QPoint point)
{
    return moveTo(widget, point) && xdo({"click", "1"});
}

bool clickOn(const QWidget *widget)
{
    return clickOn(widget, widget->rect().center());
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QMessageBox *visibleMessageBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

class RealXTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TfrmVornaQuist> form_;
    QString boxesSeen_;
    QTimer boxCloser_;

    TfrmVornaQuist &form() { return *form_; }
    QString n() const { return form_->edtSampleSize->text(); }

    // A message box runs its own loop inside the failing handler; this
    // presses its OK through the X server once it is shown.
    void closeBoxes()
    {
        QMessageBox *box = visibleMessageBox();
        if (!box || !box->isActiveWindow())
            return;
        boxCloser_.stop();
        boxesSeen_ += box->text();
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            clickOn(ok);
        boxCloser_.start();
    }

private slots:
    void initTestCase()
    {
        qInfo("window manager: %s, screen %s", qgetenv("VORNAQUIST_TEST_WM").constData(),
              qPrintable(describe(QGuiApplication::primaryScreen()->geometry())));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        Application::instance()->setHelpFile(QStringLiteral(VORNAQUIST_HELP_FILE));
        boxCloser_.setInterval(50);
        connect(&boxCloser_, &QTimer::timeout, this, &RealXTest::closeBoxes);
    }

    void init()
    {
        boxesSeen_.clear();
        boxCloser_.start();
        form_ = std::make_unique<TfrmVornaQuist>();
        Application::instance()->setHelpFile(QStringLiteral(VORNAQUIST_HELP_FILE));
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    void cleanup()
    {
        boxCloser_.stop();
        if (HelpViewer *viewer = Application::instance()->helpViewer())
            viewer->close();
        form_.reset();
        xdo({"mousemove", "0", "0"});
    }

    // A fixed-size window: neither the hints Qt gives nor, under a window
    // manager, the actions it allows offer maximising.
    void noMaximising()
    {
        const QString window = QString::number(form().winId());
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {"-id", window, "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS"});
        QVERIFY(xprop.waitForFinished(10000));
        const QString properties = QString::fromLatin1(xprop.readAllStandardOutput());
        qInfo("%s", qPrintable(properties.trimmed()));
        // flags, functions, decorations: no MWM_FUNC_MAXIMIZE (0x10), no MWM_DECOR_MAXIMIZE (0x40)
        const QStringList motif = properties.section(QLatin1Char('='), 1).section(QLatin1Char('\n'), 0, 0)
                                      .split(QLatin1Char(','));
        QVERIFY(motif.size() >= 3);
        QVERIFY(!(motif[1].trimmed().toUInt(nullptr, 16) & 0x10));
        QVERIFY(!(motif[2].trimmed().toUInt(nullptr, 16) & 0x40));
        if (qgetenv("VORNAQUIST_TEST_WM") != "none") {
            QVERIFY(properties.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")));
            QVERIFY(!properties.contains(QStringLiteral("MAXIMIZE")));
        }
    }

    // Fault: the clamp on leaving a spin edit hung on the order of
    // activation events, and the window stayed inactive after the box.
    void leavingAfterTheFailureBoxClamps_data()
    {
        QTest::addColumn<QString>("leaveBy");
        QTest::addColumn<QString>("expectedN");
        QTest::newRow("click on the denominator") << "denominator" << "38416";
        QTest::newRow("Tab") << "tab" << "38416";
        QTest::newRow("click on an arrow of the events") << "arrow" << "76832";
    }

    void leavingAfterTheFailureBoxClamps()
    {
        QFETCH(QString, leaveBy);
        QFETCH(QString, expectedN);
        SpinEdit *error = form().spnError;
        error->setValue(100);
        QVERIFY(clickOn(error, QPoint(8, error->height() / 2)));
        QTRY_VERIFY(error->hasFocus());
        QVERIFY(xdo({"key", "Home", "Delete"}));
        QTRY_COMPARE(boxesSeen_, QStringLiteral("Floating point division by zero."));
        QTRY_VERIFY(!visibleMessageBox());
        QCOMPARE(error->text(), QStringLiteral("00"));
        QCOMPARE(n(), QString());

        // The box gave the window its activation and focus back.
        QTRY_VERIFY(form().isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), error);

        if (leaveBy == "denominator")
            QVERIFY(clickOn(form().cboDenominator->lineEdit()));
        else if (leaveBy == "tab")
            QVERIFY(xdo({"key", "Tab"}));
        else
            QVERIFY(clickOn(form().spnEvents->upArrow()));
        QTRY_COMPARE(error->text(), QStringLiteral("1"));
        QTRY_COMPARE(n(), expectedN);
        QCOMPARE(boxesSeen_, QStringLiteral("Floating point division by zero."));   // no second box
    }

    // Fault: help covered the calculator and ran off the screen.
    void helpLiesBesideTheCalculatorOnTheScreen()
    {
        QVERIFY(clickOn(form().btnHelp));
        HelpViewer *viewer = nullptr;
        QTRY_VERIFY((viewer = Application::instance()->helpViewer()) && viewer->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        const QRect available = form().screen()->availableGeometry();
        const QRect calculator = form().frameGeometry();
        // Room for 440 x 280 beside, above or below the calculator (not so
        // at scale 2 on 1920 x 1080): there it must not cover it.
        const bool room = (available.height() >= 280
                           && (available.right() - calculator.right() >= 440
                               || calculator.left() - available.left() >= 440))
                          || (available.width() >= 440
                              && (available.bottom() - calculator.bottom() >= 280
                                  || calculator.top() - available.top() >= 280));
        // The window manager frames it a moment after it is mapped.
        QTRY_VERIFY2(available.contains(viewer->frameGeometry())
                         && (!room || !viewer->frameGeometry().intersects(form().frameGeometry())),
                     qPrintable(QStringLiteral("help %1 on %2 beside the calculator %3")
                                    .arg(describe(viewer->frameGeometry()), describe(available),
                                         describe(form().frameGeometry()))));
        // At least about 440 x 280 with its frame, at most the 640 x 560 it asks for.
        QVERIFY(viewer->frameGeometry().width() >= 440);
        QVERIFY(viewer->frameGeometry().height() >= 280);
        QVERIFY(viewer->width() <= 640);
        QVERIFY(viewer->height() <= 560);
        qInfo("help at %s, calculator at %s", qPrintable(describe(viewer->frameGeometry())),
              qPrintable(describe(form().frameGeometry())));

        // Escape, Ctrl+W and its Close button close it, window manager or not.
        QTRY_VERIFY(viewer->isActiveWindow());
        QVERIFY(xdo({"key", "Escape"}));
        QTRY_VERIFY(!viewer->isVisible());
        QVERIFY(clickOn(form().btnHelp));
        QTRY_VERIFY(viewer->isVisible() && viewer->isActiveWindow());
        QVERIFY(xdo({"key", "ctrl+w"}));
        QTRY_VERIFY(!viewer->isVisible());
        QVERIFY(clickOn(form().btnHelp));
        QTRY_VERIFY(viewer->isVisible());
        auto *close = viewer->findChild<QToolButton *>(QStringLiteral("closeButton"));
        QVERIFY(close);
        QTRY_VERIFY(viewer->frameGeometry() != QRect() && close->isVisible());
        QVERIFY(clickOn(close));
        QTRY_VERIFY(!viewer->isVisible());
    }

    // Fault: opening a list and pressing Enter picked its first item.
    void openingAListKeepsTheText_data()
    {
        QTest::addColumn<bool>("denominator");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::newRow("default denominator, Enter") << true << "" << "Return" << "per 10000 per day";
        QTest::newRow("typed denominator, Enter") << true << "100000" << "Return" << "per 100000 per day";
        QTest::newRow("default denominator, Escape") << true << "" << "Escape" << "per 10000 per day";
        QTest::newRow("typed unit, Enter") << false << "year" << "Return" << "per 10000 per year";
    }

    void openingAListKeepsTheText()
    {
        QFETCH(bool, denominator);
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        EditComboBox *combo = denominator ? form().cboDenominator : form().cboUnitTime;
        QVERIFY(clickOn(combo->lineEdit()));
        QTRY_VERIFY(combo->hasFocus());
        if (!typed.isEmpty()) {
            QVERIFY(xdo({"key", "ctrl+a"}));
            QVERIFY(xdo({"type", "--delay", "20", typed}));
            QTRY_COMPARE(combo->currentText(), typed);
        }
        const QString text = combo->currentText();
        const QString nBefore = n();
        QVERIFY(xdo({"key", "alt+Down"}));
        QTRY_VERIFY(combo->view()->isVisible());
        QVERIFY(xdo({"key", key}));
        QTRY_VERIFY(!combo->view()->isVisible());
        QCOMPARE(combo->currentText(), text);
        QCOMPARE(n(), nBefore);
        QCOMPARE(form().lblRateText->text(), caption);
    }

    // Fault: the wheel over an unfocused box changed the input.
    void wheelOverAnUnfocusedBoxChangesNothing()
    {
        QVERIFY(clickOn(form().spnEvents, QPoint(8, form().spnEvents->height() / 2)));
        QTRY_VERIFY(form().spnEvents->hasFocus());
        for (EditComboBox *combo : {form().cboDenominator, form().cboUnitTime}) {
            QVERIFY(moveTo(combo, combo->rect().center()));
            QVERIFY(xdo({"click", "--repeat", "3", "5"}));   // wheel down
            QVERIFY(xdo({"click", "4"}));                     // and up
        }
        // Events are handled in order: once the key has stepped the events,
        // the wheel turns before it have been handled too.
        QVERIFY(xdo({"key", "Up"}));
        QTRY_COMPARE(form().spnEvents->text(), QStringLiteral("2"));
        QCOMPARE(form().cboDenominator->currentText(), QStringLiteral("10000"));
        QCOMPARE(form().cboUnitTime->currentText(), QStringLiteral("day"));
        QCOMPARE(n(), QStringLiteral("76832"));
        QVERIFY(form().spnEvents->hasFocus());
    }

    // Fault: the repeat restarted its delay when the pointer came back.
    void heldArrowRepeatsOnlyWhileThePointerIsOnIt_data()
    {
        QTest::addColumn<QString>("arrow");
        QTest::newRow("events up") << "events";
        QTest::newRow("error up") << "error";
        QTest::newRow("design effect up") << "designEffect";
    }

    void heldArrowRepeatsOnlyWhileThePointerIsOnIt()
    {
        QFETCH(QString, arrow);
        QToolButton *button = arrow == "events" ? form().spnEvents->upArrow()
                              : arrow == "error" ? form().spnError->upArrow()
                                                 : form().SpnBtnDEF->upHalf();
        QList<qint64> steps;
        QElapsedTimer clock;
        const auto record = [&] { steps.append(clock.elapsed()); };
        connect(form().spnEvents, &SpinEdit::changed, this, record);
        connect(form().spnError, &SpinEdit::changed, this, record);
        connect(form().EditDesignEffect, &QLineEdit::textChanged, this, record);

        QVERIFY(moveTo(button, button->rect().center()));
        clock.start();
        QVERIFY(xdo({"mousedown", "1"}));
        QTRY_VERIFY(button->isDown());
        QTRY_VERIFY_WITH_TIMEOUT(steps.size() >= 2, 10000);   // 400 ms, then the rhythm
        QTest::qWait(qMax<qint64>(0, 650 - clock.elapsed()));

        QVERIFY(moveTo(form().lblRate, form().lblRate->rect().center()));
        const qint64 off = clock.elapsed();
        QTRY_VERIFY(!button->isDown());
        const qsizetype stepsOff = steps.size();
        QTest::qWait(qMax<qint64>(0, 1000 - clock.elapsed()));
        QCOMPARE(steps.size(), stepsOff);   // no click while the pointer is off

        QVERIFY(moveTo(button, button->rect().center()));
        const qint64 back = clock.elapsed();
        QTRY_VERIFY_WITH_TIMEOUT(steps.size() > stepsOff, 10000);   // the repeat goes on
        const qint64 firstAfter = steps.at(stepsOff);
        QVERIFY(xdo({"mouseup", "1"}));
        QTRY_VERIFY(!button->isDown());
        qInfo("%s: pressed at 0 ms, off at %lld, back at %lld, next step at %lld ms (%lld ms after return)",
              qPrintable(arrow), off, back, firstAfter, firstAfter - back);
    }

    // The design effect from the keyboard alone: Alt+D, then the arrows of
    // the keyboard, then Tab back into the cycle.
    void altDStepsTheDesignEffect()
    {
        QVERIFY(clickOn(form().spnEvents, QPoint(8, form().spnEvents->height() / 2)));
        QTRY_VERIFY(form().spnEvents->hasFocus());
        QVERIFY(xdo({"key", "alt+d"}));
        QTRY_VERIFY(form().SpnBtnDEF->hasFocus());
        QVERIFY(xdo({"key", "Up", "Up", "Down"}));
        QTRY_COMPARE(form().EditDesignEffect->text(), QStringLiteral("1.5"));
        QCOMPARE(n(), QStringLiteral("57624"));
        QVERIFY(xdo({"key", "End"}));
        QTRY_COMPARE(form().EditDesignEffect->text(), QStringLiteral("9.5"));
        QCOMPARE(n(), QStringLiteral("364952"));
        QVERIFY(xdo({"key", "Tab"}));
        QTRY_VERIFY(form().btnHelp->hasFocus());
        QVERIFY(boxesSeen_.isEmpty());
    }

    // A right click on the greyed N box offers the copies; the line lands
    // on the clipboard, which the X server now holds for other programs.
    void rightClickOnNCopiesIt()
    {
        QVERIFY(clickOn(form().edtSampleSize, form().edtSampleSize->rect().center()));
        QVERIFY(xdo({"click", "3"}));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 4);   // the copies, a separator, the planning report
        QAction *withInputs = menu->actions().at(1);
        QVERIFY(clickOn(menu, menu->actionGeometry(withInputs).center()));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(),
                     QStringLiteral("N = 38416 person-days for 1 per 10000 per day \u00B1 1 "
                                    "(95% confidence interval, design effect 1.0)"));
        QTRY_VERIFY(form().isActiveWindow());
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    RealXTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "realx_test.moc"

// The calculator on a real X server (Xvfb), with or without a window
// manager: input goes through the server (xdotool, XTest), so focus,
// activation, placement, the wheel and held arrows behave as on a desktop.
// Run by run-on-xvfb.sh, which starts the server and the window manager.
#include "platform/application.h"
#include "platform/editcombobox.h"
#include "platform/helpviewer.h"
#include "platform/repeatarrow.h"
#include "platform/spinbutton.h"
#include "platform/spinedit.h"
#include "report/planningreport.h"
#include "window/VornaQuistCalc.h"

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
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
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

// The window's name as the X server holds it for the window manager.
QString xWindowName(const QWidget *window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-id", QString::number(window->winId()), "_NET_WM_NAME"});
    if (!xprop.waitForFinished(10000))
        return QString();
    // _NET_WM_NAME(UTF8_STRING) = "name"
    return QString::fromUtf8(xprop.readAllStandardOutput()).section(QLatin1Char('"'), 1, -2);
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QString();
    return QString::fromLatin1(process.readAllStandardOutput());
}

// The window's frame where the X server has it, in the program's
// coordinates: Qt learns a frame only when the window manager moves the
// window, so its own frameGeometry() may still lack it.
QRect xFrame(const QWidget *window)
{
    const QString id = QString::number(window->winId());
    const QString info = run(QStringLiteral("xwininfo"), {"-id", id});
    const auto field = [&](const QString &name) {
        const QRegularExpression line(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?\\d+)"));
        return line.match(info).captured(1).toInt();
    };
    QRect frame(field(QStringLiteral("Absolute upper-left X")), field(QStringLiteral("Absolute upper-left Y")),
                field(QStringLiteral("Width")), field(QStringLiteral("Height")));
    // _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
    const QStringList extents = run(QStringLiteral("xprop"), {"-id", id, "_NET_FRAME_EXTENTS"})
                                    .section(QLatin1Char('='), 1)
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (extents.size() == 4)
        frame.adjust(-extents[0].toInt(), -extents[2].toInt(), extents[1].toInt(), extents[3].toInt());
    const qreal ratio = window->devicePixelRatioF();
    return QRectF(frame.x() / ratio, frame.y() / ratio, frame.width() / ratio, frame.height() / ratio).toAlignedRect();
}

// Whether a window of size fits anywhere on available without touching any
// of avoid: every position is tried.
bool roomFor(const QRect &available, QSize size, const QList<QRect> &avoid)
{
    for (int y = available.top(); y + size.height() - 1 <= available.bottom(); ++y) {
        for (int x = available.left(); x + size.width() - 1 <= available.right(); ++x) {
            const QRect here(QPoint(x, y), size);
            if (std::none_of(avoid.begin(), avoid.end(), [&](const QRect &r) { return r.intersects(here); }))
                return true;
        }
    }
    return false;
}

// In the open menu, moves with the arrow keys to entry and picks it with
// Return.
bool pickFromMenu(const QString &entry)
{
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        })) {
        qWarning("no menu opened");
        return false;
    }
    for (qsizetype moves = 0; moves <= menu->actions().size(); ++moves) {
        if (menu->activeAction() && menu->activeAction()->text() == entry)
            return xdo({"key", "Return"});
        const QAction *before = menu->activeAction();
        if (!xdo({"key", "Up"}) || !QTest::qWaitFor([&] { return menu->activeAction() != before; }, 2000))
            return false;
    }
    qWarning() << "no entry" << entry;
    return false;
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

    // Opens help by its button or the report by Ctrl+R in the calculator,
    // and waits until the window manager has framed it where it stays.
    // The keyboard reaches Help also where, on a small screen, the other
    // window covers it.
    void openCompanion(bool help, QWidget **opened)
    {
        QVERIFY(clickOn(form().lblRate));
        QTRY_VERIFY(form().isActiveWindow());
        if (help) {
            QVERIFY(xdo({"key", "alt+d", "Tab"}));
            QTRY_VERIFY(form().btnHelp->hasFocus());
            QVERIFY(xdo({"key", "Return"}));
        } else {
            QVERIFY(xdo({"key", "ctrl+r"}));
        }
        QWidget *window = nullptr;
        QTRY_VERIFY(
            (window = help ? static_cast<QWidget *>(Application::instance()->helpViewer()) : form().planningReport())
            && window->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(window->isActiveWindow());
        if (qgetenv("VORNAQUIST_TEST_WM") != "none")
            QTRY_VERIFY(window->frameGeometry() != window->geometry());
        *opened = window;
    }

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
        const QStringList motif =
            properties.section(QLatin1Char('='), 1).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(','));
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
        QTest::newRow("click on the denominator") << "denominator"
                                                  << "38416";
        QTest::newRow("Tab") << "tab"
                             << "38416";
        QTest::newRow("click on an arrow of the events") << "arrow"
                                                         << "76832";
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
        QCOMPARE(boxesSeen_, QStringLiteral("Floating point division by zero.")); // no second box
    }

    // Fault: when leaving a spin edit by pressing another one's arrow fails,
    // the box runs before the press reaches the arrow and takes its release;
    // the arrow then went down after the box, with no release to come, and
    // clicked on by itself.
    void aPressWhoseFocusChangeFailsEndsWithTheBox_data()
    {
        QTest::addColumn<QString>("arrow");
        QTest::newRow("events up") << "up";
        QTest::newRow("events down") << "down";
    }

    void aPressWhoseFocusChangeFailsEndsWithTheBox()
    {
        QFETCH(QString, arrow);
        auto *pressed =
            qobject_cast<RepeatArrow *>(arrow == "up" ? form().spnEvents->upArrow() : form().spnEvents->downArrow());
        QVERIFY(pressed);
        form().spnEvents->setValue(500);
        form().cboDenominator->setEditText(QStringLiteral("c"));
        QTRY_VERIFY(!boxesSeen_.isEmpty() && !visibleMessageBox());
        SpinEdit *error = form().spnError;
        error->setValue(100);
        QVERIFY(clickOn(error, QPoint(8, error->height() / 2)));
        QTRY_VERIFY(error->hasFocus());
        QVERIFY(xdo({"key", "Home", "Delete"}));
        QTRY_COMPARE(error->text(), QStringLiteral("00"));
        QTRY_VERIFY(!visibleMessageBox());
        QTRY_COMPARE(QApplication::focusWidget(), error);
        boxesSeen_.clear();

        QVERIFY(clickOn(pressed));
        QTRY_COMPARE(boxesSeen_, QStringLiteral("Floating point division by zero."));
        QTRY_VERIFY(!visibleMessageBox());
        QCOMPARE(error->text(), QStringLiteral("1"));
        // Past the repeat's delay and a few of its ticks.
        QTest::qWait(RepeatArrow::kDelay + 4 * RepeatArrow::kInterval);
        QVERIFY(!pressed->isDown());
        QVERIFY(!pressed->isRepeating());
        QCOMPARE(form().spnEvents->text(), QStringLiteral("500"));
        QCOMPARE(boxesSeen_, QStringLiteral("Floating point division by zero.")); // one box, no click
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
        const bool room =
            (available.height() >= 280
             && (available.right() - calculator.right() >= 440 || calculator.left() - available.left() >= 440))
            || (available.width() >= 440
                && (available.bottom() - calculator.bottom() >= 280 || calculator.top() - available.top() >= 280));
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
        // Mapped and active, so that the click reaches the button.
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QTRY_VERIFY(viewer->isActiveWindow());
        QVERIFY(clickOn(close));
        QTRY_VERIFY(!viewer->isVisible());
    }

    // The report opens from the keyboard alone: Ctrl+R, or its entry in a
    // context menu opened by Shift+F10 or the Menu key.
    void reportOpensFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("onHelp");
        QTest::newRow("Ctrl+R") << "ctrl+r" << false;
        QTest::newRow("Shift+F10 in the events box, its menu") << "shift+F10" << false;
        QTest::newRow("Menu key on Help, the calculator's menu") << "Menu" << true;
    }

    void reportOpensFromTheKeyboard()
    {
        QFETCH(QString, key);
        QFETCH(bool, onHelp);
        QVERIFY(clickOn(form().spnEvents, QPoint(8, form().spnEvents->height() / 2)));
        QTRY_VERIFY(form().spnEvents->hasFocus());
        if (onHelp) {
            QVERIFY(xdo({"key", "alt+d", "Tab"}));
            QTRY_VERIFY(form().btnHelp->hasFocus());
        }
        QVERIFY(!form().planningReport());
        QVERIFY(xdo({"key", key}));
        if (key != "ctrl+r")
            QVERIFY(pickFromMenu(QStringLiteral("Planning report\u2026")));
        PlanningReport *report = nullptr;
        QTRY_VERIFY((report = form().planningReport()) && report->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(report));
        QTRY_VERIFY(report->isActiveWindow());
        QCOMPARE(report->windowTitle(), QStringLiteral("Vornaquist Planning Report"));
        QCOMPARE(xWindowName(report), QStringLiteral("Vornaquist Planning Report"));
        QCOMPARE(n(), QStringLiteral("38416"));
        QVERIFY(boxesSeen_.isEmpty());
    }

    // Escape and Ctrl+W close the report, window manager or not; Ctrl+R in
    // the calculator opens it again.
    void reportClosesByKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("Ctrl+W") << "ctrl+w";
    }

    void reportClosesByKey()
    {
        QFETCH(QString, key);
        QWidget *report = nullptr;
        openCompanion(false, &report);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(xdo({"key", key}));
        QTRY_VERIFY(!report->isVisible());
        QVERIFY(form().isVisible());
        QWidget *again = nullptr;
        openCompanion(false, &again);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(again, report);
        QVERIFY(xdo({"key", key}));
        QTRY_VERIFY(!report->isVisible());
    }

    // Fault: beside the calculator the methods table scrolled sideways and
    // hid the chance of meeting the precision and the N for a chance. At
    // the size the report opens at, alone or with help open first, every
    // cell of the table lies in the table's view and the table's view
    // across the report's: nothing needs scrolling sideways. Where the
    // report opens at its preferred height, the table is in sight as it
    // opens; a report squeezed under the calculator scrolls down to it.
    void methodsTableWholeAtOpeningSize_data()
    {
        QTest::addColumn<bool>("helpFirst");
        QTest::newRow("report alone") << false;
        QTest::newRow("help open first") << true;
    }

    void methodsTableWholeAtOpeningSize()
    {
        QFETCH(bool, helpFirst);
        QWidget *help = nullptr;
        if (helpFirst) {
            openCompanion(true, &help);
            if (QTest::currentTestFailed())
                return;
        }
        QWidget *window = nullptr;
        openCompanion(false, &window);
        if (QTest::currentTestFailed())
            return;
        auto *report = static_cast<PlanningReport *>(window);
        QTRY_VERIFY_WITH_TIMEOUT(!report->scenariosPending(), 20000);
        auto *scroll = report->findChild<QScrollArea *>(QStringLiteral("reportScroll"));
        auto *table = report->findChild<QTableView *>(QStringLiteral("methodsTable"));
        QVERIFY(scroll && table);
        const QAbstractItemModel *model = table->model();
        QCOMPARE(model->columnCount(), 6);
        QVERIFY(model->rowCount() >= 12);
        const bool preferredHeight = report->height() >= PlanningReport::kPreferredSize.height();
        qInfo("report %s, help %s, table %dx%d", qPrintable(describe(xFrame(report))),
              help ? qPrintable(describe(xFrame(help))) : "closed", table->width(), table->height());

        QString outside;
        const auto whole = [&] {
            outside.clear();
            if (scroll->horizontalScrollBar()->maximum() > 0)
                outside +=
                    QStringLiteral("the report scrolls sideways by %1; ").arg(scroll->horizontalScrollBar()->maximum());
            if (table->horizontalScrollBar()->maximum() > 0)
                outside +=
                    QStringLiteral("the table scrolls sideways by %1; ").arg(table->horizontalScrollBar()->maximum());
            const QRect view = table->viewport()->rect();
            for (int row = 0; row < model->rowCount(); ++row)
                for (int column = 0; column < model->columnCount(); ++column)
                    if (!view.contains(table->visualRect(model->index(row, column))))
                        outside += QStringLiteral("cell %1,%2 at %3; ")
                                       .arg(row)
                                       .arg(column)
                                       .arg(describe(table->visualRect(model->index(row, column))));
            // The table's view as the report's view shows it.
            const QRect inReport(table->viewport()->mapTo(scroll->viewport(), QPoint(0, 0)), table->viewport()->size());
            const QRect reportView = scroll->viewport()->rect();
            if (inReport.left() < reportView.left() || inReport.right() > reportView.right())
                outside += QStringLiteral("the table's view %1 across the report's %2; ")
                               .arg(describe(inReport), describe(reportView));
            if (preferredHeight && !reportView.contains(inReport))
                outside += QStringLiteral("the table's view %1 out of sight in the report's %2; ")
                               .arg(describe(inReport), describe(reportView));
            return outside.isEmpty();
        };
        // The window manager may still size the report a moment after it maps it.
        QTRY_VERIFY2(whole(), qPrintable(outside));
    }

    // Fault: help opened after the report lay over it. Whichever opens
    // first, both lie wholly on the screen, neither covers the calculator
    // where a window of its least size has room beside it, and the second
    // keeps clear of the first where it has room for that too.
    void helpAndReportKeepApart_data()
    {
        QTest::addColumn<bool>("helpFirst");
        QTest::newRow("help first") << true;
        QTest::newRow("report first") << false;
    }

    void helpAndReportKeepApart()
    {
        QFETCH(bool, helpFirst);
        QWidget *first = nullptr;
        QWidget *second = nullptr;
        openCompanion(helpFirst, &first);
        if (QTest::currentTestFailed())
            return;
        openCompanion(!helpFirst, &second);
        if (QTest::currentTestFailed())
            return;

        const QRect available = form().screen()->availableGeometry();
        // The least each can be placed at: its own least size with its
        // frame, and never under the least a companion is given.
        const auto leastOuter = [&](const QWidget *window) {
            const QSize margins = xFrame(window).size() - window->size();
            return (window->minimumSizeHint().expandedTo(window->minimumSize()) + margins)
                .expandedTo(CompanionWindow::kLeastOuterSize)
                .boundedTo(available.size());
        };
        QString where;
        const auto placedAsAllowed = [&] {
            const QRect calculator = xFrame(&form());
            const QRect firstFrame = xFrame(first);
            const QRect secondFrame = xFrame(second);
            const bool firstBeside = roomFor(available, leastOuter(first), {calculator});
            const bool secondBeside = roomFor(available, leastOuter(second), {calculator});
            const bool apart = roomFor(available, leastOuter(second), {calculator, firstFrame});
            where = QStringLiteral("first %1, second %2, calculator %3 on %4; room beside the calculator: %5 "
                                   "first, %6 second; for the second apart from the first: %7")
                        .arg(describe(firstFrame), describe(secondFrame), describe(calculator), describe(available),
                             firstBeside ? "yes" : "no", secondBeside ? "yes" : "no", apart ? "yes" : "no");
            return available.contains(firstFrame) && available.contains(secondFrame)
                   && (!firstBeside || !firstFrame.intersects(calculator))
                   && (!secondBeside || !secondFrame.intersects(calculator))
                   && (!apart || !secondFrame.intersects(firstFrame));
        };
        // The window manager frames the second a moment after it is mapped.
        QTRY_VERIFY2(placedAsAllowed(), qPrintable(where));
        qInfo("%s", qPrintable(where));
    }

    // Fault: opening a list and pressing Enter picked its first item.
    void openingAListKeepsTheText_data()
    {
        QTest::addColumn<bool>("denominator");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::newRow("default denominator, Enter") << true << ""
                                                    << "Return"
                                                    << "per 10000 per day";
        QTest::newRow("typed denominator, Enter") << true << "100000"
                                                  << "Return"
                                                  << "per 100000 per day";
        QTest::newRow("default denominator, Escape") << true << ""
                                                     << "Escape"
                                                     << "per 10000 per day";
        QTest::newRow("typed unit, Enter") << false << "year"
                                           << "Return"
                                           << "per 10000 per year";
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
            QVERIFY(xdo({"click", "--repeat", "3", "5"})); // wheel down
            QVERIFY(xdo({"click", "4"}));                  // and up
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
        QToolButton *button = arrow == "events"  ? form().spnEvents->upArrow()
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
        QTRY_VERIFY_WITH_TIMEOUT(steps.size() >= 2, 10000); // 400 ms, then the rhythm
        QTest::qWait(qMax<qint64>(0, 650 - clock.elapsed()));

        QVERIFY(moveTo(form().lblRate, form().lblRate->rect().center()));
        const qint64 off = clock.elapsed();
        QTRY_VERIFY(!button->isDown());
        const qsizetype stepsOff = steps.size();
        QTest::qWait(qMax<qint64>(0, 1000 - clock.elapsed()));
        QCOMPARE(steps.size(), stepsOff); // no click while the pointer is off

        QVERIFY(moveTo(button, button->rect().center()));
        const qint64 back = clock.elapsed();
        QTRY_VERIFY_WITH_TIMEOUT(steps.size() > stepsOff, 10000); // the repeat goes on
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
        QCOMPARE(menu->actions().size(), 4); // the copies, a separator, the planning report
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

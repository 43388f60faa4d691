// Opening and closing the report from the calculator, its place on the
// screen, and what the keyboard and a screen reader find in it.
#include "reportharness.h"

#include "platform/application.h"
#include "platform/helpviewer.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

using reporttest::Harness;

namespace {

// Compared with the entry's text character by character, so the ellipsis has to be the single
// character U+2026; three full stops would not match.
const QString kEntry = QStringLiteral("Planning report\u2026");

// Sends the request straight to the widget, with no mouse press needed, and sendEvent returns only
// once it has been handled. The menu is then picked up as the active popup. The result is null
// when nothing opened or when the popup is not a QMenu, so callers check it before use.
QMenu *openMenu(QWidget *widget)
{
    const QPoint where = widget->rect().center();
    // The event carries the point twice: in the widget's own coordinates and in those of the
    // screen, where a menu is placed.
    QContextMenuEvent request(QContextMenuEvent::Mouse, where, widget->mapToGlobal(where));
    QApplication::sendEvent(widget, &request);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Gives a rectangle as "x,y widthxheight", so QRect(0, 27, 1366, 741) reads "0,27 1366x741". Used
// in failure messages and in the names of the placement rows, where each screen has to give a
// different text.
QString areaText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// Drives the report through the calculator's form, as a user would, apart from placement(), which
// only computes with rectangles. QtTest pairs each slot ending in _data with the test of the same
// name and runs init and cleanup around every row, so each row starts from a new calculator with
// no report built yet.
class ReportWindowTest : public QObject
{
    Q_OBJECT

private:
    // Lives from init to cleanup, and owns the form that the reports are looked up in. Nothing
    // found through it may be kept beyond one test row.
    std::unique_ptr<Harness> h_;

    // Searches the form's whole object tree, hidden windows included, so a closed report still
    // counts and a second one built by mistake would show up.
    QList<PlanningReport *> reports() const { return h_->form->findChildren<PlanningReport *>(); }

private slots:
    // Runs before each row as well as each test, which is why builtOnFirstOpenOnly and
    // entriesInTheMenus can expect no report at their start.
    void init() { h_ = std::make_unique<Harness>(); }

    // Also runs after a failed check, which leaves its test early and may leave a menu open.
    void cleanup()
    {
        // The popup goes first, while the widgets it was opened from still exist.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // The record of message boxes belongs to the harness, so it is read before the reset
        // below.
        QVERIFY2(h_->boxes->seen().empty(), "an unexpected message box was shown");
        h_.reset();
    }

    void builtOnFirstOpenOnly()
    {
        QVERIFY(reports().isEmpty());
        QVERIFY(!h_->form->planningReport());
        // Changing inputs builds nothing either.
        QTest::mouseClick(h_->form->spnError->upArrow(), Qt::LeftButton);
        // The click raises the error from 1 to 2, and N falls with its square: 38416 / 2² = 9604.
        // This shows that the input really changed before the report is looked for.
        QCOMPARE(h_->n(), QStringLiteral("9604"));
        QVERIFY(reports().isEmpty());

        PlanningReport *report = h_->open();
        QVERIFY(report);
        // The report is found as a child of the form, and is the same object that open() returned.
        QCOMPARE(reports(), QList<PlanningReport *>{report});
        QVERIFY(report->isWindow());
        QCOMPARE(report->windowTitle(), QStringLiteral("Vornaquist Planning Report"));
        QVERIFY(report->windowFlags() & Qt::Window);
        // Not modal, so the calculator stays usable while the report is open.
        QVERIFY(!report->isModal());
        // It starts with the inputs the calculator shows then.
        QCOMPARE(report->findChild<QLabel *>(QStringLiteral("inputsLine"))->text(),
                 QStringLiteral("1 per 10000 per day \u00B1 2, design effect 1.0, 95% confidence"));
        // The table agrees with the N the calculator showed before the report existed, so a change
        // made earlier is not lost.
        QCOMPARE(h_->methodFigure(0, 0), QStringLiteral("9604"));

        // Closed and opened again: the same window.
        report->close();
        // The pointer is used again after close(), so this test relies on closing to hide the
        // report and not delete it.
        QVERIFY(!report->isVisible());
        QCOMPARE(h_->open(), report);
        QCOMPARE(reports().size(), 1);
    }

    // "window" stands for the form itself; the other values are object names looked up below it.
    // The second column says whether a separator stands between the copy entries and the report's
    // entry.
    void entriesInTheMenus_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("separated");
        QTest::newRow("window") << "window" << true;
        QTest::newRow("events edit") << "spnEvents" << false;
        QTest::newRow("error edit") << "spnError" << false;
        QTest::newRow("denominator list") << "cboDenominator" << false;
        QTest::newRow("unit list") << "cboUnitTime" << false;
    }

    void entriesInTheMenus()
    {
        QFETCH(QString, where);
        QFETCH(bool, separated);
        QWidget *control =
            where == "window" ? static_cast<QWidget *>(h_->form.get()) : h_->form->findChild<QWidget *>(where);
        QVERIFY(control);
        QMenu *menu = openMenu(control);
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        QVERIFY(actions.size() >= 3);
        // Last, right after the two copies, set off from them on the window's own menu.
        QAction *entry = actions.last();
        QCOMPARE(entry->text(), kEntry);
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        QVERIFY(entry->isEnabled());
        // Counts back from the end, as the controls may have entries of their own in front. With
        // 10 actions and no separator the copies are at 7 and 8 and the entry at 9; with a
        // separator they are at 6 and 7, the separator at 8.
        const qsizetype copies = actions.size() - (separated ? 4 : 3);
        QCOMPARE(actions.at(copies)->text(), QStringLiteral("Copy N"));
        QCOMPARE(actions.at(copies + 1)->text(), QStringLiteral("Copy N with its inputs"));
        // Without a separator this index is the report's entry itself, which is no separator
        // either, so one line checks both layouts.
        QCOMPARE(actions.at(copies + 2)->isSeparator(), separated);

        // Showing the menu alone must not build the report; only choosing the entry does.
        QVERIFY(reports().isEmpty());
        // Chosen by keyboard: the entry is made current and Return triggers it. The check after it
        // polls, and tests the pointer first because it is null until the report is built.
        menu->setActiveAction(entry);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(h_->form->planningReport() && h_->form->planningReport()->isVisible());
        QCOMPARE(reports().size(), 1);
    }

    void opensWithCtrlR()
    {
        // Shortcuts work only in the active window, so the key must not be sent before the form is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(h_->form.get()));
        h_->form->spnEvents->setFocus();
        // Sent to a spin edit because an edit sees keys too and could keep this one. The report
        // must exist as soon as the key has been handled, without waiting.
        QTest::keyClick(h_->form->spnEvents, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(h_->form->planningReport());
        QVERIFY(QTest::qWaitForWindowActive(h_->form->planningReport()));
        // A spin edit took no "r" for itself.
        QCOMPARE(h_->form->spnEvents->text(), QStringLiteral("1"));
    }

    // Each value selects a branch in closes(); "button" is the one that falls through to the last
    // else.
    void closes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("Ctrl+W") << "Ctrl+W";
        QTest::newRow("Escape from a scenario list") << "Escape in list";
        QTest::newRow("Close button") << "button";
    }

    void closes()
    {
        QFETCH(QString, how);
        PlanningReport *report = h_->open();
        QVERIFY(QTest::qWaitForWindowActive(report));
        auto *close = report->findChild<QPushButton *>(QStringLiteral("closeButton"));
        QCOMPARE(close->text(), QStringLiteral("&Close"));
        auto *level = report->findChild<QComboBox *>(QStringLiteral("levelCombo"));
        // The keys go to a control inside the report, not to the window, so they have to work from
        // wherever the focus is.
        level->setFocus();
        if (how == "Escape")
            QTest::keyClick(level, Qt::Key_Escape);
        else if (how == "Ctrl+W")
            QTest::keyClick(level, Qt::Key_W, Qt::ControlModifier);
        else if (how == "Escape in list")
            QTest::keyClick(report->findChild<QWidget *>(QStringLiteral("errorsEdit")), Qt::Key_Escape);
        else
            close->click();
        QTRY_VERIFY(!report->isVisible());
        // Closing it leaves the calculator and its N alone.
        QVERIFY(h_->form->isVisible());
        // The N of the starting inputs, 1 per 10000 at ± 1: 1.96² · 10000 = 38416.
        QCOMPARE(h_->n(), QStringLiteral("38416"));
    }

    // The list ends with the name it begins with, so the walk also proves that Tab wraps round
    // from the Close button to the top.
    void tabOrder()
    {
        PlanningReport *report = h_->open();
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // loop below sends its keys to it.
        QVERIFY(QTest::qWaitForWindowActive(report));
        // Of the question's two choices, Tab stops at the one chosen.
        const QStringList order{"inputsLine",
                                "planLine",
                                "modeErrorRadio",
                                "levelCombo",
                                "analysisCombo",
                                "targetCombo",
                                "followUpEdit",
                                "lossEdit",
                                "rateBandEdit",
                                "methodsTable",
                                "copyMethodsButton",
                                "saveMethodsButton",
                                "notes",
                                "errorsEdit",
                                "designEffectsEdit",
                                "resetListsButton",
                                "scenarioTable",
                                "copyScenariosButton",
                                "saveScenariosButton",
                                "plot",
                                "savePngButton",
                                "savePdfButton",
                                "ratesEdit",
                                "rateTable",
                                "copyRatesButton",
                                "saveRatesButton",
                                "paragraph",
                                "copyParagraphButton",
                                "printButton",
                                "saveReportButton",
                                "closeButton",
                                "inputsLine"};
        report->findChild<QWidget *>(order.first())->setFocus();
        QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
        for (qsizetype i = 1; i < order.size(); ++i) {
            // Each key goes to whatever has the focus now, so one wrong stop fails at once with
            // its name. Tables and text fields are stops like the rest: Tab has to leave them and
            // not move between cells or be typed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), order.at(i));
        }
    }

    // The name is that of the widget that should receive the focus: for a label's letter its
    // buddy, for a radio button the button itself.
    void mnemonics_data()
    {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<QString>("focus");
        QTest::newRow("level") << QChar('l') << "levelCombo";
        QTest::newRow("analysis interval") << QChar('a') << "analysisCombo";
        QTest::newRow("methods table") << QChar('m') << "methodsTable";
        QTest::newRow("errors") << QChar('e') << "errorsEdit";
        QTest::newRow("design effects") << QChar('d') << "designEffectsEdit";
        QTest::newRow("scenarios") << QChar('r') << "scenarioTable";
        QTest::newRow("paragraph") << QChar('h') << "paragraph";
        QTest::newRow("relative error") << QChar('x') << "modeRelativeRadio";
        QTest::newRow("rate band") << QChar('k') << "rateBandEdit";
        QTest::newRow("assumed rates") << QChar('j') << "ratesEdit";
    }

    void mnemonics()
    {
        QFETCH(QChar, key);
        QFETCH(QString, focus);
        PlanningReport *report = h_->open();
        QVERIFY(QTest::qWaitForWindowActive(report));
        // The focus starts on a widget that is no row's target, so a key that does nothing cannot
        // pass.
        report->findChild<QWidget *>(QStringLiteral("closeButton"))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1(), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // Every mnemonic is used once in the window.
        QSet<QChar> seen;
        // Takes in hidden widgets too, so letters must also differ from those of controls not
        // shown at the moment.
        for (QWidget *widget : report->findChildren<QWidget *>()) {
            QString text;
            // A label's letter works only through its buddy, so labels without one are left out.
            if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy())
                text = label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                text = button->text();
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            // Skips texts with no ampersand or with nothing after it. For "&Close" the ampersand
            // is at 0 and the letter is "c"; lower case makes "&C" and "&c" count as the same key.
            if (at < 0 || at + 1 >= text.size())
                continue;
            const QChar letter = text.at(at + 1).toLower();
            QVERIFY2(!seen.contains(letter), qPrintable(text));
            seen.insert(letter);
        }
    }

    // A screen reader finds two tables with row and column headers, and a
    // name on everything it can reach.
    void accessible()
    {
        PlanningReport *report = h_->open();
        for (QWidget *widget : report->findChildren<QWidget *>()) {
            // isVisibleTo asks whether the widget would show along with the report, which leaves
            // out controls the report hides on purpose.
            if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(report))
                continue;
            if (qobject_cast<QAbstractScrollArea *>(widget->parentWidget())) // a view's own viewport
                continue;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(iface);
            QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
        }
        const struct {
            const char *name;
            int rows;
            int columns;
            QString rowHeader;
            QString columnHeader;
        } tables[] = {{"methodsTable", 12, 6, "N (person-days)", "normal"},
                      {"scenarioTable", 15, 12, "\u00B1 1, design effect 1.0", "normal N (person-days)"},
                      {"rateTable", 5, 6, "0.5\u00D7 the rate", "normal N (person-days)"}};
        // The counts cover data cells only; headers are reached through the cell at 0, 0, the way
        // a screen reader asks for them.
        for (const auto &t : tables) {
            auto *view = report->findChild<QTableView *>(QString::fromLatin1(t.name));
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::Table);
            QAccessibleTableInterface *table = iface->tableInterface();
            QVERIFY(table);
            QCOMPARE(table->rowCount(), t.rows);
            QCOMPARE(table->columnCount(), t.columns);
            QAccessibleInterface *cell = table->cellAt(0, 0);
            QVERIFY(cell && cell->tableCellInterface());
            const QList<QAccessibleInterface *> rowHeaders = cell->tableCellInterface()->rowHeaderCells();
            const QList<QAccessibleInterface *> columnHeaders = cell->tableCellInterface()->columnHeaderCells();
            // Qt 6.4 makes these header cells anew for each call and never
            // registers them: registered here, they can be deleted.
            const auto release = qScopeGuard([&] {
                // The guard also runs when a comparison below fails and returns early. uniqueId()
                // registers a header and gives the id that the deletion needs.
                for (QAccessibleInterface *header : rowHeaders + columnHeaders)
                    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(header));
            });
            QCOMPARE(rowHeaders.size(), 1);
            QCOMPARE(columnHeaders.size(), 1);
            QCOMPARE(rowHeaders.first()->text(QAccessible::Name), t.rowHeader);
            // simplified() turns line breaks and runs of spaces into single spaces, so a header
            // may wrap over several lines without failing here.
            QCOMPARE(columnHeaders.first()->text(QAccessible::Name).simplified(), t.columnHeader);
        }
        auto *plot = report->findChild<QWidget *>(QStringLiteral("plot"));
        QVERIFY(!plot->accessibleName().isEmpty());
        QVERIFY(plot->accessibleDescription().contains(QStringLiteral("scenario table")));
    }

    // Beside the calculator, wholly on the screen, and away from help.
    void placement_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<bool>("withHelp");
        // Five screens, each without and with help, make ten rows. Two do not start at the origin:
        // one has its top 27 pixels taken, one begins at x 1024, so a position that ignores the
        // screen's own corner fails.
        for (const QRect &screen : {QRect(0, 0, 1024, 768), QRect(0, 0, 1366, 768), QRect(0, 27, 1366, 741),
                                    QRect(0, 0, 1920, 1080), QRect(1024, 0, 1280, 1024)}) {
            const QString name = areaText(screen);
            QTest::newRow(qPrintable(name)) << screen << false;
            QTest::newRow(qPrintable(name + " with help")) << screen << true;
        }
    }

    // No window is shown: the placement functions take the screen, the calculator and the frame as
    // arguments, so any screen can be tried on any machine.
    void placement()
    {
        QFETCH(QRect, available);
        QFETCH(bool, withHelp);
        const QMargins frame(4, 28, 4, 4);
        // The outer size is 442 by 184, the frame adding 8 and 32. Centred on 1024 by 768 it
        // leaves 291 pixels at either side and 292 above and below, and the report, with help too
        // in half the rows, has to fit in those strips.
        QRect calculator(QPoint(), QSize(434, 152).grownBy(frame));
        calculator.moveCenter(available.center());
        // Help where the help viewer puts itself.
        const QRect help =
            withHelp
                ? HelpViewer::placement(available, calculator, HelpViewer::kPreferredSize, frame).marginsAdded(frame)
                : QRect();
        // placement() returns the area inside the frame, while the calculator and help are passed
        // with their frames. Without help the list still holds one null rectangle, which must not
        // push the report anywhere.
        const QRect client =
            PlanningReport::placement(available, calculator, QList<QRect>{help}, PlanningReport::kPreferredSize, frame);
        const QRect outer = client.marginsAdded(frame);
        QVERIFY2(available.contains(outer), qPrintable(areaText(outer)));
        QVERIFY2(!outer.intersects(calculator), qPrintable(areaText(outer)));
        // The preferred size limits the inside of the window, but the least size checked after it
        // applies to the outside, frame included.
        QVERIFY(client.width() <= PlanningReport::kPreferredSize.width());
        QVERIFY(client.height() <= PlanningReport::kPreferredSize.height());
        QVERIFY(outer.width() >= HelpViewer::kLeastOuterSize.width());
        QVERIFY(outer.height() >= HelpViewer::kLeastOuterSize.height());
        if (withHelp)
            QVERIFY2(!outer.intersects(help), qPrintable(areaText(outer) + " and help " + areaText(help)));
    }

    // Beside the calculator the sections stand in one column, as they read;
    // given a large screen's width, the plot stands beside the methods table
    // and the paragraph beside the scenarios, and narrowed again the report
    // is one column again.
    void sectionsUseTheWidth_data()
    {
        // The widths are applied in order and the layout is judged after the last, so the rows
        // with two widths test the change from one layout to the other in each direction.
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("beside the calculator") << QList<int>{460} << false;
        QTest::newRow("its preferred width") << QList<int>{760} << false;
        QTest::newRow("maximised on 1920 pixels") << QList<int>{1920} << true;
        QTest::newRow("maximised, then back to 760") << QList<int>{1920, 760} << false;
        QTest::newRow("760, then 1366 pixels") << QList<int>{760, 1366} << true;
    }

    void sectionsUseTheWidth()
    {
        QFETCH(QList<int>, widths);
        QFETCH(bool, sideBySide);
        PlanningReport *report = h_->open();
        QVERIFY(report);
        for (const int width : widths) {
            report->resize(width, 740);
            // A resize may take effect only in a later pass of the event loop; without the wait
            // the next width could overtake this one.
            QVERIFY(QTest::qWaitFor([&] { return report->width() == width; }, 2000));
        }
        QVERIFY(h_->settle());
        QApplication::processEvents();
        // The widgets may have different parents, so their positions are mapped to the report
        // before they are compared.
        const auto at = [&](const char *name) {
            auto *widget = report->findChild<QWidget *>(QString::fromLatin1(name));
            return QRect(widget->mapTo(report, QPoint(0, 0)), widget->size());
        };
        const QRect methods = at("methodsTable"), plot = at("plot");
        const QRect scenarios = at("scenarioTable"), paragraph = at("paragraph");
        const QString where = QStringLiteral("methods %1, plot %2, scenarios %3, paragraph %4")
                                  .arg(areaText(methods), areaText(plot), areaText(scenarios), areaText(paragraph));
        if (sideBySide) {
            // Beside means wholly to the right and starting above the other's bottom edge; the
            // second half rules out a plot that is further right but lower down.
            QVERIFY2(plot.left() > methods.right() && plot.top() < methods.bottom(), qPrintable(where));
            QVERIFY2(paragraph.left() > scenarios.right() && paragraph.top() < scenarios.bottom(), qPrintable(where));
        } else {
            // One column: each below the one before it, from the same left edge.
            QVERIFY2(plot.top() > methods.bottom() && scenarios.top() > methods.bottom(), qPrintable(where));
            // Plot and scenarios both have to be below the methods table, but which of them comes
            // first is not checked here.
            QVERIFY2(paragraph.top() > plot.bottom(), qPrintable(where));
            QCOMPARE(plot.left(), methods.left());
        }
        // Never wider than the window: nothing to scroll sideways.
        const auto *scroll = report->findChild<QScrollArea *>(QStringLiteral("reportScroll"));
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    }

    void placedBesideTheCalculator()
    {
        // Frame sizes are known only once the window system shows the windows, so both are waited
        // for before their frames are compared.
        QVERIFY(QTest::qWaitForWindowExposed(h_->form.get()));
        PlanningReport *report = h_->open();
        QVERIFY(QTest::qWaitForWindowExposed(report));
        const QRect available = h_->form->screen()->availableGeometry();
        QVERIFY2(available.contains(report->frameGeometry()), qPrintable(areaText(report->frameGeometry())));
        // Windows that do not meet give an empty rectangle and so an area of 0. Otherwise the
        // overlap must stay under half the calculator's area: for one of 434 by 152 that is 32984
        // pixels. Screens narrower than 1024 are exempt.
        const QRect overlap = report->frameGeometry().intersected(h_->form->frameGeometry());
        // As little as the screen allows: offscreen's screen is small.
        QVERIFY(overlap.width() * overlap.height() < h_->form->width() * h_->form->height() / 2
                || available.width() < 1024);
    }
};

// Written out in place of QTEST_MAIN, which would create a plain QApplication where these tests
// run under the program's own Application. It is created first because widgets need it, and so is
// destroyed after the test object.
int main(int argc, char *argv[])
{
    Application app(argc, argv);
    ReportWindowTest test;
    // The result is the number of failed tests, so the process exits with 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "reportwindow_test.moc"

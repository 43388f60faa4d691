// Copying N, alone or with its inputs, from every context menu that offers it.
#include "platform/announcer.h"
#include "platform/application.h"
#include "platform/editcombobox.h"
#include "platform/spinbutton.h"
#include "platform/spinedit.h"
#include "window/VornaQuistCalc.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

// Both texts are matched whole against an action's text, so it does no harm that one begins with
// the other.
const QString kCopyN = QStringLiteral("Copy N");
const QString kCopyWithInputs = QStringLiteral("Copy N with its inputs");

} // namespace

using namespace windowtest;

// Each test starts with a known text on the clipboard and a new form, opens a menu by mouse or
// Shift+F10, picks an entry with keys and then reads the clipboard. The copies are also followed
// through the announcer, whose signal comes later than the clipboard text.
class CopyTest : public WindowFixture
{
    Q_OBJECT

private:
    // The control a user right-clicks, by the name the table gives.
    QWidget *control(const QString &name)
    {
        // findChild() searches below the form and can't return the form itself, so the background
        // gets a name of its own.
        if (name == QLatin1String("window"))
            return &form();
        auto *widget = form().findChild<QWidget *>(name);
        // A misspelt name in a data row stops the run here with that name, not later on a null
        // pointer.
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    // Gives null when the menu has no such entry, so a test checks the result before using it.
    static QAction *entry(QMenu *menu, const QString &text)
    {
        for (QAction *action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // Chooses an entry of the open menu with the keyboard: Up from the
    // top wraps to the last entry, so each copy entry is counted from there,
    // over the entries after it and not the separators, as the keys go.
    static void choose(QMenu *menu, const QString &text)
    {
        // In a menu of the two copies, a separator and the report, "Copy N" has four actions from
        // itself to the end, three of them not separators. Three Ups then go to the report, to the
        // copy with inputs and to "Copy N".
        const QList<QAction *> actions = menu->actions();
        // The entry has to be in the menu: for a missing one indexOf() gives -1 and the range
        // would start before the list.
        const qsizetype fromEnd = std::count_if(actions.begin() + actions.indexOf(entry(menu, text)), actions.end(),
                                                [](const QAction *action) { return !action->isSeparator(); });
        for (qsizetype i = 0; i < fromEnd; ++i)
            QTest::keyClick(menu, Qt::Key_Up);
        // A mismatch returns from this helper before Return is pressed, so a wrong entry isn't
        // triggered. The caller still goes on, with the failure recorded.
        QCOMPARE(menu->activeAction()->text(), text);
        QTest::keyClick(menu, Qt::Key_Return);
    }

private slots:
    void init()
    {
        // failedStateCopiesNothing looks for this same text afterwards to show that nothing was
        // written over it.
        QGuiApplication::clipboard()->setText(QStringLiteral("left by another program"));
        openForm();
    }

    void cleanup()
    {
        // A check that fails halfway returns with the menu still open, so the popup is closed
        // before its form goes.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        closeForm();
    }

    // N grows in proportion to the denominator: 38416 for 10000 is 3.8416 for each 1, which gives
    // 384160 for 100000. The unit changes the words and not the number.
    void copies_data()
    {
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("designSteps");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("unitWord");

        QTest::newRow("defaults, on the N box")
            << "10000"
            << "day" << 0 << "edtSampleSize"
            << "38416"
            << "N = 38416 person-days for 1 per 10000 per day ± 1 (95% confidence interval, design effect 1.0)"
            << "person-days";
        // The comma ends the number that is read: N is that of 10, 10 × 3.8416 = 38.416, shown as
        // 38. The copied line still quotes the text as typed.
        QTest::newRow("typed denominator stays as typed, with the N it gives")
            << "10,000"
            << "day" << 0 << "cboDenominator"
            << "38"
            << "N = 38 person-days for 1 per 10,000 per day ± 1 (95% confidence interval, design effect 1.0)"
            << "person-days";
        QTest::newRow("week, on the window's background")
            << "10000"
            << "week" << 0 << "window"
            << "38416"
            << "N = 38416 person-weeks for 1 per 10000 per week ± 1 (95% confidence interval, design effect 1.0)"
            << "person-weeks";
        // Seventeen clicks raise the design effect from 1.0 to 9.5, 0.5 a click, and N is
        // multiplied by it: 38416 × 9.5 = 364952.
        QTest::newRow("design effect 9.5, in the events edit's menu")
            << "10000"
            << "month" << 17 << "spnEvents"
            << "364952"
            << "N = 364952 person-months for 1 per 10000 per month ± 1 (95% confidence interval, design effect 9.5)"
            << "person-months";
        QTest::newRow("unit list's menu")
            << "100000"
            << "year" << 0 << "cboUnitTime"
            << "384160"
            << "N = 384160 person-years for 1 per 100000 per year ± 1 (95% confidence interval, design effect 1.0)"
            << "person-years";
    }

    void copies()
    {
        QFETCH(QString, denominator);
        QFETCH(QString, unit);
        QFETCH(int, designSteps);
        QFETCH(QString, where);
        QFETCH(QString, n);
        QFETCH(QString, line);
        QFETCH(QString, unitWord);

        form().cboDenominator->setEditText(denominator);
        form().cboUnitTime->setEditText(unit);
        for (int i = 0; i < designSteps; ++i)
            QTest::mouseClick(form().SpnBtnDEF->upHalf(), Qt::LeftButton);
        // Checked before any menu opens, so a wrong N shows up as such and not as a wrong copy.
        QCOMPARE(form().edtSampleSize->text(), n);

        // Each copy is confirmed to a reader, after the N announcements are done.
        QTRY_VERIFY(!form().announcer()->isPending());
        // The confirmation has the same number and unit word for both entries. Only its opening
        // words tell the listener which of the two was copied.
        const struct {
            QString entry, copied, confirmation;
        } cases[] = {
            {kCopyN, n, QStringLiteral("Copied: N %1 %2").arg(n, unitWord)},
            {kCopyWithInputs, line, QStringLiteral("Copied with its inputs: N %1 %2").arg(n, unitWord)},
        };
        for (const auto &c : cases) {
            // The spy has to exist before the entry is chosen, or the signal could be missed. A
            // new one for each entry makes the count below that copy's own.
            QSignalSpy announced(form().announcer(), &Announcer::announced);
            QMenu *menu = openMenuByMouse(control(where));
            QVERIFY(menu);
            QVERIFY(entry(menu, c.entry) && entry(menu, c.entry)->isEnabled());
            choose(menu, c.entry);
            // The clipboard is read at once, while the announcement is waited for: it comes after
            // a delay, and twice kLongestMs leaves room for a slow machine.
            QCOMPARE(QGuiApplication::clipboard()->text(), c.copied);
            QVERIFY(announced.wait(Announcer::kLongestMs * 2));
            QCOMPARE(announced.size(), 1);
            QCOMPARE(announced.at(0).at(0).toString(), c.confirmation);
        }
        // Copying is confirmed through the announcer alone, without a message box.
        QVERIFY(boxes().seen().empty());
    }

    // The typing column says whether the control takes typed text, and so whether Cut and Paste
    // have to be enabled in its menu.
    void editMenusKeepTheirOwnEntries_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("typing");
        QTest::newRow("events") << "spnEvents" << false;
        QTest::newRow("error") << "spnError" << false;
        QTest::newRow("denominator") << "cboDenominator" << true;
        QTest::newRow("unit") << "cboUnitTime" << true;
    }

    void editMenusKeepTheirOwnEntries()
    {
        QFETCH(QString, where);
        QFETCH(bool, typing);
        // Text on the clipboard, and the control's text selected, so Cut
        // and Paste would be offered where typing is allowed.
        QGuiApplication::clipboard()->setText(QStringLiteral("7"));
        QWidget *widget = control(where);
        auto *edit = qobject_cast<QLineEdit *>(widget);
        // Whatever isn't a line edit is cast to a combo box unchecked, so a new data row may name
        // only these two kinds of control.
        if (!edit)
            edit = static_cast<QComboBox *>(widget)->lineEdit();
        edit->selectAll();
        // Kept for the spin edits, whose text has to be the same after Paste is triggered.
        const QString before = edit->text();

        QMenu *menu = openMenuByMouse(widget);
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        // Keeps the index size() - 4 used below within the list.
        QVERIFY(actions.size() > 3);
        // Qt puts the shortcut after a tab in these texts, as in "&Copy\tCtrl+C", so only the part
        // before the tab is compared.
        auto standard = [&](const QString &text) -> QAction * {
            for (QAction *action : actions)
                if (action->text().section(QLatin1Char('\t'), 0, 0) == text)
                    return action;
            return nullptr;
        };
        // The standard edit entries first, then a separator, the two copies
        // and the planning report.
        QVERIFY(standard(QLineEdit::tr("&Copy")) && standard(QLineEdit::tr("&Copy"))->isEnabled());
        // The added entries are counted from the end, so the test doesn't depend on how many
        // standard entries Qt puts before them.
        QVERIFY(actions.at(actions.size() - 4)->isSeparator());
        QCOMPARE(actions.at(actions.size() - 3)->text(), kCopyN);
        QCOMPARE(actions.at(actions.size() - 2)->text(), kCopyWithInputs);
        QCOMPARE(actions.at(actions.size() - 1)->text(), QStringLiteral("Planning report\u2026"));
        // A spin edit refuses typed text, pasted text included.
        for (const QString &text : {QLineEdit::tr("Cu&t"), QLineEdit::tr("&Paste")}) {
            QAction *action = standard(text);
            QVERIFY2(action, qPrintable(text));
            QCOMPARE(action->isEnabled(), typing);
        }
        if (!typing) {
            // Triggered directly, past the menu. The clipboard holds "7" and the whole text is
            // selected, so a paste that went through would show as a changed text.
            standard(QLineEdit::tr("&Paste"))->trigger();
            QCOMPARE(edit->text(), before);
        }
    }

    void keyboardOpensTheWindowMenu()
    {
        if (QGuiApplication::platformName() == QLatin1String("windows"))
            QSKIP("Windows itself turns Shift+F10 into a context-menu request");
        // Help has no menu of its own: Shift+F10 there opens the window's.
        form().btnHelp->setFocus();
        // The key goes to the button and not to the window, so this also covers its way from a
        // control without a menu up to the form.
        QTest::keyClick(form().btnHelp, Qt::Key_F10, Qt::ShiftModifier);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 4); // the copies, a separator, the planning report
        choose(menu, kCopyWithInputs);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral(
                     "N = 38416 person-days for 1 per 10000 per day ± 1 (95% confidence interval, design effect 1.0)"));
        // Closing the menu has to give the focus back, or a keyboard user would lose their place.
        QVERIFY(form().btnHelp->hasFocus());
    }

    // Without assistive technology the menu opens as it always has, with
    // no entry current and nothing announced (the tests over AT-SPI hear
    // what a reader gets).
    void keyboardMenuWithoutAReader()
    {
        if (QGuiApplication::platformName() == QLatin1String("windows"))
            QSKIP("Windows itself turns Shift+F10 into a context-menu request");
        QVERIFY(!QAccessible::isActive());
        // Waits until the announcements of the form's opening are done. Otherwise one of them
        // could change the message between the two readings and look like the menu's doing.
        QTRY_VERIFY(!form().announcer()->isPending());
        const QString before = form().announcer()->message();
        form().btnHelp->setFocus();
        QTest::keyClick(form().btnHelp, Qt::Key_F10, Qt::ShiftModifier);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // A menu that made its first entry current on opening would have an active action here.
        QCOMPARE(menu->activeAction(), nullptr);
        QCOMPARE(form().announcer()->message(), before);
    }

    // One row opens the menu on the result box and the other on an edit that has entries of its
    // own, since both carry the copies.
    void failedStateCopiesNothing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("N box") << "edtSampleSize";
        QTest::newRow("denominator's own menu") << "cboDenominator";
    }

    void failedStateCopiesNothing()
    {
        QFETCH(QString, where);
        // Zero brings up the failure box and empties N, the state in which there is nothing to
        // copy.
        form().cboDenominator->setEditText(QStringLiteral("0"));
        QCOMPARE(boxes().seen().size(), size_t(1));
        QVERIFY(form().edtSampleSize->text().isEmpty());

        QMenu *menu = openMenuByMouse(control(where));
        QVERIFY(menu);
        for (const QString &text : {kCopyN, kCopyWithInputs}) {
            QAction *action = entry(menu, text);
            QVERIFY(action);
            QVERIFY(!action->isEnabled());
            action->trigger(); // even if reached some other way
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("left by another program"));
        // The message alone would miss a confirmation still waiting to be spoken, so the queue is
        // checked as well.
        QVERIFY(!form().announcer()->isPending());
        QVERIFY(!form().announcer()->message().startsWith(QStringLiteral("Copied")));

        // A good denominator again: the entries come back with the new N.
        menu->close();
        // 5 × 3.8416 = 19.208, shown as 19. The menu is opened anew, and its entries are looked up
        // again in the new menu.
        form().cboDenominator->setEditText(QStringLiteral("5"));
        menu = openMenuByMouse(control(where));
        QVERIFY(menu);
        QVERIFY(entry(menu, kCopyN)->isEnabled());
        choose(menu, kCopyN);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("19"));
    }
};

// The class is declared in a .cpp file, so the moc file has to be included below it to supply the
// code behind Q_OBJECT.
VORNAQUIST_WINDOW_TEST_MAIN(CopyTest)

#include "copytest.moc"

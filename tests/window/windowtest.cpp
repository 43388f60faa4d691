// The calculator window driven as a user would, with QTest events.
#include "platform/application.h"
#include "platform/editcombobox.h"
#include "platform/spinbutton.h"
#include "platform/spinedit.h"
#include "window/VornaQuistCalc.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace windowtest;

// Drives the calculator form with mouse and key events and checks its texts, captions, result N,
// recorded message boxes and help viewer. QTest runs init() before and cleanup() after every test
// function and every data row, so each starts on a fresh form. A function ending in _data fills
// the table its namesake reads with QFETCH, and runs before init(), while no form is open. In the
// expected values N is proportional to events, denominator and design effect and inverse to the
// square of the error, starting from 38416. A test that raises a message box must clear it, or
// cleanup() fails.
class WindowTest : public WindowFixture
{
    Q_OBJECT

private slots:
    // Opens the form with the default argument, so a watcher records and closes message boxes; a
    // modal box would otherwise hold up the test that raised it.
    void init() { openForm(); }

    // The check has to come before closeForm(), which destroys the record of boxes along with the
    // form. A failing QVERIFY returns from expectNoFailure() alone, so the form is closed even
    // then.
    void cleanup()
    {
        expectNoFailure();
        closeForm();
    }

    // Pins what a fresh form shows before any input. Other tests start from these values without
    // setting them, so a changed default breaks their expected numbers too.
    void startState()
    {
        QCOMPARE(frmVornaQuist, &form());
        QCOMPARE(form().windowTitle(), QStringLiteral("Trelmosk - Single Rate"));
        QCOMPARE(form().size(), QSize(434, 152));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form().minimumSize(), form().maximumSize());
        QVERIFY(!(form().windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(form().windowFlags() & Qt::WindowCloseButtonHint);

        QCOMPARE(form().spnEvents->text(), QStringLiteral("1"));
        QCOMPARE(form().spnError->text(), QStringLiteral("1"));
        QCOMPARE(form().cboDenominator->currentText(), QStringLiteral("10000"));
        QCOMPARE(form().cboUnitTime->currentText(), QStringLiteral("day"));
        // The texts match list entries, yet no row is selected: the index stays at -1 because the
        // start texts are edit text and not a pick from the list.
        QCOMPARE(form().cboDenominator->currentIndex(), -1);
        QCOMPARE(form().cboUnitTime->currentIndex(), -1);
        QCOMPARE(form().EditDesignEffect->text(), QStringLiteral("1.0"));
        QCOMPARE(form().lblRateText->text(), QStringLiteral("per 10000 per day"));
        QCOMPARE(form().lblVornaQuistText->text(), QStringLiteral("person-days"));
        QCOMPARE(n(), QStringLiteral("38416"));

        const QStringList denominators{"1000", "10000", "100000", "1000000"};
        const QStringList units{"day", "week", "month", "year"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(form().cboDenominator->itemText(i), denominators[i]);
            QCOMPARE(form().cboUnitTime->itemText(i), units[i]);
        }
        // The loop above reads four rows; the count makes sure that no further row follows them.
        QCOMPARE(form().cboDenominator->count(), 4);
        QCOMPARE(form().cboDenominator->maxVisibleItems(), 8);
        // An editable QComboBox brings a completer of its own, which could extend a typed "1" to a
        // list entry and so change N in the middle of typing.
        QVERIFY(form().cboDenominator->completer() == nullptr);
        // With another insert policy, Enter in the edit line could add the typed text to the list.
        QCOMPARE(form().cboDenominator->insertPolicy(), QComboBox::NoInsert);
        QCOMPARE(form().cboDenominator->view()->sizeHintForRow(0), 16);
        QCOMPARE(form().cboUnitTime->view()->sizeHintForRow(3), 16);

        // Both fields are output for the user: N comes from the calculation, and the design effect
        // is changed through the spin button beside it.
        QVERIFY(!form().edtSampleSize->isEnabled());
        QVERIFY(!form().EditDesignEffect->isEnabled());
        QCOMPARE(form().SpnBtnDEF->focusPolicy(), Qt::NoFocus);
        // An auto-default button can be pressed by Enter from another control;
        // escapeDoesNotClose() relies on this being off.
        QVERIFY(!form().btnHelp->autoDefault());
    }

    // Checks positions in pixels and label widths against the font's own measure, so a changed
    // font or caption shows up here as a cut text.
    void layout()
    {
        // The right-aligned labels end 8 px left of the input column, and no
        // caption is cut.
        for (QLabel *label : {form().lblRate, form().lblError, form().Label1, form().lblSampleSize}) {
            // QRect::right() is left + width - 1, the last pixel inside, so 1 is added to get the
            // edge: 105, with the input column 8 px further on at 113.
            QCOMPARE(label->geometry().right() + 1, 105);
            QVERIFY(label->alignment() & Qt::AlignRight);
        }
        const QList<QLabel *> labels = form().findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        // Without the count, a search that found no labels would pass, since the loop below would
        // have nothing to check. Labels nested in other widgets are left out by the
        // direct-children option.
        QCOMPARE(labels.size(), 8);
        for (QLabel *label : labels) {
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->objectName()));
            QVERIFY(label->font().bold());
            QCOMPARE(label->font().pixelSize(), 13);
        }
        QCOMPARE(form().lblRateText->x(), 182);
        QCOMPARE(form().lblVornaQuistText->x(), 225);
        QCOMPARE(form().SpnBtnDEF->geometry(), QRect(156, 84, 15, 22));
        QCOMPARE(form().btnHelp->geometry(), QRect(350, 112, 75, 33));
        // The overlap is expected: the spin button sits partly on the design effect field, so
        // moving the two apart fails the test.
        QVERIFY(form().SpnBtnDEF->geometry().intersects(form().EditDesignEffect->geometry()));
    }

    // Each list holds the number of solid pixels in the glyph's six rows, top to bottom. The first
    // and last rows are blank, and the down glyph is the up glyph mirrored.
    void spinButtonGlyphs_data()
    {
        QTest::addColumn<QString>("half");
        QTest::addColumn<QList<int>>("blackPerRow");
        QTest::newRow("up") << "up" << QList<int>{0, 1, 3, 5, 7, 0};
        QTest::newRow("down") << "down" << QList<int>{0, 7, 5, 3, 1, 0};
    }

    // Checks the glyph twice: as a pixmap drawn in a known colour, pixel by pixel, and then as the
    // icon that the button half really carries.
    void spinButtonGlyphs()
    {
        QFETCH(QString, half);
        QFETCH(QList<int>, blackPerRow);
        // The description's 9 x 6 glyph, drawn in black: the triangle's
        // pixels ('#') are solid, the rest ('.') transparent.
        const QStringList rows = half == "up" ? form().SpnBtnDEF->upGlyph() : form().SpnBtnDEF->downGlyph();
        const QPixmap glyph = SpinButton::glyphPixmap(rows, Qt::black);
        // The size comes first, because the loops below read fixed coordinates that must lie
        // inside the image.
        QCOMPARE(glyph.size(), QSize(9, 6));
        const QImage image = glyph.toImage();
        for (int y = 0; y < 6; ++y) {
            int black = 0;
            for (int x = 0; x < 9; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 255) {
                    QCOMPARE(c, QColor(Qt::black));
                    ++black;
                    // Column 4 is the middle of nine. For a row of 5, 5 / 2 is 2, so solid pixels
                    // may lie in columns 2 to 6; with the count of 5 checked below, exactly those
                    // are filled.
                    QVERIFY(std::abs(x - 4) <= blackPerRow[y] / 2); // centred
                } else {
                    QCOMPARE(c.alpha(), 0); // a '.' of the rows
                }
            }
            QCOMPARE(black, blackPerRow[y]);
        }
        // The drawn halves carry it in the palette's button-text colour.
        QToolButton *button = half == "up" ? form().SpnBtnDEF->upHalf() : form().SpnBtnDEF->downHalf();
        // Asks for the glyph's own size, so that the coordinates below mean the same pixels as in
        // the rows above.
        const QImage drawn = button->icon().pixmap(QSize(9, 6)).toImage();
        QCOMPARE(drawn.pixelColor(0, 0).alpha(), 0);
        // Samples the triangle's tip, the row with a single solid pixel: row 1 for up, row 4 for
        // down, both in column 4. Comparing with the palette shows that the colour follows the
        // theme and is not fixed black.
        QCOMPARE(drawn.pixelColor(4, half == "up" ? 1 : 4), button->palette().color(QPalette::ButtonText));
    }

    // Reads the icon from the application and not from the form. availableSizes() lists the sizes
    // the icon holds, so a 32 x 32 image has to be among them.
    void applicationIcon()
    {
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    }

    // Controls are given by object name, since the form does not exist when the table is filled.
    // The narrow strings are read as UTF-8, which the plus-minus sign depends on.
    void accessibleNames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("event count") << "spnEvents"
                                     << "Rate";
        QTest::newRow("error") << "spnError"
                               << "± Error";
        QTest::newRow("design effect") << "EditDesignEffect"
                                       << "Design Effect";
        QTest::newRow("result") << "edtSampleSize"
                                << "N";
        QTest::newRow("help") << "btnHelp"
                              << "Help";
    }

    // Looks the control up by object name, so renaming an object in the form breaks its row at the
    // first check, before the accessible name is read.
    void accessibleNames()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        auto *widget = form().findChild<QWidget *>(control);
        QVERIFY(widget);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    // Both labels read "per", so comparing the text alone would not notice two swapped labels; the
    // related object is compared as well.
    void comboBoxesAreLabelledByTheirLabels()
    {
        // On Linux a combo box's name is its text; the label is a relation.
        for (auto [combo, label] :
             {std::pair{form().cboDenominator, form().lblPer01}, std::pair{form().cboUnitTime, form().lblPer02}}) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(combo);
            // Each entry pairs the related interface with the kind of relation; the filter leaves
            // the label relations, and exactly one is expected.
            const auto relations = accessible->relations(QAccessible::Label);
            QCOMPARE(relations.size(), 1);
            QCOMPARE(relations.first().first->object(), label);
            QCOMPARE(relations.first().first->text(QAccessible::Name), QStringLiteral("per"));
            QCOMPARE(accessible->text(QAccessible::Value), combo->currentText());
        }
    }

    // The result field is disabled and the caption is a plain label, but assistive tools must
    // still read what the screen shows: the field through its value, the label through its name.
    void accessibleValuesMatchTheScreen()
    {
        QAccessibleInterface *result = QAccessible::queryAccessibleInterface(form().edtSampleSize);
        QCOMPARE(result->text(QAccessible::Value), QStringLiteral("38416"));
        QAccessibleInterface *caption = QAccessible::queryAccessibleInterface(form().lblRateText);
        QCOMPARE(caption->text(QAccessible::Name), QStringLiteral("per 10000 per day"));
    }

    // The unit changes the captions but not N, as the week row shows. N is shown as a whole
    // number: at 1000 it is 3841.6, shown as 3842.
    void listPicks_data()
    {
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("rateCaption");
        QTest::addColumn<QString>("unitCaption");
        QTest::addColumn<QString>("n");
        QTest::newRow("100000 per day") << "100000"
                                        << "day"
                                        << "per 100000 per day"
                                        << "person-days"
                                        << "384160";
        QTest::newRow("week leaves N") << "10000"
                                       << "week"
                                       << "per 10000 per week"
                                       << "person-weeks"
                                       << "38416";
        QTest::newRow("1000 per month") << "1000"
                                        << "month"
                                        << "per 1000 per month"
                                        << "person-months"
                                        << "3842";
        QTest::newRow("1000000 per year") << "1000000"
                                          << "year"
                                          << "per 1000000 per year"
                                          << "person-years"
                                          << "3841600";
    }

    // Picks through the popup list, the way a mouse or keyboard user would, and then checks both
    // captions and N.
    void listPicks()
    {
        QFETCH(QString, denominator);
        QFETCH(QString, unit);
        QFETCH(QString, rateCaption);
        QFETCH(QString, unitCaption);
        QFETCH(QString, n);
        // A box that already shows the wanted text is left alone, so the week row tests a unit
        // pick on its own and the first row a denominator pick on its own.
        if (denominator != form().cboDenominator->currentText())
            pickItem(form().cboDenominator, denominator);
        if (unit != form().cboUnitTime->currentText())
            pickItem(form().cboUnitTime, unit);
        QCOMPARE(form().cboDenominator->currentText(), denominator);
        QCOMPARE(form().cboUnitTime->currentText(), unit);
        QCOMPARE(form().lblRateText->text(), rateCaption);
        QCOMPARE(form().lblVornaQuistText->text(), unitCaption);
        // The fetched column n hides the fixture's method of that name, hence the explicit this.
        QCOMPARE(this->n(), n);
    }

    // Follows one edit from "10000" down to nothing and up to "5", checking that N keeps pace at
    // each stage, including a failure and the recovery from it.
    void typingInTheDenominator()
    {
        QSignalSpy results(form().edtSampleSize, &QLineEdit::textChanged);
        QLineEdit *edit = form().cboDenominator->lineEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace); // "1000"
        QCOMPARE(n(), QStringLiteral("3842"));
        QCOMPARE(form().lblRateText->text(), QStringLiteral("per 1000 per day"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(edit, Qt::Key_Backspace); // "1": every keystroke recalculates
        QCOMPARE(n(), QStringLiteral("4"));
        QVERIFY(boxes().seen().empty());

        QTest::keyClick(edit, Qt::Key_Backspace); // empty: 1 / 0
        // Besides checking the box, this clears the record and makes the window active again,
        // which the typing below needs.
        expectOneFailure(kDivisionByZero);
        // A failed calculation leaves N empty, so no outdated number stays beside the new
        // denominator.
        QCOMPARE(n(), QString());
        // The caption is built around the empty text, which leaves two spaces after the first
        // "per".
        QCOMPARE(form().lblRateText->text(), QStringLiteral("per  per day"));

        QTest::keyClicks(edit, QStringLiteral("5"));
        QCOMPARE(form().lblRateText->text(), QStringLiteral("per 5 per day"));
        QCOMPARE(n(), QStringLiteral("19"));
        // A recalculation empties N and then writes it, two changes. The four successful deletions
        // give 8, the failure 1, and the recovery 1, as N is already empty by then: 10 in all.
        QVERIFY(results.size() >= 10);
    }

    // Rows that a list pick could not produce. "10,000" is read as 10, so N is 38.416, shown as
    // 38; the captions keep the text as typed. The unit gets "person-" before it and an "s" after
    // it, whatever it is, hence "person-dayss".
    void typedTextsAreReadAsTheCoreReadsThem_data()
    {
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("rateCaption");
        QTest::addColumn<QString>("unitCaption");
        QTest::addColumn<QString>("n");
        QTest::newRow("comma stops the number") << "10,000"
                                                << "day"
                                                << "per 10,000 per day"
                                                << "person-days"
                                                << "38";
        QTest::newRow("negative") << "-1000"
                                  << "day"
                                  << "per -1000 per day"
                                  << "person-days"
                                  << "-3842";
        QTest::newRow("unit kept as typed") << "10000"
                                            << "days"
                                            << "per 10000 per days"
                                            << "person-dayss"
                                            << "38416";
        QTest::newRow("non-ASCII unit") << "10000"
                                        << "año"
                                        << "per 10000 per año"
                                        << "person-años"
                                        << "38416";
    }

    // Types into both edit lines one character at a time, so each partial text is calculated as
    // well. Only the final texts, captions and N are compared, and the boxes raised by partial
    // texts are dropped at the end so that cleanup() does not count them.
    void typedTextsAreReadAsTheCoreReadsThem()
    {
        QFETCH(QString, denominator);
        QFETCH(QString, unit);
        QFETCH(QString, rateCaption);
        QFETCH(QString, unitCaption);
        QFETCH(QString, n);
        for (auto [combo, text] :
             {std::pair{form().cboDenominator, denominator}, std::pair{form().cboUnitTime, unit}}) {
            QLineEdit *edit = combo->lineEdit();
            edit->setFocus();
            // Selecting everything makes the first typed character replace the old text, so the
            // box does not pass through an empty state.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            typeText(edit, text);
            QCOMPARE(combo->currentText(), text);
        }
        QCOMPARE(form().lblRateText->text(), rateCaption);
        QCOMPARE(form().lblVornaQuistText->text(), unitCaption);
        QCOMPARE(this->n(), n);
        // Intermediate texts ("-") may have failed on the way.
        boxes().clear();
    }

    void captionsGrowAndShrink()
    {
        QLineEdit *edit = form().cboUnitTime->lineEdit();
        edit->setFocus();
        const int before = form().lblVornaQuistText->width();
        QTest::keyClicks(edit, QStringLiteral(" of follow-up"));
        QVERIFY(form().lblVornaQuistText->width() > before);
        // The left edge stays put while the text gets longer, so the caption grows to the right.
        QCOMPARE(form().lblVornaQuistText->x(), 225);
        QVERIFY(form().lblVornaQuistText->width()
                >= form().lblVornaQuistText->fontMetrics().horizontalAdvance(form().lblVornaQuistText->text()));
    }

    // The fires column tells whether the step changes the text. At a limit nothing may be
    // signalled or recalculated, unlike the design effect, which recalculates at its limits too.
    void spinEditStepping_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("fires");
        QTest::newRow("events up arrow") << "spnEvents"
                                         << "1"
                                         << "up arrow"
                                         << "2" << true;
        QTest::newRow("events Up key") << "spnEvents"
                                       << "7"
                                       << "Up key"
                                       << "8" << true;
        QTest::newRow("events Down key") << "spnEvents"
                                         << "7"
                                         << "Down key"
                                         << "6" << true;
        QTest::newRow("events down at minimum") << "spnEvents"
                                                << "1"
                                                << "down arrow"
                                                << "1" << false;
        QTest::newRow("events up at maximum") << "spnEvents"
                                              << "1000"
                                              << "up arrow"
                                              << "1000" << false;
        QTest::newRow("error up at maximum") << "spnError"
                                             << "500"
                                             << "up arrow"
                                             << "500" << false;
        QTest::newRow("error Up key at maximum") << "spnError"
                                                 << "500"
                                                 << "Up key"
                                                 << "500" << false;
        QTest::newRow("error down from maximum") << "spnError"
                                                 << "500"
                                                 << "down arrow"
                                                 << "499" << true;
        // "00" is read as 0, below the minimum, and the step starts from there: 0 + 1 = 1.
        QTest::newRow("up from 00 reads 0") << "spnError"
                                            << "00"
                                            << "up arrow"
                                            << "1" << true;
        // An empty text counts as the minimum 1, so one step up gives 2, where "00" gives 1.
        QTest::newRow("up from empty reads minimum") << "spnError"
                                                     << ""
                                                     << "up arrow"
                                                     << "2" << true;
        // 0 - 1 = -1 is raised to the minimum 1. The text still changes from "000" to "1", so the
        // signal is due.
        QTest::newRow("down from 000 clamps") << "spnEvents"
                                              << "000"
                                              << "down arrow"
                                              << "1" << true;
    }

    // Sets the start text, takes one step by arrow or key, and compares the text, the signals and
    // whether a recalculation took place.
    void spinEditStepping()
    {
        QFETCH(QString, control);
        QFETCH(QString, start);
        QFETCH(QString, how);
        QFETCH(QString, after);
        QFETCH(bool, fires);
        auto *spin = form().findChild<SpinEdit *>(control);
        spin->setText(start);
        boxes().clear(); // "00" and "" can fail on the way
        // Both spies are made after the start text is set, so its own change and recalculation are
        // not counted with the step's.
        QSignalSpy changes(spin, &SpinEdit::changed);
        QSignalSpy results(form().edtSampleSize, &QLineEdit::textChanged);
        spin->setFocus();
        if (how == "up arrow")
            clickArrow(spin->upArrow());
        else if (how == "down arrow")
            clickArrow(spin->downArrow());
        else
            QTest::keyClick(spin, how == "Up key" ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(spin->text(), after);
        QCOMPARE(changes.size(), fires ? 1 : 0);
        // A recalculation empties N, then writes it.
        QCOMPARE(results.isEmpty(), !fires);
        boxes().clear();
    }

    // A key of 0 means that the text in keys is typed; otherwise that key is pressed and keys
    // stays empty. Even digits are refused, and so are Backspace and Return.
    void spinEditRefusesTyping_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("key");
        QTest::newRow("digit") << "5" << 0;
        QTest::newRow("letter") << "a" << 0;
        QTest::newRow("minus") << "-" << 0;
        QTest::newRow("non-ASCII") << "é" << 0;
        QTest::newRow("space") << " " << 0;
        QTest::newRow("backspace") << "" << int(Qt::Key_Backspace);
        QTest::newRow("return") << "" << int(Qt::Key_Return);
    }

    // Every refused key must leave the text alone and be reported once through keyRefused, without
    // a changed signal.
    void spinEditRefusesTyping()
    {
        QFETCH(QString, keys);
        QFETCH(int, key);
        SpinEdit *spin = form().spnEvents;
        spin->setText(QStringLiteral("123"));
        spin->setFocus();
        // With the cursor at the end, Backspace has a character it could remove; at the start it
        // would change nothing even if it were accepted.
        QTest::keyClick(spin, Qt::Key_End);
        QSignalSpy refused(spin, &SpinEdit::keyRefused);
        QSignalSpy changes(spin, &SpinEdit::changed);
        if (key)
            QTest::keyClick(spin, Qt::Key(key));
        else
            typeText(spin, keys);
        QCOMPARE(spin->text(), QStringLiteral("123"));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(changes.size(), 0);
    }

    // The clipboard holds digits that differ from the text, and the whole text is selected, so a
    // paste would show "999" and a cut would leave nothing.
    void spinEditIgnoresPasteAndCut()
    {
        SpinEdit *spin = form().spnEvents;
        spin->setText(QStringLiteral("123"));
        spin->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("999"));
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(spin, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(spin, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(spin->text(), QStringLiteral("123"));
    }

    // Delete is the one editing key accepted here, and it can bring the value below the minimum.
    // The limit is applied when the focus leaves, not while editing.
    void deleteLeavesDigitsAndLeavingClamps()
    {
        SpinEdit *spin = form().spnError;
        spin->setText(QStringLiteral("100"));
        QCOMPARE(n(), QStringLiteral("4")); // 38416 / 100^2 = 3.84
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Home);
        // Removes the "1" of "100". The remaining "00" is kept as text but counts as an error of
        // 0, which makes the division fail.
        QTest::keyClick(spin, Qt::Key_Delete);
        QCOMPARE(spin->text(), QStringLiteral("00"));
        QCOMPARE(spin->value(), 0);
        expectOneFailure(kDivisionByZero);
        QCOMPARE(n(), QString());

        QTest::keyClick(spin, Qt::Key_Tab);
        // An editable combo box takes the focus itself, so the box is reported here and not its
        // edit line.
        QCOMPARE(QApplication::focusWidget(), form().cboDenominator);
        QCOMPARE(spin->text(), QStringLiteral("1"));
        QCOMPARE(n(), QStringLiteral("38416"));
    }

    // The counterpart to "00" above: an empty text already counts as the minimum, so N stays
    // valid, no box appears, and leaving the field writes nothing into it.
    void leavingAnEmptySpinEditKeepsItEmpty()
    {
        SpinEdit *spin = form().spnEvents;
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QCOMPARE(spin->text(), QString());
        QCOMPARE(spin->value(), 1); // reads as the minimum
        QCOMPARE(n(), QStringLiteral("38416"));
        QTest::keyClick(spin, Qt::Key_Tab);
        QCOMPARE(spin->text(), QString());
    }

    // No events with an error of 1 is a valid 0. With the error at 0 as well, the calculation
    // becomes 0 / 0, which has a message of its own, apart from a nonzero number divided by zero.
    void zeroEventsAndErrorIsInvalid()
    {
        form().spnEvents->setText(QStringLiteral("0"));
        QCOMPARE(n(), QStringLiteral("0"));
        form().spnError->setText(QStringLiteral("0"));
        expectOneFailure(kInvalidOperation);
        QCOMPARE(n(), QString());
    }

    // Steps of 0.5 between 1.0 and 9.5. A click at either end keeps the text but recalculates,
    // seen as the two changes of N: emptied, then written.
    void designEffectStepping()
    {
        SpinButton *spin = form().SpnBtnDEF;
        QSignalSpy results(form().edtSampleSize, &QLineEdit::textChanged);

        clickArrow(spin->downHalf()); // at the lower bound: same text, recalculated anyway
        QCOMPARE(form().EditDesignEffect->text(), QStringLiteral("1.0"));
        QCOMPARE(results.size(), 2);
        QCOMPARE(n(), QStringLiteral("38416"));

        clickArrow(spin->upHalf());
        QCOMPARE(form().EditDesignEffect->text(), QStringLiteral("1.5"));
        QCOMPARE(n(), QStringLiteral("57624"));
        // Sixteen clicks lead from 1.5 to 9.5 (16 x 0.5 = 8); the last four meet the limit and
        // must not go past it. N is then 38416 x 9.5 = 364952.
        for (int i = 0; i < 20; ++i)
            clickArrow(spin->upHalf());
        QCOMPARE(form().EditDesignEffect->text(), QStringLiteral("9.5"));
        QCOMPARE(n(), QStringLiteral("364952"));
        results.clear();
        clickArrow(spin->upHalf()); // at the upper bound: recalculated anyway
        QCOMPARE(results.size(), 2);
        clickArrow(spin->downHalf());
        QCOMPARE(form().EditDesignEffect->text(), QStringLiteral("9.0"));
    }

    // The step is written before the calculation fails, and it stays. Once the denominator is
    // valid again, N uses 1.5: 38416 x 1.5 = 57624.
    void designEffectStepAfterAFailureKeepsTheNewText()
    {
        form().cboDenominator->setEditText(QString());
        expectOneFailure(kDivisionByZero);
        clickArrow(form().SpnBtnDEF->upHalf());
        expectOneFailure(kDivisionByZero);
        QCOMPARE(form().EditDesignEffect->text(), QStringLiteral("1.5"));
        QCOMPARE(n(), QString());
        form().cboDenominator->setEditText(QStringLiteral("10000"));
        QCOMPARE(n(), QStringLiteral("57624"));
    }

    // Walks the whole Tab ring from the event count back to itself. The design effect field and
    // its button are not on it, so they cannot be reached by keyboard.
    void designEffectIsMouseOnly()
    {
        form().spnEvents->setFocus();
        const QList<QWidget *> expected{form().spnError, form().cboDenominator, form().cboUnitTime, form().btnHelp,
                                        form().spnEvents};
        for (QWidget *next : expected) {
            // The key goes to whichever widget has the focus, so a wrong stop fails at that step
            // and not at the end of the ring.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QCOMPARE(form().SpnBtnDEF->upHalf()->focusPolicy(), Qt::NoFocus);
    }

    // Neither Escape nor Enter in an input may act on the window as a whole. The viewer pointer is
    // null here because the form is new and no help has been opened from it.
    void escapeDoesNotClose()
    {
        form().spnEvents->setFocus();
        QTest::keyClick(form().spnEvents, Qt::Key_Escape);
        QVERIFY(form().isVisible());
        form().cboDenominator->lineEdit()->setFocus();
        QTest::keyClick(form().cboDenominator->lineEdit(), Qt::Key_Return);
        QVERIFY(form().isVisible());
        QCOMPARE(Application::instance()->helpViewer(), nullptr); // Enter is no click on Help
    }

    // With the focus on the button itself, Enter does press it, although auto-default is off.
    void enterPressesTheFocusedHelpButton()
    {
        Application *app = Application::instance();
        // Points help at the file in the source tree for the length of this test; the guard's
        // destructor puts the former path back even when a check returns early.
        const HelpFileGuard help(QFINDTESTDATA("../../resources/help/VornaQuist.hlp"));
        QSignalSpy clicks(form().btnHelp, &QPushButton::clicked);
        form().btnHelp->setFocus();
        QTest::keyClick(form().btnHelp, Qt::Key_Return);
        QCOMPARE(clicks.size(), 1);
        QVERIFY(app->helpViewer() && app->helpViewer()->isVisible());
        app->helpViewer()->close();
    }

    // A press alone changes nothing at first; steps come from the repeat timer and from the
    // release. In the ideal case that is 1 + 7 + 1 = 9.
    void holdingAnArrowRepeats()
    {
        QToolButton *up = form().spnEvents->upArrow();
        QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center());
        QTest::qWait(1000); // one at 400 ms, then every 100 ms: about 7
        QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center());
        const int value = form().spnEvents->value();
        // At least the click at 400 ms and the one on release; loose bounds for
        // a loaded machine.
        QVERIFY2(value >= 3 && value <= 12, qPrintable(QString::number(value)));
        // Compared with the value really reached, since the number of repeats depends on the
        // machine's load.
        QCOMPARE(n(), QString::number(38416 * value));

        // A quick click steps once, on release.
        form().spnEvents->setText(QStringLiteral("1"));
        // The release follows after 50 ms, well before the first repeat at 400 ms, so the one step
        // can come only from the release.
        QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center());
        QCOMPARE(form().spnEvents->text(), QStringLiteral("1"));
        QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center(), 50);
        QCOMPARE(form().spnEvents->text(), QStringLiteral("2"));
    }

    // Two steps are enough to get from 998 to 1000, and the first repeat and the release already
    // give them, so even a slow run reaches the limit; any further repeat must stay there.
    void repeatStopsAtTheMaximum()
    {
        form().spnEvents->setText(QStringLiteral("998"));
        QToolButton *up = form().spnEvents->upArrow();
        QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center());
        QTest::qWait(800);
        QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center());
        QCOMPARE(form().spnEvents->text(), QStringLiteral("1000"));
        QCOMPARE(n(), QStringLiteral("38416000"));
    }

    // A failing recalculation must end the repeat, or a held button would raise one box after
    // another.
    void aFailureDuringRepeatStopsIt()
    {
        form().cboDenominator->setEditText(QStringLiteral("0"));
        expectOneFailure(kDivisionByZero);
        QToolButton *up = form().SpnBtnDEF->upHalf();
        QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center());
        // Waits for the first repeat to fail rather than for a fixed time, which keeps the test
        // independent of the machine's speed.
        QTRY_COMPARE_WITH_TIMEOUT(boxes().seen().size(), std::size_t{1}, 2000);
        QTest::qWait(600); // no further clicks, no further boxes
        QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center());
        expectOneFailure(kDivisionByZero);
        // One step from 1.0: neither the wait nor the release after the failure added another.
        QCOMPARE(form().EditDesignEffect->text(), QStringLiteral("1.5"));
    }

    // The directory is kept and the file name is replaced whatever the program is called, so a
    // renamed or suffixless executable finds the same help file.
    void helpFileLiesBesideTheExecutable_data()
    {
        // Paths below the file system's root ("/" or "C:/"), so that they are
        // absolute on every system.
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("helpFile");
        QTest::newRow("shipped name") << "opt/Tools/VornaQuist.exe"
                                      << "opt/Tools/VornaQuist.hlp";
        QTest::newRow("renamed") << "opt/Tools/VQ.exe"
                                 << "opt/Tools/VornaQuist.hlp";
        QTest::newRow("short path") << "VQ"
                                    << "VornaQuist.hlp";
        QTest::newRow("installed") << "usr/lib/vornaquist/VornaQuist"
                                   << "usr/lib/vornaquist/VornaQuist.hlp";
    }

    // Both paths are built from the same root, so the comparison holds on systems with and without
    // drive letters.
    void helpFileLiesBesideTheExecutable()
    {
        QFETCH(QString, exe);
        QFETCH(QString, helpFile);
        const QDir root(QDir::rootPath());
        QCOMPARE(helpFileFor(root.filePath(exe)), root.filePath(helpFile));
    }

    // Opens help, works on in the calculator, then presses Help again; the viewer has to be a
    // separate, non-modal window that is reused and not opened a second time.
    void helpOpensBesideAStillUsableCalculator()
    {
        Application *app = Application::instance();
        // Has to come before the guard, which replaces the default path beside the executable.
        QCOMPARE(app->helpFile(), QCoreApplication::applicationDirPath() + "/VornaQuist.hlp");
        const HelpFileGuard help(QFINDTESTDATA("../../resources/help/VornaQuist.hlp"));

        QTest::mouseClick(form().btnHelp, Qt::LeftButton);
        HelpViewer *viewer = app->helpViewer();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QVERIFY(viewer->isWindow());
        QVERIFY(!viewer->isModal());
        QVERIFY(viewer->hasDocument());
        QCOMPARE(viewer->source().fragment(), QString()); // the contents page

        // The calculator still takes input while help is open.
        form().spnEvents->setFocus();
        clickArrow(form().spnEvents->upArrow());
        // Two events give 2 x 38416 = 76832, and the tenfold denominator below gives 768320, so
        // both controls still work with help open.
        QCOMPARE(n(), QStringLiteral("76832"));
        pickItem(form().cboDenominator, QStringLiteral("100000"));
        QCOMPARE(n(), QStringLiteral("768320"));

        // A second press brings the same window back to the contents page.
        QUrl topic = viewer->source();
        topic.setFragment(QStringLiteral("messages"));
        // Moves the viewer to another topic first; without that, the second press could not be
        // seen to lead back to the contents page.
        viewer->findChild<QTextBrowser *>()->setSource(topic);
        QCOMPARE(viewer->source().fragment(), QStringLiteral("messages"));
        QTest::mouseClick(form().btnHelp, Qt::LeftButton);
        QCOMPARE(app->helpViewer(), viewer);
        QCOMPARE(viewer->source().fragment(), QString());
        const QWidgetList windows = QApplication::topLevelWidgets();
        // Counts visible help windows among all top-level ones, which would reveal a second window
        // even if the application still returned the first.
        QCOMPARE(std::count_if(windows.cbegin(), windows.cend(),
                               [](QWidget *w) { return qobject_cast<HelpViewer *>(w) && w->isVisible(); }),
                 1);
        viewer->close();
    }

    // The missing file is reported as text inside the viewer. No message box may appear, which
    // cleanup() confirms by finding its record empty.
    void missingHelpFileIsTheViewersToReport()
    {
        Application *app = Application::instance();
        const HelpFileGuard help(QStringLiteral("/nonexistent/VornaQuist.hlp"));
        QTest::mouseClick(form().btnHelp, Qt::LeftButton);
        HelpViewer *viewer = app->helpViewer();
        QVERIFY(viewer && viewer->isVisible());
        QVERIFY(!viewer->hasDocument());
        // The path is shown in the system's own notation, so the expected text is converted in the
        // same way.
        QVERIFY(viewer->findChild<QTextBrowser *>()->toPlainText().contains(
            QDir::toNativeSeparators(QStringLiteral("/nonexistent/VornaQuist.hlp"))));
        QCOMPARE(n(), QStringLiteral("38416")); // the calculator carries on
        viewer->close();
    }
};

// The macro's main() hands the test object to QTest, which runs its private slots and returns the
// number of failures as the exit code.
VORNAQUIST_WINDOW_TEST_MAIN(WindowTest)

#include "windowtest.moc"

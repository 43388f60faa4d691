// The controls draw in the described face; menus, tooltips, message boxes
// and the default font stay the desktop's. The captions are fitted as
// QLabel::sizeHint() would fit them.
#include "platform/application.h"
#include "platform/editcombobox.h"
#include "platform/spinbutton.h"
#include "platform/spinedit.h"
#include "window/VornaQuistCalc.h"
#include "windowfixture.h"

#include <QAbstractItemView>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>

using Control = std::function<QWidget *(TfrmVornaQuist &)>;
// The font a desktop element was drawn in.
using Shown = std::function<QFont(TfrmVornaQuist &)>;
using Tweak = std::function<void(QLabel *)>;
// QTest keeps data columns as QVariant, which needs these types declared. The macro has to stand
// outside any namespace, so the aliases are global too.
Q_DECLARE_METATYPE(Control)
Q_DECLARE_METATYPE(Shown)
Q_DECLARE_METATYPE(Tweak)

namespace {

// The font of the menu a right click on `widget` opens, closed again.
QFont contextMenuFont(QWidget *widget)
{
    // Without a menu the result is a default font. The menu's font is copied before the menu
    // closes, so the result doesn't depend on the menu living on.
    QMenu *menu = windowtest::openMenuByMouse(widget);
    if (!menu)
        return {};
    const QFont font = menu->font();
    menu->close();
    return font;
}

// The font of the tooltip of `widget`, as shown.
QFont tooltipFont(QWidget *widget)
{
    // The tooltip is shown directly, without hovering and its delay.
    QToolTip::showText(widget->mapToGlobal(QPoint(2, 2)), widget->toolTip(), widget);
    QFont font;
    // QTipLabel is a private class of Qt, so it can be recognised only by its name. If no tooltip
    // is visible, the default font is returned.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible())
            font = top->font();
    }
    QToolTip::hideText();
    return font;
}

// The fonts of the failure box and of its text, as the box is shown.
std::pair<QFont, QFont> failureBoxFonts(TfrmVornaQuist &form)
{
    // The box is modal and holds up the call that raises it, so its fonts can be read only from
    // inside its own event loop. The timer is started first, fires there, takes both fonts and
    // presses OK, after which setEditText() returns. This needs a form whose boxes are left to the
    // test.
    std::pair<QFont, QFont> fonts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer may fire before the box is up. It then does nothing and tries again at the
        // next turn.
        if (!box || !box->isVisible())
            return;
        fonts.first = box->font();
        // The name Qt itself gives the label that holds the box's text.
        if (auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            fonts.second = text->font();
        box->button(QMessageBox::Ok)->click();
    });
    // An interval of 0 fires at each turn of the event loop, so the box is closed almost as soon
    // as it shows.
    poll.start(0);
    form.cboDenominator->setEditText(QString()); // 1 / 0: the failure box
    return fonts;
}

} // namespace

// The desktop's fonts are recorded once before the first form. Later tests compare the form's
// controls with the described font, and the menus, tooltips and boxes with the record.
class FontsTest : public windowtest::WindowFixture
{
    Q_OBJECT

    // The desktop's fonts before any form existed, by widget class.
    QMap<QByteArray, QFont> desktop_;

private slots:
    void initTestCase()
    {
        // Creating a form might already change the application's fonts, so the record counts only
        // if no window exists yet.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        // The empty key stands for the application's default font. desktopFontsStay looks up its
        // classes here, so a class used in its rows has to be in this list.
        for (const char *cls : {"", "QMenu", "QTipLabel", "QMessageBox", "QLabel"})
            desktop_[cls] = *cls ? QApplication::font(cls) : QApplication::font();
    }

    void init()
    {
        // The failure box is read and closed by the test itself.
        openForm(Boxes::Left);
    }

    void cleanup() { closeForm(); }

    void controlsDrawInTheDescribedFace_data()
    {
        // The rows hold functions and not widgets: QTest runs the data function before init(),
        // when this row's form doesn't exist yet.
        QTest::addColumn<Control>("control");
        for (const char *name : {"lblRate", "lblPer01", "lblPer02", "lblRateText", "lblSampleSize", "lblError",
                                 "lblVornaQuistText", "Label1", "spnEvents", "spnError", "cboDenominator",
                                 "cboUnitTime", "edtSampleSize", "EditDesignEffect", "btnHelp"}) {
            const QString objectName = QString::fromLatin1(name);
            // The name is captured by value, because the function is called long after this loop
            // has ended.
            QTest::newRow(name) << Control(
                [objectName](TfrmVornaQuist &f) { return f.findChild<QWidget *>(objectName); });
        }
        // Made when first opened, after the form's font was set up.
        QTest::newRow("denominator list") << Control([](TfrmVornaQuist &f) { return f.cboDenominator->view(); });
        QTest::newRow("unit list") << Control([](TfrmVornaQuist &f) { return f.cboUnitTime->view(); });
        QTest::newRow("edit of the denominator")
            << Control([](TfrmVornaQuist &f) { return f.cboDenominator->lineEdit(); });
    }

    void controlsDrawInTheDescribedFace()
    {
        QFETCH(Control, control);
        QWidget *widget = control(form());
        QVERIFY(widget);
        // "Arial" bold at 13 px as this desktop draws it (where Arial is missing,
        // fontconfig's stand-in for it): the face the form has always drawn in.
        QFont described = desktop_[""];
        // Starting from the desktop's default font, only the family, weight and size are changed.
        described.setFamilies({QStringLiteral("Arial")});
        described.setBold(true);
        described.setPixelSize(13);
        // QFontInfo tells which font is really used for a request. Both sides go through it, so a
        // missing Arial gives the same substitute twice and the test still holds.
        const QFontInfo expected(described);
        const QFontInfo drawn(widget->font());
        QCOMPARE(drawn.family(), expected.family());
        QCOMPARE(drawn.styleName(), expected.styleName());
        QCOMPARE(drawn.pixelSize(), 13);
        QVERIFY(widget->font().bold());
        // The size asked for is checked as well as the size drawn, since a font matched to another
        // size could hide a wrong request.
        QCOMPARE(widget->font().pixelSize(), 13);
    }

    // An empty class name selects the default font recorded under the empty key. The box's text is
    // held to the font of QMessageBox and not to that of QLabel.
    void desktopFontsStay_data()
    {
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<QByteArray>("desktopClass");
        QTest::newRow("default font") << Shown([](TfrmVornaQuist &) { return QFont(); }) << QByteArray();
        QTest::newRow("application font")
            << Shown([](TfrmVornaQuist &) { return QApplication::font(); }) << QByteArray();
        QTest::newRow("tooltip") << Shown([](TfrmVornaQuist &f) { return tooltipFont(f.SpnBtnDEF); })
                                 << QByteArray("QTipLabel");
        QTest::newRow("window's menu") << Shown([](TfrmVornaQuist &f) { return contextMenuFont(&f); })
                                       << QByteArray("QMenu");
        QTest::newRow("spin edit's menu")
            << Shown([](TfrmVornaQuist &f) { return contextMenuFont(f.spnEvents); }) << QByteArray("QMenu");
        QTest::newRow("failure box") << Shown([](TfrmVornaQuist &f) { return failureBoxFonts(f).first; })
                                     << QByteArray("QMessageBox");
        QTest::newRow("failure box text")
            << Shown([](TfrmVornaQuist &f) { return failureBoxFonts(f).second; }) << QByteArray("QMessageBox");
    }

    void desktopFontsStay()
    {
        QFETCH(Shown, shown);
        QFETCH(QByteArray, desktopClass);
        const QFont font = shown(form());
        // operator[] adds a default font for a class that wasn't recorded, so a misspelt class
        // would be compared with that instead of failing as unknown.
        const QFont &desktop = desktop_[desktopClass];
        // The single properties come first so that a failure names the one that differs. The last
        // comparison covers the rest of the font.
        QCOMPARE(font.families(), desktop.families());
        QCOMPARE(font.pointSizeF(), desktop.pointSizeF());
        QCOMPARE(font.pixelSize(), desktop.pixelSize());
        QCOMPARE(font.weight(), desktop.weight());
        QCOMPARE(font, desktop);
        // Not the controls' font, which would have leaked.
        QVERIFY(font != form().lblRate->font());
    }

    // The right column says which edge has to stay in place. The tweaks change label settings that
    // sizeHint() takes into account, so each is a case where measuring the caption's text alone
    // could give another width.
    void captionFittedAsSizeHintFitsIt_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("right");
        QTest::addColumn<Tweak>("tweak");
        // Rows without a special setting still need something to call, as the test runs the tweak
        // unconditionally.
        const Tweak none = [](QLabel *) {};
        QTest::newRow("Rate") << "Rate :" << true << none;
        QTest::newRow("plus-minus Error") << QStringLiteral("\u00b1 Error :") << true << none;
        QTest::newRow("Design Effect") << "Design Effect :" << true << none;
        QTest::newRow("N") << "N :" << true << none;
        QTest::newRow("per") << "per" << false << none;
        QTest::newRow("rate caption") << "per 10000 per day" << false << none;
        QTest::newRow("unit caption") << "person-days" << false << none;
        QTest::newRow("typed denominator") << "per 1,000.5 per fortnight" << false << none;
        QTest::newRow("typed tag: rich text") << "per <b>5</b> per day" << false << none;
        QTest::newRow("typed entity: rich text") << "per &lt;5 per day" << false << none;
        QTest::newRow("typed line break") << "per 5\nper day" << false << none;
        QTest::newRow("typed tab") << "per\t5 per day" << false << none;
        QTest::newRow("typed spaces around") << "  per 5 per day  " << false << none;
        QTest::newRow("typed right-to-left, left-aligned")
            << QStringLiteral("\u05e9\u05dc\u05d5\u05dd per day") << false << none;
        QTest::newRow("typed right-to-left, right-aligned")
            << QStringLiteral("\u05e9\u05dc\u05d5\u05dd :") << true << none;
        QTest::newRow("empty") << "" << false << none;
        // With a buddy the ampersand marks the next letter and isn't drawn itself. In the next row
        // there is no buddy, so it is drawn and takes up width.
        QTest::newRow("mnemonic shown with a buddy")
            << "&Rate :" << true << Tweak([](QLabel *l) { l->setBuddy(l->parentWidget()); });
        QTest::newRow("mnemonic text without a buddy") << "&Rate :" << true << none;
        QTest::newRow("margin") << "Rate :" << true << Tweak([](QLabel *l) { l->setMargin(3); });
        QTest::newRow("indent") << "Rate :" << true << Tweak([](QLabel *l) { l->setIndent(5); });
        QTest::newRow("frame") << "Rate :" << true << Tweak([](QLabel *l) { l->setFrameStyle(QFrame::Box); });
        QTest::newRow("contents margins")
            << "Rate :" << false << Tweak([](QLabel *l) { l->setContentsMargins(1, 2, 3, 4); });
        QTest::newRow("word wrap") << "per 1000000 per month and more" << false
                                   << Tweak([](QLabel *l) { l->setWordWrap(true); });
        QTest::newRow("selectable") << "per 10000 per day" << false
                                    << Tweak([](QLabel *l) { l->setTextInteractionFlags(Qt::TextSelectableByMouse); });
        QTest::newRow("minimum width") << "N :" << true << Tweak([](QLabel *l) { l->setMinimumWidth(40); });
        QTest::newRow("plain text format")
            << "per <b>5</b> per day" << false << Tweak([](QLabel *l) { l->setTextFormat(Qt::PlainText); });
    }

    void captionFittedAsSizeHintFitsIt()
    {
        QFETCH(QString, caption);
        QFETCH(bool, right);
        QFETCH(Tweak, tweak);
        // The right edge is 20 + 94 - 1 = 113. A right-aligned caption 30 wide would have to start
        // at 84 to keep it, while a left-aligned one stays at 20.
        const QRect placed(20, 45, 94, 16);
        // Both labels are made by the same steps in the same order, so they differ only in being
        // fitted or not. The form is their parent and deletes them with itself.
        const auto make = [&] {
            auto *label = new QLabel(&form());
            label->setGeometry(placed);
            label->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            tweak(label);
            label->setText(caption);
            return label;
        };
        QLabel *fitted = make();
        const int width = make()->sizeHint().width(); // on a label of its own: no hint kept
        fitLabelToCaption(fitted);
        QCOMPARE(fitted->width(), width);
        // The edge that the text is aligned to has to stay, or captions would move away from the
        // controls beside them.
        if (right)
            QCOMPARE(fitted->geometry().right(), placed.right());
        else
            QCOMPARE(fitted->x(), placed.x());
        // Only the width is fitted. A caption with a line break or word wrap keeps its height too,
        // although its size hint may be taller.
        QCOMPARE(fitted->y(), placed.y());
        QCOMPARE(fitted->height(), placed.height());
    }
};

VORNAQUIST_WINDOW_TEST_MAIN(FontsTest)

#include "fonts_test.moc"

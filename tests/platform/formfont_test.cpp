// Application::FormFont under a plain QApplication: a described form's font
// reaches the controls as setupUi() makes them, and the desktop's default
// font is back afterwards.
#include "platform/application.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <optional>

using Ending = std::function<void(std::optional<Application::FormFont> &)>;
Q_DECLARE_METATYPE(Ending)

namespace {

const QString kMissing = QStringLiteral("No Such Family 7f3e");
const QString kMissingToo = QStringLiteral("No Such Family 9c21");

// Installed families with Latin letters, as the font list names them, other
// than the default font's.
QStringList installedFamilies()
{
    QStringList found;
    for (const QString &family : QFontDatabase::families(QFontDatabase::Latin)) {
        if (!family.contains(u'[') && family != QApplication::font().family())
            found << family;
    }
    return found;
}

// What setupUi() does for a form whose description has a font: the font,
// then the dynamic properties, then the controls.
void describe(QWidget *form, const QStringList &families, int pixels)
{
    QFont font;
    font.setFamilies({kMissing});
    font.setBold(true);
    form->setFont(font);
    form->setProperty("fontFamilies", families);
    form->setProperty("fontPixelSize", pixels);
}

} // namespace

class FormFontTest : public QObject
{
    Q_OBJECT

private slots:
    void firstInstalled_data()
    {
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<QStringList>("taken");
        const QStringList installed = installedFamilies();
        QVERIFY(installed.size() >= 2);
        const QString a = installed.at(0);
        const QString b = installed.at(1);
        QTest::newRow("the first is installed") << QStringList{a, b} << QStringList{a};
        QTest::newRow("the first is missing") << QStringList{kMissing, b} << QStringList{b};
        QTest::newRow("only the last is installed") << QStringList{kMissing, kMissingToo, a} << QStringList{a};
        QTest::newRow("none is installed") << QStringList{kMissing, kMissingToo} << QStringList{kMissing, kMissingToo};
        QTest::newRow("one, installed") << QStringList{b} << QStringList{b};
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }

    void firstInstalled()
    {
        QFETCH(QStringList, families);
        QFETCH(QStringList, taken);
        QCOMPARE(Application::FormFont::firstInstalled(families), taken);
    }

    void controlsAreMadeInTheDescribedFont()
    {
        const QFont desktop = QApplication::font();
        const QString face = installedFamilies().at(0);
        QDialog form;
        std::optional<Application::FormFont> formFont;
        formFont.emplace(&form);
        describe(&form, {kMissing, face}, 17);
        // While the controls are made, text is laid out in the form's font.
        QCOMPARE(QFont().families(), QStringList{face});
        QCOMPARE(QFont().pixelSize(), 17);
        QVERIFY(QFont().bold());
        auto *edit = new QLineEdit(&form);
        formFont->finish();

        for (const QFont &font : {form.font(), edit->font()}) {
            QCOMPARE(font.families(), QStringList{face});
            QCOMPARE(font.pixelSize(), 17);
            QVERIFY(font.bold());
        }
        // Set on the form, so a later resolution against the desktop keeps it.
        QVERIFY(form.font().resolveMask() & QFont::SizeResolved);
        QVERIFY(form.font().resolveMask() & QFont::FamiliesResolved);
        // A control made later takes it from the form.
        auto *later = new QLineEdit(&form);
        QCOMPARE(later->font(), form.font());
        QCOMPARE(QApplication::font(), desktop);
    }

    void desktopDefaultIsBack_data()
    {
        QTest::addColumn<bool>("described");
        QTest::addColumn<Ending>("ending");
        const Ending finish = [](std::optional<Application::FormFont> &f) { f->finish(); };
        const Ending destroy = [](std::optional<Application::FormFont> &f) { f.reset(); };
        QTest::newRow("finished") << true << finish;
        QTest::newRow("destroyed unfinished") << true << destroy;
        QTest::newRow("finished twice") << true << Ending([](std::optional<Application::FormFont> &f) {
            f->finish();
            f->finish();
        });
        QTest::newRow("nothing described") << false << finish;
    }

    void desktopDefaultIsBack()
    {
        QFETCH(bool, described);
        QFETCH(Ending, ending);
        const QFont desktop = QApplication::font();
        QDialog form;
        std::optional<Application::FormFont> formFont;
        formFont.emplace(&form);
        if (described)
            describe(&form, {installedFamilies().at(1)}, 19);
        ending(formFont);
        QCOMPARE(QApplication::font(), desktop);
        QCOMPARE(QFont(), desktop);
        QCOMPARE(QFont().families(), desktop.families());
        QCOMPARE(QFont().pointSizeF(), desktop.pointSizeF());
        QCOMPARE(form.font().pixelSize() == 19, described);
        // Later property changes are the form's own business.
        form.setProperty("fontPixelSize", 23);
        QVERIFY(form.font().pixelSize() != 23);
        QCOMPARE(QApplication::font(), desktop);
    }

    void descriptionSetBeforeFollowingStillApplies()
    {
        const QString face = installedFamilies().at(0);
        QDialog form;
        describe(&form, {kMissing, face}, 21);
        Application::FormFont formFont(&form);
        formFont.finish();
        QCOMPARE(form.font().families(), QStringList{face});
        QCOMPARE(form.font().pixelSize(), 21);
    }
};

QTEST_MAIN(FormFontTest)
#include "formfont_test.moc"

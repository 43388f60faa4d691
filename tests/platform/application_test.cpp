// Application's texts that follow from their inputs alone: the window title
// from the executable's name, and the failure box's text.
#include "platform/application.h"

#include <QTest>

// Qt Test runs each test slot here once per row of the _data slot that bears its name, and QFETCH
// reads the row's columns by the names given to addColumn, so names and types in such a pair must
// agree. Both functions under test are called without an Application object and turn one string
// into another, so the rows need no set-up and no order.
class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void title_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("title");
        QTest::newRow("shipped name") << "C:/Tools/VornaQuist.exe"
                                      << "Vornaquist";
        QTest::newRow("installed name") << "/usr/lib/vornaquist/VornaQuist"
                                        << "Vornaquist";
        QTest::newRow("lower case stays") << "/usr/bin/vornaquist"
                                          << "vornaquist";
        // The cut is at the first stop after the last slash, not at the last stop: VQ.Calc.v2.exe
        // leaves VQ, and lower-casing what follows the first letter gives Vq.
        QTest::newRow("cut at the first stop") << "/opt/VQ.Calc.v2.exe"
                                               << "Vq";
        QTest::newRow("first kept as is") << "/bin/vORNA"
                                          << "vorna";
        QTest::newRow("dot in the folder only") << "/home/a.b/CALC"
                                                << "Calc";
        QTest::newRow("leading stop") << "/x/.hidden"
                                      << "";
    }

    void title()
    {
        QFETCH(QString, exe);
        QFETCH(QString, title);
        QCOMPARE(Application::titleFromExeName(exe), title);
    }

    void failureText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter gets a stop") << "Floating point division by zero"
                                            << "Floating point division by zero.";
        QTest::newRow("stop kept") << "Done."
                                   << "Done.";
        QTest::newRow("digit gets a stop") << "code 7"
                                           << "code 7.";
        // The last character decides: a stop is added when it sorts after '.', code 46. A comma is
        // 44 and a blank 32, so both texts stay as they are, while the 7 above is 55 and gets one.
        QTest::newRow("comma sorts before the stop") << "wait,"
                                                     << "wait,";
        QTest::newRow("blank sorts before the stop") << "end "
                                                     << "end ";
        QTest::newRow("empty") << ""
                               << "";
    }

    void failureText()
    {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(Application::failureText(message), text);
    }
};

// Runs the slots without an application object, so the functions under test must not come to need
// one.
QTEST_APPLESS_MAIN(ApplicationTest)

#include "application_test.moc"

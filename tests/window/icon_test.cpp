// The window icon the program shows is the committed 32 x 32 picture, pixel for pixel.
#include "platform/application.h"

#include <QImage>
#include <QTest>

class IconTest : public QObject
{
    Q_OBJECT

private slots:
    void shownIconIsThePicture()
    {
        const QIcon shown = QApplication::windowIcon();
        // One entry: an icon that also carried 16 x 16 would fail here.
        QCOMPARE(shown.availableSizes(), QList<QSize>{QSize(32, 32)});
        // An image that cannot be loaded is null with size 0 x 0, so the size check below catches
        // it.
        const QImage picture(QStringLiteral(VORNAQUIST_ICON_PNG));
        QCOMPARE(picture.size(), QSize(32, 32));
        // Both sides go to ARGB32, so a different storage format does not count as a different
        // colour.
        const QImage pixels = shown.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage expected = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                QVERIFY2(pixels.pixel(x, y) == expected.pixel(x, y),
                         qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(pixels.pixel(x, y), 8, 16, QLatin1Char('0'))
                                        .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'))));
    }
};

int main(int argc, char *argv[])
{
    // Comes before the test: the icon is read from the running application object, not set here.
    Application app(argc, argv);
    IconTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "icon_test.moc"

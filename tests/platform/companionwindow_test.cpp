// Companion windows beside their owner's window: where two of them go, in
// either order, checked against a scan of every place on the screen, and
// live windows that open one after the other or again.
#include "platform/companionwindow.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

Q_DECLARE_METATYPE(QMargins)

namespace {

using Covering = std::pair<qint64, qint64>; // of the owner, then of the others

qint64 coveredBy(const QRect &a, const QRect &b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

Covering covering(const QRect &outer, const QRect &owner, const QList<QRect> &others)
{
    qint64 ofOthers = 0;
    for (const QRect &other : others)
        ofOthers += coveredBy(outer, other);
    return {coveredBy(outer, owner), ofOthers};
}

// How many of [from, from + length) lie in [low, high], for every from in
// [first, last].
std::vector<qint64> overlaps(int first, int last, int length, int low, int high)
{
    std::vector<qint64> result;
    for (int from = first; from <= last; ++from)
        result.push_back(qMax(0, qMin(from + length - 1, high) - qMax(from, low) + 1));
    return result;
}

// The least a window of outer size can cover of owner, then of others,
// anywhere wholly on available: every position is tried.
Covering leastCovering(const QRect &available, QSize size, const QRect &owner, const QList<QRect> &others)
{
    const int lastX = available.right() + 1 - size.width();
    const int lastY = available.bottom() + 1 - size.height();
    struct Overlaps {
        std::vector<qint64> x, y;
    };
    const auto overlapsOf = [&](const QRect &r) {
        return Overlaps{overlaps(available.left(), lastX, size.width(), r.left(), r.right()),
                        overlaps(available.top(), lastY, size.height(), r.top(), r.bottom())};
    };
    const Overlaps ofOwner = overlapsOf(owner);
    std::vector<Overlaps> ofOthers;
    for (const QRect &other : others)
        ofOthers.push_back(overlapsOf(other));

    Covering least{std::numeric_limits<qint64>::max(), 0};
    for (std::size_t y = 0; y < ofOwner.y.size(); ++y) {
        for (std::size_t x = 0; x < ofOwner.x.size(); ++x) {
            Covering here{ofOwner.x[x] * ofOwner.y[y], 0};
            for (const Overlaps &other : ofOthers)
                here.second += other.x[x] * other.y[y];
            least = std::min(least, here);
        }
    }
    return least;
}

QString text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString text(const Covering &c)
{
    return QStringLiteral("(%1, %2)").arg(c.first).arg(c.second);
}

// A companion a test can open as a program does.
class Companion : public CompanionWindow
{
public:
    Companion(QWidget *owner, QSize preferred) : CompanionWindow(owner, preferred) { resize(preferred); }

    void open()
    {
        placeForShowing();
        show();
    }
};

} // namespace

class CompanionWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // The second window opened keeps clear of the owner where the screen
    // has room, then of the first as far as the screen allows; the first
    // keeps to the rule for one window.
    void twoCompanionsOnOneScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("second");
        const QSize small(640, 560);
        const QSize large(760, 740);
        const struct {
            const char *name;
            QRect available;
            bool ownerInCorner;
        } screens[] = {
            {"1024x768", QRect(0, 0, 1024, 768), false},
            {"1366x768", QRect(0, 0, 1366, 768), false},
            {"1366x768 under a panel", QRect(0, 27, 1366, 741), false},
            {"1920x1080", QRect(0, 0, 1920, 1080), false},
            {"1920x1080 at scale 1.5", QRect(0, 0, 1280, 720), false},
            {"1920x1080 at scale 2", QRect(0, 0, 960, 540), false},
            {"800x600", QRect(0, 0, 800, 600), false},
            {"second screen", QRect(1024, 0, 1280, 1024), false},
            {"1024x768, owner in a corner", QRect(0, 0, 1024, 768), true},
        };
        const struct {
            const char *name;
            QMargins margins;
        } frames[] = {{"no frame", QMargins()}, {"openbox", QMargins(1, 20, 1, 1)}};
        for (const auto &screen : screens) {
            for (const auto &frame : frames) {
                QRect owner(QPoint(), QSize(434, 152).grownBy(frame.margins));
                if (screen.ownerInCorner)
                    owner.moveTopLeft(screen.available.topLeft());
                else
                    owner.moveCenter(screen.available.center());
                for (const bool smallFirst : {true, false}) {
                    QTest::addRow("%s, %s, %s first", screen.name, frame.name, smallFirst ? "640x560" : "760x740")
                        << screen.available << owner << frame.margins << (smallFirst ? small : large)
                        << (smallFirst ? large : small);
                }
            }
        }
    }

    void twoCompanionsOnOneScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, owner);
        QFETCH(QMargins, frame);
        QFETCH(QSize, first);
        QFETCH(QSize, second);
        const QSize least = CompanionWindow::kLeastOuterSize.boundedTo(available.size());

        const QRect firstClient = CompanionWindow::placement(available, owner, QList<QRect>{}, first, frame);
        QCOMPARE(firstClient, CompanionWindow::placement(available, owner, first, frame));
        const QRect firstOuter = firstClient.marginsAdded(frame);
        const QRect secondClient = CompanionWindow::placement(available, owner, {firstOuter}, second, frame);
        const QRect secondOuter = secondClient.marginsAdded(frame);

        const struct {
            QRect client;
            QSize preferred;
            QList<QRect> others;
        } placed[] = {{firstClient, first, {}}, {secondClient, second, {firstOuter}}};
        for (const auto &p : placed) {
            const QRect outer = p.client.marginsAdded(frame);
            const QString where = text(outer) + " on " + text(available) + ", owner " + text(owner)
                                  + (p.others.isEmpty() ? QString() : ", first " + text(firstOuter));
            QVERIFY2(available.contains(outer), qPrintable(where));
            QVERIFY2(outer.width() >= least.width() && outer.height() >= least.height(), qPrintable(where));
            QVERIFY2(p.client.width() <= p.preferred.width() && p.client.height() <= p.preferred.height(),
                     qPrintable(where));
            // No place on the screen does better, even at the least size.
            const Covering best = leastCovering(available, least, owner, p.others);
            const Covering got = covering(outer, owner, p.others);
            QVERIFY2(got <= best, qPrintable(where + ": covers " + text(got) + ", least possible " + text(best)));
        }
        qInfo("first %s, second %s", qPrintable(text(firstOuter)), qPrintable(text(secondOuter)));
    }

    void emptyOthersAreIgnored()
    {
        const QRect available(0, 0, 1024, 768);
        const QRect owner(294, 298, 436, 173);
        const QMargins frame(1, 20, 1, 1);
        QCOMPARE(CompanionWindow::placement(available, owner, {QRect(), QRect()}, QSize(760, 740), frame),
                 CompanionWindow::placement(available, owner, QSize(760, 740), frame));
    }

    // Live windows: the second opened keeps clear of the first, whichever
    // that is; one shown again stays where it was unless it would now cover
    // another, which then it leaves.
    void liveCompanionsKeepClearOfEachOther_data()
    {
        QTest::addColumn<bool>("smallFirst");
        QTest::newRow("300x200 first") << true;
        QTest::newRow("360x240 first") << false;
    }

    void liveCompanionsKeepClearOfEachOther()
    {
        QFETCH(bool, smallFirst);
        QWidget owner;
        owner.setFixedSize(200, 100);
        const QRect available = owner.screen()->availableGeometry();
        owner.move(available.topLeft());
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        auto *small = new Companion(&owner, QSize(300, 200));
        auto *large = new Companion(&owner, QSize(360, 240));
        Companion *first = smallFirst ? small : large;
        Companion *second = smallFirst ? large : small;

        first->open();
        QVERIFY(QTest::qWaitForWindowExposed(first));
        second->open();
        QVERIFY(QTest::qWaitForWindowExposed(second));
        // The screen has room for both apart.
        QCOMPARE(leastCovering(available, second->size(), owner.frameGeometry(), {first->frameGeometry()}),
                 Covering(0, 0));
        for (const Companion *window : {first, second}) {
            QVERIFY2(available.contains(window->frameGeometry()), qPrintable(text(window->frameGeometry())));
            QVERIFY(!window->frameGeometry().intersects(owner.frameGeometry()));
        }
        QVERIFY2(!second->frameGeometry().intersects(first->frameGeometry()),
                 qPrintable(text(first->frameGeometry()) + " and " + text(second->frameGeometry())));
        QCOMPARE(first->otherCompanionFrames(), QList<QRect>{second->frameGeometry()});

        // Shown again where it covers nothing: it stays.
        const QRect secondAt = second->frameGeometry();
        second->close();
        QVERIFY(first->otherCompanionFrames().isEmpty());
        second->open();
        QCOMPARE(second->frameGeometry(), secondAt);

        // The first, closed, gives its place to a third; shown again, it
        // leaves that place.
        const QRect firstAt = first->frameGeometry();
        first->close();
        second->close();
        auto *third = new Companion(&owner, first->size());
        third->open();
        QCOMPARE(third->frameGeometry(), firstAt);
        first->open();
        QVERIFY(!first->frameGeometry().intersects(third->frameGeometry()));
        QVERIFY(!first->frameGeometry().intersects(owner.frameGeometry()));
        QVERIFY(available.contains(first->frameGeometry()));
    }

    // Where no place is better, one the user chose survives closing and
    // opening again; one off the screen does not.
    void placeChosenByTheUserSurvivesWhereNothingIsBetter()
    {
        QWidget owner;
        const QRect available = owner.screen()->availableGeometry();
        // An owner as large as the screen: every place covers it alike.
        owner.setGeometry(available);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        Companion companion(&owner, QSize(300, 200));
        companion.open();
        QVERIFY(available.contains(companion.frameGeometry()));

        const QPoint chosen = available.topLeft() + QPoint(37, 41);
        companion.move(chosen);
        companion.close();
        companion.open();
        QCOMPARE(companion.pos(), chosen);

        companion.move(available.bottomRight() - QPoint(10, 10));
        companion.close();
        companion.open();
        QVERIFY2(available.contains(companion.frameGeometry()), qPrintable(text(companion.frameGeometry())));
    }

    // The companions of another owner are none of its business.
    void otherOwnersCompanionsAreNotAvoided()
    {
        QWidget owner;
        QWidget stranger;
        owner.show();
        stranger.show();
        Companion mine(&owner, QSize(300, 200));
        Companion theirs(&stranger, QSize(300, 200));
        Companion sibling(&owner, QSize(300, 200));
        theirs.show();
        sibling.show();
        QCOMPARE(mine.otherCompanionFrames(), QList<QRect>{sibling.frameGeometry()});
    }
};

QTEST_MAIN(CompanionWindowTest)

#include "companionwindow_test.moc"

// The planning report's update times, in-process, offscreen, with the report
// open beside the calculator and tall enough to show all of it at once (as
// on a tall screen), so that every part that changes is painted:
//   QT_QPA_PLATFORM=offscreen build/bench/bench/report_bench [events]
// (a) from an input event on the calculator (or the report's level) to the
//     report's repaint that shows the methods table with the new plan, once
//     flushed: the event, then the event loop's passes until that repaint;
// (b) from the same event to the scenario table and the plot complete and
//     everything painted, the event loop running as it does for the user;
// (c) the intervals between the steps of a held design-effect arrow, with
//     the report closed and open.
// Each input alternates between two states, at the defaults and at the
// slowest corner of the window's range (1000 events per 2147483647, +-1,
// 99%, design effect 8.5 so that the scenario table has its fifteen rows;
// the arrow between 9.0 and 9.5). Wall time, as the user waits, and the
// process's CPU time, which a busy machine hardly changes. Figures only:
// nothing is asserted about time.
#include "platform/application.h"
#include "platform/editcombobox.h"
#include "platform/repeatarrow.h"
#include "platform/spinbutton.h"
#include "platform/spinedit.h"
#include "report/planningreport.h"
#include "window/VornaQuistCalc.h"

#include "calc/designeffect.h"
#include "calc/planning.h"
#include "calc/samplesize.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

QElapsedTimer clock_;

qint64 cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Counts the paint events of one widget, or of every widget when installed
// on the application.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QObject *watched) : QObject(watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The moment a window's repaint has been flushed: its update requests are
// delivered from here, and the time taken when one returns.
class FlushClock : public QObject
{
public:
    FlushClock(QApplication *app, QWidget *window) : QObject(app), window_(window) { app->installEventFilter(this); }
    int flushes = 0;
    qint64 lastWall = 0;
    qint64 lastCpu = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != window_ || event->type() != QEvent::UpdateRequest || delivering_)
            return false;
        delivering_ = true;
        QCoreApplication::sendEvent(window_, event);
        delivering_ = false;
        lastWall = clock_.nsecsElapsed();
        lastCpu = cpuNow();
        ++flushes;
        return true;
    }

private:
    QWidget *window_;
    bool delivering_ = false;
};

struct Samples {
    std::vector<qint64> wall;
    std::vector<qint64> cpu;

    void add(qint64 wallNs, qint64 cpuNs)
    {
        wall.push_back(wallNs);
        cpu.push_back(cpuNs);
    }
    void append(const Samples &other)
    {
        wall.insert(wall.end(), other.wall.begin(), other.wall.end());
        cpu.insert(cpu.end(), other.cpu.begin(), other.cpu.end());
    }
};

void header()
{
    std::printf("%-50s %6s %9s %9s %9s %11s %9s %9s\n", "what", "events", "median", "p99", "worst", "target", "CPU med",
                "CPU worst");
}

double ms(qint64 ns)
{
    return ns / 1e6;
}

// A row of the table: milliseconds; the target is met when every wall time
// lies in [least, most].
void row(const std::string &what, Samples samples, const char *target, double least, double most)
{
    std::vector<qint64> &wall = samples.wall;
    std::sort(wall.begin(), wall.end());
    const std::size_t n = wall.size();
    std::printf("%-50s %6zu %9.2f %9.2f %9.2f %11s", what.c_str(), n, ms(wall[n / 2]),
                ms(wall[std::min(n - 1, n * 99 / 100)]), ms(wall.back()), target);
    if (!samples.cpu.empty()) {
        std::vector<qint64> &cpu = samples.cpu;
        std::sort(cpu.begin(), cpu.end());
        std::printf(" %9.2f %9.2f", ms(cpu[cpu.size() / 2]), ms(cpu.back()));
    } else {
        std::printf(" %9s %9s", "", "");
    }
    std::printf("  %s\n", ms(wall.front()) >= least && ms(wall.back()) <= most ? "met" : "MISSED");
    std::fflush(stdout);
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "report_bench: %s\n", message.c_str());
    std::exit(1);
}

struct Bench {
    TfrmVornaQuist *form = nullptr;
    PlanningReport *report = nullptr;
    QComboBox *level = nullptr;
    PaintCounter *allPaints = nullptr;
    PaintCounter *methodsPaints = nullptr;
    PaintCounter *plotPaints = nullptr;
    FlushClock *flushClock = nullptr;

    // The plan the calculator's controls and the report's level ask for.
    calc::PlanInputs inputs() const
    {
        calc::PlanInputs in;
        in.events = form->spnEvents->value();
        in.error = form->spnError->value();
        in.denominator = calc::denominatorFromText(form->cboDenominator->currentText().toStdString());
        in.designEffect = form->EditDesignEffect->text().toStdString();
        in.level = level->currentData().toInt();
        return in;
    }

    // Runs the event loop until the scenarios are done and all is painted.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            while (report && report->isVisible() && report->scenariosPending())
                QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    }

    void setState(int events, int error, const QString &denominator, double designEffect, int levelValue)
    {
        form->spnEvents->setValue(events);
        form->spnError->setValue(error);
        form->cboDenominator->setEditText(denominator);
        for (int i = 0; i < 20 && form->SpnBtnDEF->value() != designEffect; ++i) {
            QToolButton *arrow =
                form->SpnBtnDEF->value() < designEffect ? form->SpnBtnDEF->upHalf() : form->SpnBtnDEF->downHalf();
            QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->rect().center());
        }
        if (form->SpnBtnDEF->value() != designEffect)
            fail("the design effect does not reach " + std::to_string(designEffect));
        if (level)
            level->setCurrentIndex(level->findData(levelValue));
        settle();
    }

    // (a) and (b) for one kind of input event, alternating two states.
    void measureInput(const std::string &what, int events, const std::function<void(int)> &event, Samples &frame,
                      Samples &complete)
    {
        for (int i = 0; i < events; ++i) {
            const int methodsBefore = methodsPaints->count;
            const int plotBefore = plotPaints->count;
            const qint64 start = clock_.nsecsElapsed();
            const qint64 cpuStart = cpuNow();
            event(i);
            // The event loop's passes until the report's repaint that
            // painted the methods table has been flushed: whatever the loop
            // does before counts, nothing after.
            qint64 shown = 0, cpuShown = 0;
            for (int pass = 0; !shown; ++pass) {
                if (pass > 10000)
                    fail(what + ": the methods table is not repainted");
                const int flushes = flushClock->flushes;
                QCoreApplication::processEvents();
                if (methodsPaints->count != methodsBefore && flushClock->flushes != flushes) {
                    shown = flushClock->lastWall;
                    cpuShown = flushClock->lastCpu;
                }
            }
            frame.add(shown - start, cpuShown - cpuStart);

            // The table must show the plan the controls now ask for.
            const QAbstractItemModel *methods = report->model(PlanningReport::Table::Methods);
            const QString n = methods->index(0, 0).data().toString();
            const qint64 paused = clock_.nsecsElapsed(), cpuPaused = cpuNow();
            if (n != QString::number(calc::plan(inputs()).methods[0].n))
                fail(what + ": the methods table shows N " + n.toStdString());
            // N is the first figure's row, under the first method.
            if (!methods->headerData(0, Qt::Vertical)
                     .toString()
                     .contains(
                         QString::fromStdString(calc::unitCaption(form->cboUnitTime->currentText().toStdString()))))
                fail(what + ": the methods table's N header names another unit");
            const qint64 checked = clock_.nsecsElapsed() - paused, cpuChecked = cpuNow() - cpuPaused;

            // On to the scenarios and the plot as the event loop runs them,
            // and the repaints they cause, until a pass paints nothing more.
            while (report->scenariosPending()) {
                QCoreApplication::processEvents();
                if (clock_.nsecsElapsed() - start > qint64(10) * 1000 * 1000 * 1000)
                    fail(what + ": the scenarios do not complete");
            }
            for (int painted = -1, pass = 0; painted != allPaints->count && pass < 10; ++pass) {
                painted = allPaints->count;
                QCoreApplication::sendPostedEvents();
            }
            complete.add(clock_.nsecsElapsed() - start - checked, cpuNow() - cpuStart - cpuChecked);
            if (plotPaints->count == plotBefore)
                fail(what + ": the plot is not repainted");
            // A row for each pair of the listed errors and design effects.
            const auto listed = [&](const char *name) {
                return report->findChild<QLineEdit *>(QString::fromLatin1(name))->text().split(QLatin1Char(',')).size();
            };
            if (report->model(PlanningReport::Table::Scenarios)->rowCount()
                != listed("errorsEdit") * listed("designEffectsEdit"))
                fail(what + ": the scenario table misses rows");
            // A moment between inputs, as between a user's keys.
            QTest::qWait(2);
        }
    }

    // (c) The intervals between the steps of a held design-effect arrow,
    // over at least `intervals`: held from 1.0 up and from 9.5 down, each
    // hold released before the bound, so that every tick is a step.
    std::vector<qint64> measureRhythm(int intervals)
    {
        std::vector<qint64> gaps;
        SpinButton *spin = form->SpnBtnDEF;
        for (bool upwards = true; int(gaps.size()) < intervals; upwards = !upwards) {
            QToolButton *arrow = upwards ? spin->upHalf() : spin->downHalf();
            const double last = upwards ? calc::kDesignEffectMax - calc::kDesignEffectStep
                                        : calc::kDesignEffectMin + calc::kDesignEffectStep;
            std::vector<qint64> steps;
            const auto connection =
                QObject::connect(arrow, &QToolButton::clicked, arrow, [&] { steps.push_back(clock_.nsecsElapsed()); });
            QTest::mousePress(arrow, Qt::LeftButton, {}, arrow->rect().center());
            const qint64 pressed = clock_.nsecsElapsed();
            while (spin->value() != last) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                if (clock_.nsecsElapsed() - pressed > qint64(30) * 1000 * 1000 * 1000)
                    fail("the held arrow does not step");
            }
            QObject::disconnect(connection);
            QTest::mouseRelease(arrow, Qt::LeftButton, {}, arrow->rect().center()); // one more step
            settle();
            for (std::size_t i = 1; i < steps.size(); ++i)
                gaps.push_back(steps[i] - steps[i - 1]);
        }
        return gaps;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    const int events = argc > 1 ? std::max(2, std::atoi(argv[1])) : 100;
    Application app(argc, argv);
    TfrmVornaQuist form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    clock_.start();
    const QString loadBefore = loadAverage();

    Bench bench;
    bench.form = &form;
    const QString slowDenominator = QString::number(std::numeric_limits<std::int32_t>::max());

    // (c) first with the report never opened: the calculator alone.
    bench.setState(1000, 1, slowDenominator, 1.0, 99);
    Samples closedGaps;
    closedGaps.wall = bench.measureRhythm(30);

    form.mnuPlanningReport->trigger();
    bench.report = form.planningReport();
    if (!bench.report || !QTest::qWaitForWindowExposed(bench.report))
        return 1;
    auto *methodsTable = bench.report->findChild<QTableView *>(QStringLiteral("methodsTable"));
    bench.level = bench.report->findChild<QComboBox *>(QStringLiteral("levelCombo"));
    QWidget *plot = bench.report->findChild<QWidget *>(QStringLiteral("plot"));
    QWidget *content = bench.report->findChild<QWidget *>(QStringLiteral("reportContent"));
    if (!methodsTable || !bench.level || !plot || !content)
        fail("the report has no methods table, level list, plot or content");
    // Tall enough to show every part at once, so that each is painted.
    bench.report->resize(bench.report->width(), content->sizeHint().height() + 40);
    bench.settle();
    bench.allPaints = new PaintCounter(&app);
    bench.flushClock = new FlushClock(&app, bench.report);
    bench.methodsPaints = new PaintCounter(methodsTable->viewport());
    bench.plotPaints = new PaintCounter(plot);

    struct Kind {
        const char *what;
        std::function<void()> prepare;
        // The event of the i-th step, at the defaults or the slowest corner:
        // from the base state to a neighbour and back.
        std::function<void(int i, bool slow)> event;
    };
    SpinEdit *eventsEdit = form.spnEvents;
    SpinEdit *errorEdit = form.spnError;
    QLineEdit *denominator = form.cboDenominator->lineEdit();
    EditComboBox *unit = form.cboUnitTime;
    const auto click = [&](bool up) {
        QToolButton *arrow = up ? form.SpnBtnDEF->upHalf() : form.SpnBtnDEF->downHalf();
        QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->rect().center());
    };
    const std::vector<Kind> kinds = {
        // Typing is off in the spin edits: Up and Down step them.
        {"events box, Up/Down", [&] { eventsEdit->setFocus(); },
         [&](int i, bool slow) { // 1-2, 1000-999
             QTest::keyClick(eventsEdit, (i % 2 == 0) == slow ? Qt::Key_Down : Qt::Key_Up);
         }},
        {"denominator box, a key",
         [&] {
             denominator->setFocus();
             denominator->end(false);
         },
         [&](int i, bool slow) { // 10000-100000, 2147483647-214748364
             if (slow)
                 QTest::keyClick(denominator, i % 2 ? Qt::Key_7 : Qt::Key_Backspace);
             else
                 QTest::keyClick(denominator, i % 2 ? Qt::Key_Backspace : Qt::Key_0);
         }},
        {"error box, Up/Down", [&] { errorEdit->setFocus(); },
         [&](int i, bool) { QTest::keyClick(errorEdit, i % 2 ? Qt::Key_Down : Qt::Key_Up); }}, // 1-2
        {"design-effect arrow, a click", [] {}, [&](int i, bool) { click(i % 2 == 0); }},      // 1.0-1.5, 9.0-9.5
        {"unit, chosen from its list", [&] { unit->setFocus(); },
         [&](int i, bool) { QTest::keyClick(unit, i % 2 ? Qt::Key_Up : Qt::Key_Down); }}, // day-week
        {"report's level, chosen from its list", [&] { bench.level->setFocus(); },
         [&](int i, bool slow) { // 95-99, 99-95
             QTest::keyClick(bench.level, (i % 2 == 0) == slow ? Qt::Key_Up : Qt::Key_Down);
         }},
    };
    const auto base = [&](std::size_t kind, bool slow) {
        const bool arrow = kind == 3;
        if (slow)
            bench.setState(1000, 1, slowDenominator, arrow ? 9.0 : 8.5, 99);
        else
            bench.setState(1, 1, QStringLiteral("10000"), 1.0, 95);
        // An item of the list, so that Down and Up choose the next and back.
        unit->setCurrentIndex(unit->findText(QStringLiteral("day")));
        bench.settle();
    };

    std::printf("Planning report open beside the calculator, %d events of each kind, each alternating two\n"
                "states at the defaults (1 per 10000 per day, +-1, design effect 1.0, 95%%) and at the slowest\n"
                "corner (1000 per 2147483647, +-1, 99%%, design effect 8.5; the arrow 9.0-9.5). Milliseconds;\n"
                "CPU: the process's CPU time for the same span.\n\n",
                events);
    header();
    Samples allFrames, allComplete;
    std::vector<std::pair<std::string, Samples>> completes;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        for (const bool slow : {false, true}) {
            base(k, slow);
            kinds[k].prepare();
            Samples frame, complete;
            const std::string what = std::string(kinds[k].what) + (slow ? ", slowest" : ", defaults");
            bench.measureInput(
                what, events, [&](int i) { kinds[k].event(i, slow); }, frame, complete);
            row("(a) " + what, frame, "16", 0, 16);
            completes.emplace_back(what, complete);
            allFrames.append(frame);
            allComplete.append(complete);
        }
    }
    row("(a) input to methods table painted, all inputs", allFrames, "16", 0, 16);
    for (const auto &[what, complete] : completes)
        row("(b) " + what, complete, "100", 0, 100);
    row("(b) input to scenarios and plot complete, all", allComplete, "100", 0, 100);

    bench.setState(1000, 1, slowDenominator, 1.0, 99);
    Samples openGaps;
    openGaps.wall = bench.measureRhythm(30);
    row("(c) held arrow, step to step, report closed", closedGaps, "100+-16", 84, 116);
    row("(c) held arrow, step to step, report open", openGaps, "100+-16", 84, 116);
    std::printf("\n(c) at 1000 per 2147483647, +-1, 99%%: the design effect held from 1.0 up and from 9.5 down;\n"
                "    every interval should be the arrow's %d ms, within a frame.\n",
                RepeatArrow::kInterval);
    std::printf("Machine: load average (1, 5, 15 min) %s at the start, %s at the end.\n", qPrintable(loadBefore),
                qPrintable(loadAverage()));
    return 0;
}

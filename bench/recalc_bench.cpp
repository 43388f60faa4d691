// Time from one input event to N updated, in-process, offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench/recalc_bench [events]
// Every event is delivered synchronously, so N is written when the event
// call returns.
#include "platform/application.h"
#include "platform/editcombobox.h"
#include "platform/spinbutton.h"
#include "window/VornaQuistCalc.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Sorts the caller's vector in place and reads the figures by position, so it needs at least one
// sample. With 5000 samples the median is element 2500 and p99 element 4950; nanoseconds are
// divided by 1000 for printing.
void report(const char *what, std::vector<qint64> &ns)
{
    std::sort(ns.begin(), ns.end());
    std::printf("%-34s %8zu events  median %8.1f us  p99 %8.1f us  worst %8.1f us\n", what, ns.size(),
                ns[ns.size() / 2] / 1000.0, ns[ns.size() * 99 / 100] / 1000.0, ns.back() / 1000.0);
}

std::vector<qint64> measure(int events, const std::function<void(int)> &event, const std::function<bool()> &updated)
{
    std::vector<qint64> ns;
    ns.reserve(events);
    QElapsedTimer timer;
    for (int i = 0; i < events; ++i) {
        timer.start();
        event(i);
        // Read before the check, so the time updated() takes is not counted.
        const qint64 elapsed = timer.nsecsElapsed();
        // A time for an event that left N stale would mean nothing, so the whole run ends here.
        if (!updated()) {
            std::fprintf(stderr, "N not updated after event %d\n", i);
            std::exit(1);
        }
        ns.push_back(elapsed);
    }
    return ns;
}

} // namespace

int main(int argc, char *argv[])
{
    const int events = argc > 1 ? std::atoi(argv[1]) : 5000;
    Application app(argc, argv);
    TfrmVornaQuist form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;

    QLineEdit *denominator = form.cboDenominator->lineEdit();
    denominator->setFocus();
    // With the cursor after the last digit, 0 appends and Backspace removes that same digit.
    QTest::keyClick(denominator, Qt::Key_End);
    // "10000" <-> "100000": N alternates 38416 and 384160.
    auto keys = measure(
        events, [&](int i) { QTest::keyClick(denominator, i % 2 ? Qt::Key_Backspace : Qt::Key_0); },
        [&] {
            return form.edtSampleSize->text() == (form.cboDenominator->currentText() == "100000" ? "384160" : "38416");
        });
    report("key in the denominator box", keys);

    QToolButton *up = form.SpnBtnDEF->upHalf();
    QToolButton *down = form.SpnBtnDEF->downHalf();
    QString before;
    auto clicks = measure(
        events,
        [&](int i) {
            // Saved on each click because the check only asks that N differs from it, which holds
            // whichever denominator the key run left behind. Reading it falls inside the timed
            // span.
            before = form.edtSampleSize->text();
            // Even steps go up and odd ones down, so the design effect swings between two
            // neighbouring values instead of climbing to its upper end.
            QToolButton *arrow = i % 2 ? down : up;
            QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->rect().center());
        },
        [&] { return form.edtSampleSize->text() != before; });
    report("design-effect click", clicks);
    return 0;
}

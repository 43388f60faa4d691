#include "platform/companionwindow.h"

#include <QEvent>
#include <QScreen>

#include <optional>
#include <tuple>
#include <utility>

namespace {

// Every companion window that exists, in the order they were made.
QList<CompanionWindow *> &companions()
{
    static QList<CompanionWindow *> all;
    return all;
}

qint64 covered(const QRect &a, const QRect &b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

int clampInto(int value, int low, int high)
{
    return qMax(low, qMin(value, high));
}

// The part of available on owner's side away from other: other lies mainly
// to one side of owner, as a companion places itself.
QRect awayFrom(const QRect &available, const QRect &owner, const QRect &other)
{
    QRect away = available;
    const QPoint offset = other.center() - owner.center();
    if (qint64(qAbs(offset.x())) * owner.height() >= qint64(qAbs(offset.y())) * owner.width()) {
        if (offset.x() > 0)
            away.setRight(owner.right());
        else
            away.setLeft(owner.left());
    } else {
        if (offset.y() > 0)
            away.setBottom(owner.bottom());
        else
            away.setTop(owner.top());
    }
    return away;
}

constexpr QSize kLeastOuterSize = CompanionWindow::kLeastOuterSize;
constexpr int kGap = CompanionWindow::kGap;

// The largest of the four free bands around avoid (each as wide or high as
// available) that takes at least kLeastOuterSize, filled up to wanted and
// lined up with avoid; none when no band is that large.
std::optional<QRect> inFreeBand(const QRect &available, const QRect &avoid, QSize wanted)
{
    struct Band {
        QRect area;
        Qt::Edge side;
    };
    const Band bands[] = {
        {QRect(QPoint(avoid.right() + 1 + kGap, available.top()), available.bottomRight()), Qt::RightEdge},
        {QRect(available.topLeft(), QPoint(avoid.left() - 1 - kGap, available.bottom())), Qt::LeftEdge},
        {QRect(QPoint(available.left(), avoid.bottom() + 1 + kGap), available.bottomRight()), Qt::BottomEdge},
        {QRect(available.topLeft(), QPoint(available.right(), avoid.top() - 1 - kGap)), Qt::TopEdge},
    };

    std::optional<QRect> best;
    qint64 bestArea = 0;
    for (const Band &band : bands) {
        const QRect area = band.area.intersected(available);
        if (area.width() < kLeastOuterSize.width() || area.height() < kLeastOuterSize.height())
            continue;
        const QSize size = wanted.boundedTo(area.size());
        const qint64 filled = qint64(size.width()) * size.height();
        if (filled <= bestArea)
            continue;
        const int alongY = clampInto(avoid.top(), area.top(), area.bottom() + 1 - size.height());
        const int alongX = clampInto(avoid.left(), area.left(), area.right() + 1 - size.width());
        QPoint topLeft;
        switch (band.side) {
        case Qt::RightEdge: topLeft = QPoint(area.left(), alongY); break;
        case Qt::LeftEdge: topLeft = QPoint(area.right() + 1 - size.width(), alongY); break;
        case Qt::BottomEdge: topLeft = QPoint(alongX, area.top()); break;
        case Qt::TopEdge: topLeft = QPoint(alongX, area.bottom() + 1 - size.height()); break;
        }
        best = QRect(topLeft, size);
        bestArea = filled;
    }
    return best;
}

// Where no free band is large enough: the place that covers least of avoid,
// at the least or the wanted size, then the larger one.
QRect leastCovering(const QRect &available, const QRect &avoid, QSize wanted)
{
    const QSize least = kLeastOuterSize.boundedTo(available.size());
    const QSize most = wanted.expandedTo(least);
    QRect best;
    qint64 leastCovered = -1;
    qint64 largest = 0;
    for (const QSize size : {most, QSize(most.width(), least.height()), QSize(least.width(), most.height()), least}) {
        const int lastX = available.right() + 1 - size.width();
        const int lastY = available.bottom() + 1 - size.height();
        const int xs[] = {avoid.right() + 1 + kGap, avoid.left() - kGap - size.width(), avoid.left(), available.left(),
                          lastX};
        const int ys[] = {avoid.bottom() + 1 + kGap, avoid.top() - kGap - size.height(), avoid.top(), available.top(),
                          lastY};
        for (int x : xs) {
            for (int y : ys) {
                const QRect candidate(
                    QPoint(clampInto(x, available.left(), lastX), clampInto(y, available.top(), lastY)), size);
                const qint64 overlap = covered(candidate, avoid);
                const qint64 area = qint64(size.width()) * size.height();
                if (leastCovered < 0 || overlap < leastCovered || (overlap == leastCovered && area > largest)) {
                    leastCovered = overlap;
                    largest = area;
                    best = candidate;
                }
            }
        }
    }
    return best;
}

// Every place on available whose edges meet an edge of available or of one
// of edges (or keep the gap to it), at the least and the most sizes.
QList<QRect> placesAtEdges(const QRect &available, const QList<QRect> &edges, QSize least, QSize most)
{
    QList<QRect> places;
    for (const QSize size : {most, QSize(most.width(), least.height()), QSize(least.width(), most.height()), least}) {
        const int lastX = available.right() + 1 - size.width();
        const int lastY = available.bottom() + 1 - size.height();
        QList<int> xs{available.left(), lastX};
        QList<int> ys{available.top(), lastY};
        for (const QRect &edge : edges) {
            xs << edge.right() + 1 << edge.right() + 1 + kGap << edge.left() - size.width()
               << edge.left() - kGap - size.width() << edge.left() << edge.right() + 1 - size.width();
            ys << edge.bottom() + 1 << edge.bottom() + 1 + kGap << edge.top() - size.height()
               << edge.top() - kGap - size.height() << edge.top() << edge.bottom() + 1 - size.height();
        }
        for (int x : xs)
            for (int y : ys)
                places.append(
                    QRect(QPoint(clampInto(x, available.left(), lastX), clampInto(y, available.top(), lastY)), size));
    }
    return places;
}

} // namespace

CompanionWindow::CompanionWindow(QWidget *owner, QSize preferred) : QWidget(owner, Qt::Window), m_preferred(preferred)
{
    companions().append(this);
}

CompanionWindow::~CompanionWindow()
{
    companions().removeOne(this);
}

QRect CompanionWindow::placement(const QRect &available, const QRect &avoid, QSize preferred, const QMargins &frame)
{
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize wanted = (preferred + frameSize).boundedTo(available.size());
    if (const std::optional<QRect> beside = inFreeBand(available, avoid, wanted))
        return beside->marginsRemoved(frame);
    return leastCovering(available, avoid, wanted).marginsRemoved(frame);
}

QRect CompanionWindow::placement(const QRect &available, const QRect &owner, const QList<QRect> &others,
                                 QSize preferred, const QMargins &frame)
{
    const QRect single = placement(available, owner, preferred, frame);
    QList<QRect> avoided;
    QRect all = owner;
    for (const QRect &other : others) {
        if (!other.isEmpty()) {
            avoided.append(other);
            all |= other;
        }
    }
    if (avoided.isEmpty())
        return single;

    // The single rule's places come first: beside the owner alone, on its
    // side away from each other window, and around the owner with the
    // others as one block.
    QList<QRect> candidates{single.marginsAdded(frame)};
    for (const QRect &other : avoided) {
        candidates.append(placement(awayFrom(available, owner, other), owner, preferred, frame).marginsAdded(frame));
        candidates.append(placement(available, owner.united(other), preferred, frame).marginsAdded(frame));
    }
    candidates.append(placement(available, all, preferred, frame).marginsAdded(frame));

    // Then every place whose edges meet an edge of the screen or of a
    // window to avoid (or keep the gap to it), at the least and the wanted
    // sizes: how much a window of a given size covers changes bilinearly
    // between such places, so the least covering is among them.
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize least = kLeastOuterSize.boundedTo(available.size());
    const QSize most = (preferred + frameSize).boundedTo(available.size()).expandedTo(least);
    QList<QRect> edges = avoided;
    edges.append(owner);
    candidates.append(placesAtEdges(available, edges, least, most));

    const auto cost = [&](const QRect &outer) {
        qint64 othersCovered = 0;
        for (const QRect &other : avoided)
            othersCovered += covered(outer, other);
        return std::tuple(covered(outer, owner), othersCovered, -qint64(outer.width()) * outer.height());
    };
    QRect best = candidates.first();
    auto bestCost = cost(best);
    for (const QRect &outer : candidates) {
        const bool fits =
            available.contains(outer) && outer.width() >= least.width() && outer.height() >= least.height();
        if (fits && cost(outer) < bestCost) {
            best = outer;
            bestCost = cost(outer);
        }
    }
    return best.marginsRemoved(frame);
}

QMargins CompanionWindow::frameEstimate(const QWidget *window)
{
    const auto margins = [](const QWidget *framed) {
        const QRect inner = framed->geometry();
        const QRect outer = framed->frameGeometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    if (window->isVisible() && window->frameGeometry() != window->geometry())
        return margins(window);
    if (const QWidget *owner = window->parentWidget(); owner && owner->window()->isVisible())
        return margins(owner->window());
    return QMargins(8, 32, 8, 8);
}

QMargins CompanionWindow::knownFrameMargins() const
{
    const auto framed = [](const QWidget *window) {
        return window->isVisible() && window->frameGeometry() != window->geometry();
    };
    if (framed(this))
        return frameEstimate(this);
    const QWidget *owner = parentWidget();
    for (const CompanionWindow *other : companions()) {
        if (other != this && owner && other->parentWidget() && other->parentWidget()->window() == owner->window()
            && framed(other))
            return frameEstimate(other);
    }
    return QMargins();
}

QRect CompanionWindow::ownerFrame() const
{
    const QWidget *owner = parentWidget()->window();
    const QRect frame = owner->frameGeometry();
    if (frame != owner->geometry() || owner->windowFlags().testFlag(Qt::FramelessWindowHint))
        return frame;
    // Qt learns a window's frame when the window manager moves it: one the
    // manager framed where the program asked it to be shows none. The frame
    // of a companion decorated by the same manager stands in for it.
    return owner->geometry().marginsAdded(knownFrameMargins());
}

QList<QRect> CompanionWindow::otherCompanionFrames() const
{
    QList<QRect> frames;
    const QWidget *owner = parentWidget();
    if (!owner)
        return frames;
    for (const CompanionWindow *other : companions()) {
        if (other != this && other->isVisible() && other->parentWidget()
            && other->parentWidget()->window() == owner->window())
            // One just shown may not be framed yet.
            frames.append(other->geometry().marginsAdded(frameEstimate(other)));
    }
    return frames;
}

void CompanionWindow::placeForShowing()
{
    if (!m_placed) {
        placeBesideOwner(frameEstimate(this));
        m_placed = true;
    } else if (!isVisible() && betterPlaceExists()) {
        placeBesideOwner(frameEstimate(this));
    }
}

std::optional<QRect> CompanionWindow::placementFor(const QMargins &frame) const
{
    const QWidget *owner = parentWidget();
    if (!owner || !owner->window()->isVisible())
        return std::nullopt;
    const QScreen *screen = owner->window()->screen();
    if (!screen)
        return std::nullopt;
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    return placement(screen->availableGeometry(), ownerFrame(), otherCompanionFrames(), m_preferred.expandedTo(least),
                     frame);
}

bool CompanionWindow::betterPlaceExists() const
{
    // Where it was left stays while nothing better is to be had, so that a
    // place the user chose survives closing and opening again.
    const QMargins frame = frameEstimate(this);
    const std::optional<QRect> client = placementFor(frame);
    if (!client)
        return false;
    const QRect now = geometry().marginsAdded(frame);
    if (!parentWidget()->window()->screen()->availableGeometry().contains(now))
        return true;
    const QRect owner = ownerFrame();
    const QList<QRect> others = otherCompanionFrames();
    const auto cost = [&](const QRect &outer) {
        qint64 othersCovered = 0;
        for (const QRect &other : others)
            othersCovered += covered(outer, other);
        return std::pair(covered(outer, owner), othersCovered);
    };
    return cost(client->marginsAdded(frame)) < cost(now);
}

void CompanionWindow::placeBesideOwner(const QMargins &frame)
{
    const std::optional<QRect> client = placementFor(frame);
    if (!client)
        return;
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    resize(client->size().expandedTo(least));
    // move() places the frame's top-left corner.
    move(client->topLeft() - QPoint(frame.left(), frame.top()));
    m_placedFrame = frame;
    m_frameSettling = true;
}

bool CompanionWindow::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    // The window manager has framed the window differently than estimated.
    if (m_frameSettling && isVisible()
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show
            || event->type() == QEvent::WindowActivate)
        && frameGeometry() != geometry()) {
        m_frameSettling = false;
        if (const QMargins frame = frameEstimate(this); frame != m_placedFrame)
            placeBesideOwner(frame);
    }
    return result;
}

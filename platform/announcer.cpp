#include "platform/announcer.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

bool ownWindow()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

Announcer::Announcer(QWidget *owner)
    : QWidget(owner, ownWindow() ? Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                                       | Qt::WindowTransparentForInput
                                 : Qt::Widget)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    if (isWindow()) {
        // Off every screen, so it covers no pixel.
        QRect desktop;
        for (const QScreen *screen : QGuiApplication::screens())
            desktop |= screen->geometry();
        setGeometry(desktop.left() - 16, desktop.top() - 16, 1, 1);
    } else {
        setGeometry(0, 0, 1, 1);
    }
    // Hidden until the first announcement: showing the window says nothing.
    hide();
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &Announcer::fire);
}

void Announcer::announce(const QString &message)
{
    pending_ = message;
    coalesced_ = timer_.isActive() ? coalesced_ + 1 : 0;
    timer_.start(std::min(kQuietMs + coalesced_ * kPerCoalescedMs, kLongestMs));
}

void Announcer::replaceSilently(const QString &message)
{
    timer_.stop();
    setAccessibleName(message);
}

void Announcer::announceNow(const QString &message)
{
    present(message);
}

void Announcer::fire()
{
    present(pending_);
    emit announced(pending_);
}

void Announcer::present(const QString &message)
{
    // A reader speaks a notification when it becomes showing.
    hide();
    setAccessibleName(message);
    QWidget::show();
    // Qt tells assistive technology of no tool tip that shows.
    if (isWindow() && QAccessible::isActive()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

#include "platform/repeatarrow.h"

#include "platform/application.h"

#include <QMouseEvent>

RepeatArrow::RepeatArrow(QWidget *parent) : QToolButton(parent), rhythm_(this)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRepeat(false);
    rhythm_.setObjectName(QStringLiteral("repeatRhythm"));
    rhythm_.setTimerType(Qt::PreciseTimer);
    connect(&rhythm_, &QTimer::timeout, this, &RepeatArrow::tick);
}

void RepeatArrow::stopRepeat()
{
    rhythm_.stop();
    if (isDown())
        setDown(false);
}

void RepeatArrow::mousePressEvent(QMouseEvent *event)
{
    // The focus change ahead of this press failed, and its box has had the
    // release: going down now would leave the arrow held and clicking.
    if (const Application *app = Application::instance(); app && app->pressInterrupted()) {
        event->accept();
        return;
    }
    QToolButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isDown()) {
        rhythm_.setInterval(kDelay);
        rhythm_.start();
    }
}

void RepeatArrow::mouseReleaseEvent(QMouseEvent *event)
{
    // Stopped before the base class emits clicked, so a slot running an event loop gets no ticks.
    if (event->button() == Qt::LeftButton)
        rhythm_.stop();
    QToolButton::mouseReleaseEvent(event);
}

void RepeatArrow::hideEvent(QHideEvent *event)
{
    rhythm_.stop();
    QToolButton::hideEvent(event);
}

void RepeatArrow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        rhythm_.stop();
    QToolButton::changeEvent(event);
}

void RepeatArrow::tick()
{
    // Ticks fall 400, 500, 600 ms after the press; only the first changes the interval.
    if (rhythm_.interval() != kInterval)
        rhythm_.setInterval(kInterval); // keeps running, from this tick on
    // isDown() follows the pointer while the button is held.
    if (isDown())
        emit clicked(false);
}

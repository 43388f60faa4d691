#pragma once

#include <QRect>
#include <QToolButton>

// An arrow of a spin control: clicks on release over it, again 400 ms after
// the press and then every 100 ms while it is held, and never takes focus.
inline QToolButton *makeRepeatArrow(QWidget *parent, const QString &accessibleName)
{
    auto *arrow = new QToolButton(parent);
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setAutoRepeat(true);
    arrow->setAutoRepeatDelay(400);
    arrow->setAutoRepeatInterval(100);
    arrow->setAccessibleName(accessibleName);
    return arrow;
}

// Places an up arrow over a down arrow, splitting the area between them.
inline void placeArrowPair(QToolButton *up, QToolButton *down, const QRect &area)
{
    const int upHeight = area.height() / 2;
    up->setGeometry(area.x(), area.y(), area.width(), upHeight);
    down->setGeometry(area.x(), area.y() + upHeight, area.width(), area.height() - upHeight);
}

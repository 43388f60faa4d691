#pragma once

#include <QRect>
#include <QTimer>
#include <QToolButton>

// An arrow of a spin control: clicks on release over it, again 400 ms after
// the press and then every 100 ms while it is held, and never takes focus.
// The rhythm runs from the press for as long as the button is held, also
// while the pointer is off the arrow; a tick clicks only while the pointer
// is on it. (QToolButton's own auto-repeat restarts its delay whenever the
// pointer comes back.)
class RepeatArrow : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int kDelay = 400;
    static constexpr int kInterval = 100;

    explicit RepeatArrow(QWidget *parent = nullptr);

    // Ends a repeat under way, as if the button had been released off the
    // arrow: no further click.
    void stopRepeat();
    bool isRepeating() const { return rhythm_.isActive(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void tick();

    QTimer rhythm_;
};

inline RepeatArrow *makeRepeatArrow(QWidget *parent, const QString &accessibleName)
{
    auto *arrow = new RepeatArrow(parent);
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

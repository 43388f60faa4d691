#pragma once

#include <QTimer>
#include <QWidget>

// A small widget that is never painted and never takes the focus, which
// assistive technology sees as a notification: each announcement hides it,
// gives it the message as its name and shows it again, and a screen reader
// speaks the message wherever the focus is. Messages that follow each other
// quickly are coalesced: only the last is announced, once they pause.
//
// On X11 it is a tool-tip-like 1x1 window of its own, off every screen
// (Orca would otherwise speak the owner's title before each message); on
// other platforms a child of the owner.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *owner);

    // How long the messages must pause before the last is announced, and
    // how much longer for each message coalesced: a burst of changes keeps a
    // reader busy for a while, and Orca drops what it is told meanwhile.
    static constexpr int kQuietMs = 400;
    static constexpr int kPerCoalescedMs = 100;
    static constexpr int kLongestMs = 2000;

    // Queues the message, replacing one that is still waiting.
    void announce(const QString &message);
    // Announces the message at once, leaving a waiting message waiting:
    // for what a reader must hear before what happens next.
    void announceNow(const QString &message);
    // Drops a waiting message.
    void cancel() { timer_.stop(); }
    bool isPending() const { return timer_.isActive(); }
    // Gives the notification the message without announcing it, so that
    // who reads it later finds no stale text; drops a waiting message.
    void replaceSilently(const QString &message);

    // The last message given.
    QString message() const { return accessibleName(); }

signals:
    void announced(const QString &message);

private:
    void fire();
    void present(const QString &message);

    QTimer timer_;
    QString pending_;
    int coalesced_ = 0;
};

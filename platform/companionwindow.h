// A companion window: a non-modal, top-level window that opens beside the
// window of its owner (the parent it is given) and stays clear of it and of
// the owner's other companion windows on show, as far as the screen allows.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <optional>

class CompanionWindow : public QWidget
{
    Q_OBJECT

public:
    // Always its own top-level window, also when given an owner; the owner
    // owns it and is the window it is placed beside. preferred is the
    // client size it asks for.
    explicit CompanionWindow(QWidget *owner, QSize preferred);
    ~CompanionWindow() override;

    // The least outer size (frame included) a companion is placed at, and
    // the gap kept between it and the windows it avoids.
    static constexpr QSize kLeastOuterSize{440, 280};
    static constexpr int kGap = 4;

    // Where a companion goes, as a client rectangle whose frame (frame
    // margins added) lies wholly on available: in the largest free part of
    // available beside, above or below avoid (the owner's frame), sized to
    // it, at most preferred and at least kLeastOuterSize; where no part is
    // that large, where it covers least of avoid (at the least size if need
    // be), and as large as that allows.
    static QRect placement(const QRect &available, const QRect &avoid, QSize preferred, const QMargins &frame);

    // The same with other windows to stay clear of (empty ones are ignored):
    // first it covers as little of owner as the screen allows, then as
    // little of others; among equal places, the largest. Without others,
    // the rule above.
    static QRect placement(const QRect &available, const QRect &owner, const QList<QRect> &others, QSize preferred,
                           const QMargins &frame);

    // The frame margins of a top-level window: its own once the platform
    // knows them; before, those of its owner's window, which the same window
    // manager decorates; without either, a typical frame.
    static QMargins frameEstimate(const QWidget *window);

    // The frames of the other companions of the same owner window that are
    // on show.
    QList<QRect> otherCompanionFrames() const;

protected:
    // Places the window beside its owner before it is shown: the first
    // time, and again when it is shown anew where it would now run off the
    // screen, or cover more of its owner, or of the other companions on
    // show, than the place it would be given.
    void placeForShowing();

    bool event(QEvent *event) override;

private:
    void placeBesideOwner(const QMargins &frame);
    // The client rectangle it is given beside its owner on frame; none
    // while the owner is hidden or off every screen.
    std::optional<QRect> placementFor(const QMargins &frame) const;
    bool betterPlaceExists() const;
    // The owner's frame, also where the platform has not reported it.
    QRect ownerFrame() const;
    // The frame margins of this window or else of another companion of the
    // same owner, once the platform knows them; none before.
    QMargins knownFrameMargins() const;

    QSize m_preferred;
    bool m_placed = false;
    // Placed on an estimated frame; placed again once the real one is known.
    bool m_frameSettling = false;
    QMargins m_placedFrame;
};

#pragma once

#include <QString>
#include <QWidget>

class QToolButton;

// Two arrow halves, up over down, each repeating while held. Never takes
// the focus: it is reached with the mouse only.
class SpinButton : public QWidget
{
    Q_OBJECT
    // Each half's glyph: an image file or resource whose olive pixels
    // (128, 128, 0) are transparent.
    Q_PROPERTY(QString upGlyph READ upGlyph WRITE setUpGlyph)
    Q_PROPERTY(QString downGlyph READ downGlyph WRITE setDownGlyph)

public:
    explicit SpinButton(QWidget *parent = nullptr);

    QString upGlyph() const { return upGlyph_; }
    void setUpGlyph(const QString &path);
    QString downGlyph() const { return downGlyph_; }
    void setDownGlyph(const QString &path);

    QToolButton *upHalf() const { return up_; }
    QToolButton *downHalf() const { return down_; }

signals:
    void up();
    void down();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *up_;
    QToolButton *down_;
    QString upGlyph_;
    QString downGlyph_;
};

#pragma once

#include <QWidget>

class QToolButton;

// Two arrow halves, up over down, each repeating while held. Never takes
// the focus: it is reached with the mouse only.
class SpinButton : public QWidget
{
    Q_OBJECT

public:
    explicit SpinButton(QWidget *parent = nullptr);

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
};

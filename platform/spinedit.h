#pragma once

#include "platform/repeatarrow.h"

#include <QLineEdit>

// An integer edit with an up/down arrow pair at its right edge. Typing is
// off: character keys and Backspace are refused with a beep, paste and cut
// are ignored, and keys that type nothing (Delete) still edit, so the text
// can lose digits. The value is read from the whole text and is not clamped
// until the focus leaves: until the window's focused control moves from this
// edit to another control of the same window, however the platform orders
// activation. A message box or another program taking the activation is no
// leaving.
class SpinEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int increment READ increment WRITE setIncrement)
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    explicit SpinEdit(QWidget *parent = nullptr);
    ~SpinEdit() override;

    int minimum() const { return minimum_; }
    void setMinimum(int minimum) { minimum_ = minimum; }
    int maximum() const { return maximum_; }
    void setMaximum(int maximum) { maximum_ = maximum; }
    int increment() const { return increment_; }
    void setIncrement(int increment) { increment_ = increment; }

    // The whole text as a decimal integer; the minimum when it is none.
    int value() const;
    // Writes the clamped value as the text; no change when the text is equal.
    void setValue(int value);

    QToolButton *upArrow() const { return up_; }
    QToolButton *downArrow() const { return down_; }

public slots:
    void stepUp();
    void stepDown();

signals:
    // Every change of the text, typed or written.
    void changed();
    // A key or input-method text was refused (and the user heard a beep).
    void keyRefused();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    int clamped(long long value) const;
    void refuse(QEvent *event);
    void placeArrows();
    // Clamps once when the window's focused control is no longer this edit.
    void followWindowFocus();
    void watchWindow();

    int minimum_ = 0;
    int maximum_ = 100;
    int increment_ = 1;
    RepeatArrow *up_;
    RepeatArrow *down_;
    QWidget *watchedWindow_ = nullptr;
    bool holdsWindowFocus_ = false;
};

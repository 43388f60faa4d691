#pragma once

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QToolButton;
class RepeatArrow;

// Two arrow halves, up over down, each repeating while held. It has no tab
// stop and a click never focuses it; a shortcut may give it the keyboard
// focus (focusFromShortcut), and then Up and Down step as the halves do,
// Home and End step until the value reaches a bound, and Tab and Shift+Tab
// leave it to the neighbours in the tab cycle. A frame shows while it has
// the focus.
class SpinButton : public QWidget
{
    Q_OBJECT
    // Each half's glyph as rows of pixels, top first: '#' is drawn in the
    // palette's button-text colour (its disabled colour when disabled), any
    // other character is transparent.
    Q_PROPERTY(QStringList upGlyph READ upGlyph WRITE setUpGlyph)
    Q_PROPERTY(QStringList downGlyph READ downGlyph WRITE setDownGlyph)

public:
    explicit SpinButton(QWidget *parent = nullptr);

    QStringList upGlyph() const { return upGlyph_; }
    void setUpGlyph(const QStringList &rows);
    QStringList downGlyph() const { return downGlyph_; }
    void setDownGlyph(const QStringList &rows);

    QToolButton *upHalf() const;
    QToolButton *downHalf() const;

    // The glyph drawn in the given colour: a pixmap of the rows' width (the
    // longest row) by their number.
    static QPixmap glyphPixmap(const QStringList &rows, const QColor &colour);

    // The edit whose text shows the value the halves step. Assistive
    // technology reads the value from it (and hears each change), and Home
    // and End read it to know when a bound is reached.
    void setValueEdit(QLineEdit *edit);
    QLineEdit *valueEdit() const { return valueEdit_; }
    // The value's bounds and step, as the handlers of up() and down() keep
    // them.
    void setRange(double minimum, double maximum, double step);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    double step() const { return step_; }
    // The value edit's text as a number; the minimum when it is none.
    double value() const;

public slots:
    // Takes the keyboard focus, outside the tab cycle.
    void focusFromShortcut();

signals:
    void up();
    void down();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateGlyphs();
    // Steps up (or down) until the value reaches the bound, stops changing,
    // or a step fails.
    void stepToBound(bool upwards);
    void valueEditChanged();

    RepeatArrow *up_;
    RepeatArrow *down_;
    QWidget *focusFrame_;
    QLineEdit *valueEdit_ = nullptr;
    double minimum_ = 0;
    double maximum_ = 0;
    double step_ = 1;
    QStringList upGlyph_;
    QStringList downGlyph_;
};

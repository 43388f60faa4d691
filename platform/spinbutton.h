#pragma once

#include <QStringList>
#include <QWidget>

class QToolButton;
class RepeatArrow;

// Two arrow halves, up over down, each repeating while held. Never takes
// the focus: it is reached with the mouse only.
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

signals:
    void up();
    void down();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateGlyphs();

    RepeatArrow *up_;
    RepeatArrow *down_;
    QStringList upGlyph_;
    QStringList downGlyph_;
};

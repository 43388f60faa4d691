/*
 * Joins two arrow buttons into one widget that holds no value itself: it passes their clicks on as
 * its own up and down signals and lays both halves out again at every resize.
 */
#include "spinbutton.h"

#include "repeatarrow.h"

#include <QBitmap>
#include <QPixmap>

namespace {

// Olive is the glyphs' transparent colour.
QIcon glyph(const QString &path)
{
    QPixmap pixmap(path);
    // Only pixels of exactly this colour become transparent; a near shade would stay visible.
    pixmap.setMask(pixmap.createMaskFromColor(QColor(128, 128, 0)));
    return QIcon(pixmap);
}

QToolButton *makeHalf(QWidget *parent, const QString &glyphPath, const QString &name)
{
    QToolButton *half = makeRepeatArrow(parent, name);
    half->setIcon(glyph(glyphPath));
    half->setIconSize(QSize(9, 6));
    return half;
}

} // namespace

SpinButton::SpinButton(QWidget *parent)
    : QWidget(parent),
      up_(makeHalf(this, QStringLiteral(":/glyphs/spinup.xpm"), tr("Increase design effect"))),
      down_(makeHalf(this, QStringLiteral(":/glyphs/spindown.xpm"), tr("Decrease design effect")))
{
    setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, &SpinButton::up);
    connect(down_, &QToolButton::clicked, this, &SpinButton::down);
}

void SpinButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // rect() starts at 0,0, as child positions need; geometry() would add this widget's offset in
    // its parent.
    placeArrowPair(up_, down_, rect());
}

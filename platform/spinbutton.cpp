#include "spinbutton.h"

#include "repeatarrow.h"

#include <QBitmap>
#include <QPixmap>

namespace {

// Olive is the glyphs' transparent colour.
QIcon glyph(const QString &path)
{
    QPixmap pixmap(path);
    if (pixmap.isNull())
        return QIcon();
    pixmap.setMask(pixmap.createMaskFromColor(QColor(128, 128, 0)));
    return QIcon(pixmap);
}

QToolButton *makeHalf(QWidget *parent, const QString &name)
{
    QToolButton *half = makeRepeatArrow(parent, name);
    half->setIconSize(QSize(9, 6));
    return half;
}

} // namespace

SpinButton::SpinButton(QWidget *parent)
    : QWidget(parent),
      up_(makeHalf(this, tr("Increase"))),
      down_(makeHalf(this, tr("Decrease")))
{
    setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, &SpinButton::up);
    connect(down_, &QToolButton::clicked, this, &SpinButton::down);
}

void SpinButton::setUpGlyph(const QString &path)
{
    upGlyph_ = path;
    up_->setIcon(glyph(path));
}

void SpinButton::setDownGlyph(const QString &path)
{
    downGlyph_ = path;
    down_->setIcon(glyph(path));
}

void SpinButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeArrowPair(up_, down_, rect());
}

#include "spinbutton.h"

#include <QBitmap>
#include <QPixmap>
#include <QToolButton>

namespace {

// Olive is the glyphs' transparent colour.
QIcon glyph(const QString &path)
{
    QPixmap pixmap(path);
    pixmap.setMask(pixmap.createMaskFromColor(QColor(128, 128, 0)));
    return QIcon(pixmap);
}

QToolButton *makeHalf(QWidget *parent, const QString &glyphPath, const QString &name)
{
    auto *half = new QToolButton(parent);
    half->setIcon(glyph(glyphPath));
    half->setIconSize(QSize(9, 6));
    half->setFocusPolicy(Qt::NoFocus);
    half->setAutoRepeat(true);
    half->setAutoRepeatDelay(400);
    half->setAutoRepeatInterval(100);
    half->setAccessibleName(name);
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
    const int upHeight = height() / 2;
    up_->setGeometry(0, 0, width(), upHeight);
    down_->setGeometry(0, upHeight, width(), height() - upHeight);
}

#include "spinbutton.h"

#include "repeatarrow.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <algorithm>

namespace {

RepeatArrow *makeHalf(QWidget *parent, const QString &name)
{
    RepeatArrow *half = makeRepeatArrow(parent, name);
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

QToolButton *SpinButton::upHalf() const
{
    return up_;
}

QToolButton *SpinButton::downHalf() const
{
    return down_;
}

QPixmap SpinButton::glyphPixmap(const QStringList &rows, const QColor &colour)
{
    qsizetype width = 0;
    for (const QString &row : rows)
        width = std::max(width, row.size());
    QImage image(int(width), int(rows.size()), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == QLatin1Char('#'))
                image.setPixelColor(x, y, colour);
    return QPixmap::fromImage(image);
}

void SpinButton::setUpGlyph(const QStringList &rows)
{
    upGlyph_ = rows;
    updateGlyphs();
}

void SpinButton::setDownGlyph(const QStringList &rows)
{
    downGlyph_ = rows;
    updateGlyphs();
}

void SpinButton::updateGlyphs()
{
    const QPalette colours = palette();
    for (auto [half, rows] : {std::pair{up_, &upGlyph_}, std::pair{down_, &downGlyph_}}) {
        if (rows->isEmpty()) {
            half->setIcon(QIcon());
            continue;
        }
        QIcon icon;
        icon.addPixmap(glyphPixmap(*rows, colours.color(QPalette::Active, QPalette::ButtonText)),
                       QIcon::Normal);
        icon.addPixmap(glyphPixmap(*rows, colours.color(QPalette::Active, QPalette::ButtonText)),
                       QIcon::Active);
        icon.addPixmap(glyphPixmap(*rows, colours.color(QPalette::Disabled, QPalette::ButtonText)),
                       QIcon::Disabled);
        half->setIcon(icon);
    }
}

void SpinButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeArrowPair(up_, down_, rect());
}

void SpinButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateGlyphs();
}

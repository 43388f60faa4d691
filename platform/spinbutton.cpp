/*
 * Turns clicks on two arrow halves, and keys while it has the focus, into the signals up() and
 * down(), and leaves the stepping itself to their handlers. No value is stored: value() parses the
 * text of the edit given to setValueEdit. Home and End therefore emit a step, read the text again
 * and go on only if it moved, so the handlers have to rewrite the edit before the signal returns.
 * The range and step from setRange tell that loop when to stop. The icons are painted from the
 * stored glyph rows and again after a palette change.
 */
#include "platform/spinbutton.h"

#include "platform/application.h"
#include "platform/repeatarrow.h"

#include <QAccessible>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

RepeatArrow *makeHalf(QWidget *parent, const QString &name)
{
    RepeatArrow *half = makeRepeatArrow(parent, name);
    half->setIconSize(QSize(9, 6));
    return half;
}

// Drawn over both halves while the spin button has the focus.
class FocusFrame : public QWidget
{
public:
    // Once raised it covers the halves, so it has to let the mouse through to them.
    explicit FocusFrame(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // A 2-pixel pen straddles its path, so the path runs one pixel inside each edge to keep
        // the whole stroke visible: in a 20 by 30 frame it goes from 1 to 19 across and from 1 to
        // 29 down.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

SpinButton::SpinButton(QWidget *parent)
    : QWidget(parent),
      up_(makeHalf(this, tr("Increase"))),
      down_(makeHalf(this, tr("Decrease"))),
      focusFrame_(new FocusFrame(this))
{
    // No tab stop and no focus on a click; only focusFromShortcut.
    setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, &SpinButton::up);
    connect(down_, &QToolButton::clicked, this, &SpinButton::down);
}

void SpinButton::setValueEdit(QLineEdit *edit)
{
    // Without this, a replaced edit would go on announcing value changes. The edit is not owned
    // here and must stay alive until another one, or null, is set.
    if (valueEdit_)
        disconnect(valueEdit_, nullptr, this, nullptr);
    valueEdit_ = edit;
    if (edit)
        connect(edit, &QLineEdit::textChanged, this, &SpinButton::valueEditChanged);
}

void SpinButton::setRange(double minimum, double maximum, double step)
{
    minimum_ = minimum;
    maximum_ = maximum;
    step_ = step;
}

double SpinButton::value() const
{
    bool ok = false;
    // ok stays false when there is no edit, so a missing edit and an unreadable text both end at
    // the minimum.
    const double v = valueEdit_ ? valueEdit_->text().toDouble(&ok) : 0;
    return ok ? v : minimum_;
}

void SpinButton::valueEditChanged()
{
    QAccessibleValueChangeEvent event(this, value());
    QAccessible::updateAccessibility(&event);
}

void SpinButton::focusFromShortcut()
{
    if (isEnabled() && isVisible())
        setFocus(Qt::ShortcutFocusReason);
}

void SpinButton::keyPressEvent(QKeyEvent *event)
{
    // Arrows on the number pad carry KeypadModifier; dropping it lets them step like the others.
    // With Shift, Ctrl or Alt held, the key goes to the base class.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up: emit up(); break;
    case Qt::Key_Down: emit down(); break;
    case Qt::Key_End: stepToBound(true); break;
    case Qt::Key_Home: stepToBound(false); break;
    default: return QWidget::keyPressEvent(event);
    }
    event->accept();
}

void SpinButton::stepToBound(bool upwards)
{
    // Assistive technology hears where the steps end, not each step: a
    // burst of events makes a reader drop what follows (Orca prunes its
    // queue), the announcement of the result among it.
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler([](QAccessibleEvent *) {});
    bool muted = true;
    // Called from the failure handler and again after the loop; the exchange turns the second call
    // into a no-op.
    const auto unmute = [&] {
        if (std::exchange(muted, false))
            QAccessible::installUpdateHandler(previous);
    };
    // A failing step shows its message box once; the rest are not taken.
    bool failed = false;
    QMetaObject::Connection watch;
    if (Application *app = Application::instance())
        watch = connect(app, &Application::failureReported, this, [&] {
            // Unmuting at once, not after the loop, lets events that follow the failure report be
            // heard.
            failed = true;
            unmute();
        });
    // A ceiling on the steps with one to spare: 0 to 10 by 3 gives ceil(3.33) + 1 = 5, where four
    // steps cover the range. A step of zero or less allows a single try.
    const int most = step_ > 0 ? static_cast<int>(std::ceil((maximum_ - minimum_) / step_)) + 1 : 1;
    const double start = value();
    for (int i = 0; i < most && !failed; ++i) {
        const double before = value();
        if (upwards ? before >= maximum_ : before <= minimum_)
            break;
        if (upwards)
            emit up();
        else
            emit down();
        // A handler that leaves the text as it was would otherwise be called until the count ran
        // out.
        if (value() == before)
            break;
    }
    // The lambda refers to locals of this call, so it must not stay connected after the return.
    disconnect(watch);
    unmute();
    if (!failed && value() != start)
        valueEditChanged();
}

void SpinButton::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    focusFrame_->setGeometry(rect());
    focusFrame_->raise();
    focusFrame_->show();
}

void SpinButton::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    focusFrame_->hide();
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
    // Rows may differ in length; pixels past the end of a shorter one stay transparent.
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
        // The colours are fixed in the pixmaps, so a new palette shows only after this runs again.
        icon.addPixmap(glyphPixmap(*rows, colours.color(QPalette::Active, QPalette::ButtonText)), QIcon::Normal);
        icon.addPixmap(glyphPixmap(*rows, colours.color(QPalette::Active, QPalette::ButtonText)), QIcon::Active);
        icon.addPixmap(glyphPixmap(*rows, colours.color(QPalette::Disabled, QPalette::ButtonText)), QIcon::Disabled);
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

#include "platform/spinedit.h"

#include "platform/contextmenu.h"
#include "platform/repeatarrow.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kArrowWidth = 15;

RepeatArrow *makeArrow(QWidget *parent, Qt::ArrowType type, const QString &name)
{
    RepeatArrow *arrow = makeRepeatArrow(parent, name);
    arrow->setArrowType(type);
    arrow->setCursor(Qt::ArrowCursor);
    return arrow;
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent)
    : QLineEdit(parent),
      up_(makeArrow(this, Qt::UpArrow, tr("Increase"))),
      down_(makeArrow(this, Qt::DownArrow, tr("Decrease")))
{
    setTextMargins(0, 0, kArrowWidth, 0);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // A reader speaks a spin button's new value; a rewritten text alone
    // gives it no cause to.
    connect(this, &QLineEdit::textChanged, this, [this] {
        QAccessibleValueChangeEvent event(this, value());
        QAccessible::updateAccessibility(&event);
    });
    connect(this, &QLineEdit::textChanged, this, &SpinEdit::changed);
    connect(up_, &QToolButton::clicked, this, &SpinEdit::stepUp);
    connect(down_, &QToolButton::clicked, this, &SpinEdit::stepDown);
    // A click on an arrow puts the focus in the edit, so leaving it later
    // clamps what the arrows and Delete left behind.
    for (QToolButton *arrow : {up_, down_})
        connect(arrow, &QToolButton::pressed, this, [this] { setFocus(Qt::MouseFocusReason); });
    // Focus moves inside an inactive window without any focus event (a click
    // there before the platform activates it); the window's own focused
    // control tells, once the application hears of it.
    connect(qApp, &QApplication::focusChanged, this, &SpinEdit::followWindowFocus);
}

SpinEdit::~SpinEdit()
{
    // Children such as a context menu hand the focus on as QWidget destroys
    // them, when this is no longer a SpinEdit for the application's signal.
    disconnect(qApp, nullptr, this, nullptr);
}

void SpinEdit::watchWindow()
{
    QWidget *top = window();
    if (top == watchedWindow_)
        return;
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top;
    if (top != this)
        top->installEventFilter(this);
}

void SpinEdit::followWindowFocus()
{
    QWidget *current = window()->focusWidget();
    if (current == this) {
        holdsWindowFocus_ = true;
        watchWindow();
        return;
    }
    if (!holdsWindowFocus_ || !current)
        return;
    holdsWindowFocus_ = false;
    // An empty text stays empty: it reads as the minimum, which is in range.
    const int v = value();
    if (clamped(v) != v)
        setValue(v);
}

bool SpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == watchedWindow_
        && (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate))
        followWindowFocus();
    return QLineEdit::eventFilter(watched, event);
}

void SpinEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        placeArrows();
}

int SpinEdit::value() const
{
    bool ok = false;
    const int v = text().toInt(&ok, 10);
    return ok ? v : minimum_;
}

int SpinEdit::clamped(long long value) const
{
    return static_cast<int>(std::clamp<long long>(value, minimum_, maximum_));
}

void SpinEdit::setValue(int value)
{
    const QString newText = QString::number(clamped(value));
    if (newText != text())
        setText(newText);
}

void SpinEdit::stepUp()
{
    setValue(clamped(static_cast<long long>(value()) + increment_));
}

void SpinEdit::stepDown()
{
    setValue(clamped(static_cast<long long>(value()) - increment_));
}

void SpinEdit::refuse(QEvent *event)
{
    event->accept();
    QApplication::beep();
    emit keyRefused();
}

void SpinEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up) {
        stepUp();
        return event->accept();
    }
    if (event->key() == Qt::Key_Down) {
        stepDown();
        return event->accept();
    }
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
        return event->accept();
    // Backspace and Return type characters too.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return refuse(event);
    // Any key that types a printable character; control characters (Ctrl+C,
    // Ctrl+A) and keys that type nothing (Delete, Home) go to the edit.
    const QString typed = event->text();
    if (event->key() != Qt::Key_Delete && !typed.isEmpty()
        && std::any_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.isPrint(); }))
        return refuse(event);
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    followWindowFocus();
}

void SpinEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    followWindowFocus();
}

void SpinEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeArrows();
}

void SpinEdit::placeArrows()
{
    // Inside the frame, so the focus frame is drawn whole around them.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int frame = qMax(0, style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this));
    placeArrowPair(up_, down_, QRect(width() - frame - kArrowWidth, frame, kArrowWidth, height() - 2 * frame));
}

void SpinEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // Qt 6.4 names no entry, so they are known by QLineEdit's own texts,
    // before the shortcut it may append after a tab.
    const QStringList refused{QLineEdit::tr("Cu&t"), QLineEdit::tr("&Paste")};
    for (QAction *action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-paste") || name == QLatin1String("edit-cut")
            || refused.contains(action->text().section(QLatin1Char('\t'), 0, 0)))
            action->setEnabled(false);
    }
    popupWithOwnActions(menu, this, event->globalPos());
}

void SpinEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the X11 selection.
    if (event->button() == Qt::MiddleButton)
        return event->accept();
    QLineEdit::mouseReleaseEvent(event);
}

void SpinEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() || !event->preeditString().isEmpty())
        return refuse(event);
    QLineEdit::inputMethodEvent(event);
}

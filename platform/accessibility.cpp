#include "accessibility.h"

#include "announcer.h"
#include "spinbutton.h"
#include "spinedit.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

namespace {

// Increase and decrease, as a reader offers them for any spin button.
class SteppingActions
{
protected:
    static QStringList names(const QStringList &inherited)
    {
        return inherited + QStringList{QAccessibleActionInterface::increaseAction(),
                                       QAccessibleActionInterface::decreaseAction()};
    }
};

// The digits stay readable as text, caret and selection included; typing
// through assistive technology is as refused as typing on the keyboard, so
// the text is not editable from there.
class AccessibleSpinEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleValueInterface,
                           private SteppingActions
{
public:
    explicit AccessibleSpinEdit(SpinEdit *edit) : QAccessibleWidget(edit, QAccessible::SpinBox) {}

    SpinEdit *edit() const { return static_cast<SpinEdit *>(object()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return edit()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectableText = true;
        return s;
    }

    // Value
    QVariant currentValue() const override { return edit()->value(); }
    void setCurrentValue(const QVariant &value) override { edit()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return edit()->maximum(); }
    QVariant minimumValue() const override { return edit()->minimum(); }
    QVariant minimumStepSize() const override { return edit()->increment(); }

    QStringList actionNames() const override { return names(QAccessibleWidget::actionNames()); }
    void doAction(const QString &action) override
    {
        if (action == increaseAction())
            edit()->stepUp();
        else if (action == decreaseAction())
            edit()->stepDown();
        else
            QAccessibleWidget::doAction(action);
    }

    // Text
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && edit()->hasSelectedText()) {
            *start = edit()->selectionStart();
            *end = *start + edit()->selectionLength();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { edit()->deselect(); }
    void setSelection(int, int start, int end) override { edit()->setSelection(start, end - start); }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int start, int end) const override { return edit()->text().mid(start, end - start); }
    int characterCount() const override { return int(edit()->text().size()); }

    QRect characterRect(int offset) const override
    {
        const QString text = edit()->text();
        if (offset < 0 || offset >= text.size())
            return QRect();
        const QRect contents = textArea();
        const QFontMetrics metrics = edit()->fontMetrics();
        const int x = contents.x() + metrics.horizontalAdvance(text.left(offset));
        // From the edit's top, as Qt's own line edit reports it: a reader's
        // review of the screen then puts the digits on the line of their label.
        const QRect local(x, 0, metrics.horizontalAdvance(text.at(offset)), metrics.height());
        return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = edit()->mapFromGlobal(point);
        return edit()->rect().contains(local) ? edit()->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int start, int) override { edit()->setCursorPosition(start); }
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = 0;
        *end = qMax(offset, characterCount());
        return QString();
    }

private:
    // Where the line edit draws its text: its contents within the frame,
    // less the text margins and the edit's own two pixels.
    QRect textArea() const
    {
        QStyleOptionFrame option;
        option.initFrom(edit());
        option.lineWidth = edit()->hasFrame()
            ? edit()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit()) : 0;
        QRect r = edit()->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit());
        r = r.marginsRemoved(edit()->textMargins());
        return r.adjusted(2, 0, -2, 0);
    }
};

// The spin button shows no value itself; it reads the edit it steps.
class AccessibleSpinButton : public QAccessibleWidget,
                             public QAccessibleValueInterface,
                             private SteppingActions
{
public:
    explicit AccessibleSpinButton(SpinButton *button) : QAccessibleWidget(button, QAccessible::SpinBox) {}

    SpinButton *button() const { return static_cast<SpinButton *>(object()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return button()->valueEdit() ? button()->valueEdit()->text() : QString();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        // It has no tab stop, but a shortcut focuses it.
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = button()->isEnabled();
        return s;
    }

    QVariant currentValue() const override { return button()->value(); }
    void setCurrentValue(const QVariant &) override {}   // only by stepping
    QVariant maximumValue() const override { return button()->maximum(); }
    QVariant minimumValue() const override { return button()->minimum(); }
    QVariant minimumStepSize() const override { return button()->step(); }

    QStringList actionNames() const override { return names(QAccessibleWidget::actionNames()); }
    void doAction(const QString &action) override
    {
        if (action == increaseAction())
            button()->upHalf()->click();
        else if (action == decreaseAction())
            button()->downHalf()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("SpinEdit"))
        return new AccessibleSpinEdit(static_cast<SpinEdit *>(object));
    if (className == QLatin1String("SpinButton"))
        return new AccessibleSpinButton(static_cast<SpinButton *>(object));
    if (className == QLatin1String("Announcer"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

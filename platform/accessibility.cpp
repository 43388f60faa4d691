/*
 * Gives assistive technology its view of the program's own widgets and of its text browsers. Once
 * installed, the factory picks an interface by class name. The spin interfaces keep no copy of a
 * value and ask their widget each time. The text browser's interface also holds child parts for
 * links and headings, dropped and rebuilt on the next query after the document has changed. The
 * two focus functions at the end look up those parts and send focus events, sharing a record of
 * what was last announced so that the same place is not announced twice.
 */
#include "platform/accessibility.h"

#include "platform/announcer.h"
#include "platform/spinbutton.h"
#include "platform/spinedit.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

#include <vector>

namespace {

// Increase and decrease, as a reader offers them for any spin button.
class SteppingActions
{
protected:
    // The inherited names come first and are kept, so each doAction() below must pass names it
    // does not know on to QAccessibleWidget.
    static QStringList names(const QStringList &inherited)
    {
        return inherited
               + QStringList{QAccessibleActionInterface::increaseAction(),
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

    // The cast is unchecked; it holds because the factory creates this interface only for an
    // object whose class name matched.
    SpinEdit *edit() const { return static_cast<SpinEdit *>(object()); }

    // With several base classes, each base lies at its own address within the object. The cast to
    // the exact base must come before the conversion to void *, or the caller would read the wrong
    // part of the object.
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
    // QVariant::toInt() gives 0 for a value that is not a number, and that 0 is then passed to
    // setValue().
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
        // A line edit has at most one selection, so only index 0 can name one. The end is
        // exclusive: a start of 1 and a length of 2 report 1 to 3. Otherwise both stay 0.
        if (index == 0 && edit()->hasSelectedText()) {
            *start = edit()->selectionStart();
            *end = *start + edit()->selectionLength();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    // There is no second selection to add, so this replaces the present one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { edit()->deselect(); }
    // Converts from start and end to the start and length QLineEdit expects: 1 to 3 becomes
    // setSelection(1, 2).
    void setSelection(int, int start, int end) override { edit()->setSelection(start, end - start); }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int start, int end) const override { return edit()->text().mid(start, end - start); }
    int characterCount() const override { return int(edit()->text().size()); }

    QRect characterRect(int offset) const override
    {
        const QString text = edit()->text();
        // The position after the last digit is a valid caret position but holds no character, so
        // it gets an empty rectangle.
        if (offset < 0 || offset >= text.size())
            return QRect();
        const QRect contents = textArea();
        const QFontMetrics metrics = edit()->fontMetrics();
        // The left edge is the text area's edge plus the width of the digits before it: with
        // digits 8 pixels wide, offset 2 starts 16 pixels in.
        const int x = contents.x() + metrics.horizontalAdvance(text.left(offset));
        // From the edit's top, as Qt's own line edit reports it: a reader's
        // review of the screen then puts the digits on the line of their label.
        const QRect local(x, 0, metrics.horizontalAdvance(text.at(offset)), metrics.height());
        return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        // Points arrive in screen coordinates. Outside the edit the answer is -1; inside,
        // cursorPositionAt() gives a caret position even beside the digits.
        const QPoint local = edit()->mapFromGlobal(point);
        return edit()->rect().contains(local) ? edit()->cursorPositionAt(local) : -1;
    }
    // Moving the caret is what scrolls a line edit, so the caret ends up at start.
    void scrollToSubstring(int start, int) override { edit()->setCursorPosition(start); }
    // One run without attributes covers the whole text. The end never lies before the offset asked
    // about: offset 5 in a text of three digits gives 0 to 5.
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
        // An edit without a frame must report a width of 0, or room would be taken off for a
        // border that is not drawn.
        option.lineWidth =
            edit()->hasFrame() ? edit()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit()) : 0;
        // The rectangle is in the edit's own coordinates; characterRect() uses its left edge and
        // maps to the screen afterwards.
        QRect r = edit()->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit());
        r = r.marginsRemoved(edit()->textMargins());
        return r.adjusted(2, 0, -2, 0);
    }
};

// The spin button shows no value itself; it reads the edit it steps.
class AccessibleSpinButton : public QAccessibleWidget, public QAccessibleValueInterface, private SteppingActions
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
        // The button may have no edit attached, and then its value reads as empty text.
        if (t == QAccessible::Value)
            return button()->valueEdit() ? button()->valueEdit()->text() : QString();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        // It has no tab stop, but a shortcut focuses it.
        QAccessible::State s = QAccessibleWidget::state();
        // Follows the enabled state alone, overriding what the base class derives from the
        // widget's focus policy.
        s.focusable = button()->isEnabled();
        return s;
    }

    QVariant currentValue() const override { return button()->value(); }
    void setCurrentValue(const QVariant &) override {} // only by stepping
    QVariant maximumValue() const override { return button()->maximum(); }
    QVariant minimumValue() const override { return button()->minimum(); }
    QVariant minimumStepSize() const override { return button()->step(); }

    QStringList actionNames() const override { return names(QAccessibleWidget::actionNames()); }
    // Steps by clicking the halves instead of changing the value, so an action from a reader runs
    // whatever is connected to those clicks.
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

// A part of a read-only text: a link, which takes the focus as Tab selects
// it and follows it on its press action, or a heading.
struct TextPart {
    QAccessible::Role role;
    // Positions in the document, with end exclusive. For a heading, end leaves out the paragraph's
    // separator, and href is empty.
    int start;
    int end;
    QString text;
    QString href;
};

class AccessibleReadingText;

class AccessibleTextPart : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The part is copied and never changes afterwards; when the text changes, the parent makes new
    // parts. The edit may be destroyed first, so methods that use it check edit_ before they do.
    AccessibleTextPart(QTextEdit *edit, const TextPart &part) : edit_(edit), part_(part) {}

    const TextPart &part() const { return part_; }

    bool isValid() const override { return !edit_.isNull(); }
    // A part has no QObject of its own, so Qt cannot find it through one; the parent registers it
    // and refers to it by id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return edit_ ? edit_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(edit_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return part_.role; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return part_.text;
        if (t == QAccessible::Value && part_.role == QAccessible::Link)
            return part_.href;
        return QString();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        // Returns before anything below touches the edit, which no longer exists.
        if (!edit_) {
            s.invalid = true;
            return s;
        }
        s.readOnly = true;
        if (part_.role == QAccessible::Link) {
            s.focusable = true;
            s.linked = true;
            // The edit holds the real keyboard focus, so a link counts as focused only while its
            // exact range is selected there.
            s.focused = edit_->hasFocus() && isSelected();
        }
        // Both rectangles are in screen coordinates, so they can be compared: a part scrolled out
        // of the viewport is offscreen though the edit itself is visible.
        const QRect shown = rect();
        s.invisible = !edit_->isVisible();
        s.offscreen =
            shown.isEmpty()
            || !QRect(edit_->viewport()->mapToGlobal(QPoint(0, 0)), edit_->viewport()->size()).intersects(shown);
        return s;
    }

    QRect rect() const override
    {
        if (!edit_)
            return QRect();
        // Joins the caret rectangles at the part's two ends. cursorRect() answers in viewport
        // coordinates, hence the mapping through the viewport and not the edit.
        QTextCursor cursor(edit_->document());
        cursor.setPosition(part_.start);
        QRect r = edit_->cursorRect(cursor);
        cursor.setPosition(part_.end);
        r |= edit_->cursorRect(cursor);
        return QRect(edit_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Headings get no action interface, so the actions named below are offered for links
        // alone.
        if (type == QAccessible::ActionInterface && part_.role == QAccessible::Link)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &action) override
    {
        if (!edit_)
            return;
        // A press selects and focuses the link first, so that it is also the focused part by the
        // rule in isSelected().
        if (action == setFocusAction() || action == pressAction()) {
            QTextCursor cursor(edit_->document());
            cursor.setPosition(part_.start);
            cursor.setPosition(part_.end, QTextCursor::KeepAnchor);
            edit_->setTextCursor(cursor);
            edit_->setFocus(Qt::OtherFocusReason);
        }
        if (action == pressAction()) {
            // The signal comes last: a handler may change the document, after which the parent's
            // next refresh deletes this part. Emitting it does not move the browser by itself;
            // what is connected to it follows the link.
            if (auto *browser = qobject_cast<QTextBrowser *>(edit_.data()))
                emit browser->anchorClicked(QUrl(part_.href));
        }
    }

    bool isSelected() const
    {
        // The start and end of a selection do not depend on its direction, so one made backwards
        // matches too. A selection even one character longer does not.
        const QTextCursor cursor = edit_->textCursor();
        return cursor.selectionStart() == part_.start && cursor.selectionEnd() == part_.end;
    }

private:
    QPointer<QTextEdit> edit_;
    TextPart part_;
};

// Keeps a reading text's parts in step with its document.
class PartTracker : public QObject
{
public:
    explicit PartTracker(QTextEdit *edit)
    {
        // An accessible interface is not a QObject, so this helper receives the signal for it.
        // Passing this as the context ends the connection when the tracker is deleted. The change
        // is only noted here; refresh() does the work when a reader next asks.
        connect(edit->document(), &QTextDocument::contentsChanged, this, [this] { stale = true; });
    }
    // True from the start, so the first query builds the parts.
    bool stale = true;
};

// A text browser (the help) as a document a reader
// walks with the caret: its characters, its lines as laid out, the caret
// and selection, and its links and headings as children. A link selected
// by Tab is the focused child.
class AccessibleReadingText : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessibleReadingText(QTextEdit *edit)
        : QAccessibleWidget(edit, QAccessible::Document),
          tracker_(new PartTracker(edit))
    {}

    ~AccessibleReadingText() override
    {
        // The parts are registered with Qt, not owned as members, so they would stay registered if
        // they were not removed here.
        dropParts();
        delete tracker_;
    }

    QTextEdit *edit() const { return static_cast<QTextEdit *>(object()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        s.multiLine = true;
        s.selectableText = true;
        // The focus is on the link Tab selected, else on the text.
        if (s.focused && focusedPart() >= 0)
            s.focused = false;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override
    {
        // Each access by index refreshes first, so counts and indices match the present document.
        // A refresh after a change deletes the old parts, so pointers to them must not be kept.
        refresh();
        return int(ids_.size());
    }
    QAccessibleInterface *child(int index) const override
    {
        refresh();
        if (index < 0 || index >= int(ids_.size()))
            return nullptr;
        return QAccessible::accessibleInterface(ids_[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        refresh();
        for (size_t i = 0; i < ids_.size(); ++i)
            if (QAccessible::accessibleInterface(ids_[i]) == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        refresh();
        // Takes screen coordinates, as rect() of the parts returns them; the first match in
        // document order wins.
        for (const QAccessible::Id id : ids_)
            if (QAccessibleInterface *part = QAccessible::accessibleInterface(id); part && part->rect().contains(x, y))
                return part;
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const int index = focusedPart();
        return index >= 0 ? child(index) : nullptr;
    }

    // The link Tab selected, if the text has the focus.
    int focusedPart() const
    {
        if (!edit()->hasFocus() || !edit()->textCursor().hasSelection())
            return -1;
        const QTextCursor cursor = edit()->textCursor();
        return linkAt(cursor.selectionStart(), cursor.selectionEnd());
    }

    int linkAt(int start, int end) const
    {
        refresh();
        for (size_t i = 0; i < ids_.size(); ++i) {
            // The cast is valid because ids_ holds only what addPart() registered. The lookup by
            // id can still give null, which is tested next.
            auto *part = static_cast<AccessibleTextPart *>(QAccessible::accessibleInterface(ids_[i]));
            if (part && part->part().role == QAccessible::Link && part->part().start == start
                && part->part().end == end)
                return int(i);
        }
        return -1;
    }

    // Text. A link Tab selected is the focus, not a selection to a reader,
    // which would otherwise read it out as text selected and unselected.
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && selectionCount() == 1) {
            const QTextCursor cursor = edit()->textCursor();
            *start = cursor.selectionStart();
            *end = cursor.selectionEnd();
        }
    }
    int selectionCount() const override
    {
        const QTextCursor cursor = edit()->textCursor();
        // With a link at 40 to 52, selecting exactly 40 to 52 counts as no selection, while 40 to
        // 53 counts as one.
        return cursor.hasSelection() && linkAt(cursor.selectionStart(), cursor.selectionEnd()) < 0 ? 1 : 0;
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override
    {
        // textCursor() returns a copy, so the change takes effect only when the cursor is set
        // back. The caret stays where it was.
        QTextCursor cursor = edit()->textCursor();
        cursor.clearSelection();
        edit()->setTextCursor(cursor);
    }
    void setSelection(int, int start, int end) override
    {
        QTextCursor cursor(edit()->document());
        // The first position sets the anchor and the second the caret, so the caret ends at end.
        cursor.setPosition(clamp(start));
        cursor.setPosition(clamp(end), QTextCursor::KeepAnchor);
        edit()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return edit()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor(edit()->document());
        cursor.setPosition(clamp(position));
        edit()->setTextCursor(cursor);
    }
    QString text(int start, int end) const override
    {
        const QString all = plainText();
        // Out-of-range values are bounded instead of refused. A negative end means the end of the
        // text: 2 to -1 in six characters gives the last four. An end before start gives empty
        // text.
        start = qBound(0, start, int(all.size()));
        end = end < 0 ? int(all.size()) : qBound(start, end, int(all.size()));
        return all.mid(start, end - start);
    }
    // QTextDocument also counts the separator that closes its last paragraph, so an empty document
    // has 1 there and 0 here.
    int characterCount() const override { return edit()->document()->characterCount() - 1; }

    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return QRect();
        QTextCursor cursor(edit()->document());
        cursor.setPosition(offset);
        const QRect at = edit()->cursorRect(cursor);
        // A character reaches to the caret position after it: carets at 40 and 47 give a right
        // edge of 46 and a width of 7. At the end of a line the next caret is on another line, so
        // an average width is used.
        cursor.setPosition(offset + 1);
        const QRect next = edit()->cursorRect(cursor);
        QRect r = at;
        if (next.top() == at.top() && next.left() > at.left())
            r.setRight(next.left() - 1);
        else
            r.setWidth(QFontMetrics(cursor.charFormat().font()).averageCharWidth());
        return QRect(edit()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = edit()->viewport()->mapFromGlobal(point);
        if (!edit()->viewport()->rect().contains(local))
            return -1;
        return edit()->cursorForPosition(local).position();
    }
    void scrollToSubstring(int start, int end) override
    {
        QTextCursor cursor(edit()->document());
        // The end is brought into view first and the start second, so the start is what shows when
        // both do not fit. The caret is left at the start.
        cursor.setPosition(clamp(end));
        edit()->setTextCursor(cursor);
        edit()->ensureCursorVisible();
        cursor.setPosition(clamp(start));
        edit()->setTextCursor(cursor);
        edit()->ensureCursorVisible();
    }
    // No attributes, over the whole text: a reader splits what it speaks
    // at the ends of the runs it is given.
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return QString();
    }

    // Lines are the lines as laid out on the screen; the rest is Qt's own.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
        lineAt(clamp(offset), start, end);
        return text(*start, *end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
        int lineStart = 0, lineEnd = 0;
        lineAt(clamp(offset), &lineStart, &lineEnd);
        // No line comes before the first; -1 for both positions says so.
        if (lineStart == 0) {
            *start = *end = -1;
            return QString();
        }
        lineAt(lineStart - 1, start, end);
        return text(*start, *end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
        int lineStart = 0, lineEnd = 0;
        lineAt(clamp(offset), &lineStart, &lineEnd);
        if (lineEnd >= characterCount()) {
            *start = *end = -1;
            return QString();
        }
        // The end is exclusive, so it is already the first position of the next line.
        lineAt(lineEnd, start, end);
        return text(*start, *end);
    }

private:
    int clamp(int offset) const { return qBound(0, offset, characterCount()); }

    QString plainText() const
    {
        // The raw text, one character for each position: paragraph and
        // frame marks read as line breaks.
        QString all = edit()->document()->toRawText();
        // Drops the final separator, which characterCount() leaves out. The replacements below are
        // one character for one, so an index into this text stays a document position.
        all.truncate(characterCount());
        for (QChar &c : all) {
            switch (c.unicode()) {
            case 0x2029:
            case 0x2028:
            case 0xfdd0:
            case 0xfdd1: c = u'\n'; break;
            case 0x00a0: c = u' '; break;
            default: break;
            }
        }
        return all;
    }

    // The laid-out line holding offset, with the line break that ends its
    // paragraph.
    void lineAt(int offset, int *start, int *end) const
    {
        QTextDocument *document = edit()->document();
        document->documentLayout()->blockBoundingRect(document->findBlock(offset)); // lays it out
        // Starts from the whole block and narrows it to one line if there is a layout. For a block
        // at 100 of length 51 whose first line has 30 characters, offset 110 gives 100 to 130 and
        // offset 135 gives 130 to 151.
        const QTextBlock block = document->findBlock(offset);
        *start = block.position();
        *end = block.position() + block.length();
        if (const QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0) {
            const QTextLine line = layout->lineForTextPosition(offset - block.position());
            if (line.isValid()) {
                *start = block.position() + line.textStart();
                // The last line keeps the block's end, which takes in the paragraph's break;
                // earlier lines end where their text does.
                if (line.lineNumber() < layout->lineCount() - 1)
                    *end = *start + line.textLength();
            }
        }
        *end = qMin(*end, characterCount());
    }

    void dropParts() const
    {
        // Removes the interface objects themselves, not just their ids.
        for (QAccessible::Id id : ids_)
            QAccessible::deleteAccessibleInterface(id);
        ids_.clear();
    }

    void refresh() const
    {
        if (!tracker_->stale)
            return;
        // Cleared before the walk, so a change reported during it would mark the parts stale
        // again.
        tracker_->stale = false;
        dropParts();
        QTextDocument *document = edit()->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // A heading is added before the links inside it, which keeps the children in document
            // order.
            if (block.blockFormat().headingLevel() > 0) {
                addPart({QAccessible::Heading, block.position(), block.position() + block.length() - 1,
                         block.text().simplified(), QString()});
            }
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                // An anchor without an address is only a target within the text, so it is no link
                // to offer.
                if (!format.isAnchor() || format.anchorHref().isEmpty())
                    continue;
                // A link whose text changes format is one link.
                auto *last = ids_.empty()
                                 ? nullptr
                                 : static_cast<AccessibleTextPart *>(QAccessible::accessibleInterface(ids_.back()));
                // Fragments at 10 to 14 and 14 to 18 with the same address become one part, 10 to
                // 18. Links in different paragraphs never join, as a separator lies between them.
                if (last && last->part().role == QAccessible::Link && last->part().end == fragment.position()
                    && last->part().href == format.anchorHref()) {
                    // Copied first, because the old part is deleted before its replacement is
                    // added.
                    TextPart joined = last->part();
                    joined.end = fragment.position() + fragment.length();
                    joined.text = (joined.text + fragment.text()).simplified();
                    QAccessible::deleteAccessibleInterface(ids_.back());
                    ids_.pop_back();
                    addPart(joined);
                    continue;
                }
                addPart({QAccessible::Link, fragment.position(), fragment.position() + fragment.length(),
                         fragment.text().simplified(), format.anchorHref()});
            }
        }
    }

    void addPart(const TextPart &part) const
    {
        // Registering hands the object to Qt, which keeps it until it is deleted by id.
        ids_.push_back(QAccessible::registerAccessibleInterface(new AccessibleTextPart(edit(), part)));
    }

public:
    // What the focus was last said to be on: the text or one of its links.
    QAccessible::Id announced = 0;

private:
    PartTracker *tracker_;
    // Mutable because the queries are const yet rebuild the list when it is stale.
    mutable std::vector<QAccessible::Id> ids_;
};

// A window of its own (not a plain widget, which a reader takes for a
// filler). A dialog, as a main window made from a form usually is: Orca
// counts the dialogs behind a frame aloud each time the frame is activated.
class AccessibleCompanionWindow : public QAccessibleWidget
{
public:
    explicit AccessibleCompanionWindow(QWidget *window) : QAccessibleWidget(window, QAccessible::Dialog) {}
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // The casts below need a widget. Returning null leaves the object to Qt's other factories and
    // its own interfaces.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("SpinEdit"))
        return new AccessibleSpinEdit(static_cast<SpinEdit *>(object));
    if (className == QLatin1String("SpinButton"))
        return new AccessibleSpinButton(static_cast<SpinButton *>(object));
    if (className == QLatin1String("Announcer"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    if (className == QLatin1String("CompanionWindow"))
        return new AccessibleCompanionWindow(static_cast<QWidget *>(object));
    if (className == QLatin1String("QTextBrowser"))
        return new AccessibleReadingText(static_cast<QTextEdit *>(object));
    return nullptr;
}

} // namespace

// Announces the selected link, or the text itself if there is none, unless that was the last thing
// announced; Again repeats it anyway. On Entered the text is recorded as announced first, so an
// event follows only if a link is selected.
void updateReadingFocus(QTextEdit *text, ReadingFocus how)
{
    if (!QAccessible::isActive() || !text->hasFocus())
        return;
    // Checked at run time, as the widget may have been given some other interface.
    auto *reading = dynamic_cast<AccessibleReadingText *>(QAccessible::queryAccessibleInterface(text));
    if (!reading)
        return;
    // Qt itself tells of the focus coming to the text.
    if (how == ReadingFocus::Entered)
        reading->announced = QAccessible::uniqueId(reading);
    const int index = reading->focusedPart();
    QAccessibleInterface *focus = index >= 0 ? reading->child(index) : reading;
    const QAccessible::Id id = QAccessible::uniqueId(focus);
    if (id == reading->announced && how != ReadingFocus::Again)
        return;
    reading->announced = id;
    QAccessibleEvent event(focus, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void focusReadingLink(QTextEdit *text, int start, int end)
{
    if (!QAccessible::isActive() || !text->hasFocus())
        return;
    auto *reading = dynamic_cast<AccessibleReadingText *>(QAccessible::queryAccessibleInterface(text));
    if (!reading)
        return;
    // Finds the link by its range, whatever is selected, and announces it even if it was the last
    // one. Recording it keeps a later updateReadingFocus() quiet if that link is then the selected
    // one.
    const int index = reading->linkAt(start, end);
    if (index < 0)
        return;
    QAccessibleInterface *link = reading->child(index);
    reading->announced = QAccessible::uniqueId(link);
    QAccessibleEvent event(link, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void installAccessibleInterfaces()
{
    // A static local is initialised once, so the factory is installed a single time however often
    // this is called.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

/*
 * Makes a free-text box of QComboBox by stepping in where Qt would choose an item on its own.
 * showPopup() opens the list, highlights by the text and marks the list unmoved; listMoved() drops
 * the mark when the current row changes other than through highlightCurrentText(). eventFilter(),
 * which watches both the edit and the list, reads the mark to decide whether Enter and Escape just
 * close the list.
 */
#include "platform/editcombobox.h"

#include "platform/contextmenu.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace {

class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    explicit FixedHeightDelegate(EditComboBox *combo) : QStyledItemDelegate(combo), combo_(combo) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Asked of the combo on each call, so a height set after construction counts too.
        size.setHeight(combo_->itemHeight());
        return size;
    }

private:
    const EditComboBox *combo_;
};

} // namespace

EditComboBox::EditComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(8);
    setItemDelegate(new FixedHeightDelegate(this));
    // The edit exists only once setEditable(true) has run. The filter sends its context menu event
    // to contextMenuEvent(), so both ways lead to the same menu.
    lineEdit()->installEventFilter(this);
    // The wheel over an unfocused box neither focuses nor steps it.
    setFocusPolicy(Qt::StrongFocus);
}

void EditComboBox::contextMenuEvent(QContextMenuEvent *event)
{
    // Asked of the box itself (from the keyboard, where the box has the
    // focus): the menu is still its edit's.
    popupWithOwnActions(lineEdit()->createStandardContextMenu(), this, event->globalPos());
    event->accept();
}

void EditComboBox::setInitialText(const QString &text)
{
    // Deselecting an item also empties the edit, so the text has to be set afterwards.
    setCurrentIndex(-1);
    setEditText(text);
}

void EditComboBox::showPopup()
{
    QComboBox::showPopup();
    QAbstractItemView *list = view();
    if (!list || !list->isVisible())
        return;
    // Qt highlights the current index (or, on focus, the first row), which
    // Enter would then pick although the text says otherwise.
    list->installEventFilter(this);
    highlightCurrentText();
    listUnmoved_ = true;
    if (QItemSelectionModel *selection = list->selectionModel()) {
        // This runs at each opening that shows the list; the unique connection keeps listMoved()
        // from being connected twice.
        connect(selection, &QItemSelectionModel::currentChanged, this, &EditComboBox::listMoved, Qt::UniqueConnection);
    }
}

void EditComboBox::highlightCurrentText()
{
    QAbstractItemView *list = view();
    // Case counts: "abc" does not highlight an item "ABC".
    const int row = findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QModelIndex match = row >= 0 ? model()->index(row, modelColumn(), rootModelIndex()) : QModelIndex();
    // setCurrentIndex() emits currentChanged at once, and without this flag listMoved() would take
    // it for a move by the user.
    settingHighlight_ = true;
    list->setCurrentIndex(match); // also keeps Qt from choosing the first row on focus
    if (match.isValid())
        list->selectionModel()->select(match, QItemSelectionModel::ClearAndSelect);
    else
        list->selectionModel()->clearSelection();
    settingHighlight_ = false;
}

void EditComboBox::listMoved()
{
    if (!settingHighlight_)
        listUnmoved_ = false;
}

bool EditComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::ContextMenu) {
        contextMenuEvent(static_cast<QContextMenuEvent *>(event));
        return true;
    }
    QAbstractItemView *list = view();
    if (list && watched == list) {
        if (event->type() == QEvent::FocusIn && listUnmoved_)
            highlightCurrentText();
        if (event->type() == QEvent::Hide)
            listUnmoved_ = false;
        if (event->type() == QEvent::KeyPress && listUnmoved_) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                // Caught before Qt's own handling, which would pick the highlighted row.
                hidePopup();
                return true;
            }
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void EditComboBox::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event goes on to the parent, so a page around the box can scroll instead.
    if (!hasFocus())
        return event->ignore();
    QComboBox::wheelEvent(event);
}

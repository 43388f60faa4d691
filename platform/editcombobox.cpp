#include "editcombobox.h"

#include "contextmenu.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    explicit FixedHeightDelegate(EditComboBox *combo) : QStyledItemDelegate(combo), combo_(combo) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(combo_->itemHeight());
        return size;
    }

private:
    const EditComboBox *combo_;
};

} // namespace

EditComboBox::EditComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(8);
    setItemDelegate(new FixedHeightDelegate(this));
    lineEdit()->installEventFilter(this);
}

void EditComboBox::contextMenuEvent(QContextMenuEvent *event)
{
    // Asked of the box itself (from the keyboard, where the box has the
    // focus): the menu is still its edit's.
    popupWithOwnActions(lineEdit()->createStandardContextMenu(), this, event->globalPos());
    event->accept();
}

bool EditComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::ContextMenu) {
        contextMenuEvent(static_cast<QContextMenuEvent *>(event));
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void EditComboBox::setInitialText(const QString &text)
{
    setCurrentIndex(-1);
    setEditText(text);
}

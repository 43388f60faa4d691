#include "editcombobox.h"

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
}

void EditComboBox::setInitialText(const QString &text)
{
    setCurrentIndex(-1);
    setEditText(text);
}

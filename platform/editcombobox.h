#pragma once

#include <QComboBox>

// An editable drop-down whose text is typed freely: no completion, no
// insertion of typed texts into the list, and no item chosen until the user
// picks one. Its edit menu ends with the actions added to the combo box.
class EditComboBox : public QComboBox
{
    Q_OBJECT
    // The text shown at start, with no list item selected.
    Q_PROPERTY(QString initialText READ currentText WRITE setInitialText)
    Q_PROPERTY(int itemHeight READ itemHeight WRITE setItemHeight)

public:
    explicit EditComboBox(QWidget *parent = nullptr);

    void setInitialText(const QString &text);
    int itemHeight() const { return itemHeight_; }
    void setItemHeight(int height) { itemHeight_ = height; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int itemHeight_ = 16;
};

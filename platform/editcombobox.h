#pragma once

#include <QComboBox>

// An editable drop-down whose text is typed freely: no completion, no
// insertion of typed texts into the list, and no item chosen until the user
// picks one. Its edit menu ends with the actions added to the combo box.
// Opening the list highlights the item equal to the text, or none, and
// Enter or Escape on a list the user has not moved in closes it with the
// text as it was. The wheel steps it only while it has the focus.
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

    void showPopup() override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void highlightCurrentText();
    void listMoved();

    int itemHeight_ = 16;
    // The list is open and still shows the highlight it opened with.
    bool listUnmoved_ = false;
    bool settingHighlight_ = false;
};

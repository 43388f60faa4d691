#pragma once

#include <QMenu>
#include <QWidget>

// An edit control's own menu ends with the actions its owner gave the
// control (QWidget::addAction), after a separator, and pops up at `where`.
inline void popupWithOwnActions(QMenu *menu, const QWidget *control, const QPoint &where)
{
    if (const QList<QAction *> own = control->actions(); !own.isEmpty()) {
        menu->addSeparator();
        menu->addActions(own);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(where);
}

#pragma once

#include <QAccessible>
#include <QMenu>
#include <QPointer>
#include <QWidget>

// Pops the menu up at `where`. While assistive technology is active it
// opens with its first entry current, so that a reader says that entry as
// it opens (with nothing current, Qt tells a reader of no focus at all);
// without, it opens as it always has.
inline void popupForReader(QMenu *menu, const QPoint &where)
{
    // Qt keeps one accessible entry per action, tied to the first menu that
    // showed it; the actions outlive these menus, so their entries go with
    // the menu, else the next menu's entries are dead to a reader.
    QList<QPointer<QAction>> actions;
    for (QAction *action : menu->actions())
        actions.append(action);
    QObject::connect(menu, &QObject::destroyed, [actions] {
        for (const QPointer<QAction> &action : actions)
            if (action)
                if (QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(action.data()))
                    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(entry));
    });
    menu->popup(where);
    if (!QAccessible::isActive())
        return;
    for (QAction *action : menu->actions()) {
        if (action->isEnabled() && !action->isSeparator() && action->isVisible()) {
            menu->setActiveAction(action);
            break;
        }
    }
}

// An edit control's own menu ends with the actions its owner gave the
// control (QWidget::addAction), after a separator, and pops up at `where`.
inline void popupWithOwnActions(QMenu *menu, const QWidget *control, const QPoint &where)
{
    if (const QList<QAction *> own = control->actions(); !own.isEmpty()) {
        menu->addSeparator();
        menu->addActions(own);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    popupForReader(menu, where);
}

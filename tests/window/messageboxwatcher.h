/*
 * A zero-interval timer polls the top-level widgets, also inside the nested event loop of a modal
 * box, records what a newly shown QMessageBox says and closes it. Tests read the record through
 * seen() and empty it with clear().
 */
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <vector>

// Records every message box the moment it is shown and presses its OK
// button, so a failure report does not block the test.
class MessageBoxWatcher
{
public:
    struct Seen {
        QString text;
        QString title;
        QMessageBox::Icon icon;
        int buttons;
    };

    MessageBoxWatcher()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(0);
    }

    const std::vector<Seen> &seen() const { return seen_; }
    void clear() { seen_.clear(); }

private:
    void poll()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible() || handled_.contains(box))
                continue;
            // Noted before the click, so that a box still visible at a later poll is not recorded
            // twice.
            handled_.append(box);
            seen_.push_back({box->text(), box->windowTitle(), box->icon(), static_cast<int>(box->buttons().size())});
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        }
        // Deleted boxes turn into null pointers and are dropped here.
        handled_.removeIf([](const QPointer<QMessageBox> &box) { return box.isNull(); });
    }

    QTimer timer_;
    QList<QPointer<QMessageBox>> handled_;
    std::vector<Seen> seen_;
};

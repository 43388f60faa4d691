#pragma once
// The calculator window as the window tests drive it: a fresh form, shown
// and active, the message boxes it raises recorded and closed, and the
// steps of a user that more than one test takes.
#include "messageboxwatcher.h"
#include "platform/application.h"
#include "platform/editcombobox.h"
#include "window/VornaQuistCalc.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace windowtest {

inline const QString kDivisionByZero = QStringLiteral("Floating point division by zero.");
inline const QString kInvalidOperation = QStringLiteral("Invalid floating point operation.");

// Types any text, one key event a character, as a keyboard layout would.
inline void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline void clickArrow(QToolButton *arrow)
{
    QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->rect().center());
}

// The user's pick from the list: the popup's view activates the row.
inline void pickItem(EditComboBox *combo, const QString &item)
{
    combo->showPopup();
    auto *view = combo->view();
    const QModelIndex index = view->model()->index(combo->findText(item), 0);
    QVERIFY(index.isValid());
    view->setCurrentIndex(index);
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
}

// Right-clicks the widget, as the mouse would, and returns the menu that opened.
inline QMenu *openMenuByMouse(QWidget *widget)
{
    const QPoint where = widget->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, where, widget->mapToGlobal(where));
    QApplication::sendEvent(widget, &request);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Puts the help file back when a test that pointed it elsewhere ends, even
// at a failed check.
class HelpFileGuard
{
public:
    explicit HelpFileGuard(const QString &path) : saved_(Application::instance()->helpFile())
    {
        Application::instance()->setHelpFile(path);
    }
    ~HelpFileGuard() { Application::instance()->setHelpFile(saved_); }
    HelpFileGuard(const HelpFileGuard &) = delete;
    HelpFileGuard &operator=(const HelpFileGuard &) = delete;

private:
    QString saved_;
};

// Base of the window test classes; init() opens the form, cleanup() closes it.
class WindowFixture : public QObject
{
protected:
    // Whether the message boxes are recorded and closed for the test, or
    // left to a test that handles them itself.
    enum class Boxes { Watched, Left };

    void openForm(Boxes boxes = Boxes::Watched)
    {
        if (boxes == Boxes::Watched)
            boxes_ = std::make_unique<MessageBoxWatcher>();
        form_ = std::make_unique<TfrmVornaQuist>();
        // As the program does: the form owns the help viewer.
        Application::instance()->setMainWindow(form_.get());
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    void closeForm()
    {
        Application::instance()->setMainWindow(nullptr);
        form_.reset();
        boxes_.reset();
    }

    TfrmVornaQuist &form() { return *form_; }
    MessageBoxWatcher &boxes() { return *boxes_; }
    QString n() const { return form_->edtSampleSize->text(); }

    // The one failure box since the last look, as the user sees it; closing
    // it gives the window back its activation.
    void expectOneFailure(const QString &text)
    {
        QCOMPARE(boxes_->seen().size(), std::size_t{1});
        const auto &box = boxes_->seen().front();
        QCOMPARE(box.text, text);
        // Titled with the executable's name: every test executable's name is
        // lower case and has no full stop before its suffix.
        QCOMPARE(box.title, QFileInfo(QCoreApplication::applicationFilePath()).baseName());
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, 1);
        boxes_->clear();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    void expectNoFailure() { QVERIFY2(boxes_->seen().empty(), "an unexpected message box was shown"); }

private:
    std::unique_ptr<MessageBoxWatcher> boxes_;
    std::unique_ptr<TfrmVornaQuist> form_;
};

} // namespace windowtest

// The test's main(): the application first, as the program makes it.
#define VORNAQUIST_WINDOW_TEST_MAIN(TestClass)                                                                         \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        Application app(argc, argv);                                                                                   \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

#pragma once

#include "platform/helpviewer.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <utility>

// The application object: its title and icon, the help file and help
// command, and the one place where a failed event handler is reported.
class Application : public QApplication
{
    Q_OBJECT

public:
    // The help command that opens the document at its contents page.
    static constexpr int HelpContents = 3;

    // Only argv[0] is passed on: the program takes no arguments.
    Application(int &argc, char **argv);
    ~Application() override;

    static Application *instance();

    // The full path of the running executable.
    QString exeName() const;
    // The executable's file name up to its first full stop, every character
    // after the first lower-cased: "MyTool.exe" -> "Mytool".
    static QString titleFromExeName(const QString &exePath);
    QString title() const { return title_; }
    // The icon the program names MAINICON; null without one.
    static QIcon mainIcon();

    // The window that owns the help viewer; the active window when unset.
    void setMainWindow(QWidget *window) { mainWindow_ = window; }
    QWidget *mainWindow() const { return mainWindow_; }

    QString helpFile() const { return helpFile_; }
    void setHelpFile(const QString &path) { helpFile_ = path; }
    // Shows the help file in the help viewer; only HelpContents is known.
    bool helpCommand(int command, quintptr data);
    HelpViewer *helpViewer() const { return helpViewer_; }

    // The message box text: the message, with a full stop added when its
    // last character sorts after '.'.
    static QString failureText(const QString &message);
    // Stops any arrow repeat, shows the message box and returns when the
    // user has closed it.
    void reportFailure(const QString &message);
    // Whether a failure was reported while the mouse press now being
    // delivered was on its way, as when the focus change it brings fails.
    // Its box has taken the button's release: the press is stale.
    bool pressInterrupted() const { return failuresReported_ != failuresAtPress_; }

    // Runs an event handler; a failure leaving it is reported, never passed
    // on into Qt's frames.
    template <typename Handler>
    static void guarded(Handler &&handler) noexcept
    {
        try {
            std::forward<Handler>(handler)();
        } catch (const std::exception &failure) {
            reportCaught(failure.what());
        } catch (...) {
            reportCaught("Unknown failure");
        }
    }

    // Gives a form described in a .ui its font while setupUi() reads the
    // description, before the first control is made: each control is then
    // laid out once, in its final font. Made before setupUi(), finish()ed
    // after it; works under any QApplication.
    //
    // A described font has one family and point sizes only, so the form's
    // dynamic properties complete it: "fontFamilies", of which the first
    // installed one is taken (naming it spares fontconfig's search for a
    // stand-in), and "fontPixelSize". Every line edit lays out its empty
    // text in the default font as it is made, so until finish() the form's
    // font is also the default one; then the desktop's is back, for menus,
    // tooltips, message boxes and every other window.
    class FormFont
    {
    public:
        explicit FormFont(QWidget *form);
        ~FormFont();
        FormFont(const FormFont &) = delete;
        FormFont &operator=(const FormFont &) = delete;

        void finish();

        // The first of families that is installed, alone; all of them when
        // none is: {"Arial", "Liberation Sans"} -> {"Liberation Sans"}
        // where only Liberation Sans is.
        static QStringList firstInstalled(const QStringList &families);

    private:
        QWidget *form_;
        QObject *follower_;
        QFont desktopDefault_;
    };

    // The last safety net: handlers are guarded themselves. Also opens the
    // focused control's context menu on Shift+F10 where the platform does
    // not (X11, Wayland), as the Menu key does.
    bool notify(QObject *receiver, QEvent *event) override;

signals:
    // A failure is about to be reported in a message box.
    void failureReported(const QString &message);

private:
    static void reportCaught(const char *message) noexcept;

    quint64 failuresReported_ = 0;
    quint64 failuresAtPress_ = 0;
    QString title_;
    QString helpFile_;
    QPointer<HelpViewer> helpViewer_;
    QPointer<QWidget> mainWindow_;
};

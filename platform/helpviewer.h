// The help window: a non-modal, top-level viewer for an HTML help document
// that ships beside the executable.
//
// It reads local files (and qrc resources) only. Nothing is ever fetched from
// the network: images or style sheets with a remote address are refused, and
// a link to an http, https or mailto address is handed to the user's own
// browser or mail program through QDesktopServices::openUrl, never shown here.
#pragma once

#include "platform/companionwindow.h"

#include <QUrl>

class QLabel;
class QLayout;
class QLineEdit;
class QTextBrowser;
class QToolButton;

class HelpViewer : public CompanionWindow
{
    Q_OBJECT

public:
    // Always its own top-level window, also when given a parent: the parent
    // is its owner window, which owns it; it opens beside the owner window,
    // clear of the owner's other companion windows, and is titled after the
    // application's display name. Escape (with the find bar closed), Ctrl+W
    // and its Close button close it, with or without a window manager.
    explicit HelpViewer(QWidget *parent = nullptr);

    // The size the viewer asks for.
    static constexpr QSize kPreferredSize{640, 560};

    // Loads the document at helpFile (unless it is already the one shown),
    // goes to its start, the contents page, and shows, raises and activates
    // the window. A file that is missing, empty or unreadable gives a plain
    // message naming the path in place of the document.
    void showContents(const QString &helpFile);

    // The address shown: the help file's URL, with a fragment when a topic
    // of it is shown; empty while no document could be loaded.
    QUrl source() const;

    // True while a document is shown, false while the message is.
    bool hasDocument() const { return m_hasDocument; }

public slots:
    void back();
    void forward();
    void contents();
    void openFindBar();
    void closeFindBar();
    // Selects the next (or previous) occurrence of the find text, wrapping
    // around the document's ends; false when there is none.
    bool findNext();
    bool findPrevious();

signals:
    // An outside address (http, https, mailto) that was handed to the desktop.
    void externalLinkOpened(const QUrl &url);
    // A resource with a non-local address that was refused.
    void resourceBlocked(const QUrl &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildBrowser();
    QLayout *buildToolbar();
    void buildFindBar();
    void addShortcuts();
    void followLink(const QUrl &url);
    void moveCursorToTopic(const QUrl &url);
    void showMessage(const QString &helpFile, const QString &reason);
    void updateNavigation();
    bool find(bool backward, bool fromSelectionStart);
    void setFindStatus(const QString &status);

    QTextBrowser *m_browser = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
    QToolButton *m_contents = nullptr;
    QToolButton *m_find = nullptr;
    QToolButton *m_close = nullptr;
    QWidget *m_findBar = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QToolButton *m_findPrevious = nullptr;
    QToolButton *m_findNext = nullptr;
    QToolButton *m_findClose = nullptr;
    QLabel *m_findStatus = nullptr;

    QUrl m_contentsUrl;
    bool m_hasDocument = false;
};

// The help window: a non-modal, top-level viewer for an HTML help document
// that ships beside the executable.
//
// It reads local files (and qrc resources) only. Nothing is ever fetched from
// the network: images or style sheets with a remote address are refused, and
// a link to an http, https or mailto address is handed to the user's own
// browser or mail program through QDesktopServices::openUrl, never shown here.
#pragma once

#include <QMargins>
#include <QRect>
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;

class HelpViewer : public QWidget
{
    Q_OBJECT

public:
    // Always its own top-level window, also when given a parent; the parent
    // only owns it and places it (the first time it is shown, beside the
    // parent's window). Escape (with the find bar closed), Ctrl+W and its
    // Close button close it, with or without a window manager.
    explicit HelpViewer(QWidget *parent = nullptr);

    // The size the viewer asks for, and the least outer size (frame
    // included) it is placed at beside its parent.
    static constexpr QSize kPreferredSize{640, 560};
    static constexpr QSize kLeastOuterSize{440, 280};

    // Where the viewer goes, as a client rectangle whose frame (frame
    // margins added) lies wholly on available: in the largest free part of
    // available beside, above or below avoid (the parent's frame), sized to
    // it, at most preferred and at least kLeastOuterSize; where no part is
    // that large, where it covers least of avoid (at the least size if need
    // be), and as large as that allows.
    static QRect placement(const QRect &available, const QRect &avoid, QSize preferred,
                           const QMargins &frame);

    // The frame margins of a top-level window: its own once the platform
    // knows them; before, those of its owner's window, which the same window
    // manager decorates; without either, a typical frame.
    static QMargins frameEstimate(const QWidget *window);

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
    bool event(QEvent *event) override;

private:
    void followLink(const QUrl &url);
    void moveCursorToTopic(const QUrl &url);
    void showMessage(const QString &helpFile, const QString &reason);
    void updateNavigation();
    void placeBesideParent(const QMargins &frame);
    bool find(bool backward, bool fromSelectionStart);

    QTextBrowser *m_browser = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
    QToolButton *m_contents = nullptr;
    QToolButton *m_find = nullptr;
    QToolButton *m_close = nullptr;
    QWidget *m_findBar = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QLabel *m_findStatus = nullptr;

    QUrl m_contentsUrl;
    bool m_hasDocument = false;
    bool m_placed = false;
    // Placed on an estimated frame; placed again once the real one is known.
    bool m_frameSettling = false;
    QMargins m_placedFrame;
};

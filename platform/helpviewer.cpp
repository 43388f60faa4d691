/*
 * Shows a local help document in a text browser with navigation buttons, a find bar and keyboard
 * access suited to screen readers. showContents() checks the file and loads it as the contents
 * page, or puts the reason for a failure in the text area; m_hasDocument records which of the two
 * is shown and gates navigation and local links. Clicked links go to followLink(), which hands web
 * and mail addresses to the desktop and loads local ones, while HelpBrowser refuses to load
 * resources from elsewhere. When the source changes, the cursor moves to the topic, so that Tab
 * and Find go on from there.
 */
#include "platform/helpviewer.h"

#include "platform/accessibility.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Addresses that may be read: local files without a host (a host would make
// a UNC path, a network share, on Windows), Qt resources and inline data.
bool isLocal(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"qrc" || scheme == u"data")
        return true;
    if (scheme.isEmpty() || scheme == u"file")
        return url.host().isEmpty();
    return false;
}

// Schemes whose links followLink() passes to the desktop. A link that is neither one of these nor
// local, such as ftp, is dropped there.
bool isHandedToDesktop(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

// A text browser that answers only local addresses and reports the reading position to assistive
// technology: through cursorMoved() when the caret or selection changes, and ahead of the move
// when Tab goes to a link. m_moving holds back the first kind of report while the second is under
// way.
class HelpBrowser : public QTextBrowser
{
public:
    explicit HelpBrowser(QWidget *parent) : QTextBrowser(parent)
    {
        connect(this, &QTextBrowser::cursorPositionChanged, this, &HelpBrowser::cursorMoved);
        connect(this, &QTextBrowser::selectionChanged, this, &HelpBrowser::cursorMoved);
    }

    // The class has no Q_OBJECT and so no signals of its own; its owner sets this callback
    // instead, and an empty one is skipped.
    std::function<void(const QUrl &)> onBlocked;

    QVariant loadResource(int type, const QUrl &name) override
    {
        if (!isLocal(name)) {
            if (onBlocked)
                onBlocked(name);
            // A valid, non-null empty value: QTextDocument would otherwise
            // try the address itself as a file name.
            return QVariant(QByteArray());
        }
        return QTextBrowser::loadResource(type, name);
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QTextBrowser::focusInEvent(event);
        updateReadingFocus(this, ReadingFocus::Entered);
    }

    // QTextBrowser moves from link to link only from a selected link, else
    // from the document's ends. After a topic link the cursor stands,
    // unselected, at the topic, where a reader may have moved it since:
    // continue from there. A reader is told of the link before QTextBrowser
    // selects it (and marks it with its focus frame).
    bool focusNextPrevChild(bool next) override
    {
        const QTextCursor before = textCursor();
        const int at = before.position();
        // characterCount() includes the closing paragraph mark, so the last place a cursor can
        // stand is one less; in an empty document that is 0.
        const int end = document()->characterCount() - 1;
        // A caret at the start going forward, or at the end going backward, needs no help:
        // QTextBrowser begins its search there anyway.
        const bool fromCaret = !before.hasSelection() && (next ? at > 0 : at < end);
        // The setTextCursor() calls below would otherwise reach cursorMoved() and report a passing
        // selection as the reading position.
        m_moving = true;
        if (fromCaret) {
            // QTextBrowser goes on from the edge of a selection, so one character is selected
            // whose edge is the caret. With the caret at 10, forward selects 9 to 10 and backward
            // 10 to 11; a link that starts at 10 is thus still found going forward.
            QTextCursor from(document());
            from.setPosition(next ? at - 1 : at);
            from.setPosition(next ? at : at + 1, QTextCursor::KeepAnchor);
            setTextCursor(from);
        }
        // The edge the base class is about to search from, so that the link announced is the one
        // it then selects. With no selection and no caret to go on from, linkFrom() gets -1.
        const int after = next ? textCursor().selectionEnd() : textCursor().selectionStart();
        if (const auto link = linkFrom(next, fromCaret || before.hasSelection() ? after : -1))
            focusReadingLink(this, link->first, link->second);
        const bool moved = QTextBrowser::focusNextPrevChild(next);
        // No link was reached, so the one-character selection is taken back and the caret stands
        // where the user left it.
        if (!moved && fromCaret)
            setTextCursor(before);
        // Cleared after the caret is restored, so that the restoring is not reported. A move that
        // succeeded is reported once, now that the link is selected.
        m_moving = false;
        if (moved)
            updateReadingFocus(this);
        return moved;
    }

private:
    void cursorMoved()
    {
        if (!m_moving)
            updateReadingFocus(this);
    }

    // The start and end of the next link from offset (or of the previous
    // one), or from the document's start (end) when offset is -1. A link
    // whose text changes format is one link.
    std::optional<std::pair<int, int>> linkFrom(bool next, int offset) const
    {
        std::vector<std::pair<int, int>> found;
        QString lastHref;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                const int fragmentEnd = fragment.position() + fragment.length();
                // An anchor without an address is a target to jump to, not a link, and Tab does
                // not stop at it.
                if (!format.isAnchor() || format.anchorHref().isEmpty())
                    continue;
                // Fragments that touch and share an address are joined: plain text from 20 to 25
                // and bold text from 25 to 30 make one link from 20 to 30. The same address after
                // a gap stays a link of its own.
                if (!found.empty() && found.back().second == fragment.position() && lastHref == format.anchorHref())
                    found.back().second = fragmentEnd;
                else
                    found.emplace_back(fragment.position(), fragmentEnd);
                lastHref = format.anchorHref();
            }
        }
        std::optional<std::pair<int, int>> chosen;
        // The links are in document order, so forward the first fit is the nearest, while backward
        // the last fit is and the loop must run on. With links at 5 to 9 and 20 to 26, offset 20
        // gives the second forward and the first backward.
        for (const auto &link : found) {
            if (next && (offset < 0 || link.first >= offset))
                return link;
            if (!next && (offset < 0 || link.second <= offset))
                chosen = link;
        }
        return chosen;
    }

    bool m_moving = false;
};

} // namespace

namespace {

// A tool button with its text, icon, accessible name and, for a key, a
// tooltip naming it.
QToolButton *toolButton(QWidget *parent, const QString &name, const QString &text, QStyle::StandardPixmap icon,
                        const QKeySequence &key, const QString &accessible)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAccessibleName(accessible);
    // The key is only named here. The bindings are made in addShortcuts() and, for Escape, in
    // buildFindBar(), eventFilter() and keyPressEvent().
    if (!key.isEmpty())
        button->setToolTip(QStringLiteral("%1 (%2)").arg(accessible, key.toString(QKeySequence::NativeText)));
    return button;
}

} // namespace

HelpViewer::HelpViewer(QWidget *parent) : CompanionWindow(parent, kPreferredSize)
{
    // The program's name as the application knows it: this viewer serves any.
    setWindowTitle(tr("%1 Help").arg(QGuiApplication::applicationDisplayName()));
    setObjectName(QStringLiteral("helpViewer"));

    // These three create the widgets that the layout, the tab order and updateNavigation() use, so
    // they come first.
    buildBrowser();
    QLayout *toolbar = buildToolbar();
    buildFindBar();
    addShortcuts();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(m_browser, 1);
    layout->addWidget(m_findBar);

    // Toolbar, the find bar when it is open, then the text.
    const QList<QWidget *> order{m_back,     m_forward,      m_contents, m_find,      m_close,
                                 m_findEdit, m_findPrevious, m_findNext, m_findClose, m_browser};
    // setTabOrder() puts its second widget right after its first, so the pairs are set from the
    // front to form one chain. While the find bar is hidden, Tab passes over its widgets.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    resize(kPreferredSize);
    updateNavigation();
}

void HelpViewer::buildBrowser()
{
    auto *browser = new HelpBrowser(this);
    browser->onBlocked = [this](const QUrl &url) { emit resourceBlocked(url); };
    m_browser = browser;
    m_browser->setObjectName(QStringLiteral("helpText"));
    m_browser->setAccessibleName(tr("Help text"));
    // The keyboard moves a caret through the text, line by line, for a
    // reader to speak; Tab still goes from link to link.
    m_browser->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    // Links are followed here, so that outside addresses never load inside.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);
    // These two signals also follow Back, Forward and Contents, so the buttons and the cursor keep
    // up however a page was reached.
    connect(m_browser, &QTextBrowser::historyChanged, this, &HelpViewer::updateNavigation);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewer::moveCursorToTopic);
}

QLayout *HelpViewer::buildToolbar()
{
    m_back = toolButton(this, QStringLiteral("backButton"), tr("&Back"), QStyle::SP_ArrowBack,
                        QKeySequence(Qt::ALT | Qt::Key_Left), tr("Back"));
    m_forward = toolButton(this, QStringLiteral("forwardButton"), tr("&Forward"), QStyle::SP_ArrowForward,
                           QKeySequence(Qt::ALT | Qt::Key_Right), tr("Forward"));
    m_contents = toolButton(this, QStringLiteral("contentsButton"), tr("&Contents"), QStyle::SP_DirHomeIcon,
                            QKeySequence(Qt::ALT | Qt::Key_Home), tr("Contents"));
    m_find = toolButton(this, QStringLiteral("findButton"), tr("Find"), QStyle::SP_FileDialogContentsView,
                        QKeySequence::Find, tr("Find"));
    m_close = toolButton(this, QStringLiteral("closeButton"), tr("Close"), QStyle::SP_DialogCloseButton,
                         QKeySequence(Qt::CTRL | Qt::Key_W), tr("Close help"));
    connect(m_back, &QToolButton::clicked, this, &HelpViewer::back);
    connect(m_forward, &QToolButton::clicked, this, &HelpViewer::forward);
    connect(m_contents, &QToolButton::clicked, this, &HelpViewer::contents);
    connect(m_find, &QToolButton::clicked, this, &HelpViewer::openFindBar);
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);

    auto *toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(0, 0, 0, 0);
    toolbar->addWidget(m_back);
    toolbar->addWidget(m_forward);
    toolbar->addWidget(m_contents);
    toolbar->addStretch();
    toolbar->addWidget(m_find);
    toolbar->addWidget(m_close);
    return toolbar;
}

void HelpViewer::buildFindBar()
{
    m_findBar = new QWidget(this);
    m_findBar->setObjectName(QStringLiteral("findBar"));
    m_findBar->setAccessibleName(tr("Find bar"));
    auto *findLabel = new QLabel(tr("Find:"), m_findBar);
    m_findEdit = new QLineEdit(m_findBar);
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    m_findEdit->setAccessibleName(tr("Find text"));
    m_findEdit->setClearButtonEnabled(true);
    // The clear button is a child that Qt adds to the edit in setClearButtonEnabled(true), so it
    // can be looked up only after that call.
    if (auto *clear = m_findEdit->findChild<QToolButton *>())
        clear->setAccessibleName(tr("Clear find text"));
    // Enter, Shift+Enter and Escape typed in the edit are handled in eventFilter().
    m_findEdit->installEventFilter(this);
    findLabel->setBuddy(m_findEdit);
    // The find buttons start as children of the window; adding them to findLayout below moves them
    // into the bar, so they hide and show with it.
    m_findPrevious = toolButton(this, QStringLiteral("findPreviousButton"), tr("Previous"), QStyle::SP_ArrowUp,
                                QKeySequence::FindPrevious, tr("Find previous"));
    m_findNext = toolButton(this, QStringLiteral("findNextButton"), tr("Next"), QStyle::SP_ArrowDown,
                            QKeySequence::FindNext, tr("Find next"));
    m_findClose = toolButton(this, QStringLiteral("findCloseButton"), QString(), QStyle::SP_DialogCloseButton,
                             QKeySequence(Qt::Key_Escape), tr("Close find bar"));
    m_findClose->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_findStatus = new QLabel(m_findBar);
    m_findStatus->setObjectName(QStringLiteral("findStatus"));
    // Set through the helper, so that the empty label has an accessible name from the start.
    setFindStatus(QString());
    connect(m_findPrevious, &QToolButton::clicked, this, &HelpViewer::findPrevious);
    connect(m_findNext, &QToolButton::clicked, this, &HelpViewer::findNext);
    connect(m_findClose, &QToolButton::clicked, this, &HelpViewer::closeFindBar);
    // textEdited follows typing by the user, not setText(). The search starts at the current
    // match, so typing "hel" after "he" can stay at the same place.
    connect(m_findEdit, &QLineEdit::textEdited, this, [this] { find(false, true); });
    auto *findLayout = new QHBoxLayout(m_findBar);
    findLayout->setContentsMargins(0, 0, 0, 0);
    findLayout->addWidget(findLabel);
    findLayout->addWidget(m_findEdit, 1);
    findLayout->addWidget(m_findPrevious);
    findLayout->addWidget(m_findNext);
    findLayout->addWidget(m_findStatus);
    findLayout->addWidget(m_findClose);
    m_findBar->hide();
    // Escape closes the bar wherever the focus is inside it.
    auto *escape = new QAction(m_findBar);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    // This context limits the action to focus inside the bar. Elsewhere in the window Escape is
    // left to keyPressEvent(), which may close the window instead.
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QAction::triggered, this, &HelpViewer::closeFindBar);
    m_findBar->addAction(escape);
}

void HelpViewer::addShortcuts()
{
    // The slot's type is left open because the targets differ: findNext() returns bool, and
    // close() belongs to QWidget.
    const auto addShortcut = [this](const QList<QKeySequence> &keys, auto slot) {
        auto *action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        // A shortcut takes effect only when its action belongs to a widget; creating it with a
        // parent is not enough.
        addAction(action);
    };
    addShortcut({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)}, &HelpViewer::back);
    addShortcut({QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)}, &HelpViewer::forward);
    addShortcut({QKeySequence(Qt::ALT | Qt::Key_Home), QKeySequence(Qt::ALT | Qt::Key_Up)}, &HelpViewer::contents);
    // keyBindings() gives the platform's own keys for a command, which may be more than one.
    addShortcut(QKeySequence::keyBindings(QKeySequence::Find), &HelpViewer::openFindBar);
    addShortcut(QKeySequence::keyBindings(QKeySequence::FindNext), &HelpViewer::findNext);
    addShortcut(QKeySequence::keyBindings(QKeySequence::FindPrevious), &HelpViewer::findPrevious);
    addShortcut({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)}, &QWidget::close);
}

void HelpViewer::showContents(const QString &helpFile)
{
    const QFileInfo info(helpFile);
    const QString path = info.absoluteFilePath();
    QFile file(path);
    QString reason;
    // The first test that fails names the reason, so their order matters: a folder is reported as
    // not being a file before an attempt to open it. The size is looked at only once the file is
    // open.
    if (helpFile.isEmpty())
        reason = tr("No help file was named.");
    else if (!info.exists())
        reason = tr("The file does not exist.");
    else if (!info.isFile())
        reason = tr("This is not a file.");
    else if (!file.open(QIODevice::ReadOnly))
        reason = file.errorString();
    else if (file.size() == 0)
        reason = tr("The file is empty.");
    // Opening was just a test that the file can be read; the browser reads it again by its
    // address. Closing a file that never opened does no harm.
    file.close();

    if (!reason.isEmpty()) {
        showMessage(helpFile.isEmpty() ? helpFile : path, reason);
    } else {
        const QUrl url = QUrl::fromLocalFile(path);
        // Compared before m_contentsUrl is overwritten. Opening the same document again keeps its
        // history, so Back still leads to the page being read; a different document, or the first
        // one after a message, starts with an empty history.
        const bool sameDocument = m_hasDocument && url == m_contentsUrl;
        m_contentsUrl = url;
        m_hasDocument = true;
        // Set before the page loads, so that relative names in it, such as pictures, can be found
        // in the help file's folder.
        m_browser->setSearchPaths({info.absolutePath()});
        m_browser->setSource(url);
        if (!sameDocument)
            m_browser->clearHistory();
        updateNavigation();
    }

    // Success and failure both end here, so a message appears in the same window as the help.
    // Placing comes before show(), or the window could appear in one place and then jump.
    placeForShowing();
    // Clears the minimized bit alone, so that a window that was maximized before comes back
    // maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    m_browser->setFocus();
}

QUrl HelpViewer::source() const
{
    // While a message is shown, the browser may still hold the address of the page before it, so
    // the flag decides.
    return m_hasDocument ? m_browser->source() : QUrl();
}

void HelpViewer::showMessage(const QString &helpFile, const QString &reason)
{
    // Cleared before the history is, because historyChanged leads to updateNavigation(), which
    // reads this flag.
    m_hasDocument = false;
    m_contentsUrl = QUrl();
    m_browser->clearHistory();
    const QString where = helpFile.isEmpty() ? QString() : QDir::toNativeSeparators(helpFile);
    // Plain text shows a "<" in a path as it is. The three values go into one arg() call, so a
    // "%2" within a path is not replaced by the reason.
    m_browser->setPlainText(tr("The help document could not be opened.\n\n"
                               "Looked for: %1\n%2\n\n"
                               "The help file %3 belongs in the same folder as the program.")
                                .arg(where, reason, QFileInfo(helpFile).fileName()));
    updateNavigation();
}

void HelpViewer::back()
{
    // The shortcuts call this too, and they work even while the button is disabled, so the check
    // is needed here as well.
    if (m_hasDocument)
        m_browser->backward();
}

void HelpViewer::forward()
{
    if (m_hasDocument)
        m_browser->forward();
}

void HelpViewer::contents()
{
    if (!m_hasDocument)
        return;
    // Goes through setSource() like a link, so Back returns to the page that was left.
    m_browser->setSource(m_contentsUrl);
}

void HelpViewer::followLink(const QUrl &url)
{
    if (isHandedToDesktop(url)) {
        QDesktopServices::openUrl(url);
        // Emitted whether or not the desktop could open the address, as the result of openUrl() is
        // not looked at.
        emit externalLinkOpened(url);
        return;
    }
    // isLocal() accepts data addresses so that inline pictures load, but one is not followed as a
    // page.
    if (!m_hasDocument || !isLocal(url) || url.scheme() == u"data")
        return;
    m_browser->setSource(url);
}

void HelpViewer::moveCursorToTopic(const QUrl &url)
{
    // Tab and Find continue from the topic shown, not from the link that led there.
    const QString name = url.fragment();
    QTextDocument *document = m_browser->document();
    // A new cursor stands at 0, which is where it stays when the address names no topic or the
    // page has no such anchor.
    QTextCursor cursor(document);
    if (!name.isEmpty()) {
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().anchorNames().contains(name)) {
                    cursor.setPosition(it.fragment().position());
                    // The cursor is set first: that scrolls just far enough to make it visible,
                    // perhaps at the lower edge, and scrollToAnchor() then brings the topic to the
                    // top where the page is long enough.
                    m_browser->setTextCursor(cursor);
                    m_browser->scrollToAnchor(name);
                    return;
                }
            }
        }
    }
    // Setting the cursor to 0 would scroll to the top, so the scroll position is kept and put
    // back.
    const int top = m_browser->verticalScrollBar()->value();
    m_browser->setTextCursor(cursor);
    m_browser->verticalScrollBar()->setValue(top);
}

// Depends on the browser's history and on m_hasDocument, so besides following historyChanged it is
// called wherever that flag is changed.
void HelpViewer::updateNavigation()
{
    m_back->setEnabled(m_hasDocument && m_browser->isBackwardAvailable());
    m_forward->setEnabled(m_hasDocument && m_browser->isForwardAvailable());
    m_contents->setEnabled(m_hasDocument);
}

void HelpViewer::keyPressEvent(QKeyEvent *event)
{
    // Escape works in two stages: the first closes an open find bar, the next closes the window.
    // With a modifier it goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_findBar->isVisible())
            closeFindBar();
        else
            close();
        return event->accept();
    }
    QWidget::keyPressEvent(event);
}

void HelpViewer::openFindBar()
{
    // The bar is shown before its edit is given the focus, which a hidden widget cannot hold.
    // Selecting the old text lets typing replace it.
    m_findBar->show();
    m_findEdit->setFocus(Qt::ShortcutFocusReason);
    m_findEdit->selectAll();
}

void HelpViewer::closeFindBar()
{
    m_findBar->hide();
    // Clears the old result so that it is not there when the bar opens again. The search text
    // stays, so Find next goes on working with the bar closed.
    setFindStatus(QString());
    m_browser->setFocus(Qt::OtherFocusReason);
}

bool HelpViewer::findNext()
{
    // With nothing to look for, the command opens the bar to ask for a text, and false reports
    // that no match was selected.
    if (m_findEdit->text().isEmpty()) {
        openFindBar();
        return false;
    }
    return find(false, false);
}

bool HelpViewer::findPrevious()
{
    if (m_findEdit->text().isEmpty()) {
        openFindBar();
        return false;
    }
    return find(true, false);
}

// Searches from the cursor to the end of the document in the given direction, then once more from
// the opposite end. A match becomes the browser's selection, from which the next call goes on; the
// result says whether there was one.
bool HelpViewer::find(bool backward, bool fromSelectionStart)
{
    const QString text = m_findEdit->text();
    setFindStatus(QString());
    if (text.isEmpty())
        return false;

    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // Kept with its selection, since both passes may move the cursor.
    const QTextCursor before = m_browser->textCursor();
    if (fromSelectionStart) {
        // While typing, the match under way may grow; look again from its start.
        QTextCursor start = before;
        start.setPosition(before.selectionStart());
        m_browser->setTextCursor(start);
    }
    if (m_browser->find(text, flags))
        return true;

    // The second pass covers the whole text, including the match already selected. If that is the
    // only one, it is found again and the status says that the search continued from the start or
    // the end.
    QTextCursor wrap(m_browser->document());
    wrap.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_browser->setTextCursor(wrap);
    if (m_browser->find(text, flags)) {
        setFindStatus(backward ? tr("Continued from the end") : tr("Continued from the start"));
        return true;
    }
    // A search that fails leaves the reader's place and selection as they were, also when the
    // selection was collapsed above for typing.
    m_browser->setTextCursor(before);
    setFindStatus(tr("Not found"));
    return false;
}

void HelpViewer::setFindStatus(const QString &status)
{
    m_findStatus->setText(status);
    // Named while it says nothing, and then by what it says.
    m_findStatus->setAccessibleName(status.isEmpty() ? tr("Find status") : status);
}

bool HelpViewer::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the key before the edit does, and returning true stops it here; without
    // that, Escape could travel on to the window's own handling. Other keys reach the edit as
    // usual.
    if (watched == m_findEdit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Escape: closeFindBar(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (key->modifiers() & Qt::ShiftModifier)
                findPrevious();
            else
                findNext();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

/*
 * Drives a HelpViewer through its public calls, its named child widgets and simulated key presses,
 * and checks what a reader would notice: the page shown, the scroll position, the button states
 * and the find bar. The pages are mostly built from small HTML helpers and written into one
 * temporary directory that all tests share, so writing a name again replaces the earlier page.
 * Each test makes its own viewer, so history and search state do not pass from one test to the
 * next. Many tests first bring the viewer into some state, verify that it got there, and only then
 * make the call under test.
 */
#include "platform/helpviewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <functional>

namespace {

// Both texts go into one arg() call, which fills the two places in a single pass. A percent sign
// followed by a digit in the title or body, as in an escaped link, is therefore left alone. The
// declared charset has to agree with the toUtf8() in write().
QString page(const QString &title, const QString &body)
{
    return QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                          "<title>%1</title></head><body>%2</body></html>")
        .arg(title, body);
}

// The length is counted in paragraphs, and zero gives an empty string. Callers need enough of them
// to exceed the window height, or there is nothing to scroll.
QString filler(int paragraphs)
{
    QString text;
    for (int i = 0; i < paragraphs; ++i)
        text += QStringLiteral("<p>Filler paragraph that makes the page long.</p>");
    return text;
}

// A contents page with two topics far enough apart to scroll to.
QString topicPage()
{
    // Filler follows the last heading too, so that topic two can be scrolled up instead of being
    // held low by the end of the page. Each heading repeats the text of its contents link, and
    // "#two" is linked twice, from the contents and from under topic one. Tests that look for a
    // heading or a link by text have to allow for this.
    return page(QStringLiteral("Topics"), QStringLiteral("<h1><a name=\"contents\">Topic help</a></h1>"
                                                         "<p><a href=\"#one\">Topic one</a></p>"
                                                         "<p><a href=\"#two\">Topic two</a></p>")
                                              + filler(60)
                                              + QStringLiteral("<h2><a name=\"one\">Topic one</a></h2>"
                                                               "<p><a href=\"#two\">On to topic two</a></p>")
                                              + filler(60) + QStringLiteral("<h2><a name=\"two\">Topic two</a></h2>")
                                              + filler(60));
}

// Stands in for the desktop when links are handed off. QDesktopServices calls its handler by
// method name, so take() must stay a slot with a single QUrl argument, and the name must match the
// string given to setUrlHandler().
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void take(const QUrl &url) { urls.append(url); }
};

} // namespace

class HelpViewerTest : public QObject
{
    Q_OBJECT

public:
    // What the user did in the window before pressing Help again.
    enum class Before { ScrolledDown, FollowedLink, ClosedWindow };
    // Registers the enum with the meta-object system, which lets a Before be a column of test data
    // and be printed by name.
    Q_ENUM(Before)

private:
    // Lives as long as the test object and is removed with it. The data functions write here as
    // well as the tests.
    QTemporaryDir m_dir;

    // Creates or replaces a page and returns its full path. Folders within the name must exist
    // already, because opening a file does not create them. A failure ends the whole run through
    // qFatal(), as QVERIFY can only return from a function without a result.
    QString write(const QString &name, const QString &html)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(html.toUtf8());
        // Returning destroys the QFile, which flushes and closes it, so the viewer opened next
        // reads the complete page.
        return path;
    }

    // The object names tie these tests to the viewer. findChild() gives null when no child has the
    // name, so renaming a widget there means renaming it here.
    static QTextBrowser *text(HelpViewer &viewer) { return viewer.findChild<QTextBrowser *>("helpText"); }
    static QToolButton *button(HelpViewer &viewer, const char *name) { return viewer.findChild<QToolButton *>(name); }
    static int scroll(HelpViewer &viewer) { return text(viewer)->verticalScrollBar()->value(); }

    // Looks through all top-level widgets of the application, not just the viewer in hand, so a
    // second help window opened behind the test's back is counted too. Hidden ones are not.
    static int helpWindowCount()
    {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<HelpViewer *>(widget) && widget->isVisible())
                ++count;
        return count;
    }

    // Follows a link the way a keyboard user does: Tab to it, then Enter.
    static bool activateLink(HelpViewer &viewer, const QString &href)
    {
        // The link reached is recognised by the address in the character format at the text
        // cursor, so href must be written as in the page: "#two", not the resolved URL. On a fresh
        // topic page the first Tab lands on "#one" and the second on "#two", where Enter is
        // pressed. If two links share an address, the first one met is taken. After 20 presses
        // without a match the result is false.
        QTextBrowser *browser = text(viewer);
        browser->setFocus();
        for (int presses = 0; presses < 20; ++presses) {
            QTest::keyClick(browser, Qt::Key_Tab);
            if (browser->textCursor().charFormat().anchorHref() == href) {
                QTest::keyClick(browser, Qt::Key_Return);
                // True only means that Enter was pressed on the link. Whether it was followed is
                // for the caller to check.
                return true;
            }
        }
        return false;
    }

private slots:
    // Qt Test runs this before the other tests and skips them if it fails, so write() can rely on
    // the directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void opensAtContents_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("firstLine");
        // The macro has to expand to a string literal, since QStringLiteral accepts nothing else.
        QTest::newRow("the shipped document")
            << QStringLiteral(VORNAQUIST_HELP_FILE) << QStringLiteral("Vornaquist Help");
        QTest::newRow("a document with topics") << write("topics.hlp", topicPage()) << QStringLiteral("Topic help");
    }

    void opensAtContents()
    {
        QFETCH(QString, file);
        QFETCH(QString, firstLine);
        HelpViewer viewer;
        viewer.showContents(file);
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));

        QVERIFY(viewer.isVisible());
        QVERIFY(viewer.isWindow());
        QVERIFY(viewer.hasDocument());
        // The path is made absolute here because a row may name its file relative to the working
        // folder.
        QCOMPARE(viewer.source(), QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
        QCOMPARE(scroll(viewer), 0);
        // Shows that the page is longer than the window. Without this, a scroll position of 0
        // would hold for any page and prove nothing.
        QVERIFY(text(viewer)->verticalScrollBar()->maximum() > 0);
        QCOMPARE(text(viewer)->toPlainText().section(QLatin1Char('\n'), 0, 0).trimmed(), firstLine);
        QVERIFY(!button(viewer, "backButton")->isEnabled());
        QVERIFY(!button(viewer, "forwardButton")->isEnabled());
        QVERIFY(button(viewer, "contentsButton")->isEnabled());
    }

    // Only following a link adds a step to the history. Scrolling and closing the window do not,
    // so in those rows Back stays disabled after the second call.
    void showContentsAgainReusesTheWindow_data()
    {
        QTest::addColumn<Before>("before");
        QTest::addColumn<bool>("backLeadsToTopic");
        QTest::newRow("scrolled to the end") << Before::ScrolledDown << false;
        QTest::newRow("followed a topic link") << Before::FollowedLink << true;
        QTest::newRow("closed the help window") << Before::ClosedWindow << false;
    }

    void showContentsAgainReusesTheWindow()
    {
        QFETCH(Before, before);
        QFETCH(bool, backLeadsToTopic);
        const QString file = write("again.hlp", topicPage());
        const QUrl contents = QUrl::fromLocalFile(file);
        HelpViewer viewer;
        viewer.showContents(file);
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));

        switch (before) {
        case Before::ScrolledDown:
            text(viewer)->verticalScrollBar()->setValue(text(viewer)->verticalScrollBar()->maximum());
            // Confirms that the page really moved, otherwise the later check for position 0 would
            // pass without the viewer doing anything.
            QVERIFY(scroll(viewer) > 0);
            break;
        case Before::FollowedLink:
            QVERIFY(activateLink(viewer, "#two"));
            QCOMPARE(viewer.source().fragment(), QStringLiteral("two"));
            QVERIFY(scroll(viewer) > 0);
            break;
        case Before::ClosedWindow:
            viewer.close();
            QVERIFY(!viewer.isVisible());
            break;
        }
        // Counted after the preparation and just before the second call. A closed viewer is merely
        // hidden and is still a top-level widget, so the number must stay the same in all three
        // rows, while helpWindowCount() then checks that exactly one is visible.
        const int windowsBefore = QApplication::topLevelWidgets().size();

        viewer.showContents(file);
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
        QCOMPARE(helpWindowCount(), 1);
        QCOMPARE(viewer.source(), contents);
        QCOMPARE(scroll(viewer), 0);
        QCOMPARE(button(viewer, "backButton")->isEnabled(), backLeadsToTopic);
        // In this row the history runs contents, "#two", contents, so one step back is the topic
        // and not the first view of the contents.
        if (backLeadsToTopic) {
            button(viewer, "backButton")->click();
            QCOMPARE(viewer.source().fragment(), QStringLiteral("two"));
        }
    }

    void anotherFileReplacesTheDocument()
    {
        const QString first = write("first.hlp", topicPage());
        const QString second = write("second.hlp", page("Second", "<h1>Second help</h1><p>Only text.</p>"));
        HelpViewer viewer;
        viewer.showContents(first);
        // Gives the first document a history, so that the disabled Back button below shows it was
        // cleared and not merely never filled.
        QVERIFY(activateLink(viewer, "#one"));
        viewer.showContents(second);
        QCOMPARE(viewer.source(), QUrl::fromLocalFile(second));
        QVERIFY(text(viewer)->toPlainText().startsWith("Second help"));
        // The history of the other document is gone.
        QVERIFY(!button(viewer, "backButton")->isEnabled());
        // The key is tried besides the button because QTextBrowser has its own handling of
        // Alt+Left, which a disabled button does not stop.
        QTest::keyClick(text(viewer), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(viewer.source(), QUrl::fromLocalFile(second));
    }

    void backForwardAndContents()
    {
        const QString file = write("history.hlp", topicPage());
        HelpViewer viewer;
        viewer.showContents(file);
        // Waits for the window to be active, not just exposed, because keyboard focus and
        // shortcuts depend on the active window.
        QVERIFY(QTest::qWaitForWindowActive(&viewer));
        QTextBrowser *browser = text(viewer);

        QVERIFY(activateLink(viewer, "#one"));
        const int oneScroll = scroll(viewer);
        QVERIFY(oneScroll > 0);
        // Tab goes on from the topic shown, not from the contents link that led there.
        QTest::keyClick(browser, Qt::Key_Tab);
        QCOMPARE(browser->textCursor().charFormat().anchorHref(), QStringLiteral("#two"));
        // The first "Topic one" is the link in the contents and the last is the heading. A
        // selection beyond the heading must be the link under it, which tells it from the contents
        // link with the same "#two" address.
        QVERIFY(browser->textCursor().selectionStart() > browser->toPlainText().lastIndexOf("Topic one"));
        QCOMPARE(scroll(viewer), oneScroll);
        QTest::keyClick(browser, Qt::Key_Return);
        QCOMPARE(viewer.source().fragment(), QStringLiteral("two"));
        QVERIFY(scroll(viewer) > oneScroll);

        // The fragment and the two flags are the state expected after act() has run. An empty
        // fragment stands for the contents.
        struct Step {
            const char *what;
            std::function<void()> act;
            QString fragment;
            bool back;
            bool forward;
        };
        // Each step starts where the one before ended, so the order matters. The history begins as
        // contents, one, two, with two shown. Two steps back reach the contents and two forward
        // reach two again. The Contents button then adds a new entry at the end, so Back from it
        // gives two with Forward enabled. Alt+Home adds an entry again and drops what lay ahead,
        // so Forward is disabled at the end.
        const Step steps[] = {
            {"Back button", [&] { button(viewer, "backButton")->click(); }, "one", true, true},
            {"Alt+Left", [&] { QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier); }, "", false, true},
            {"Back at the start does nothing", [&] { QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier); }, "",
             false, true},
            {"Forward button", [&] { button(viewer, "forwardButton")->click(); }, "one", true, true},
            {"Alt+Right", [&] { QTest::keyClick(browser, Qt::Key_Right, Qt::AltModifier); }, "two", true, false},
            {"Contents button", [&] { button(viewer, "contentsButton")->click(); }, "", true, false},
            {"Back from contents", [&] { QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier); }, "two", true, true},
            {"Alt+Home", [&] { QTest::keyClick(browser, Qt::Key_Home, Qt::AltModifier); }, "", true, false},
        };
        for (const Step &step : steps) {
            step.act();
            // A QByteArray converts to the const char * that QVERIFY2 wants, and can also be
            // joined with the fragment found.
            const QByteArray where = step.what;
            QVERIFY2(viewer.source().adjusted(QUrl::RemoveFragment) == QUrl::fromLocalFile(file), where);
            QVERIFY2(viewer.source().fragment() == step.fragment,
                     where + " shows #" + viewer.source().fragment().toUtf8());
            QVERIFY2(button(viewer, "backButton")->isEnabled() == step.back, where);
            QVERIFY2(button(viewer, "forwardButton")->isEnabled() == step.forward, where);
            // The contents must be at the very top. For a topic the position of topic one is the
            // lower limit, as topic two lies further down.
            if (step.fragment.isEmpty())
                QVERIFY2(scroll(viewer) == 0, where);
            else
                QVERIFY2(scroll(viewer) >= oneScroll, where);
        }
    }

    void findSelectsEachMatchInTurn()
    {
        // The three matches differ in case and the middle one is bold, so the search has to ignore
        // case and find text in its own format run.
        const QString file = write("find.hlp", page("Find", "<p>alpha one.</p><p>Beta.</p><p><b>Alpha</b> two.</p>"
                                                            "<p>gamma.</p><p>ALPHA three.</p>"));
        HelpViewer viewer;
        viewer.showContents(file);
        QVERIFY(QTest::qWaitForWindowActive(&viewer));
        QTextBrowser *browser = text(viewer);
        auto *bar = viewer.findChild<QWidget *>("findBar");
        auto *edit = viewer.findChild<QLineEdit *>("findEdit");
        auto *status = viewer.findChild<QLabel *>("findStatus");
        QVERIFY(!bar->isVisible());

        QTest::keyClick(browser, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar->isVisible());
        QVERIFY(edit->hasFocus());

        // Where the word stands, found independently of the viewer.
        const QString plain = browser->toPlainText();
        QList<int> at;
        // In this simple page an index into the plain text is also a cursor position, so the
        // results compare directly with selectionStart(). They are 0, 17 and 35.
        for (int i = plain.indexOf("alpha", 0, Qt::CaseInsensitive); i >= 0;
             i = plain.indexOf("alpha", i + 1, Qt::CaseInsensitive))
            at.append(i);
        QCOMPARE(at.size(), 3);

        // The match is an index into the list of positions above, and wrapped tells whether the
        // search had to pass an end of the page.
        struct Step {
            const char *what;
            std::function<void()> act;
            int match;
            bool wrapped;
        };
        // The steps build on each other: the matches go 0, 1, 2, wrap to 0, wrap back to 2, then
        // 1, 2, 1. The first step sends five separate keys and must still end on the first match,
        // so typing more of a word may not move on to the next one. The last step leaves match 1
        // selected, which the check after the loop relies on.
        const Step steps[] = {
            {"typing finds the first", [&] { QTest::keyClicks(edit, "alpha"); }, 0, false},
            {"Enter finds the next", [&] { QTest::keyClick(edit, Qt::Key_Return); }, 1, false},
            {"F3 finds the next", [&] { QTest::keyClick(edit, Qt::Key_F3); }, 2, false},
            {"Enter wraps to the first", [&] { QTest::keyClick(edit, Qt::Key_Return); }, 0, true},
            {"Shift+Enter wraps to the last", [&] { QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier); }, 2,
             true},
            {"Shift+F3 finds the one before", [&] { QTest::keyClick(edit, Qt::Key_F3, Qt::ShiftModifier); }, 1, false},
            {"Next button", [&] { viewer.findChild<QToolButton *>("findNextButton")->click(); }, 2, false},
            {"Previous button", [&] { viewer.findChild<QToolButton *>("findPreviousButton")->click(); }, 1, false},
        };
        for (const Step &step : steps) {
            step.act();
            const QTextCursor cursor = browser->textCursor();
            QVERIFY2(cursor.selectionStart() == at[step.match], step.what);
            QVERIFY2(cursor.selectedText().compare("alpha", Qt::CaseInsensitive) == 0, step.what);
            // The status must hold a text after a wrap and be empty otherwise, so the step after a
            // wrapped one also checks that the notice is cleared.
            QVERIFY2(status->text().isEmpty() != step.wrapped, step.what);
        }

        // A text that is nowhere keeps the last match and says so.
        QTest::keyClicks(edit, "x");
        // The search text is now "alphax", and the selection is still the match the last step
        // left.
        QCOMPARE(browser->textCursor().selectionStart(), at[1]);
        QCOMPARE(status->text(), QStringLiteral("Not found"));
        QVERIFY(!viewer.findNext());

        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QVERIFY(browser->hasFocus());

        // Escape keeps closing the bar however often it was opened.
        for (int round = 0; round < 3; ++round) {
            QTest::keyClick(browser, Qt::Key_F, Qt::ControlModifier);
            QVERIFY(bar->isVisible());
            QTest::keyClick(edit, Qt::Key_Escape);
            QVERIFY2(!bar->isVisible(), qPrintable(QString("round %1").arg(round)));
        }
    }

    void missingFileShowsThePath_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("documentBefore");
        QTest::addColumn<QString>("why");
        const QString none = m_dir.filePath("none/VornaQuist.hlp");
        // Makes a directory whose name looks like a help file, so a check for mere existence would
        // accept it. The folder "none" above is never created, so that path fails at its parent
        // already.
        QDir(m_dir.path()).mkpath("folder/VornaQuist.hlp");
        const QString folder = m_dir.filePath("folder/VornaQuist.hlp");
        const QString empty = write("empty.hlp", QString());
        QTest::newRow("no such file") << none << false << "does not exist";
        QTest::newRow("no such file, after a document") << none << true << "does not exist";
        QTest::newRow("a folder of that name") << folder << false << "not a file";
        QTest::newRow("an empty file") << empty << false << "empty";
        // A relative name is looked up from the working folder, and the message must still give
        // the absolute path.
        QTest::newRow("a bare name missing from the working folder")
            << QStringLiteral("NoSuchVornaQuist.hlp") << false << "does not exist";
        QTest::newRow("no name at all") << QString() << false << "No help file";
    }

    void missingFileShowsThePath()
    {
        QFETCH(QString, file);
        QFETCH(bool, documentBefore);
        QFETCH(QString, why);
        HelpViewer viewer;
        // With a document loaded first, the failing call also has to clear its text, source and
        // history.
        if (documentBefore)
            viewer.showContents(write("before.hlp", topicPage()));
        viewer.showContents(file);
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));

        QVERIFY(viewer.isVisible());
        QVERIFY(viewer.isWindow());
        QVERIFY(!viewer.hasDocument());
        QVERIFY(viewer.source().isEmpty());
        const QString shown = text(viewer)->toPlainText();
        // An empty name has no path to show, so that row checks the reason alone.
        if (!file.isEmpty())
            QVERIFY2(shown.contains(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())), qPrintable(shown));
        QVERIFY2(shown.contains(why), qPrintable(shown));
        QVERIFY(!button(viewer, "backButton")->isEnabled());
        QVERIFY(!button(viewer, "forwardButton")->isEnabled());
        QVERIFY(!button(viewer, "contentsButton")->isEnabled());
        // Navigation keys must not bring the earlier document back.
        QTest::keyClick(text(viewer), Qt::Key_Left, Qt::AltModifier);
        QTest::keyClick(text(viewer), Qt::Key_Home, Qt::AltModifier);
        // Comparing the whole text also catches a key that leads to an empty page.
        QCOMPARE(text(viewer)->toPlainText(), shown);
    }

    void unreadableFileShowsThePath()
    {
        const QString file = write("locked.hlp", topicPage());
        // Takes every permission away, the owner's included, so the file exists but should not
        // open.
        QFile::setPermissions(file, QFileDevice::Permissions());
        QFile probe(file);
        // Some users can read regardless of permissions. The test would then fail for no fault of
        // the viewer, so it is skipped.
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("This user can read a file without read permission (root).");
        HelpViewer viewer;
        viewer.showContents(file);
        QVERIFY(!viewer.hasDocument());
        QVERIFY(text(viewer)->toPlainText().contains(QDir::toNativeSeparators(file)));
    }

    void fileThatAppearsLaterIsShown()
    {
        const QString file = m_dir.filePath("later/VornaQuist.hlp");
        HelpViewer viewer;
        // The first call must fail before the folder is made, to show that the viewer looks at the
        // disk again and does not hold on to the earlier result for the same path.
        viewer.showContents(file);
        QVERIFY(!viewer.hasDocument());
        // The folder comes first because write() does not create it.
        QDir(m_dir.path()).mkpath("later");
        write("later/VornaQuist.hlp", topicPage());
        viewer.showContents(file);
        QVERIFY(viewer.hasDocument());
        QCOMPARE(viewer.source(), QUrl::fromLocalFile(file));
        QVERIFY(text(viewer)->toPlainText().startsWith("Topic help"));
        QVERIFY(button(viewer, "contentsButton")->isEnabled());
    }

    void outsideLinksAreHandedOff_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("handedOff");
        QTest::newRow("https") << "https://example.org/rates?x=1" << true;
        QTest::newRow("http") << "http://example.org/" << true;
        QTest::newRow("mailto") << "mailto:someone@example.org" << true;
        QTest::newRow("ftp is neither opened nor loaded") << "ftp://example.org/file.html" << false;
    }

    void outsideLinksAreHandedOff()
    {
        QFETCH(QString, href);
        QFETCH(bool, handedOff);
        const QString file =
            write("outside.hlp",
                  page("Outside", QStringLiteral("<h1>Links</h1><p><a href=\"%1\">outside</a></p>").arg(href)));
        UrlCatcher desktop;
        // Ftp is registered too, although it must not be handed off: a wrong call then ends up in
        // the catcher, where it is counted, and not on the real desktop.
        const QStringList schemes{"http", "https", "mailto", "ftp"};
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &desktop, "take");
        // Runs on every way out, including the early return of a failed check. It is declared
        // after the catcher and so destroyed before it, which means no handler is left pointing at
        // a dead object.
        auto unregister = qScopeGuard([&] {
            for (const QString &scheme : schemes)
                QDesktopServices::unsetUrlHandler(scheme);
        });

        HelpViewer viewer;
        QSignalSpy opened(&viewer, &HelpViewer::externalLinkOpened);
        viewer.showContents(file);
        const QString before = text(viewer)->toPlainText();
        QVERIFY(activateLink(viewer, href));

        // For ftp the list must be empty, the signal must not come, and the checks after that show
        // that the page did not change either.
        const QList<QUrl> expected = handedOff ? QList<QUrl>{QUrl(href)} : QList<QUrl>{};
        QCOMPARE(desktop.urls, expected);
        QCOMPARE(opened.size(), handedOff ? 1 : 0);
        QCOMPARE(viewer.source(), QUrl::fromLocalFile(file));
        QCOMPARE(text(viewer)->toPlainText(), before);
        // A link handed off is not a step in the viewer, so there is nothing to go back to.
        QVERIFY(!button(viewer, "backButton")->isEnabled());
    }

    void remoteResourcesAreRefused_data()
    {
        QTest::addColumn<QString>("src");
        QTest::addColumn<QUrl>("asked");
        QTest::addColumn<bool>("refused");
        // Saved in the directory where the page is written, so the relative "local.png" resolves
        // to it.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(m_dir.filePath("local.png"));
        // Names under .invalid are reserved and never resolve, so no row can reach a real host.
        // The asked column is the address after resolving src against the page.
        QTest::newRow("http image") << "http://example.invalid/a.png" << QUrl("http://example.invalid/a.png") << true;
        QTest::newRow("https image") << "https://example.invalid/a.png" << QUrl("https://example.invalid/a.png")
                                     << true;
        QTest::newRow("ftp image") << "ftp://example.invalid/a.png" << QUrl("ftp://example.invalid/a.png") << true;
        // Without a scheme the address takes the one of the page, which is file, and the part
        // after the slashes becomes the host.
        QTest::newRow("address without scheme names a host")
            << "//example.invalid/share/a.png" << QUrl("file://example.invalid/share/a.png") << true;
        QTest::newRow("file on another host")
            << "file://example.invalid/share/a.png" << QUrl("file://example.invalid/share/a.png") << true;
        QTest::newRow("local image beside the document")
            << "local.png" << QUrl::fromLocalFile(m_dir.filePath("local.png")) << false;
    }

    void remoteResourcesAreRefused()
    {
        QFETCH(QString, src);
        QFETCH(QUrl, asked);
        QFETCH(bool, refused);
        const QString file =
            write("images.hlp", page("Images", QStringLiteral("<h1>Image</h1><p><img src=\"%1\"></p>").arg(src)));
        HelpViewer viewer;
        QSignalSpy blocked(&viewer, &HelpViewer::resourceBlocked);
        viewer.showContents(file);
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        text(viewer)->document()->size(); // lays the page out, which loads its images
        QCoreApplication::processEvents();

        // The first argument of each signal is the blocked address. The check uses contains()
        // because layout may ask for the same image more than once.
        QList<QUrl> blockedUrls;
        for (const QList<QVariant> &signal : blocked)
            blockedUrls.append(signal.at(0).toUrl());
        QCOMPARE(blockedUrls.contains(asked), refused);
        // For the local image nothing at all may be blocked, not just the image itself.
        if (!refused)
            QVERIFY(blockedUrls.isEmpty());

        // Asked directly, the browser gives nothing for a refused address.
        const QVariant data = text(viewer)->loadResource(QTextDocument::ImageResource, asked);
        // The local image has to come back as bytes, so an answer that is empty for every address
        // would fail in that row.
        QCOMPARE(data.toByteArray().isEmpty(), refused);
    }

    void staysATopLevelNonModalWindowWithAParent()
    {
        QWidget calculator;
        calculator.resize(434, 152);
        calculator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calculator));
        // Owned by the calculator, which deletes it at the end of the test. A widget with a parent
        // is normally embedded in it, so isWindow() below holds only if the viewer asks to be a
        // window of its own.
        auto *viewer = new HelpViewer(&calculator);
        viewer->showContents(QStringLiteral(VORNAQUIST_HELP_FILE));
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QVERIFY(viewer->isWindow());
        QVERIFY(!viewer->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(calculator.isEnabled());
        QCOMPARE(viewer->parentWidget(), &calculator);
    }

    // These are the names that assistive technology such as a screen reader announces. They matter
    // most for buttons that may show only an icon.
    void controlsHaveAccessibleNames_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("accessibleName");
        QTest::newRow("text") << "helpText"
                              << "Help text";
        QTest::newRow("back") << "backButton"
                              << "Back";
        QTest::newRow("forward") << "forwardButton"
                                 << "Forward";
        QTest::newRow("contents") << "contentsButton"
                                  << "Contents";
        QTest::newRow("find") << "findButton"
                              << "Find";
        QTest::newRow("find text") << "findEdit"
                                   << "Find text";
        QTest::newRow("find next") << "findNextButton"
                                   << "Find next";
        QTest::newRow("find previous") << "findPreviousButton"
                                       << "Find previous";
        QTest::newRow("close find bar") << "findCloseButton"
                                        << "Close find bar";
    }

    void controlsHaveAccessibleNames()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, accessibleName);
        HelpViewer viewer;
        // Looked up as a plain QWidget because the rows mix text, buttons and a line edit. The
        // viewer is never shown here, so its constructor has to create and name all of these
        // controls.
        auto *widget = viewer.findChild<QWidget *>(objectName);
        QVERIFY(widget);
        QCOMPARE(widget->accessibleName(), accessibleName);
    }
};

// Provides main() with a QApplication, which widgets need, and runs the private slots. The include
// after it is required because classes with Q_OBJECT are defined in this source file and not in a
// header.
QTEST_MAIN(HelpViewerTest)
#include "helpviewer_test.moc"

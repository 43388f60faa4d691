#include "application.h"


#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QResource>

#include <cmath>

namespace {

int argumentCount = 1;

char **programOnly(char **argv)
{
    static char *kept[2] = {nullptr, nullptr};
    kept[0] = argv[0];
    return kept;
}

} // namespace

Application::Application(int & /*argc*/, char **argv)
    : QApplication(argumentCount, programOnly(argv))
{
    title_ = titleFromExeName(exeName());
    setApplicationName(title_);
    if (const QIcon icon = mainIcon(); !icon.isNull())
        setWindowIcon(icon);
}

QIcon Application::mainIcon()
{
    // The program's icon is the resource it names MAINICON: a square of
    // RGBA bytes, row by row. Used as it lies in the executable, so no image
    // file is decoded and no image-format or icon-engine plugin is looked for.
    const QResource resource(QStringLiteral(":/MAINICON"));
    const QByteArray pixels = resource.uncompressedData();
    const auto side = int(std::lround(std::sqrt(double(pixels.size()) / 4)));
    if (side == 0 || qsizetype(side) * side * 4 != pixels.size())
        return {};
    const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), side, side,
                       QImage::Format_RGBA8888);
    // fromImage copies the pixels, so they need not outlive this call.
    return QIcon(QPixmap::fromImage(image));
}

Application::~Application()
{
    delete helpViewer_;
}

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

QString Application::exeName() const
{
    return QCoreApplication::applicationFilePath();
}

QString Application::titleFromExeName(const QString &exePath)
{
    QString name = QFileInfo(exePath).fileName();
    const qsizetype stop = name.indexOf(QLatin1Char('.'));
    if (stop >= 0)
        name.truncate(stop);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

bool Application::helpCommand(int command, quintptr /*data*/)
{
    if (command != HelpContents)
        return false;
    // The main window owns the viewer, which opens beside it.
    if (!helpViewer_)
        helpViewer_ = new HelpViewer(mainWindow_ ? mainWindow_.data() : activeWindow());
    helpViewer_->showContents(helpFile_);
    return true;
}

QString Application::failureText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void Application::reportFailure(const QString &message)
{
    // A held arrow would keep clicking behind the message box.
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button && button->autoRepeat() && button->isDown())
            button->setDown(false);
    }
    QMessageBox box(QMessageBox::Critical, title_, failureText(message), QMessageBox::Ok);
    box.exec();
}

void Application::reportCaught(const char *message) noexcept
{
    try {
        if (Application *app = instance())
            app->reportFailure(QString::fromUtf8(message));
    } catch (...) {
        // Nothing left to tell the user with.
    }
}

namespace {

bool asksForContextMenu(const QObject *receiver, const QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !receiver->isWidgetType())
        return false;
    // Windows turns Shift+F10 into a context-menu request of its own.
    if (QGuiApplication::platformName() == QLatin1String("windows"))
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
}

} // namespace

bool Application::notify(QObject *receiver, QEvent *event)
{
    if (asksForContextMenu(receiver, event)) {
        auto *widget = static_cast<QWidget *>(receiver);
        const QPoint centre = widget->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, centre, widget->mapToGlobal(centre));
        QApplication::sendEvent(widget, &request);
        event->accept();
        return true;
    }
    bool handled = false;
    guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

#include "platform/application.h"

#include "platform/accessibility.h"
#include "platform/contrast.h"
#include "platform/repeatarrow.h"

#include <QContextMenuEvent>
#include <QDynamicPropertyChangeEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QResource>

#include <algorithm>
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

Application::Application(int & /*argc*/, char **argv) : QApplication(argumentCount, programOnly(argv))
{
    installAccessibleInterfaces();
    title_ = titleFromExeName(exeName());
    setApplicationName(title_);
    if (const QIcon icon = mainIcon(); !icon.isNull())
        setWindowIcon(icon);
    setPalette(contrast::withReadableDisabledText(palette()));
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
    const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), side, side, QImage::Format_RGBA8888);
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
    ++failuresReported_;
    // A held arrow would keep clicking behind the message box.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *arrow = qobject_cast<RepeatArrow *>(widget))
            arrow->stopRepeat();
    }
    emit failureReported(message);
    // The box belongs to the window it interrupts, which gets its activation
    // and keyboard focus back when the box closes, also where no window
    // manager hands them back.
    QPointer<QWidget> window = activeWindow();
    if (!window)
        window = mainWindow_;
    QPointer<QWidget> focus = window ? window->focusWidget() : nullptr;
    QMessageBox box(QMessageBox::Critical, title_, failureText(message), QMessageBox::Ok,
                    window && window->isVisible() ? window.data() : nullptr);
    box.exec();
    if (window && window->isVisible()) {
        window->activateWindow();
        if (focus && focus->window() == window)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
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

constexpr char kFamiliesProperty[] = "fontFamilies";
constexpr char kPixelSizeProperty[] = "fontPixelSize";

void applyDescribedFont(QWidget *form)
{
    const QStringList families = form->property(kFamiliesProperty).toStringList();
    const int pixels = form->property(kPixelSizeProperty).toInt();
    if (families.isEmpty() && pixels <= 0)
        return;
    QFont font = form->font();
    if (!families.isEmpty())
        font.setFamilies(Application::FormFont::firstInstalled(families));
    if (pixels > 0)
        font.setPixelSize(pixels);
    form->setFont(font);
}

// Takes the font properties as setupUi() sets them, ahead of the controls.
class DescribedFontFollower : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange) {
            const QByteArray name = static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName();
            if (name == kFamiliesProperty || name == kPixelSizeProperty) {
                auto *form = static_cast<QWidget *>(watched);
                applyDescribedFont(form);
                QGuiApplication::setFont(form->font());
            }
        }
        return false;
    }
};

} // namespace

Application::FormFont::FormFont(QWidget *form)
    : form_(form),
      follower_(new DescribedFontFollower),
      desktopDefault_(QGuiApplication::font())
{
    form_->installEventFilter(follower_);
}

Application::FormFont::~FormFont()
{
    finish();
}

void Application::FormFont::finish()
{
    if (!follower_)
        return;
    form_->removeEventFilter(follower_);
    delete follower_;
    follower_ = nullptr;
    // Also when the description set nothing while followed.
    applyDescribedFont(form_);
    // QApplication::setFont would drop the desktop's own fonts for menus,
    // tooltips and message boxes and tell every widget; this changes only
    // the default back.
    if (QGuiApplication::font() != desktopDefault_)
        QGuiApplication::setFont(desktopDefault_);
}

QStringList Application::FormFont::firstInstalled(const QStringList &families)
{
    for (const QString &family : families) {
        // One family, looked up in the font list Qt keeps anyway.
        if (!QFontDatabase::writingSystems(family).isEmpty())
            return {family};
    }
    return families;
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
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    const quint64 outerPress = failuresAtPress_;
    if (press)
        failuresAtPress_ = failuresReported_;
    bool handled = false;
    guarded([&] { handled = QApplication::notify(receiver, event); });
    if (press)
        failuresAtPress_ = outerPress;
    return handled;
}

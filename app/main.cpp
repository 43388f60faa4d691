#include "platform/application.h"
#include "window/VornaQuistCalc.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    // Matches the desktop entry on Wayland; set before the window exists.
    QGuiApplication::setDesktopFileName(QStringLiteral(VORNAQUIST_APP_ID));
    TfrmVornaQuist window;
    app.setMainWindow(&window);
    window.show();
    return app.exec();
}

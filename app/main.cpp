#include "application.h"
#include "VornaQuistCalc.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    TfrmVornaQuist window;
    window.show();
    return app.exec();
}

#include "tools/readme/VellinLauncher.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // The application object gives the program's own path; no event loop runs.
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    if (!arguments.isEmpty())
        arguments.first() = QCoreApplication::applicationFilePath();
    XdgReadmeOpener opener;
    return vellinMain(arguments, opener);
}

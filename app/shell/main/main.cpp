// Plenwick: start-up. Settings first, then the application object, the
// registrations of the layers, the menu bar, the scripting service on the
// session bus, and the documents of the command line (or a new, untitled
// card design).

#include "app/environment/CAEnvironment.h"
#include "app/shell/CommandLineOptions.h"
#include "app/shell/ScriptingAdaptor.h"
#include "app/shell/ScriptingService.h"
#include "app/shell/SettingsSeeding.h"
#include "app/shell/ui/CCDocumentController.h"
#include "app/shell/ui/FloatingPanels.h"
#include "app/shell/ui/MainMenu.h"
#include "app/shell/ui/PlenwickApplication.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "platform/defaults/UserDefaults.h"

#include <QDir>
#include <QIcon>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <cstdio>

int main(int argc, char** argv)
{
    // The XDG folders of the application are named after it:
    // ~/.config/Plenwick, ~/.cache/Plenwick, ~/.local/share/Plenwick.
    QCoreApplication::setApplicationName(QStringLiteral("Plenwick"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PLENWICK_VERSION));
    PlenwickApplication app(argc, argv);
    app.setDesktopFileName(QStringLiteral("plenwick"));
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("plenwick")));
    app.setQuitOnLastWindowClosed(false);

    QString error;
    const std::optional<CommandLineOptions> options =
        CommandLineOptions::parse(app.arguments(), &error);
    if (!options) {
        std::fprintf(stderr, "plenwick: %s\n%s", qPrintable(error),
                     qPrintable(CommandLineOptions::helpText()));
        return 2;
    }
    if (options->help) {
        std::fputs(qPrintable(CommandLineOptions::helpText()), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("Plenwick %s\n", PLENWICK_VERSION);
        return 0;
    }
    const bool selfTest = !options->selfTestScript.isEmpty();
    if (selfTest && !CommandLineOptions::selfTestAllowed(QProcessEnvironment::systemEnvironment())) {
        std::fprintf(stderr, "plenwick: --self-test-script runs only with PLENWICK_SELF_TEST=1\n");
        return 2;
    }

    // A second start hands its files to the instance that runs already.
    if (!selfTest && ScriptingService::isRunningElsewhere()) {
        if (ScriptingService::forwardToRunningInstance(options->files,
                                                       options->newDocument || options->files.isEmpty(),
                                                       &error))
            return 0;
        std::fprintf(stderr, "plenwick: the running Plenwick did not answer: %s\n", qPrintable(error));
        return 1;
    }

    // Settings seeded for this screen; existing values stay.
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!configFolder.isEmpty()) {
        QDir().mkpath(configFolder);
        defaults.setFilePath(QDir(configFolder).filePath(QStringLiteral("defaults.plist")));
    }
    const QScreen* screen = app.primaryScreen();
    SettingsSeeding::seedPreferences(defaults, screen ? screen->geometry().width() : 1024);

    CCDocumentController documentController;
    auto* panels = new FloatingPanels(&documentController);
    documentController.setNextResponder(panels);
    installApplicationServices(documentController);

    // The menu bar, shown by every document window.
    MainMenuSources sources;
    sources.documentController = &documentController;
    MainMenu* menu = MainMenu::createMainMenu(sources, &documentController);
    documentController.attachOpenRecentMenu(menu->openRecentMenu());
    CCMainWindowController::setWindowDecorator(
        [menu](CCMainWindowController& window) { menu->installMenuBar(&window); });

    // The scripting service on the user's session bus.
    QObject scriptingRoot;
    if (!selfTest) {
        new ScriptingAdaptor(&scriptingRoot, CAEnvironment::sharedEnvironment(), documentController);
        if (ScriptingService::registerService(&scriptingRoot))
            qputenv(qPrintable(ScriptingService::serviceVariable()),
                    ScriptingService::serviceName().toUtf8());
    }

    if (selfTest) {
        const int code = documentController.runSelfTestScript(options->selfTestScript);
        defaults.synchronize();
        return code;
    }

    documentController.applicationDidFinishLaunching(*options);
    const int code = app.exec();
    ScriptingService::unregisterService();
    defaults.synchronize();
    return code;
}

// Plenwick: start-up. Settings first, then the application object, the
// registrations of the layers, the menu bar, the scripting service on the
// session bus, and the documents of the command line (or a new, untitled
// card design).

#include "environment/ApplicationBundle.h"
#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "app/CommandLineOptions.h"
#include "app/PreviousVersionMigration.h"
#include "app/ScriptingAdaptor.h"
#include "app/ScriptingService.h"
#include "app/SettingsSeeding.h"
#include "app/SoftwareUpdater.h"
#include "app/ui/CCDocumentController.h"
#include "app/ui/CPreferencesController.h"
#include "app/ui/FloatingPanels.h"
#include "app/ui/MainMenu.h"
#include "app/ui/PlenwickApplication.h"
#include "foundation/LocalizedStringHook.h"
#include "inspector/ui/InspectorController.h"
#include "layouts/ui/CTemplateListController.h"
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

namespace {

// With PLENWICK_STARTUP_MARKER set, prints one line when the first window is
// on screen (for the start-up benchmark).
class FirstExposeMarker : public QObject
{
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && object->isWindowType()
            && static_cast<QWindow*>(object)->isExposed()) {
            std::fputs("plenwick: first window shown\n", stdout);
            std::fflush(stdout);
            QCoreApplication::instance()->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The XDG folders of the application are named after it:
    // ~/.config/Plenwick, ~/.cache/Plenwick, ~/.local/share/Plenwick.
    QCoreApplication::setApplicationName(QStringLiteral("Plenwick"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PLENWICK_VERSION));
    PlenwickApplication app(argc, argv);
    app.setDesktopFileName(QStringLiteral("plenwick"));
    // The installed theme icon; run from the build tree, the one of the resources.
    app.setWindowIcon(QIcon::fromTheme(
        QStringLiteral("plenwick"),
        QIcon(ApplicationBundle::resourcesPath() + QStringLiteral("/images/plenwick.svg"))));
    app.setQuitOnLastWindowClosed(false);
    if (qEnvironmentVariableIsSet("PLENWICK_STARTUP_MARKER"))
        app.installEventFilter(new FirstExposeMarker);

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

    // What the previous version left is taken over once.
    PreviousVersionMigration::migrate(CCEnvironment::appLocalPath(), defaults);

    CCDocumentController documentController;
    auto* panels = new FloatingPanels(&documentController);
    documentController.setNextResponder(panels);
    installApplicationServices(documentController);

    // The menu bar, shown by every document window.
    MainMenuSources sources;
    sources.documentController = &documentController;
    sources.preferencesController = CPreferencesController::sharedPreferencesController();
    sources.inspector = InspectorController::shared();
    sources.inspectorSheets = InspectorController::sheets();
    sources.templateListController = CTemplateListController::shared();
    MainMenu* menu = MainMenu::createMainMenu(sources, &documentController);
    documentController.attachOpenRecentMenu(menu->openRecentMenu());
    documentController.attachWindowsMenu(menu->windowsMenu());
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

    // The software updater schedules its own daily check.
    documentController.attachUpdater(SoftwareUpdater::sharedUpdater());
    documentController.applicationDidFinishLaunching(*options);
    const int code = app.exec();
    ScriptingService::unregisterService();
    defaults.synchronize();
    return code;
}

#pragma once

// The menu bar of the application, built once in code from its tables.
//
// Items of four kinds: commands sent along the command chain (their
// property "command" holds the action's name, and the router enables them
// by what the chain can do), commands sent to a named receiver, items bound
// to a key path from the application context (a property of the front
// window's controller or of the selected page objects; the bindings enable
// them), and radio submenus. Key equivalents map Command to Ctrl, Option to
// Alt and Control to Meta; all are application-wide shortcuts, so they also
// work while a panel (the inspector) has the focus.
//
// The menus exist once; every document window gets its own QMenuBar that
// shows these same menus (installMenuBar), so there is one set of items,
// bindings and shortcuts however many windows are open.

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

class QMainWindow;
class QMenuBar;

namespace platform {
class ActionRouter;
}

// The receivers and lists the menu is built from. Null receivers make the
// items send their commands along the chain instead (so they stay disabled
// until a responder takes them); empty lists take the application's own.
struct MainMenuSources
{
    // Receives "orderFrontFontPanel:" of Window > "Fonts" (the document
    // controller, which toggles the font panel).
    QObject* documentController = nullptr;
    // "showWindow:" of "Preferences…".
    QObject* preferencesController = nullptr;
    // "checkForUpdates:" of "Check for Updates…".
    QObject* updater = nullptr;
    // "showDialog:" of "Print Multiple Designs…".
    QObject* templateListController = nullptr;
    // "changeSheet:" of Window > Inspector and the object of its "visible".
    QObject* inspector = nullptr;
    // Format > Font's "Show Fonts", "Bold", "Italic"; null: the shared font
    // manager.
    QObject* fontManager = nullptr;
    // The Help menu's links; null: the environment's own.
    QObject* environmentLinks = nullptr;
    // The root of the key paths; null: the application context.
    QObject* bindingRoot = nullptr;
    // Entries {"id", "lname"} of Insert > Barcode.
    QVariantList barcodeTypes;
    // Entries {"displayName", "tag"} of Window > Inspector.
    QVariantList inspectorSheets;
    // Entries {"id", "lname"} of Format > Text > Alignment.
    QVariantList textAlignments;
    // The folder of Insert > Smart Shape; null: the environment's.
    QString basicShapePath;
    // Null: the shared router.
    platform::ActionRouter* router = nullptr;
};

class MainMenu : public QObject
{
    Q_OBJECT

public:
    // Builds the whole menu (createMainMenu) and routes its commands.
    static MainMenu* createMainMenu(const MainMenuSources& sources, QObject* parent = nullptr);
    ~MainMenu() override;

    // The application menu, File, Edit, Insert, View, Format, Window, Help.
    QList<QMenu*> menus() const { return m_menus; }
    QMenu* applicationMenu() const { return m_menus.value(0); }
    QMenu* windowsMenu() const { return m_windowsMenu; }
    // File > "Open Recent", for the document controller to fill.
    QMenu* openRecentMenu() const { return m_openRecentMenu; }
    QMenu* shapesMenu() const { return m_shapesMenu; }

    // A menu bar for the window showing these menus; it becomes the
    // window's menu bar.
    QMenuBar* installMenuBar(QMainWindow* window);

    // Empties the menu and lists the shape pictures below the folder (every
    // depth, by name): bitmap and PDF files, not EPS, PS or HPI. Each item
    // sends "replaceBasicShapeWithMenu:" with {"shapeName": the file name
    // without folder and extension} as its data.
    static void fillShapesMenu(QMenu* menu, const QString& folder);

    // The lists the menu takes when the sources give none.
    static QVariantList defaultBarcodeTypes();
    static QVariantList defaultInspectorSheets();
    static QVariantList defaultTextAlignments();

private:
    explicit MainMenu(QObject* parent);

    QList<QMenu*> m_menus;
    QPointer<QMenu> m_windowsMenu;
    QPointer<QMenu> m_openRecentMenu;
    QPointer<QMenu> m_shapesMenu;
    QObject* m_ownedLinks = nullptr;
};

// The first menu with this title in the list and its submenus, depth first;
// null when none.
QMenu* findMenu(const QList<QMenu*>& menus, const QString& title);

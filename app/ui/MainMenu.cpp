/*
 * Builds the application's menus in one pass: createMainMenu resolves its sources, fills each
 * top-level menu through a Builder, hands the menus to the action router and then keeps Bold and
 * Italic in step with what that router can deliver. An item either carries a command, for a fixed
 * target or for the responder chain, or is bound to a key path. The menus belong to the MainMenu
 * object, and installMenuBar lends them to a window's bar. fillShapesMenu can be run again on its
 * submenu to list another folder.
 */
#include "app/ui/MainMenu.h"

#include "environment/CCEnvironment.h"
#include "app/ui/EnvironmentLinks.h"
#include "foundation/BindingGlue.h"
#include "foundation/LocalizedStringHook.h"
#include "foundation/OneOrNoneTransformer.h"
#include "foundation/ui/CRadioMenuItem.h"
#include "foundation/ui/MenuItemBuilders.h"
#include "inspector/ui/InspectorController.h"
#include "platform/kvc/ApplicationContext.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/FontManager.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <functional>

namespace {

// Modifier masks of the tables.
constexpr unsigned kCmd = 1048576;
// Each combination is a sum of single bits, so a new one is made by adding: 1048576 (kCmd) plus
// 131072 for Shift gives 1179648, plus 524288 (kOpt) gives 1572864, plus 262144 for Control gives
// 1310720, and kCmd, kOpt and Shift together give 1703936.
constexpr unsigned kCmdShift = 1179648;
constexpr unsigned kCmdOpt = 1572864;
constexpr unsigned kCmdOptShift = 1703936;
constexpr unsigned kCmdCtrl = 1310720;
constexpr unsigned kOpt = 524288;

// How a title is looked up.
enum class Text
{
    Cc,       // key of the table "cc"
    CcDots,   // the same with the ellipsis
    Pw,       // key of the table "pw"
    PwDots,
    Literal,
    LiteralDots,
};

// Turns a key into the text an item shows. The order of the steps matters: lookup, application
// name, ellipsis, and the doubling of "&" last, so that an "&" brought in by a translation or by
// the application's name is doubled too. A result must not be passed in again as a literal: "&&"
// would become "&&&&".
QString title(const QString& key, Text text = Text::Cc)
{
    QString result;
    switch (text) {
    case Text::Cc:
    case Text::CcDots:
        result = localizedString(QStringLiteral("cc"), key);
        break;
    case Text::Pw:
    case Text::PwDots:
        result = localizedString(QStringLiteral("pw"), key);
        break;
    case Text::Literal:
    case Text::LiteralDots:
        result = key;
        break;
    }
    if (result.contains(QLatin1String("%@")))
        result = formatWithAppName(result);
    if (text == Text::CcDots || text == Text::PwDots || text == Text::LiteralDots)
        result = lableFor(result, typeOfLabelEllipsis);
    // Menus read "&" as the mark of a mnemonic ("Date & Time" would show as
    // "Date _Time"); doubled it shows as itself.
    return result.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Adds items of the table kinds to one menu.
class Builder
{
public:
    // root may be null for a Builder that is asked just for its menu or for plain items, as in
    // addMenu and fillShapesMenu; main, selection and toggleMain bind to it and need a real
    // object.
    Builder(QMenu* menu, QObject* root) : m_menu(menu), m_root(root) {}

    QMenu* menu() const { return m_menu; }

    // A command for the chain (or for the target when there is one).
    QAction* plain(const QString& key, const char* command, const QString& equivalent = {},
                   unsigned mask = 0, Text text = Text::Cc, int tag = 0)
    {
        return add(MenuItem(title(key, text), command, nullptr, equivalent, mask, false, tag,
                            m_menu));
    }
    QAction* action(const QString& key, const char* command, QObject* target,
                    const QString& equivalent = {}, unsigned mask = 0, bool showState = false,
                    int tag = 0, Text text = Text::Cc)
    {
        // Takes the same path as plain but can name a target and show a state. A null target is
        // allowed and leaves the command to the chain, which several Insert items rely on.
        return add(MenuItem(title(key, text), command, target, equivalent, mask, showState, tag,
                            m_menu));
    }
    // Bound to a key of the front window's controller.
    QAction* main(const QString& key, const QString& property, bool showState,
                  const QString& equivalent = {}, unsigned mask = 0, Text text = Text::Cc)
    {
        // The property is plain text that goes into a key path, so a misspelt one still compiles.
        // Callers write it with its leading dot, as in ".zoomFitWidth".
        return add(MenuItem(title(key, text), m_root, mainWCKey(property), equivalent, mask,
                            showState, platform::kvc::BindingOptions(), m_menu));
    }
    // Bound to a key of the selected page objects.
    QAction* selection(const QString& key, const QString& property, bool showState,
                       const QString& equivalent = {}, unsigned mask = 0)
    {
        return add(MenuItem(title(key), m_root, selCompKey(property), equivalent, mask, showState,
                            makeOpt(placeholdersNone, OneOrNoneTransformer::shared()), m_menu));
    }
    QAction* toggle(const QString& yesKey, const QString& noKey, QObject* object,
                    const QString& keyPath, const QString& equivalent = {}, unsigned mask = 0)
    {
        // The two titles are written to fit the bound value, the first for true and the second for
        // false: "Hide Toolbar" comes before "Show Toolbar" for a key that says the toolbar is
        // visible. Swapped, the item would announce the opposite of what it does.
        QAction* item = add(MenuItem(title(yesKey), title(noKey), object, keyPath, equivalent, mask, m_menu));
        // Its title follows the state; both are kept for whoever lists the items.
        item->setProperty("toggleTitles", QStringList{title(yesKey), title(noKey)});
        return item;
    }
    QAction* toggleMain(const QString& yesKey, const QString& noKey, const QString& property,
                        const QString& equivalent = {}, unsigned mask = 0)
    {
        return toggle(yesKey, noKey, m_root, mainWCKey(property), equivalent, mask);
    }
    QMenu* submenu(const QString& key, Text text = Text::Cc)
    {
        // The submenu is a child of its parent menu and is deleted with it, so it must not go into
        // m_menus as well, or it would be deleted twice. titleKey keeps the untranslated key,
        // which is the same in each language.
        auto* sub = new QMenu(title(key, text), m_menu);
        sub->setProperty("titleKey", key);
        m_menu->addMenu(sub);
        return sub;
    }
    void separator() { m_menu->addSeparator(); }

private:
    QAction* add(QAction* item)
    {
        // With Qt's default context a key works just in the window that holds the menu; this one
        // lets it work from the application's other windows too. Qt triggers neither of two
        // enabled actions that share a key in this context, so a key may be given to one item
        // alone.
        item->setShortcutContext(Qt::ApplicationShortcut);
        m_menu->addAction(item);
        return item;
    }

    QMenu* m_menu;
    QObject* m_root;
};

// A top-level menu; MainMenu deletes it.
QMenu* newMenu(const QString& key)
{
    // An empty key gives an empty title, which the application menu then replaces. The menu has no
    // parent, so the caller must append it to m_menus, or nothing will delete it.
    auto* menu = new QMenu(key.isEmpty() ? QString() : title(key));
    menu->setProperty("titleKey", key);
    return menu;
}

} // namespace

MainMenu::MainMenu(QObject* parent) : QObject(parent) {}

MainMenu::~MainMenu()
{
    // The menus are no children of this object (menus take widgets as
    // parents); delete them with it.
    for (QMenu* menu : std::as_const(m_menus))
        delete menu;
}

QVariantList MainMenu::defaultBarcodeTypes()
{
    auto entry = [](int id, const char* name) {
        return QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("lname"), QString::fromLatin1(name)}};
    };
    // The ids have gaps (0, 9, 11), so an item's position cannot stand for its type; the id
    // travels in the item's data. The names are not translated and are shown as literals.
    return {entry(0, "Code 128"), entry(9, "Data Matrix ASCII"), entry(11, "QR Code")};
}

QVariantList MainMenu::defaultInspectorSheets()
{
    QVariantList sheets;
    const char* names[] = {"Document", "Geometry", "Fill & Shadow", "Image", "Text", "Alignment"};
    // The tag is the index plus one: "Document" gets 1 and "Alignment" 6. The loop's 6 is the
    // length of names, so a sheet added to the array needs the bound changed with it. The names
    // stay out of title() here because createMainMenu passes them through it as literals, and the
    // "&" of "Fill & Shadow" must be doubled just once.
    for (int i = 0; i < 6; ++i)
        sheets.append(QVariantMap{{QStringLiteral("displayName"),
                                   localizedString(QStringLiteral("cc"), QString::fromLatin1(names[i]))},
                                  {QStringLiteral("tag"), i + 1}});
    return sheets;
}

QVariantList MainMenu::defaultTextAlignments()
{
    auto entry = [](int id, const char* key) {
        return QVariantMap{{QStringLiteral("id"), id},
                           {QStringLiteral("lname"), title(QString::fromLatin1(key))}};
    };
    // Unlike the inspector's sheets, these names have already been through title() and go to the
    // radio item as they are. The ids 0, 1, 2 and 4 are values, not positions: "Justify" is fourth
    // but has 4, with 3 left out.
    return {entry(0, "Align Left"), entry(1, "Center"), entry(2, "Align Right"), entry(4, "Justify")};
}

// Missing sources have different fallbacks: binding root, font manager and router become the
// shared objects, the links an object made here, and empty lists the defaults above, while a null
// updater or controller stays null and leaves its command to the chain. These choices are made
// once, during this call. The result belongs to parent, or to the caller when parent is null.
MainMenu* MainMenu::createMainMenu(const MainMenuSources& sources, QObject* parent)
{
    auto* result = new MainMenu(parent);
    QObject* root = sources.bindingRoot ? sources.bindingRoot : platform::kvc::ApplicationContext::shared();
    QObject* fonts = sources.fontManager ? sources.fontManager : platform::FontManager::sharedFontManager();
    QObject* links = sources.environmentLinks;
    if (!links) {
        // Links made here are a child of the menu object and go with it; links passed in stay the
        // caller's.
        links = new EnvironmentLinks(result);
        result->m_ownedLinks = links;
    }
    QObject* inspector = sources.inspector;

    // The order of these calls is the order in the menu bar, since installMenuBar walks m_menus.
    // The Builder returned here has no root: the callers below take just its menu and wrap it in a
    // Builder that has one.
    auto addMenu = [result](const QString& key) {
        QMenu* menu = newMenu(key);
        result->m_menus.append(menu);
        return Builder(menu, nullptr);
    };

    // Application menu. It carries the application's name on this desktop.
    {
        // Made with an empty key because its title is the application's name and not a looked-up
        // text; its titleKey stays empty too.
        QMenu* menu = newMenu(QString());
        menu->setTitle(formatWithAppName(QStringLiteral("%@")));
        result->m_menus.append(menu);
        Builder b(menu, root);
        b.plain(QStringLiteral("About %@"), "aboutWindow:");
        b.separator();
        b.action(QStringLiteral("Check for Updates"), "checkForUpdates:", sources.updater, {}, 0,
                 false, 0, Text::CcDots);
        b.action(QStringLiteral("Preferences"), "showWindow:", sources.preferencesController,
                 QStringLiteral(","), kCmd, false, 0, Text::CcDots);
        b.separator();
        b.plain(QStringLiteral("Hide %@"), "hide:", QStringLiteral("h"), kCmd);
        b.plain(QStringLiteral("Hide Others"), "hideOtherApplications:", QStringLiteral("h"), kCmdOpt);
        b.plain(QStringLiteral("Show All"), "unhideAllApplications:");
        b.separator();
        b.plain(QStringLiteral("Quit %@"), "terminate:", QStringLiteral("q"), kCmd);
    }

    // File.
    {
        Builder b(addMenu(QStringLiteral("File (MenuItem)")).menu(), root);
        b.plain(QStringLiteral("New"), "newDocument:", QStringLiteral("n"), kCmd);
        b.plain(QStringLiteral("New from Assistant"), "runAssistant:", QStringLiteral("n"),
                kCmdShift, Text::CcDots);
        b.plain(QStringLiteral("Open"), "openDocument:", QStringLiteral("o"), kCmd, Text::CcDots);
        QMenu* recent = b.submenu(QStringLiteral("Open Recent"));
        recent->setObjectName(QStringLiteral("NSRecentDocumentsMenu"));
        result->m_openRecentMenu = recent;
        b.separator();
        b.plain(QStringLiteral("Close"), "performClose:", QStringLiteral("w"), kCmd);
        b.plain(QStringLiteral("Save"), "saveDocument:", QStringLiteral("s"), kCmd);
        b.plain(QStringLiteral("Save As"), "saveDocumentAs:", QStringLiteral("s"), kCmdShift,
                Text::CcDots);
        b.plain(QStringLiteral("Save as Template"), "saveDocumentAsTemplate:", QStringLiteral("s"),
                kCmdOptShift, Text::CcDots);
        b.plain(QStringLiteral("Export"), "saveDocumentTo:", QStringLiteral("e"), kCmdOpt,
                Text::CcDots);
        b.plain(QStringLiteral("Revert to Saved"), "revertDocumentToSaved:");
        b.separator();
        b.main(QStringLiteral("Change Layout"), QStringLiteral(".openChangeLayoutDialog"), false, {},
               0, Text::CcDots);
        b.separator();
        b.main(QStringLiteral("Update Linked Data"), QStringLiteral(".updateLinkedData"), false);
        b.separator();
        b.plain(QStringLiteral("Calibrate Printer"), "calibratePrinter:", {}, 0, Text::CcDots);
        b.action(QStringLiteral("Print for Several People"), "printForSeveralPeople:", nullptr, {},
                 0, false, 0, Text::PwDots);
        b.action(QStringLiteral("Print Multiple Designs"), "showDialog:",
                 sources.templateListController, {}, 0, false, 0, Text::PwDots);
        b.plain(QStringLiteral("Print"), "printDocument:", QStringLiteral("p"), kCmd, Text::CcDots);
        b.separator();
        b.plain(QStringLiteral("Order Cards Online"), "onlinePrintDocument:", {}, 0, Text::PwDots);
    }

    // Edit.
    {
        Builder b(addMenu(QStringLiteral("Edit (MenuItem)")).menu(), root);
        b.plain(QStringLiteral("Undo"), "undo:", QStringLiteral("z"), kCmd);
        b.plain(QStringLiteral("Redo"), "redo:", QStringLiteral("z"), kCmdShift);
        b.separator();
        b.plain(QStringLiteral("Cut"), "cut:", QStringLiteral("x"), kCmd);
        b.plain(QStringLiteral("Copy"), "copy:", QStringLiteral("c"), kCmd);
        b.plain(QStringLiteral("Paste"), "paste:", QStringLiteral("v"), kCmd);
        b.plain(QStringLiteral("Paste and Match Style"), "pasteAsPlainText:", QStringLiteral("v"),
                kCmdOptShift);
        b.plain(QStringLiteral("Duplicate"), "duplicate:", QStringLiteral("d"), kCmd);
        b.plain(QStringLiteral("Delete"), "delete:", QString(QChar(0x0008)), 0);
        // The setting is asked while the menus are built, here and again under Insert: when it is
        // off the item is left out, not disabled.
        if (CCEnvironment::showScriptaneInterfaceElements())
            b.plain(QStringLiteral("Edit in Scriptane 2"), "editTethraItems:");
        b.separator();
        {
            Builder find(b.submenu(QStringLiteral("Find")), root);
            // The items down to "Use Selection for Find" send one and the same command, and the
            // tag tells the receiver which action is meant: 1 opens the panel, 2 is next, 3 is
            // previous and 7 takes the selection. A tag changed here alone would make the item do
            // something else.
            find.plain(QStringLiteral("Find"), "performFindPanelAction:", QStringLiteral("f"), kCmd,
                       Text::CcDots, 1);
            find.plain(QStringLiteral("Find Next"), "performFindPanelAction:", QStringLiteral("g"),
                       kCmd, Text::Cc, 2);
            find.plain(QStringLiteral("Find Previous"), "performFindPanelAction:",
                       QStringLiteral("g"), kCmdShift, Text::Cc, 3);
            find.plain(QStringLiteral("Use Selection for Find"), "performFindPanelAction:",
                       QStringLiteral("e"), kCmd, Text::Cc, 7);
            find.plain(QStringLiteral("Jump to Selection"), "centerSelectionInVisibleArea:",
                       QStringLiteral("j"), kCmd);
        }
        {
            Builder spelling(b.submenu(QStringLiteral("Spelling")), root);
            spelling.plain(QStringLiteral("Spelling"), "showGuessPanel:", QStringLiteral(":"), kCmd,
                           Text::CcDots);
            spelling.plain(QStringLiteral("Check Spelling"), "checkSpelling:", QStringLiteral(";"),
                           kCmd);
            spelling.plain(QStringLiteral("Check Spelling as You Type"),
                           "toggleContinuousSpellChecking:");
        }
        b.separator();
        b.plain(QStringLiteral("Select All"), "selectAll:", QStringLiteral("a"), kCmd);
    }

    // Insert.
    {
        QMenu* menu = addMenu(QStringLiteral("Insert")).menu();
        menu->menuAction()->setProperty("tag", 200);
        Builder b(menu, root);
        b.plain(QStringLiteral("Vertical Guide"), "addCenteredVerticalLayoutGuideline:");
        b.plain(QStringLiteral("Horizontal Guide"), "addCenteredHorizontalLayoutGuideline:");
        b.separator();
        {
            QMenu* barcodes = b.submenu(QStringLiteral("Barcode"));
            // An empty list counts as none given, so a caller cannot ask for an empty submenu this
            // way.
            const QVariantList types =
                sources.barcodeTypes.isEmpty() ? defaultBarcodeTypes() : sources.barcodeTypes;
            Builder bb(barcodes, root);
            for (const QVariant& entry : types) {
                const QVariantMap map = entry.toMap();
                QAction* item = bb.action(map.value(QStringLiteral("lname")).toString(),
                                          "insertBarcode:", nullptr, {}, 0, false, 0, Text::Literal);
                // Each barcode sends the same command; the item's data says which type is meant,
                // so "QR Code" carries 11 whatever its place in the list.
                item->setData(map.value(QStringLiteral("id")));
            }
        }
        b.action(QStringLiteral("File Data"), "insertDataField:", nullptr);
        b.action(QStringLiteral("Counter"), "insertCounter:", nullptr);
        b.plain(QStringLiteral("Text Box"), "insertTextExtBox:");
        b.separator();
        {
            Builder image(b.submenu(QStringLiteral("Image")), root);
            image.plain(QStringLiteral("From File"), "insertImage:", QStringLiteral("i"), kCmdOpt,
                        Text::CcDots);
            image.action(QStringLiteral("Merged Image"), "insertMergedImage:", nullptr, {}, 0,
                         false, 0, Text::Pw);
            image.main(QStringLiteral("Generate Random"), QStringLiteral(".openImageGenerator"),
                       false, {}, 0, Text::CcDots);
            image.main(QStringLiteral("Collage Layout"), QStringLiteral(".openCollageGenerator"),
                       false, {}, 0, Text::CcDots);
            image.main(QStringLiteral("Search on the Internet"), QStringLiteral(".searchInternet"),
                       false, {}, 0, Text::CcDots);
        }
        QMenu* shapes = b.submenu(QStringLiteral("Smart Shape"));
        result->m_shapesMenu = shapes;
        // Just a null path stands for the default folder. One that is empty but not null is passed
        // on as it is, and fillShapesMenu then leaves the submenu empty.
        fillShapesMenu(shapes, sources.basicShapePath.isNull() ? CCEnvironment::basicShapePath()
                                                               : sources.basicShapePath);
        // The current window controller receives these; at start-up there is
        // none, so they travel the chain like the others.
        b.action(QStringLiteral("Google Maps"), "openGoogleMapsBrowser", nullptr, {}, 0, false, 0,
                 Text::LiteralDots);
        if (CCEnvironment::showScriptaneInterfaceElements())
            b.plain(QStringLiteral("Scriptane"), "scriptane:", {}, 0, Text::LiteralDots);
        b.separator();
        b.action(QStringLiteral("Date & Time"), "openSmartFieldEditorForDateTime", nullptr, {}, 0,
                 false, 0, Text::CcDots);
        b.action(QStringLiteral("Page Number"), "openSmartFieldEditorForPages", nullptr, {}, 0,
                 false, 0, Text::CcDots);
    }

    // View.
    {
        Builder b(addMenu(QStringLiteral("View")).menu(), root);
        b.plain(QStringLiteral("Zoom In"), "zoomIn:", QStringLiteral("+"), kCmdCtrl, Text::Cc, 301);
        b.plain(QStringLiteral("Zoom Out"), "zoomOut:", QStringLiteral("-"), kCmdCtrl, Text::Cc, 302);
        b.plain(QStringLiteral("Actual Size"), "setZoom100:", {}, 0, Text::Cc, 303);
        b.separator();
        b.main(QStringLiteral("Fit Width"), QStringLiteral(".zoomFitWidth"), true, QStringLiteral("w"),
               kCmdCtrl);
        b.main(QStringLiteral("Fit Height"), QStringLiteral(".zoomFitHeight"), true,
               QStringLiteral("h"), kCmdCtrl);
        b.main(QStringLiteral("Fit Page"), QStringLiteral(".zoomFitPage"), true, QStringLiteral("p"),
               kCmdCtrl);
        b.separator();
        b.plain(QStringLiteral("Hide Rulers"), "showRuler:", QStringLiteral("r"), kCmd);
        b.plain(QStringLiteral("Show Pages Preview"), "togglePagesPreviewPanel:");
        b.toggleMain(QStringLiteral("Show Front Side"), QStringLiteral("Show Back Side"),
                     QStringLiteral(".currentSide"));
        b.plain(QStringLiteral("Toggle Preview Mode"), "showLayoutElements:", QStringLiteral("\\"),
                kCmd);
        b.toggleMain(QStringLiteral("Show Foreground"), QStringLiteral("Show Background"),
                     QStringLiteral(".editBackgroundMode"));
        b.toggleMain(QStringLiteral("Hide Foreground Objects"),
                     QStringLiteral("Show Foreground Objects"),
                     QStringLiteral(".showForegroundObjects"));
        b.separator();
        // Ctrl+Alt+T opens a terminal on common desktops: no key here.
        b.toggleMain(QStringLiteral("Hide Toolbar"), QStringLiteral("Show Toolbar"),
                     QStringLiteral(".window.toolbar.visible"));
        b.plain(QStringLiteral("Customize Toolbar"), "runToolbarCustomizationPalette:", {}, 0,
                Text::CcDots);
        b.separator();
        b.toggleMain(QStringLiteral("Exit Full Screen"), QStringLiteral("Enter Full Screen"),
                     QStringLiteral(".fullScreenMode"), QStringLiteral("f"), kCmdCtrl);
    }

    // Format.
    QList<QAction*> fontTraits;
    // fontTraits and fontMenu are declared outside the Format block because Bold and Italic are
    // validated at the end of this function, after routing.
    QMenu* fontMenu = nullptr;
    {
        Builder b(addMenu(QStringLiteral("Format")).menu(), root);
        {
            Builder font(b.submenu(QStringLiteral("Font")), root);
            font.action(QStringLiteral("Show Fonts"), "orderFrontFontPanel:", fonts,
                        QStringLiteral("t"), kCmd);
            // The tag tells the font manager which trait to add, 2 for bold and 1 for italic. Both
            // items are also collected in fontTraits: with the font manager as fixed target, they
            // would not show by themselves whether anything on the chain can take the new font.
            fontTraits << font.action(QStringLiteral("Bold"), "addFontTrait:", fonts,
                                      QStringLiteral("b"), kCmd, false, 2);
            fontTraits << font.action(QStringLiteral("Italic"), "addFontTrait:", fonts,
                                      QStringLiteral("i"), kCmd, false, 1);
            fontMenu = font.menu();
            font.action(QStringLiteral("Underline"), "underline:", nullptr, QStringLiteral("u"), kCmd);
            font.action(QStringLiteral("Outline"), "outline:", nullptr, QStringLiteral("o"),
                        kCmdShift);
            font.separator();
            font.selection(QStringLiteral("Bigger"), QStringLiteral(".textIncreseFontSize"), false,
                           QStringLiteral("+"), kCmd);
            font.selection(QStringLiteral("Smaller"), QStringLiteral(".textDecreseFontSize"), false,
                           QStringLiteral("-"), kCmd);
            font.separator();
            {
                // Ctrl+Alt+Left/Right switch workspaces on Linux desktops: no keys.
                Builder kern(font.submenu(QStringLiteral("Kern")), root);
                kern.plain(QStringLiteral("Use Default"), "useStandardKerning:");
                kern.plain(QStringLiteral("Use None"), "turnOffKerning:");
                kern.plain(QStringLiteral("Tighten"), "tightenKerning:");
                kern.plain(QStringLiteral("Loosen"), "loosenKerning:");
            }
            {
                Builder ligature(font.submenu(QStringLiteral("Ligature")), root);
                ligature.plain(QStringLiteral("Use Default"), "useStandardLigatures:");
                ligature.plain(QStringLiteral("Use None"), "turnOffLigatures:");
                ligature.plain(QStringLiteral("Use All"), "useAllLigatures:");
            }
            {
                Builder baseline(font.submenu(QStringLiteral("Baseline")), root);
                baseline.plain(QStringLiteral("Use Default"), "unscript:");
                baseline.plain(QStringLiteral("Superscript"), "superscript:");
                baseline.plain(QStringLiteral("Subscript"), "subscript:");
                // 0xF700 and 0xF701 are AppKit's codes for the up and down arrow keys, which have
                // no character of their own; here they go with kOpt alone.
                baseline.plain(QStringLiteral("Rise"), "raiseBaseline:", QString(QChar(0xF700)), kOpt);
                baseline.plain(QStringLiteral("Lower"), "lowerBaseline:", QString(QChar(0xF701)), kOpt);
            }
        }
        {
            QMenu* text = b.submenu(QStringLiteral("Text"));
            const QVariantList alignments =
                sources.textAlignments.isEmpty() ? defaultTextAlignments() : sources.textAlignments;
            // A radio item is a single action with a menu of choices, bound to the alignment of
            // the selection, and the list's ids are the values it works with. The Builder has no
            // kind for it, so it is added by hand and gets no application-wide shortcut context.
            CRadioMenuItem* alignment = RadioMenuItem(title(QStringLiteral("Alignment")), root,
                                                      selCompKey(QStringLiteral(".textAlignment")),
                                                      alignments, text);
            text->addAction(alignment);
            Builder tb(text, root);
            tb.plain(QStringLiteral("Toggle Writing Direction"), "toggleBaseWritingDirection:");
            tb.separator();
            tb.selection(QStringLiteral("Hyphenation"), QStringLiteral(".textHyphenation"), true);
        }
        {
            Builder image(b.submenu(QStringLiteral("Image")), root);
            image.main(QStringLiteral("Edit"), QStringLiteral(".openImageEditorDialog"), false, {}, 0,
                       Text::CcDots);
            image.selection(QStringLiteral("Tile"), QStringLiteral(".imageTiled"), true);
            image.main(QStringLiteral("Crop"), QStringLiteral(".cropMode"), false);
            image.selection(QStringLiteral("Original Size"), QStringLiteral(".imageOriginalSize"),
                            false);
        }
        b.separator();
        b.selection(QStringLiteral("Add Shadow"), QStringLiteral(".hasShadow"), true);
        b.separator();
        b.plain(QStringLiteral("Bring Forward"), "selectedStepFront:", QStringLiteral("f"), kCmdOpt);
        b.plain(QStringLiteral("Bring to Front"), "selectedOrderFront:", QStringLiteral("f"), kCmdShift);
        b.plain(QStringLiteral("Send Backward"), "selectedStepBack:", QStringLiteral("b"), kCmdOpt);
        b.plain(QStringLiteral("Send to Back"), "selectedOrderBack:", QStringLiteral("b"), kCmdShift);
        b.separator();
        b.plain(QStringLiteral("Move to Background"), "sendToOtherLayer:");
        b.separator();
        {
            Builder align(b.submenu(QStringLiteral("Align")), root);
            align.main(QStringLiteral("Left Edges"), QStringLiteral(".alignComponentsLeft"), false);
            align.main(QStringLiteral("Right Edges"), QStringLiteral(".alignComponentsRight"), false);
            align.main(QStringLiteral("Top Edges"), QStringLiteral(".alignComponentsTop"), false);
            align.main(QStringLiteral("Bottom Edges"), QStringLiteral(".alignComponentsBottom"), false);
            align.separator();
            align.main(QStringLiteral("Centers Horizontally"),
                       QStringLiteral(".alignComponentsCenterHorizontally"), false);
            align.main(QStringLiteral("Centers Vertically"),
                       QStringLiteral(".alignComponentsCenterVertically"), false);
        }
        {
            Builder distribute(b.submenu(QStringLiteral("Distribute")), root);
            distribute.main(QStringLiteral("Spacing Horizontally"),
                            QStringLiteral(".distributeComponentsSpacingHorizontally"), false);
            distribute.main(QStringLiteral("Spacing Vertically"),
                            QStringLiteral(".distributeComponentsSpacingVertically"), false);
            distribute.main(QStringLiteral("Centers Horizontally"),
                            QStringLiteral(".distributeComponentsCenterHorizontally"), false);
            distribute.main(QStringLiteral("Centers Vertically"),
                            QStringLiteral(".distributeComponentsCenterVertically"), false);
        }
        b.main(QStringLiteral("Center Horizontally"), QStringLiteral(".alignComponentsToHDocumentCenter"),
               false);
        b.main(QStringLiteral("Center Vertically"), QStringLiteral(".alignComponentsToVDocumentCenter"),
               false);
        b.separator();
        b.main(QStringLiteral("Group"), QStringLiteral(".groupSelectedComponents"), false,
               QStringLiteral("g"), kCmdOpt);
        b.main(QStringLiteral("Ungroup"), QStringLiteral(".ungroupSelectedGroups"), false,
               QStringLiteral("g"), kCmdOptShift);
        b.separator();
        b.toggleMain(QStringLiteral("Unlock Guides"), QStringLiteral("Lock Guides"),
                     QStringLiteral(".lockAllGuidelines"));
    }

    // Window.
    {
        Builder b(addMenu(QStringLiteral("Window")).menu(), root);
        result->m_windowsMenu = b.menu();
        // Ctrl+W belongs to File > "Close", which comes first.
        b.plain(QStringLiteral("Close Window"), "performClose:");
        b.plain(QStringLiteral("Minimize"), "performMiniaturize:", QStringLiteral("m"), kCmd);
        b.separator();
        b.plain(QStringLiteral("Bring All to Front"), "arrangeInFront:");
        b.separator();
        b.plain(QStringLiteral("Contacts"), "contactsCollection:");
        {
            Builder import(b.submenu(QStringLiteral("Import")), root);
            import.plain(QStringLiteral("Photos"), "photosCollection:", {}, 0, Text::Literal);
            import.plain(QStringLiteral("iPhoto"), "iPhotoCollection:", {}, 0, Text::Literal);
            import.plain(QStringLiteral("Aperture"), "apertureCollection:", {}, 0, Text::Literal);
            import.plain(QStringLiteral("Custom Folder"), "customFolderCollection:");
        }
        {
            Builder clipart(b.submenu(QStringLiteral("Clipart")), root);
            clipart.plain(QStringLiteral("Clipart Collection"), "clipArtCollection:");
            clipart.plain(QStringLiteral("Smart Shapes"), "smartShapesCollection:");
            clipart.plain(QStringLiteral("Image Depot"), "imageDepotCollection:");
        }
        b.separator();
        if (inspector) {
            // The state comes from the inspector itself and not from the binding root, so it does
            // not depend on which window is in front.
            b.toggle(QStringLiteral("Hide Inspector"), QStringLiteral("Show Inspector"), inspector,
                     QStringLiteral("visible"), QStringLiteral("i"), kCmdShift);
        } else {
            // Until an inspector exists the item stands in its place, disabled.
            QAction* item = b.plain(QStringLiteral("Show Inspector"), nullptr, QStringLiteral("i"),
                                    kCmdShift);
            item->setEnabled(false);
        }
        {
            Builder sheets(b.submenu(QStringLiteral("Inspector")), root);
            // The shared inspector checks the item of its sheet as the menu opens.
            if (auto* shared = qobject_cast<InspectorController*>(inspector))
                shared->attachSheetMenu(sheets.menu());
            const QVariantList list =
                sources.inspectorSheets.isEmpty() ? defaultInspectorSheets() : sources.inspectorSheets;
            int position = 0;
            // The key comes from the place in the list but the tag from the entry, so they can
            // differ in a caller's list: a first entry with tag 5 gets the key 1 and sends 5. From
            // the tenth entry on there is no key, since "10" is not a single key.
            for (const QVariant& entry : list) {
                const QVariantMap map = entry.toMap();
                ++position;
                const QString key = position <= 9 ? QString::number(position) : QString();
                sheets.action(map.value(QStringLiteral("displayName")).toString(), "changeSheet:",
                              inspector, key, kCmd, true, map.value(QStringLiteral("tag")).toInt(),
                              Text::Literal);
            }
        }
        b.separator();
        b.plain(QStringLiteral("Barcode Reader"), "openBarcodeReader:", {}, 0, Text::PwDots);
        b.separator();
        b.plain(QStringLiteral("Colors"), "orderFrontColorPanel:", QStringLiteral("c"), kCmdShift);
        // Ctrl+T belongs to Format > Font > "Show Fonts", which comes first.
        b.action(QStringLiteral("Fonts"), "orderFrontFontPanel:", sources.documentController);
    }

    // Help.
    {
        Builder b(addMenu(QStringLiteral("Help")).menu(), root);
        b.action(QStringLiteral("%@ Help"), "showHelp:", links, QStringLiteral("?"), kCmd);
        b.separator();
        b.action(QStringLiteral("Vantrel Software Web Site"), "gotoHomePage", links);
        b.action(QStringLiteral("Useful Online Resources"), "gotoUsefulResources", links);
        b.action(QStringLiteral("Scriptane"), "gotoScriptane", links, {}, 0, false, 0,
                 Text::LiteralDots);
        b.action(QStringLiteral("Imbrilo"), "gotoImbrilo", links, {}, 0, false, 0, Text::LiteralDots);
        b.separator();
        b.action(QStringLiteral("Send Feedback"), "sendFeedBack", links, {}, 0, false, 0,
                 Text::CcDots);
        b.separator();
        b.plain(QStringLiteral("Video Tutorials"), "showWellcomeWindow:");
    }

    platform::ActionRouter* router = sources.router ? sources.router : platform::ActionRouter::shared();
    for (QMenu* menu : std::as_const(result->m_menus))
        router->routeMenu(menu);
    // Bold and Italic go to the font manager, which hands the changed font
    // on as "changeFont:": they are enabled when something on the chain
    // takes it now (a text being edited, selected text objects).
    const auto validateTraits = [router, fontTraits] {
        const bool enabled = router->validate("changeFont:");
        for (QAction* item : fontTraits)
            item->setEnabled(enabled);
    };
    // With result as the context object the connections end with it, as do the menus that own the
    // captured actions. Running on the router's signal lets this answer replace what the router's
    // own pass set for the two items.
    QObject::connect(router, &platform::ActionRouter::validatedAll, result, validateTraits);
    if (fontMenu)
        QObject::connect(fontMenu, &QMenu::aboutToShow, result, validateTraits);
    // No signal has come yet: without this call Bold and Italic would keep the state they were
    // made with until the first validation or the first opening of the Font menu.
    validateTraits();
    return result;
}

// Can be called for several windows: a bar just refers to the menus, so the windows share the same
// QMenu objects and a change to an item shows in each bar. The new bar belongs to the window, and
// setMenuBar deletes the one that was there before. When this object goes, its menus vanish from
// the bars.
QMenuBar* MainMenu::installMenuBar(QMainWindow* window)
{
    auto* bar = new QMenuBar(window);
    for (QMenu* menu : std::as_const(m_menus))
        bar->addMenu(menu);
    window->setMenuBar(bar);
    return bar;
}

// Clears the menu and fills it from a folder, so a second call replaces the items of the first.
// The clearing comes before the folder is checked: a missing folder leaves an empty menu, not the
// old shapes. A null menu is ignored.
void MainMenu::fillShapesMenu(QMenu* menu, const QString& folder)
{
    if (!menu)
        return;
    // removeAction changes the menu's own list, so the loop walks a copy. It does not delete
    // either, so the items the menu owns are deleted here; otherwise each refill would leave
    // hidden actions behind. Actions with another parent are just taken out.
    const QList<QAction*> old = menu->actions();
    for (QAction* item : old) {
        menu->removeAction(item);
        if (item->parent() == menu)
            delete item;
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;

    QSet<QString> accepted;
    // What counts as a picture depends on the image plugins of the running Qt, so the menu can
    // differ between installations.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        accepted.insert(QString::fromLatin1(format).toLower());
    // PDF counts even when Qt has no reader for it. The refused types win over the accepted ones,
    // so they stay out even when Qt reports a reader for them.
    accepted.insert(QStringLiteral("pdf"));
    const QSet<QString> refused{QStringLiteral("eps"), QStringLiteral("ps"), QStringLiteral("hpi")};

    // Every file below the folder, by name, a folder's files after the
    // folder's own name in the listing.
    QStringList files;
    // Recursive, hence std::function: the lambda calls itself through the captured reference.
    // Folders and files are sorted together by name and a folder's contents take its place:
    // Arrow.pdf, Basic with Cube.pdf in it, and Star.png give Arrow, Cube, Star. The result is one
    // flat list. Leaving out symbolic links keeps a link to a parent folder from recursing without
    // end.
    std::function<void(const QString&)> walk = [&](const QString& path) {
        const QFileInfoList entries = QDir(path).entryInfoList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (entry.isDir())
                walk(entry.filePath());
            else
                files.append(entry.filePath());
        }
    };
    walk(folder);

    Builder b(menu, nullptr);
    for (const QString& path : std::as_const(files)) {
        const QFileInfo info(path);
        // "Star.PNG" gives "png" and can be accepted; a file without a suffix gives an empty
        // string, which is not accepted, and is skipped.
        const QString extension = info.suffix().toLower();
        if (refused.contains(extension) || !accepted.contains(extension))
            continue;
        const QString name = info.completeBaseName();
        QAction* item = b.plain(name, "replaceBasicShapeWithMenu:", {}, 0, Text::Literal);
        // The data keeps the bare name while the title has its "&" doubled: "A & B.pdf" is titled
        // "A && B" but carries the shape name "A & B", so the name must be read from here and not
        // from the title. Files of one name in two folders give two items with equal data.
        item->setData(QVariantMap{{QStringLiteral("shapeName"), name}});
    }
}

// Searches depth first: a menu, then what is below it, then its next sibling. The first hit wins,
// so of the two "Image" submenus, under Insert and Format, a search of the full list returns
// Insert's; to reach the other, start from the Format menu. The title is compared as it was set,
// translated and with "&" doubled. Returns null when nothing matches.
QMenu* findMenu(const QList<QMenu*>& menus, const QString& title)
{
    for (QMenu* menu : menus) {
        if (menu->title() == title)
            return menu;
        // A radio item has a menu too, but it holds the choices of one setting and is not
        // searched.
        QList<QMenu*> subs;
        for (QAction* item : menu->actions())
            if (item->menu() && !qobject_cast<CRadioMenuItem*>(item))
                subs.append(item->menu());
        if (QMenu* found = findMenu(subs, title))
            return found;
    }
    return nullptr;
}
